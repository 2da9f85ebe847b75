<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="zh_CN">
<context>
    <name>QAppAboutDialog</name>
    <message>
        <source>Vexmor 2.0</source>
        <translation>Vexmor 2.0</translation>
    </message>
    <message>
        <source>当前版本号：%1</source>
        <translation>Versione attuale: %1</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>Ho capito</translation>
    </message>
</context>
<context>
    <name>QDeviceItemWidget</name>
    <message>
        <source>RV227 Camera</source>
        <translation>Fotocamera RV227</translation>
    </message>
</context>
<context>
    <name>QVideoMenuDialog</name>
    <message>
        <source>拍照</source>
        <translation>Scatta foto</translation>
    </message>
    <message>
        <source>录像</source>
        <translation>Registra</translation>
    </message>
    <message>
        <source>手动快门</source>
        <translation>Otturatore manuale</translation>
    </message>
    <message>
        <source>切换测温档位</source>
        <translation>Cambia intervallo di temperatura</translation>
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
        <translation>Fotocamera RV227</translation>
    </message>
    <message>
        <source>添加对比素材</source>
        <translation>Aggiungi materiale di confronto</translation>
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
        <translation>Schermo intero</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Analisi comparativa</translation>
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
        <translation>Verrà eliminato anche dal dispositivo e non potrà essere recuperato.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>确定关闭软件？</source>
        <translation>Chiudere l'applicazione?</translation>
    </message>
    <message>
        <source>确定删除该文件？</source>
        <translation>Eliminare questo file?</translation>
    </message>
    <message>
        <source>确定删除%1文件？</source>
        <translation>Eliminare %1 file?</translation>
    </message>
</context>
</TS>
