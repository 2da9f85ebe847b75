<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt" sourcelanguage="zh_CN">
<context>
    <name>AppStartup</name>
    <message>
        <source>用法：vexmor [选项]</source>
        <translation>Uso: vexmor [opções]</translation>
    </message>
    <message>
        <source>USB 热像仪画面的实时与离线分析。再次启动会把已在运行的窗口带到前面。</source>
        <translation>Análise ao vivo e offline das imagens de câmeras térmicas USB. Iniciá-lo de novo traz a janela em execução para a frente.</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>Opções:</translation>
    </message>
    <message>
        <source>显示此帮助并退出</source>
        <translation>Mostra esta ajuda e sai</translation>
    </message>
    <message>
        <source>显示版本并退出</source>
        <translation>Mostra a versão e sai</translation>
    </message>
    <message>
        <source>也接受每个 Qt 程序都接受的选项，例如 -platform &lt;名称&gt;。</source>
        <translation>Também aceita as opções de qualquer programa Qt, por exemplo -platform &lt;nome&gt;.</translation>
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
        <translation>Selecionar</translation>
    </message>
    <message>
        <source>鼠标跟随</source>
        <translation>Seguir o rato</translation>
    </message>
    <message>
        <source>点</source>
        <translation>Ponto</translation>
    </message>
    <message>
        <source>线</source>
        <translation>Linha</translation>
    </message>
    <message>
        <source>矩形</source>
        <translation>Retângulo</translation>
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
        <translation>Reduzir</translation>
    </message>
    <message>
        <source>旋转</source>
        <translation>Rodar</translation>
    </message>
    <message>
        <source>左右镜像</source>
        <translation>Espelhar na horizontal</translation>
    </message>
    <message>
        <source>上下镜像</source>
        <translation>Espelhar na vertical</translation>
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
        <translation>Comparação</translation>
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
        <translation>Fechar</translation>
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
        <translation>Versão atual: %1</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>Entendi</translation>
    </message>
</context>
<context>
    <name>QColorizeDialog</name>
    <message>
        <source>白热</source>
        <translation>Branco quente</translation>
    </message>
    <message>
        <source>彩虹</source>
        <translation>Arco-íris</translation>
    </message>
    <message>
        <source>丛林</source>
        <translation>Selva</translation>
    </message>
    <message>
        <source>黑热</source>
        <translation>Preto quente</translation>
    </message>
    <message>
        <source>红热</source>
        <translation>Vermelho quente</translation>
    </message>
    <message>
        <source>极光</source>
        <translation>Ártico</translation>
    </message>
    <message>
        <source>金光</source>
        <translation>Vermelho dourado</translation>
    </message>
    <message>
        <source>铁红</source>
        <translation>Vermelho ferro</translation>
    </message>
    <message>
        <source>微光</source>
        <translation>Cintilação</translation>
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
        <translation>Câmera RV227</translation>
    </message>
</context>
<context>
    <name>QDocumentImportTip</name>
    <message>
        <source>请连接设备，并选择设备图库文件夹例如“DCIM”</source>
        <translation>Conecte o dispositivo e escolha a pasta da galeria, p. ex. “DCIM”</translation>
    </message>
</context>
<context>
    <name>QDocumentWidget</name>
    <message>
        <source>个项目</source>
        <translation>itens</translation>
    </message>
    <message>
        <source>素材库</source>
        <translation>Biblioteca</translation>
    </message>
    <message>
        <source>这里还没有文件</source>
        <translation>Ainda não há arquivos aqui</translation>
    </message>
    <message>
        <source>暂无素材，请连接设备并选择设备图库文件夹例如“DCIM”</source>
        <translation>Ainda não há material. Conecte o dispositivo e escolha a pasta da galeria, p. ex. “DCIM”</translation>
    </message>
    <message>
        <source>导入文件</source>
        <translation>Importar arquivos</translation>
    </message>
    <message>
        <source>导入分析</source>
        <translation>Analisar</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Renomear</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Excluir</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Selecionar tudo</translation>
    </message>
    <message>
        <source>排序</source>
        <translation>Ordenar</translation>
    </message>
    <message>
        <source>路径：%1</source>
        <translation>Caminho: %1</translation>
    </message>
    <message>
        <source>该路径不存在</source>
        <translation>Este caminho não existe</translation>
    </message>
    <message>
        <source>选择文件夹</source>
        <translation>Escolher pasta</translation>
    </message>
    <message>
        <source>文件夹已存在</source>
        <translation>A pasta já está na lista</translation>
    </message>
    <message>
        <source>文件路径不存在，请刷新列表</source>
        <translation>O caminho do arquivo não existe; atualize a lista</translation>
    </message>
    <message>
        <source>刷新成功</source>
        <translation>Atualizado</translation>
    </message>
    <message>
        <source>刷新失败</source>
        <translation>Falha ao atualizar</translation>
    </message>
    <message>
        <source>删除失败，%1</source>
        <translation>Falha ao excluir: %1</translation>
    </message>
    <message>
        <source>正在录像中，文件被占用，请停止录像后再删除</source>
        <translation>o arquivo está sendo gravado; pare a gravação antes de excluí-lo</translation>
    </message>
    <message>
        <source>删除成功</source>
        <translation>Excluído</translation>
    </message>
    <message>
        <source>重命名失败，正在录像中，文件被占用，请停止录像后再重命名</source>
        <translation>Falha ao renomear: o arquivo está sendo gravado; pare a gravação antes de renomeá-lo</translation>
    </message>
    <message>
        <source>这个名称已被使用</source>
        <translation>Este nome já está em uso</translation>
    </message>
    <message>
        <source>重命名失败，文件已被移动或更改，请刷新列表</source>
        <translation>Falha ao renomear: o arquivo foi movido ou alterado, atualize a lista</translation>
    </message>
    <message>
        <source>重命名失败，文件名无效</source>
        <translation>Falha ao renomear: nome de arquivo inválido</translation>
    </message>
    <message>
        <source>正在加载...</source>
        <translation>Carregando...</translation>
    </message>
    <message>
        <source>没有更改该文件的权限</source>
        <translation>Sem permissão para alterar este arquivo</translation>
    </message>
    <message>
        <source>文件所在的磁盘是只读的</source>
        <translation>O arquivo está em um disco somente leitura</translation>
    </message>
    <message>
        <source>文件正被其他程序使用</source>
        <translation>O arquivo está em uso por outro programa</translation>
    </message>
    <message>
        <source>文件已被移动或更改，请刷新列表</source>
        <translation>O arquivo foi movido ou alterado; atualize a lista</translation>
    </message>
    <message>
        <source>文件名太长</source>
        <translation>O nome do arquivo é muito longo</translation>
    </message>
    <message>
        <source>系统拒绝了此操作：%1</source>
        <translation>O sistema recusou: %1</translation>
    </message>
    <message>
        <source>重命名失败，%1</source>
        <translation>Falha ao renomear: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n个项目</source>
        <translation>
            <numerusform>%n item</numerusform>
            <numerusform>%n itens</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n个项目 选中%1个项目</source>
        <translation>
            <numerusform>%n item, selecionados: %1</numerusform>
            <numerusform>%n itens, selecionados: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>另有%n个文件因文件名无法识别而未显示</source>
        <translation>
            <numerusform>Mais %n arquivo não é mostrado: seu nome não pode ser lido</numerusform>
            <numerusform>Mais %n arquivos não são mostrados: seus nomes não podem ser lidos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在删除%1/%n个项目</source>
        <translation>
            <numerusform>Excluindo %1/%n item</numerusform>
            <numerusform>Excluindo %1/%n itens</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>QFileSortDialog</name>
    <message>
        <source>按文件名</source>
        <translation>Por nome</translation>
    </message>
    <message>
        <source>按文件类型</source>
        <translation>Por tipo</translation>
    </message>
    <message>
        <source>按大小</source>
        <translation>Por tamanho</translation>
    </message>
    <message>
        <source>按修改时间</source>
        <translation>Por data de modificação</translation>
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
        <translation>Emissividade</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>Temp. ambiente</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Distância</translation>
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
        <translation>Pele humana</translation>
    </message>
    <message>
        <source>印刷电路板</source>
        <translation>Placa de circuito</translation>
    </message>
    <message>
        <source>水泥混凝土</source>
        <translation>Betão</translation>
    </message>
    <message>
        <source>陶瓷</source>
        <translation>Cerâmica</translation>
    </message>
    <message>
        <source>橡胶</source>
        <translation>Borracha</translation>
    </message>
    <message>
        <source>油漆</source>
        <translation>Tinta</translation>
    </message>
    <message>
        <source>木材</source>
        <translation>Madeira</translation>
    </message>
    <message>
        <source>沥青</source>
        <translation>Asfalto</translation>
    </message>
    <message>
        <source>砖</source>
        <translation>Tijolo</translation>
    </message>
    <message>
        <source>沙</source>
        <translation>Areia</translation>
    </message>
    <message>
        <source>土壤</source>
        <translation>Solo</translation>
    </message>
    <message>
        <source>棉布</source>
        <translation>Algodão</translation>
    </message>
    <message>
        <source>纸</source>
        <translation>Papel</translation>
    </message>
    <message>
        <source>水</source>
        <translation>Água</translation>
    </message>
</context>
<context>
    <name>QMeasureParamEditDialog</name>
    <message>
        <source>自定义发射率</source>
        <translation>Emissividade personalizada</translation>
    </message>
    <message>
        <source>环境温度</source>
        <translation>Temperatura ambiente</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Distância</translation>
    </message>
    <message>
        <source>请输入0.01～1的区间</source>
        <translation>Introduza um valor entre 0.01 e 1</translation>
    </message>
    <message>
        <source>请输入0.3m~5m的区间</source>
        <translation>Introduza um valor entre 0.3 m e 5 m</translation>
    </message>
    <message>
        <source>请输入%1%2～%3%4的区间</source>
        <translation>Introduza um valor entre %1%2 e %3%4</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>按整数摄氏度保存后将显示为%1%2，请再次确定</source>
        <translation>Guardado em graus Celsius inteiros, será mostrado como %1%2. Confirme novamente.</translation>
    </message>
</context>
<context>
    <name>QOfflineAnalysisWidget</name>
    <message>
        <source>离线分析</source>
        <translation>Análise offline</translation>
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
        <translation>Nenhuma foto</translation>
    </message>
    <message>
        <source>暂无视频</source>
        <translation>Nenhum vídeo</translation>
    </message>
    <message>
        <source>暂无离线文件</source>
        <translation>Nenhum arquivo offline</translation>
    </message>
    <message>
        <source>请在素材库中选择文件</source>
        <translation>Escolha arquivos na biblioteca</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Comparação</translation>
    </message>
    <message>
        <source>区域温度 %1</source>
        <translation>Temperatura da área %1</translation>
    </message>
    <message>
        <source>区域温度 %1(%2)</source>
        <translation>Temperatura da área %1 (%2)</translation>
    </message>
    <message>
        <source>暂不支持视频的对比分析，请更换为图片素材</source>
        <translation>Ainda não é possível comparar vídeos; escolha uma foto</translation>
    </message>
    <message>
        <source>图片保存成功</source>
        <translation>Foto salva</translation>
    </message>
    <message>
        <source>图片保存失败</source>
        <translation>Não foi possível salvar a foto</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Salvar como</translation>
    </message>
    <message>
        <source>请选择保存目录</source>
        <translation>Escolha uma pasta para salvar</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>Nome do arquivo</translation>
    </message>
    <message>
        <source>单位(%1)</source>
        <translation>Unidade (%1)</translation>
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
        <translation>Méd.</translation>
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
        <translation>Falha ao exportar</translation>
    </message>
    <message>
        <source>导入文件成功</source>
        <translation>Arquivos importados</translation>
    </message>
    <message>
        <source>没有新文件导入</source>
        <translation>Nenhum arquivo novo para importar</translation>
    </message>
</context>
<context>
    <name>QOnlineAnalysisWidget</name>
    <message>
        <source>在线分析</source>
        <translation>Análise ao vivo</translation>
    </message>
    <message>
        <source>暂无在线设备，请先连接设备</source>
        <translation>Nenhum dispositivo online. Ligue primeiro um dispositivo</translation>
    </message>
    <message>
        <source>暂无在线设备</source>
        <translation>Nenhum dispositivo online</translation>
    </message>
    <message>
        <source>请先连接在线设备即可在线分析</source>
        <translation>Ligue um dispositivo para iniciar a análise ao vivo</translation>
    </message>
    <message>
        <source>设备正在加载中...</source>
        <translation>A carregar o dispositivo...</translation>
    </message>
    <message>
        <source>设备正在加载中..</source>
        <translation>A carregar o dispositivo..</translation>
    </message>
    <message>
        <source>设备正在加载中.</source>
        <translation>A carregar o dispositivo.</translation>
    </message>
    <message>
        <source>伪彩</source>
        <translation>Paleta</translation>
    </message>
    <message>
        <source>区域温度 %1</source>
        <translation>Temperatura da área %1</translation>
    </message>
    <message>
        <source>区域温度 %1(%2)</source>
        <translation>Temperatura da área %1 (%2)</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Comparação</translation>
    </message>
    <message>
        <source>暂不支持视频的对比分析，请更换为图片素材</source>
        <translation>Ainda não é possível comparar vídeos; escolha uma foto</translation>
    </message>
    <message>
        <source>RV227 Camera</source>
        <translation>Câmera RV227</translation>
    </message>
    <message>
        <source>Lx48 Camera</source>
        <translation>Câmera Lx48</translation>
    </message>
    <message>
        <source>手动快门</source>
        <translation>Obturador manual</translation>
    </message>
    <message>
        <source>手动快门失败</source>
        <translation>Falha do obturador manual</translation>
    </message>
    <message>
        <source>切换低温</source>
        <translation>Mudado para a gama de baixa temperatura</translation>
    </message>
    <message>
        <source>切换高温</source>
        <translation>Mudado para a gama de alta temperatura</translation>
    </message>
    <message>
        <source>切换测温档位失败</source>
        <translation>Falha ao mudar a gama de medição</translation>
    </message>
    <message>
        <source>拍照失败</source>
        <translation>Falha ao tirar a foto</translation>
    </message>
    <message>
        <source>图片已保存到素材库“Photo”</source>
        <translation>Foto guardada na biblioteca «Photo»</translation>
    </message>
    <message>
        <source>视频已保存到素材库“Photo”</source>
        <translation>Vídeo guardado na biblioteca «Photo»</translation>
    </message>
    <message>
        <source>录像失败</source>
        <translation>Falha na gravação</translation>
    </message>
</context>
<context>
    <name>QSerialUser</name>
    <message>
        <source>没有可用的串口</source>
        <translation>Nenhuma porta serial disponível</translation>
    </message>
    <message>
        <source>打开串口失败</source>
        <translation>Falha ao abrir a porta serial</translation>
    </message>
    <message>
        <source>串口打开失败</source>
        <translation>Erro ao abrir a porta serial</translation>
    </message>
    <message>
        <source>识别指令发送失败</source>
        <translation>Falha ao enviar a consulta de identificação</translation>
    </message>
    <message>
        <source>识别未收到数据</source>
        <translation>Nenhuma resposta à identificação recebida</translation>
    </message>
    <message>
        <source>识别应答错误</source>
        <translation>Resposta de identificação incorreta</translation>
    </message>
    <message>
        <source>伪彩指令发送失败</source>
        <translation>Falha ao enviar o comando de paleta</translation>
    </message>
    <message>
        <source>快门指令发送失败</source>
        <translation>Falha ao enviar o comando do obturador</translation>
    </message>
    <message>
        <source>温度范围指令发送失败</source>
        <translation>Falha ao enviar o comando de faixa de temperatura</translation>
    </message>
</context>
<context>
    <name>QSettingDialog</name>
    <message>
        <source>测量参数</source>
        <translation>Parâmetros</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Atualização</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>温度单位</source>
        <translation>Unidade de temp.</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>Sobre</translation>
    </message>
    <message>
        <source>当前软件有新版本，请到官网下载最新版本！</source>
        <translation>Há uma nova versão disponível. Transfira-a do site oficial!</translation>
    </message>
    <message>
        <source>当前软件是最新版本，无需更新！</source>
        <translation>O software está atualizado. Não é necessária nenhuma atualização!</translation>
    </message>
    <message>
        <source>无法检查更新，请检查网络连接后重启软件再试！</source>
        <translation>Não foi possível verificar se há atualizações. Verifique a conexão de rede e reinicie o software para tentar novamente.</translation>
    </message>
</context>
<context>
    <name>QTempValueWidget</name>
    <message>
        <source>区域温度 ℃（文件名）</source>
        <translation>Temperatura da área ℃ (nome do arquivo)</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>最高</source>
        <translation>Máx.</translation>
    </message>
    <message>
        <source>平均</source>
        <translation>Méd.</translation>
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
        <translation>Tirar foto</translation>
    </message>
    <message>
        <source>录像</source>
        <translation>Gravar</translation>
    </message>
    <message>
        <source>手动快门</source>
        <translation>Obturador manual</translation>
    </message>
    <message>
        <source>切换测温档位</source>
        <translation>Alternar faixa de temperatura</translation>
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
        <translation>Câmera RV227</translation>
    </message>
    <message>
        <source>添加对比素材</source>
        <translation>Adicionar material de comparação</translation>
    </message>
    <message>
        <source>文件无法读取</source>
        <translation>Não foi possível ler o arquivo</translation>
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
        <translation>Tela cheia</translation>
    </message>
    <message>
        <source>对比分析</source>
        <translation>Análise comparativa</translation>
    </message>
    <message>
        <source>照片的测量参数已损坏，无法读取</source>
        <translation>Os parâmetros de medição da foto estão danificados e não podem ser lidos</translation>
    </message>
    <message>
        <source>照片的测量形状未能完整读取</source>
        <translation>Não foi possível ler por completo as formas de medição da foto</translation>
    </message>
    <message>
        <source>文件无法读取，不能保存</source>
        <translation>Não foi possível ler o arquivo; não é possível salvá-lo</translation>
    </message>
    <message>
        <source>照片的测量形状未能完整读取，保存会丢失它们，请另存为</source>
        <translation>Não foi possível ler por completo as formas de medição da foto; ao salvar elas seriam perdidas. Use Salvar como</translation>
    </message>
    <message>
        <source>文件在打开后已被其他程序更改，不能覆盖保存，请另存为</source>
        <translation>Outro programa alterou o arquivo depois de ele ser aberto; não é possível sobrescrevê-lo. Use Salvar como</translation>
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
        <translation>Também será excluído do dispositivo e não poderá ser recuperado.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Excluir</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Renomear</translation>
    </message>
    <message>
        <source>确定关闭软件？</source>
        <translation>Fechar o aplicativo?</translation>
    </message>
    <message>
        <source>确定删除该文件？</source>
        <translation>Excluir este arquivo?</translation>
    </message>
    <message>
        <source>确定删除%1文件？</source>
        <translation>Excluir %1 arquivos?</translation>
    </message>
    <message>
        <source>名称最多%1个字符</source>
        <translation>Um nome pode ter no máximo %1 caracteres</translation>
    </message>
</context>
<context>
    <name>SettingsNotice</name>
    <message>
        <source>设置</source>
        <translation>Definições</translation>
    </message>
    <message>
        <source>无法完整读取设置文件，已使用默认设置。原文件会在下次保存前另存一份。</source>
        <translation>Não foi possível ler completamente o ficheiro de definições, por isso são usadas as definições predefinidas. O ficheiro original será guardado como cópia antes da próxima gravação.</translation>
    </message>
    <message>
        <source>无法保存设置。更改已保留，可以保存时会自动写入。</source>
        <translation>Não foi possível guardar as definições. As alterações são mantidas e serão gravadas assim que for possível guardar.</translation>
    </message>
</context>
</TS>
