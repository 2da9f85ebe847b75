<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk" sourcelanguage="zh_CN">
<context>
    <name>AppStartup</name>
    <message>
        <source>用法：vexmor [选项]</source>
        <translation>Використання: vexmor [параметри]</translation>
    </message>
    <message>
        <source>USB 热像仪画面的实时与离线分析。再次启动会把已在运行的窗口带到前面。</source>
        <translation>Аналіз зображень USB-тепловізорів наживо та після зйомки. Повторний запуск виводить уже відкрите вікно на передній план.</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>Параметри:</translation>
    </message>
    <message>
        <source>显示此帮助并退出</source>
        <translation>Показати цю довідку й вийти</translation>
    </message>
    <message>
        <source>显示版本并退出</source>
        <translation>Показати версію й вийти</translation>
    </message>
    <message>
        <source>也接受每个 Qt 程序都接受的选项，例如 -platform &lt;名称&gt;。</source>
        <translation>Також приймає параметри будь-якої програми Qt, наприклад -platform &lt;назва&gt;.</translation>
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
        <translation>Вибір</translation>
    </message>
    <message>
        <source>鼠标跟随</source>
        <translation>Слідувати за мишею</translation>
    </message>
    <message>
        <source>点</source>
        <translation>Точка</translation>
    </message>
    <message>
        <source>线</source>
        <translation>Лінія</translation>
    </message>
    <message>
        <source>矩形</source>
        <translation>Прямокутник</translation>
    </message>
    <message>
        <source>圆</source>
        <translation>Коло</translation>
    </message>
    <message>
        <source>多边形</source>
        <translation>Багатокутник</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Збільшити</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Зменшити</translation>
    </message>
    <message>
        <source>旋转</source>
        <translation>Повернути</translation>
    </message>
    <message>
        <source>左右镜像</source>
        <translation>Віддзеркалити горизонтально</translation>
    </message>
    <message>
        <source>上下镜像</source>
        <translation>Віддзеркалити вертикально</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Зберегти</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Зберегти як</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Порівняння</translation>
    </message>
    <message>
        <source>导出CSV</source>
        <translation>Експорт CSV</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Згорнути</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Розгорнути</translation>
    </message>
    <message>
        <source>向下还原</source>
        <translation>Відновити</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Закрити</translation>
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
        <translation>Поточна версія: %1</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>Зрозуміло</translation>
    </message>
</context>
<context>
    <name>QColorizeDialog</name>
    <message>
        <source>白热</source>
        <translation>Білий гарячий</translation>
    </message>
    <message>
        <source>彩虹</source>
        <translation>Веселка</translation>
    </message>
    <message>
        <source>丛林</source>
        <translation>Джунглі</translation>
    </message>
    <message>
        <source>黑热</source>
        <translation>Чорний гарячий</translation>
    </message>
    <message>
        <source>红热</source>
        <translation>Червоний гарячий</translation>
    </message>
    <message>
        <source>极光</source>
        <translation>Арктика</translation>
    </message>
    <message>
        <source>金光</source>
        <translation>Золотисто-червоний</translation>
    </message>
    <message>
        <source>铁红</source>
        <translation>Залізно-червоний</translation>
    </message>
    <message>
        <source>微光</source>
        <translation>Мерехтіння</translation>
    </message>
    <message>
        <source>医疗</source>
        <translation>Медичний</translation>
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
        <translation>Під'єднайте пристрій і виберіть теку галереї, наприклад «DCIM»</translation>
    </message>
</context>
<context>
    <name>QDocumentWidget</name>
    <message>
        <source>个项目</source>
        <translation>елементів</translation>
    </message>
    <message>
        <source>素材库</source>
        <translation>Бібліотека</translation>
    </message>
    <message>
        <source>这里还没有文件</source>
        <translation>Тут ще немає файлів</translation>
    </message>
    <message>
        <source>暂无素材，请连接设备并选择设备图库文件夹例如“DCIM”</source>
        <translation>Матеріалів поки немає. Під'єднайте пристрій і виберіть теку галереї, наприклад «DCIM»</translation>
    </message>
    <message>
        <source>导入文件</source>
        <translation>Імпорт файлів</translation>
    </message>
    <message>
        <source>导入分析</source>
        <translation>Аналізувати</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Оновити</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Перейменувати</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Видалити</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Вибрати все</translation>
    </message>
    <message>
        <source>排序</source>
        <translation>Сортування</translation>
    </message>
    <message>
        <source>路径：%1</source>
        <translation>Шлях: %1</translation>
    </message>
    <message>
        <source>该路径不存在</source>
        <translation>Цей шлях не існує</translation>
    </message>
    <message>
        <source>选择文件夹</source>
        <translation>Виберіть теку</translation>
    </message>
    <message>
        <source>文件夹已存在</source>
        <translation>Теку вже додано</translation>
    </message>
    <message>
        <source>文件路径不存在，请刷新列表</source>
        <translation>Шлях до файлу не існує, оновіть список</translation>
    </message>
    <message>
        <source>刷新成功</source>
        <translation>Оновлено</translation>
    </message>
    <message>
        <source>刷新失败</source>
        <translation>Не вдалося оновити</translation>
    </message>
    <message>
        <source>删除失败，%1</source>
        <translation>Не вдалося видалити: %1</translation>
    </message>
    <message>
        <source>正在录像中，文件被占用，请停止录像后再删除</source>
        <translation>файл записується; зупиніть запис перед видаленням</translation>
    </message>
    <message>
        <source>删除成功</source>
        <translation>Видалено</translation>
    </message>
    <message>
        <source>重命名失败，正在录像中，文件被占用，请停止录像后再重命名</source>
        <translation>Не вдалося перейменувати: файл записується; зупиніть запис перед перейменуванням</translation>
    </message>
    <message>
        <source>这个名称已被使用</source>
        <translation>Ця назва вже використовується</translation>
    </message>
    <message>
        <source>重命名失败，文件已被移动或更改，请刷新列表</source>
        <translation>Не вдалося перейменувати: файл переміщено або змінено, оновіть список</translation>
    </message>
    <message>
        <source>重命名失败，文件名无效</source>
        <translation>Не вдалося перейменувати: недійсне ім'я файлу</translation>
    </message>
    <message>
        <source>正在加载...</source>
        <translation>Завантаження...</translation>
    </message>
    <message>
        <source>没有更改该文件的权限</source>
        <translation>Немає прав на зміну цього файлу</translation>
    </message>
    <message>
        <source>文件所在的磁盘是只读的</source>
        <translation>Файл розміщено на диску лише для читання</translation>
    </message>
    <message>
        <source>文件正被其他程序使用</source>
        <translation>Файл використовується іншою програмою</translation>
    </message>
    <message>
        <source>文件已被移动或更改，请刷新列表</source>
        <translation>Файл було переміщено або змінено, оновіть список</translation>
    </message>
    <message>
        <source>文件名太长</source>
        <translation>Ім'я файлу задовге</translation>
    </message>
    <message>
        <source>系统拒绝了此操作：%1</source>
        <translation>Система відмовила: %1</translation>
    </message>
    <message>
        <source>重命名失败，%1</source>
        <translation>Не вдалося перейменувати: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n个项目</source>
        <translation>
            <numerusform>%n елемент</numerusform>
            <numerusform>%n елементи</numerusform>
            <numerusform>%n елементів</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n个项目 选中%1个项目</source>
        <translation>
            <numerusform>%n елемент, вибрано: %1</numerusform>
            <numerusform>%n елементи, вибрано: %1</numerusform>
            <numerusform>%n елементів, вибрано: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>另有%n个文件因文件名无法识别而未显示</source>
        <translation>
            <numerusform>Ще %n файл не показано: його ім'я не вдається прочитати</numerusform>
            <numerusform>Ще %n файли не показано: їхні імена не вдається прочитати</numerusform>
            <numerusform>Ще %n файлів не показано: їхні імена не вдається прочитати</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在删除%1/%n个项目</source>
        <translation>
            <numerusform>Видалення: %1/%n об'єкта</numerusform>
            <numerusform>Видалення: %1/%n об'єктів</numerusform>
            <numerusform>Видалення: %1/%n об'єктів</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>QFileSortDialog</name>
    <message>
        <source>按文件名</source>
        <translation>За назвою</translation>
    </message>
    <message>
        <source>按文件类型</source>
        <translation>За типом</translation>
    </message>
    <message>
        <source>按大小</source>
        <translation>За розміром</translation>
    </message>
    <message>
        <source>按修改时间</source>
        <translation>За датою зміни</translation>
    </message>
    <message>
        <source>升序</source>
        <translation>За зростанням</translation>
    </message>
    <message>
        <source>降序</source>
        <translation>За спаданням</translation>
    </message>
</context>
<context>
    <name>QMeasureMenuItemWidget</name>
    <message>
        <source>发射率</source>
        <translation>Коеф. випромін.</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>Темп. середовища</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Відстань</translation>
    </message>
</context>
<context>
    <name>QMeasureParamDialog</name>
    <message>
        <source>自定义</source>
        <translation>Власний</translation>
    </message>
    <message>
        <source>人体皮肤</source>
        <translation>Шкіра людини</translation>
    </message>
    <message>
        <source>印刷电路板</source>
        <translation>Друкована плата</translation>
    </message>
    <message>
        <source>水泥混凝土</source>
        <translation>Бетон</translation>
    </message>
    <message>
        <source>陶瓷</source>
        <translation>Кераміка</translation>
    </message>
    <message>
        <source>橡胶</source>
        <translation>Гума</translation>
    </message>
    <message>
        <source>油漆</source>
        <translation>Фарба</translation>
    </message>
    <message>
        <source>木材</source>
        <translation>Деревина</translation>
    </message>
    <message>
        <source>沥青</source>
        <translation>Асфальт</translation>
    </message>
    <message>
        <source>砖</source>
        <translation>Цегла</translation>
    </message>
    <message>
        <source>沙</source>
        <translation>Пісок</translation>
    </message>
    <message>
        <source>土壤</source>
        <translation>Ґрунт</translation>
    </message>
    <message>
        <source>棉布</source>
        <translation>Бавовна</translation>
    </message>
    <message>
        <source>纸</source>
        <translation>Папір</translation>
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
        <translation>Власний коефіцієнт випромінювання</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>Температура середовища</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Відстань</translation>
    </message>
    <message>
        <source>请输入0.01～1的区间</source>
        <translation>Введіть значення від 0.01 до 1</translation>
    </message>
    <message>
        <source>请输入0.3m~5m的区间</source>
        <translation>Введіть значення від 0.3 м до 5 м</translation>
    </message>
    <message>
        <source>请输入%1%2～%3%4的区间</source>
        <translation>Введіть значення від %1%2 до %3%4</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>按整数摄氏度保存后将显示为%1%2，请再次确定</source>
        <translation>Значення зберігається в цілих градусах Цельсія і відображатиметься як %1%2. Підтвердьте ще раз.</translation>
    </message>
</context>
<context>
    <name>QOfflineAnalysisWidget</name>
    <message>
        <source>离线分析</source>
        <translation>Офлайн-аналіз</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Фото</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>Відео</translation>
    </message>
    <message>
        <source>暂无图片</source>
        <translation>Немає фото</translation>
    </message>
    <message>
        <source>暂无视频</source>
        <translation>Немає відео</translation>
    </message>
    <message>
        <source>暂无离线文件</source>
        <translation>Немає офлайн-файлів</translation>
    </message>
    <message>
        <source>请在素材库中选择文件</source>
        <translation>Виберіть файли в бібліотеці</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Порівняння</translation>
    </message>
    <message>
        <source>区域温度 %1</source>
        <translation>Температура області %1</translation>
    </message>
    <message>
        <source>区域温度 %1(%2)</source>
        <translation>Температура області %1 (%2)</translation>
    </message>
    <message>
        <source>暂不支持视频的对比分析，请更换为图片素材</source>
        <translation>Порівняння відео поки не підтримується, виберіть фото</translation>
    </message>
    <message>
        <source>图片保存成功</source>
        <translation>Фото збережено</translation>
    </message>
    <message>
        <source>图片保存失败</source>
        <translation>Не вдалося зберегти фото</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Зберегти як</translation>
    </message>
    <message>
        <source>请选择保存目录</source>
        <translation>Виберіть папку для збереження</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>Ім'я файлу</translation>
    </message>
    <message>
        <source>单位(%1)</source>
        <translation>Одиниця (%1)</translation>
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
        <translation>Середн.</translation>
    </message>
    <message>
        <source>最低温</source>
        <translation>Мін.</translation>
    </message>
    <message>
        <source>导出成功</source>
        <translation>Експортовано</translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation>Не вдалося експортувати</translation>
    </message>
    <message>
        <source>导入文件成功</source>
        <translation>Файли імпортовано</translation>
    </message>
    <message>
        <source>没有新文件导入</source>
        <translation>Немає нових файлів для імпорту</translation>
    </message>
</context>
<context>
    <name>QOnlineAnalysisWidget</name>
    <message>
        <source>在线分析</source>
        <translation>Онлайн-аналіз</translation>
    </message>
    <message>
        <source>暂无在线设备，请先连接设备</source>
        <translation>Немає підключених пристроїв. Спочатку підключіть пристрій</translation>
    </message>
    <message>
        <source>暂无在线设备</source>
        <translation>Немає підключених пристроїв</translation>
    </message>
    <message>
        <source>请先连接在线设备即可在线分析</source>
        <translation>Підключіть пристрій, щоб почати онлайн-аналіз</translation>
    </message>
    <message>
        <source>设备正在加载中...</source>
        <translation>Завантаження пристрою...</translation>
    </message>
    <message>
        <source>设备正在加载中..</source>
        <translation>Завантаження пристрою..</translation>
    </message>
    <message>
        <source>设备正在加载中.</source>
        <translation>Завантаження пристрою.</translation>
    </message>
    <message>
        <source>伪彩</source>
        <translation>Палітра</translation>
    </message>
    <message>
        <source>区域温度 %1</source>
        <translation>Температура області %1</translation>
    </message>
    <message>
        <source>区域温度 %1(%2)</source>
        <translation>Температура області %1 (%2)</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Порівняння</translation>
    </message>
    <message>
        <source>暂不支持视频的对比分析，请更换为图片素材</source>
        <translation>Порівняння відео поки не підтримується, виберіть фото</translation>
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
        <translation>Ручний затвор</translation>
    </message>
    <message>
        <source>手动快门失败</source>
        <translation>Ручний затвор не спрацював</translation>
    </message>
    <message>
        <source>切换低温</source>
        <translation>Перемкнено на низькотемпературний діапазон</translation>
    </message>
    <message>
        <source>切换高温</source>
        <translation>Перемкнено на високотемпературний діапазон</translation>
    </message>
    <message>
        <source>切换测温档位失败</source>
        <translation>Не вдалося перемкнути діапазон вимірювання</translation>
    </message>
    <message>
        <source>拍照失败</source>
        <translation>Не вдалося зробити знімок</translation>
    </message>
    <message>
        <source>图片已保存到素材库“Photo”</source>
        <translation>Знімок збережено до бібліотеки «Photo»</translation>
    </message>
    <message>
        <source>视频已保存到素材库“Photo”</source>
        <translation>Відео збережено до бібліотеки «Photo»</translation>
    </message>
    <message>
        <source>录像失败</source>
        <translation>Не вдалося записати відео</translation>
    </message>
</context>
<context>
    <name>QSerialUser</name>
    <message>
        <source>没有可用的串口</source>
        <translation>Немає доступного послідовного порту</translation>
    </message>
    <message>
        <source>打开串口失败</source>
        <translation>Не вдалося відкрити послідовний порт</translation>
    </message>
    <message>
        <source>串口打开失败</source>
        <translation>Помилка відкриття послідовного порту</translation>
    </message>
    <message>
        <source>识别指令发送失败</source>
        <translation>Не вдалося надіслати запит ідентифікації</translation>
    </message>
    <message>
        <source>识别未收到数据</source>
        <translation>Відповідь на запит ідентифікації не отримано</translation>
    </message>
    <message>
        <source>识别应答错误</source>
        <translation>Неправильна відповідь ідентифікації</translation>
    </message>
    <message>
        <source>伪彩指令发送失败</source>
        <translation>Не вдалося надіслати команду палітри</translation>
    </message>
    <message>
        <source>快门指令发送失败</source>
        <translation>Не вдалося надіслати команду затвора</translation>
    </message>
    <message>
        <source>温度范围指令发送失败</source>
        <translation>Не вдалося надіслати команду діапазону температур</translation>
    </message>
</context>
<context>
    <name>QSettingDialog</name>
    <message>
        <source>测量参数</source>
        <translation>Параметри виміру</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Оновлення ПЗ</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Мова</translation>
    </message>
    <message>
        <source>温度单位</source>
        <translation>Одиниця температури</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>Про програму</translation>
    </message>
    <message>
        <source>当前软件有新版本，请到官网下载最新版本！</source>
        <translation>Доступна нова версія. Завантажте її з офіційного сайту!</translation>
    </message>
    <message>
        <source>当前软件是最新版本，无需更新！</source>
        <translation>У вас остання версія. Оновлення не потрібне!</translation>
    </message>
    <message>
        <source>无法检查更新，请检查网络连接后重启软件再试！</source>
        <translation>Не вдалося перевірити оновлення. Перевірте підключення до мережі та перезапустіть програму, щоб спробувати ще раз.</translation>
    </message>
</context>
<context>
    <name>QTempValueWidget</name>
    <message>
        <source>区域温度 ℃（文件名）</source>
        <translation>Температура області ℃ (ім'я файлу)</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Назва</translation>
    </message>
    <message>
        <source>最高</source>
        <translation>Макс.</translation>
    </message>
    <message>
        <source>平均</source>
        <translation>Сер.</translation>
    </message>
    <message>
        <source>最低</source>
        <translation>Мін.</translation>
    </message>
</context>
<context>
    <name>QVideoMenuDialog</name>
    <message>
        <source>拍照</source>
        <translation>Знімок</translation>
    </message>
    <message>
        <source>录像</source>
        <translation>Запис відео</translation>
    </message>
    <message>
        <source>手动快门</source>
        <translation>Ручний затвор</translation>
    </message>
    <message>
        <source>切换测温档位</source>
        <translation>Змінити діапазон температур</translation>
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
        <translation>Додати матеріал для порівняння</translation>
    </message>
    <message>
        <source>文件无法读取</source>
        <translation>Не вдалося прочитати файл</translation>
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
        <translation>На весь екран</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Порівняльний аналіз</translation>
    </message>
    <message>
        <source>照片的测量参数已损坏，无法读取</source>
        <translation>Параметри вимірювання фотографії пошкоджені, їх неможливо прочитати</translation>
    </message>
    <message>
        <source>照片的测量形状未能完整读取</source>
        <translation>Не вдалося повністю прочитати фігури вимірювання фотографії</translation>
    </message>
    <message>
        <source>文件无法读取，不能保存</source>
        <translation>Файл не вдалося прочитати, зберегти його неможливо</translation>
    </message>
    <message>
        <source>照片的测量形状未能完整读取，保存会丢失它们，请另存为</source>
        <translation>Фігури вимірювання фотографії прочитано не повністю, під час збереження їх буде втрачено. Скористайтеся «Зберегти як»</translation>
    </message>
    <message>
        <source>文件在打开后已被其他程序更改，不能覆盖保存，请另存为</source>
        <translation>Після відкриття файл змінила інша програма, перезаписати його неможливо. Скористайтеся «Зберегти як»</translation>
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
        <translation>Файл також буде видалено з пристрою без можливості відновлення.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Видалити</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Перейменувати</translation>
    </message>
    <message>
        <source>确定关闭软件？</source>
        <translation>Закрити програму?</translation>
    </message>
    <message>
        <source>确定删除该文件？</source>
        <translation>Видалити цей файл?</translation>
    </message>
    <message>
        <source>确定删除%1文件？</source>
        <translation>Видалити файли (%1)?</translation>
    </message>
    <message>
        <source>名称最多%1个字符</source>
        <translation>Максимальна кількість символів у назві: %1</translation>
    </message>
</context>
<context>
    <name>SettingsNotice</name>
    <message>
        <source>设置</source>
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>无法完整读取设置文件，已使用默认设置。原文件会在下次保存前另存一份。</source>
        <translation>Не вдалося повністю прочитати файл налаштувань, тому використовуються типові налаштування. Перед наступним збереженням вихідний файл буде збережено як копію.</translation>
    </message>
    <message>
        <source>无法保存设置。更改已保留，可以保存时会自动写入。</source>
        <translation>Не вдалося зберегти налаштування. Зміни збережено в пам’яті, їх буде записано, щойно це стане можливим.</translation>
    </message>
</context>
</TS>
