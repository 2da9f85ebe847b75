<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="zh_CN">
<context>
    <name>AppStartup</name>
    <message>
        <source>用法：vexmor [选项]</source>
        <translation>Uso: vexmor [opciones]</translation>
    </message>
    <message>
        <source>USB 热像仪画面的实时与离线分析。再次启动会把已在运行的窗口带到前面。</source>
        <translation>Análisis en directo y sin conexión de las imágenes de cámaras térmicas USB. Al iniciarlo de nuevo, la ventana en ejecución pasa al frente.</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>Opciones:</translation>
    </message>
    <message>
        <source>显示此帮助并退出</source>
        <translation>Muestra esta ayuda y sale</translation>
    </message>
    <message>
        <source>显示版本并退出</source>
        <translation>Muestra la versión y sale</translation>
    </message>
    <message>
        <source>也接受每个 Qt 程序都接受的选项，例如 -platform &lt;名称&gt;。</source>
        <translation>También acepta las opciones de todo programa Qt, por ejemplo -platform &lt;nombre&gt;.</translation>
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
        <translation>Seleccionar</translation>
    </message>
    <message>
        <source>鼠标跟随</source>
        <translation>Seguir el ratón</translation>
    </message>
    <message>
        <source>点</source>
        <translation>Punto</translation>
    </message>
    <message>
        <source>线</source>
        <translation>Línea</translation>
    </message>
    <message>
        <source>矩形</source>
        <translation>Rectángulo</translation>
    </message>
    <message>
        <source>圆</source>
        <translation>Círculo</translation>
    </message>
    <message>
        <source>多边形</source>
        <translation>Polígono</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Ampliar</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Reducir</translation>
    </message>
    <message>
        <source>旋转</source>
        <translation>Girar</translation>
    </message>
    <message>
        <source>左右镜像</source>
        <translation>Reflejo horizontal</translation>
    </message>
    <message>
        <source>上下镜像</source>
        <translation>Reflejo vertical</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Comparación</translation>
    </message>
    <message>
        <source>导出CSV</source>
        <translation>Exportar CSV</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimizar</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximizar</translation>
    </message>
    <message>
        <source>向下还原</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Cerrar</translation>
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
        <translation>Versión actual: %1</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>Entendido</translation>
    </message>
</context>
<context>
    <name>QColorizeDialog</name>
    <message>
        <source>白热</source>
        <translation>Blanco caliente</translation>
    </message>
    <message>
        <source>彩虹</source>
        <translation>Arcoíris</translation>
    </message>
    <message>
        <source>丛林</source>
        <translation>Jungla</translation>
    </message>
    <message>
        <source>黑热</source>
        <translation>Negro caliente</translation>
    </message>
    <message>
        <source>红热</source>
        <translation>Rojo caliente</translation>
    </message>
    <message>
        <source>极光</source>
        <translation>Ártico</translation>
    </message>
    <message>
        <source>金光</source>
        <translation>Rojo dorado</translation>
    </message>
    <message>
        <source>铁红</source>
        <translation>Rojo hierro</translation>
    </message>
    <message>
        <source>微光</source>
        <translation>Destello</translation>
    </message>
    <message>
        <source>医疗</source>
        <translation>Médico</translation>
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
    <name>QDocumentImportTip</name>
    <message>
        <source>请连接设备，并选择设备图库文件夹例如“DCIM”</source>
        <translation>Conecte el dispositivo y elija su carpeta de galería, p. ej. «DCIM»</translation>
    </message>
</context>
<context>
    <name>QDocumentWidget</name>
    <message>
        <source>个项目</source>
        <translation>elementos</translation>
    </message>
    <message>
        <source>素材库</source>
        <translation>Biblioteca</translation>
    </message>
    <message>
        <source>这里还没有文件</source>
        <translation>Aún no hay archivos aquí</translation>
    </message>
    <message>
        <source>暂无素材，请连接设备并选择设备图库文件夹例如“DCIM”</source>
        <translation>Aún no hay material. Conecte el dispositivo y elija su carpeta de galería, p. ej. «DCIM»</translation>
    </message>
    <message>
        <source>导入文件</source>
        <translation>Importar archivos</translation>
    </message>
    <message>
        <source>导入分析</source>
        <translation>Analizar</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Cambiar nombre</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>排序</source>
        <translation>Ordenar</translation>
    </message>
    <message>
        <source>路径：%1</source>
        <translation>Ruta: %1</translation>
    </message>
    <message>
        <source>该路径不存在</source>
        <translation>Esta ruta no existe</translation>
    </message>
    <message>
        <source>选择文件夹</source>
        <translation>Elegir carpeta</translation>
    </message>
    <message>
        <source>文件夹已存在</source>
        <translation>La carpeta ya está en la lista</translation>
    </message>
    <message>
        <source>文件路径不存在，请刷新列表</source>
        <translation>La ruta del archivo no existe; actualice la lista</translation>
    </message>
    <message>
        <source>刷新成功</source>
        <translation>Actualizado</translation>
    </message>
    <message>
        <source>刷新失败</source>
        <translation>No se pudo actualizar</translation>
    </message>
    <message>
        <source>删除失败，%1</source>
        <translation>No se pudo eliminar: %1</translation>
    </message>
    <message>
        <source>正在录像中，文件被占用，请停止录像后再删除</source>
        <translation>el archivo se está grabando; detenga la grabación antes de eliminarlo</translation>
    </message>
    <message>
        <source>删除成功</source>
        <translation>Eliminado</translation>
    </message>
    <message>
        <source>重命名失败，正在录像中，文件被占用，请停止录像后再重命名</source>
        <translation>No se pudo cambiar el nombre: el archivo se está grabando; detenga la grabación antes</translation>
    </message>
    <message>
        <source>这个名称已被使用</source>
        <translation>Este nombre ya está en uso</translation>
    </message>
    <message>
        <source>重命名失败，文件已被移动或更改，请刷新列表</source>
        <translation>No se pudo cambiar el nombre: el archivo se movió o cambió, actualice la lista</translation>
    </message>
    <message>
        <source>重命名失败，文件名无效</source>
        <translation>No se pudo cambiar el nombre: nombre de archivo no válido</translation>
    </message>
    <message>
        <source>正在加载...</source>
        <translation>Cargando...</translation>
    </message>
    <message>
        <source>没有更改该文件的权限</source>
        <translation>No tiene permiso para modificar este archivo</translation>
    </message>
    <message>
        <source>文件所在的磁盘是只读的</source>
        <translation>El archivo está en un disco de solo lectura</translation>
    </message>
    <message>
        <source>文件正被其他程序使用</source>
        <translation>Otro programa está usando el archivo</translation>
    </message>
    <message>
        <source>文件已被移动或更改，请刷新列表</source>
        <translation>El archivo se movió o cambió; actualice la lista</translation>
    </message>
    <message>
        <source>文件名太长</source>
        <translation>El nombre del archivo es demasiado largo</translation>
    </message>
    <message>
        <source>系统拒绝了此操作：%1</source>
        <translation>El sistema lo rechazó: %1</translation>
    </message>
    <message>
        <source>重命名失败，%1</source>
        <translation>No se pudo cambiar el nombre: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n个项目</source>
        <translation>
            <numerusform>%n elemento</numerusform>
            <numerusform>%n elementos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n个项目 选中%1个项目</source>
        <translation>
            <numerusform>%n elemento, seleccionados: %1</numerusform>
            <numerusform>%n elementos, seleccionados: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>另有%n个文件因文件名无法识别而未显示</source>
        <translation>
            <numerusform>%n archivo más no se muestra: su nombre no se puede leer</numerusform>
            <numerusform>%n archivos más no se muestran: sus nombres no se pueden leer</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在删除%1/%n个项目</source>
        <translation>
            <numerusform>Eliminando %1/%n elemento</numerusform>
            <numerusform>Eliminando %1/%n elementos</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>QFileSortDialog</name>
    <message>
        <source>按文件名</source>
        <translation>Por nombre</translation>
    </message>
    <message>
        <source>按文件类型</source>
        <translation>Por tipo</translation>
    </message>
    <message>
        <source>按大小</source>
        <translation>Por tamaño</translation>
    </message>
    <message>
        <source>按修改时间</source>
        <translation>Por fecha de modificación</translation>
    </message>
    <message>
        <source>升序</source>
        <translation>Ascendente</translation>
    </message>
    <message>
        <source>降序</source>
        <translation>Descendente</translation>
    </message>
</context>
<context>
    <name>QMeasureMenuItemWidget</name>
    <message>
        <source>发射率</source>
        <translation>Emisividad</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>Temp. ambiente</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Distancia</translation>
    </message>
</context>
<context>
    <name>QMeasureParamDialog</name>
    <message>
        <source>自定义</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>人体皮肤</source>
        <translation>Piel humana</translation>
    </message>
    <message>
        <source>印刷电路板</source>
        <translation>Placa de circuito</translation>
    </message>
    <message>
        <source>水泥混凝土</source>
        <translation>Hormigón</translation>
    </message>
    <message>
        <source>陶瓷</source>
        <translation>Cerámica</translation>
    </message>
    <message>
        <source>橡胶</source>
        <translation>Caucho</translation>
    </message>
    <message>
        <source>油漆</source>
        <translation>Pintura</translation>
    </message>
    <message>
        <source>木材</source>
        <translation>Madera</translation>
    </message>
    <message>
        <source>沥青</source>
        <translation>Asfalto</translation>
    </message>
    <message>
        <source>砖</source>
        <translation>Ladrillo</translation>
    </message>
    <message>
        <source>沙</source>
        <translation>Arena</translation>
    </message>
    <message>
        <source>土壤</source>
        <translation>Suelo</translation>
    </message>
    <message>
        <source>棉布</source>
        <translation>Algodón</translation>
    </message>
    <message>
        <source>纸</source>
        <translation>Papel</translation>
    </message>
    <message>
        <source>水</source>
        <translation>Agua</translation>
    </message>
</context>
<context>
    <name>QMeasureParamEditDialog</name>
    <message>
        <source>自定义发射率</source>
        <translation>Emisividad personalizada</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>Temperatura ambiente</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Distancia</translation>
    </message>
    <message>
        <source>请输入0.01～1的区间</source>
        <translation>Introduzca un valor entre 0.01 y 1</translation>
    </message>
    <message>
        <source>请输入0.3m~5m的区间</source>
        <translation>Introduzca un valor entre 0.3 m y 5 m</translation>
    </message>
    <message>
        <source>请输入%1%2～%3%4的区间</source>
        <translation>Introduzca un valor entre %1%2 y %3%4</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>按整数摄氏度保存后将显示为%1%2，请再次确定</source>
        <translation>Al guardarse en grados Celsius enteros, se mostrará como %1%2. Confirme de nuevo.</translation>
    </message>
</context>
<context>
    <name>QOfflineAnalysisWidget</name>
    <message>
        <source>离线分析</source>
        <translation>Análisis sin conexión</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Fotos</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>Vídeos</translation>
    </message>
    <message>
        <source>暂无图片</source>
        <translation>No hay fotos</translation>
    </message>
    <message>
        <source>暂无视频</source>
        <translation>No hay vídeos</translation>
    </message>
    <message>
        <source>暂无离线文件</source>
        <translation>No hay archivos sin conexión</translation>
    </message>
    <message>
        <source>请在素材库中选择文件</source>
        <translation>Elija archivos en la biblioteca</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Comparación</translation>
    </message>
    <message>
        <source>区域温度 %1</source>
        <translation>Temperatura del área %1</translation>
    </message>
    <message>
        <source>区域温度 %1(%2)</source>
        <translation>Temperatura del área %1 (%2)</translation>
    </message>
    <message>
        <source>暂不支持视频的对比分析，请更换为图片素材</source>
        <translation>Aún no se pueden comparar vídeos; elija una foto</translation>
    </message>
    <message>
        <source>图片保存成功</source>
        <translation>Foto guardada</translation>
    </message>
    <message>
        <source>图片保存失败</source>
        <translation>No se pudo guardar la foto</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>请选择保存目录</source>
        <translation>Elija una carpeta para guardar</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>Nombre de archivo</translation>
    </message>
    <message>
        <source>单位(%1)</source>
        <translation>Unidad (%1)</translation>
    </message>
    <message>
        <source>区域名称</source>
        <translation>Área</translation>
    </message>
    <message>
        <source>最高温</source>
        <translation>Máx.</translation>
    </message>
    <message>
        <source>平均温</source>
        <translation>Prom.</translation>
    </message>
    <message>
        <source>最低温</source>
        <translation>Mín.</translation>
    </message>
    <message>
        <source>导出成功</source>
        <translation>Exportado</translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation>Error al exportar</translation>
    </message>
    <message>
        <source>导入文件成功</source>
        <translation>Archivos importados</translation>
    </message>
    <message>
        <source>没有新文件导入</source>
        <translation>No hay archivos nuevos para importar</translation>
    </message>
</context>
<context>
    <name>QOnlineAnalysisWidget</name>
    <message>
        <source>在线分析</source>
        <translation>Análisis en vivo</translation>
    </message>
    <message>
        <source>暂无在线设备，请先连接设备</source>
        <translation>No hay ningún dispositivo conectado. Conecte primero un dispositivo</translation>
    </message>
    <message>
        <source>暂无在线设备</source>
        <translation>Ningún dispositivo conectado</translation>
    </message>
    <message>
        <source>请先连接在线设备即可在线分析</source>
        <translation>Conecte un dispositivo para iniciar el análisis en vivo</translation>
    </message>
    <message>
        <source>设备正在加载中...</source>
        <translation>Cargando dispositivo...</translation>
    </message>
    <message>
        <source>设备正在加载中..</source>
        <translation>Cargando dispositivo..</translation>
    </message>
    <message>
        <source>设备正在加载中.</source>
        <translation>Cargando dispositivo.</translation>
    </message>
    <message>
        <source>伪彩</source>
        <translation>Paleta</translation>
    </message>
    <message>
        <source>区域温度 %1</source>
        <translation>Temperatura de la zona %1</translation>
    </message>
    <message>
        <source>区域温度 %1(%2)</source>
        <translation>Temperatura de la zona %1 (%2)</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Comparación</translation>
    </message>
    <message>
        <source>暂不支持视频的对比分析，请更换为图片素材</source>
        <translation>Aún no se pueden comparar vídeos; elija una foto</translation>
    </message>
    <message>
        <source>RV227 Camera</source>
        <translation>Cámara RV227</translation>
    </message>
    <message>
        <source>Lx48 Camera</source>
        <translation>Cámara Lx48</translation>
    </message>
    <message>
        <source>手动快门</source>
        <translation>Obturador manual</translation>
    </message>
    <message>
        <source>手动快门失败</source>
        <translation>Error del obturador manual</translation>
    </message>
    <message>
        <source>切换低温</source>
        <translation>Cambiado al rango de baja temperatura</translation>
    </message>
    <message>
        <source>切换高温</source>
        <translation>Cambiado al rango de alta temperatura</translation>
    </message>
    <message>
        <source>切换测温档位失败</source>
        <translation>No se pudo cambiar el rango de medición</translation>
    </message>
    <message>
        <source>拍照失败</source>
        <translation>No se pudo tomar la foto</translation>
    </message>
    <message>
        <source>图片已保存到素材库“Photo”</source>
        <translation>Foto guardada en la biblioteca «Photo»</translation>
    </message>
    <message>
        <source>视频已保存到素材库“Photo”</source>
        <translation>Vídeo guardado en la biblioteca «Photo»</translation>
    </message>
    <message>
        <source>录像失败</source>
        <translation>Error de grabación</translation>
    </message>
</context>
<context>
    <name>QSerialUser</name>
    <message>
        <source>没有可用的串口</source>
        <translation>No hay ningún puerto serie disponible</translation>
    </message>
    <message>
        <source>打开串口失败</source>
        <translation>No se pudo abrir el puerto serie</translation>
    </message>
    <message>
        <source>串口打开失败</source>
        <translation>Error al abrir el puerto serie</translation>
    </message>
    <message>
        <source>识别指令发送失败</source>
        <translation>No se pudo enviar la consulta de identificación</translation>
    </message>
    <message>
        <source>识别未收到数据</source>
        <translation>No se recibió respuesta a la identificación</translation>
    </message>
    <message>
        <source>识别应答错误</source>
        <translation>Respuesta de identificación incorrecta</translation>
    </message>
    <message>
        <source>伪彩指令发送失败</source>
        <translation>No se pudo enviar el comando de paleta</translation>
    </message>
    <message>
        <source>快门指令发送失败</source>
        <translation>No se pudo enviar el comando de obturador</translation>
    </message>
    <message>
        <source>温度范围指令发送失败</source>
        <translation>No se pudo enviar el comando de rango de temperatura</translation>
    </message>
</context>
<context>
    <name>QSettingDialog</name>
    <message>
        <source>测量参数</source>
        <translation>Parámetros</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Actualización</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>温度单位</source>
        <translation>Unidad de temperatura</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>当前软件有新版本，请到官网下载最新版本！</source>
        <translation>Hay una nueva versión disponible. ¡Descárguela del sitio web oficial!</translation>
    </message>
    <message>
        <source>当前软件是最新版本，无需更新！</source>
        <translation>El software está actualizado. ¡No es necesario actualizar!</translation>
    </message>
    <message>
        <source>无法检查更新，请检查网络连接后重启软件再试！</source>
        <translation>No se pudo comprobar si hay actualizaciones. Compruebe la conexión de red y reinicie el software para volver a intentarlo.</translation>
    </message>
</context>
<context>
    <name>QTempValueWidget</name>
    <message>
        <source>区域温度 ℃（文件名）</source>
        <translation>Temperatura del área ℃ (nombre de archivo)</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>最高</source>
        <translation>Máx.</translation>
    </message>
    <message>
        <source>平均</source>
        <translation>Prom.</translation>
    </message>
    <message>
        <source>最低</source>
        <translation>Mín.</translation>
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
        <source>文件无法读取</source>
        <translation>No se pudo leer el archivo</translation>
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
    <message>
        <source>照片的测量参数已损坏，无法读取</source>
        <translation>Los parámetros de medición de la foto están dañados y no se pueden leer</translation>
    </message>
    <message>
        <source>照片的测量形状未能完整读取</source>
        <translation>No se pudieron leer por completo las formas de medición de la foto</translation>
    </message>
    <message>
        <source>文件无法读取，不能保存</source>
        <translation>No se pudo leer el archivo; no se puede guardar</translation>
    </message>
    <message>
        <source>照片的测量形状未能完整读取，保存会丢失它们，请另存为</source>
        <translation>No se pudieron leer por completo las formas de medición de la foto; al guardar se perderían. Use Guardar como</translation>
    </message>
    <message>
        <source>文件在打开后已被其他程序更改，不能覆盖保存，请另存为</source>
        <translation>Otro programa modificó el archivo después de abrirlo; no se puede sobrescribir. Use Guardar como</translation>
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
    <message>
        <source>名称最多%1个字符</source>
        <translation>Un nombre admite como máximo %1 caracteres</translation>
    </message>
</context>
<context>
    <name>SettingsNotice</name>
    <message>
        <source>设置</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>无法完整读取设置文件，已使用默认设置。原文件会在下次保存前另存一份。</source>
        <translation>No se pudo leer completamente el archivo de ajustes, por lo que se usan los ajustes predeterminados. El archivo original se conservará como copia antes del próximo guardado.</translation>
    </message>
    <message>
        <source>无法保存设置。更改已保留，可以保存时会自动写入。</source>
        <translation>No se pudieron guardar los ajustes. Los cambios se conservan y se escribirán en cuanto sea posible guardar.</translation>
    </message>
</context>
</TS>
