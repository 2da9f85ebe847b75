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
    <name>QVideoMenuDialog</name>
    <message>
        <source>拍照</source>
        <translation>Take photo</translation>
    </message>
    <message>
        <source>录像</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>手动快门</source>
        <translation>Manual shutter</translation>
    </message>
    <message>
        <source>切换测温档位</source>
        <translation>Switch temperature range</translation>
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
        <translation>RV227 Camera</translation>
    </message>
    <message>
        <source>添加对比素材</source>
        <translation>Add comparison material</translation>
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
        <translation>Full screen</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Comparison</translation>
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
