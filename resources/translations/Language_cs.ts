<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs" sourcelanguage="zh_CN">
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
    <name>QDeviceItemWidget</name>
    <message>
        <source>RV227 Camera</source>
        <translation>Kamera RV227</translation>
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
</context>
</TS>
