/*
 * Lists folders on the left and shows the chosen folder's files as a grid that stays light however
 * many files there are: a record per file, plain list rows added in batches, and pooled tile
 * widgets laid only over the rows near the view. Opening a folder clears the old state, reads the
 * directory on a worker and posts the records back to the GUI thread, which adds rows and places
 * tiles. Once the view rests, thumbnails for the rows in sight are decoded by workers and posted
 * back the same way. Generation and request numbers travel with each job so that late results are
 * refused. Record key, row number and tile index must agree, and the records hold the selection,
 * since tiles come and go.
 */
#include "QDocumentWidget.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <functional>

#include "AppPaths.h"
#include "AppSettings.h"
#include "FolderQuestion.h"
#include "MaskLayerDialog.h"
#include "PlainToolTip.h"
#include "PopupPlacement.h"
#include "QDocumentImportTip.h"
#include "QDocumentItemWidget.h"
#include "QFileSortDialog.h"
#include "ThermalPhotoFile.h"
#include "ToastTip.h"

namespace {

// Thumbnails are asked for once the view has rested this long on the same rows: a grid scrolled
// through quickly decodes nothing for the rows it only passes.
constexpr int kThumbnailSettleMs = 60;

// Thumbnails kept for tiles that scroll back into view, in KiB (a tile's is about 133 KiB).
constexpr int kThumbnailCacheKiB = 24 * 1024;

// The trailing slash matters: toolIcon() joins this and a file name without adding anything
// between them.
const char* const kIconDir = ":/icon/image/icon/";

// Where a tile that shows no record waits, far outside any view.
// The grid's background, as the page's style sheet gives it.
const QColor kGridBackground(0x1A, 0x1A, 0x1A);

// Four tile widths to the left and a million pixels up. updateTiles() compares against this exact
// position to find free tiles that scrolling has carried away.
const QPoint kParkedTile(-4 * 160, -1000000);

// The name includes its extension, so "edit.png" gives ":/icon/image/icon/edit.png" from the Qt
// resources.
QIcon toolIcon(const char* name) {
    return QIcon(QLatin1String(kIconDir) + QLatin1String(name));
}

// The object name does more than label the button: connectSlotsByName() in setupUi() uses it to
// find the slot, so "btnRefresh" is wired to on_btnRefresh_clicked(). The parent owns the button.
QPushButton* makeToolButton(const char* objectName, const char* icon, QWidget* pParent) {
    auto* pButton = new QPushButton(pParent);
    pButton->setObjectName(QLatin1String(objectName));
    pButton->setFixedSize(32, 32);
    pButton->setIcon(toolIcon(icon));
    pButton->setIconSize(QSize(20, 20));
    pButton->setCursor(Qt::PointingHandCursor);
    return pButton;
}

// Colours of the page, the grid and its tiles. They are style-sheet rules, not palettes: a style
// sheet on the window above the page would override palettes. The grid's spacing rule leaves 6 px
// for its scroll bar.
const char* const kPageStyle =
    "#QDocumentWidget,#pageDocumentList{background-color:#1A1A1A;}"
    "#listWidgetDocument{background-color:#1A1A1A;border:none;outline:none;}"
    "#listWidgetDocument QScrollBar:vertical{width:6px;background:transparent;border:none;"
    "margin:0px;}"
    "#listWidgetDocument QScrollBar::handle:vertical{background-color:#505050;border-radius:3px;"
    "min-height:40px;}"
    "#listWidgetDocument QScrollBar::add-line:vertical,"
    "#listWidgetDocument QScrollBar::sub-line:vertical{height:0px;}"
    "#listWidgetDocument QScrollBar::add-page:vertical,"
    "#listWidgetDocument QScrollBar::sub-page:vertical{background:transparent;}"
    "#labelDocumentImage{background-color:#373737;}"
    "#labelDocumentName1Part,#labelDocumentName2Part{font-family:\"MiSans\";font-size:13px;"
    "font-weight:400;color:#FFFFFF;}";

// The panels' own rules.
const char* const kMenuStyle =
    "#widgetDocumentMeun{background-color:#262626;border-right:1px solid #3F3F3F;"
    "border-left:1px solid #3F3F3F;}"
    "#labelDocument{font-family:\"MiSans\";font-size:20px;font-weight:500;color:#FFFFFF;}"
    "#listWidgetDirectory{background:transparent;border:none;outline:none;"
    "font-family:\"MiSans\";font-size:16px;color:#FFFFFF;}"
    "#listWidgetDirectory::item{height:48px;padding-left:15px;border:none;color:#FFFFFF;}"
    "#listWidgetDirectory::item:hover,#listWidgetDirectory::item:selected{"
    "background-color:#373737;}"
    "QToolTip{background-color:#262626;color:#FFFFFF;border:1px solid #3F3F3F;}";
const char* const kEmptyStyle =
    "#pageNoDocument{background-color:#1A1A1A;}"
    "#labelTip1{font-family:\"MiSans\";font-size:20px;color:#FFFFFF;}"
    "#labelTip2{font-family:\"MiSans\";font-size:14px;color:#959595;}"
    "#btnImportFile{font-family:\"MiSans\";font-size:16px;color:#FFFFFF;"
    "background-color:#005FFC;border:none;border-radius:8px;padding:0 16px;}";
// The rules for flat="true" reach the five icon buttons through setFlat(true) in setupUi(). The
// analysis button is not flat and is styled by its object name, with a separate look while
// disabled.
const char* const kToolStyle =
    "#widgetDocumentTool{background-color:#262626;border-bottom:1px solid #3F3F3F;}"
    "#labelDocumentPath{font-family:\"MiSans\";font-size:14px;color:#FFFFFF;}"
    "#btnDocumentImportAnalysis{font-family:\"MiSans\";font-size:14px;color:#FFFFFF;"
    "background-color:#005FFC;border:none;border-radius:8px;padding:0 12px;}"
    "#btnDocumentImportAnalysis:disabled{background-color:#001C4C;color:#808080;}"
    "QPushButton[flat=\"true\"]{background:transparent;border:none;border-radius:8px;}"
    "QPushButton[flat=\"true\"]:hover{background-color:#373737;}"
    "QToolTip{background-color:#262626;color:#FFFFFF;border:1px solid #3F3F3F;}";
const char* const kStatusStyle =
    "#widgetDocumentStatus{background-color:#262626;border-top:1px solid #3F3F3F;}"
    "#labelDocumentCount{font-family:\"MiSans\";font-size:14px;color:#FFFFFF;}";

// The grid's rows are covered by their tiles: the row itself paints nothing (no hover or focus
// panel between the tiles).
class BlankRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override {}
};

// The grid of tiles. Its rows only reserve the place of each file; the page lays tile widgets
// over the rows in and near the view. The grid tells the page when it scrolled (the page places
// its tiles before the newly shown rows are painted) and when it laid its rows out again.
class DocumentGrid : public QListWidget {
public:
    // The three callbacks are called without a test for emptiness, and calling an empty
    // std::function throws, so each must be given a target.
    DocumentGrid(QWidget* pParent, std::function<void()> onScrolled,
                 std::function<void()> onLaidOut, std::function<void(int)> onWheelDown)
        : QListWidget(pParent),
          m_onScrolled(std::move(onScrolled)),
          m_onLaidOut(std::move(onLaidOut)),
          m_onWheelDown(std::move(onWheelDown)) {
        // The viewport paints all of itself (the rule of #listWidgetDocument in kPageStyle), so it
        // is opaque: a scroll moves what is painted and repaints the uncovered strip only, not
        // every widget behind the grid and every tile in view at each wheel step.
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    // A wheel turned down tells the page how far it will scroll (in scroll-bar steps of one row
    // of tiles, times the step) before it scrolls.
    void wheelEvent(QWheelEvent* pEvent) override {
        // A wheel notch is 120 units and negative when turned down. With one notch, 3 scroll lines
        // and a single step of 280 px the distance is 120 * 3 * 280 / 120 = 840 px, then limited
        // to the page step.
        const int nAngle = pEvent->angleDelta().y();
        if (nAngle < 0) {
            // As the scroll bar moves for a wheel: at most a page at a time.
            QScrollBar* pBar = verticalScrollBar();
            m_onWheelDown(
                qMin(-nAngle * QApplication::wheelScrollLines() * pBar->singleStep() / 120,
                     pBar->pageStep()));
        }
        // Runs after the callback, because the base class stops at the scroll bar's maximum. Rows
        // added by the callback have raised that maximum by now, so the wheel can travel its whole
        // distance.
        QListWidget::wheelEvent(pEvent);
    }
    void scrollContentsBy(int dx, int dy) override {
        QListWidget::scrollContentsBy(dx, dy);
        // A scroll that comes out of updateGeometries() happens while the scroll range is still
        // being worked out, so tile placement is only scheduled. A scroll by the user places the
        // tiles at once, before the uncovered strip is painted.
        if (m_bInLayout) {
            m_onLaidOut();
        } else {
            m_onScrolled();
        }
    }
    // With WA_OpaquePaintEvent Qt no longer clears the viewport before painting, so the exposed
    // region has to be filled here or old pixels would stay between the tiles.
    void paintEvent(QPaintEvent* pEvent) override {
        {
            // The inner scope ends this painter before the base class opens its own on the same
            // viewport; two active painters on one widget are not allowed.
            QPainter painter(viewport());
            for (const QRect& rect : pEvent->region()) {
                painter.fillRect(rect, kGridBackground);
            }
        }
        QListWidget::paintEvent(pEvent);
    }
    // The flag covers just the base call, during which scrollContentsBy() may be entered. It is
    // cleared before the final callback, which runs even when the layout caused no scroll, since
    // rows can move without one.
    void updateGeometries() override {
        m_bInLayout = true;
        QListWidget::updateGeometries();
        m_bInLayout = false;
        m_onLaidOut();
    }

private:
    std::function<void()> m_onScrolled;
    std::function<void()> m_onLaidOut;
    std::function<void(int)> m_onWheelDown;
    // True while the base class recalculates the scroll bars; tells scrollContentsBy() that a
    // scroll comes from the layout and not from the user.
    bool m_bInLayout = false;
};

}  // namespace

// The order of the three calls is fixed: initWidget() attaches filters and connections to widgets
// made by setupUi(), and initDirectory() adds rows to the folder list.
QDocumentWidget::QDocumentWidget(QWidget* parent)
    : QWidget(parent),
      m_pWorkers(std::make_unique<DocumentWorkers>()),
      m_pDeleteWorker(std::make_unique<DocumentWorkers>(1)) {
    // Costs are counted in KiB. QCache starts with a maximum of 100 and discards at once an object
    // that costs more, so without this line a tile's image of about 133 would never be kept. 24576
    // KiB holds roughly 184 of them.
    m_thumbnailCache.setMaxCost(kThumbnailCacheKiB);
    // Requests copy this pointer and call it on a worker thread, so whatever is assigned here must
    // be able to run off the GUI thread.
    m_thumbnailMaker = &QDocumentItemWidget::makeThumbnail;
    setupUi();
    initWidget();
    initDirectory();
}

QDocumentWidget::~QDocumentWidget() {
    // Workers first: none may post into a page that is being taken apart. A delete under way
    // stops after the file it is removing.
    m_pDeleteWorker.reset();
    // Raising the drop flags before the workers are released lets a decode in progress notice and
    // end early instead of finishing an image that no one will show.
    dropAllThumbnailRequests();
    m_pWorkers.reset();
    // Deleting a QObject takes it out of its parent's child list, so the objects deleted here are
    // not deleted again when the base destructor removes the remaining children.
    delete m_pDeleteDirAction;
    delete m_pDirMenu;
    delete m_pToastTip;
    delete m_pImportTip;
    delete m_pFileSortDialog;
    delete m_pMaskLayer;
}

// ---------------------------------------------------------------------------------------------
// Form

void QDocumentWidget::setupUi() {
    setObjectName(QStringLiteral("QDocumentWidget"));
    resize(1540, 953);
    // A QWidget subclass does not paint a style sheet's background by itself; this attribute makes
    // it do so. The plain container widgets below need it for the same reason.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QLatin1String(kPageStyle));

    auto* pPageLayout = new QHBoxLayout(this);
    pPageLayout->setContentsMargins(0, 0, 0, 0);
    pPageLayout->setSpacing(0);

    // Left: the folder panel.
    m_pWidgetDocumentMeun = new QWidget(this);
    // Object names must match the style-sheet selectors letter for letter, this spelling included;
    // a name changed on one side only loses its styling without any error.
    m_pWidgetDocumentMeun->setObjectName(QStringLiteral("widgetDocumentMeun"));
    m_pWidgetDocumentMeun->setFixedWidth(300);
    m_pWidgetDocumentMeun->setAttribute(Qt::WA_StyledBackground);
    m_pWidgetDocumentMeun->setStyleSheet(QLatin1String(kMenuStyle));
    auto* pMenuLayout = new QVBoxLayout(m_pWidgetDocumentMeun);
    pMenuLayout->setContentsMargins(0, 0, 0, 0);
    pMenuLayout->setSpacing(0);
    auto* pTitleLayout = new QHBoxLayout();
    pTitleLayout->setContentsMargins(16, 16, 16, 16);
    pTitleLayout->setSpacing(8);
    m_pLabelDocument = new QLabel(m_pWidgetDocumentMeun);
    m_pLabelDocument->setObjectName(QStringLiteral("labelDocument"));
    m_pLabelImportTip = new QLabel(m_pWidgetDocumentMeun);
    m_pLabelImportTip->setObjectName(QStringLiteral("labelImportTip"));
    m_pLabelImportTip->setFixedSize(17, 17);
    m_pLabelImportTip->setScaledContents(true);
    m_pLabelImportTip->setPixmap(QPixmap(QStringLiteral(":/icon/image/icon/information.png")));
    m_pLabelImportTip->setCursor(Qt::PointingHandCursor);
    m_pLabelImport = new QLabel(m_pWidgetDocumentMeun);
    m_pLabelImport->setObjectName(QStringLiteral("labelImport"));
    m_pLabelImport->setFixedSize(32, 32);
    m_pLabelImport->setScaledContents(true);
    m_pLabelImport->setPixmap(QPixmap(QStringLiteral(":/group/image/group/Group 23.png")));
    m_pLabelImport->setCursor(Qt::PointingHandCursor);
    pTitleLayout->addWidget(m_pLabelDocument);
    pTitleLayout->addWidget(m_pLabelImportTip);
    pTitleLayout->addStretch();
    pTitleLayout->addWidget(m_pLabelImport);
    pMenuLayout->addLayout(pTitleLayout);
    m_pListWidgetDirectory = new QListWidget(m_pWidgetDocumentMeun);
    m_pListWidgetDirectory->setObjectName(QStringLiteral("listWidgetDirectory"));
    m_pListWidgetDirectory->setFrameShape(QFrame::NoFrame);
    m_pListWidgetDirectory->setTextElideMode(Qt::ElideMiddle);
    pMenuLayout->addWidget(m_pListWidgetDirectory);
    pPageLayout->addWidget(m_pWidgetDocumentMeun);

    // Right: the empty state and the grid.
    m_pStackedWidgetDocument = new QStackedWidget(this);
    m_pStackedWidgetDocument->setObjectName(QStringLiteral("stackedWidgetDocument"));
    pPageLayout->addWidget(m_pStackedWidgetDocument, 1);

    m_pPageNoDocument = new QWidget(m_pStackedWidgetDocument);
    m_pPageNoDocument->setObjectName(QStringLiteral("pageNoDocument"));
    m_pPageNoDocument->setAttribute(Qt::WA_StyledBackground);
    m_pPageNoDocument->setStyleSheet(QLatin1String(kEmptyStyle));
    auto* pEmptyLayout = new QVBoxLayout(m_pPageNoDocument);
    pEmptyLayout->setSpacing(12);
    pEmptyLayout->addStretch();
    m_pLabelNoneDirectory = new QLabel(m_pPageNoDocument);
    m_pLabelNoneDirectory->setObjectName(QStringLiteral("labelNoneDirectory"));
    m_pLabelNoneDirectory->setFixedSize(110, 110);
    m_pLabelNoneDirectory->setScaledContents(true);
    m_pLabelNoneDirectory->setPixmap(
        QPixmap(QStringLiteral(":/group/image/group/Group 1000008665.png")));
    pEmptyLayout->addWidget(m_pLabelNoneDirectory, 0, Qt::AlignHCenter);
    m_pLabelTip1 = new QLabel(m_pPageNoDocument);
    m_pLabelTip1->setObjectName(QStringLiteral("labelTip1"));
    pEmptyLayout->addWidget(m_pLabelTip1, 0, Qt::AlignHCenter);
    m_pLabelTip2 = new QLabel(m_pPageNoDocument);
    m_pLabelTip2->setObjectName(QStringLiteral("labelTip2"));
    pEmptyLayout->addWidget(m_pLabelTip2, 0, Qt::AlignHCenter);
    pEmptyLayout->addSpacing(12);
    m_pBtnImportFile = new QPushButton(m_pPageNoDocument);
    m_pBtnImportFile->setObjectName(QStringLiteral("btnImportFile"));
    // At least the designed 157 x 40, wider for a longer translation.
    m_pBtnImportFile->setMinimumSize(157, 40);
    m_pBtnImportFile->setFixedHeight(40);
    m_pBtnImportFile->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_pBtnImportFile->setIcon(toolIcon("import.png"));
    m_pBtnImportFile->setIconSize(QSize(24, 24));
    m_pBtnImportFile->setCursor(Qt::PointingHandCursor);
    pEmptyLayout->addWidget(m_pBtnImportFile, 0, Qt::AlignHCenter);
    pEmptyLayout->addStretch();
    // Added first, so the empty state has index 0 and the grid index 1. The folder slots switch
    // pages by these numbers.
    m_pStackedWidgetDocument->addWidget(m_pPageNoDocument);

    m_pPageDocumentList = new QWidget(m_pStackedWidgetDocument);
    m_pPageDocumentList->setObjectName(QStringLiteral("pageDocumentList"));
    m_pPageDocumentList->setAttribute(Qt::WA_StyledBackground);
    auto* pListLayout = new QVBoxLayout(m_pPageDocumentList);
    pListLayout->setContentsMargins(0, 0, 0, 0);
    pListLayout->setSpacing(0);
    auto* pTool = new QWidget(m_pPageDocumentList);
    pTool->setObjectName(QStringLiteral("widgetDocumentTool"));
    pTool->setAttribute(Qt::WA_StyledBackground);
    pTool->setStyleSheet(QLatin1String(kToolStyle));
    pTool->setFixedHeight(56);
    auto* pToolLayout = new QHBoxLayout(pTool);
    pToolLayout->setContentsMargins(24, 0, 24, 0);
    pToolLayout->setSpacing(8);
    m_pLabelDocumentPath = new QLabel(pTool);
    m_pLabelDocumentPath->setObjectName(QStringLiteral("labelDocumentPath"));
    m_pLabelDocumentPath->setTextFormat(Qt::PlainText);  // a folder's path, never markup
    m_pLabelDocumentPath->setMaximumSize(650, 24);
    // The text is cut to about 600 px already; a narrow window may cut it further.
    m_pLabelDocumentPath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pToolLayout->addWidget(m_pLabelDocumentPath, 1);
    pToolLayout->addStretch();
    m_pBtnDocumentImportAnalysis = new QPushButton(pTool);
    m_pBtnDocumentImportAnalysis->setObjectName(QStringLiteral("btnDocumentImportAnalysis"));
    m_pBtnDocumentImportAnalysis->setMinimumSize(110, 32);
    m_pBtnDocumentImportAnalysis->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_pBtnDocumentImportAnalysis->setCursor(Qt::PointingHandCursor);
    pToolLayout->addWidget(m_pBtnDocumentImportAnalysis);
    pToolLayout->addSpacing(8);
    m_pBtnRefresh = makeToolButton("btnRefresh", "refresh.png", pTool);
    m_pBtnReName = makeToolButton("btnReName", "edit.png", pTool);
    m_pBtnDeleteFile = makeToolButton("btnDeleteFile", "delete.png", pTool);
    m_pBtnSeleteAll = makeToolButton("btnSeleteAll", "selectall.png", pTool);
    m_pBtnRanking = makeToolButton("btnRanking", "ranking.png", pTool);
    for (QPushButton* pButton :
         {m_pBtnRefresh, m_pBtnReName, m_pBtnDeleteFile, m_pBtnSeleteAll, m_pBtnRanking}) {
        // Besides dropping the raised look, this sets the property that the flat rules in
        // kToolStyle select on.
        pButton->setFlat(true);
        pToolLayout->addWidget(pButton);
    }
    pListLayout->addWidget(pTool);
    // Scrolling places tiles immediately, a new layout only starts the tile timer, and a wheel
    // turn may add rows first. The layout callback can already fire during the setters below,
    // before initWidget() has created that timer; scheduleTileUpdate() allows for it.
    m_pListWidgetDocument = new DocumentGrid(
        m_pPageDocumentList, [this]() { updateTiles(); }, [this]() { scheduleTileUpdate(); },
        [this](int nDistance) { growForWheel(nDistance); });
    m_pListWidgetDocument->setUniformItemSizes(true);  // every row is one tile
    m_pListWidgetDocument->setObjectName(QStringLiteral("listWidgetDocument"));
    m_pListWidgetDocument->setMinimumWidth(350);
    m_pListWidgetDocument->setFrameShape(QFrame::NoFrame);
    // The list's own selection stays off because the selection lives in the records and in
    // m_vecSelectedIndex, and is changed by the tiles' signals.
    m_pListWidgetDocument->setSelectionMode(QAbstractItemView::NoSelection);
    m_pListWidgetDocument->setFocusPolicy(Qt::NoFocus);
    m_pListWidgetDocument->setItemDelegate(new BlankRowDelegate(m_pListWidgetDocument));
    pListLayout->addWidget(m_pListWidgetDocument, 1);
    auto* pStatus = new QWidget(m_pPageDocumentList);
    pStatus->setObjectName(QStringLiteral("widgetDocumentStatus"));
    pStatus->setAttribute(Qt::WA_StyledBackground);
    pStatus->setStyleSheet(QLatin1String(kStatusStyle));
    pStatus->setFixedHeight(32);
    auto* pStatusLayout = new QHBoxLayout(pStatus);
    pStatusLayout->setContentsMargins(24, 0, 24, 0);
    m_pLabelDocumentCount = new QLabel(pStatus);
    m_pLabelDocumentCount->setObjectName(QStringLiteral("labelDocumentCount"));
    pStatusLayout->addWidget(m_pLabelDocumentCount);
    pStatusLayout->addStretch();
    pListLayout->addWidget(pStatus);
    m_pStackedWidgetDocument->addWidget(m_pPageDocumentList);
    m_pStackedWidgetDocument->setCurrentIndex(0);

    retranslateUi();
    m_pLabelDocumentCount->setText(tr("个项目"));
    // Connects the on_<object>_<signal> slots to the children by object name, so it must come
    // after every such child exists and has its name. Renaming a widget or a slot breaks its
    // connection at run time, not at compile time.
    QMetaObject::connectSlotsByName(this);
}

// Sets the texts that do not depend on state. The path, the count and the folder menu's action are
// rebuilt by updateLanguageText(), which changeEvent() calls right after this.
void QDocumentWidget::retranslateUi() {
    m_pLabelDocument->setText(tr("素材库"));
    m_pLabelTip1->setText(tr("这里还没有文件"));
    m_pLabelTip2->setText(tr("暂无素材，请连接设备并选择设备图库文件夹例如“DCIM”"));
    m_pBtnImportFile->setText(tr("导入文件"));
    m_pBtnDocumentImportAnalysis->setText(tr("导入分析"));
    m_pBtnRefresh->setToolTip(tr("刷新"));
    m_pBtnReName->setToolTip(tr("重命名"));
    m_pBtnDeleteFile->setToolTip(tr("删除"));
    m_pBtnSeleteAll->setToolTip(tr("全选"));
    m_pBtnRanking->setToolTip(tr("排序"));
}

void QDocumentWidget::initWidget() {
    // Without tracking, move events arrive only while a button is held, and eventFilter() needs
    // them to show the tool tips. The loop reaches the widgets that exist now; acquireTile() sets
    // the attribute on tiles made later.
    for (QWidget* pChild : findChildren<QWidget*>()) {
        pChild->setAttribute(Qt::WA_MouseTracking);
    }
    // The folder list's viewport is watched along with the list because mouse and context-menu
    // events over the rows are delivered to the viewport.
    for (QObject* pWatched : std::initializer_list<QObject*>{
             m_pBtnRefresh, m_pBtnReName, m_pBtnDeleteFile, m_pBtnSeleteAll, m_pBtnRanking,
             m_pLabelImportTip, m_pLabelImport, m_pListWidgetDirectory,
             m_pListWidgetDirectory->viewport()}) {
        pWatched->installEventFilter(this);
    }
    m_pListWidgetDirectory->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Nothing is selected yet, so the file actions start disabled, the same state
    // updateSelectionStatus() restores for an empty selection.
    setFileButtonsEnabled(false, false);
    m_pBtnDocumentImportAnalysis->setEnabled(false);

    connect(m_pListWidgetDocument->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &QDocumentWidget::slot_documentItemLoadingByScrollBar);
    m_pImportTip = new QDocumentImportTip(m_pWidgetDocumentMeun);
    m_pFileSortDialog = new QFileSortDialog(this);
    m_pToastTip = new ToastTip(this);
    m_pDirMenu = new QMenu(this);
    m_pMaskLayer = new MaskLayerDialog(this);
    connect(m_pFileSortDialog, &QFileSortDialog::signal_setFileSortType, this,
            &QDocumentWidget::slot_setFileSortType);
    connect(m_pFileSortDialog, &QFileSortDialog::signal_setFileSortOrder, this,
            &QDocumentWidget::slot_setFileSortOrder);
    connect(m_pFileSortDialog, &QFileSortDialog::signal_resetFileSort, this,
            &QDocumentWidget::slot_resetFileSort);

    m_pDirMenu->setStyleSheet(QStringLiteral(
        "QMenu{background-color:#262626;border:0px solid #F3F3F3;font-family: MiSans, "
        "MiSans;font-size:14px;font-weight:400;color:#FFFFFF;}"));
    m_pDeleteDirAction = new QAction(tr("删除"), this);
    m_pDirMenu->addAction(m_pDeleteDirAction);
    connect(m_pDeleteDirAction, &QAction::triggered, this, &QDocumentWidget::slot_deleteDirPath);

    // Tiles follow the view once the grid has laid out its rows.
    m_pTileTimer = new QTimer(this);
    m_pTileTimer->setSingleShot(true);
    // An interval of 0 fires when control returns to the event loop, so several layout and scroll
    // notices in one turn lead to a single updateTiles().
    m_pTileTimer->setInterval(0);
    connect(m_pTileTimer, &QTimer::timeout, this, &QDocumentWidget::updateTiles);
    m_pThumbnailTimer = new QTimer(this);
    m_pThumbnailTimer->setSingleShot(true);
    m_pThumbnailTimer->setInterval(kThumbnailSettleMs);
    // The visible range is read when the timer fires, not when it was started, so the request is
    // for the rows in view at that moment.
    connect(m_pThumbnailTimer, &QTimer::timeout, this,
            [this]() { requestVisibleThumbnails(m_nVisibleFirst, m_nVisibleLast); });
}

// Builds the folder rows and reads the saved sort order. Entry i of m_vecDirectory belongs to row
// i of the list and entry 0 is the photo folder; writeDirectories() and slot_deleteDirPath()
// depend on both.
void QDocumentWidget::initDirectory() {
    m_vecDirectory.clear();
    const QString sPhotoDir = AppPaths::photoDir();
    if (!QDir(sPhotoDir).exists()) {
        QDir().mkpath(sPhotoDir);
    }
    auto addRow = [this](const QString& sPath) {
        // A QListWidgetItem constructed with a list appends itself to that list, so the row and
        // the vector entry are added in the same order.
        m_vecDirectory.append(qMakePair(new QListWidgetItem(m_pListWidgetDirectory), sPath));
    };
    addRow(sPhotoDir);
    for (const QString& sPath : AppSettings::readDocumentPaths()) {
        qDebug() << sPath;
        addRow(sPath);  // folders that are gone are listed all the same
    }
    updateDirectoryTexts();
    m_nSortFlag = DocumentListing::sortFlagOf(g_eFileSortType.load(), m_nSortFlag);
    // Any stored value other than descending counts as ascending.
    m_bIsAscending = g_eFileSortOrderType.load() != PublicDefsData::FileSortOrder_Descending;
    // This pair remembers the order last applied, while m_nSortFlag and m_bIsAscending hold the
    // order chosen. slot_resetFileSort() reads the folder again only when the two differ.
    m_nCurSortFlag = m_nSortFlag;
    m_bIsCurAscending = m_bIsAscending;
}

// Estimates the width without font metrics: 14 px for a character from U+4E00 to U+9FA5 and 8 px
// for any other. Seventy-five Latin letters make exactly 600 and fit; the 76th makes 608, so the
// text is cut to 75 letters plus dots. For Chinese text the 43rd character makes 602 and 42 are
// kept.
void QDocumentWidget::setDocumentPathText(QString sText) {
    int nWidth = 0;
    for (int i = 0; i < sText.size(); ++i) {
        const ushort ch = sText.at(i).unicode();
        nWidth += (ch >= 0x4E00 && ch <= 0x9FA5) ? 14 : 8;
        if (nWidth > 600) {
            m_pLabelDocumentPath->setText(sText.left(i) + QStringLiteral("..."));
            m_pLabelDocumentPath->setToolTip(plainToolTip(sText));
            return;
        }
    }
    m_pLabelDocumentPath->setText(sText);
    // A path shown whole needs no tool tip, and one left by an earlier, longer path must go.
    m_pLabelDocumentPath->setToolTip(QString());
}

// Rebuilds the texts that contain current values, from the members and not from the labels,
// because a translated sentence cannot be taken apart again.
void QDocumentWidget::updateLanguageText() {
    if (!m_sCurDirPath.isEmpty()) {
        setDocumentPathText(tr("路径：%1").arg(m_sCurDirPath));
    }
    m_nSelectedCount = m_vecSelectedIndex.size();
    updateCountText();
    m_pDeleteDirAction->setText(tr("删除"));
}

void QDocumentWidget::changeEvent(QEvent* pEvent) {
    // A language change can arrive while the page is still being built. The action is created near
    // the end of initWidget(), so once it is set the labels and buttons used below exist.
    if (pEvent->type() == QEvent::LanguageChange && m_pDeleteDirAction != nullptr) {
        retranslateUi();
        updateLanguageText();
    }
    QWidget::changeEvent(pEvent);
}

// Shares the width left over by whole columns among the gaps. At a grid width of 1240 there are 7
// columns and 120 px over; less 6 for the scroll bar, 114 / 8 gaps gives 14, reduced to 13. A grid
// narrower than two tiles, 320 px, keeps the spacing it had.
void QDocumentWidget::resizeEvent(QResizeEvent* pEvent) {
    const int nWidth = m_pListWidgetDocument->geometry().width();
    const int nColumns = nWidth / QDocumentItemWidget::kTileWidth;
    const int nRest = nWidth - nColumns * QDocumentItemWidget::kTileWidth;
    if (nWidth >= 2 * QDocumentItemWidget::kTileWidth) {
        const int nSpare = nRest - 6;
        int nSpacing =
            nSpare > 0 ? nSpare / (nColumns + 1) : (nSpare + QDocumentItemWidget::kTileWidth) / 2;
        if (nSpacing >= 1) {
            nSpacing -= 1;
        }
        m_pListWidgetDocument->setSpacing(nSpacing);
    }
    QWidget::resizeEvent(pEvent);
    // Tiles are placed by hand over their rows, so a changed width or spacing has to be followed
    // by a new placement.
    scheduleTileUpdate();
}

// ---------------------------------------------------------------------------------------------
// Toasts

QPoint QDocumentWidget::pageGlobalPos() const {
    return mapToGlobal(QPoint(0, 0));
}

void QDocumentWidget::placeToast() {
    const QPoint pos = pageGlobalPos();
    m_pToastTip->move(pos.x() - 40 + width() / 2 - m_pToastTip->width() / 2, pos.y() + 72);
}

void QDocumentWidget::showToast(const QString& sText, int nType) {
    m_pToastTip->setToastTip(sText, nType);
    // Placed after the text is set, because centring uses the toast's width.
    placeToast();
    m_pToastTip->showToastTip(true);
}

// The popups are placed in global coordinates and do not follow the window by themselves. The
// argument is not needed: each position is worked out again from the page's current place on the
// screen.
void QDocumentWidget::slot_moveApp(QPoint /*point*/) {
    PopupPlacement::moveInside(m_pImportTip,
                               m_pLabelImportTip->mapToGlobal(QPoint(0, 0)) + QPoint(-81, 37));
    placeSortPopup();
    placeToast();
}

// ---------------------------------------------------------------------------------------------
// Folders

void QDocumentWidget::on_listWidgetDirectory_itemClicked(QListWidgetItem* item) {
    // Opens the folder behind a row. The path is looked up by item pointer in m_vecDirectory,
    // since the row's text may be only the folder's name or carry a location in brackets.
    // slot_deleteDirPath() also calls this to open the row that became current.
    m_pClickedDirItem = item;
    bool bFound = false;
    for (const auto& entry : qAsConst(m_vecDirectory)) {
        if (entry.first == item) {
            m_pCurDirItem = entry.first;
            m_sCurDirPath = entry.second;
            bFound = true;
            break;
        }
    }
    if (!bFound) {
        return;
    }
    qDebug() << "选择的文件夹路径:" << m_sCurDirPath;
    if (!m_sCurDirPath.isEmpty() && QFileInfo(m_sCurDirPath).isDir()) {
        m_pStackedWidgetDocument->setCurrentIndex(1);
        loadDocument(m_sCurDirPath);
        setDocumentPathText(tr("路径：%1").arg(m_sCurDirPath));
    } else {
        showToast(tr("该路径不存在"), ToastTip::TipType_Fail);
        // The previous folder's records are cleared too; otherwise its files would stay selected
        // and countable behind the empty page.
        clearListing();
        m_pStackedWidgetDocument->setCurrentIndex(0);
    }
}

void QDocumentWidget::on_btnImportFile_clicked() {
    // The pictures folder, where a camera's and the user's photos are; never the process's
    // current directory, which is whatever started the program.
    const QString sPath = FolderQuestion::ask(nullptr, tr("选择文件夹"), AppPaths::importDir());
    // An empty answer means that no folder was chosen, so nothing changes.
    if (sPath.isEmpty()) {
        return;
    }
    importDirectory(sPath);
}

// Adds a row without opening the folder. A path already in the list, compared as exact text, is
// reported and not added a second time.
void QDocumentWidget::importDirectory(const QString& sDirPath) {
    for (const auto& entry : qAsConst(m_vecDirectory)) {
        if (entry.second == sDirPath) {
            showToast(tr("文件夹已存在"), ToastTip::TipType_Plain);
            return;
        }
    }
    qDebug() << "文件夹路径:" << sDirPath;
    qDebug() << "文件夹名称:" << QDir(sDirPath).dirName();
    m_vecDirectory.append(qMakePair(new QListWidgetItem(m_pListWidgetDirectory), sDirPath));
    // All rows are rewritten, not just the new one: an older row that had its name to itself may
    // now share it and need its location.
    updateDirectoryTexts();
    writeDirectories();
}

namespace {

// Where a folder is, for a reader: its parent folder, the home folder written "~".
QString folderLocation(const QString& sDirPath) {
    // With the home folder /home/me, /home/me/DCIM gives "~", /home/me/Pictures/DCIM gives
    // "~/Pictures" and /media/card/DCIM gives "/media/card".
    const QString sParent = QFileInfo(QDir::cleanPath(sDirPath)).path();
    const QString sHome = QDir::cleanPath(QDir::homePath());
    if (sParent == sHome) {
        return QStringLiteral("~");
    }
    // The slash added to the home path keeps /home/me2 from passing as a folder inside /home/me. A
    // home folder of "/" is left out, as every absolute path would lie in it.
    if (sHome != QLatin1String("/") && sParent.startsWith(sHome + QLatin1Char('/'))) {
        return QLatin1Char('~') + sParent.mid(sHome.size());
    }
    return sParent;
}

}  // namespace

void QDocumentWidget::updateDirectoryTexts() {
    // A row shows its folder's name; rows that share a name (the photo folder and one carried
    // over from an earlier version or pictures folder, two cameras' "DCIM") also show where each
    // one is. The whole path is the tool tip.
    QHash<QString, int> nameCounts;
    // Names are counted in a first pass because a row's text depends on the rows after it as well.
    // Two folders named DCIM become, for example, "DCIM (~/Pictures)" and "DCIM (/media/card)"; a
    // name that occurs once stands alone.
    for (const auto& entry : qAsConst(m_vecDirectory)) {
        ++nameCounts[QDir(entry.second).dirName()];
    }
    for (const auto& entry : qAsConst(m_vecDirectory)) {
        const QString sName = QDir(entry.second).dirName();
        entry.first->setText(nameCounts.value(sName) > 1 ? QStringLiteral("%1 (%2)").arg(
                                                               sName, folderLocation(entry.second))
                                                         : sName);
        entry.first->setToolTip(plainToolTip(entry.second));
    }
}

void QDocumentWidget::writeDirectories() {
    QStringList listDirs;
    // Starts at 1 because initDirectory() adds the photo folder itself at each start; saving it
    // too would list it twice.
    for (int i = 1; i < m_vecDirectory.size(); ++i) {
        listDirs.append(m_vecDirectory.at(i).second);
    }
    AppSettings::writeDocumentPaths(listDirs);
}

void QDocumentWidget::dirContextMenu(const QPoint& globalPos) {
    QWidget* pViewport = m_pListWidgetDirectory->viewport();
    // The item is remembered before exec(), which blocks while the menu is open;
    // slot_deleteDirPath() runs from inside it and reads this member. Over empty space itemAt()
    // gives null and no menu opens.
    m_pMenuDirItem = m_pListWidgetDirectory->itemAt(pViewport->mapFromGlobal(globalPos));
    if (m_pMenuDirItem == nullptr || m_pListWidgetDirectory->row(m_pMenuDirItem) == 0) {
        return;  // the photo folder cannot be removed
    }
    m_pDirMenu->exec(globalPos);
}

void QDocumentWidget::slot_deleteDirPath() {
    // The remembered item is taken and cleared at once, so that a later call cannot act on an item
    // that has been deleted.
    QListWidgetItem* pItem = m_pMenuDirItem;
    m_pMenuDirItem = nullptr;
    const int nRow = pItem != nullptr ? m_pListWidgetDirectory->row(pItem) : -1;
    // Row -1 stands for no item and row 0 is the photo folder. The upper bound guards the removal
    // from the vector below, which uses the same row number.
    if (nRow <= 0 || nRow >= m_vecDirectory.size()) {
        return;
    }
    // The pointers are compared and cleared before the item is deleted, so neither member is left
    // pointing at freed memory.
    if (pItem == m_pClickedDirItem || pItem == m_pCurDirItem) {
        clearListing();
        m_pStackedWidgetDocument->setCurrentIndex(0);
        m_pClickedDirItem = nullptr;
        m_pCurDirItem = nullptr;
        m_sCurDirPath.clear();
    }
    m_vecDirectory.remove(nRow);
    // takeItem() gives up the list's ownership, so the item has to be deleted here. The vector
    // entry went first with the same row number, which keeps the two in step.
    delete m_pListWidgetDirectory->takeItem(nRow);
    updateDirectoryTexts();
    writeDirectories();
    // After the removal the list can still have a current row; it is opened as if clicked, so the
    // page and the highlighted row show the same folder.
    if (QListWidgetItem* pCurrent = m_pListWidgetDirectory->currentItem()) {
        on_listWidgetDirectory_itemClicked(pCurrent);
    }
}

// ---------------------------------------------------------------------------------------------
// Listing

void QDocumentWidget::clearListing() {
    dropAllThumbnailRequests();  // a decode under way stops at its next read
    // restart() gives the new generation. Jobs carry the generation they were started under, and
    // applyListing() and applyThumbnail() refuse any other, which also covers results already
    // waiting in the event queue.
    m_nListingGeneration = m_pWorkers->restart();
    m_bIsListing = false;
    // Must come before the records are swapped out: tiles in use are found only through their
    // records, and one missed here would never return to the pool.
    releaseAllTiles();
    // The counts are zeroed before the grid is cleared. Clearing can move the scroll bar to its
    // maximum, and the handler then compares 0 with 0 and adds no rows.
    m_nLoadedCount = 0;
    m_nDocumentCount = 0;
    m_nSelectedCount = 0;
    m_nUnshownNames = 0;
    m_bIsSelectAll = false;
    QMap<int, DocumentItemInfo> previous;
    // The swap leaves the member empty at once, and the old map, which may be large, is handed to
    // the workers.
    previous.swap(m_mapDocumentItem);
    m_pWorkers->discard(std::move(previous));
    m_vecSelectedIndex.clear();
    m_pListWidgetDocument->clear();
    m_thumbnailCache.clear();
    m_hashThumbnailForgotten.clear();
    m_nWindowFirst = 0;
    // First 0 and last -1 stand for an empty range, so loops from first to last do not run. The
    // visible range below uses the same convention.
    m_nWindowLast = -1;
    m_pThumbnailTimer->stop();
    m_nVisibleFirst = 0;
    m_nVisibleLast = -1;
    updateSelectionStatus();
}

// Starts reading a folder and returns before any record arrives: true means the read has begun,
// not that it is complete. The old listing is cleared before the folder is checked, so a folder
// that has vanished ends up as an empty grid. An empty path returns earlier and leaves the grid as
// it is.
bool QDocumentWidget::loadDocument(QString sDirPath) {
    if (sDirPath.isEmpty()) {
        return false;
    }
    clearListing();
    m_pListWidgetDocument->setViewMode(QListView::IconMode);
    m_pListWidgetDocument->setIconSize(
        QSize(QDocumentItemWidget::kTileWidth, QDocumentItemWidget::kTileHeight));
    m_pListWidgetDocument->setResizeMode(QListView::Adjust);
    // Icon mode lets items be dragged about by default; static movement keeps each row where the
    // layout puts it, which tile placement relies on.
    m_pListWidgetDocument->setMovement(QListView::Static);
    m_pListWidgetDocument->setFlow(QListView::LeftToRight);
    if (!QFileInfo(sDirPath).isDir()) {
        return false;  // the folder is gone: nothing to list
    }
    // Zero is the view's initial spacing, so 14 is a starting value for when resizeEvent() has not
    // set one.
    if (m_pListWidgetDocument->spacing() == 0) {
        m_pListWidgetDocument->setSpacing(14);
    }

    m_bIsListing = true;
    updateSelectionStatus();  // "loading" until the records arrive
    // The generation, path and sort flags are copied for the worker, which reads no member of the
    // page. The page pointer is used only as the receiver of the queued call below.
    const quint64 nGeneration = m_nListingGeneration;
    const QDir::SortFlags flags = DocumentListing::sortFlags(m_nSortFlag, m_bIsAscending);
    m_pWorkers->start([this, nGeneration, sDirPath, flags](const std::atomic<bool>& cancel) {
        QMap<int, DocumentItemInfo> records;
        int nUnshown = 0;
        const bool bDone = DocumentListing::listDocuments(
            sDirPath, flags,
            [](const QString& sPath) { return ThermalPhotoFile::isRadiometricPhoto(sPath); },
            cancel, &records, &nUnshown);
        if (!bDone) {
            return;
        }
        // The queued call runs on the page's thread, where widgets may be touched. The lambda is
        // mutable so that the records can be moved onward; a const capture would be copied.
        QMetaObject::invokeMethod(
            this,
            [this, nGeneration, nUnshown, records = std::move(records)]() mutable {
                applyListing(nGeneration, std::move(records), nUnshown);
            },
            Qt::QueuedConnection);
    });
    return true;
}

// A read already under way may have passed over a change in the folder, so it is started again
// from the beginning. A finished listing is left alone.
void QDocumentWidget::relistIfListing() {
    if (m_bIsListing) {
        loadDocument(m_sCurDirPath);
    }
}

void QDocumentWidget::applyListing(quint64 nGeneration, QMap<int, DocumentItemInfo> records,
                                   int nUnshownNames) {
    // The generation refuses results for a folder or sort order that has been replaced; the flag
    // refuses a result when no listing is awaited.
    if (nGeneration != m_nListingGeneration || !m_bIsListing) {
        return;  // an older listing
    }
    m_mapDocumentItem = std::move(records);
    m_nUnshownNames = nUnshownNames;
    m_nDocumentCount = m_mapDocumentItem.size();
    m_vecSelectedIndex.clear();  // whatever was pressed while the folder was read
    m_bIsSelectAll = false;
    // The rows are added while m_bIsListing is still true, which makes updateTiles() return early
    // if the grid reports a scroll in between. Tiles are placed by the scheduled update, when
    // counts and flags agree.
    appendRows(qMin(DocumentListing::kFirstTiles, m_nDocumentCount));
    m_bIsListing = false;
    updateSelectionStatus();
    scheduleTileUpdate();
}

// Adds rows up to nEnd, which is not included: with 30 loaded and nEnd 45 it adds rows 30 to 44.
// Each row must land at the number of its record's key, because updateTiles() uses row numbers as
// keys. A record that already has a row is skipped, so repeating a range adds no duplicates.
void QDocumentWidget::appendRows(int nEnd) {
    const QSize size(QDocumentItemWidget::kTileWidth, QDocumentItemWidget::kTileHeight);
    for (int i = m_nLoadedCount; i < nEnd; ++i) {
        auto it = m_mapDocumentItem.find(i);
        if (it == m_mapDocumentItem.end() || it->pListWidgetItem != nullptr) {
            continue;
        }
        auto* pItem = new QListWidgetItem();
        pItem->setSizeHint(size);
        // Enabled but not selectable or draggable: the row only reserves space, and presses are
        // handled by the tile above it.
        pItem->setFlags(Qt::ItemIsEnabled);
        m_pListWidgetDocument->addItem(pItem);
        it->pListWidgetItem = pItem;
    }
    // The maximum keeps a smaller nEnd from lowering the count, which would make later batches
    // walk over rows already added.
    m_nLoadedCount = qMax(m_nLoadedCount, nEnd);
}

void QDocumentWidget::rebuildRows(int nRows) {
    QScrollBar* pBar = m_pListWidgetDocument->verticalScrollBar();
    const int nValue = pBar->value();
    releaseAllTiles();
    for (auto it = m_mapDocumentItem.begin(); it != m_mapDocumentItem.end(); ++it) {
        // clear() below deletes the items, so the pointers are dropped first. If they stayed, they
        // would dangle and appendRows() would take each record as already having a row.
        it->pListWidgetItem = nullptr;
    }
    {
        // Keep the bottom-of-grid handler out of the rebuild: the rows come back all at once.
        const QSignalBlocker blocker(pBar);
        m_pListWidgetDocument->clear();
        m_nLoadedCount = 0;
        appendRows(qMin(nRows, m_nDocumentCount));
    }
    m_nWindowFirst = 0;
    m_nWindowLast = -1;
    // Done after the blocker's scope ends, because the grid itself scrolls on the bar's
    // valueChanged signal; while blocked, the bar would move and the contents would not.
    pBar->setValue(qMin(nValue, pBar->maximum()));
    scheduleTileUpdate();
}

void QDocumentWidget::loadMoreDocument() {
    // The last batch is cut to the records there are: with 40 of 50 loaded and batches of 15, the
    // end is 50 and not 55.
    appendRows(qMin(m_nLoadedCount + DocumentListing::kMoreTiles, m_nDocumentCount));
    scheduleTileUpdate();
}

void QDocumentWidget::growForWheel(int nDistance) {
    QScrollBar* pBar = m_pListWidgetDocument->verticalScrollBar();
    const int nRows = m_pListWidgetDocument->count();
    // Besides having nothing to add, an empty grid must stop here because item(0) would be null
    // below.
    if (m_bIsListing || nRows == 0 || m_nLoadedCount >= m_nDocumentCount) {
        return;
    }
    // The wheel would run past the grid's bottom by this much: the batches of 15 that the grid
    // would get by stopping at its bottom again and again come at once, so that one turn of the
    // wheel scrolls as far in a large folder as in a small one. Rows hold no tile or thumbnail
    // until they are near the view.
    const int nBeyond = pBar->value() + nDistance - pBar->maximum();
    if (nBeyond <= 0) {
        return;
    }
    const QRect first = m_pListWidgetDocument->visualItemRect(m_pListWidgetDocument->item(0));
    // Counts the columns from the real layout: items whose top equals the first item's top are in
    // the first row. The bound on nRows ends the count when the grid has a single row and keeps
    // item() from returning null.
    int nColumns = 1;
    while (nColumns < nRows &&
           m_pListWidgetDocument->visualItemRect(m_pListWidgetDocument->item(nColumns)).top() ==
               first.top()) {
        ++nColumns;
    }
    const int nStep = qMax(1, pBar->singleStep());  // one row of tiles
    // Each layout of the grid costs in proportion to its rows: a wheel that keeps running past
    // the bottom adds at least a quarter of the rows there are, so a folder of any size is laid
    // out a few dozen times on the way down, not once per turn.
    const int nFiles = qMax((nBeyond + nStep - 1) / nStep * nColumns, nRows / 4);
    const int nBatches = (nFiles + DocumentListing::kMoreTiles - 1) / DocumentListing::kMoreTiles;
    appendRows(qMin(m_nLoadedCount + nBatches * DocumentListing::kMoreTiles, m_nDocumentCount));
    // The view normally puts off its layout. Forcing it here raises the scroll bar's maximum
    // before the grid's wheelEvent() goes on to scroll.
    m_pListWidgetDocument->doItemsLayout();  // the wheel scrolls over the new rows at once
    scheduleTileUpdate();
}

// Each arrival at the bottom adds one batch, which lengthens the scroll range, so this repeats
// until every record has a row.
void QDocumentWidget::slot_documentItemLoadingByScrollBar(int nValue) {
    if (nValue == m_pListWidgetDocument->verticalScrollBar()->maximum() &&
        m_nLoadedCount < m_nDocumentCount) {
        loadMoreDocument();
    }
    scheduleTileUpdate();
}

// Closes the gaps in the keys after records were taken out: keys 0, 2, 3 become 0, 1, 2. Tiles are
// told their new number because they send it with their signals. Thumbnail requests in progress
// keep the old number, and the code that handles them compares file paths to notice.
void QDocumentWidget::renumberRecords() {
    QMap<int, DocumentItemInfo> renumbered;
    int nNext = 0;
    for (auto it = m_mapDocumentItem.cbegin(); it != m_mapDocumentItem.cend(); ++it) {
        DocumentItemInfo info = it.value();
        info.nIndex = nNext;
        if (info.pDocumentItemWidget != nullptr) {
            info.pDocumentItemWidget->setItemIndex(nNext);
        }
        renumbered.insert(nNext, info);
        ++nNext;
    }
    m_mapDocumentItem = std::move(renumbered);
    // The selection is held by the records: rebuilt from them, in key order.
    m_vecSelectedIndex.clear();
    for (auto it = m_mapDocumentItem.cbegin(); it != m_mapDocumentItem.cend(); ++it) {
        if (it->bIsSelected) {
            m_vecSelectedIndex.append(it.key());
        }
    }
    m_nDocumentCount = m_mapDocumentItem.size();
}

// ---------------------------------------------------------------------------------------------
// Tiles near the view

bool QDocumentWidget::isMakingThumbnails() const {
    return !m_hashThumbnailPending.isEmpty() ||
           (m_pTileTimer != nullptr && m_pTileTimer->isActive()) ||
           (m_pThumbnailTimer != nullptr && m_pThumbnailTimer->isActive());
}

// Null both for an unknown index and for a record whose row is too far from the view to have a
// tile.
QDocumentItemWidget* QDocumentWidget::documentItemWidget(int nIndex) const {
    const auto it = m_mapDocumentItem.constFind(nIndex);
    return it == m_mapDocumentItem.cend() ? nullptr : it->pDocumentItemWidget;
}

// The grid can report a layout before initWidget() has made the timer, hence the null test. A
// running timer is not restarted, so a stream of notices cannot keep pushing the update back.
void QDocumentWidget::scheduleTileUpdate() {
    if (m_pTileTimer != nullptr && !m_pTileTimer->isActive()) {
        m_pTileTimer->start();
    }
}

// Takes a tile from the pool and makes a new one only when the pool is empty. The signals are
// connected once, at creation, so a reused tile does not report a press twice.
QDocumentItemWidget* QDocumentWidget::acquireTile() {
    if (!m_vecFreeTiles.isEmpty()) {
        return m_vecFreeTiles.takeLast();
    }
    // As a child of the viewport the tile is clipped to the grid, moves with its scrolling and is
    // deleted with it.
    auto* pTile = new QDocumentItemWidget(m_pListWidgetDocument->viewport());
    pTile->setAttribute(Qt::WA_MouseTracking);
    connect(pTile, &QDocumentItemWidget::singal_documentItemSelected, this,
            &QDocumentWidget::slot_documentItemSelected);
    connect(pTile, &QDocumentItemWidget::singal_documentItemDoubleClicked, this,
            &QDocumentWidget::slot_documentItemDoubleClicked);
    ++m_nTileWidgetCount;
    return pTile;
}

// A tile is either held by one record or in the free list. Clearing the record's pointer and
// appending to the list belong together; doing just one would lose the tile or show it for two
// files. Dropping the thumbnail frees the label's image, while the cache may still hold its own.
void QDocumentWidget::releaseTile(DocumentItemInfo& info) {
    QDocumentItemWidget* pTile = info.pDocumentItemWidget;
    if (pTile == nullptr) {
        return;
    }
    info.pDocumentItemWidget = nullptr;
    pTile->move(kParkedTile);
    pTile->clearThumbnail();
    m_vecFreeTiles.append(pTile);
}

void QDocumentWidget::releaseAllTiles() {
    for (int nIndex = m_nWindowFirst; nIndex <= m_nWindowLast; ++nIndex) {
        auto it = m_mapDocumentItem.find(nIndex);
        if (it != m_mapDocumentItem.end()) {
            releaseTile(*it);
        }
    }
    // Tiles of records outside the window (the window moved by a rebuild) go back as well.
    for (auto it = m_mapDocumentItem.begin(); it != m_mapDocumentItem.end(); ++it) {
        if (it->pDocumentItemWidget != nullptr) {
            releaseTile(*it);
        }
    }
}

// Everything the previous record left on a pooled tile is overwritten here. setDocumentImage()
// empties the thumbnail, so a cached one has to be set after it.
void QDocumentWidget::bindTile(DocumentItemInfo& info) {
    QDocumentItemWidget* pTile = acquireTile();
    pTile->setDocumentImage(info.sFilePath, info.bIsVideo);
    pTile->setDocumentName(info.sFileName, info.bIsHaveTempData);
    pTile->setItemIndex(info.nIndex);
    {
        const QSignalBlocker blocker(pTile);  // the record already knows its selection
        pTile->setSelectedStatus(info.bIsSelected);
    }
    info.pDocumentItemWidget = pTile;
    if (const QImage* pCached = m_thumbnailCache.object(info.sFilePath)) {
        // A cached image is held back for a photo not yet tested for temperature data. Its tile
        // stays without a thumbnail, so requestVisibleThumbnails() sends the job that also settles
        // the badge.
        if (info.bIsTempDataTested || info.bIsVideo) {
            pTile->setThumbnail(*pCached);
        }
    }
}

// Brings tiles into line with the scroll position: find the rows in view, widen them by a margin,
// release tiles outside, bind and place tiles inside, then start the wait for thumbnails. It can
// be called at any time from the GUI thread and does nothing while a listing is awaited.
void QDocumentWidget::updateTiles() {
    const int nRows = m_pListWidgetDocument->count();
    if (nRows == 0 || m_bIsListing) {
        return;
    }
    // Rows are laid out in order, so the first and last rows in view are found by halving.
    const int nViewHeight = m_pListWidgetDocument->viewport()->height();
    auto rowRect = [this](int nRow) {
        return m_pListWidgetDocument->visualItemRect(m_pListWidgetDocument->item(nRow));
    };
    int nLow = 0;
    int nHigh = nRows - 1;
    while (nLow < nHigh) {
        const int nMid = (nLow + nHigh) / 2;
        // Rectangles are relative to the viewport, so a negative bottom means the row lies wholly
        // above the view. The search ends on the first row that is at least partly below the top
        // edge.
        if (rowRect(nMid).bottom() < 0) {
            nLow = nMid + 1;
        } else {
            nHigh = nMid;
        }
    }
    const int nFirst = nLow;
    nHigh = nRows - 1;
    while (nLow < nHigh) {
        // The + 1 rounds the middle up. With low 4 and high 5, rounding down would pick 4 and set
        // low to 4 again without end; rounding up picks 5 and the range shrinks either way.
        const int nMid = (nLow + nHigh + 1) / 2;
        if (rowRect(nMid).top() >= nViewHeight) {
            nHigh = nMid - 1;
        } else {
            nLow = nMid;
        }
    }
    const int nLast = nLow;
    // Half a view's worth of rows above and below have their tiles ready as well.
    const int nMargin = (nLast - nFirst + 2) / 2;
    const int nWindowFirst = qMax(0, nFirst - nMargin);
    const int nWindowLast = qMin(nRows - 1, nLast + nMargin);

    // Tiles leaving the window are released before new ones are bound, so the rows that come in
    // reuse them and the pool stays about the size of one window.
    for (int nIndex = m_nWindowFirst; nIndex <= m_nWindowLast; ++nIndex) {
        if (nIndex >= nWindowFirst && nIndex <= nWindowLast) {
            continue;
        }
        auto it = m_mapDocumentItem.find(nIndex);
        if (it != m_mapDocumentItem.end()) {
            releaseTile(*it);
        }
    }
    m_nWindowFirst = nWindowFirst;
    m_nWindowLast = nWindowLast;
    // Uses the rows in view and not the wider window: tiles in the margin are ready, but their
    // thumbnails wait until they can be seen.
    dropThumbnailRequests(nFirst, nLast);
    for (int nIndex = nWindowFirst; nIndex <= nWindowLast; ++nIndex) {
        auto it = m_mapDocumentItem.find(nIndex);
        if (it == m_mapDocumentItem.end() || it->pListWidgetItem == nullptr) {
            continue;
        }
        if (it->pDocumentItemWidget == nullptr) {
            bindTile(*it);
        }
        // Set on each pass, also for tiles bound earlier, because a new layout or spacing may have
        // moved their rows.
        it->pDocumentItemWidget->setGeometry(
            m_pListWidgetDocument->visualItemRect(it->pListWidgetItem));
        it->pDocumentItemWidget->show();
    }
    // A changed view restarts the delay. An unchanged view leaves a running timer alone, so
    // repeated updates do not postpone the decoding, but starts an idle one, so that rows still
    // lacking a thumbnail are asked for again.
    if (nFirst != m_nVisibleFirst || nLast != m_nVisibleLast || !m_pThumbnailTimer->isActive()) {
        m_nVisibleFirst = nFirst;
        m_nVisibleLast = nLast;
        m_pThumbnailTimer->start();
    }
    // Free tiles stay shown, parked far outside the view (showing and hiding a tile costs more
    // than moving it); the grid's scrolling moves them too, so they are parked again.
    for (QDocumentItemWidget* pTile : qAsConst(m_vecFreeTiles)) {
        if (pTile->pos() != kParkedTile) {
            pTile->move(kParkedTile);
        }
    }
    // A grid that shows all its tiles without scrolling never reaches a scroll-bar stop: give it
    // the next batch at once.
    if (m_pListWidgetDocument->isVisible() &&
        m_pListWidgetDocument->verticalScrollBar()->maximum() == 0 &&
        m_nLoadedCount < m_nDocumentCount) {
        // This schedules another update, which comes back here; batches follow one another until
        // the grid can scroll or all records have rows. The visibility test above keeps a hidden
        // grid from loading the whole folder this way.
        loadMoreDocument();
    }
}

// ---------------------------------------------------------------------------------------------
// Thumbnails

void QDocumentWidget::requestThumbnail(const DocumentItemInfo& info) {
    // Pending requests are keyed by file path, so a file is not queued twice while its first
    // request is open.
    if (m_hashThumbnailPending.contains(info.sFilePath)) {
        return;
    }
    ThumbnailRequest request;
    // The numbers only rise, which lets forgetThumbnail() mark everything asked for up to a
    // certain moment as stale.
    request.nRequest = ++m_nThumbnailRequest;
    request.nIndex = info.nIndex;
    // The flag is shared by the pending table and the job. Removing the table entry leaves the
    // job's copy alive, so the worker can still read it.
    request.pDropped = std::make_shared<std::atomic<bool>>(false);
    m_hashThumbnailPending.insert(info.sFilePath, request);
    // The job gets copies because the record behind info can be renumbered or removed before a
    // worker reaches it.
    const quint64 nGeneration = m_nListingGeneration;
    const quint64 nRequest = request.nRequest;
    const std::shared_ptr<std::atomic<bool>> pDropped = request.pDropped;
    const int nIndex = info.nIndex;
    const QString sPath = info.sFilePath;
    const bool bIsVideo = info.bIsVideo;
    // Only a photo that has not been tested is checked for temperature data; a video is never
    // checked.
    const bool bTest = !bIsVideo && !info.bIsTempDataTested;
    const ThumbnailMaker maker = m_thumbnailMaker;
    m_pWorkers->start([this, nGeneration, nRequest, pDropped, nIndex, sPath, bIsVideo, bTest,
                       maker](const std::atomic<bool>& cancel) {
        if (pDropped->load()) {
            return;  // its row left the screen while the request waited
        }
        const bool bIsHaveTempData = bTest && ThermalPhotoFile::isRadiometricPhoto(sPath);
        QImage image = maker(sPath, bIsVideo, pDropped.get());
        // Checked again after the decode, the slow part. An image no longer wanted is dropped here
        // without an event to the GUI thread.
        if (cancel.load() || pDropped->load()) {
            return;
        }
        QMetaObject::invokeMethod(
            this,
            [=]() {
                applyThumbnail(nGeneration, nRequest, nIndex, sPath, image, bTest, bIsHaveTempData);
            },
            Qt::QueuedConnection);
    });
}

void QDocumentWidget::requestVisibleThumbnails(int nFirst, int nLast) {
    for (int nIndex = nFirst; nIndex <= nLast; ++nIndex) {
        const auto it = m_mapDocumentItem.constFind(nIndex);
        // A row without a tile has nowhere to show an image, and one that has its image needs no
        // job.
        if (it == m_mapDocumentItem.cend() || it->pDocumentItemWidget == nullptr ||
            it->pDocumentItemWidget->hasThumbnail()) {
            continue;
        }
        // A file that gave no thumbnail (a null image in the cache) is not decoded again.
        if ((it->bIsTempDataTested || it->bIsVideo) && m_thumbnailCache.contains(it->sFilePath)) {
            continue;
        }
        // A photo not yet tested gets here even when its image is cached, because the same job
        // brings the answer for the badge.
        requestThumbnail(*it);
    }
}

void QDocumentWidget::dropThumbnailRequests(int nFirst, int nLast) {
    for (auto it = m_hashThumbnailPending.begin(); it != m_hashThumbnailPending.end();) {
        const auto record = m_mapDocumentItem.constFind(it->nIndex);
        // The index alone is not enough: after a renumbering another file may stand at it, so the
        // path has to match too. A request dropped for that reason is made again under the file's
        // new index.
        const bool bOnScreen = it->nIndex >= nFirst && it->nIndex <= nLast &&
                               record != m_mapDocumentItem.cend() && record->sFilePath == it.key();
        if (bOnScreen) {
            ++it;
            continue;
        }
        // The flag is raised before the entry goes, as the entry is the page's way to reach it.
        // erase() returns the next entry, so the loop must not advance a second time.
        it->pDropped->store(true);
        it = m_hashThumbnailPending.erase(it);
    }
}

void QDocumentWidget::dropAllThumbnailRequests() {
    for (const ThumbnailRequest& request : qAsConst(m_hashThumbnailPending)) {
        request.pDropped->store(true);
    }
    m_hashThumbnailPending.clear();
}

// Call this when a path comes to stand for other contents. It removes the cached image, stops an
// open request and marks earlier requests as stale.
void QDocumentWidget::forgetThumbnail(const QString& sFilePath) {
    m_thumbnailCache.remove(sFilePath);
    const auto pending = m_hashThumbnailPending.find(sFilePath);
    if (pending != m_hashThumbnailPending.end()) {
        pending->pDropped->store(true);
        m_hashThumbnailPending.erase(pending);
    }
    // The drop flag cannot call back a result already posted to the event queue, so the latest
    // request number is stored as well. If it is 41, results numbered 41 or lower are refused for
    // this path and request 42 is accepted.
    m_hashThumbnailForgotten.insert(sFilePath, m_nThumbnailRequest);
}

// Takes a worker's result on the GUI thread. The image is cached even if its row has scrolled away
// or its request was dropped after posting, since it is still right for the path; only an old
// generation or a forgotten path refuses it.
void QDocumentWidget::applyThumbnail(quint64 nGeneration, quint64 nRequest, int nIndex,
                                     QString sFilePath, QImage image, bool bTested,
                                     bool bIsHaveTempData) {
    if (nGeneration != m_nListingGeneration) {
        return;  // an older listing
    }
    if (nRequest <= m_hashThumbnailForgotten.value(sFilePath, 0)) {
        return;  // asked before the name passed to another file
    }
    const auto pending = m_hashThumbnailPending.find(sFilePath);
    // The number is compared because a newer request for the same file may be pending by now; its
    // entry must stay until its own result arrives.
    if (pending != m_hashThumbnailPending.end() && pending->nRequest == nRequest) {
        m_hashThumbnailPending.erase(pending);
    }
    // The cost is the image's size in KiB and at least 1. A null image has size 0 and is stored at
    // cost 1, which records that the file gave no thumbnail.
    const int nCost = qMax(1, static_cast<int>(image.sizeInBytes() / 1024));
    // The cache owns the new QImage and may delete it at any insert, so the code below goes on
    // with its own copy. The two share their pixels, so this costs little.
    m_thumbnailCache.insert(sFilePath, new QImage(image), nCost);
    auto it = m_mapDocumentItem.find(nIndex);
    if (it == m_mapDocumentItem.end() || it->sFilePath != sFilePath) {
        scheduleTileUpdate();  // the record moved (a delete renumbered them); ask where it is now
        return;
    }
    // Without a test bIsHaveTempData is false and says nothing, so the record keeps what it knew.
    // After a test the name is set again because that call also carries the badge.
    if (bTested) {
        it->bIsTempDataTested = true;
        it->bIsHaveTempData = bIsHaveTempData;
        if (it->pDocumentItemWidget != nullptr) {
            it->pDocumentItemWidget->setDocumentName(it->sFileName, bIsHaveTempData);
        }
    }
    if (it->pDocumentItemWidget != nullptr) {
        it->pDocumentItemWidget->setThumbnail(image);
    }
}

// ---------------------------------------------------------------------------------------------
// Selection and hand-over

void QDocumentWidget::setFileButtonsEnabled(bool bRename, bool bDelete) {
    // The icon is changed along with the state, since each button has a separate picture for when
    // it is disabled.
    m_pBtnReName->setEnabled(bRename);
    m_pBtnReName->setIcon(toolIcon(bRename ? "edit.png" : "edit-prohibit.png"));
    m_pBtnDeleteFile->setEnabled(bDelete);
    m_pBtnDeleteFile->setIcon(toolIcon(bDelete ? "delete.png" : "delete-prohibit.png"));
}

// Call after each change to m_vecSelectedIndex, m_bIsListing or m_bIsDeleting; it brings the
// buttons and the count text up to date together.
void QDocumentWidget::updateSelectionStatus() {
    m_nSelectedCount = m_vecSelectedIndex.size();
    const bool bBusy = m_bIsDeleting;
    if (m_nSelectedCount > 0) {
        // Renaming needs exactly one file, deleting and analysing one or more. All three are off
        // while a delete is running.
        setFileButtonsEnabled(m_nSelectedCount == 1 && !bBusy, !bBusy);
        m_pBtnDocumentImportAnalysis->setEnabled(!bBusy);
    } else {
        setFileButtonsEnabled(false, false);
        m_pBtnDocumentImportAnalysis->setEnabled(false);
    }
    updateCountText();
}

void QDocumentWidget::updateCountText() {
    // A running delete takes precedence over a listing, and both over the plain count.
    if (m_bIsDeleting) {
        m_pLabelDocumentCount->setText(
            tr("正在删除%1/%n个项目", nullptr, m_nDeleteTotal).arg(m_nDeleteDone));
    } else if (m_bIsListing) {
        m_pLabelDocumentCount->setText(tr("正在加载..."));
    } else {
        // tr() replaces %n with its number and picks the plural form; %1 is left for arg(), so the
        // two numbers cannot be confused.
        QString sText =
            m_nSelectedCount > 0
                ? tr("%n个项目 选中%1个项目", nullptr, m_nDocumentCount).arg(m_nSelectedCount)
                : tr("%n个项目", nullptr, m_nDocumentCount);
        if (m_nUnshownNames > 0) {
            // Files whose names have no text cannot be listed; the user learns they are there.
            sText += QStringLiteral("    ") +
                     tr("另有%n个文件因文件名无法识别而未显示", nullptr, m_nUnshownNames);
        }
        m_pLabelDocumentCount->setText(sText);
    }
}

void QDocumentWidget::slot_documentItemSelected(int nIndex, bool bIsSelected) {
    auto record = m_mapDocumentItem.find(nIndex);
    if (record != m_mapDocumentItem.end()) {
        record->bIsSelected = bIsSelected;
    }
    // m_vecSelectedIndex is ascending and free of duplicates, as lower_bound() needs. With 2, 5, 9
    // selected, index 7 finds the place of 9 and gives 2, 5, 7, 9. A repeated signal for the same
    // state changes nothing.
    auto at = std::lower_bound(m_vecSelectedIndex.begin(), m_vecSelectedIndex.end(), nIndex);
    const bool bPresent = at != m_vecSelectedIndex.end() && *at == nIndex;
    if (bPresent && !bIsSelected) {
        m_vecSelectedIndex.erase(at);
    } else if (!bPresent && bIsSelected) {
        m_vecSelectedIndex.insert(at, nIndex);  // stays ascending
    }
    updateSelectionStatus();
}

void QDocumentWidget::clearSelection() {
    if (m_vecSelectedIndex.isEmpty() && !m_bIsSelectAll) {
        return;
    }
    m_bIsSelectAll = true;  // the select-all toggle below then unticks every file
    on_btnSeleteAll_clicked();
}

void QDocumentWidget::on_btnSeleteAll_clicked() {
    // The button follows its own last state and not the current count: after selecting all and
    // unticking one file, the next press clears the rest.
    const bool bSelect = !m_bIsSelectAll;
    m_vecSelectedIndex.clear();
    if (bSelect) {
        m_vecSelectedIndex.reserve(m_mapDocumentItem.size());
    }
    // The records hold the selection; only the tiles near the view show it.
    for (auto it = m_mapDocumentItem.begin(); it != m_mapDocumentItem.end(); ++it) {
        it->bIsSelected = bSelect;
        if (it->pDocumentItemWidget != nullptr) {
            // The tile's signal would enter slot_documentItemSelected() and edit the vector that
            // this loop is filling.
            const QSignalBlocker blocker(it->pDocumentItemWidget);
            it->pDocumentItemWidget->setSelectedStatus(bSelect);
        }
        if (bSelect) {
            m_vecSelectedIndex.append(it.key());  // keys ascend: the selection stays sorted
        }
    }
    m_bIsSelectAll = !m_bIsSelectAll;
    updateSelectionStatus();
}

// Hands over all selected files or none: the first missing one stops it with a message. The two
// lists run in parallel, in ascending index order. An index without a record gives a default
// record with an empty path and is caught by the same test.
void QDocumentWidget::on_btnDocumentImportAnalysis_clicked() {
    QStringList listFilePath;
    QStringList listFileName;
    for (int nIndex : qAsConst(m_vecSelectedIndex)) {
        const DocumentItemInfo info = m_mapDocumentItem.value(nIndex);
        if (info.sFilePath.isEmpty() || !QFileInfo::exists(info.sFilePath)) {
            showToast(tr("文件路径不存在，请刷新列表"), ToastTip::TipType_Fail);
            return;
        }
        listFilePath.append(info.sFilePath);
        listFileName.append(info.sFileName);
    }
    if (!listFilePath.isEmpty()) {
        emit signal_documentImportAnalysis(listFilePath, listFileName);
    }
}

// Adds the file to the selection but hands over only this one, whatever else is selected.
void QDocumentWidget::slot_documentItemDoubleClicked(int nIndex) {
    auto record = m_mapDocumentItem.find(nIndex);
    if (record != m_mapDocumentItem.end()) {
        record->bIsSelected = true;  // the tile shows it selected, and so will a later one
    }
    if (!m_vecSelectedIndex.contains(nIndex)) {
        m_vecSelectedIndex.append(nIndex);
        // Sorted again because slot_documentItemSelected() searches this vector by halving.
        std::sort(m_vecSelectedIndex.begin(), m_vecSelectedIndex.end());
    }
    updateSelectionStatus();
    const DocumentItemInfo info = m_mapDocumentItem.value(nIndex);
    if (info.sFilePath.isEmpty() || !QFileInfo::exists(info.sFilePath)) {
        showToast(tr("文件路径不存在，请刷新列表"), ToastTip::TipType_Fail);
        return;
    }
    emit signal_documentImportAnalysis(QStringList{info.sFilePath}, QStringList{info.sFileName});
}

// ---------------------------------------------------------------------------------------------
// Refresh and sorting

void QDocumentWidget::on_btnRefresh_clicked() {
    if (loadDocument(m_sCurDirPath)) {
        showToast(tr("刷新成功"), ToastTip::TipType_Success);
    } else {
        showToast(tr("刷新失败"), ToastTip::TipType_Fail);
    }
}

// Reads the shown folder again if the given path is that folder or lies anywhere below it. Both
// paths are cleaned before comparing, and the added slash keeps /a/bc/x.jpg from matching the
// folder /a/b.
void QDocumentWidget::slot_refreshDocument(QString sFilePath) {
    if (m_sCurDirPath.isEmpty() || sFilePath.isEmpty()) {
        return;
    }
    const QString sSaved = QDir::cleanPath(sFilePath);
    const QString sShown = QDir::cleanPath(m_sCurDirPath);
    if (sSaved == sShown || sSaved.startsWith(sShown + QLatin1Char('/'))) {
        loadDocument(m_sCurDirPath);
    }
}

void QDocumentWidget::placeSortPopup() {
    // Under the sort button, right edges aligned (the popup widens for longer translations).
    const int nButtonRight = m_pBtnRanking->width();
    PopupPlacement::moveInside(m_pFileSortDialog,
                               m_pBtnRanking->mapToGlobal(QPoint(0, 0)) +
                                   QPoint(nButtonRight - m_pFileSortDialog->width(), 50));
}

void QDocumentWidget::on_btnRanking_clicked() {
    // Filled from the shared sort settings each time it opens, so it shows the current choice and
    // not what it held when last closed.
    m_pFileSortDialog->initFileSortList(
        static_cast<PublicDefsData::FileSortType>(g_eFileSortType.load()),
        static_cast<PublicDefsData::FileSortOrderType>(g_eFileSortOrderType.load()));
    placeSortPopup();
    m_pFileSortDialog->show();
}

void QDocumentWidget::slot_setFileSortType(PublicDefsData::FileSortType eTypeId) {
    // The range test relies on the sort types being consecutive from name to time; a value outside
    // leaves setting and listing as they are.
    if (eTypeId < PublicDefsData::FileSort_Name || eTypeId > PublicDefsData::FileSort_Time) {
        return;
    }
    g_eFileSortType = eTypeId;
    AppSettings::setValue(QLatin1String(AppSettings::kFileSortType), int(eTypeId));
    // Only the choice is stored here. The folder is read again in slot_resetFileSort(), so
    // changing both type and order can cost a single reading.
    m_nSortFlag = DocumentListing::sortFlagOf(eTypeId, m_nSortFlag);
}

void QDocumentWidget::slot_setFileSortOrder(PublicDefsData::FileSortOrderType eTypeId) {
    if (eTypeId != PublicDefsData::FileSortOrder_Ascending &&
        eTypeId != PublicDefsData::FileSortOrder_Descending) {
        return;
    }
    g_eFileSortOrderType = eTypeId;
    AppSettings::setValue(QLatin1String(AppSettings::kFileSortOrder), int(eTypeId));
    m_bIsAscending = eTypeId == PublicDefsData::FileSortOrder_Ascending;
}

void QDocumentWidget::slot_resetFileSort() {
    // The chosen order equals the one last applied, so the rows already stand correctly and the
    // folder need not be read.
    if (m_nSortFlag == m_nCurSortFlag && m_bIsAscending == m_bIsCurAscending) {
        return;
    }
    loadDocument(m_sCurDirPath);
    m_nCurSortFlag = m_nSortFlag;
    m_bIsCurAscending = m_bIsAscending;
}

// ---------------------------------------------------------------------------------------------
// Events

bool QDocumentWidget::eventFilter(QObject* pWatched, QEvent* pEvent) {
    switch (pEvent->type()) {
        case QEvent::MouseMove: {
            for (QPushButton* pButton :
                 {m_pBtnRefresh, m_pBtnReName, m_pBtnDeleteFile, m_pBtnSeleteAll, m_pBtnRanking}) {
                if (pWatched == pButton) {
                    // Shown on the first move over the button instead of after Qt's usual hover
                    // delay. It works without a pressed button because initWidget() turned on
                    // mouse tracking.
                    QToolTip::showText(QCursor::pos(), pButton->toolTip(), pButton);
                }
            }
            break;
        }
        case QEvent::MouseButtonPress:
            // The two labels act as buttons, but a QLabel has no clicked signal, so their presses
            // are caught here. A tip already showing is left as it is.
            if (pWatched == m_pLabelImportTip && m_pImportTip != nullptr &&
                !m_pImportTip->isShowTip()) {
                PopupPlacement::moveInside(
                    m_pImportTip, m_pWidgetDocumentMeun->mapToGlobal(QPoint(0, 0)) + QPoint(7, 69));
                m_pImportTip->showTip();
            } else if (pWatched == m_pLabelImport) {
                on_btnImportFile_clicked();
            }
            break;
        case QEvent::ContextMenu:
            if (pWatched == m_pListWidgetDirectory ||
                pWatched == m_pListWidgetDirectory->viewport()) {
                dirContextMenu(static_cast<QContextMenuEvent*>(pEvent)->globalPos());
                // The event is consumed, because the list and its viewport are both watched and an
                // event passed on from one to the other would open the menu again.
                return true;
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(pWatched, pEvent);
}
