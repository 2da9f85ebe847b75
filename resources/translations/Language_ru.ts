<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="zh_CN">
<context>
    <name>QAppAboutDialog</name>
    <message>
        <source>Vexmor 2.0</source>
        <translation>Vexmor 2.0</translation>
    </message>
    <message>
        <source>当前版本号：%1</source>
        <translation>Текущая версия: %1</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>Понятно</translation>
    </message>
</context>
<context>
    <name>QDeviceItemWidget</name>
    <message>
        <source>RV227 Camera</source>
        <translation>Камера RV227</translation>
    </message>
</context>
<context>
    <name>QVideoMenuDialog</name>
    <message>
        <source>拍照</source>
        <translation>Снимок</translation>
    </message>
    <message>
        <source>录像</source>
        <translation>Запись видео</translation>
    </message>
    <message>
        <source>手动快门</source>
        <translation>Ручной затвор</translation>
    </message>
    <message>
        <source>切换测温档位</source>
        <translation>Сменить диапазон температур</translation>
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
        <translation>Камера RV227</translation>
    </message>
    <message>
        <source>添加对比素材</source>
        <translation>Добавить материал для сравнения</translation>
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
        <translation>Во весь экран</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Сравнительный анализ</translation>
    </message>
</context>
<context>
    <name>TipMessageBox</name>
    <message>
        <source>确定</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>将同时在设备上删除，删除后不可恢复</source>
        <translation>Файл будет также удалён с устройства; восстановить его будет невозможно.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Переименовать</translation>
    </message>
    <message>
        <source>确定关闭软件？</source>
        <translation>Закрыть приложение?</translation>
    </message>
    <message>
        <source>确定删除该文件？</source>
        <translation>Удалить этот файл?</translation>
    </message>
    <message>
        <source>确定删除%1文件？</source>
        <translation>Удалить файлы (%1)?</translation>
    </message>
</context>
</TS>
