<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="zh_CN">
<context>
    <name>QAppAboutDialog</name>
    <message>
        <source>Vexmor 2.0</source>
        <translation>Vexmor 2.0</translation>
    </message>
    <message>
        <source>当前版本号：%1</source>
        <translation>Version actuelle : %1</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>J'ai compris</translation>
    </message>
</context>
<context>
    <name>QDeviceItemWidget</name>
    <message>
        <source>RV227 Camera</source>
        <translation>Caméra RV227</translation>
    </message>
</context>
<context>
    <name>QVideoMenuDialog</name>
    <message>
        <source>拍照</source>
        <translation>Prendre une photo</translation>
    </message>
    <message>
        <source>录像</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>手动快门</source>
        <translation>Obturateur manuel</translation>
    </message>
    <message>
        <source>切换测温档位</source>
        <translation>Changer de plage de température</translation>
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
        <translation>Caméra RV227</translation>
    </message>
    <message>
        <source>添加对比素材</source>
        <translation>Ajouter un élément de comparaison</translation>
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
        <translation>Plein écran</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Analyse comparative</translation>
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
        <translation>Le fichier sera aussi supprimé de l'appareil et ne pourra pas être récupéré.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>确定关闭软件？</source>
        <translation>Fermer l'application ?</translation>
    </message>
    <message>
        <source>确定删除该文件？</source>
        <translation>Supprimer ce fichier ?</translation>
    </message>
    <message>
        <source>确定删除%1文件？</source>
        <translation>Supprimer %1 fichiers ?</translation>
    </message>
</context>
</TS>
