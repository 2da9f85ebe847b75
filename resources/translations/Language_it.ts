<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="zh_CN">
<context>
    <name>AppStartup</name>
    <message>
        <source>用法：vexmor [选项]</source>
        <translation>Uso: vexmor [opzioni]</translation>
    </message>
    <message>
        <source>USB 热像仪画面的实时与离线分析。再次启动会把已在运行的窗口带到前面。</source>
        <translation>Analisi dal vivo e offline delle immagini delle termocamere USB. Avviarlo di nuovo porta in primo piano la finestra già aperta.</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>Opzioni:</translation>
    </message>
    <message>
        <source>显示此帮助并退出</source>
        <translation>Mostra questo aiuto ed esce</translation>
    </message>
    <message>
        <source>显示版本并退出</source>
        <translation>Mostra la versione ed esce</translation>
    </message>
    <message>
        <source>也接受每个 Qt 程序都接受的选项，例如 -platform &lt;名称&gt;。</source>
        <translation>Accetta anche le opzioni di ogni programma Qt, per esempio -platform &lt;nome&gt;.</translation>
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
        <translation>Seleziona</translation>
    </message>
    <message>
        <source>鼠标跟随</source>
        <translation>Segui il mouse</translation>
    </message>
    <message>
        <source>点</source>
        <translation>Punto</translation>
    </message>
    <message>
        <source>线</source>
        <translation>Linea</translation>
    </message>
    <message>
        <source>矩形</source>
        <translation>Rettangolo</translation>
    </message>
    <message>
        <source>圆</source>
        <translation>Cerchio</translation>
    </message>
    <message>
        <source>多边形</source>
        <translation>Poligono</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Ingrandisci</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Riduci</translation>
    </message>
    <message>
        <source>旋转</source>
        <translation>Ruota</translation>
    </message>
    <message>
        <source>左右镜像</source>
        <translation>Specchia in orizzontale</translation>
    </message>
    <message>
        <source>上下镜像</source>
        <translation>Specchia in verticale</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Salva con nome</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Confronto</translation>
    </message>
    <message>
        <source>导出CSV</source>
        <translation>Esporta CSV</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Riduci a icona</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Ingrandisci</translation>
    </message>
    <message>
        <source>向下还原</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Chiudi</translation>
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
        <translation>Versione attuale: %1</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>Ho capito</translation>
    </message>
</context>
<context>
    <name>QColorizeDialog</name>
    <message>
        <source>白热</source>
        <translation>Bianco caldo</translation>
    </message>
    <message>
        <source>彩虹</source>
        <translation>Arcobaleno</translation>
    </message>
    <message>
        <source>丛林</source>
        <translation>Giungla</translation>
    </message>
    <message>
        <source>黑热</source>
        <translation>Nero caldo</translation>
    </message>
    <message>
        <source>红热</source>
        <translation>Rosso caldo</translation>
    </message>
    <message>
        <source>极光</source>
        <translation>Artico</translation>
    </message>
    <message>
        <source>金光</source>
        <translation>Rosso dorato</translation>
    </message>
    <message>
        <source>铁红</source>
        <translation>Rosso ferro</translation>
    </message>
    <message>
        <source>微光</source>
        <translation>Luccichio</translation>
    </message>
    <message>
        <source>医疗</source>
        <translation>Medico</translation>
    </message>
</context>
<context>
    <name>QDeviceItemWidget</name>
    <message>
        <source>RV227 Camera</source>
        <translation>Fotocamera RV227</translation>
    </message>
</context>
<context>
    <name>QDocumentImportTip</name>
    <message>
        <source>请连接设备，并选择设备图库文件夹例如“DCIM”</source>
        <translation>Collegare il dispositivo e scegliere la cartella della galleria, ad es. “DCIM”</translation>
    </message>
</context>
<context>
    <name>QDocumentWidget</name>
    <message>
        <source>个项目</source>
        <translation>elementi</translation>
    </message>
    <message>
        <source>素材库</source>
        <translation>Libreria</translation>
    </message>
    <message>
        <source>这里还没有文件</source>
        <translation>Ancora nessun file qui</translation>
    </message>
    <message>
        <source>暂无素材，请连接设备并选择设备图库文件夹例如“DCIM”</source>
        <translation>Nessun materiale. Collegare il dispositivo e scegliere la cartella della galleria, ad es. “DCIM”</translation>
    </message>
    <message>
        <source>导入文件</source>
        <translation>Importa file</translation>
    </message>
    <message>
        <source>导入分析</source>
        <translation>Analizza</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Aggiorna</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Seleziona tutto</translation>
    </message>
    <message>
        <source>排序</source>
        <translation>Ordina</translation>
    </message>
    <message>
        <source>路径：%1</source>
        <translation>Percorso: %1</translation>
    </message>
    <message>
        <source>该路径不存在</source>
        <translation>Questo percorso non esiste</translation>
    </message>
    <message>
        <source>选择文件夹</source>
        <translation>Scegli una cartella</translation>
    </message>
    <message>
        <source>文件夹已存在</source>
        <translation>La cartella è già nell'elenco</translation>
    </message>
    <message>
        <source>文件路径不存在，请刷新列表</source>
        <translation>Il percorso del file non esiste, aggiornare l'elenco</translation>
    </message>
    <message>
        <source>刷新成功</source>
        <translation>Aggiornato</translation>
    </message>
    <message>
        <source>刷新失败</source>
        <translation>Aggiornamento non riuscito</translation>
    </message>
    <message>
        <source>删除失败，%1</source>
        <translation>Eliminazione non riuscita: %1</translation>
    </message>
    <message>
        <source>正在录像中，文件被占用，请停止录像后再删除</source>
        <translation>il file è in registrazione; interrompere la registrazione prima di eliminarlo</translation>
    </message>
    <message>
        <source>删除成功</source>
        <translation>Eliminato</translation>
    </message>
    <message>
        <source>重命名失败，正在录像中，文件被占用，请停止录像后再重命名</source>
        <translation>Ridenominazione non riuscita: il file è in registrazione; interrompere la registrazione prima</translation>
    </message>
    <message>
        <source>这个名称已被使用</source>
        <translation>Questo nome è già in uso</translation>
    </message>
    <message>
        <source>重命名失败，文件已被移动或更改，请刷新列表</source>
        <translation>Rinomina non riuscita: il file è stato spostato o modificato, aggiorna l'elenco</translation>
    </message>
    <message>
        <source>重命名失败，文件名无效</source>
        <translation>Rinomina non riuscita: nome file non valido</translation>
    </message>
    <message>
        <source>正在加载...</source>
        <translation>Caricamento...</translation>
    </message>
    <message>
        <source>没有更改该文件的权限</source>
        <translation>Non si dispone dell'autorizzazione per modificare questo file</translation>
    </message>
    <message>
        <source>文件所在的磁盘是只读的</source>
        <translation>Il file si trova su un disco di sola lettura</translation>
    </message>
    <message>
        <source>文件正被其他程序使用</source>
        <translation>Il file è in uso da parte di un altro programma</translation>
    </message>
    <message>
        <source>文件已被移动或更改，请刷新列表</source>
        <translation>Il file è stato spostato o modificato, aggiornare l'elenco</translation>
    </message>
    <message>
        <source>文件名太长</source>
        <translation>Il nome del file è troppo lungo</translation>
    </message>
    <message>
        <source>系统拒绝了此操作：%1</source>
        <translation>Il sistema ha rifiutato: %1</translation>
    </message>
    <message>
        <source>重命名失败，%1</source>
        <translation>Rinomina non riuscita: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n个项目</source>
        <translation>
            <numerusform>%n elemento</numerusform>
            <numerusform>%n elementi</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n个项目 选中%1个项目</source>
        <translation>
            <numerusform>%n elemento, selezionati: %1</numerusform>
            <numerusform>%n elementi, selezionati: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>另有%n个文件因文件名无法识别而未显示</source>
        <translation>
            <numerusform>%n altro file non è mostrato: il suo nome non è leggibile</numerusform>
            <numerusform>Altri %n file non sono mostrati: i loro nomi non sono leggibili</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在删除%1/%n个项目</source>
        <translation>
            <numerusform>Eliminazione di %1/%n elemento</numerusform>
            <numerusform>Eliminazione di %1/%n elementi</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>QFileSortDialog</name>
    <message>
        <source>按文件名</source>
        <translation>Per nome</translation>
    </message>
    <message>
        <source>按文件类型</source>
        <translation>Per tipo</translation>
    </message>
    <message>
        <source>按大小</source>
        <translation>Per dimensione</translation>
    </message>
    <message>
        <source>按修改时间</source>
        <translation>Per data di modifica</translation>
    </message>
    <message>
        <source>升序</source>
        <translation>Crescente</translation>
    </message>
    <message>
        <source>降序</source>
        <translation>Decrescente</translation>
    </message>
</context>
<context>
    <name>QMeasureMenuItemWidget</name>
    <message>
        <source>发射率</source>
        <translation>Emissività</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>Temp. ambiente</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Distanza</translation>
    </message>
</context>
<context>
    <name>QMeasureParamDialog</name>
    <message>
        <source>自定义</source>
        <translation>Personalizzato</translation>
    </message>
    <message>
        <source>人体皮肤</source>
        <translation>Pelle umana</translation>
    </message>
    <message>
        <source>印刷电路板</source>
        <translation>Circuito stampato</translation>
    </message>
    <message>
        <source>水泥混凝土</source>
        <translation>Calcestruzzo</translation>
    </message>
    <message>
        <source>陶瓷</source>
        <translation>Ceramica</translation>
    </message>
    <message>
        <source>橡胶</source>
        <translation>Gomma</translation>
    </message>
    <message>
        <source>油漆</source>
        <translation>Vernice</translation>
    </message>
    <message>
        <source>木材</source>
        <translation>Legno</translation>
    </message>
    <message>
        <source>沥青</source>
        <translation>Asfalto</translation>
    </message>
    <message>
        <source>砖</source>
        <translation>Mattone</translation>
    </message>
    <message>
        <source>沙</source>
        <translation>Sabbia</translation>
    </message>
    <message>
        <source>土壤</source>
        <translation>Terreno</translation>
    </message>
    <message>
        <source>棉布</source>
        <translation>Cotone</translation>
    </message>
    <message>
        <source>纸</source>
        <translation>Carta</translation>
    </message>
    <message>
        <source>水</source>
        <translation>Acqua</translation>
    </message>
</context>
<context>
    <name>QMeasureParamEditDialog</name>
    <message>
        <source>自定义发射率</source>
        <translation>Emissività personalizzata</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>Temperatura ambiente</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Distanza</translation>
    </message>
    <message>
        <source>请输入0.01～1的区间</source>
        <translation>Inserisci un valore tra 0.01 e 1</translation>
    </message>
    <message>
        <source>请输入0.3m~5m的区间</source>
        <translation>Inserisci un valore tra 0.3 m e 5 m</translation>
    </message>
    <message>
        <source>请输入%1%2～%3%4的区间</source>
        <translation>Inserisci un valore tra %1%2 e %3%4</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>按整数摄氏度保存后将显示为%1%2，请再次确定</source>
        <translation>Salvato in gradi Celsius interi, verrà mostrato come %1%2. Confermare di nuovo.</translation>
    </message>
</context>
<context>
    <name>QOfflineAnalysisWidget</name>
    <message>
        <source>离线分析</source>
        <translation>Analisi offline</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Foto</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>暂无图片</source>
        <translation>Nessuna foto</translation>
    </message>
    <message>
        <source>暂无视频</source>
        <translation>Nessun video</translation>
    </message>
    <message>
        <source>暂无离线文件</source>
        <translation>Nessun file offline</translation>
    </message>
    <message>
        <source>请在素材库中选择文件</source>
        <translation>Scegli i file nella libreria</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Confronto</translation>
    </message>
    <message>
        <source>区域温度 %1</source>
        <translation>Temperatura area %1</translation>
    </message>
    <message>
        <source>区域温度 %1(%2)</source>
        <translation>Temperatura area %1 (%2)</translation>
    </message>
    <message>
        <source>暂不支持视频的对比分析，请更换为图片素材</source>
        <translation>Il confronto di video non è ancora supportato; scegli una foto</translation>
    </message>
    <message>
        <source>图片保存成功</source>
        <translation>Foto salvata</translation>
    </message>
    <message>
        <source>图片保存失败</source>
        <translation>Impossibile salvare la foto</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Salva con nome</translation>
    </message>
    <message>
        <source>请选择保存目录</source>
        <translation>Scegli una cartella di salvataggio</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>Nome file</translation>
    </message>
    <message>
        <source>单位(%1)</source>
        <translation>Unità (%1)</translation>
    </message>
    <message>
        <source>区域名称</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>最高温</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>平均温</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>最低温</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>导出成功</source>
        <translation>Esportato</translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation>Esportazione non riuscita</translation>
    </message>
    <message>
        <source>导入文件成功</source>
        <translation>File importati</translation>
    </message>
    <message>
        <source>没有新文件导入</source>
        <translation>Nessun nuovo file da importare</translation>
    </message>
</context>
<context>
    <name>QOnlineAnalysisWidget</name>
    <message>
        <source>在线分析</source>
        <translation>Analisi dal vivo</translation>
    </message>
    <message>
        <source>暂无在线设备，请先连接设备</source>
        <translation>Nessun dispositivo online. Collega prima un dispositivo</translation>
    </message>
    <message>
        <source>暂无在线设备</source>
        <translation>Nessun dispositivo online</translation>
    </message>
    <message>
        <source>请先连接在线设备即可在线分析</source>
        <translation>Collega un dispositivo per avviare l'analisi dal vivo</translation>
    </message>
    <message>
        <source>设备正在加载中...</source>
        <translation>Caricamento del dispositivo...</translation>
    </message>
    <message>
        <source>设备正在加载中..</source>
        <translation>Caricamento del dispositivo..</translation>
    </message>
    <message>
        <source>设备正在加载中.</source>
        <translation>Caricamento del dispositivo.</translation>
    </message>
    <message>
        <source>伪彩</source>
        <translation>Tavolozza</translation>
    </message>
    <message>
        <source>区域温度 %1</source>
        <translation>Temperatura dell'area %1</translation>
    </message>
    <message>
        <source>区域温度 %1(%2)</source>
        <translation>Temperatura dell'area %1 (%2)</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Confronto</translation>
    </message>
    <message>
        <source>暂不支持视频的对比分析，请更换为图片素材</source>
        <translation>I video non possono ancora essere confrontati; scegli una foto</translation>
    </message>
    <message>
        <source>RV227 Camera</source>
        <translation>Fotocamera RV227</translation>
    </message>
    <message>
        <source>Lx48 Camera</source>
        <translation>Fotocamera Lx48</translation>
    </message>
    <message>
        <source>手动快门</source>
        <translation>Otturatore manuale</translation>
    </message>
    <message>
        <source>手动快门失败</source>
        <translation>Otturatore manuale non riuscito</translation>
    </message>
    <message>
        <source>切换低温</source>
        <translation>Passato all'intervallo di bassa temperatura</translation>
    </message>
    <message>
        <source>切换高温</source>
        <translation>Passato all'intervallo di alta temperatura</translation>
    </message>
    <message>
        <source>切换测温档位失败</source>
        <translation>Impossibile cambiare l'intervallo di misura</translation>
    </message>
    <message>
        <source>拍照失败</source>
        <translation>Impossibile scattare la foto</translation>
    </message>
    <message>
        <source>图片已保存到素材库“Photo”</source>
        <translation>Foto salvata nella libreria «Photo»</translation>
    </message>
    <message>
        <source>视频已保存到素材库“Photo”</source>
        <translation>Video salvato nella libreria «Photo»</translation>
    </message>
    <message>
        <source>录像失败</source>
        <translation>Registrazione non riuscita</translation>
    </message>
</context>
<context>
    <name>QSerialUser</name>
    <message>
        <source>没有可用的串口</source>
        <translation>Nessuna porta seriale disponibile</translation>
    </message>
    <message>
        <source>打开串口失败</source>
        <translation>Impossibile aprire la porta seriale</translation>
    </message>
    <message>
        <source>串口打开失败</source>
        <translation>Apertura della porta seriale non riuscita</translation>
    </message>
    <message>
        <source>识别指令发送失败</source>
        <translation>Invio della richiesta di identificazione non riuscito</translation>
    </message>
    <message>
        <source>识别未收到数据</source>
        <translation>Nessuna risposta alla richiesta di identificazione</translation>
    </message>
    <message>
        <source>识别应答错误</source>
        <translation>Risposta di identificazione errata</translation>
    </message>
    <message>
        <source>伪彩指令发送失败</source>
        <translation>Invio del comando tavolozza non riuscito</translation>
    </message>
    <message>
        <source>快门指令发送失败</source>
        <translation>Invio del comando otturatore non riuscito</translation>
    </message>
    <message>
        <source>温度范围指令发送失败</source>
        <translation>Invio del comando intervallo di temperatura non riuscito</translation>
    </message>
</context>
<context>
    <name>QSettingDialog</name>
    <message>
        <source>测量参数</source>
        <translation>Parametri misura</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Aggiornamento</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>温度单位</source>
        <translation>Unità di temperatura</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>当前软件有新版本，请到官网下载最新版本！</source>
        <translation>È disponibile una nuova versione. Scaricala dal sito ufficiale!</translation>
    </message>
    <message>
        <source>当前软件是最新版本，无需更新！</source>
        <translation>Il software è aggiornato. Nessun aggiornamento necessario!</translation>
    </message>
    <message>
        <source>无法检查更新，请检查网络连接后重启软件再试！</source>
        <translation>Impossibile verificare la disponibilità di aggiornamenti. Controllare la connessione di rete e riavviare il software per riprovare.</translation>
    </message>
</context>
<context>
    <name>QTempValueWidget</name>
    <message>
        <source>区域温度 ℃（文件名）</source>
        <translation>Temperatura dell'area ℃ (nome file)</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>最高</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>平均</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>最低</source>
        <translation>Min</translation>
    </message>
</context>
<context>
    <name>QVideoMenuDialog</name>
    <message>
        <source>拍照</source>
        <translation>Scatta foto</translation>
    </message>
    <message>
        <source>录像</source>
        <translation>Registra</translation>
    </message>
    <message>
        <source>手动快门</source>
        <translation>Otturatore manuale</translation>
    </message>
    <message>
        <source>切换测温档位</source>
        <translation>Cambia intervallo di temperatura</translation>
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
        <translation>Fotocamera RV227</translation>
    </message>
    <message>
        <source>添加对比素材</source>
        <translation>Aggiungi materiale di confronto</translation>
    </message>
    <message>
        <source>文件无法读取</source>
        <translation>Impossibile leggere il file</translation>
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
        <translation>Schermo intero</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Analisi comparativa</translation>
    </message>
    <message>
        <source>照片的测量参数已损坏，无法读取</source>
        <translation>I parametri di misura della foto sono danneggiati e non possono essere letti</translation>
    </message>
    <message>
        <source>照片的测量形状未能完整读取</source>
        <translation>Non è stato possibile leggere per intero le forme di misura della foto</translation>
    </message>
    <message>
        <source>文件无法读取，不能保存</source>
        <translation>Il file non può essere letto e non può essere salvato</translation>
    </message>
    <message>
        <source>照片的测量形状未能完整读取，保存会丢失它们，请另存为</source>
        <translation>Non è stato possibile leggere per intero le forme di misura della foto; salvando andrebbero perse. Usa Salva con nome</translation>
    </message>
    <message>
        <source>文件在打开后已被其他程序更改，不能覆盖保存，请另存为</source>
        <translation>Il file è stato modificato da un altro programma dopo l'apertura e non può essere sovrascritto. Usa Salva con nome</translation>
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
        <translation>Verrà eliminato anche dal dispositivo e non potrà essere recuperato.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>确定关闭软件？</source>
        <translation>Chiudere l'applicazione?</translation>
    </message>
    <message>
        <source>确定删除该文件？</source>
        <translation>Eliminare questo file?</translation>
    </message>
    <message>
        <source>确定删除%1文件？</source>
        <translation>Eliminare %1 file?</translation>
    </message>
    <message>
        <source>名称最多%1个字符</source>
        <translation>Un nome può avere al massimo %1 caratteri</translation>
    </message>
</context>
<context>
    <name>SettingsNotice</name>
    <message>
        <source>设置</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>无法完整读取设置文件，已使用默认设置。原文件会在下次保存前另存一份。</source>
        <translation>Impossibile leggere completamente il file delle impostazioni: vengono usate le impostazioni predefinite. Il file originale verrà conservato come copia prima del prossimo salvataggio.</translation>
    </message>
    <message>
        <source>无法保存设置。更改已保留，可以保存时会自动写入。</source>
        <translation>Impossibile salvare le impostazioni. Le modifiche vengono mantenute e saranno scritte non appena sarà possibile salvare.</translation>
    </message>
</context>
</TS>
