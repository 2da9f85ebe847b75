<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="zh_CN">
<context>
    <name>AppStartup</name>
    <message>
        <source>用法：vexmor [选项]</source>
        <translation>Verwendung: vexmor [Optionen]</translation>
    </message>
    <message>
        <source>USB 热像仪画面的实时与离线分析。再次启动会把已在运行的窗口带到前面。</source>
        <translation>Live- und Offline-Analyse der Bilder von USB-Wärmebildkameras. Ein erneuter Start holt das laufende Fenster in den Vordergrund.</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>Optionen:</translation>
    </message>
    <message>
        <source>显示此帮助并退出</source>
        <translation>Diese Hilfe anzeigen und beenden</translation>
    </message>
    <message>
        <source>显示版本并退出</source>
        <translation>Die Version anzeigen und beenden</translation>
    </message>
    <message>
        <source>也接受每个 Qt 程序都接受的选项，例如 -platform &lt;名称&gt;。</source>
        <translation>Außerdem nimmt es die Optionen jedes Qt-Programms an, zum Beispiel -platform &lt;Name&gt;.</translation>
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
        <translation>Auswahl</translation>
    </message>
    <message>
        <source>鼠标跟随</source>
        <translation>Mauszeiger folgen</translation>
    </message>
    <message>
        <source>点</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>线</source>
        <translation>Linie</translation>
    </message>
    <message>
        <source>矩形</source>
        <translation>Rechteck</translation>
    </message>
    <message>
        <source>圆</source>
        <translation>Kreis</translation>
    </message>
    <message>
        <source>多边形</source>
        <translation>Polygon</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>旋转</source>
        <translation>Drehen</translation>
    </message>
    <message>
        <source>左右镜像</source>
        <translation>Horizontal spiegeln</translation>
    </message>
    <message>
        <source>上下镜像</source>
        <translation>Vertikal spiegeln</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Vergleich</translation>
    </message>
    <message>
        <source>导出CSV</source>
        <translation>CSV exportieren</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximieren</translation>
    </message>
    <message>
        <source>向下还原</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Schließen</translation>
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
        <translation>Aktuelle Version: %1</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>Verstanden</translation>
    </message>
</context>
<context>
    <name>QColorizeDialog</name>
    <message>
        <source>白热</source>
        <translation>Weiß heiß</translation>
    </message>
    <message>
        <source>彩虹</source>
        <translation>Regenbogen</translation>
    </message>
    <message>
        <source>丛林</source>
        <translation>Dschungel</translation>
    </message>
    <message>
        <source>黑热</source>
        <translation>Schwarz heiß</translation>
    </message>
    <message>
        <source>红热</source>
        <translation>Rot heiß</translation>
    </message>
    <message>
        <source>极光</source>
        <translation>Arktis</translation>
    </message>
    <message>
        <source>金光</source>
        <translation>Goldrot</translation>
    </message>
    <message>
        <source>铁红</source>
        <translation>Eisenrot</translation>
    </message>
    <message>
        <source>微光</source>
        <translation>Schimmer</translation>
    </message>
    <message>
        <source>医疗</source>
        <translation>Medizinisch</translation>
    </message>
</context>
<context>
    <name>QDeviceItemWidget</name>
    <message>
        <source>RV227 Camera</source>
        <translation>RV227-Kamera</translation>
    </message>
</context>
<context>
    <name>QDocumentImportTip</name>
    <message>
        <source>请连接设备，并选择设备图库文件夹例如“DCIM”</source>
        <translation>Verbinden Sie das Gerät und wählen Sie seinen Galerieordner, z. B. „DCIM“</translation>
    </message>
</context>
<context>
    <name>QDocumentWidget</name>
    <message>
        <source>个项目</source>
        <translation>Elemente</translation>
    </message>
    <message>
        <source>素材库</source>
        <translation>Bibliothek</translation>
    </message>
    <message>
        <source>这里还没有文件</source>
        <translation>Hier sind noch keine Dateien</translation>
    </message>
    <message>
        <source>暂无素材，请连接设备并选择设备图库文件夹例如“DCIM”</source>
        <translation>Noch keine Medien. Verbinden Sie das Gerät und wählen Sie seinen Galerieordner, z. B. „DCIM“</translation>
    </message>
    <message>
        <source>导入文件</source>
        <translation>Dateien importieren</translation>
    </message>
    <message>
        <source>导入分析</source>
        <translation>Analysieren</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>排序</source>
        <translation>Sortieren</translation>
    </message>
    <message>
        <source>路径：%1</source>
        <translation>Pfad: %1</translation>
    </message>
    <message>
        <source>该路径不存在</source>
        <translation>Dieser Pfad existiert nicht</translation>
    </message>
    <message>
        <source>选择文件夹</source>
        <translation>Ordner auswählen</translation>
    </message>
    <message>
        <source>文件夹已存在</source>
        <translation>Der Ordner ist bereits aufgeführt</translation>
    </message>
    <message>
        <source>文件路径不存在，请刷新列表</source>
        <translation>Der Dateipfad existiert nicht, bitte aktualisieren Sie die Liste</translation>
    </message>
    <message>
        <source>刷新成功</source>
        <translation>Aktualisiert</translation>
    </message>
    <message>
        <source>刷新失败</source>
        <translation>Aktualisierung fehlgeschlagen</translation>
    </message>
    <message>
        <source>删除失败，%1</source>
        <translation>Löschen fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>正在录像中，文件被占用，请停止录像后再删除</source>
        <translation>die Datei wird gerade aufgenommen; beenden Sie die Aufnahme vor dem Löschen</translation>
    </message>
    <message>
        <source>删除成功</source>
        <translation>Gelöscht</translation>
    </message>
    <message>
        <source>重命名失败，正在录像中，文件被占用，请停止录像后再重命名</source>
        <translation>Umbenennen fehlgeschlagen: Die Datei wird gerade aufgenommen; beenden Sie die Aufnahme vor dem Umbenennen</translation>
    </message>
    <message>
        <source>这个名称已被使用</source>
        <translation>Dieser Name wird bereits verwendet</translation>
    </message>
    <message>
        <source>重命名失败，文件已被移动或更改，请刷新列表</source>
        <translation>Umbenennen fehlgeschlagen: Die Datei wurde verschoben oder geändert, bitte aktualisieren Sie die Liste</translation>
    </message>
    <message>
        <source>重命名失败，文件名无效</source>
        <translation>Umbenennen fehlgeschlagen: ungültiger Dateiname</translation>
    </message>
    <message>
        <source>正在加载...</source>
        <translation>Wird geladen...</translation>
    </message>
    <message>
        <source>没有更改该文件的权限</source>
        <translation>Keine Berechtigung, diese Datei zu ändern</translation>
    </message>
    <message>
        <source>文件所在的磁盘是只读的</source>
        <translation>Die Datei liegt auf einem schreibgeschützten Datenträger</translation>
    </message>
    <message>
        <source>文件正被其他程序使用</source>
        <translation>Die Datei wird von einem anderen Programm verwendet</translation>
    </message>
    <message>
        <source>文件已被移动或更改，请刷新列表</source>
        <translation>Die Datei wurde verschoben oder geändert, bitte aktualisieren Sie die Liste</translation>
    </message>
    <message>
        <source>文件名太长</source>
        <translation>Der Dateiname ist zu lang</translation>
    </message>
    <message>
        <source>系统拒绝了此操作：%1</source>
        <translation>Das System hat abgelehnt: %1</translation>
    </message>
    <message>
        <source>重命名失败，%1</source>
        <translation>Umbenennen fehlgeschlagen: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n个项目</source>
        <translation>
            <numerusform>%n Element</numerusform>
            <numerusform>%n Elemente</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n个项目 选中%1个项目</source>
        <translation>
            <numerusform>%n Element, %1 ausgewählt</numerusform>
            <numerusform>%n Elemente, %1 ausgewählt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>另有%n个文件因文件名无法识别而未显示</source>
        <translation>
            <numerusform>%n weitere Datei wird nicht angezeigt: ihr Name ist nicht lesbar</numerusform>
            <numerusform>%n weitere Dateien werden nicht angezeigt: ihre Namen sind nicht lesbar</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在删除%1/%n个项目</source>
        <translation>
            <numerusform>%1/%n Element wird gelöscht</numerusform>
            <numerusform>%1/%n Elemente werden gelöscht</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>QFileSortDialog</name>
    <message>
        <source>按文件名</source>
        <translation>Nach Name</translation>
    </message>
    <message>
        <source>按文件类型</source>
        <translation>Nach Typ</translation>
    </message>
    <message>
        <source>按大小</source>
        <translation>Nach Größe</translation>
    </message>
    <message>
        <source>按修改时间</source>
        <translation>Nach Änderungsdatum</translation>
    </message>
    <message>
        <source>升序</source>
        <translation>Aufsteigend</translation>
    </message>
    <message>
        <source>降序</source>
        <translation>Absteigend</translation>
    </message>
</context>
<context>
    <name>QMeasureMenuItemWidget</name>
    <message>
        <source>发射率</source>
        <translation>Emissionsgrad</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>Umgebungstemp.</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Entfernung</translation>
    </message>
</context>
<context>
    <name>QMeasureParamDialog</name>
    <message>
        <source>自定义</source>
        <translation>Benutzerdefiniert</translation>
    </message>
    <message>
        <source>人体皮肤</source>
        <translation>Menschliche Haut</translation>
    </message>
    <message>
        <source>印刷电路板</source>
        <translation>Leiterplatte</translation>
    </message>
    <message>
        <source>水泥混凝土</source>
        <translation>Beton</translation>
    </message>
    <message>
        <source>陶瓷</source>
        <translation>Keramik</translation>
    </message>
    <message>
        <source>橡胶</source>
        <translation>Gummi</translation>
    </message>
    <message>
        <source>油漆</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>木材</source>
        <translation>Holz</translation>
    </message>
    <message>
        <source>沥青</source>
        <translation>Asphalt</translation>
    </message>
    <message>
        <source>砖</source>
        <translation>Ziegel</translation>
    </message>
    <message>
        <source>沙</source>
        <translation>Sand</translation>
    </message>
    <message>
        <source>土壤</source>
        <translation>Erde</translation>
    </message>
    <message>
        <source>棉布</source>
        <translation>Baumwolle</translation>
    </message>
    <message>
        <source>纸</source>
        <translation>Papier</translation>
    </message>
    <message>
        <source>水</source>
        <translation>Wasser</translation>
    </message>
</context>
<context>
    <name>QMeasureParamEditDialog</name>
    <message>
        <source>自定义发射率</source>
        <translation>Benutzerdefinierter Emissionsgrad</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>Umgebungstemperatur</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Entfernung</translation>
    </message>
    <message>
        <source>请输入0.01～1的区间</source>
        <translation>Geben Sie einen Wert von 0.01 bis 1 ein</translation>
    </message>
    <message>
        <source>请输入0.3m~5m的区间</source>
        <translation>Geben Sie einen Wert von 0.3 m bis 5 m ein</translation>
    </message>
    <message>
        <source>请输入%1%2～%3%4的区间</source>
        <translation>Geben Sie einen Wert von %1%2 bis %3%4 ein</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>按整数摄氏度保存后将显示为%1%2，请再次确定</source>
        <translation>Gespeichert in ganzen Grad Celsius, wird dies als %1%2 angezeigt. Bitte erneut bestätigen.</translation>
    </message>
</context>
<context>
    <name>QOfflineAnalysisWidget</name>
    <message>
        <source>离线分析</source>
        <translation>Offline-Analyse</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Fotos</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>暂无图片</source>
        <translation>Keine Fotos</translation>
    </message>
    <message>
        <source>暂无视频</source>
        <translation>Keine Videos</translation>
    </message>
    <message>
        <source>暂无离线文件</source>
        <translation>Keine Offline-Dateien</translation>
    </message>
    <message>
        <source>请在素材库中选择文件</source>
        <translation>Wählen Sie Dateien in der Bibliothek</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Vergleich</translation>
    </message>
    <message>
        <source>区域温度 %1</source>
        <translation>Bereichstemperatur %1</translation>
    </message>
    <message>
        <source>区域温度 %1(%2)</source>
        <translation>Bereichstemperatur %1 (%2)</translation>
    </message>
    <message>
        <source>暂不支持视频的对比分析，请更换为图片素材</source>
        <translation>Videos können noch nicht verglichen werden; bitte wählen Sie ein Foto</translation>
    </message>
    <message>
        <source>图片保存成功</source>
        <translation>Foto gespeichert</translation>
    </message>
    <message>
        <source>图片保存失败</source>
        <translation>Foto konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>请选择保存目录</source>
        <translation>Wählen Sie einen Ordner zum Speichern</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>单位(%1)</source>
        <translation>Einheit (%1)</translation>
    </message>
    <message>
        <source>区域名称</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>最高温</source>
        <translation>Max.</translation>
    </message>
    <message>
        <source>平均温</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>最低温</source>
        <translation>Min.</translation>
    </message>
    <message>
        <source>导出成功</source>
        <translation>Exportiert</translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation>Export fehlgeschlagen</translation>
    </message>
    <message>
        <source>导入文件成功</source>
        <translation>Dateien importiert</translation>
    </message>
    <message>
        <source>没有新文件导入</source>
        <translation>Keine neuen Dateien zum Importieren</translation>
    </message>
</context>
<context>
    <name>QOnlineAnalysisWidget</name>
    <message>
        <source>在线分析</source>
        <translation>Live-Analyse</translation>
    </message>
    <message>
        <source>暂无在线设备，请先连接设备</source>
        <translation>Kein Gerät online. Bitte zuerst ein Gerät anschließen</translation>
    </message>
    <message>
        <source>暂无在线设备</source>
        <translation>Kein Gerät online</translation>
    </message>
    <message>
        <source>请先连接在线设备即可在线分析</source>
        <translation>Schließen Sie ein Gerät an, um die Live-Analyse zu starten</translation>
    </message>
    <message>
        <source>设备正在加载中...</source>
        <translation>Gerät wird geladen...</translation>
    </message>
    <message>
        <source>设备正在加载中..</source>
        <translation>Gerät wird geladen..</translation>
    </message>
    <message>
        <source>设备正在加载中.</source>
        <translation>Gerät wird geladen.</translation>
    </message>
    <message>
        <source>伪彩</source>
        <translation>Farbpalette</translation>
    </message>
    <message>
        <source>区域温度 %1</source>
        <translation>Bereichstemperatur %1</translation>
    </message>
    <message>
        <source>区域温度 %1(%2)</source>
        <translation>Bereichstemperatur %1 (%2)</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Vergleich</translation>
    </message>
    <message>
        <source>暂不支持视频的对比分析，请更换为图片素材</source>
        <translation>Videos können noch nicht verglichen werden; bitte ein Foto wählen</translation>
    </message>
    <message>
        <source>RV227 Camera</source>
        <translation>RV227-Kamera</translation>
    </message>
    <message>
        <source>Lx48 Camera</source>
        <translation>Lx48-Kamera</translation>
    </message>
    <message>
        <source>手动快门</source>
        <translation>Manueller Verschluss</translation>
    </message>
    <message>
        <source>手动快门失败</source>
        <translation>Manueller Verschluss fehlgeschlagen</translation>
    </message>
    <message>
        <source>切换低温</source>
        <translation>Auf Niedertemperaturbereich umgeschaltet</translation>
    </message>
    <message>
        <source>切换高温</source>
        <translation>Auf Hochtemperaturbereich umgeschaltet</translation>
    </message>
    <message>
        <source>切换测温档位失败</source>
        <translation>Messbereich konnte nicht umgeschaltet werden</translation>
    </message>
    <message>
        <source>拍照失败</source>
        <translation>Foto konnte nicht aufgenommen werden</translation>
    </message>
    <message>
        <source>图片已保存到素材库“Photo”</source>
        <translation>Foto in der Bibliothek „Photo“ gespeichert</translation>
    </message>
    <message>
        <source>视频已保存到素材库“Photo”</source>
        <translation>Video in der Bibliothek „Photo“ gespeichert</translation>
    </message>
    <message>
        <source>录像失败</source>
        <translation>Aufnahme fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>QSerialUser</name>
    <message>
        <source>没有可用的串口</source>
        <translation>Keine serielle Schnittstelle verfügbar</translation>
    </message>
    <message>
        <source>打开串口失败</source>
        <translation>Serielle Schnittstelle konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>串口打开失败</source>
        <translation>Öffnen der seriellen Schnittstelle fehlgeschlagen</translation>
    </message>
    <message>
        <source>识别指令发送失败</source>
        <translation>Senden der Kennungsabfrage fehlgeschlagen</translation>
    </message>
    <message>
        <source>识别未收到数据</source>
        <translation>Keine Antwort auf die Kennungsabfrage erhalten</translation>
    </message>
    <message>
        <source>识别应答错误</source>
        <translation>Falsche Antwort auf die Kennungsabfrage</translation>
    </message>
    <message>
        <source>伪彩指令发送失败</source>
        <translation>Senden des Palettenbefehls fehlgeschlagen</translation>
    </message>
    <message>
        <source>快门指令发送失败</source>
        <translation>Senden des Verschlussbefehls fehlgeschlagen</translation>
    </message>
    <message>
        <source>温度范围指令发送失败</source>
        <translation>Senden des Temperaturbereichsbefehls fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>QSettingDialog</name>
    <message>
        <source>测量参数</source>
        <translation>Messparameter</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Software-Update</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>温度单位</source>
        <translation>Temperatureinheit</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>当前软件有新版本，请到官网下载最新版本！</source>
        <translation>Eine neue Version ist verfügbar. Bitte laden Sie sie von der offiziellen Website herunter!</translation>
    </message>
    <message>
        <source>当前软件是最新版本，无需更新！</source>
        <translation>Die Software ist auf dem neuesten Stand. Kein Update erforderlich!</translation>
    </message>
    <message>
        <source>无法检查更新，请检查网络连接后重启软件再试！</source>
        <translation>Nach Updates konnte nicht gesucht werden. Prüfen Sie die Netzwerkverbindung und starten Sie die Software neu, um es erneut zu versuchen.</translation>
    </message>
</context>
<context>
    <name>QTempValueWidget</name>
    <message>
        <source>区域温度 ℃（文件名）</source>
        <translation>Bereichstemperatur ℃ (Dateiname)</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>最高</source>
        <translation>Max.</translation>
    </message>
    <message>
        <source>平均</source>
        <translation>Mittel</translation>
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
        <translation>Foto aufnehmen</translation>
    </message>
    <message>
        <source>录像</source>
        <translation>Aufnehmen</translation>
    </message>
    <message>
        <source>手动快门</source>
        <translation>Manueller Verschluss</translation>
    </message>
    <message>
        <source>切换测温档位</source>
        <translation>Temperaturbereich wechseln</translation>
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
        <translation>RV227-Kamera</translation>
    </message>
    <message>
        <source>添加对比素材</source>
        <translation>Vergleichsmaterial hinzufügen</translation>
    </message>
    <message>
        <source>文件无法读取</source>
        <translation>Die Datei kann nicht gelesen werden</translation>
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
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Vergleichsanalyse</translation>
    </message>
    <message>
        <source>照片的测量参数已损坏，无法读取</source>
        <translation>Die Messparameter des Fotos sind beschädigt und können nicht gelesen werden</translation>
    </message>
    <message>
        <source>照片的测量形状未能完整读取</source>
        <translation>Die Messformen des Fotos konnten nicht vollständig gelesen werden</translation>
    </message>
    <message>
        <source>文件无法读取，不能保存</source>
        <translation>Die Datei kann nicht gelesen und daher nicht gespeichert werden</translation>
    </message>
    <message>
        <source>照片的测量形状未能完整读取，保存会丢失它们，请另存为</source>
        <translation>Die Messformen des Fotos konnten nicht vollständig gelesen werden; beim Speichern gingen sie verloren. Bitte „Speichern unter“ verwenden</translation>
    </message>
    <message>
        <source>文件在打开后已被其他程序更改，不能覆盖保存，请另存为</source>
        <translation>Die Datei wurde nach dem Öffnen von einem anderen Programm geändert und kann nicht überschrieben werden. Bitte „Speichern unter“ verwenden</translation>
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
        <translation>Die Datei wird auch auf dem Gerät gelöscht und kann nicht wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>确定关闭软件？</source>
        <translation>Anwendung schließen?</translation>
    </message>
    <message>
        <source>确定删除该文件？</source>
        <translation>Diese Datei löschen?</translation>
    </message>
    <message>
        <source>确定删除%1文件？</source>
        <translation>%1 Dateien löschen?</translation>
    </message>
    <message>
        <source>名称最多%1个字符</source>
        <translation>Ein Name hat höchstens %1 Zeichen</translation>
    </message>
</context>
<context>
    <name>SettingsNotice</name>
    <message>
        <source>设置</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>无法完整读取设置文件，已使用默认设置。原文件会在下次保存前另存一份。</source>
        <translation>Die Einstellungsdatei konnte nicht vollständig gelesen werden, daher werden die Standardeinstellungen verwendet. Die ursprüngliche Datei wird vor dem nächsten Speichern als Kopie aufbewahrt.</translation>
    </message>
    <message>
        <source>无法保存设置。更改已保留，可以保存时会自动写入。</source>
        <translation>Die Einstellungen konnten nicht gespeichert werden. Ihre Änderungen bleiben erhalten und werden geschrieben, sobald das Speichern möglich ist.</translation>
    </message>
</context>
</TS>
