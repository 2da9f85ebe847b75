<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt" sourcelanguage="zh_CN">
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
</context>
</TS>
