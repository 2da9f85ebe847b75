<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl" sourcelanguage="zh_CN">
<context>
    <name>AppStartup</name>
    <message>
        <source>用法：vexmor [选项]</source>
        <translation>Użycie: vexmor [opcje]</translation>
    </message>
    <message>
        <source>USB 热像仪画面的实时与离线分析。再次启动会把已在运行的窗口带到前面。</source>
        <translation>Analiza na żywo i offline obrazów z kamer termowizyjnych USB. Ponowne uruchomienie przenosi działające okno na wierzch.</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>Opcje:</translation>
    </message>
    <message>
        <source>显示此帮助并退出</source>
        <translation>Wyświetla tę pomoc i kończy działanie</translation>
    </message>
    <message>
        <source>显示版本并退出</source>
        <translation>Wyświetla wersję i kończy działanie</translation>
    </message>
    <message>
        <source>也接受每个 Qt 程序都接受的选项，例如 -platform &lt;名称&gt;。</source>
        <translation>Przyjmuje też opcje każdego programu Qt, na przykład -platform &lt;nazwa&gt;.</translation>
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
        <translation>Zaznacz</translation>
    </message>
    <message>
        <source>鼠标跟随</source>
        <translation>Podążaj za myszą</translation>
    </message>
    <message>
        <source>点</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>线</source>
        <translation>Linia</translation>
    </message>
    <message>
        <source>矩形</source>
        <translation>Prostokąt</translation>
    </message>
    <message>
        <source>圆</source>
        <translation>Okrąg</translation>
    </message>
    <message>
        <source>多边形</source>
        <translation>Wielokąt</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Powiększ</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Pomniejsz</translation>
    </message>
    <message>
        <source>旋转</source>
        <translation>Obróć</translation>
    </message>
    <message>
        <source>左右镜像</source>
        <translation>Odbicie poziome</translation>
    </message>
    <message>
        <source>上下镜像</source>
        <translation>Odbicie pionowe</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Zapisz</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Zapisz jako</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Porównanie</translation>
    </message>
    <message>
        <source>导出CSV</source>
        <translation>Eksportuj CSV</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimalizuj</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maksymalizuj</translation>
    </message>
    <message>
        <source>向下还原</source>
        <translation>Przywróć</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Zamknij</translation>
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
        <translation>Bieżąca wersja: %1</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>Rozumiem</translation>
    </message>
</context>
<context>
    <name>QColorizeDialog</name>
    <message>
        <source>白热</source>
        <translation>Biały gorący</translation>
    </message>
    <message>
        <source>彩虹</source>
        <translation>Tęcza</translation>
    </message>
    <message>
        <source>丛林</source>
        <translation>Dżungla</translation>
    </message>
    <message>
        <source>黑热</source>
        <translation>Czarny gorący</translation>
    </message>
    <message>
        <source>红热</source>
        <translation>Czerwony gorący</translation>
    </message>
    <message>
        <source>极光</source>
        <translation>Arktyka</translation>
    </message>
    <message>
        <source>金光</source>
        <translation>Złotoczerwony</translation>
    </message>
    <message>
        <source>铁红</source>
        <translation>Żelazna czerwień</translation>
    </message>
    <message>
        <source>微光</source>
        <translation>Migotanie</translation>
    </message>
    <message>
        <source>医疗</source>
        <translation>Medyczny</translation>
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
    <name>QDocumentImportTip</name>
    <message>
        <source>请连接设备，并选择设备图库文件夹例如“DCIM”</source>
        <translation>Podłącz urządzenie i wybierz jego folder galerii, np. „DCIM”</translation>
    </message>
</context>
<context>
    <name>QDocumentWidget</name>
    <message>
        <source>个项目</source>
        <translation>elementów</translation>
    </message>
    <message>
        <source>素材库</source>
        <translation>Biblioteka</translation>
    </message>
    <message>
        <source>这里还没有文件</source>
        <translation>Nie ma tu jeszcze plików</translation>
    </message>
    <message>
        <source>暂无素材，请连接设备并选择设备图库文件夹例如“DCIM”</source>
        <translation>Brak materiałów. Podłącz urządzenie i wybierz jego folder galerii, np. „DCIM”</translation>
    </message>
    <message>
        <source>导入文件</source>
        <translation>Importuj pliki</translation>
    </message>
    <message>
        <source>导入分析</source>
        <translation>Analizuj</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Odśwież</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Zmień nazwę</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Usuń</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Zaznacz wszystko</translation>
    </message>
    <message>
        <source>排序</source>
        <translation>Sortuj</translation>
    </message>
    <message>
        <source>路径：%1</source>
        <translation>Ścieżka: %1</translation>
    </message>
    <message>
        <source>该路径不存在</source>
        <translation>Ta ścieżka nie istnieje</translation>
    </message>
    <message>
        <source>选择文件夹</source>
        <translation>Wybierz folder</translation>
    </message>
    <message>
        <source>文件夹已存在</source>
        <translation>Folder jest już na liście</translation>
    </message>
    <message>
        <source>文件路径不存在，请刷新列表</source>
        <translation>Ścieżka pliku nie istnieje, odśwież listę</translation>
    </message>
    <message>
        <source>刷新成功</source>
        <translation>Odświeżono</translation>
    </message>
    <message>
        <source>刷新失败</source>
        <translation>Odświeżanie nie powiodło się</translation>
    </message>
    <message>
        <source>删除失败，%1</source>
        <translation>Usuwanie nie powiodło się: %1</translation>
    </message>
    <message>
        <source>正在录像中，文件被占用，请停止录像后再删除</source>
        <translation>plik jest nagrywany; zatrzymaj nagrywanie przed usunięciem</translation>
    </message>
    <message>
        <source>删除成功</source>
        <translation>Usunięto</translation>
    </message>
    <message>
        <source>重命名失败，正在录像中，文件被占用，请停止录像后再重命名</source>
        <translation>Zmiana nazwy nie powiodła się: plik jest nagrywany; zatrzymaj nagrywanie przed zmianą nazwy</translation>
    </message>
    <message>
        <source>这个名称已被使用</source>
        <translation>Ta nazwa jest już używana</translation>
    </message>
    <message>
        <source>重命名失败，文件已被移动或更改，请刷新列表</source>
        <translation>Nie udało się zmienić nazwy: plik został przeniesiony lub zmieniony, odśwież listę</translation>
    </message>
    <message>
        <source>重命名失败，文件名无效</source>
        <translation>Nie udało się zmienić nazwy: nieprawidłowa nazwa pliku</translation>
    </message>
    <message>
        <source>正在加载...</source>
        <translation>Wczytywanie...</translation>
    </message>
    <message>
        <source>没有更改该文件的权限</source>
        <translation>Brak uprawnień do zmiany tego pliku</translation>
    </message>
    <message>
        <source>文件所在的磁盘是只读的</source>
        <translation>Plik znajduje się na dysku tylko do odczytu</translation>
    </message>
    <message>
        <source>文件正被其他程序使用</source>
        <translation>Plik jest używany przez inny program</translation>
    </message>
    <message>
        <source>文件已被移动或更改，请刷新列表</source>
        <translation>Plik został przeniesiony lub zmieniony, odśwież listę</translation>
    </message>
    <message>
        <source>文件名太长</source>
        <translation>Nazwa pliku jest za długa</translation>
    </message>
    <message>
        <source>系统拒绝了此操作：%1</source>
        <translation>System odmówił: %1</translation>
    </message>
    <message>
        <source>重命名失败，%1</source>
        <translation>Nie udało się zmienić nazwy: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n个项目</source>
        <translation>
            <numerusform>%n element</numerusform>
            <numerusform>%n elementy</numerusform>
            <numerusform>%n elementów</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n个项目 选中%1个项目</source>
        <translation>
            <numerusform>%n element, zaznaczone: %1</numerusform>
            <numerusform>%n elementy, zaznaczone: %1</numerusform>
            <numerusform>%n elementów, zaznaczone: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>另有%n个文件因文件名无法识别而未显示</source>
        <translation>
            <numerusform>%n plik nie jest wyświetlany: jego nazwy nie da się odczytać</numerusform>
            <numerusform>%n pliki nie są wyświetlane: ich nazw nie da się odczytać</numerusform>
            <numerusform>%n plików nie jest wyświetlanych: ich nazw nie da się odczytać</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在删除%1/%n个项目</source>
        <translation>
            <numerusform>Usuwanie %1/%n elementu</numerusform>
            <numerusform>Usuwanie %1/%n elementów</numerusform>
            <numerusform>Usuwanie %1/%n elementów</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>QFileSortDialog</name>
    <message>
        <source>按文件名</source>
        <translation>Według nazwy</translation>
    </message>
    <message>
        <source>按文件类型</source>
        <translation>Według typu</translation>
    </message>
    <message>
        <source>按大小</source>
        <translation>Według rozmiaru</translation>
    </message>
    <message>
        <source>按修改时间</source>
        <translation>Według daty modyfikacji</translation>
    </message>
    <message>
        <source>升序</source>
        <translation>Rosnąco</translation>
    </message>
    <message>
        <source>降序</source>
        <translation>Malejąco</translation>
    </message>
</context>
<context>
    <name>QMeasureMenuItemWidget</name>
    <message>
        <source>发射率</source>
        <translation>Emisyjność</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>Temp. otoczenia</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Odległość</translation>
    </message>
</context>
<context>
    <name>QMeasureParamDialog</name>
    <message>
        <source>自定义</source>
        <translation>Własny</translation>
    </message>
    <message>
        <source>人体皮肤</source>
        <translation>Skóra ludzka</translation>
    </message>
    <message>
        <source>印刷电路板</source>
        <translation>Płytka drukowana</translation>
    </message>
    <message>
        <source>水泥混凝土</source>
        <translation>Beton</translation>
    </message>
    <message>
        <source>陶瓷</source>
        <translation>Ceramika</translation>
    </message>
    <message>
        <source>橡胶</source>
        <translation>Guma</translation>
    </message>
    <message>
        <source>油漆</source>
        <translation>Farba</translation>
    </message>
    <message>
        <source>木材</source>
        <translation>Drewno</translation>
    </message>
    <message>
        <source>沥青</source>
        <translation>Asfalt</translation>
    </message>
    <message>
        <source>砖</source>
        <translation>Cegła</translation>
    </message>
    <message>
        <source>沙</source>
        <translation>Piasek</translation>
    </message>
    <message>
        <source>土壤</source>
        <translation>Gleba</translation>
    </message>
    <message>
        <source>棉布</source>
        <translation>Bawełna</translation>
    </message>
    <message>
        <source>纸</source>
        <translation>Papier</translation>
    </message>
    <message>
        <source>水</source>
        <translation>Woda</translation>
    </message>
</context>
<context>
    <name>QMeasureParamEditDialog</name>
    <message>
        <source>自定义发射率</source>
        <translation>Własna emisyjność</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>Temperatura otoczenia</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Odległość</translation>
    </message>
    <message>
        <source>请输入0.01～1的区间</source>
        <translation>Wpisz wartość od 0.01 do 1</translation>
    </message>
    <message>
        <source>请输入0.3m~5m的区间</source>
        <translation>Wpisz wartość od 0.3 m do 5 m</translation>
    </message>
    <message>
        <source>请输入%1%2～%3%4的区间</source>
        <translation>Wpisz wartość od %1%2 do %3%4</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>按整数摄氏度保存后将显示为%1%2，请再次确定</source>
        <translation>Zapisana w pełnych stopniach Celsjusza wartość będzie widoczna jako %1%2. Potwierdź ponownie.</translation>
    </message>
</context>
<context>
    <name>QOfflineAnalysisWidget</name>
    <message>
        <source>离线分析</source>
        <translation>Analiza offline</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Zdjęcia</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>Filmy</translation>
    </message>
    <message>
        <source>暂无图片</source>
        <translation>Brak zdjęć</translation>
    </message>
    <message>
        <source>暂无视频</source>
        <translation>Brak filmów</translation>
    </message>
    <message>
        <source>暂无离线文件</source>
        <translation>Brak plików offline</translation>
    </message>
    <message>
        <source>请在素材库中选择文件</source>
        <translation>Wybierz pliki w bibliotece</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Porównanie</translation>
    </message>
    <message>
        <source>区域温度 %1</source>
        <translation>Temperatura obszaru %1</translation>
    </message>
    <message>
        <source>区域温度 %1(%2)</source>
        <translation>Temperatura obszaru %1 (%2)</translation>
    </message>
    <message>
        <source>暂不支持视频的对比分析，请更换为图片素材</source>
        <translation>Porównywanie filmów nie jest jeszcze obsługiwane; wybierz zdjęcie</translation>
    </message>
    <message>
        <source>图片保存成功</source>
        <translation>Zdjęcie zapisane</translation>
    </message>
    <message>
        <source>图片保存失败</source>
        <translation>Nie udało się zapisać zdjęcia</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Zapisz jako</translation>
    </message>
    <message>
        <source>请选择保存目录</source>
        <translation>Wybierz folder zapisu</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>Nazwa pliku</translation>
    </message>
    <message>
        <source>单位(%1)</source>
        <translation>Jednostka (%1)</translation>
    </message>
    <message>
        <source>区域名称</source>
        <translation>Obszar</translation>
    </message>
    <message>
        <source>最高温</source>
        <translation>Maks.</translation>
    </message>
    <message>
        <source>平均温</source>
        <translation>Śr.</translation>
    </message>
    <message>
        <source>最低温</source>
        <translation>Min.</translation>
    </message>
    <message>
        <source>导出成功</source>
        <translation>Wyeksportowano</translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation>Eksport nie powiódł się</translation>
    </message>
    <message>
        <source>导入文件成功</source>
        <translation>Zaimportowano pliki</translation>
    </message>
    <message>
        <source>没有新文件导入</source>
        <translation>Brak nowych plików do importu</translation>
    </message>
</context>
<context>
    <name>QOnlineAnalysisWidget</name>
    <message>
        <source>在线分析</source>
        <translation>Analiza na żywo</translation>
    </message>
    <message>
        <source>暂无在线设备，请先连接设备</source>
        <translation>Brak urządzenia online. Najpierw podłącz urządzenie</translation>
    </message>
    <message>
        <source>暂无在线设备</source>
        <translation>Brak urządzenia online</translation>
    </message>
    <message>
        <source>请先连接在线设备即可在线分析</source>
        <translation>Podłącz urządzenie, aby rozpocząć analizę na żywo</translation>
    </message>
    <message>
        <source>设备正在加载中...</source>
        <translation>Ładowanie urządzenia...</translation>
    </message>
    <message>
        <source>设备正在加载中..</source>
        <translation>Ładowanie urządzenia..</translation>
    </message>
    <message>
        <source>设备正在加载中.</source>
        <translation>Ładowanie urządzenia.</translation>
    </message>
    <message>
        <source>伪彩</source>
        <translation>Paleta</translation>
    </message>
    <message>
        <source>区域温度 %1</source>
        <translation>Temperatura obszaru %1</translation>
    </message>
    <message>
        <source>区域温度 %1(%2)</source>
        <translation>Temperatura obszaru %1 (%2)</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Porównanie</translation>
    </message>
    <message>
        <source>暂不支持视频的对比分析，请更换为图片素材</source>
        <translation>Porównywanie filmów nie jest jeszcze obsługiwane; wybierz zdjęcie</translation>
    </message>
    <message>
        <source>RV227 Camera</source>
        <translation>Kamera RV227</translation>
    </message>
    <message>
        <source>Lx48 Camera</source>
        <translation>Kamera Lx48</translation>
    </message>
    <message>
        <source>手动快门</source>
        <translation>Migawka ręczna</translation>
    </message>
    <message>
        <source>手动快门失败</source>
        <translation>Migawka ręczna nie powiodła się</translation>
    </message>
    <message>
        <source>切换低温</source>
        <translation>Przełączono na zakres niskich temperatur</translation>
    </message>
    <message>
        <source>切换高温</source>
        <translation>Przełączono na zakres wysokich temperatur</translation>
    </message>
    <message>
        <source>切换测温档位失败</source>
        <translation>Nie udało się przełączyć zakresu pomiaru</translation>
    </message>
    <message>
        <source>拍照失败</source>
        <translation>Nie udało się zrobić zdjęcia</translation>
    </message>
    <message>
        <source>图片已保存到素材库“Photo”</source>
        <translation>Zdjęcie zapisano w bibliotece „Photo”</translation>
    </message>
    <message>
        <source>视频已保存到素材库“Photo”</source>
        <translation>Film zapisano w bibliotece „Photo”</translation>
    </message>
    <message>
        <source>录像失败</source>
        <translation>Nagrywanie nie powiodło się</translation>
    </message>
</context>
<context>
    <name>QSerialUser</name>
    <message>
        <source>没有可用的串口</source>
        <translation>Brak dostępnego portu szeregowego</translation>
    </message>
    <message>
        <source>打开串口失败</source>
        <translation>Nie udało się otworzyć portu szeregowego</translation>
    </message>
    <message>
        <source>串口打开失败</source>
        <translation>Błąd otwarcia portu szeregowego</translation>
    </message>
    <message>
        <source>识别指令发送失败</source>
        <translation>Nie udało się wysłać zapytania identyfikacyjnego</translation>
    </message>
    <message>
        <source>识别未收到数据</source>
        <translation>Nie otrzymano odpowiedzi na zapytanie identyfikacyjne</translation>
    </message>
    <message>
        <source>识别应答错误</source>
        <translation>Nieprawidłowa odpowiedź identyfikacyjna</translation>
    </message>
    <message>
        <source>伪彩指令发送失败</source>
        <translation>Nie udało się wysłać polecenia palety</translation>
    </message>
    <message>
        <source>快门指令发送失败</source>
        <translation>Nie udało się wysłać polecenia migawki</translation>
    </message>
    <message>
        <source>温度范围指令发送失败</source>
        <translation>Nie udało się wysłać polecenia zakresu temperatur</translation>
    </message>
</context>
<context>
    <name>QSettingDialog</name>
    <message>
        <source>测量参数</source>
        <translation>Parametry pomiaru</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Aktualizacja</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Język</translation>
    </message>
    <message>
        <source>温度单位</source>
        <translation>Jednostka temperatury</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>O programie</translation>
    </message>
    <message>
        <source>当前软件有新版本，请到官网下载最新版本！</source>
        <translation>Dostępna jest nowa wersja. Pobierz ją z oficjalnej strony!</translation>
    </message>
    <message>
        <source>当前软件是最新版本，无需更新！</source>
        <translation>Oprogramowanie jest aktualne. Aktualizacja nie jest potrzebna!</translation>
    </message>
    <message>
        <source>无法检查更新，请检查网络连接后重启软件再试！</source>
        <translation>Nie udało się sprawdzić aktualizacji. Sprawdź połączenie sieciowe i uruchom program ponownie, aby spróbować jeszcze raz.</translation>
    </message>
</context>
<context>
    <name>QTempValueWidget</name>
    <message>
        <source>区域温度 ℃（文件名）</source>
        <translation>Temperatura obszaru ℃ (nazwa pliku)</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Nazwa</translation>
    </message>
    <message>
        <source>最高</source>
        <translation>Maks.</translation>
    </message>
    <message>
        <source>平均</source>
        <translation>Śr.</translation>
    </message>
    <message>
        <source>最低</source>
        <translation>Min.</translation>
    </message>
</context>
<context>
    <name>QVideoMenuDialog</name>
    <message>
        <source>拍照</source>
        <translation>Zrób zdjęcie</translation>
    </message>
    <message>
        <source>录像</source>
        <translation>Nagrywaj</translation>
    </message>
    <message>
        <source>手动快门</source>
        <translation>Migawka ręczna</translation>
    </message>
    <message>
        <source>切换测温档位</source>
        <translation>Zmień zakres temperatur</translation>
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
        <translation>Dodaj materiał do porównania</translation>
    </message>
    <message>
        <source>文件无法读取</source>
        <translation>Nie można odczytać pliku</translation>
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
        <translation>Pełny ekran</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Analiza porównawcza</translation>
    </message>
    <message>
        <source>照片的测量参数已损坏，无法读取</source>
        <translation>Parametry pomiaru zdjęcia są uszkodzone i nie można ich odczytać</translation>
    </message>
    <message>
        <source>照片的测量形状未能完整读取</source>
        <translation>Nie udało się w pełni odczytać kształtów pomiarowych zdjęcia</translation>
    </message>
    <message>
        <source>文件无法读取，不能保存</source>
        <translation>Nie można odczytać pliku, więc nie można go zapisać</translation>
    </message>
    <message>
        <source>照片的测量形状未能完整读取，保存会丢失它们，请另存为</source>
        <translation>Nie udało się w pełni odczytać kształtów pomiarowych zdjęcia; zapisanie by je utraciło. Użyj „Zapisz jako”</translation>
    </message>
    <message>
        <source>文件在打开后已被其他程序更改，不能覆盖保存，请另存为</source>
        <translation>Plik został zmieniony przez inny program po otwarciu i nie można go nadpisać. Użyj „Zapisz jako”</translation>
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
        <translation>Plik zostanie usunięty także z urządzenia i nie będzie można go odzyskać.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Usuń</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Zmień nazwę</translation>
    </message>
    <message>
        <source>确定关闭软件？</source>
        <translation>Zamknąć aplikację?</translation>
    </message>
    <message>
        <source>确定删除该文件？</source>
        <translation>Usunąć ten plik?</translation>
    </message>
    <message>
        <source>确定删除%1文件？</source>
        <translation>Usunąć pliki (%1)?</translation>
    </message>
    <message>
        <source>名称最多%1个字符</source>
        <translation>Maksymalna liczba znaków w nazwie: %1</translation>
    </message>
</context>
<context>
    <name>SettingsNotice</name>
    <message>
        <source>设置</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>无法完整读取设置文件，已使用默认设置。原文件会在下次保存前另存一份。</source>
        <translation>Nie udało się w całości odczytać pliku ustawień, dlatego używane są ustawienia domyślne. Przed następnym zapisem oryginalny plik zostanie zachowany jako kopia.</translation>
    </message>
    <message>
        <source>无法保存设置。更改已保留，可以保存时会自动写入。</source>
        <translation>Nie udało się zapisać ustawień. Zmiany zostały zachowane i zostaną zapisane, gdy tylko będzie to możliwe.</translation>
    </message>
</context>
</TS>
