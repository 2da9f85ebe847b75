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
