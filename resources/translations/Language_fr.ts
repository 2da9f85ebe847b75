<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="zh_CN">
<context>
    <name>AppStartup</name>
    <message>
        <source>用法：vexmor [选项]</source>
        <translation>Utilisation : vexmor [options]</translation>
    </message>
    <message>
        <source>USB 热像仪画面的实时与离线分析。再次启动会把已在运行的窗口带到前面。</source>
        <translation>Analyse en direct et hors ligne des images des caméras thermiques USB. Le relancer amène la fenêtre déjà ouverte au premier plan.</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>Options :</translation>
    </message>
    <message>
        <source>显示此帮助并退出</source>
        <translation>Affiche cette aide et quitte</translation>
    </message>
    <message>
        <source>显示版本并退出</source>
        <translation>Affiche la version et quitte</translation>
    </message>
    <message>
        <source>也接受每个 Qt 程序都接受的选项，例如 -platform &lt;名称&gt;。</source>
        <translation>Il accepte aussi les options de tout programme Qt, par exemple -platform &lt;nom&gt;.</translation>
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
        <translation>Sélection</translation>
    </message>
    <message>
        <source>鼠标跟随</source>
        <translation>Suivre la souris</translation>
    </message>
    <message>
        <source>点</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>线</source>
        <translation>Ligne</translation>
    </message>
    <message>
        <source>矩形</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>圆</source>
        <translation>Cercle</translation>
    </message>
    <message>
        <source>多边形</source>
        <translation>Polygone</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom avant</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom arrière</translation>
    </message>
    <message>
        <source>旋转</source>
        <translation>Pivoter</translation>
    </message>
    <message>
        <source>左右镜像</source>
        <translation>Miroir horizontal</translation>
    </message>
    <message>
        <source>上下镜像</source>
        <translation>Miroir vertical</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Enregistrer sous</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Comparaison</translation>
    </message>
    <message>
        <source>导出CSV</source>
        <translation>Exporter CSV</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Réduire</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Agrandir</translation>
    </message>
    <message>
        <source>向下还原</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Fermer</translation>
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
        <translation>Version actuelle : %1</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>J'ai compris</translation>
    </message>
</context>
<context>
    <name>QColorizeDialog</name>
    <message>
        <source>白热</source>
        <translation>Blanc chaud</translation>
    </message>
    <message>
        <source>彩虹</source>
        <translation>Arc-en-ciel</translation>
    </message>
    <message>
        <source>丛林</source>
        <translation>Jungle</translation>
    </message>
    <message>
        <source>黑热</source>
        <translation>Noir chaud</translation>
    </message>
    <message>
        <source>红热</source>
        <translation>Rouge chaud</translation>
    </message>
    <message>
        <source>极光</source>
        <translation>Arctique</translation>
    </message>
    <message>
        <source>金光</source>
        <translation>Rouge doré</translation>
    </message>
    <message>
        <source>铁红</source>
        <translation>Rouge fer</translation>
    </message>
    <message>
        <source>微光</source>
        <translation>Miroitement</translation>
    </message>
    <message>
        <source>医疗</source>
        <translation>Médical</translation>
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
    <name>QDocumentImportTip</name>
    <message>
        <source>请连接设备，并选择设备图库文件夹例如“DCIM”</source>
        <translation>Connectez l'appareil et choisissez son dossier de galerie, par ex. « DCIM »</translation>
    </message>
</context>
<context>
    <name>QDocumentWidget</name>
    <message>
        <source>个项目</source>
        <translation>éléments</translation>
    </message>
    <message>
        <source>素材库</source>
        <translation>Bibliothèque</translation>
    </message>
    <message>
        <source>这里还没有文件</source>
        <translation>Aucun fichier ici pour l'instant</translation>
    </message>
    <message>
        <source>暂无素材，请连接设备并选择设备图库文件夹例如“DCIM”</source>
        <translation>Aucun média pour l'instant. Connectez l'appareil et choisissez son dossier de galerie, par ex. « DCIM »</translation>
    </message>
    <message>
        <source>导入文件</source>
        <translation>Importer des fichiers</translation>
    </message>
    <message>
        <source>导入分析</source>
        <translation>Analyser</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>排序</source>
        <translation>Trier</translation>
    </message>
    <message>
        <source>路径：%1</source>
        <translation>Chemin : %1</translation>
    </message>
    <message>
        <source>该路径不存在</source>
        <translation>Ce chemin n'existe pas</translation>
    </message>
    <message>
        <source>选择文件夹</source>
        <translation>Choisir un dossier</translation>
    </message>
    <message>
        <source>文件夹已存在</source>
        <translation>Le dossier figure déjà dans la liste</translation>
    </message>
    <message>
        <source>文件路径不存在，请刷新列表</source>
        <translation>Le chemin du fichier n'existe pas, veuillez actualiser la liste</translation>
    </message>
    <message>
        <source>刷新成功</source>
        <translation>Actualisé</translation>
    </message>
    <message>
        <source>刷新失败</source>
        <translation>Échec de l'actualisation</translation>
    </message>
    <message>
        <source>删除失败，%1</source>
        <translation>Échec de la suppression : %1</translation>
    </message>
    <message>
        <source>正在录像中，文件被占用，请停止录像后再删除</source>
        <translation>le fichier est en cours d'enregistrement ; arrêtez l'enregistrement avant de le supprimer</translation>
    </message>
    <message>
        <source>删除成功</source>
        <translation>Supprimé</translation>
    </message>
    <message>
        <source>重命名失败，正在录像中，文件被占用，请停止录像后再重命名</source>
        <translation>Échec du renommage : le fichier est en cours d'enregistrement ; arrêtez l'enregistrement avant de le renommer</translation>
    </message>
    <message>
        <source>这个名称已被使用</source>
        <translation>Ce nom est déjà utilisé</translation>
    </message>
    <message>
        <source>重命名失败，文件已被移动或更改，请刷新列表</source>
        <translation>Échec du renommage : le fichier a été déplacé ou modifié, veuillez actualiser la liste</translation>
    </message>
    <message>
        <source>重命名失败，文件名无效</source>
        <translation>Échec du renommage : nom de fichier non valide</translation>
    </message>
    <message>
        <source>正在加载...</source>
        <translation>Chargement...</translation>
    </message>
    <message>
        <source>没有更改该文件的权限</source>
        <translation>Vous n'avez pas l'autorisation de modifier ce fichier</translation>
    </message>
    <message>
        <source>文件所在的磁盘是只读的</source>
        <translation>Le fichier se trouve sur un disque en lecture seule</translation>
    </message>
    <message>
        <source>文件正被其他程序使用</source>
        <translation>Le fichier est utilisé par un autre programme</translation>
    </message>
    <message>
        <source>文件已被移动或更改，请刷新列表</source>
        <translation>Le fichier a été déplacé ou modifié, veuillez actualiser la liste</translation>
    </message>
    <message>
        <source>文件名太长</source>
        <translation>Le nom du fichier est trop long</translation>
    </message>
    <message>
        <source>系统拒绝了此操作：%1</source>
        <translation>Le système a refusé : %1</translation>
    </message>
    <message>
        <source>重命名失败，%1</source>
        <translation>Échec du renommage : %1</translation>
    </message>
    <message numerus="yes">
        <source>%n个项目</source>
        <translation>
            <numerusform>%n élément</numerusform>
            <numerusform>%n éléments</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n个项目 选中%1个项目</source>
        <translation>
            <numerusform>%n élément, sélectionnés : %1</numerusform>
            <numerusform>%n éléments, sélectionnés : %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>另有%n个文件因文件名无法识别而未显示</source>
        <translation>
            <numerusform>%n autre fichier n’est pas affiché : son nom est illisible</numerusform>
            <numerusform>%n autres fichiers ne sont pas affichés : leurs noms sont illisibles</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在删除%1/%n个项目</source>
        <translation>
            <numerusform>Suppression de %1/%n élément</numerusform>
            <numerusform>Suppression de %1/%n éléments</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>QFileSortDialog</name>
    <message>
        <source>按文件名</source>
        <translation>Par nom</translation>
    </message>
    <message>
        <source>按文件类型</source>
        <translation>Par type</translation>
    </message>
    <message>
        <source>按大小</source>
        <translation>Par taille</translation>
    </message>
    <message>
        <source>按修改时间</source>
        <translation>Par date de modification</translation>
    </message>
    <message>
        <source>升序</source>
        <translation>Croissant</translation>
    </message>
    <message>
        <source>降序</source>
        <translation>Décroissant</translation>
    </message>
</context>
<context>
    <name>QMeasureMenuItemWidget</name>
    <message>
        <source>发射率</source>
        <translation>Émissivité</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>Temp. ambiante</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Distance</translation>
    </message>
</context>
<context>
    <name>QMeasureParamDialog</name>
    <message>
        <source>自定义</source>
        <translation>Personnalisé</translation>
    </message>
    <message>
        <source>人体皮肤</source>
        <translation>Peau humaine</translation>
    </message>
    <message>
        <source>印刷电路板</source>
        <translation>Circuit imprimé</translation>
    </message>
    <message>
        <source>水泥混凝土</source>
        <translation>Béton</translation>
    </message>
    <message>
        <source>陶瓷</source>
        <translation>Céramique</translation>
    </message>
    <message>
        <source>橡胶</source>
        <translation>Caoutchouc</translation>
    </message>
    <message>
        <source>油漆</source>
        <translation>Peinture</translation>
    </message>
    <message>
        <source>木材</source>
        <translation>Bois</translation>
    </message>
    <message>
        <source>沥青</source>
        <translation>Asphalte</translation>
    </message>
    <message>
        <source>砖</source>
        <translation>Brique</translation>
    </message>
    <message>
        <source>沙</source>
        <translation>Sable</translation>
    </message>
    <message>
        <source>土壤</source>
        <translation>Sol</translation>
    </message>
    <message>
        <source>棉布</source>
        <translation>Coton</translation>
    </message>
    <message>
        <source>纸</source>
        <translation>Papier</translation>
    </message>
    <message>
        <source>水</source>
        <translation>Eau</translation>
    </message>
</context>
<context>
    <name>QMeasureParamEditDialog</name>
    <message>
        <source>自定义发射率</source>
        <translation>Émissivité personnalisée</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>Température ambiante</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>请输入0.01～1的区间</source>
        <translation>Saisissez une valeur entre 0.01 et 1</translation>
    </message>
    <message>
        <source>请输入0.3m~5m的区间</source>
        <translation>Saisissez une valeur entre 0.3 m et 5 m</translation>
    </message>
    <message>
        <source>请输入%1%2～%3%4的区间</source>
        <translation>Saisissez une valeur entre %1%2 et %3%4</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>按整数摄氏度保存后将显示为%1%2，请再次确定</source>
        <translation>Enregistrée en degrés Celsius entiers, la valeur s’affichera comme %1%2. Confirmez à nouveau.</translation>
    </message>
</context>
<context>
    <name>QOfflineAnalysisWidget</name>
    <message>
        <source>离线分析</source>
        <translation>Analyse hors ligne</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>Vidéos</translation>
    </message>
    <message>
        <source>暂无图片</source>
        <translation>Aucune photo</translation>
    </message>
    <message>
        <source>暂无视频</source>
        <translation>Aucune vidéo</translation>
    </message>
    <message>
        <source>暂无离线文件</source>
        <translation>Aucun fichier hors ligne</translation>
    </message>
    <message>
        <source>请在素材库中选择文件</source>
        <translation>Choisissez des fichiers dans la bibliothèque</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Comparaison</translation>
    </message>
    <message>
        <source>区域温度 %1</source>
        <translation>Température de zone %1</translation>
    </message>
    <message>
        <source>区域温度 %1(%2)</source>
        <translation>Température de zone %1 (%2)</translation>
    </message>
    <message>
        <source>暂不支持视频的对比分析，请更换为图片素材</source>
        <translation>La comparaison de vidéos n'est pas encore prise en charge ; choisissez une photo</translation>
    </message>
    <message>
        <source>图片保存成功</source>
        <translation>Photo enregistrée</translation>
    </message>
    <message>
        <source>图片保存失败</source>
        <translation>Impossible d'enregistrer la photo</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Enregistrer sous</translation>
    </message>
    <message>
        <source>请选择保存目录</source>
        <translation>Choisissez un dossier d'enregistrement</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>单位(%1)</source>
        <translation>Unité (%1)</translation>
    </message>
    <message>
        <source>区域名称</source>
        <translation>Zone</translation>
    </message>
    <message>
        <source>最高温</source>
        <translation>Max.</translation>
    </message>
    <message>
        <source>平均温</source>
        <translation>Moy.</translation>
    </message>
    <message>
        <source>最低温</source>
        <translation>Min.</translation>
    </message>
    <message>
        <source>导出成功</source>
        <translation>Exporté</translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation>Échec de l'exportation</translation>
    </message>
    <message>
        <source>导入文件成功</source>
        <translation>Fichiers importés</translation>
    </message>
    <message>
        <source>没有新文件导入</source>
        <translation>Aucun nouveau fichier à importer</translation>
    </message>
</context>
<context>
    <name>QOnlineAnalysisWidget</name>
    <message>
        <source>在线分析</source>
        <translation>Analyse en direct</translation>
    </message>
    <message>
        <source>暂无在线设备，请先连接设备</source>
        <translation>Aucun appareil en ligne. Connectez d'abord un appareil</translation>
    </message>
    <message>
        <source>暂无在线设备</source>
        <translation>Aucun appareil en ligne</translation>
    </message>
    <message>
        <source>请先连接在线设备即可在线分析</source>
        <translation>Connectez un appareil pour lancer l'analyse en direct</translation>
    </message>
    <message>
        <source>设备正在加载中...</source>
        <translation>Chargement de l'appareil...</translation>
    </message>
    <message>
        <source>设备正在加载中..</source>
        <translation>Chargement de l'appareil..</translation>
    </message>
    <message>
        <source>设备正在加载中.</source>
        <translation>Chargement de l'appareil.</translation>
    </message>
    <message>
        <source>伪彩</source>
        <translation>Palette</translation>
    </message>
    <message>
        <source>区域温度 %1</source>
        <translation>Température de zone %1</translation>
    </message>
    <message>
        <source>区域温度 %1(%2)</source>
        <translation>Température de zone %1 (%2)</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Comparaison</translation>
    </message>
    <message>
        <source>暂不支持视频的对比分析，请更换为图片素材</source>
        <translation>Les vidéos ne peuvent pas encore être comparées ; choisissez une photo</translation>
    </message>
    <message>
        <source>RV227 Camera</source>
        <translation>Caméra RV227</translation>
    </message>
    <message>
        <source>Lx48 Camera</source>
        <translation>Caméra Lx48</translation>
    </message>
    <message>
        <source>手动快门</source>
        <translation>Obturateur manuel</translation>
    </message>
    <message>
        <source>手动快门失败</source>
        <translation>Échec de l'obturateur manuel</translation>
    </message>
    <message>
        <source>切换低温</source>
        <translation>Plage basse température activée</translation>
    </message>
    <message>
        <source>切换高温</source>
        <translation>Plage haute température activée</translation>
    </message>
    <message>
        <source>切换测温档位失败</source>
        <translation>Échec du changement de plage de mesure</translation>
    </message>
    <message>
        <source>拍照失败</source>
        <translation>Échec de la prise de photo</translation>
    </message>
    <message>
        <source>图片已保存到素材库“Photo”</source>
        <translation>Photo enregistrée dans la bibliothèque « Photo »</translation>
    </message>
    <message>
        <source>视频已保存到素材库“Photo”</source>
        <translation>Vidéo enregistrée dans la bibliothèque « Photo »</translation>
    </message>
    <message>
        <source>录像失败</source>
        <translation>Échec de l'enregistrement</translation>
    </message>
</context>
<context>
    <name>QSerialUser</name>
    <message>
        <source>没有可用的串口</source>
        <translation>Aucun port série disponible</translation>
    </message>
    <message>
        <source>打开串口失败</source>
        <translation>Impossible d'ouvrir le port série</translation>
    </message>
    <message>
        <source>串口打开失败</source>
        <translation>Échec de l'ouverture du port série</translation>
    </message>
    <message>
        <source>识别指令发送失败</source>
        <translation>Échec de l'envoi de la requête d'identification</translation>
    </message>
    <message>
        <source>识别未收到数据</source>
        <translation>Aucune réponse à la requête d'identification</translation>
    </message>
    <message>
        <source>识别应答错误</source>
        <translation>Réponse d'identification incorrecte</translation>
    </message>
    <message>
        <source>伪彩指令发送失败</source>
        <translation>Échec de l'envoi de la commande de palette</translation>
    </message>
    <message>
        <source>快门指令发送失败</source>
        <translation>Échec de l'envoi de la commande d'obturateur</translation>
    </message>
    <message>
        <source>温度范围指令发送失败</source>
        <translation>Échec de l'envoi de la commande de plage de température</translation>
    </message>
</context>
<context>
    <name>QSettingDialog</name>
    <message>
        <source>测量参数</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>温度单位</source>
        <translation>Unité de température</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>当前软件有新版本，请到官网下载最新版本！</source>
        <translation>Une nouvelle version est disponible. Téléchargez-la sur le site officiel !</translation>
    </message>
    <message>
        <source>当前软件是最新版本，无需更新！</source>
        <translation>Le logiciel est à jour. Aucune mise à jour n'est nécessaire !</translation>
    </message>
    <message>
        <source>无法检查更新，请检查网络连接后重启软件再试！</source>
        <translation>Impossible de vérifier les mises à jour. Vérifiez la connexion réseau et redémarrez le logiciel pour réessayer.</translation>
    </message>
</context>
<context>
    <name>QTempValueWidget</name>
    <message>
        <source>区域温度 ℃（文件名）</source>
        <translation>Température de zone ℃ (nom du fichier)</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>最高</source>
        <translation>Max.</translation>
    </message>
    <message>
        <source>平均</source>
        <translation>Moy.</translation>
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
        <source>文件无法读取</source>
        <translation>Impossible de lire le fichier</translation>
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
    <message>
        <source>照片的测量参数已损坏，无法读取</source>
        <translation>Les paramètres de mesure de la photo sont endommagés et ne peuvent pas être lus</translation>
    </message>
    <message>
        <source>照片的测量形状未能完整读取</source>
        <translation>Les formes de mesure de la photo n'ont pas pu être lues entièrement</translation>
    </message>
    <message>
        <source>文件无法读取，不能保存</source>
        <translation>Le fichier n'a pas pu être lu et ne peut pas être enregistré</translation>
    </message>
    <message>
        <source>照片的测量形状未能完整读取，保存会丢失它们，请另存为</source>
        <translation>Les formes de mesure de la photo n'ont pas pu être lues entièrement ; l'enregistrement les perdrait. Utilisez Enregistrer sous</translation>
    </message>
    <message>
        <source>文件在打开后已被其他程序更改，不能覆盖保存，请另存为</source>
        <translation>Le fichier a été modifié par un autre programme après son ouverture et ne peut pas être écrasé. Utilisez Enregistrer sous</translation>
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
    <message>
        <source>名称最多%1个字符</source>
        <translation>Un nom compte au plus %1 caractères</translation>
    </message>
</context>
<context>
    <name>SettingsNotice</name>
    <message>
        <source>设置</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>无法完整读取设置文件，已使用默认设置。原文件会在下次保存前另存一份。</source>
        <translation>Le fichier de paramètres n’a pas pu être lu entièrement ; les paramètres par défaut sont utilisés. Le fichier d’origine sera conservé en copie avant le prochain enregistrement.</translation>
    </message>
    <message>
        <source>无法保存设置。更改已保留，可以保存时会自动写入。</source>
        <translation>Les paramètres n’ont pas pu être enregistrés. Vos modifications sont conservées et seront écrites dès que l’enregistrement sera possible.</translation>
    </message>
</context>
</TS>
