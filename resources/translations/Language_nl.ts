<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl" sourcelanguage="zh_CN">
<context>
    <name>AppStartup</name>
    <message>
        <source>用法：vexmor [选项]</source>
        <translation>Gebruik: vexmor [opties]</translation>
    </message>
    <message>
        <source>USB 热像仪画面的实时与离线分析。再次启动会把已在运行的窗口带到前面。</source>
        <translation>Live en offline analyse van de beelden van USB-warmtebeeldcamera's. Opnieuw starten brengt het lopende venster naar voren.</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>Opties:</translation>
    </message>
    <message>
        <source>显示此帮助并退出</source>
        <translation>Deze hulp tonen en afsluiten</translation>
    </message>
    <message>
        <source>显示版本并退出</source>
        <translation>De versie tonen en afsluiten</translation>
    </message>
    <message>
        <source>也接受每个 Qt 程序都接受的选项，例如 -platform &lt;名称&gt;。</source>
        <translation>Het neemt ook de opties aan die elk Qt-programma aanneemt, bijvoorbeeld -platform &lt;naam&gt;.</translation>
    </message>
</context>
<context>
    <name>AppWidget</name>
    <message>
        <source>Vexmor 2.0</source>
        <translation>Vexmor 2.0</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Selecteren</translation>
    </message>
    <message>
        <source>鼠标跟随</source>
        <translation>Muis volgen</translation>
    </message>
    <message>
        <source>点</source>
        <translation>Punt</translation>
    </message>
    <message>
        <source>线</source>
        <translation>Lijn</translation>
    </message>
    <message>
        <source>矩形</source>
        <translation>Rechthoek</translation>
    </message>
    <message>
        <source>圆</source>
        <translation>Cirkel</translation>
    </message>
    <message>
        <source>多边形</source>
        <translation>Veelhoek</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Inzoomen</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Uitzoomen</translation>
    </message>
    <message>
        <source>旋转</source>
        <translation>Draaien</translation>
    </message>
    <message>
        <source>左右镜像</source>
        <translation>Horizontaal spiegelen</translation>
    </message>
    <message>
        <source>上下镜像</source>
        <translation>Verticaal spiegelen</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Opslaan</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Opslaan als</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Vergelijken</translation>
    </message>
    <message>
        <source>导出CSV</source>
        <translation>CSV exporteren</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimaliseren</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximaliseren</translation>
    </message>
    <message>
        <source>向下还原</source>
        <translation>Vorige grootte</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Sluiten</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>Vexmor</translation>
    </message>
</context>
<context>
    <name>QAppAboutDialog</name>
    <message>
        <source>Vexmor 2.0</source>
        <translation>Vexmor 2.0</translation>
    </message>
    <message>
        <source>当前版本号：%1</source>
        <translation>Huidige versie: %1</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>Begrepen</translation>
    </message>
</context>
<context>
    <name>QColorizeDialog</name>
    <message>
        <source>白热</source>
        <translation>Wit heet</translation>
    </message>
    <message>
        <source>彩虹</source>
        <translation>Regenboog</translation>
    </message>
    <message>
        <source>丛林</source>
        <translation>Jungle</translation>
    </message>
    <message>
        <source>黑热</source>
        <translation>Zwart heet</translation>
    </message>
    <message>
        <source>红热</source>
        <translation>Rood heet</translation>
    </message>
    <message>
        <source>极光</source>
        <translation>Arctisch</translation>
    </message>
    <message>
        <source>金光</source>
        <translation>Goudrood</translation>
    </message>
    <message>
        <source>铁红</source>
        <translation>IJzerrood</translation>
    </message>
    <message>
        <source>微光</source>
        <translation>Glinstering</translation>
    </message>
    <message>
        <source>医疗</source>
        <translation>Medisch</translation>
    </message>
</context>
<context>
    <name>QDeviceItemWidget</name>
    <message>
        <source>RV227 Camera</source>
        <translation>RV227-camera</translation>
    </message>
</context>
<context>
    <name>QDocumentImportTip</name>
    <message>
        <source>请连接设备，并选择设备图库文件夹例如“DCIM”</source>
        <translation>Sluit het apparaat aan en kies de galerijmap, bijv. ‘DCIM’</translation>
    </message>
</context>
<context>
    <name>QDocumentWidget</name>
    <message>
        <source>个项目</source>
        <translation>items</translation>
    </message>
    <message>
        <source>素材库</source>
        <translation>Bibliotheek</translation>
    </message>
    <message>
        <source>这里还没有文件</source>
        <translation>Hier zijn nog geen bestanden</translation>
    </message>
    <message>
        <source>暂无素材，请连接设备并选择设备图库文件夹例如“DCIM”</source>
        <translation>Nog geen media. Sluit het apparaat aan en kies de galerijmap, bijv. ‘DCIM’</translation>
    </message>
    <message>
        <source>导入文件</source>
        <translation>Bestanden importeren</translation>
    </message>
    <message>
        <source>导入分析</source>
        <translation>Analyseren</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Vernieuwen</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Naam wijzigen</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Verwijderen</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Alles selecteren</translation>
    </message>
    <message>
        <source>排序</source>
        <translation>Sorteren</translation>
    </message>
    <message>
        <source>路径：%1</source>
        <translation>Pad: %1</translation>
    </message>
    <message>
        <source>该路径不存在</source>
        <translation>Dit pad bestaat niet</translation>
    </message>
    <message>
        <source>选择文件夹</source>
        <translation>Map kiezen</translation>
    </message>
    <message>
        <source>文件夹已存在</source>
        <translation>De map staat al in de lijst</translation>
    </message>
    <message>
        <source>文件路径不存在，请刷新列表</source>
        <translation>Het bestandspad bestaat niet, vernieuw de lijst</translation>
    </message>
    <message>
        <source>刷新成功</source>
        <translation>Vernieuwd</translation>
    </message>
    <message>
        <source>刷新失败</source>
        <translation>Vernieuwen mislukt</translation>
    </message>
    <message>
        <source>删除失败，%1</source>
        <translation>Verwijderen mislukt: %1</translation>
    </message>
    <message>
        <source>正在录像中，文件被占用，请停止录像后再删除</source>
        <translation>het bestand wordt opgenomen; stop de opname voordat u het verwijdert</translation>
    </message>
    <message>
        <source>删除成功</source>
        <translation>Verwijderd</translation>
    </message>
    <message>
        <source>重命名失败，正在录像中，文件被占用，请停止录像后再重命名</source>
        <translation>Naam wijzigen mislukt: het bestand wordt opgenomen; stop de opname eerst</translation>
    </message>
    <message>
        <source>这个名称已被使用</source>
        <translation>Deze naam is al in gebruik</translation>
    </message>
    <message>
        <source>重命名失败，文件已被移动或更改，请刷新列表</source>
        <translation>Naam wijzigen mislukt: het bestand is verplaatst of gewijzigd, vernieuw de lijst</translation>
    </message>
    <message>
        <source>重命名失败，文件名无效</source>
        <translation>Naam wijzigen mislukt: ongeldige bestandsnaam</translation>
    </message>
    <message>
        <source>正在加载...</source>
        <translation>Laden...</translation>
    </message>
    <message>
        <source>没有更改该文件的权限</source>
        <translation>Geen toestemming om dit bestand te wijzigen</translation>
    </message>
    <message>
        <source>文件所在的磁盘是只读的</source>
        <translation>Het bestand staat op een alleen-lezen schijf</translation>
    </message>
    <message>
        <source>文件正被其他程序使用</source>
        <translation>Het bestand wordt door een ander programma gebruikt</translation>
    </message>
    <message>
        <source>文件已被移动或更改，请刷新列表</source>
        <translation>Het bestand is verplaatst of gewijzigd, vernieuw de lijst</translation>
    </message>
    <message>
        <source>文件名太长</source>
        <translation>De bestandsnaam is te lang</translation>
    </message>
    <message>
        <source>系统拒绝了此操作：%1</source>
        <translation>Het systeem weigerde: %1</translation>
    </message>
    <message>
        <source>重命名失败，%1</source>
        <translation>Naam wijzigen mislukt: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n个项目</source>
        <translation>
            <numerusform>%n item</numerusform>
            <numerusform>%n items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n个项目 选中%1个项目</source>
        <translation>
            <numerusform>%n item, %1 geselecteerd</numerusform>
            <numerusform>%n items, %1 geselecteerd</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>另有%n个文件因文件名无法识别而未显示</source>
        <translation>
            <numerusform>Nog %n bestand wordt niet getoond: de naam is niet leesbaar</numerusform>
            <numerusform>Nog %n bestanden worden niet getoond: hun namen zijn niet leesbaar</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在删除%1/%n个项目</source>
        <translation>
            <numerusform>%1/%n item verwijderen</numerusform>
            <numerusform>%1/%n items verwijderen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>QFileSortDialog</name>
    <message>
        <source>按文件名</source>
        <translation>Op naam</translation>
    </message>
    <message>
        <source>按文件类型</source>
        <translation>Op type</translation>
    </message>
    <message>
        <source>按大小</source>
        <translation>Op grootte</translation>
    </message>
    <message>
        <source>按修改时间</source>
        <translation>Op wijzigingsdatum</translation>
    </message>
    <message>
        <source>升序</source>
        <translation>Oplopend</translation>
    </message>
    <message>
        <source>降序</source>
        <translation>Aflopend</translation>
    </message>
</context>
<context>
    <name>QMeasureMenuItemWidget</name>
    <message>
        <source>发射率</source>
        <translation>Emissiviteit</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>Omgevingstemp.</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Afstand</translation>
    </message>
</context>
<context>
    <name>QMeasureParamDialog</name>
    <message>
        <source>自定义</source>
        <translation>Aangepast</translation>
    </message>
    <message>
        <source>人体皮肤</source>
        <translation>Menselijke huid</translation>
    </message>
    <message>
        <source>印刷电路板</source>
        <translation>Printplaat</translation>
    </message>
    <message>
        <source>水泥混凝土</source>
        <translation>Beton</translation>
    </message>
    <message>
        <source>陶瓷</source>
        <translation>Keramiek</translation>
    </message>
    <message>
        <source>橡胶</source>
        <translation>Rubber</translation>
    </message>
    <message>
        <source>油漆</source>
        <translation>Verf</translation>
    </message>
    <message>
        <source>木材</source>
        <translation>Hout</translation>
    </message>
    <message>
        <source>沥青</source>
        <translation>Asfalt</translation>
    </message>
    <message>
        <source>砖</source>
        <translation>Baksteen</translation>
    </message>
    <message>
        <source>沙</source>
        <translation>Zand</translation>
    </message>
    <message>
        <source>土壤</source>
        <translation>Aarde</translation>
    </message>
    <message>
        <source>棉布</source>
        <translation>Katoen</translation>
    </message>
    <message>
        <source>纸</source>
        <translation>Papier</translation>
    </message>
    <message>
        <source>水</source>
        <translation>Water</translation>
    </message>
</context>
<context>
    <name>QMeasureParamEditDialog</name>
    <message>
        <source>自定义发射率</source>
        <translation>Aangepaste emissiviteit</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>Omgevingstemperatuur</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Afstand</translation>
    </message>
    <message>
        <source>请输入0.01～1的区间</source>
        <translation>Voer een waarde in van 0.01 tot 1</translation>
    </message>
    <message>
        <source>请输入0.3m~5m的区间</source>
        <translation>Voer een waarde in van 0.3 m tot 5 m</translation>
    </message>
    <message>
        <source>请输入%1%2～%3%4的区间</source>
        <translation>Voer een waarde in van %1%2 tot %3%4</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>按整数摄氏度保存后将显示为%1%2，请再次确定</source>
        <translation>Opgeslagen in hele graden Celsius wordt dit weergegeven als %1%2. Bevestig opnieuw.</translation>
    </message>
</context>
<context>
    <name>QOfflineAnalysisWidget</name>
    <message>
        <source>离线分析</source>
        <translation>Offline-analyse</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Foto's</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>Video's</translation>
    </message>
    <message>
        <source>暂无图片</source>
        <translation>Geen foto's</translation>
    </message>
    <message>
        <source>暂无视频</source>
        <translation>Geen video's</translation>
    </message>
    <message>
        <source>暂无离线文件</source>
        <translation>Geen offline bestanden</translation>
    </message>
    <message>
        <source>请在素材库中选择文件</source>
        <translation>Kies bestanden in de bibliotheek</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Vergelijking</translation>
    </message>
    <message>
        <source>区域温度 %1</source>
        <translation>Gebiedstemperatuur %1</translation>
    </message>
    <message>
        <source>区域温度 %1(%2)</source>
        <translation>Gebiedstemperatuur %1 (%2)</translation>
    </message>
    <message>
        <source>暂不支持视频的对比分析，请更换为图片素材</source>
        <translation>Video's kunnen nog niet worden vergeleken; kies een foto</translation>
    </message>
    <message>
        <source>图片保存成功</source>
        <translation>Foto opgeslagen</translation>
    </message>
    <message>
        <source>图片保存失败</source>
        <translation>Foto kon niet worden opgeslagen</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Opslaan als</translation>
    </message>
    <message>
        <source>请选择保存目录</source>
        <translation>Kies een map om in op te slaan</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>Bestandsnaam</translation>
    </message>
    <message>
        <source>单位(%1)</source>
        <translation>Eenheid (%1)</translation>
    </message>
    <message>
        <source>区域名称</source>
        <translation>Gebied</translation>
    </message>
    <message>
        <source>最高温</source>
        <translation>Max.</translation>
    </message>
    <message>
        <source>平均温</source>
        <translation>Gem.</translation>
    </message>
    <message>
        <source>最低温</source>
        <translation>Min.</translation>
    </message>
    <message>
        <source>导出成功</source>
        <translation>Geëxporteerd</translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation>Exporteren mislukt</translation>
    </message>
    <message>
        <source>导入文件成功</source>
        <translation>Bestanden geïmporteerd</translation>
    </message>
    <message>
        <source>没有新文件导入</source>
        <translation>Geen nieuwe bestanden om te importeren</translation>
    </message>
</context>
<context>
    <name>QOnlineAnalysisWidget</name>
    <message>
        <source>在线分析</source>
        <translation>Live-analyse</translation>
    </message>
    <message>
        <source>暂无在线设备，请先连接设备</source>
        <translation>Geen online apparaat. Sluit eerst een apparaat aan</translation>
    </message>
    <message>
        <source>暂无在线设备</source>
        <translation>Geen online apparaat</translation>
    </message>
    <message>
        <source>请先连接在线设备即可在线分析</source>
        <translation>Sluit een apparaat aan om de live-analyse te starten</translation>
    </message>
    <message>
        <source>设备正在加载中...</source>
        <translation>Apparaat wordt geladen...</translation>
    </message>
    <message>
        <source>设备正在加载中..</source>
        <translation>Apparaat wordt geladen..</translation>
    </message>
    <message>
        <source>设备正在加载中.</source>
        <translation>Apparaat wordt geladen.</translation>
    </message>
    <message>
        <source>伪彩</source>
        <translation>Kleurenpalet</translation>
    </message>
    <message>
        <source>区域温度 %1</source>
        <translation>Gebiedstemperatuur %1</translation>
    </message>
    <message>
        <source>区域温度 %1(%2)</source>
        <translation>Gebiedstemperatuur %1 (%2)</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Vergelijking</translation>
    </message>
    <message>
        <source>暂不支持视频的对比分析，请更换为图片素材</source>
        <translation>Video's kunnen nog niet worden vergeleken; kies een foto</translation>
    </message>
    <message>
        <source>RV227 Camera</source>
        <translation>RV227-camera</translation>
    </message>
    <message>
        <source>Lx48 Camera</source>
        <translation>Lx48-camera</translation>
    </message>
    <message>
        <source>手动快门</source>
        <translation>Handmatige sluiter</translation>
    </message>
    <message>
        <source>手动快门失败</source>
        <translation>Handmatige sluiter mislukt</translation>
    </message>
    <message>
        <source>切换低温</source>
        <translation>Overgeschakeld naar lagetemperatuurbereik</translation>
    </message>
    <message>
        <source>切换高温</source>
        <translation>Overgeschakeld naar hogetemperatuurbereik</translation>
    </message>
    <message>
        <source>切换测温档位失败</source>
        <translation>Meetbereik omschakelen mislukt</translation>
    </message>
    <message>
        <source>拍照失败</source>
        <translation>Foto maken mislukt</translation>
    </message>
    <message>
        <source>图片已保存到素材库“Photo”</source>
        <translation>Foto opgeslagen in de bibliotheek ‘Photo’</translation>
    </message>
    <message>
        <source>视频已保存到素材库“Photo”</source>
        <translation>Video opgeslagen in de bibliotheek ‘Photo’</translation>
    </message>
    <message>
        <source>录像失败</source>
        <translation>Opname mislukt</translation>
    </message>
</context>
<context>
    <name>QSerialUser</name>
    <message>
        <source>没有可用的串口</source>
        <translation>Geen seriële poort beschikbaar</translation>
    </message>
    <message>
        <source>打开串口失败</source>
        <translation>Seriële poort openen mislukt</translation>
    </message>
    <message>
        <source>串口打开失败</source>
        <translation>Fout bij openen van seriële poort</translation>
    </message>
    <message>
        <source>识别指令发送失败</source>
        <translation>Verzenden van identificatieverzoek mislukt</translation>
    </message>
    <message>
        <source>识别未收到数据</source>
        <translation>Geen antwoord op identificatieverzoek ontvangen</translation>
    </message>
    <message>
        <source>识别应答错误</source>
        <translation>Onjuist antwoord op identificatieverzoek</translation>
    </message>
    <message>
        <source>伪彩指令发送失败</source>
        <translation>Verzenden van paletopdracht mislukt</translation>
    </message>
    <message>
        <source>快门指令发送失败</source>
        <translation>Verzenden van sluiteropdracht mislukt</translation>
    </message>
    <message>
        <source>温度范围指令发送失败</source>
        <translation>Verzenden van temperatuurbereikopdracht mislukt</translation>
    </message>
</context>
<context>
    <name>QSettingDialog</name>
    <message>
        <source>测量参数</source>
        <translation>Meetparameters</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Software-update</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Taal</translation>
    </message>
    <message>
        <source>温度单位</source>
        <translation>Temperatuureenheid</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>Over</translation>
    </message>
    <message>
        <source>当前软件有新版本，请到官网下载最新版本！</source>
        <translation>Er is een nieuwe versie beschikbaar. Download deze van de officiële website!</translation>
    </message>
    <message>
        <source>当前软件是最新版本，无需更新！</source>
        <translation>De software is up-to-date. Er is geen update nodig!</translation>
    </message>
    <message>
        <source>无法检查更新，请检查网络连接后重启软件再试！</source>
        <translation>Kan niet op updates controleren. Controleer de netwerkverbinding en start de software opnieuw om het nog eens te proberen.</translation>
    </message>
</context>
<context>
    <name>QTempValueWidget</name>
    <message>
        <source>区域温度 ℃（文件名）</source>
        <translation>Gebiedstemperatuur ℃ (bestandsnaam)</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Naam</translation>
    </message>
    <message>
        <source>最高</source>
        <translation>Max.</translation>
    </message>
    <message>
        <source>平均</source>
        <translation>Gem.</translation>
    </message>
    <message>
        <source>最低</source>
        <translation>Min.</translation>
    </message>
</context>
<context>
    <name>QVideoMenuDialog</name>
    <message>
        <source>拍照</source>
        <translation>Foto maken</translation>
    </message>
    <message>
        <source>录像</source>
        <translation>Opnemen</translation>
    </message>
    <message>
        <source>手动快门</source>
        <translation>Handmatige sluiter</translation>
    </message>
    <message>
        <source>切换测温档位</source>
        <translation>Temperatuurbereik wisselen</translation>
    </message>
    <message>
        <source>-20-
150℃</source>
        <translation>-20-
150℃</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
</context>
<context>
    <name>QVideoViewWidget</name>
    <message>
        <source>RV227 Camera</source>
        <translation>RV227-camera</translation>
    </message>
    <message>
        <source>添加对比素材</source>
        <translation>Vergelijkingsmateriaal toevoegen</translation>
    </message>
    <message>
        <source>文件无法读取</source>
        <translation>Het bestand kan niet worden gelezen</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>1X</source>
        <translation>1X</translation>
    </message>
    <message>
        <source>全屏</source>
        <translation>Volledig scherm</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Vergelijkende analyse</translation>
    </message>
    <message>
        <source>照片的测量参数已损坏，无法读取</source>
        <translation>De meetparameters van de foto zijn beschadigd en kunnen niet worden gelezen</translation>
    </message>
    <message>
        <source>照片的测量形状未能完整读取</source>
        <translation>De meetvormen van de foto konden niet volledig worden gelezen</translation>
    </message>
    <message>
        <source>文件无法读取，不能保存</source>
        <translation>Het bestand kan niet worden gelezen en niet worden opgeslagen</translation>
    </message>
    <message>
        <source>照片的测量形状未能完整读取，保存会丢失它们，请另存为</source>
        <translation>De meetvormen van de foto konden niet volledig worden gelezen; opslaan zou ze verliezen. Gebruik Opslaan als</translation>
    </message>
    <message>
        <source>文件在打开后已被其他程序更改，不能覆盖保存，请另存为</source>
        <translation>Het bestand is na het openen door een ander programma gewijzigd en kan niet worden overschreven. Gebruik Opslaan als</translation>
    </message>
</context>
<context>
    <name>TipMessageBox</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>将同时在设备上删除，删除后不可恢复</source>
        <translation>Het bestand wordt ook van het apparaat verwijderd en kan niet worden hersteld.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Verwijderen</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Naam wijzigen</translation>
    </message>
    <message>
        <source>确定关闭软件？</source>
        <translation>Toepassing sluiten?</translation>
    </message>
    <message>
        <source>确定删除该文件？</source>
        <translation>Dit bestand verwijderen?</translation>
    </message>
    <message>
        <source>确定删除%1文件？</source>
        <translation>%1 bestanden verwijderen?</translation>
    </message>
    <message>
        <source>名称最多%1个字符</source>
        <translation>Een naam heeft hoogstens %1 tekens</translation>
    </message>
</context>
<context>
    <name>SettingsNotice</name>
    <message>
        <source>设置</source>
        <translation>Instellingen</translation>
    </message>
    <message>
        <source>无法完整读取设置文件，已使用默认设置。原文件会在下次保存前另存一份。</source>
        <translation>Het instellingenbestand kon niet volledig worden gelezen, daarom worden de standaardinstellingen gebruikt. Het oorspronkelijke bestand wordt vóór de volgende keer opslaan als kopie bewaard.</translation>
    </message>
    <message>
        <source>无法保存设置。更改已保留，可以保存时会自动写入。</source>
        <translation>De instellingen konden niet worden opgeslagen. Uw wijzigingen blijven bewaard en worden weggeschreven zodra opslaan mogelijk is.</translation>
    </message>
</context>
</TS>
