<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="zh_CN">
<context>
    <name>QAppAboutDialog</name>
    <message>
        <source>Vexmor 2.0</source>
        <translation>Vexmor 2.0</translation>
    </message>
    <message>
        <source>当前版本号：%1</source>
        <translation>現在のバージョン：%1</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>了解しました</translation>
    </message>
</context>
<context>
    <name>QDeviceItemWidget</name>
    <message>
        <source>RV227 Camera</source>
        <translation>RV227 カメラ</translation>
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
        <translation>デバイス上からも削除され、削除後は復元できません。</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>名前の変更</translation>
    </message>
    <message>
        <source>确定关闭软件？</source>
        <translation>アプリケーションを終了しますか？</translation>
    </message>
    <message>
        <source>确定删除该文件？</source>
        <translation>このファイルを削除しますか？</translation>
    </message>
    <message>
        <source>确定删除%1文件？</source>
        <translation>%1 個のファイルを削除しますか？</translation>
    </message>
</context>
</TS>
