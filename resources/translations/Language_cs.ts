<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs" sourcelanguage="zh_CN">
<context>
    <name>AppStartup</name>
    <message>
        <source>用法：vexmor [选项]</source>
        <translation>Použití: vexmor [volby]</translation>
    </message>
    <message>
        <source>USB 热像仪画面的实时与离线分析。再次启动会把已在运行的窗口带到前面。</source>
        <translation>Živá i dodatečná analýza snímků z termokamer USB. Opětovné spuštění přenese běžící okno do popředí.</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>Volby:</translation>
    </message>
    <message>
        <source>显示此帮助并退出</source>
        <translation>Zobrazí tuto nápovědu a skončí</translation>
    </message>
    <message>
        <source>显示版本并退出</source>
        <translation>Zobrazí verzi a skončí</translation>
    </message>
    <message>
        <source>也接受每个 Qt 程序都接受的选项，例如 -platform &lt;名称&gt;。</source>
        <translation>Přijímá také volby každého programu Qt, například -platform &lt;název&gt;.</translation>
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
        <translation>Výběr</translation>
    </message>
    <message>
        <source>鼠标跟随</source>
        <translation>Sledovat myš</translation>
    </message>
    <message>
        <source>点</source>
        <translation>Bod</translation>
    </message>
    <message>
        <source>线</source>
        <translation>Čára</translation>
    </message>
    <message>
        <source>矩形</source>
        <translation>Obdélník</translation>
    </message>
    <message>
        <source>圆</source>
        <translation>Kruh</translation>
    </message>
    <message>
        <source>多边形</source>
        <translation>Mnohoúhelník</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Přiblížit</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Oddálit</translation>
    </message>
    <message>
        <source>旋转</source>
        <translation>Otočit</translation>
    </message>
    <message>
        <source>左右镜像</source>
        <translation>Zrcadlit vodorovně</translation>
    </message>
    <message>
        <source>上下镜像</source>
        <translation>Zrcadlit svisle</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Uložit</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Uložit jako</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Porovnání</translation>
    </message>
    <message>
        <source>导出CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimalizovat</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximalizovat</translation>
    </message>
    <message>
        <source>向下还原</source>
        <translation>Obnovit</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Zavřít</translation>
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
        <translation>Aktuální verze: %1</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>Rozumím</translation>
    </message>
</context>
<context>
    <name>QColorizeDialog</name>
    <message>
        <source>白热</source>
        <translation>Bílá horká</translation>
    </message>
    <message>
        <source>彩虹</source>
        <translation>Duha</translation>
    </message>
    <message>
        <source>丛林</source>
        <translation>Džungle</translation>
    </message>
    <message>
        <source>黑热</source>
        <translation>Černá horká</translation>
    </message>
    <message>
        <source>红热</source>
        <translation>Červená horká</translation>
    </message>
    <message>
        <source>极光</source>
        <translation>Arktida</translation>
    </message>
    <message>
        <source>金光</source>
        <translation>Zlatočervená</translation>
    </message>
    <message>
        <source>铁红</source>
        <translation>Železitá červená</translation>
    </message>
    <message>
        <source>微光</source>
        <translation>Třpyt</translation>
    </message>
    <message>
        <source>医疗</source>
        <translation>Lékařská</translation>
    </message>
</context>
<context>
    <name>QDeviceItemWidget</name>
    <message>
        <source>RV227 Camera</source>
        <translation>Kamera RV227</translation>
    </message>
</context>
<context>
    <name>QDocumentImportTip</name>
    <message>
        <source>请连接设备，并选择设备图库文件夹例如“DCIM”</source>
        <translation>Připojte zařízení a vyberte složku galerie, např. „DCIM“</translation>
    </message>
</context>
<context>
    <name>QDocumentWidget</name>
    <message>
        <source>个项目</source>
        <translation>položek</translation>
    </message>
    <message>
        <source>素材库</source>
        <translation>Knihovna</translation>
    </message>
    <message>
        <source>这里还没有文件</source>
        <translation>Zatím zde nejsou žádné soubory</translation>
    </message>
    <message>
        <source>暂无素材，请连接设备并选择设备图库文件夹例如“DCIM”</source>
        <translation>Zatím žádné materiály. Připojte zařízení a vyberte složku galerie, např. „DCIM“</translation>
    </message>
    <message>
        <source>导入文件</source>
        <translation>Importovat soubory</translation>
    </message>
    <message>
        <source>导入分析</source>
        <translation>Analyzovat</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Obnovit</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Přejmenovat</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Smazat</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Vybrat vše</translation>
    </message>
    <message>
        <source>排序</source>
        <translation>Seřadit</translation>
    </message>
    <message>
        <source>路径：%1</source>
        <translation>Cesta: %1</translation>
    </message>
    <message>
        <source>该路径不存在</source>
        <translation>Tato cesta neexistuje</translation>
    </message>
    <message>
        <source>选择文件夹</source>
        <translation>Vyberte složku</translation>
    </message>
    <message>
        <source>文件夹已存在</source>
        <translation>Složka už je v seznamu</translation>
    </message>
    <message>
        <source>文件路径不存在，请刷新列表</source>
        <translation>Cesta k souboru neexistuje, obnovte seznam</translation>
    </message>
    <message>
        <source>刷新成功</source>
        <translation>Obnoveno</translation>
    </message>
    <message>
        <source>刷新失败</source>
        <translation>Obnovení se nezdařilo</translation>
    </message>
    <message>
        <source>删除失败，%1</source>
        <translation>Smazání se nezdařilo: %1</translation>
    </message>
    <message>
        <source>正在录像中，文件被占用，请停止录像后再删除</source>
        <translation>soubor se právě nahrává; před smazáním zastavte nahrávání</translation>
    </message>
    <message>
        <source>删除成功</source>
        <translation>Smazáno</translation>
    </message>
    <message>
        <source>重命名失败，正在录像中，文件被占用，请停止录像后再重命名</source>
        <translation>Přejmenování se nezdařilo: soubor se právě nahrává; před přejmenováním zastavte nahrávání</translation>
    </message>
    <message>
        <source>这个名称已被使用</source>
        <translation>Tento název se již používá</translation>
    </message>
    <message>
        <source>重命名失败，文件已被移动或更改，请刷新列表</source>
        <translation>Přejmenování se nezdařilo: soubor byl přesunut nebo změněn, obnovte seznam</translation>
    </message>
    <message>
        <source>重命名失败，文件名无效</source>
        <translation>Přejmenování se nezdařilo: neplatný název souboru</translation>
    </message>
    <message>
        <source>正在加载...</source>
        <translation>Načítání...</translation>
    </message>
    <message>
        <source>没有更改该文件的权限</source>
        <translation>Nemáte oprávnění tento soubor změnit</translation>
    </message>
    <message>
        <source>文件所在的磁盘是只读的</source>
        <translation>Soubor je na disku jen pro čtení</translation>
    </message>
    <message>
        <source>文件正被其他程序使用</source>
        <translation>Soubor používá jiný program</translation>
    </message>
    <message>
        <source>文件已被移动或更改，请刷新列表</source>
        <translation>Soubor byl přesunut nebo změněn, obnovte seznam</translation>
    </message>
    <message>
        <source>文件名太长</source>
        <translation>Název souboru je příliš dlouhý</translation>
    </message>
    <message>
        <source>系统拒绝了此操作：%1</source>
        <translation>Systém operaci odmítl: %1</translation>
    </message>
    <message>
        <source>重命名失败，%1</source>
        <translation>Přejmenování se nezdařilo: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n个项目</source>
        <translation>
            <numerusform>%n položka</numerusform>
            <numerusform>%n položky</numerusform>
            <numerusform>%n položek</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n个项目 选中%1个项目</source>
        <translation>
            <numerusform>%n položka, vybráno: %1</numerusform>
            <numerusform>%n položky, vybráno: %1</numerusform>
            <numerusform>%n položek, vybráno: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>另有%n个文件因文件名无法识别而未显示</source>
        <translation>
            <numerusform>Další %n soubor není zobrazen: jeho název nelze přečíst</numerusform>
            <numerusform>Další %n soubory nejsou zobrazeny: jejich názvy nelze přečíst</numerusform>
            <numerusform>Dalších %n souborů není zobrazeno: jejich názvy nelze přečíst</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在删除%1/%n个项目</source>
        <translation>
            <numerusform>Odstraňování %1/%n položky</numerusform>
            <numerusform>Odstraňování %1/%n položek</numerusform>
            <numerusform>Odstraňování %1/%n položek</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>QFileSortDialog</name>
    <message>
        <source>按文件名</source>
        <translation>Podle názvu</translation>
    </message>
    <message>
        <source>按文件类型</source>
        <translation>Podle typu</translation>
    </message>
    <message>
        <source>按大小</source>
        <translation>Podle velikosti</translation>
    </message>
    <message>
        <source>按修改时间</source>
        <translation>Podle data změny</translation>
    </message>
    <message>
        <source>升序</source>
        <translation>Vzestupně</translation>
    </message>
    <message>
        <source>降序</source>
        <translation>Sestupně</translation>
    </message>
</context>
<context>
    <name>QMeasureMenuItemWidget</name>
    <message>
        <source>发射率</source>
        <translation>Emisivita</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>Teplota okolí</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Vzdálenost</translation>
    </message>
</context>
<context>
    <name>QMeasureParamDialog</name>
    <message>
        <source>自定义</source>
        <translation>Vlastní</translation>
    </message>
    <message>
        <source>人体皮肤</source>
        <translation>Lidská kůže</translation>
    </message>
    <message>
        <source>印刷电路板</source>
        <translation>Plošný spoj</translation>
    </message>
    <message>
        <source>水泥混凝土</source>
        <translation>Beton</translation>
    </message>
    <message>
        <source>陶瓷</source>
        <translation>Keramika</translation>
    </message>
    <message>
        <source>橡胶</source>
        <translation>Pryž</translation>
    </message>
    <message>
        <source>油漆</source>
        <translation>Barva</translation>
    </message>
    <message>
        <source>木材</source>
        <translation>Dřevo</translation>
    </message>
    <message>
        <source>沥青</source>
        <translation>Asfalt</translation>
    </message>
    <message>
        <source>砖</source>
        <translation>Cihla</translation>
    </message>
    <message>
        <source>沙</source>
        <translation>Písek</translation>
    </message>
    <message>
        <source>土壤</source>
        <translation>Půda</translation>
    </message>
    <message>
        <source>棉布</source>
        <translation>Bavlna</translation>
    </message>
    <message>
        <source>纸</source>
        <translation>Papír</translation>
    </message>
    <message>
        <source>水</source>
        <translation>Voda</translation>
    </message>
</context>
<context>
    <name>QMeasureParamEditDialog</name>
    <message>
        <source>自定义发射率</source>
        <translation>Vlastní emisivita</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>Teplota okolí</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Vzdálenost</translation>
    </message>
    <message>
        <source>请输入0.01～1的区间</source>
        <translation>Zadejte hodnotu od 0.01 do 1</translation>
    </message>
    <message>
        <source>请输入0.3m~5m的区间</source>
        <translation>Zadejte hodnotu od 0.3 m do 5 m</translation>
    </message>
    <message>
        <source>请输入%1%2～%3%4的区间</source>
        <translation>Zadejte hodnotu od %1%2 do %3%4</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>按整数摄氏度保存后将显示为%1%2，请再次确定</source>
        <translation>Po uložení v celých stupních Celsia se zobrazí jako %1%2. Potvrďte znovu.</translation>
    </message>
</context>
<context>
    <name>QOfflineAnalysisWidget</name>
    <message>
        <source>离线分析</source>
        <translation>Offline analýza</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Fotky</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>Videa</translation>
    </message>
    <message>
        <source>暂无图片</source>
        <translation>Žádné fotky</translation>
    </message>
    <message>
        <source>暂无视频</source>
        <translation>Žádná videa</translation>
    </message>
    <message>
        <source>暂无离线文件</source>
        <translation>Žádné offline soubory</translation>
    </message>
    <message>
        <source>请在素材库中选择文件</source>
        <translation>Vyberte soubory v knihovně</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Porovnání</translation>
    </message>
    <message>
        <source>区域温度 %1</source>
        <translation>Teplota oblasti %1</translation>
    </message>
    <message>
        <source>区域温度 %1(%2)</source>
        <translation>Teplota oblasti %1 (%2)</translation>
    </message>
    <message>
        <source>暂不支持视频的对比分析，请更换为图片素材</source>
        <translation>Porovnání videí zatím není podporováno; vyberte fotku</translation>
    </message>
    <message>
        <source>图片保存成功</source>
        <translation>Fotka uložena</translation>
    </message>
    <message>
        <source>图片保存失败</source>
        <translation>Fotku se nepodařilo uložit</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Uložit jako</translation>
    </message>
    <message>
        <source>请选择保存目录</source>
        <translation>Vyberte složku pro uložení</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>Název souboru</translation>
    </message>
    <message>
        <source>单位(%1)</source>
        <translation>Jednotka (%1)</translation>
    </message>
    <message>
        <source>区域名称</source>
        <translation>Oblast</translation>
    </message>
    <message>
        <source>最高温</source>
        <translation>Max.</translation>
    </message>
    <message>
        <source>平均温</source>
        <translation>Prům.</translation>
    </message>
    <message>
        <source>最低温</source>
        <translation>Min.</translation>
    </message>
    <message>
        <source>导出成功</source>
        <translation>Exportováno</translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation>Export se nezdařil</translation>
    </message>
    <message>
        <source>导入文件成功</source>
        <translation>Soubory importovány</translation>
    </message>
    <message>
        <source>没有新文件导入</source>
        <translation>Žádné nové soubory k importu</translation>
    </message>
</context>
<context>
    <name>QOnlineAnalysisWidget</name>
    <message>
        <source>在线分析</source>
        <translation>Živá analýza</translation>
    </message>
    <message>
        <source>暂无在线设备，请先连接设备</source>
        <translation>Žádné připojené zařízení. Nejprve připojte zařízení</translation>
    </message>
    <message>
        <source>暂无在线设备</source>
        <translation>Žádné připojené zařízení</translation>
    </message>
    <message>
        <source>请先连接在线设备即可在线分析</source>
        <translation>Připojte zařízení a spusťte živou analýzu</translation>
    </message>
    <message>
        <source>设备正在加载中...</source>
        <translation>Načítání zařízení...</translation>
    </message>
    <message>
        <source>设备正在加载中..</source>
        <translation>Načítání zařízení..</translation>
    </message>
    <message>
        <source>设备正在加载中.</source>
        <translation>Načítání zařízení.</translation>
    </message>
    <message>
        <source>伪彩</source>
        <translation>Paleta</translation>
    </message>
    <message>
        <source>区域温度 %1</source>
        <translation>Teplota oblasti %1</translation>
    </message>
    <message>
        <source>区域温度 %1(%2)</source>
        <translation>Teplota oblasti %1 (%2)</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Porovnání</translation>
    </message>
    <message>
        <source>暂不支持视频的对比分析，请更换为图片素材</source>
        <translation>Videa zatím nelze porovnávat; vyberte fotografii</translation>
    </message>
    <message>
        <source>RV227 Camera</source>
        <translation>Kamera RV227</translation>
    </message>
    <message>
        <source>Lx48 Camera</source>
        <translation>Kamera Lx48</translation>
    </message>
    <message>
        <source>手动快门</source>
        <translation>Ruční závěrka</translation>
    </message>
    <message>
        <source>手动快门失败</source>
        <translation>Ruční závěrka selhala</translation>
    </message>
    <message>
        <source>切换低温</source>
        <translation>Přepnuto na nízkoteplotní rozsah</translation>
    </message>
    <message>
        <source>切换高温</source>
        <translation>Přepnuto na vysokoteplotní rozsah</translation>
    </message>
    <message>
        <source>切换测温档位失败</source>
        <translation>Přepnutí měřicího rozsahu selhalo</translation>
    </message>
    <message>
        <source>拍照失败</source>
        <translation>Pořízení fotografie selhalo</translation>
    </message>
    <message>
        <source>图片已保存到素材库“Photo”</source>
        <translation>Fotografie uložena do knihovny „Photo“</translation>
    </message>
    <message>
        <source>视频已保存到素材库“Photo”</source>
        <translation>Video uloženo do knihovny „Photo“</translation>
    </message>
    <message>
        <source>录像失败</source>
        <translation>Nahrávání selhalo</translation>
    </message>
</context>
<context>
    <name>QSerialUser</name>
    <message>
        <source>没有可用的串口</source>
        <translation>Není k dispozici žádný sériový port</translation>
    </message>
    <message>
        <source>打开串口失败</source>
        <translation>Sériový port se nepodařilo otevřít</translation>
    </message>
    <message>
        <source>串口打开失败</source>
        <translation>Chyba při otevírání sériového portu</translation>
    </message>
    <message>
        <source>识别指令发送失败</source>
        <translation>Odeslání identifikačního dotazu selhalo</translation>
    </message>
    <message>
        <source>识别未收到数据</source>
        <translation>Na identifikační dotaz nepřišla odpověď</translation>
    </message>
    <message>
        <source>识别应答错误</source>
        <translation>Chybná odpověď na identifikační dotaz</translation>
    </message>
    <message>
        <source>伪彩指令发送失败</source>
        <translation>Odeslání příkazu palety selhalo</translation>
    </message>
    <message>
        <source>快门指令发送失败</source>
        <translation>Odeslání příkazu závěrky selhalo</translation>
    </message>
    <message>
        <source>温度范围指令发送失败</source>
        <translation>Odeslání příkazu teplotního rozsahu selhalo</translation>
    </message>
</context>
<context>
    <name>QSettingDialog</name>
    <message>
        <source>测量参数</source>
        <translation>Parametry měření</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Aktualizace</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Jazyk</translation>
    </message>
    <message>
        <source>温度单位</source>
        <translation>Jednotka teploty</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>O aplikaci</translation>
    </message>
    <message>
        <source>当前软件有新版本，请到官网下载最新版本！</source>
        <translation>Je k dispozici nová verze. Stáhněte si ji z oficiálního webu!</translation>
    </message>
    <message>
        <source>当前软件是最新版本，无需更新！</source>
        <translation>Software je aktuální. Aktualizace není potřeba!</translation>
    </message>
    <message>
        <source>无法检查更新，请检查网络连接后重启软件再试！</source>
        <translation>Aktualizace se nepodařilo ověřit. Zkontrolujte síťové připojení a restartujte software, abyste to zkusili znovu.</translation>
    </message>
</context>
<context>
    <name>QTempValueWidget</name>
    <message>
        <source>区域温度 ℃（文件名）</source>
        <translation>Teplota oblasti ℃ (název souboru)</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Název</translation>
    </message>
    <message>
        <source>最高</source>
        <translation>Max.</translation>
    </message>
    <message>
        <source>平均</source>
        <translation>Prům.</translation>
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
        <translation>Pořídit snímek</translation>
    </message>
    <message>
        <source>录像</source>
        <translation>Nahrávat</translation>
    </message>
    <message>
        <source>手动快门</source>
        <translation>Ruční závěrka</translation>
    </message>
    <message>
        <source>切换测温档位</source>
        <translation>Přepnout teplotní rozsah</translation>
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
        <translation>Kamera RV227</translation>
    </message>
    <message>
        <source>添加对比素材</source>
        <translation>Přidat materiál k porovnání</translation>
    </message>
    <message>
        <source>文件无法读取</source>
        <translation>Soubor nelze přečíst</translation>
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
        <translation>Celá obrazovka</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Srovnávací analýza</translation>
    </message>
    <message>
        <source>照片的测量参数已损坏，无法读取</source>
        <translation>Parametry měření fotografie jsou poškozené a nelze je načíst</translation>
    </message>
    <message>
        <source>照片的测量形状未能完整读取</source>
        <translation>Měřicí tvary fotografie se nepodařilo načíst celé</translation>
    </message>
    <message>
        <source>文件无法读取，不能保存</source>
        <translation>Soubor nelze načíst, a proto jej nelze uložit</translation>
    </message>
    <message>
        <source>照片的测量形状未能完整读取，保存会丢失它们，请另存为</source>
        <translation>Měřicí tvary fotografie se nepodařilo načíst celé; uložením by se ztratily. Použijte Uložit jako</translation>
    </message>
    <message>
        <source>文件在打开后已被其他程序更改，不能覆盖保存，请另存为</source>
        <translation>Soubor byl po otevření změněn jiným programem a nelze jej přepsat. Použijte Uložit jako</translation>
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
        <translation>Soubor bude odstraněn i ze zařízení a nelze jej obnovit.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Smazat</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Přejmenovat</translation>
    </message>
    <message>
        <source>确定关闭软件？</source>
        <translation>Zavřít aplikaci?</translation>
    </message>
    <message>
        <source>确定删除该文件？</source>
        <translation>Smazat tento soubor?</translation>
    </message>
    <message>
        <source>确定删除%1文件？</source>
        <translation>Smazat soubory (%1)?</translation>
    </message>
    <message>
        <source>名称最多%1个字符</source>
        <translation>Maximální počet znaků v názvu: %1</translation>
    </message>
</context>
<context>
    <name>SettingsNotice</name>
    <message>
        <source>设置</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>无法完整读取设置文件，已使用默认设置。原文件会在下次保存前另存一份。</source>
        <translation>Soubor nastavení se nepodařilo přečíst celý, proto se používá výchozí nastavení. Původní soubor bude před dalším uložením zachován jako kopie.</translation>
    </message>
    <message>
        <source>无法保存设置。更改已保留，可以保存时会自动写入。</source>
        <translation>Nastavení se nepodařilo uložit. Změny zůstávají zachovány a budou zapsány, jakmile to bude možné.</translation>
    </message>
</context>
</TS>
