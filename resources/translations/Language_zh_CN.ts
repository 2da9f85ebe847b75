<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>QAppAboutDialog</name>
    <message>
        <source>Vexmor 2.0</source>
        <translation>Vexmor 2.0</translation>
    </message>
    <message>
        <source>当前版本号：%1</source>
        <translation>当前版本号：%1</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>我知道了</translation>
    </message>
</context>
<context>
    <name>QDeviceItemWidget</name>
    <message>
        <source>RV227 Camera</source>
        <translation>RV227 Camera</translation>
    </message>
</context>
<context>
    <name>TipMessageBox</name>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>将同时在设备上删除，删除后不可恢复</source>
        <translation>将同时在设备上删除，删除后不可恢复</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>确定关闭软件？</source>
        <translation>确定关闭软件？</translation>
    </message>
    <message>
        <source>确定删除该文件？</source>
        <translation>确定删除该文件？</translation>
    </message>
    <message>
        <source>确定删除%1文件？</source>
        <translation>确定删除%1文件？</translation>
    </message>
</context>
</TS>
