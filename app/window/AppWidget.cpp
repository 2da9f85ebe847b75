/*
 * Builds a frameless main window around MainWindow: a title bar with logo, tool bars and window
 * buttons, and the pages below it. Tool clicks arrive through slots matched by object name, go out
 * again as signals that connectPages() ties to the online and offline pages, and move the
 * selection kept in each ToolBar. The pages answer through the title-status, save-status and move
 * slots, which repaint the bar. With no system frame, eventFilter() does the dragging, edge
 * resizing and hover tips itself, and maximising is a stored flag plus a geometry. The widgets
 * must exist before the pages are created and connected.
 */
#include "AppWidget.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include "AppSettings.h"
#include "MainWindow.h"
#include "MaskLayerDialog.h"
#include "PopupPlacement.h"
#include "QDocumentWidget.h"
#include "QOfflineAnalysisWidget.h"
#include "QOnlineAnalysisWidget.h"
#include "TipMessageBox.h"

namespace {

// Width in pixels of the strip along each window edge where a press resizes instead of moving.
constexpr int kEdgeMargin = 10;
// The title bar's fixed height. It is the 70 px tool stack plus the 1 px margins above and below
// it, so the three values change together. It also gives the title strip tested when a window is
// restored.
constexpr int kTitleHeight = 72;

const QString kIconPrefix = QStringLiteral(":/icon/image/icon/");

// Style of a tool button. The selected tool is shown by disabling its button, so in an enabled bar
// the :disabled rule paints the blue highlight. In a disabled bar every button is disabled and the
// same rule must stay transparent, or all of them would look selected.
QString toolStyle(bool bBarEnabled) {
    return QStringLiteral(
               "QPushButton{background:transparent;border:none;border-radius:8px;}"
               "QPushButton:hover{background:#3F3F3F;}"
               "QPushButton:pressed{background:#005FFC;}"
               "QPushButton:disabled{background:%1;}")
        .arg(bBarEnabled ? QStringLiteral("#005FFC") : QStringLiteral("transparent"));
}

const char* const kTitleButtonStyle =
    "QPushButton{background:transparent;border:none;border-radius:3px;}"
    "QPushButton:hover{background:#3F3F3F;}"
    "QPushButton:pressed{background:#005FFC;}";

// Appended to the title bar's own style sheet, from which it cascades to the tips of the widgets
// inside the bar.
const char* const kToolTipStyle =
    "QToolTip{font-family:MiSans;font-size:14px;color:#FFFFFF;background:#262626;"
    "border:1px solid #3F3F3F;}";

// Decides between translated captions and the short "VS" and "CSV" ones. The id is read at each
// call, so it must already hold the new language when the captions are set again.
bool isChineseLanguage() {
    const int nLanguageId = g_nLanguageId.load();
    return nLanguageId == 12 || nLanguageId == 13;
}

// Normal and disabled-look icon stems of the tools, in tool-index order.
const char* const kToolNames[7] = {"Move",      "Track",  "Point",  "Line",
                                   "Rectangle", "Circle", "Polygon"};
// Each stem becomes a resource path in setButtonLook(). Index 2 gives "point.png" in an enabled
// bar and "title_disable_point.png" in a disabled one, so both pictures must exist for each entry.
const char* const kToolIcons[7] = {"move",      "track",  "point",  "line",
                                   "rectangle", "circle", "polygon"};

}  // namespace

// Maps a point in window coordinates to a region: 0 inside, 1 left, 2 right, 3 top, 4 bottom, 5
// top-left, 6 top-right, 7 bottom-left, 8 bottom-right. The cursor table in eventFilter() and the
// switch in resizeStep() rely on these numbers. Corners are tested first, because a corner point
// also satisfies both of its edges: (5, 5) has to give 5, not 1.
int AppWidget::edgeRegion(const QPoint& pos, int nWidth, int nHeight) {
    const int x = pos.x();
    const int y = pos.y();
    const bool bLeft = x < kEdgeMargin;
    const bool bRight = x > nWidth - kEdgeMargin;
    const bool bTop = y < kEdgeMargin;
    const bool bBottom = y > nHeight - kEdgeMargin;
    if (bLeft && bTop) {
        return 5;
    }
    if (bRight && bTop) {
        return 6;
    }
    if (bLeft && bBottom) {
        return 7;
    }
    if (bRight && bBottom) {
        return 8;
    }
    if (bLeft) {
        return 1;
    }
    if (bRight) {
        return 2;
    }
    if (bTop) {
        return 3;
    }
    if (bBottom) {
        return 4;
    }
    return 0;
}

// Shrinks the size to the area first and raises it to the minimum last, so the minimum wins on a
// small screen. With 1366 x 728 available, 1620 x 1024 becomes 1366 x 728; if the minimum width
// were 1400, the result would be 1400 wide and start at the area's left edge.
QRect AppWidget::fittedGeometry(const QRect& available, const QSize& size,
                                const QSize& minimumSize) {
    return centredGeometry(available, size.boundedTo(available.size()).expandedTo(minimumSize));
}

// Limits the size as fittedGeometry() does, but starts from the rectangle's own top-left instead
// of centring it. The position is worked out with the limited size, so the two steps can't be
// swapped.
QRect AppWidget::keptInside(const QRect& available, const QRect& geometry,
                            const QSize& minimumSize) {
    const QSize size = geometry.size().boundedTo(available.size()).expandedTo(minimumSize);
    return QRect(PopupPlacement::keptInside(available, geometry.topLeft(), size), size);
}

// Splits the spare room evenly. A 1620 x 1024 window in a 1920 x 1040 area at the origin lands at
// (150, 8). The area's own origin is added because on a second screen, or beside a task bar, it
// need not be (0, 0).
QRect AppWidget::centredGeometry(const QRect& available, const QSize& size) {
    int x = available.x() + (available.width() - size.width()) / 2;
    int y = available.y() + (available.height() - size.height()) / 2;
    // A window larger than the area keeps its title bar (and its top-left) inside it.
    x = qMax(x, available.x());
    y = qMax(y, available.y());
    return QRect(QPoint(x, y), size);
}

// The order matters here. setupUi() creates the container the page layout is set on, MainWindow
// must exist before its size is read and its pages are connected, and the title-status calls come
// after the buttons exist, since they give the buttons their first icons.
AppWidget::AppWidget(QWidget* parent) : QWidget(parent) {
    setupUi();
    m_pLayoutMainWindow = new QVBoxLayout(widgetMainWindow);
    m_pLayoutMainWindow->setObjectName(QStringLiteral("verticalLayoutByMainWindow"));
    m_pLayoutMainWindow->setSpacing(0);
    m_pLayoutMainWindow->setContentsMargins(0, 0, 0, 0);

    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    // The window filters its own events too; the drag and resize branches of eventFilter() test
    // for exactly this case, watched == this.
    installEventFilter(this);
    widgetTitle->installEventFilter(this);
    stackedWidgetToolBar->setCurrentIndex(0);

    m_pMainWindow = new MainWindow(this);
    m_pLayoutMainWindow->addWidget(m_pMainWindow);
    setMouseTracking(true);
    // Without tracking, a widget gets moves only while a button is held. Hover moves over a child
    // that ignores them travel up to the window, which needs them for the edge cursors. The loop
    // runs after MainWindow is created so that the widgets already in it are covered; ones created
    // later are not.
    for (QWidget* pChild : findChildren<QWidget*>()) {
        pChild->setMouseTracking(true);
    }
    // Replaces the provisional size from setupUi() with the page's own size plus the title bar.
    // The fitting below reads it back through size().
    resize(m_pMainWindow->width(), kTitleHeight + m_pMainWindow->height());

    // The designed size where the screen has room for it, else the screen's available area.
    QScreen* pScreen = screen();
    if (pScreen == nullptr) {
        pScreen = QGuiApplication::primaryScreen();
    }
    if (pScreen != nullptr) {
        setGeometry(fittedGeometry(pScreen->availableGeometry(), size(), minimumSizeHint()));
    }

    connectPages();
    // Both bars start disabled. The tool buttons are made without icons, and these two calls also
    // set the first ones.
    slot_setOnlineTitleStatus(false);
    slot_setOfflineTitleStatus(false, false);

    m_pMainWindow->registerDeviceNotification();

    for (QPushButton* pButton : m_listToolButtons) {
        pButton->installEventFilter(this);
    }
    // A QLabel has no clicked signal, so presses on these icon and caption labels are picked up in
    // handleLabelButton() through the filter.
    for (QLabel* pLabel :
         {m_pLabelOnlineContrast, m_pLabelOnlineContrastText, m_pLabelOfflineContrast,
          m_pLabelOfflineContrastText, m_pLabelOfflineExportCVS, m_pLabelOfflineExportCVSText}) {
        pLabel->installEventFilter(this);
    }
    for (QPushButton* pButton : {btnAppMin, btnAppMax, btnAppClose}) {
        pButton->installEventFilter(this);
    }

    m_pBtnOfflineTurn->hide();
    m_pBtnOfflineFlipHorizontal->hide();
    m_pBtnOfflineFlipVertically->hide();
    m_online.tools[0]->setEnabled(false);
    m_offline.tools[0]->setEnabled(false);
    setLabelButtonCaptions();
}

AppWidget::~AppWidget() = default;

// Makes a tool button without an icon; setButtonLook() supplies it later. The object name is
// functional: connectSlotsByName() uses it to find the on_<name>_clicked slot. The button also
// joins m_listToolButtons, over which the constructor installs the event filter that shows the
// tips. NoFocus leaves the keyboard focus where it was when the button is clicked.
QPushButton* AppWidget::makeToolButton(QWidget* parent, const QString& sName) {
    auto* pButton = new QPushButton(parent);
    pButton->setObjectName(sName);
    pButton->setFixedSize(40, 40);
    pButton->setIconSize(QSize(24, 24));
    pButton->setFocusPolicy(Qt::NoFocus);
    pButton->setStyleSheet(toolStyle(false));
    m_listToolButtons.append(pButton);
    return pButton;
}

QLabel* AppWidget::makeDivider(QWidget* parent, const QString& sName) {
    auto* pLabel = new QLabel(parent);
    pLabel->setObjectName(sName);
    pLabel->setFixedSize(24, 24);
    pLabel->setPixmap(QPixmap(kIconPrefix + QStringLiteral("dividingline.png")));
    pLabel->setAlignment(Qt::AlignCenter);
    return pLabel;
}

// Builds an icon with a caption under it and hands both labels back through ppIcon and ppText,
// which must not be null. The positions are fixed: the 36 px icon is centred in the 48 px width by
// its offset of 6, and the caption at 39 with height 14 ends exactly at the height of 53.
QWidget* AppWidget::makeLabelButton(QWidget* parent, const QString& sName, const QString& sIconName,
                                    const QString& sTextName, const QString& sIcon, QLabel** ppIcon,
                                    QLabel** ppText) {
    auto* pWidget = new QWidget(parent);
    pWidget->setObjectName(sName);
    pWidget->setFixedSize(48, 53);
    pWidget->setStyleSheet(QStringLiteral("background:transparent;"));
    auto* pIcon = new QLabel(pWidget);
    pIcon->setObjectName(sIconName);
    pIcon->setGeometry(6, 0, 36, 36);
    pIcon->setAlignment(Qt::AlignCenter);
    pIcon->setPixmap(QPixmap(kIconPrefix + sIcon));
    auto* pText = new QLabel(pWidget);
    pText->setObjectName(sTextName);
    pText->setGeometry(0, 39, 48, 14);
    pText->setAlignment(Qt::AlignCenter);
    *ppIcon = pIcon;
    *ppText = pText;
    return pWidget;
}

// Creates the whole widget tree by hand. Qt parents own the objects, so the member pointers are
// plain references into the tree and are not deleted separately.
void AppWidget::setupUi() {
    setObjectName(QStringLiteral("AppWidget"));
    resize(1620, 1024);
    auto* pOuter = new QVBoxLayout(this);
    pOuter->setSpacing(0);
    pOuter->setContentsMargins(0, 0, 0, 0);
    widgetApp = new QWidget(this);
    widgetApp->setObjectName(QStringLiteral("widgetApp"));
    pOuter->addWidget(widgetApp);
    auto* pAppLayout = new QVBoxLayout(widgetApp);
    pAppLayout->setSpacing(0);
    pAppLayout->setContentsMargins(0, 0, 0, 0);

    widgetTitle = new QWidget(widgetApp);
    widgetTitle->setObjectName(QStringLiteral("widgetTitle"));
    widgetTitle->setFixedHeight(kTitleHeight);
    widgetTitle->setAttribute(Qt::WA_StyledBackground, true);
    // The id selector keeps background and border on the bar itself. A rule without a selector
    // would also apply to the widgets inside it.
    widgetTitle->setStyleSheet(
        QStringLiteral("#widgetTitle{background:#262626;border:1px solid #3F3F3F;"
                       "border-bottom:none;}") +
        QString::fromLatin1(kToolTipStyle));
    auto* pTitleLayout = new QHBoxLayout(widgetTitle);
    pTitleLayout->setContentsMargins(16, 1, 16, 1);
    pTitleLayout->setSpacing(0);

    auto* pWidgetLogo = new QWidget(widgetTitle);
    pWidgetLogo->setObjectName(QStringLiteral("widgetLogo"));
    pWidgetLogo->setFixedSize(165, 40);
    labelLogo = new QLabel(pWidgetLogo);
    labelLogo->setObjectName(QStringLiteral("labelLogo"));
    labelLogo->setGeometry(0, 0, 165, 40);
    labelLogo->setPixmap(QPixmap(QStringLiteral(":/logo/image/logo/logo.png")));
    labelLogo->setScaledContents(true);
    pTitleLayout->addWidget(pWidgetLogo);

    stackedWidgetToolBar = new QStackedWidget(widgetTitle);
    stackedWidgetToolBar->setObjectName(QStringLiteral("stackedWidgetToolBar"));
    stackedWidgetToolBar->setFixedHeight(70);
    // The pages are added in the order empty, online, offline, which makes their indexes 0, 1 and
    // 2. slot_showToolBar() passes its number straight to the stack, so inserting a page here
    // shifts what callers get.
    auto* pPageNone = new QWidget(stackedWidgetToolBar);
    pPageNone->setObjectName(QStringLiteral("pageNoneToolBar"));
    stackedWidgetToolBar->addWidget(pPageNone);

    // Online tool bar.
    auto* pPageOnline = new QWidget(stackedWidgetToolBar);
    pPageOnline->setObjectName(QStringLiteral("pageOnlineAnalysisToolBar"));
    auto* pOnline = new QHBoxLayout(pPageOnline);
    pOnline->setSpacing(4);
    pOnline->setContentsMargins(0, 0, 0, 0);
    // An expanding spacer at each end of the row keeps the tools together in the middle when the
    // window gets wider.
    pOnline->addItem(new QSpacerItem(395, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (int i = 0; i < 7; ++i) {
        // Index i ties together the button, its object name, its icon stem and its tip. Index 1
        // becomes "btnOnlineTrack", which is the name on_btnOnlineTrack_clicked() is matched by.
        m_online.tools[i] =
            makeToolButton(pPageOnline, QStringLiteral("btnOnline") + kToolNames[i]);
    }
    pOnline->addWidget(m_online.tools[0]);
    pOnline->addWidget(m_online.tools[1]);
    pOnline->addWidget(makeDivider(pPageOnline, QStringLiteral("labelOnlineLine1")));
    for (int i = 2; i < 7; ++i) {
        pOnline->addWidget(m_online.tools[i]);
    }
    pOnline->addWidget(makeDivider(pPageOnline, QStringLiteral("labelOnlineLine2")));
    m_pBtnOnlineEnlarge = makeToolButton(pPageOnline, QStringLiteral("btnOnlineEnlarge"));
    m_pBtnOnlineZoomout = makeToolButton(pPageOnline, QStringLiteral("btnOnlineZoomout"));
    pOnline->addWidget(m_pBtnOnlineEnlarge);
    pOnline->addWidget(m_pBtnOnlineZoomout);
    pOnline->addWidget(makeDivider(pPageOnline, QStringLiteral("labelOnlineLine3")));
    pOnline->addWidget(makeLabelButton(
        pPageOnline, QStringLiteral("widgetOnlineContrast"), QStringLiteral("labelOnlineContrast"),
        QStringLiteral("labelOnlineContrastText"), QStringLiteral("conpal.png"),
        &m_pLabelOnlineContrast, &m_pLabelOnlineContrastText));
    pOnline->addItem(new QSpacerItem(394, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    stackedWidgetToolBar->addWidget(pPageOnline);

    // Offline tool bar.
    auto* pPageOffline = new QWidget(stackedWidgetToolBar);
    pPageOffline->setObjectName(QStringLiteral("pageOfflineAnalysisToolBar"));
    auto* pOffline = new QHBoxLayout(pPageOffline);
    pOffline->setSpacing(5);
    pOffline->setContentsMargins(0, 0, 0, 0);
    pOffline->addItem(new QSpacerItem(234, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (int i = 0; i < 7; ++i) {
        m_offline.tools[i] =
            makeToolButton(pPageOffline, QStringLiteral("btnOffline") + kToolNames[i]);
    }
    pOffline->addWidget(m_offline.tools[0]);
    pOffline->addWidget(m_offline.tools[1]);
    pOffline->addWidget(makeDivider(pPageOffline, QStringLiteral("labelOfflineLine1")));
    for (int i = 2; i < 7; ++i) {
        pOffline->addWidget(m_offline.tools[i]);
    }
    pOffline->addWidget(makeDivider(pPageOffline, QStringLiteral("labelOfflineLine2")));
    m_pBtnOfflineEnlarge = makeToolButton(pPageOffline, QStringLiteral("btnOfflineEnlarge"));
    m_pBtnOfflineZoomout = makeToolButton(pPageOffline, QStringLiteral("btnOfflineZoomout"));
    m_pBtnOfflineTurn = makeToolButton(pPageOffline, QStringLiteral("btnOfflineTurn"));
    m_pBtnOfflineFlipHorizontal =
        makeToolButton(pPageOffline, QStringLiteral("btnOfflineFlipHorizontal"));
    m_pBtnOfflineFlipVertically =
        makeToolButton(pPageOffline, QStringLiteral("btnOfflineFlipVertically"));
    for (QPushButton* pButton : {m_pBtnOfflineEnlarge, m_pBtnOfflineZoomout, m_pBtnOfflineTurn,
                                 m_pBtnOfflineFlipHorizontal, m_pBtnOfflineFlipVertically}) {
        pOffline->addWidget(pButton);
    }
    pOffline->addWidget(makeDivider(pPageOffline, QStringLiteral("labelOfflineLine3")));
    m_pBtnOfflineSave = makeToolButton(pPageOffline, QStringLiteral("btnOfflineSave"));
    m_pBtnOfflineSaveAs = makeToolButton(pPageOffline, QStringLiteral("btnOfflineSaveAs"));
    pOffline->addWidget(m_pBtnOfflineSave);
    pOffline->addWidget(m_pBtnOfflineSaveAs);
    pOffline->addWidget(makeDivider(pPageOffline, QStringLiteral("labelOfflineLine4")));
    pOffline->addWidget(makeLabelButton(
        pPageOffline, QStringLiteral("widgetOfflineExportCVS"),
        QStringLiteral("labeOfflineExportCVS"), QStringLiteral("labelOfflineExportCVSText"),
        QStringLiteral("csv.png"), &m_pLabelOfflineExportCVS, &m_pLabelOfflineExportCVSText));
    pOffline->addWidget(makeLabelButton(
        pPageOffline, QStringLiteral("widgetOfflineContrast"),
        QStringLiteral("labelOfflineContrast"), QStringLiteral("labelOfflineContrastText"),
        QStringLiteral("conpal.png"), &m_pLabelOfflineContrast, &m_pLabelOfflineContrastText));
    pOffline->addItem(new QSpacerItem(234, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    stackedWidgetToolBar->addWidget(pPageOffline);
    pTitleLayout->addWidget(stackedWidgetToolBar, 1);

    auto* pWidgetMenu = new QWidget(widgetTitle);
    pWidgetMenu->setObjectName(QStringLiteral("widgetMenu"));
    pWidgetMenu->setFixedSize(120, 40);
    auto* pMenuLayout = new QHBoxLayout(pWidgetMenu);
    pMenuLayout->setSpacing(0);
    pMenuLayout->setContentsMargins(0, 0, 0, 0);
    // Each row names the member pointer to fill, so one loop can create the three buttons and
    // store them in btnAppMin, btnAppMax and btnAppClose.
    const struct {
        QPushButton** ppButton;
        const char* pName;
        const char* pIcon;
    } titleButtons[] = {{&btnAppMin, "btnAppMin", "-.png"},
                        {&btnAppMax, "btnAppMax", "fagnda.png"},
                        {&btnAppClose, "btnAppClose", "closure.png"}};
    for (const auto& entry : titleButtons) {
        auto* pButton = new QPushButton(pWidgetMenu);
        pButton->setObjectName(QString::fromLatin1(entry.pName));
        pButton->setFixedSize(40, 40);
        pButton->setIconSize(QSize(24, 24));
        pButton->setIcon(QIcon(kIconPrefix + QString::fromLatin1(entry.pIcon)));
        pButton->setFocusPolicy(Qt::NoFocus);
        pButton->setStyleSheet(QString::fromLatin1(kTitleButtonStyle));
        pMenuLayout->addWidget(pButton);
        *entry.ppButton = pButton;
    }
    pTitleLayout->addWidget(pWidgetMenu);
    pAppLayout->addWidget(widgetTitle);

    widgetMainWindow = new QWidget(widgetApp);
    widgetMainWindow->setObjectName(QStringLiteral("widgetMainWindow"));
    pAppLayout->addWidget(widgetMainWindow, 1);

    for (QLabel* pText :
         {m_pLabelOnlineContrastText, m_pLabelOfflineContrastText, m_pLabelOfflineExportCVSText}) {
        QFont font(QStringLiteral("MiSans"));
        font.setPixelSize(12);
        pText->setFont(font);
    }
    // Sets texts on nearly all the tool widgets, so it can only run once both bars are built.
    retranslateUi();
    // Connects each on_<objectName>_<signal> slot to the child of that name. It has to run after
    // the children exist and are named. Renaming a button or its slot alone still compiles, but
    // the click is then no longer connected. MainWindow is created later, so its children take no
    // part in this search.
    QMetaObject::connectSlotsByName(this);
}

// Runs during setup and again on each language change. The tips of the three window buttons are
// not set here, since showToolTip() picks them at hover time.
void AppWidget::retranslateUi() {
    setWindowTitle(tr("Vexmor 2.0"));
    const QString tips[7] = {tr("选择"), tr("鼠标跟随"), tr("点"),    tr("线"),
                             tr("矩形"), tr("圆"),       tr("多边形")};
    for (int i = 0; i < 7; ++i) {
        m_online.tools[i]->setToolTip(tips[i]);
        m_offline.tools[i]->setToolTip(tips[i]);
    }
    m_pBtnOnlineEnlarge->setToolTip(tr("放大"));
    m_pBtnOfflineEnlarge->setToolTip(tr("放大"));
    m_pBtnOnlineZoomout->setToolTip(tr("缩小"));
    m_pBtnOfflineZoomout->setToolTip(tr("缩小"));
    m_pBtnOfflineTurn->setToolTip(tr("旋转"));
    m_pBtnOfflineFlipHorizontal->setToolTip(tr("左右镜像"));
    m_pBtnOfflineFlipVertically->setToolTip(tr("上下镜像"));
    // The two save buttons may show a blocking reason instead of their name, so their tips are set
    // where that choice is made.
    setOfflineSaveLook();
    m_pLabelOnlineContrast->setToolTip(tr("对比分析"));
    m_pLabelOfflineContrast->setToolTip(tr("对比分析"));
    m_pLabelOfflineExportCVS->setToolTip(tr("导出CSV"));
}

// Kept apart from retranslateUi() because the caption depends on the language id and not only on
// the translator. Outside Chinese, fixed abbreviations are used, which suit the 48 px wide labels.
void AppWidget::setLabelButtonCaptions() {
    if (isChineseLanguage()) {
        m_pLabelOnlineContrastText->setText(tr("对比分析"));
        m_pLabelOfflineContrastText->setText(tr("对比分析"));
        m_pLabelOfflineExportCVSText->setText(tr("导出CSV"));
    } else {
        m_pLabelOnlineContrastText->setText(QStringLiteral("VS"));
        m_pLabelOfflineContrastText->setText(QStringLiteral("VS"));
        m_pLabelOfflineExportCVSText->setText(QStringLiteral("CSV"));
    }
}

// Links the title bar with the pages in both directions. It needs m_pMainWindow and its pages to
// exist. The button clicks themselves are not connected here; that is done by name in setupUi().
void AppWidget::connectPages() {
    QOnlineAnalysisWidget* pOnline = m_pMainWindow->onlineAnalysisWidget();
    QOfflineAnalysisWidget* pOffline = m_pMainWindow->offlineAnalysisWidget();
    connect(m_pMainWindow, &MainWindow::signal_showToolBar, this, &AppWidget::slot_showToolBar);
    connect(this, &AppWidget::signal_moveApp, m_pMainWindow, &MainWindow::slot_moveApp);
    connect(this, &AppWidget::signal_moveApp, m_pMainWindow->documentWidget(),
            &QDocumentWidget::slot_moveApp);
    connect(this, &AppWidget::signal_moveApp, pOnline, &QOnlineAnalysisWidget::slot_moveApp);
    connect(this, &AppWidget::signal_moveApp, pOffline, &QOfflineAnalysisWidget::slot_moveApp);
    connect(m_pMainWindow, &MainWindow::signal_setOnlineTitleStatus, this,
            &AppWidget::slot_setOnlineTitleStatus);
    connect(m_pMainWindow, &MainWindow::signal_setOfflineTitleStatus, this,
            &AppWidget::slot_setOfflineTitleStatus);
    connect(m_pMainWindow, &MainWindow::signal_setOfflineSaveStatus, this,
            &AppWidget::slot_setOfflineSaveStatus);

    connect(this, &AppWidget::signal_btnOnlineMove, pOnline,
            &QOnlineAnalysisWidget::slot_btnOnlineMove);
    connect(this, &AppWidget::signal_btnOnlineTrack, pOnline,
            &QOnlineAnalysisWidget::slot_btnOnlineTrack);
    connect(this, &AppWidget::signal_btnOnlinePoint, pOnline,
            &QOnlineAnalysisWidget::slot_btnOnlinePoint);
    connect(this, &AppWidget::signal_btnOnlineLine, pOnline,
            &QOnlineAnalysisWidget::slot_btnOnlineLine);
    connect(this, &AppWidget::signal_btnOnlineRectangle, pOnline,
            &QOnlineAnalysisWidget::slot_btnOnlineRectangle);
    connect(this, &AppWidget::signal_btnOnlineCircle, pOnline,
            &QOnlineAnalysisWidget::slot_btnOnlineCircle);
    connect(this, &AppWidget::signal_btnOnlinePolygon, pOnline,
            &QOnlineAnalysisWidget::slot_btnOnlinePolygon);
    connect(this, &AppWidget::signal_btnOnlineEnlarge, pOnline,
            &QOnlineAnalysisWidget::slot_btnOnlineEnlarge);
    connect(this, &AppWidget::signal_btnOnlineZoomout, pOnline,
            &QOnlineAnalysisWidget::slot_btnOnlineZoomout);
    connect(this, &AppWidget::signal_btnOnlineContrast, pOnline,
            &QOnlineAnalysisWidget::slot_btnOnlineContrast);
    // A page can ask for the move tool itself. The slot runs the full click handler, so
    // signal_btnOnlineMove goes back to the same page. A page slot that answered it with this
    // signal every time would loop.
    connect(pOnline, &QOnlineAnalysisWidget::signal_setMoveByOnline, this,
            &AppWidget::slot_setOnlineMove);
    connect(pOnline, &QOnlineAnalysisWidget::signal_closeVideoView, this,
            &AppWidget::slot_closeVideoView);
    connect(this, &AppWidget::signal_setWindowStatus, pOnline,
            &QOnlineAnalysisWidget::slot_setWindowStatus);

    connect(this, &AppWidget::signal_btnOfflineMove, pOffline,
            &QOfflineAnalysisWidget::slot_btnOfflineMove);
    connect(this, &AppWidget::signal_btnOfflineTrack, pOffline,
            &QOfflineAnalysisWidget::slot_btnOfflineTrack);
    connect(this, &AppWidget::signal_btnOfflinePoint, pOffline,
            &QOfflineAnalysisWidget::slot_btnOfflinePoint);
    connect(this, &AppWidget::signal_btnOfflineLine, pOffline,
            &QOfflineAnalysisWidget::slot_btnOfflineLine);
    connect(this, &AppWidget::signal_btnOfflineRectangle, pOffline,
            &QOfflineAnalysisWidget::slot_btnOfflineRectangle);
    connect(this, &AppWidget::signal_btnOfflineCircle, pOffline,
            &QOfflineAnalysisWidget::slot_btnOfflineCircle);
    connect(this, &AppWidget::signal_btnOfflinePolygon, pOffline,
            &QOfflineAnalysisWidget::slot_btnOfflinePolygon);
    connect(this, &AppWidget::signal_btnOfflineEnlarge, pOffline,
            &QOfflineAnalysisWidget::slot_btnOfflineEnlarge);
    connect(this, &AppWidget::signal_btnOfflineZoomout, pOffline,
            &QOfflineAnalysisWidget::slot_btnOfflineZoomout);
    connect(this, &AppWidget::signal_btnOfflineSave, pOffline,
            &QOfflineAnalysisWidget::slot_btnOfflineSave);
    connect(this, &AppWidget::signal_btnOfflineSaveAs, pOffline,
            &QOfflineAnalysisWidget::slot_btnOfflineSaveAs);
    connect(this, &AppWidget::signal_btnOfflineExportCVS, pOffline,
            &QOfflineAnalysisWidget::slot_btnOfflineExportCVS);
    connect(this, &AppWidget::signal_btnOfflineContrast, pOffline,
            &QOfflineAnalysisWidget::slot_btnOfflineContrast);
    connect(pOffline, &QOfflineAnalysisWidget::signal_setMoveByOffline, this,
            &AppWidget::slot_setOfflineMove);
    connect(pOffline, &QOfflineAnalysisWidget::signal_closeVideoView, this,
            &AppWidget::slot_closeVideoViewByOffline);
}

// Moves the selection, which is shown by a disabled button. The old button is enabled before the
// new one is disabled, so choosing the current tool again still leaves it selected; in the reverse
// order it would end up enabled. nTool must be 0 to 6.
void AppWidget::selectTool(ToolBar& bar, int nTool) {
    bar.tools[bar.nCurrentTool]->setEnabled(true);
    bar.nCurrentTool = nTool;
    bar.tools[nTool]->setEnabled(false);
}

// The tool handlers follow one pattern: the page is told first, then the highlight moves. The
// number passed to selectTool() is the tool's index in kToolNames, from 0 for Move to 6 for
// Polygon, and has to agree with the slot's name.
void AppWidget::on_btnOnlineMove_clicked() {
    emit signal_btnOnlineMove();
    selectTool(m_online, 0);
}
void AppWidget::on_btnOnlineTrack_clicked() {
    emit signal_btnOnlineTrack();
    selectTool(m_online, 1);
}
void AppWidget::on_btnOnlinePoint_clicked() {
    emit signal_btnOnlinePoint();
    selectTool(m_online, 2);
}
void AppWidget::on_btnOnlineLine_clicked() {
    emit signal_btnOnlineLine();
    selectTool(m_online, 3);
}
void AppWidget::on_btnOnlineRectangle_clicked() {
    emit signal_btnOnlineRectangle();
    selectTool(m_online, 4);
}
void AppWidget::on_btnOnlineCircle_clicked() {
    emit signal_btnOnlineCircle();
    selectTool(m_online, 5);
}
void AppWidget::on_btnOnlinePolygon_clicked() {
    emit signal_btnOnlinePolygon();
    selectTool(m_online, 6);
}
void AppWidget::slot_setOnlineMove() {
    on_btnOnlineMove_clicked();
}
void AppWidget::on_btnOnlineEnlarge_clicked() {
    emit signal_btnOnlineEnlarge();
}
void AppWidget::on_btnOnlineZoomout_clicked() {
    emit signal_btnOnlineZoomout();
}
// Clears the toggle when the page signals the close, so the next press on the contrast label sends
// true again instead of false.
void AppWidget::slot_closeVideoView() {
    m_online.bContrastOpen = false;
}

void AppWidget::on_btnOfflineMove_clicked() {
    emit signal_btnOfflineMove();
    selectTool(m_offline, 0);
}
void AppWidget::on_btnOfflineTrack_clicked() {
    emit signal_btnOfflineTrack();
    selectTool(m_offline, 1);
}
void AppWidget::on_btnOfflinePoint_clicked() {
    emit signal_btnOfflinePoint();
    selectTool(m_offline, 2);
}
void AppWidget::on_btnOfflineLine_clicked() {
    emit signal_btnOfflineLine();
    selectTool(m_offline, 3);
}
void AppWidget::on_btnOfflineRectangle_clicked() {
    emit signal_btnOfflineRectangle();
    selectTool(m_offline, 4);
}
void AppWidget::on_btnOfflineCircle_clicked() {
    emit signal_btnOfflineCircle();
    selectTool(m_offline, 5);
}
void AppWidget::on_btnOfflinePolygon_clicked() {
    emit signal_btnOfflinePolygon();
    selectTool(m_offline, 6);
}
void AppWidget::slot_setOfflineMove() {
    on_btnOfflineMove_clicked();
}
void AppWidget::slot_closeVideoViewByOffline() {
    m_offline.bContrastOpen = false;
}
void AppWidget::on_btnOfflineEnlarge_clicked() {
    emit signal_btnOfflineEnlarge();
}
void AppWidget::on_btnOfflineZoomout_clicked() {
    emit signal_btnOfflineZoomout();
}
void AppWidget::on_btnOfflineSave_clicked() {
    emit signal_btnOfflineSave();
}
void AppWidget::on_btnOfflineSaveAs_clicked() {
    emit signal_btnOfflineSaveAs();
}

void AppWidget::slot_showToolBar(int nIndex) {
    stackedWidgetToolBar->setCurrentIndex(nIndex);
}

// Applies icon, style and enabled state together. bEnabled decides whether the button can be
// clicked, while bBarEnabled only decides how it looks when disabled: blue as the selected tool,
// or transparent as unavailable. sIcon is the file stem without ".png".
void AppWidget::setButtonLook(QPushButton* pButton, const QString& sIcon, bool bEnabled,
                              bool bBarEnabled) {
    pButton->setIcon(QIcon(kIconPrefix + sIcon + QStringLiteral(".png")));
    pButton->setStyleSheet(toolStyle(bBarEnabled));
    pButton->setEnabled(bEnabled);
}

// Switches the whole online bar. The flag is kept because the contrast label stays an enabled
// widget in either state, so its press handler has to test the flag itself.
void AppWidget::slot_setOnlineTitleStatus(bool bIsEnable) {
    m_bOnlineTitleEnabled = bIsEnable;
    const QString sPrefix = bIsEnable ? QString() : QStringLiteral("title_disable_");
    for (int i = 0; i < 7; ++i) {
        setButtonLook(m_online.tools[i], sPrefix + QLatin1String(kToolIcons[i]), bIsEnable,
                      bIsEnable);
    }
    setButtonLook(m_pBtnOnlineEnlarge, sPrefix + QStringLiteral("enlarge"), bIsEnable, bIsEnable);
    setButtonLook(m_pBtnOnlineZoomout, sPrefix + QStringLiteral("zoomout"), bIsEnable, bIsEnable);
    m_pLabelOnlineContrast->setPixmap(
        QPixmap(kIconPrefix + (bIsEnable ? QStringLiteral("conpal.png")
                                         : QStringLiteral("title_disable_contrast.png"))));
    m_pLabelOnlineContrastText->setStyleSheet(bIsEnable ? QStringLiteral("color:#FFFFFF;")
                                                        : QStringLiteral("color:#959595;"));
    // The loop above has just given all seven tools the same enabled state, which wipes out the
    // selection. The bar therefore starts again at the move tool, and the index and the disabled
    // button must agree for the next selectTool().
    m_online.nCurrentTool = 0;
    m_online.tools[0]->setEnabled(false);
}

// Three states come from the two flags. Disabled turns everything off, an enabled photo turns on
// the tools and zoom, and an enabled video leaves only the two zoom buttons usable. bPhoto drives
// the measurement tools and bZoom the zoom pair, so (true, true) gives a normal "enlarge.png" next
// to "title_disable_point.png".
void AppWidget::slot_setOfflineTitleStatus(bool bIsEnable, bool bIsVideo) {
    m_bOfflineTitleEnabled = bIsEnable;
    const bool bPhoto = bIsEnable && !bIsVideo;
    const QString sPrefix = bPhoto ? QString() : QStringLiteral("title_disable_");
    for (int i = 0; i < 7; ++i) {
        setButtonLook(m_offline.tools[i], sPrefix + QLatin1String(kToolIcons[i]), bPhoto, bPhoto);
    }
    const bool bZoom = bIsEnable;
    setButtonLook(
        m_pBtnOfflineEnlarge,
        (bZoom ? QString() : QStringLiteral("title_disable_")) + QStringLiteral("enlarge"), bZoom,
        bPhoto);
    setButtonLook(
        m_pBtnOfflineZoomout,
        (bZoom ? QString() : QStringLiteral("title_disable_")) + QStringLiteral("zoomout"), bZoom,
        bPhoto);
    setButtonLook(m_pBtnOfflineTurn,
                  bPhoto ? QStringLiteral("turn") : QStringLiteral("title_disable_turn"), bPhoto,
                  bPhoto);
    // The disabled pictures of the flip buttons don't follow the prefix-plus-stem pattern, so both
    // names are written out in full.
    setButtonLook(
        m_pBtnOfflineFlipHorizontal,
        bPhoto ? QStringLiteral("flip_horizontal") : QStringLiteral("title_disable_horizontalflip"),
        bPhoto, bPhoto);
    setButtonLook(
        m_pBtnOfflineFlipVertically,
        bPhoto ? QStringLiteral("flip_vertically") : QStringLiteral("title_disable_vertically"),
        bPhoto, bPhoto);
    // Must be set before the next call, which reads it to decide whether saving is possible.
    m_bOfflinePhotoTools = bPhoto;
    setOfflineSaveLook();
    m_pLabelOfflineExportCVS->setPixmap(
        QPixmap(kIconPrefix +
                (bPhoto ? QStringLiteral("csv.png") : QStringLiteral("title_disable_csv.png"))));
    m_pLabelOfflineContrast->setPixmap(
        QPixmap(kIconPrefix + (bPhoto ? QStringLiteral("conpal.png")
                                      : QStringLiteral("title_disable_contrast.png"))));
    const QString sCaption =
        bPhoto ? QStringLiteral("color:#FFFFFF;") : QStringLiteral("color:#959595;");
    m_pLabelOfflineExportCVSText->setStyleSheet(sCaption);
    m_pLabelOfflineContrastText->setStyleSheet(sCaption);
    // Only a photo has a selected tool. In the other states all seven buttons are simply disabled,
    // and the old index does no harm because the next photo resets it here.
    if (bPhoto) {
        m_offline.nCurrentTool = 0;
        m_offline.tools[0]->setEnabled(false);
    }
}

// Each text is a reason why that kind of save is blocked; an empty text means it is allowed. Both
// are stored, since the look is computed again later on a language change or when another file is
// shown.
void AppWidget::slot_setOfflineSaveStatus(QString sSaveBlock, QString sSaveAsBlock) {
    m_sOfflineSaveBlock = sSaveBlock;
    m_sOfflineSaveAsBlock = sSaveAsBlock;
    setOfflineSaveLook();
}

// Works out both save buttons from the stored state, so it can be called at any time and in any
// order with the slots that change it. The reasons are independent: with a photo shown and only
// m_sOfflineSaveBlock set, Save shows "title_disable_save.png" and the reason as its tip, while
// Save As stays usable.
void AppWidget::setOfflineSaveLook() {
    const struct {
        QPushButton* pButton;
        const char* icon;
        const QString& sBlock;
        QString sName;
    } buttons[] = {
        {m_pBtnOfflineSave, "save", m_sOfflineSaveBlock, tr("保存")},
        {m_pBtnOfflineSaveAs, "saveas", m_sOfflineSaveAsBlock, tr("另存为")},
    };
    for (const auto& b : buttons) {
        const bool bCan = m_bOfflinePhotoTools && b.sBlock.isEmpty();
        // bCan is passed for the bar state as well, so a blocked save button stays transparent and
        // does not get the blue of a selected tool.
        setButtonLook(b.pButton,
                      (bCan ? QString() : QStringLiteral("title_disable_")) + QLatin1String(b.icon),
                      bCan, bCan);
        b.pButton->setToolTip(b.sBlock.isEmpty() ? b.sName : b.sBlock);
    }
}

void AppWidget::on_btnAppMin_clicked() {
    btnAppMin->setEnabled(false);
    showMinimized();
    m_pMainWindow->setVideoMenuVisible(false);
    btnAppMin->setEnabled(true);
}

// Puts a remembered rectangle back although the screens may have changed since it was stored. The
// title bar is what counts, because the user needs it to drag the window.
void AppWidget::restoreGeometryChecked(const QRect& geometry) {
    // The screen that holds most of the title bar keeps the window; with none, the current one.
    const QRect titleBar(geometry.topLeft(), QSize(geometry.width(), kTitleHeight));
    QScreen* pTarget = nullptr;
    qint64 nBestArea = 0;
    for (QScreen* pScreen : QGuiApplication::screens()) {
        const QRect common = pScreen->availableGeometry().intersected(titleBar);
        // Screens that miss the title bar give an empty rectangle and area 0, so they never beat
        // the initial 0. A 1620 px bar starting at x = 1000 across two 1920 px wide screens covers
        // 920 x 72 = 66240 on the first and 700 x 72 = 50400 on the second, so the first is
        // chosen. On a tie the earlier screen stays.
        const qint64 nArea = qint64(common.width()) * common.height();
        if (nArea > nBestArea) {
            nBestArea = nArea;
            pTarget = pScreen;
        }
    }
    if (pTarget == nullptr) {
        QScreen* pScreen = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
        setGeometry(pScreen != nullptr ? fittedGeometry(pScreen->availableGeometry(),
                                                        geometry.size(), minimumSizeHint())
                                       : geometry);
        return;
    }
    setGeometry(keptInside(pTarget->availableGeometry(), geometry, minimumSizeHint()));
}

// Maximising sets the geometry to the screen's available area and leaves Qt's own window state
// alone. m_bIsMax is therefore the only record of it, and isMaximized() can't be used in its
// place. The available area leaves out the task bar.
void AppWidget::on_btnAppMax_clicked() {
    if (!m_bIsMax) {
        // Has to be read before the geometry is replaced, or restoring would bring back the
        // maximised rectangle.
        m_rectNormal = geometry();
        QScreen* pScreen = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
        if (pScreen != nullptr) {
            setGeometry(pScreen->availableGeometry());
        }
        btnAppMax->setIcon(QIcon(kIconPrefix + QStringLiteral("fagnda2.png")));
    } else {
        restoreGeometryChecked(m_rectNormal);
        btnAppMax->setIcon(QIcon(kIconPrefix + QStringLiteral("fagnda.png")));
    }
    m_bIsMax = !m_bIsMax;
    emit signal_moveApp(QPoint(0, 0));
}

// Asks before closing. exec() waits for the answer while the rest of the window stays under the
// mask. The mask and the box are children of the window and would otherwise live as long as it
// does, so each path deletes both; the accepted path does so before close().
void AppWidget::on_btnAppClose_clicked() {
    // The layer dims the whole window from inside it.
    auto* pMask = new MaskLayerDialog(this);
    pMask->show();

    auto* pBox = new TipMessageBox(this);
    pBox->setMessageType(TipMessageBox::MessageType_Question);
    QScreen* pScreen = screen();
    if (pScreen != nullptr) {
        const QRect screenRect = pScreen->geometry();
        const QRect available = pScreen->availableGeometry();
        pBox->move(screenRect.x() + (screenRect.width() - pBox->width()) / 2,
                   screenRect.y() + (available.height() - pBox->height()) / 2);
    }
    const int nResult = pBox->exec();
    if (nResult == QDialog::Accepted) {
        delete pMask;
        delete pBox;
        close();
    } else {
        delete pBox;
        delete pMask;
    }
}

// Shows a tip at the cursor at once, without the usual hover delay. The window buttons get their
// text here because the one for btnAppMax changes with m_bIsMax; other widgets use their stored
// toolTip(). An empty text shows nothing.
void AppWidget::showToolTip(QObject* watched) {
    QString sText;
    if (watched == btnAppMin) {
        sText = tr("最小化");
    } else if (watched == btnAppMax) {
        sText = m_bIsMax ? tr("向下还原") : tr("最大化");
    } else if (watched == btnAppClose) {
        sText = tr("关闭");
    } else if (auto* pWidget = qobject_cast<QWidget*>(watched)) {
        sText = pWidget->toolTip();
    }
    if (!sText.isEmpty()) {
        QToolTip::showText(QCursor::pos(), sText, qobject_cast<QWidget*>(watched));
    }
}

// Gives the icon and caption labels the behaviour of buttons. The result says whether the object
// is one of these labels, not whether the event was used up, so for them it is true for every
// event type.
bool AppWidget::handleLabelButton(QObject* watched, QEvent* event) {
    const bool bOnlineContrast =
        watched == m_pLabelOnlineContrast || watched == m_pLabelOnlineContrastText;
    const bool bOfflineContrast =
        watched == m_pLabelOfflineContrast || watched == m_pLabelOfflineContrastText;
    const bool bExport =
        watched == m_pLabelOfflineExportCVS || watched == m_pLabelOfflineExportCVSText;
    if (!bOnlineContrast && !bOfflineContrast && !bExport) {
        return false;
    }
    if (event->type() == QEvent::MouseMove) {
        showToolTip(watched);
    } else if (event->type() == QEvent::MouseButtonPress) {
        if (bOnlineContrast && m_bOnlineTitleEnabled) {
            // The flag is flipped before the signal goes out, so the page receives the wanted new
            // state: true on the first press, false on the next.
            m_online.bContrastOpen = !m_online.bContrastOpen;
            emit signal_btnOnlineContrast(m_online.bContrastOpen);
        } else if (bOfflineContrast && m_bOfflineTitleEnabled) {
            m_offline.bContrastOpen = !m_offline.bContrastOpen;
            emit signal_btnOfflineContrast(m_offline.bContrastOpen);
        } else if (bExport && m_bOfflineTitleEnabled) {
            emit signal_btnOfflineExportCVS();
        }
    }
    return true;
}

// Moves the dragged edge to the cursor but stops at the minimum size, leaving the opposite edge
// where it is. QRect's right() and bottom() are left + width - 1 and top + height - 1, hence the +
// 1 and - 1. With left 100, width 1000 and minimum width 800, right() is 1099 and nLeft stops at
// 300, which leaves exactly 800.
void AppWidget::resizeStep(const QPoint& globalPos) {
    QRect r = geometry();
    // The layout's minimum as it stands now (the stored minimum can lag behind it).
    const QSize minSize = minimumSize().expandedTo(minimumSizeHint());
    const int nLeft = qMin(globalPos.x(), r.right() - minSize.width() + 1);
    const int nTop = qMin(globalPos.y(), r.bottom() - minSize.height() + 1);
    const int nRight = qMax(globalPos.x(), r.left() + minSize.width() - 1);
    const int nBottom = qMax(globalPos.y(), r.top() + minSize.height() - 1);
    // A side uses one limited coordinate and a corner two. The numbers are those of edgeRegion().
    switch (m_nRegion) {
        case 1:
            r.setLeft(nLeft);
            break;
        case 2:
            r.setRight(nRight);
            break;
        case 3:
            r.setTop(nTop);
            break;
        case 4:
            r.setBottom(nBottom);
            break;
        case 5:
            r.setTopLeft(QPoint(nLeft, nTop));
            break;
        case 6:
            r.setTopRight(QPoint(nRight, nTop));
            break;
        case 7:
            r.setBottomLeft(QPoint(nLeft, nBottom));
            break;
        case 8:
            r.setBottomRight(QPoint(nRight, nBottom));
            break;
        default:
            return;
    }
    setGeometry(r);
}

// Sees the events of the window, the title bar, the tool and window buttons and the label buttons.
// Each path returns the base class result, which is false, so events are observed here and still
// reach their widget.
bool AppWidget::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (handleLabelButton(watched, event)) {
        return QWidget::eventFilter(watched, event);
    }
    if (type == QEvent::MouseMove && watched != this && watched != widgetTitle) {
        showToolTip(watched);
    }
    // Moves and resizes start only from presses that reach the window itself: a press that a
    // child (a button) takes never arrives here.
    if (type == QEvent::MouseButtonPress && watched == this) {
        auto* pMouse = static_cast<QMouseEvent*>(event);
        if (pMouse->button() == Qt::LeftButton) {
            // Uses the global position mapped into the window, so the result does not depend on
            // which widget the press first hit.
            m_nRegion = edgeRegion(mapFromGlobal(pMouse->globalPos()), width(), height());
            if (m_nRegion != 0) {
                m_bResizing = true;
            } else {
                m_bMoving = true;
                // The distance from the window's corner to the cursor stays constant during a
                // drag. A press at (400, 80) on a window at (100, 50) stores (300, 30); a cursor
                // at (450, 100) then moves the window to (150, 70).
                m_dragOffset = pMouse->globalPos() - pos();
            }
        }
    } else if (type == QEvent::MouseButtonRelease) {
        // Any release seen by the filter ends a drag or resize, whichever widget reports it, so no
        // state is left over for the next press.
        m_bMoving = false;
        m_bResizing = false;
        m_nRegion = 0;
        setCursor(Qt::ArrowCursor);
    } else if (type == QEvent::MouseMove && watched == this) {
        auto* pMouse = static_cast<QMouseEvent*>(event);
        // The region stays fixed during a resize. The cursor can leave the 10 px strip, for
        // example once the minimum size is reached, and working it out again would drop the edge
        // or switch to another.
        if (!m_bResizing) {
            m_nRegion = edgeRegion(mapFromGlobal(pMouse->globalPos()), width(), height());
        }
        // A maximised window is neither moved nor resized: leaving here skips both branches, and
        // region 0 removes the resize cursor.
        if (m_bIsMax) {
            m_nRegion = 0;
            setCursor(Qt::ArrowCursor);
            return QWidget::eventFilter(watched, event);
        }
        // Indexed by region, so its order must match edgeRegion(). Opposite corners share a
        // diagonal: 5 and 8 use one shape, 6 and 7 the other.
        static const Qt::CursorShape shapes[9] = {
            Qt::ArrowCursor,     Qt::SizeHorCursor,   Qt::SizeHorCursor,
            Qt::SizeVerCursor,   Qt::SizeVerCursor,   Qt::SizeFDiagCursor,
            Qt::SizeBDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor};
        setCursor(shapes[m_nRegion]);
        if (m_bResizing) {
            resizeStep(pMouse->globalPos());
        } else if (m_bMoving && (pMouse->buttons() & Qt::LeftButton)) {
            move(pMouse->globalPos() - m_dragOffset);
        } else {
            // Plain hovering leaves here, so signal_moveApp is sent only after a step of a move or
            // resize.
            return QWidget::eventFilter(watched, event);
        }
        emit signal_moveApp(pMouse->globalPos() - m_dragOffset);
    }
    return QWidget::eventFilter(watched, event);
}

// Show events can arrive repeatedly, for instance after hiding the window and showing it again.
// The flag is set before the timer is started and limits the update check to the first one.
void AppWidget::showEvent(QShowEvent* event) {
    setAttribute(Qt::WA_Mapped);
    QWidget::showEvent(event);
    if (!m_bUpdateChecked) {
        // The query waits for its reply in a local loop: ask once the window is on screen.
        m_bUpdateChecked = true;
        QTimer::singleShot(0, m_pMainWindow, &MainWindow::checkAppUpdate);
    }
}

// Captions and tips are renewed on a language change. For a window state change the online page is
// told whether the window is now minimised, so it gets true on minimising and false on coming
// back.
void AppWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        setLabelButtonCaptions();
    } else if (event->type() == QEvent::WindowStateChange) {
        emit signal_setWindowStatus(isMinimized());
    }
    QWidget::changeEvent(event);
}
