// The live page's form, written in C++ with the object names the code and style sheets use.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "AnalysisFormHelpers.h"
#include "QIsothermalRulerWidget.h"
#include "QOnlineAnalysisWidget.h"

using AnalysisForm::centredPage;
using AnalysisForm::named;

// Builds the whole widget tree by hand, left column first and then the pages of the right-hand
// stack. Most widgets are created without a parent and get one when they are added to a layout
// that sits on a widget, or to a stack, so one that is never added would be neither shown in the
// form nor deleted with it. It is meant to run once per widget, because Qt does not accept a
// second layout on the same widget.
void QOnlineAnalysisWidget::setupUi() {
    // The first style rule below selects by this object name, so the two strings must stay equal.
    setObjectName(QStringLiteral("QOnlineAnalysisWidget"));
    resize(1540, 953);
    // The ids after # match object names, so renaming a widget below without changing its rule
    // here drops the style silently. The plain QLabel rule gives white text and the font to every
    // label in the form, and the rules with an id win over it for colour and size.
    setStyleSheet(QStringLiteral(
        "QWidget#QOnlineAnalysisWidget { background-color: #1A1A1A; }"
        "QWidget#widgetDeviceList { background-color: #262626; }"
        "QLabel { color: #FFFFFF; font-family: 'MiSans'; }"
        "QLabel#labelOnlineAnalysis { font-size: 18px; font-weight: bold; }"
        "QLabel#labelNoDeviceTip { color: #8C8C8C; font-size: 14px; }"
        "QLabel#labelNoDeviceTip1 { font-size: 20px; }"
        "QLabel#labelNoDeviceTip2 { color: #8C8C8C; font-size: 14px; }"
        "QListWidget#listWidgetDeviceList { background: transparent; border: none; }"
        "QListWidget#listWidgetDeviceList::item { height: 40px; border-radius: 4px; }"
        "QListWidget#listWidgetDeviceList::item:selected { background-color: #333333; }"
        "QWidget#widgetVideoLoading { background-color: #262626; border-radius: 8px; }"
        "QLabel#labelVideoLoadingText { font-size: 14px; }"
        "QWidget#widgetTemperatureValue { background-color: #262626; }"
        "QLabel#labelOnlineColorizeTitle, QLabel#labelOnlineTempValShowTitle {"
        " font-size: 16px; font-weight: bold; }"
        "QWidget#widgetOnlineColorizeChange { background-color: #333333; border-radius: 4px; }"
        "QLabel#labelOnlineColorizeText { font-size: 14px; }"
        "QPushButton#btnDeleteTVItem { border: none; background: transparent; }"
        "QScrollArea#saOnlineTempValueShow, QWidget#sawcTempValueShow {"
        " background: transparent; border: none; }"));

    horizontalLayoutMain = new QHBoxLayout(this);
    horizontalLayoutMain->setContentsMargins(0, 0, 0, 0);
    horizontalLayoutMain->setSpacing(0);

    // Left: title and device list.
    widgetDeviceList = named(new QWidget(this), "widgetDeviceList");
    // Makes the widget paint the background colour that the style sheet gives its id.
    widgetDeviceList->setAttribute(Qt::WA_StyledBackground);
    // At the initial width of 1540 this leaves 1240 pixels for the right-hand stack, which takes
    // all further growth through its stretch of 1.
    widgetDeviceList->setFixedWidth(300);
    auto* pDeviceLayout = new QVBoxLayout(widgetDeviceList);
    pDeviceLayout->setContentsMargins(0, 28, 0, 28);
    pDeviceLayout->setSpacing(28);
    widgetOnlineAnalysisTitle = named(new QWidget, "widgetOnlineAnalysisTitle");
    auto* pTitleLayout = new QHBoxLayout(widgetOnlineAnalysisTitle);
    pTitleLayout->setContentsMargins(24, 0, 0, 0);
    labelOnlineAnalysis = named(new QLabel, "labelOnlineAnalysis");
    labelOnlineAnalysis->setFixedHeight(24);
    pTitleLayout->addWidget(labelOnlineAnalysis);
    pDeviceLayout->addWidget(widgetOnlineAnalysisTitle);

    stackedWidgetDeviceList = named(new QStackedWidget, "stackedWidgetDeviceList");
    pageNoDeviceTip = named(new QWidget, "pageNoDeviceTip");
    auto* pNoTipLayout = new QVBoxLayout(pageNoDeviceTip);
    pNoTipLayout->setContentsMargins(24, 0, 24, 0);
    labelNoDeviceTip = named(new QLabel, "labelNoDeviceTip");
    labelNoDeviceTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The side margins leave 300 - 24 - 24 = 252 pixels for this text, so a longer translation has
    // to wrap instead of being cut off.
    labelNoDeviceTip->setWordWrap(true);
    pNoTipLayout->addWidget(labelNoDeviceTip);
    // The stretch takes the spare height and keeps the tip at the top of the column.
    pNoTipLayout->addStretch();
    pageDeviceList = named(new QWidget, "pageDeviceList");
    auto* pListLayout = new QVBoxLayout(pageDeviceList);
    pListLayout->setContentsMargins(8, 0, 8, 0);
    listWidgetDeviceList = named(new QListWidget, "listWidgetDeviceList");
    // Without focus the list draws no focus frame and takes no keyboard input, while a mouse click
    // still selects a row.
    listWidgetDeviceList->setFocusPolicy(Qt::NoFocus);
    pListLayout->addWidget(listWidgetDeviceList);
    // A stack shows the first page added to it, so the tip is visible until other code switches to
    // the list. The order also fixes the indexes: 0 is the tip, 1 the list.
    stackedWidgetDeviceList->addWidget(pageNoDeviceTip);
    stackedWidgetDeviceList->addWidget(pageDeviceList);
    pDeviceLayout->addWidget(stackedWidgetDeviceList, 1);
    horizontalLayoutMain->addWidget(widgetDeviceList);

    // Right: no device, or the analysis pages.
    stackedWidgetOnlineAnalysis = named(new QStackedWidget(this), "stackedWidgetOnlineAnalysis");
    widgetNoDeviceTip = named(new QWidget, "widgetNoDeviceTip");
    // The sum of the contents: icon 160, gap 12, first text 27, gap 12 and second text 38 make
    // 249. Change it together with any of these heights.
    widgetNoDeviceTip->setMinimumHeight(249);
    auto* pNoDeviceLayout = new QVBoxLayout(widgetNoDeviceTip);
    pNoDeviceLayout->setContentsMargins(0, 0, 0, 0);
    pNoDeviceLayout->setSpacing(12);
    labelNoDeviceIcon = named(new QLabel, "labelNoDeviceIcon");
    labelNoDeviceIcon->setFixedSize(250, 160);
    // Stretches the picture to the label's fixed 250 x 160 without keeping its aspect ratio.
    labelNoDeviceIcon->setScaledContents(true);
    labelNoDeviceIcon->setPixmap(
        QPixmap(QStringLiteral(":/group/image/group/Group 1000008666.png")));
    labelNoDeviceTip1 = named(new QLabel, "labelNoDeviceTip1");
    labelNoDeviceTip1->setFixedHeight(27);
    labelNoDeviceTip1->setAlignment(Qt::AlignCenter);
    labelNoDeviceTip2 = named(new QLabel, "labelNoDeviceTip2");
    labelNoDeviceTip2->setFixedHeight(38);
    labelNoDeviceTip2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Only the icon needs an alignment in the layout, since its width is fixed. The two texts fill
    // the whole width and centre themselves.
    pNoDeviceLayout->addWidget(labelNoDeviceIcon, 0, Qt::AlignHCenter);
    pNoDeviceLayout->addWidget(labelNoDeviceTip1);
    pNoDeviceLayout->addWidget(labelNoDeviceTip2);
    pageNoDevice = centredPage("pageNoDevice", widgetNoDeviceTip);

    pageOnlineAnalysis = named(new QWidget, "pageOnlineAnalysis");
    auto* pAnalysisLayout = new QVBoxLayout(pageOnlineAnalysis);
    pAnalysisLayout->setContentsMargins(0, 0, 0, 0);
    stackedWidgetVideo = named(new QStackedWidget, "stackedWidgetVideo");
    pAnalysisLayout->addWidget(stackedWidgetVideo);
    // Index 0, and therefore the page shown until a switch to pageOnlineAnalysis at index 1.
    stackedWidgetOnlineAnalysis->addWidget(pageNoDevice);
    stackedWidgetOnlineAnalysis->addWidget(pageOnlineAnalysis);
    horizontalLayoutMain->addWidget(stackedWidgetOnlineAnalysis, 1);

    // Loading page.
    widgetVideoLoading = named(new QWidget, "widgetVideoLoading");
    widgetVideoLoading->setAttribute(Qt::WA_StyledBackground);
    // Margins, icon, gap and text need 30 + 40 + 12 + 21 + 30 = 133 of the 141 pixels of height.
    widgetVideoLoading->setFixedSize(251, 141);
    auto* pLoadingLayout = new QVBoxLayout(widgetVideoLoading);
    pLoadingLayout->setContentsMargins(0, 30, 0, 30);
    pLoadingLayout->setSpacing(12);
    labelVideoLoadingIcon = named(new QLabel, "labelVideoLoadingIcon");
    labelVideoLoadingIcon->setFixedSize(40, 40);
    labelVideoLoadingIcon->setScaledContents(true);
    labelVideoLoadingIcon->setPixmap(QPixmap(QStringLiteral(":/icon/image/icon/loading.png")));
    labelVideoLoadingText = named(new QLabel, "labelVideoLoadingText");
    labelVideoLoadingText->setFixedHeight(21);
    labelVideoLoadingText->setAlignment(Qt::AlignCenter);
    pLoadingLayout->addWidget(labelVideoLoadingIcon, 0, Qt::AlignHCenter);
    pLoadingLayout->addWidget(labelVideoLoadingText);
    pageVideoLoading = centredPage("pageVideoLoading", widgetVideoLoading);

    // Video page: cells, then the palette and readout panel.
    pageVideoShow = named(new QWidget, "pageVideoShow");
    auto* pShowLayout = new QHBoxLayout(pageVideoShow);
    pShowLayout->setContentsMargins(0, 0, 0, 0);
    pShowLayout->setSpacing(0);
    widgetVideoGV = named(new QWidget, "widgetVideoGV");
    // Together with the fixed columns this puts the form's minimum width at no less than 300 + 406
    // + 72 + 360 = 1138 pixels.
    widgetVideoGV->setMinimumWidth(406);
    // The layout stays empty here and is kept in a member, so that video cells can be put in
    // later.
    horizontalLayoutVideoGV = new QHBoxLayout(widgetVideoGV);
    horizontalLayoutVideoGV->setObjectName(QStringLiteral("horizontalLayoutVideoGV"));
    horizontalLayoutVideoGV->setContentsMargins(0, 0, 0, 0);
    horizontalLayoutVideoGV->setSpacing(0);
    // The only stretching column of the page: at the initial size it gets 1240 - 72 - 360 = 808
    // pixels.
    pShowLayout->addWidget(widgetVideoGV, 1);
    widgetIsothermalRuler = named(new QIsothermalRulerWidget, "widgetIsothermalRuler");
    widgetIsothermalRuler->setFixedWidth(72);
    pShowLayout->addWidget(widgetIsothermalRuler);

    widgetTemperatureValue = named(new QWidget, "widgetTemperatureValue");
    widgetTemperatureValue->setAttribute(Qt::WA_StyledBackground);
    widgetTemperatureValue->setFixedWidth(360);
    auto* pValueLayout = new QVBoxLayout(widgetTemperatureValue);
    pValueLayout->setContentsMargins(0, 0, 0, 0);
    pValueLayout->setSpacing(0);
    widgetOnlineColorize = named(new QWidget, "widgetOnlineColorize");
    // Margins, spacing and the box below use 28 + 16 + 40 + 20 = 104 pixels, which leaves 32 for
    // the title.
    widgetOnlineColorize->setFixedHeight(136);
    auto* pColorizeLayout = new QVBoxLayout(widgetOnlineColorize);
    pColorizeLayout->setContentsMargins(24, 28, 24, 20);
    pColorizeLayout->setSpacing(16);
    labelOnlineColorizeTitle = named(new QLabel, "labelOnlineColorizeTitle");
    widgetOnlineColorizeChange = named(new QWidget, "widgetOnlineColorizeChange");
    widgetOnlineColorizeChange->setAttribute(Qt::WA_StyledBackground);
    widgetOnlineColorizeChange->setFixedHeight(40);
    // The box is a plain QWidget without a clicked signal, so a click on it has to be caught
    // through its mouse events.
    widgetOnlineColorizeChange->setCursor(Qt::PointingHandCursor);
    auto* pChangeLayout = new QHBoxLayout(widgetOnlineColorizeChange);
    pChangeLayout->setContentsMargins(12, 0, 12, 0);
    labelOnlineColorizeText = named(new QLabel, "labelOnlineColorizeText");
    labelOnlineColorizeIcon = named(new QLabel, "labelOnlineColorizeIcon");
    labelOnlineColorizeIcon->setFixedSize(16, 16);
    labelOnlineColorizeIcon->setScaledContents(true);
    labelOnlineColorizeIcon->setPixmap(QPixmap(QStringLiteral(":/icon/image/icon/downward.png")));
    // The stretch lets the text take the free width and pushes the arrow to the right edge.
    pChangeLayout->addWidget(labelOnlineColorizeText, 1);
    pChangeLayout->addWidget(labelOnlineColorizeIcon);
    pColorizeLayout->addWidget(labelOnlineColorizeTitle);
    pColorizeLayout->addWidget(widgetOnlineColorizeChange);
    pValueLayout->addWidget(widgetOnlineColorize);

    widgetOnlineTempValueShow = named(new QWidget, "widgetOnlineTempValueShow");
    widgetOnlineTempValueShow->setFixedWidth(360);
    auto* pTempLayout = new QVBoxLayout(widgetOnlineTempValueShow);
    pTempLayout->setContentsMargins(0, 0, 0, 0);
    pTempLayout->setSpacing(0);
    widgetOnlineTempValShow = named(new QWidget, "widgetOnlineTempValShow");
    widgetOnlineTempValShow->setFixedHeight(80);
    auto* pTempTitleLayout = new QHBoxLayout(widgetOnlineTempValShow);
    pTempTitleLayout->setContentsMargins(24, 0, 16, 0);
    labelOnlineTempValShowTitle = named(new QLabel, "labelOnlineTempValShowTitle");
    btnDeleteTVItem = named(new QPushButton, "btnDeleteTVItem");
    btnDeleteTVItem->setFixedSize(32, 32);
    btnDeleteTVItem->setIcon(QIcon(QStringLiteral(":/icon/image/icon/delete-prohibit.png")));
    pTempTitleLayout->addWidget(labelOnlineTempValShowTitle, 1);
    pTempTitleLayout->addWidget(btnDeleteTVItem);
    pTempLayout->addWidget(widgetOnlineTempValShow);
    saOnlineTempValueShow = named(new QScrollArea, "saOnlineTempValueShow");
    // Lets the content widget follow the width of the viewport and grow with its rows. Without it
    // the content would keep its own size.
    saOnlineTempValueShow->setWidgetResizable(true);
    sawcTempValueShow = named(new QWidget, "sawcTempValueShow");
    verticalLayoutTempValueShow = new QVBoxLayout(sawcTempValueShow);
    verticalLayoutTempValueShow->setObjectName(QStringLiteral("verticalLayoutTempValueShow"));
    verticalLayoutTempValueShow->setContentsMargins(0, 0, 0, 0);
    // The scroll area takes ownership of the content widget. Qt wants the content's layout in
    // place before this call, so the layout is created first.
    saOnlineTempValueShow->setWidget(sawcTempValueShow);
    pTempLayout->addWidget(saOnlineTempValueShow, 1);
    pValueLayout->addWidget(widgetOnlineTempValueShow, 1);
    pShowLayout->addWidget(widgetTemperatureValue);

    pageAnalysisByOnline = named(new QWidget, "pageAnalysisByOnline");
    // The loading page comes first and is therefore the one shown at the start. The indexes are 0
    // for loading, 1 for video and 2 for pageAnalysisByOnline, which is left empty here.
    stackedWidgetVideo->addWidget(pageVideoLoading);
    stackedWidgetVideo->addWidget(pageVideoShow);
    stackedWidgetVideo->addWidget(pageAnalysisByOnline);

    // The slot's name also fits Qt's automatic on_object_signal scheme. Calling connectSlotsByName
    // on this form as well would run the slot twice for each click.
    connect(btnDeleteTVItem, &QPushButton::clicked, this,
            &QOnlineAnalysisWidget::on_btnDeleteTVItem_clicked);
    // Comes last because it writes to labels created above.
    retranslateUi();
}

// Sets texts only and creates nothing, so it can run again after another translator is installed.
// The Chinese source texts are the lookup keys, and tr() returns them unchanged when no
// translation is found. It leaves labelOnlineColorizeText and labelOnlineTempValShowTitle as they
// are.
void QOnlineAnalysisWidget::retranslateUi() {
    labelOnlineAnalysis->setText(tr("在线分析"));
    labelNoDeviceTip->setText(tr("暂无在线设备，请先连接设备"));
    labelNoDeviceTip1->setText(tr("暂无在线设备"));
    labelNoDeviceTip2->setText(tr("请先连接在线设备即可在线分析"));
    labelVideoLoadingText->setText(tr("设备正在加载中..."));
    labelOnlineColorizeTitle->setText(tr("伪彩"));
}
