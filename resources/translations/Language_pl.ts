<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl" sourcelanguage="zh_CN">
<context>
    <name>QAppAboutDialog</name>
    <message>
        <source>Vexmor 2.0</source>
        <translation>Vexmor 2.0</translation>
    </message>
    <message>
        <source>当前版本号：%1</source>
        <translation>Bieżąca wersja: %1</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>Rozumiem</translation>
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
    <name>TipMessageBox</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>将同时在设备上删除，删除后不可恢复</source>
        <translation>Plik zostanie usunięty także z urządzenia i nie będzie można go odzyskać.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Usuń</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Zmień nazwę</translation>
    </message>
    <message>
        <source>确定关闭软件？</source>
        <translation>Zamknąć aplikację?</translation>
    </message>
    <message>
        <source>确定删除该文件？</source>
        <translation>Usunąć ten plik?</translation>
    </message>
    <message>
        <source>确定删除%1文件？</source>
        <translation>Usunąć pliki (%1)?</translation>
    </message>
</context>
</TS>
