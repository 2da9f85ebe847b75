<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="zh_CN">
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
        <translation>RV227 Kamera</translation>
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
        <translation>RV227 Kamera</translation>
    </message>
    <message>
        <source>添加对比素材</source>
        <translation>Vergleichsmaterial hinzufügen</translation>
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
</context>
</TS>
