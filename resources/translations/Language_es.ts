<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="zh_CN">
<context>
    <name>QAppAboutDialog</name>
    <message>
        <source>Vexmor 2.0</source>
        <translation>Vexmor 2.0</translation>
    </message>
    <message>
        <source>当前版本号：%1</source>
        <translation>Versión actual: %1</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>Entendido</translation>
    </message>
</context>
<context>
    <name>QDeviceItemWidget</name>
    <message>
        <source>RV227 Camera</source>
        <translation>Cámara RV227</translation>
    </message>
</context>
<context>
    <name>QVideoMenuDialog</name>
    <message>
        <source>拍照</source>
        <translation>Tomar foto</translation>
    </message>
    <message>
        <source>录像</source>
        <translation>Grabar</translation>
    </message>
    <message>
        <source>手动快门</source>
        <translation>Obturador manual</translation>
    </message>
    <message>
        <source>切换测温档位</source>
        <translation>Cambiar rango de temperatura</translation>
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
        <translation>Cámara RV227</translation>
    </message>
    <message>
        <source>添加对比素材</source>
        <translation>Añadir material de comparación</translation>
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
        <translation>Pantalla completa</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Análisis comparativo</translation>
    </message>
</context>
<context>
    <name>TipMessageBox</name>
    <message>
        <source>确定</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>将同时在设备上删除，删除后不可恢复</source>
        <translation>También se eliminará del dispositivo y no se podrá recuperar.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Cambiar nombre</translation>
    </message>
    <message>
        <source>确定关闭软件？</source>
        <translation>¿Cerrar la aplicación?</translation>
    </message>
    <message>
        <source>确定删除该文件？</source>
        <translation>¿Eliminar este archivo?</translation>
    </message>
    <message>
        <source>确定删除%1文件？</source>
        <translation>¿Eliminar %1 archivos?</translation>
    </message>
</context>
</TS>
