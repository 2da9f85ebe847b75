<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>QAppAboutDialog</name>
    <message>
        <source>Vexmor 2.0</source>
        <translation>Vexmor 2.0</translation>
    </message>
    <message>
        <source>当前版本号：%1</source>
        <translation>Current version: %1</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>Got it</translation>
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
        <translation>OK</translation>
    </message>
    <message>
        <source>将同时在设备上删除，删除后不可恢复</source>
        <translation>The file will also be deleted from the device and cannot be recovered.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>确定关闭软件？</source>
        <translation>Close the application?</translation>
    </message>
    <message>
        <source>确定删除该文件？</source>
        <translation>Delete this file?</translation>
    </message>
    <message>
        <source>确定删除%1文件？</source>
        <translation>Delete %1 files?</translation>
    </message>
</context>
</TS>
