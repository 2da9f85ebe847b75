<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="zh_CN">
<context>
    <name>AppStartup</name>
    <message>
        <source>用法：vexmor [选项]</source>
        <translation>Использование: vexmor [параметры]</translation>
    </message>
    <message>
        <source>USB 热像仪画面的实时与离线分析。再次启动会把已在运行的窗口带到前面。</source>
        <translation>Анализ изображений USB-тепловизоров в реальном времени и после съёмки. Повторный запуск выводит уже открытое окно на передний план.</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>Параметры:</translation>
    </message>
    <message>
        <source>显示此帮助并退出</source>
        <translation>Показать эту справку и выйти</translation>
    </message>
    <message>
        <source>显示版本并退出</source>
        <translation>Показать версию и выйти</translation>
    </message>
    <message>
        <source>也接受每个 Qt 程序都接受的选项，例如 -platform &lt;名称&gt;。</source>
        <translation>Также принимаются параметры любой программы Qt, например -platform &lt;имя&gt;.</translation>
    </message>
</context>
<context>
    <name>AppWidget</name>
    <message>
        <source>Vexmor 2.0</source>
        <translation>Vexmor 2.0</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Выбор</translation>
    </message>
    <message>
        <source>鼠标跟随</source>
        <translation>Следовать за мышью</translation>
    </message>
    <message>
        <source>点</source>
        <translation>Точка</translation>
    </message>
    <message>
        <source>线</source>
        <translation>Линия</translation>
    </message>
    <message>
        <source>矩形</source>
        <translation>Прямоугольник</translation>
    </message>
    <message>
        <source>圆</source>
        <translation>Круг</translation>
    </message>
    <message>
        <source>多边形</source>
        <translation>Многоугольник</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Увеличить</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Уменьшить</translation>
    </message>
    <message>
        <source>旋转</source>
        <translation>Повернуть</translation>
    </message>
    <message>
        <source>左右镜像</source>
        <translation>Отразить по горизонтали</translation>
    </message>
    <message>
        <source>上下镜像</source>
        <translation>Отразить по вертикали</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Сравнение</translation>
    </message>
    <message>
        <source>导出CSV</source>
        <translation>Экспорт CSV</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Свернуть</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Развернуть</translation>
    </message>
    <message>
        <source>向下还原</source>
        <translation>Восстановить</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>Vexmor</translation>
    </message>
</context>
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
    <name>QColorizeDialog</name>
    <message>
        <source>白热</source>
        <translation>Белый горячий</translation>
    </message>
    <message>
        <source>彩虹</source>
        <translation>Радуга</translation>
    </message>
    <message>
        <source>丛林</source>
        <translation>Джунгли</translation>
    </message>
    <message>
        <source>黑热</source>
        <translation>Чёрный горячий</translation>
    </message>
    <message>
        <source>红热</source>
        <translation>Красный горячий</translation>
    </message>
    <message>
        <source>极光</source>
        <translation>Арктика</translation>
    </message>
    <message>
        <source>金光</source>
        <translation>Золотисто-красный</translation>
    </message>
    <message>
        <source>铁红</source>
        <translation>Железно-красный</translation>
    </message>
    <message>
        <source>微光</source>
        <translation>Мерцание</translation>
    </message>
    <message>
        <source>医疗</source>
        <translation>Медицинский</translation>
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
    <name>QDocumentImportTip</name>
    <message>
        <source>请连接设备，并选择设备图库文件夹例如“DCIM”</source>
        <translation>Подключите устройство и выберите папку галереи, например «DCIM»</translation>
    </message>
</context>
<context>
    <name>QDocumentWidget</name>
    <message>
        <source>个项目</source>
        <translation>элементов</translation>
    </message>
    <message>
        <source>素材库</source>
        <translation>Библиотека</translation>
    </message>
    <message>
        <source>这里还没有文件</source>
        <translation>Здесь пока нет файлов</translation>
    </message>
    <message>
        <source>暂无素材，请连接设备并选择设备图库文件夹例如“DCIM”</source>
        <translation>Материалов пока нет. Подключите устройство и выберите папку галереи, например «DCIM»</translation>
    </message>
    <message>
        <source>导入文件</source>
        <translation>Импорт файлов</translation>
    </message>
    <message>
        <source>导入分析</source>
        <translation>Анализировать</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Переименовать</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Выбрать все</translation>
    </message>
    <message>
        <source>排序</source>
        <translation>Сортировка</translation>
    </message>
    <message>
        <source>路径：%1</source>
        <translation>Путь: %1</translation>
    </message>
    <message>
        <source>该路径不存在</source>
        <translation>Этот путь не существует</translation>
    </message>
    <message>
        <source>选择文件夹</source>
        <translation>Выберите папку</translation>
    </message>
    <message>
        <source>文件夹已存在</source>
        <translation>Папка уже добавлена</translation>
    </message>
    <message>
        <source>文件路径不存在，请刷新列表</source>
        <translation>Путь к файлу не существует, обновите список</translation>
    </message>
    <message>
        <source>刷新成功</source>
        <translation>Обновлено</translation>
    </message>
    <message>
        <source>刷新失败</source>
        <translation>Не удалось обновить</translation>
    </message>
    <message>
        <source>删除失败，%1</source>
        <translation>Не удалось удалить: %1</translation>
    </message>
    <message>
        <source>正在录像中，文件被占用，请停止录像后再删除</source>
        <translation>идёт запись, файл занят; остановите запись перед удалением</translation>
    </message>
    <message>
        <source>删除成功</source>
        <translation>Удалено</translation>
    </message>
    <message>
        <source>重命名失败，正在录像中，文件被占用，请停止录像后再重命名</source>
        <translation>Не удалось переименовать: идёт запись, файл занят; остановите запись перед переименованием</translation>
    </message>
    <message>
        <source>这个名称已被使用</source>
        <translation>Это имя уже используется</translation>
    </message>
    <message>
        <source>重命名失败，文件已被移动或更改，请刷新列表</source>
        <translation>Не удалось переименовать: файл перемещён или изменён, обновите список</translation>
    </message>
    <message>
        <source>重命名失败，文件名无效</source>
        <translation>Не удалось переименовать: недопустимое имя файла</translation>
    </message>
    <message>
        <source>正在加载...</source>
        <translation>Загрузка...</translation>
    </message>
    <message>
        <source>没有更改该文件的权限</source>
        <translation>Нет прав на изменение этого файла</translation>
    </message>
    <message>
        <source>文件所在的磁盘是只读的</source>
        <translation>Файл находится на диске только для чтения</translation>
    </message>
    <message>
        <source>文件正被其他程序使用</source>
        <translation>Файл используется другой программой</translation>
    </message>
    <message>
        <source>文件已被移动或更改，请刷新列表</source>
        <translation>Файл был перемещён или изменён, обновите список</translation>
    </message>
    <message>
        <source>文件名太长</source>
        <translation>Слишком длинное имя файла</translation>
    </message>
    <message>
        <source>系统拒绝了此操作：%1</source>
        <translation>Система отказала: %1</translation>
    </message>
    <message>
        <source>重命名失败，%1</source>
        <translation>Не удалось переименовать: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n个项目</source>
        <translation>
            <numerusform>%n элемент</numerusform>
            <numerusform>%n элемента</numerusform>
            <numerusform>%n элементов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n个项目 选中%1个项目</source>
        <translation>
            <numerusform>%n элемент, выбрано: %1</numerusform>
            <numerusform>%n элемента, выбрано: %1</numerusform>
            <numerusform>%n элементов, выбрано: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>另有%n个文件因文件名无法识别而未显示</source>
        <translation>
            <numerusform>Ещё %n файл не показан: его имя не удаётся прочитать</numerusform>
            <numerusform>Ещё %n файла не показаны: их имена не удаётся прочитать</numerusform>
            <numerusform>Ещё %n файлов не показано: их имена не удаётся прочитать</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在删除%1/%n个项目</source>
        <translation>
            <numerusform>Удаление: %1/%n объекта</numerusform>
            <numerusform>Удаление: %1/%n объектов</numerusform>
            <numerusform>Удаление: %1/%n объектов</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>QFileSortDialog</name>
    <message>
        <source>按文件名</source>
        <translation>По имени</translation>
    </message>
    <message>
        <source>按文件类型</source>
        <translation>По типу</translation>
    </message>
    <message>
        <source>按大小</source>
        <translation>По размеру</translation>
    </message>
    <message>
        <source>按修改时间</source>
        <translation>По дате изменения</translation>
    </message>
    <message>
        <source>升序</source>
        <translation>По возрастанию</translation>
    </message>
    <message>
        <source>降序</source>
        <translation>По убыванию</translation>
    </message>
</context>
<context>
    <name>QMeasureMenuItemWidget</name>
    <message>
        <source>发射率</source>
        <translation>Коэф. излучения</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>Темп. среды</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Расстояние</translation>
    </message>
</context>
<context>
    <name>QMeasureParamDialog</name>
    <message>
        <source>自定义</source>
        <translation>Свой</translation>
    </message>
    <message>
        <source>人体皮肤</source>
        <translation>Кожа человека</translation>
    </message>
    <message>
        <source>印刷电路板</source>
        <translation>Печатная плата</translation>
    </message>
    <message>
        <source>水泥混凝土</source>
        <translation>Бетон</translation>
    </message>
    <message>
        <source>陶瓷</source>
        <translation>Керамика</translation>
    </message>
    <message>
        <source>橡胶</source>
        <translation>Резина</translation>
    </message>
    <message>
        <source>油漆</source>
        <translation>Краска</translation>
    </message>
    <message>
        <source>木材</source>
        <translation>Дерево</translation>
    </message>
    <message>
        <source>沥青</source>
        <translation>Асфальт</translation>
    </message>
    <message>
        <source>砖</source>
        <translation>Кирпич</translation>
    </message>
    <message>
        <source>沙</source>
        <translation>Песок</translation>
    </message>
    <message>
        <source>土壤</source>
        <translation>Почва</translation>
    </message>
    <message>
        <source>棉布</source>
        <translation>Хлопок</translation>
    </message>
    <message>
        <source>纸</source>
        <translation>Бумага</translation>
    </message>
    <message>
        <source>水</source>
        <translation>Вода</translation>
    </message>
</context>
<context>
    <name>QMeasureParamEditDialog</name>
    <message>
        <source>自定义发射率</source>
        <translation>Свой коэффициент излучения</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>Температура среды</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Расстояние</translation>
    </message>
    <message>
        <source>请输入0.01～1的区间</source>
        <translation>Введите значение от 0.01 до 1</translation>
    </message>
    <message>
        <source>请输入0.3m~5m的区间</source>
        <translation>Введите значение от 0.3 м до 5 м</translation>
    </message>
    <message>
        <source>请输入%1%2～%3%4的区间</source>
        <translation>Введите значение от %1%2 до %3%4</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>按整数摄氏度保存后将显示为%1%2，请再次确定</source>
        <translation>Значение сохраняется в целых градусах Цельсия и будет показано как %1%2. Подтвердите ещё раз.</translation>
    </message>
</context>
<context>
    <name>QOfflineAnalysisWidget</name>
    <message>
        <source>离线分析</source>
        <translation>Офлайн-анализ</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Фото</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>暂无图片</source>
        <translation>Нет фото</translation>
    </message>
    <message>
        <source>暂无视频</source>
        <translation>Нет видео</translation>
    </message>
    <message>
        <source>暂无离线文件</source>
        <translation>Нет офлайн-файлов</translation>
    </message>
    <message>
        <source>请在素材库中选择文件</source>
        <translation>Выберите файлы в библиотеке</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Сравнение</translation>
    </message>
    <message>
        <source>区域温度 %1</source>
        <translation>Температура области %1</translation>
    </message>
    <message>
        <source>区域温度 %1(%2)</source>
        <translation>Температура области %1 (%2)</translation>
    </message>
    <message>
        <source>暂不支持视频的对比分析，请更换为图片素材</source>
        <translation>Сравнение видео пока не поддерживается, выберите фото</translation>
    </message>
    <message>
        <source>图片保存成功</source>
        <translation>Фото сохранено</translation>
    </message>
    <message>
        <source>图片保存失败</source>
        <translation>Не удалось сохранить фото</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>请选择保存目录</source>
        <translation>Выберите папку для сохранения</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>Имя файла</translation>
    </message>
    <message>
        <source>单位(%1)</source>
        <translation>Единица (%1)</translation>
    </message>
    <message>
        <source>区域名称</source>
        <translation>Область</translation>
    </message>
    <message>
        <source>最高温</source>
        <translation>Макс.</translation>
    </message>
    <message>
        <source>平均温</source>
        <translation>Средн.</translation>
    </message>
    <message>
        <source>最低温</source>
        <translation>Мин.</translation>
    </message>
    <message>
        <source>导出成功</source>
        <translation>Экспорт выполнен</translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation>Не удалось экспортировать</translation>
    </message>
    <message>
        <source>导入文件成功</source>
        <translation>Файлы импортированы</translation>
    </message>
    <message>
        <source>没有新文件导入</source>
        <translation>Нет новых файлов для импорта</translation>
    </message>
</context>
<context>
    <name>QOnlineAnalysisWidget</name>
    <message>
        <source>在线分析</source>
        <translation>Онлайн-анализ</translation>
    </message>
    <message>
        <source>暂无在线设备，请先连接设备</source>
        <translation>Нет подключённых устройств. Сначала подключите устройство</translation>
    </message>
    <message>
        <source>暂无在线设备</source>
        <translation>Нет подключённых устройств</translation>
    </message>
    <message>
        <source>请先连接在线设备即可在线分析</source>
        <translation>Подключите устройство, чтобы начать онлайн-анализ</translation>
    </message>
    <message>
        <source>设备正在加载中...</source>
        <translation>Загрузка устройства...</translation>
    </message>
    <message>
        <source>设备正在加载中..</source>
        <translation>Загрузка устройства..</translation>
    </message>
    <message>
        <source>设备正在加载中.</source>
        <translation>Загрузка устройства.</translation>
    </message>
    <message>
        <source>伪彩</source>
        <translation>Палитра</translation>
    </message>
    <message>
        <source>区域温度 %1</source>
        <translation>Температура области %1</translation>
    </message>
    <message>
        <source>区域温度 %1(%2)</source>
        <translation>Температура области %1 (%2)</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Сравнение</translation>
    </message>
    <message>
        <source>暂不支持视频的对比分析，请更换为图片素材</source>
        <translation>Сравнение видео пока не поддерживается, выберите фото</translation>
    </message>
    <message>
        <source>RV227 Camera</source>
        <translation>Камера RV227</translation>
    </message>
    <message>
        <source>Lx48 Camera</source>
        <translation>Камера Lx48</translation>
    </message>
    <message>
        <source>手动快门</source>
        <translation>Ручной затвор</translation>
    </message>
    <message>
        <source>手动快门失败</source>
        <translation>Не удалось сработать затвору</translation>
    </message>
    <message>
        <source>切换低温</source>
        <translation>Переключено на низкотемпературный диапазон</translation>
    </message>
    <message>
        <source>切换高温</source>
        <translation>Переключено на высокотемпературный диапазон</translation>
    </message>
    <message>
        <source>切换测温档位失败</source>
        <translation>Не удалось переключить диапазон измерения</translation>
    </message>
    <message>
        <source>拍照失败</source>
        <translation>Не удалось сделать снимок</translation>
    </message>
    <message>
        <source>图片已保存到素材库“Photo”</source>
        <translation>Снимок сохранён в библиотеку «Photo»</translation>
    </message>
    <message>
        <source>视频已保存到素材库“Photo”</source>
        <translation>Видео сохранено в библиотеку «Photo»</translation>
    </message>
    <message>
        <source>录像失败</source>
        <translation>Не удалось записать видео</translation>
    </message>
</context>
<context>
    <name>QSerialUser</name>
    <message>
        <source>没有可用的串口</source>
        <translation>Нет доступного последовательного порта</translation>
    </message>
    <message>
        <source>打开串口失败</source>
        <translation>Не удалось открыть последовательный порт</translation>
    </message>
    <message>
        <source>串口打开失败</source>
        <translation>Ошибка открытия последовательного порта</translation>
    </message>
    <message>
        <source>识别指令发送失败</source>
        <translation>Не удалось отправить запрос идентификации</translation>
    </message>
    <message>
        <source>识别未收到数据</source>
        <translation>Ответ на запрос идентификации не получен</translation>
    </message>
    <message>
        <source>识别应答错误</source>
        <translation>Неверный ответ на запрос идентификации</translation>
    </message>
    <message>
        <source>伪彩指令发送失败</source>
        <translation>Не удалось отправить команду палитры</translation>
    </message>
    <message>
        <source>快门指令发送失败</source>
        <translation>Не удалось отправить команду затвора</translation>
    </message>
    <message>
        <source>温度范围指令发送失败</source>
        <translation>Не удалось отправить команду диапазона температур</translation>
    </message>
</context>
<context>
    <name>QSettingDialog</name>
    <message>
        <source>测量参数</source>
        <translation>Параметры замера</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Обновление ПО</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>温度单位</source>
        <translation>Единица температуры</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>当前软件有新版本，请到官网下载最新版本！</source>
        <translation>Доступна новая версия. Загрузите её с официального сайта!</translation>
    </message>
    <message>
        <source>当前软件是最新版本，无需更新！</source>
        <translation>У вас последняя версия. Обновление не требуется!</translation>
    </message>
    <message>
        <source>无法检查更新，请检查网络连接后重启软件再试！</source>
        <translation>Не удалось проверить обновления. Проверьте подключение к сети и перезапустите программу, чтобы повторить попытку.</translation>
    </message>
</context>
<context>
    <name>QTempValueWidget</name>
    <message>
        <source>区域温度 ℃（文件名）</source>
        <translation>Температура области ℃ (имя файла)</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>最高</source>
        <translation>Макс.</translation>
    </message>
    <message>
        <source>平均</source>
        <translation>Сред.</translation>
    </message>
    <message>
        <source>最低</source>
        <translation>Мин.</translation>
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
        <source>文件无法读取</source>
        <translation>Не удалось прочитать файл</translation>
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
    <message>
        <source>照片的测量参数已损坏，无法读取</source>
        <translation>Параметры измерения фотографии повреждены и не могут быть прочитаны</translation>
    </message>
    <message>
        <source>照片的测量形状未能完整读取</source>
        <translation>Фигуры измерения фотографии не удалось прочитать полностью</translation>
    </message>
    <message>
        <source>文件无法读取，不能保存</source>
        <translation>Файл не удалось прочитать, сохранить его нельзя</translation>
    </message>
    <message>
        <source>照片的测量形状未能完整读取，保存会丢失它们，请另存为</source>
        <translation>Фигуры измерения фотографии прочитаны не полностью, при сохранении они будут потеряны. Используйте «Сохранить как»</translation>
    </message>
    <message>
        <source>文件在打开后已被其他程序更改，不能覆盖保存，请另存为</source>
        <translation>После открытия файл был изменён другой программой, перезаписать его нельзя. Используйте «Сохранить как»</translation>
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
    <message>
        <source>名称最多%1个字符</source>
        <translation>Максимальное число символов в имени: %1</translation>
    </message>
</context>
<context>
    <name>SettingsNotice</name>
    <message>
        <source>设置</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>无法完整读取设置文件，已使用默认设置。原文件会在下次保存前另存一份。</source>
        <translation>Не удалось полностью прочитать файл настроек, поэтому используются настройки по умолчанию. Перед следующим сохранением исходный файл будет сохранён как копия.</translation>
    </message>
    <message>
        <source>无法保存设置。更改已保留，可以保存时会自动写入。</source>
        <translation>Не удалось сохранить настройки. Изменения сохранены в памяти и будут записаны, как только это станет возможным.</translation>
    </message>
</context>
</TS>
