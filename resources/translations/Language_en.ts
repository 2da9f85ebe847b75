<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AppStartup</name>
    <message>
        <source>用法：vexmor [选项]</source>
        <translation>Usage: vexmor [options]</translation>
    </message>
    <message>
        <source>USB 热像仪画面的实时与离线分析。再次启动会把已在运行的窗口带到前面。</source>
        <translation>Live and offline analysis of USB thermal camera pictures. Starting it again brings the running window to the front.</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>显示此帮助并退出</source>
        <translation>Show this help and exit</translation>
    </message>
    <message>
        <source>显示版本并退出</source>
        <translation>Show the version and exit</translation>
    </message>
    <message>
        <source>也接受每个 Qt 程序都接受的选项，例如 -platform &lt;名称&gt;。</source>
        <translation>It also takes the options every Qt program takes, for example -platform &lt;name&gt;.</translation>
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
        <translation>Select</translation>
    </message>
    <message>
        <source>鼠标跟随</source>
        <translation>Follow mouse</translation>
    </message>
    <message>
        <source>点</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>线</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>矩形</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>圆</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>多边形</source>
        <translation>Polygon</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>旋转</source>
        <translation>Rotate</translation>
    </message>
    <message>
        <source>左右镜像</source>
        <translation>Mirror left-right</translation>
    </message>
    <message>
        <source>上下镜像</source>
        <translation>Mirror top-bottom</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Comparison</translation>
    </message>
    <message>
        <source>导出CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>向下还原</source>
        <translation>Restore down</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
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
        <translation>Current version: %1</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>Got it</translation>
    </message>
</context>
<context>
    <name>QColorizeDialog</name>
    <message>
        <source>白热</source>
        <translation>White hot</translation>
    </message>
    <message>
        <source>彩虹</source>
        <translation>Rainbow</translation>
    </message>
    <message>
        <source>丛林</source>
        <translation>Jungle</translation>
    </message>
    <message>
        <source>黑热</source>
        <translation>Black hot</translation>
    </message>
    <message>
        <source>红热</source>
        <translation>Red hot</translation>
    </message>
    <message>
        <source>极光</source>
        <translation>Arctic</translation>
    </message>
    <message>
        <source>金光</source>
        <translation>Golden red</translation>
    </message>
    <message>
        <source>铁红</source>
        <translation>Iron red</translation>
    </message>
    <message>
        <source>微光</source>
        <translation>Shimmer</translation>
    </message>
    <message>
        <source>医疗</source>
        <translation>Medical</translation>
    </message>
</context>
<context>
    <name>QDeviceItemWidget</name>
    <message>
        <source>RV227 Camera</source>
        <translation>RV227 Camera</translation>
    </message>
</context>
<context>
    <name>QDocumentImportTip</name>
    <message>
        <source>请连接设备，并选择设备图库文件夹例如“DCIM”</source>
        <translation>Connect the device and choose its gallery folder, e.g. “DCIM”</translation>
    </message>
</context>
<context>
    <name>QDocumentWidget</name>
    <message>
        <source>个项目</source>
        <translation>items</translation>
    </message>
    <message>
        <source>素材库</source>
        <translation>Library</translation>
    </message>
    <message>
        <source>这里还没有文件</source>
        <translation>No files here yet</translation>
    </message>
    <message>
        <source>暂无素材，请连接设备并选择设备图库文件夹例如“DCIM”</source>
        <translation>No media yet. Connect the device and choose its gallery folder, e.g. “DCIM”</translation>
    </message>
    <message>
        <source>导入文件</source>
        <translation>Import files</translation>
    </message>
    <message>
        <source>导入分析</source>
        <translation>Analyse</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>排序</source>
        <translation>Sort</translation>
    </message>
    <message>
        <source>路径：%1</source>
        <translation>Path: %1</translation>
    </message>
    <message>
        <source>该路径不存在</source>
        <translation>This path does not exist</translation>
    </message>
    <message>
        <source>选择文件夹</source>
        <translation>Choose a folder</translation>
    </message>
    <message>
        <source>文件夹已存在</source>
        <translation>The folder is already listed</translation>
    </message>
    <message>
        <source>文件路径不存在，请刷新列表</source>
        <translation>The file path does not exist, please refresh the list</translation>
    </message>
    <message>
        <source>刷新成功</source>
        <translation>Refreshed</translation>
    </message>
    <message>
        <source>刷新失败</source>
        <translation>Refresh failed</translation>
    </message>
    <message>
        <source>删除失败，%1</source>
        <translation>Delete failed: %1</translation>
    </message>
    <message>
        <source>正在录像中，文件被占用，请停止录像后再删除</source>
        <translation>the file is being recorded; stop the recording before deleting it</translation>
    </message>
    <message>
        <source>删除成功</source>
        <translation>Deleted</translation>
    </message>
    <message>
        <source>重命名失败，正在录像中，文件被占用，请停止录像后再重命名</source>
        <translation>Rename failed: the file is being recorded; stop the recording before renaming it</translation>
    </message>
    <message>
        <source>这个名称已被使用</source>
        <translation>This name is already in use</translation>
    </message>
    <message>
        <source>重命名失败，文件已被移动或更改，请刷新列表</source>
        <translation>Rename failed: the file was moved or changed, please refresh the list</translation>
    </message>
    <message>
        <source>重命名失败，文件名无效</source>
        <translation>Rename failed: invalid file name</translation>
    </message>
    <message>
        <source>正在加载...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>没有更改该文件的权限</source>
        <translation>You do not have permission to change this file</translation>
    </message>
    <message>
        <source>文件所在的磁盘是只读的</source>
        <translation>The file is on a read-only disk</translation>
    </message>
    <message>
        <source>文件正被其他程序使用</source>
        <translation>The file is in use by another program</translation>
    </message>
    <message>
        <source>文件已被移动或更改，请刷新列表</source>
        <translation>The file was moved or changed, please refresh the list</translation>
    </message>
    <message>
        <source>文件名太长</source>
        <translation>The file name is too long</translation>
    </message>
    <message>
        <source>系统拒绝了此操作：%1</source>
        <translation>The system refused: %1</translation>
    </message>
    <message>
        <source>重命名失败，%1</source>
        <translation>Rename failed: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n个项目</source>
        <translation>
            <numerusform>%n item</numerusform>
            <numerusform>%n items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n个项目 选中%1个项目</source>
        <translation>
            <numerusform>%n item, %1 selected</numerusform>
            <numerusform>%n items, %1 selected</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>另有%n个文件因文件名无法识别而未显示</source>
        <translation>
            <numerusform>%n more file is not shown: its name cannot be read</numerusform>
            <numerusform>%n more files are not shown: their names cannot be read</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在删除%1/%n个项目</source>
        <translation>
            <numerusform>Deleting %1/%n item</numerusform>
            <numerusform>Deleting %1/%n items</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>QFileSortDialog</name>
    <message>
        <source>按文件名</source>
        <translation>By name</translation>
    </message>
    <message>
        <source>按文件类型</source>
        <translation>By type</translation>
    </message>
    <message>
        <source>按大小</source>
        <translation>By size</translation>
    </message>
    <message>
        <source>按修改时间</source>
        <translation>By date modified</translation>
    </message>
    <message>
        <source>升序</source>
        <translation>Ascending</translation>
    </message>
    <message>
        <source>降序</source>
        <translation>Descending</translation>
    </message>
</context>
<context>
    <name>QMeasureMenuItemWidget</name>
    <message>
        <source>发射率</source>
        <translation>Emissivity</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>Ambient temp.</translation>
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
        <translation>Custom</translation>
    </message>
    <message>
        <source>人体皮肤</source>
        <translation>Human skin</translation>
    </message>
    <message>
        <source>印刷电路板</source>
        <translation>Circuit board</translation>
    </message>
    <message>
        <source>水泥混凝土</source>
        <translation>Concrete</translation>
    </message>
    <message>
        <source>陶瓷</source>
        <translation>Ceramic</translation>
    </message>
    <message>
        <source>橡胶</source>
        <translation>Rubber</translation>
    </message>
    <message>
        <source>油漆</source>
        <translation>Paint</translation>
    </message>
    <message>
        <source>木材</source>
        <translation>Wood</translation>
    </message>
    <message>
        <source>沥青</source>
        <translation>Asphalt</translation>
    </message>
    <message>
        <source>砖</source>
        <translation>Brick</translation>
    </message>
    <message>
        <source>沙</source>
        <translation>Sand</translation>
    </message>
    <message>
        <source>土壤</source>
        <translation>Soil</translation>
    </message>
    <message>
        <source>棉布</source>
        <translation>Cotton</translation>
    </message>
    <message>
        <source>纸</source>
        <translation>Paper</translation>
    </message>
    <message>
        <source>水</source>
        <translation>Water</translation>
    </message>
</context>
<context>
    <name>QMeasureParamEditDialog</name>
    <message>
        <source>自定义发射率</source>
        <translation>Custom emissivity</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>Ambient temperature</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>请输入0.01～1的区间</source>
        <translation>Enter a value from 0.01 to 1</translation>
    </message>
    <message>
        <source>请输入0.3m~5m的区间</source>
        <translation>Enter a value from 0.3 m to 5 m</translation>
    </message>
    <message>
        <source>请输入%1%2～%3%4的区间</source>
        <translation>Enter a value from %1%2 to %3%4</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>按整数摄氏度保存后将显示为%1%2，请再次确定</source>
        <translation>Saved in whole degrees Celsius, this will show as %1%2. Press OK again to confirm.</translation>
    </message>
</context>
<context>
    <name>QOfflineAnalysisWidget</name>
    <message>
        <source>离线分析</source>
        <translation>Offline analysis</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>暂无图片</source>
        <translation>No photos</translation>
    </message>
    <message>
        <source>暂无视频</source>
        <translation>No videos</translation>
    </message>
    <message>
        <source>暂无离线文件</source>
        <translation>No offline files</translation>
    </message>
    <message>
        <source>请在素材库中选择文件</source>
        <translation>Choose files in the library</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Comparison</translation>
    </message>
    <message>
        <source>区域温度 %1</source>
        <translation>Area temperature %1</translation>
    </message>
    <message>
        <source>区域温度 %1(%2)</source>
        <translation>Area temperature %1 (%2)</translation>
    </message>
    <message>
        <source>暂不支持视频的对比分析，请更换为图片素材</source>
        <translation>Videos cannot be compared yet; please choose a photo</translation>
    </message>
    <message>
        <source>图片保存成功</source>
        <translation>Photo saved</translation>
    </message>
    <message>
        <source>图片保存失败</source>
        <translation>Could not save the photo</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>请选择保存目录</source>
        <translation>Choose a folder to save in</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>单位(%1)</source>
        <translation>Unit (%1)</translation>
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
        <translation>Average</translation>
    </message>
    <message>
        <source>最低温</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>导出成功</source>
        <translation>Exported</translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation>Export failed</translation>
    </message>
    <message>
        <source>导入文件成功</source>
        <translation>Files imported</translation>
    </message>
    <message>
        <source>没有新文件导入</source>
        <translation>No new files to import</translation>
    </message>
</context>
<context>
    <name>QOnlineAnalysisWidget</name>
    <message>
        <source>在线分析</source>
        <translation>Online analysis</translation>
    </message>
    <message>
        <source>暂无在线设备，请先连接设备</source>
        <translation>No online device. Please connect a device first</translation>
    </message>
    <message>
        <source>暂无在线设备</source>
        <translation>No online device</translation>
    </message>
    <message>
        <source>请先连接在线设备即可在线分析</source>
        <translation>Connect a device to start live analysis</translation>
    </message>
    <message>
        <source>设备正在加载中...</source>
        <translation>Device loading...</translation>
    </message>
    <message>
        <source>设备正在加载中..</source>
        <translation>Device loading..</translation>
    </message>
    <message>
        <source>设备正在加载中.</source>
        <translation>Device loading.</translation>
    </message>
    <message>
        <source>伪彩</source>
        <translation>Palette</translation>
    </message>
    <message>
        <source>区域温度 %1</source>
        <translation>Area temperature %1</translation>
    </message>
    <message>
        <source>区域温度 %1(%2)</source>
        <translation>Area temperature %1 (%2)</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Comparison</translation>
    </message>
    <message>
        <source>暂不支持视频的对比分析，请更换为图片素材</source>
        <translation>Videos cannot be compared yet; please choose a photo</translation>
    </message>
    <message>
        <source>RV227 Camera</source>
        <translation>RV227 Camera</translation>
    </message>
    <message>
        <source>Lx48 Camera</source>
        <translation>Lx48 Camera</translation>
    </message>
    <message>
        <source>手动快门</source>
        <translation>Manual shutter</translation>
    </message>
    <message>
        <source>手动快门失败</source>
        <translation>Manual shutter failed</translation>
    </message>
    <message>
        <source>切换低温</source>
        <translation>Switched to low-temperature range</translation>
    </message>
    <message>
        <source>切换高温</source>
        <translation>Switched to high-temperature range</translation>
    </message>
    <message>
        <source>切换测温档位失败</source>
        <translation>Failed to switch the measuring range</translation>
    </message>
    <message>
        <source>拍照失败</source>
        <translation>Failed to take photo</translation>
    </message>
    <message>
        <source>图片已保存到素材库“Photo”</source>
        <translation>Photo saved to the library “Photo”</translation>
    </message>
    <message>
        <source>视频已保存到素材库“Photo”</source>
        <translation>Video saved to the library “Photo”</translation>
    </message>
    <message>
        <source>录像失败</source>
        <translation>Recording failed</translation>
    </message>
</context>
<context>
    <name>QSerialUser</name>
    <message>
        <source>没有可用的串口</source>
        <translation>No serial port available</translation>
    </message>
    <message>
        <source>打开串口失败</source>
        <translation>Failed to open serial port</translation>
    </message>
    <message>
        <source>串口打开失败</source>
        <translation>open serial fail</translation>
    </message>
    <message>
        <source>识别指令发送失败</source>
        <translation>CheckSerial send fail</translation>
    </message>
    <message>
        <source>识别未收到数据</source>
        <translation>CheckSerial not received data</translation>
    </message>
    <message>
        <source>识别应答错误</source>
        <translation>CheckSerial get fail</translation>
    </message>
    <message>
        <source>伪彩指令发送失败</source>
        <translation>ChangeColorizeType send fail</translation>
    </message>
    <message>
        <source>快门指令发送失败</source>
        <translation>OpenShutter send fail</translation>
    </message>
    <message>
        <source>温度范围指令发送失败</source>
        <translation>SwitchTempRange send fail</translation>
    </message>
</context>
<context>
    <name>QSettingDialog</name>
    <message>
        <source>测量参数</source>
        <translation>Measurement</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Software update</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>温度单位</source>
        <translation>Temperature unit</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>当前软件有新版本，请到官网下载最新版本！</source>
        <translation>A new version is available. Please download it from the official website!</translation>
    </message>
    <message>
        <source>当前软件是最新版本，无需更新！</source>
        <translation>This software is up to date. No update is needed!</translation>
    </message>
    <message>
        <source>无法检查更新，请检查网络连接后重启软件再试！</source>
        <translation>Could not check for updates. Check the network connection and restart the software to try again.</translation>
    </message>
</context>
<context>
    <name>QTempValueWidget</name>
    <message>
        <source>区域温度 ℃（文件名）</source>
        <translation>Area temperature ℃ (file name)</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>最高</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>平均</source>
        <translation>Avg</translation>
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
        <translation>Take photo</translation>
    </message>
    <message>
        <source>录像</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>手动快门</source>
        <translation>Manual shutter</translation>
    </message>
    <message>
        <source>切换测温档位</source>
        <translation>Switch temperature range</translation>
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
        <translation>RV227 Camera</translation>
    </message>
    <message>
        <source>添加对比素材</source>
        <translation>Add comparison material</translation>
    </message>
    <message>
        <source>文件无法读取</source>
        <translation>The file could not be read</translation>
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
        <translation>Full screen</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Comparison</translation>
    </message>
    <message>
        <source>照片的测量参数已损坏，无法读取</source>
        <translation>The photo's measurement parameters are damaged and could not be read</translation>
    </message>
    <message>
        <source>照片的测量形状未能完整读取</source>
        <translation>The photo's measurement shapes could not be read in full</translation>
    </message>
    <message>
        <source>文件无法读取，不能保存</source>
        <translation>The file could not be read and cannot be saved</translation>
    </message>
    <message>
        <source>照片的测量形状未能完整读取，保存会丢失它们，请另存为</source>
        <translation>The photo's measurement shapes could not be read in full; saving would lose them. Use Save as</translation>
    </message>
    <message>
        <source>文件在打开后已被其他程序更改，不能覆盖保存，请另存为</source>
        <translation>The file was changed by another program after it was opened and cannot be saved over. Use Save as</translation>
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
        <translation>The file will also be deleted from the device and cannot be recovered.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>确定关闭软件？</source>
        <translation>Close the application?</translation>
    </message>
    <message>
        <source>确定删除该文件？</source>
        <translation>Delete this file?</translation>
    </message>
    <message>
        <source>确定删除%1文件？</source>
        <translation>Delete %1 files?</translation>
    </message>
    <message>
        <source>名称最多%1个字符</source>
        <translation>A name can have at most %1 characters</translation>
    </message>
</context>
<context>
    <name>SettingsNotice</name>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>无法完整读取设置文件，已使用默认设置。原文件会在下次保存前另存一份。</source>
        <translation>The settings file could not be read completely, so the default settings are used. The original file will be kept as a copy before the next save.</translation>
    </message>
    <message>
        <source>无法保存设置。更改已保留，可以保存时会自动写入。</source>
        <translation>The settings could not be saved. Your changes are kept and will be written as soon as saving is possible.</translation>
    </message>
</context>
</TS>
