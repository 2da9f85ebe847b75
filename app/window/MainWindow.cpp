/*
 * Builds the inner window, a strip of navigation buttons beside a stack of three pages, and passes
 * signals between those pages, the settings dialog, the camera detector and the window around it.
 * The constructor creates the widgets first and connects them afterwards, so both ends of a
 * connection exist when it is made. Page changes after construction go through showPage, which
 * keeps the buttons, the stack and the pages' active state in step. When an analysis page asks for
 * a photo, m_nImportTarget remembers which one while the document page is shown, and the chosen
 * files are sent back accordingly. Camera detection is wired and started separately, by
 * registerDeviceNotification.
 */
#include "MainWindow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "AppSettings.h"
#include "CameraDetection.h"
#include "PopupPlacement.h"
#include "QDocumentWidget.h"
#include "QOfflineAnalysisWidget.h"
#include "QOnlineAnalysisWidget.h"
#include "QServerUser.h"
#include "QSettingDialog.h"

namespace {

// The disabled state doubles as the "current page" mark: showPage disables the button of the page
// on view, which turns it blue and stops it from being clicked again.
const char* const kNavButtonStyle =
    "QPushButton{background:transparent;border:none;border-radius:8px;}"
    "QPushButton:hover{background:#3F3F3F;}"
    "QPushButton:pressed{background:#3F3F3F;}"
    "QPushButton:disabled{background:#005FFC;}";

// The object name matters beyond styling: connectSlotsByName pairs it with a slot, so
// "btnDocument" reaches on_btnDocument_clicked. Changing one name without the other leaves the
// button dead, with no compile error.
QPushButton* makeNavButton(QWidget* parent, const char* pName, const char* pIcon) {
    auto* pButton = new QPushButton(parent);
    pButton->setObjectName(QString::fromLatin1(pName));
    pButton->setFixedSize(40, 40);
    pButton->setIcon(QIcon(QStringLiteral(":/icon/image/icon/") + QString::fromLatin1(pIcon)));
    pButton->setIconSize(QSize(24, 24));
    pButton->setFocusPolicy(Qt::NoFocus);
    pButton->setStyleSheet(QString::fromLatin1(kNavButtonStyle));
    return pButton;
}

// Adds a page to the stack in a holder of the form's name; the page keeps its own object name,
// which its style sheet selects. The page is built inside its holder, so its widgets take their
// style once, where a finished page moved into the window would have every widget's style worked
// out again.
template <typename Page>
Page* addPage(QStackedWidget* pStack, const char* pHolderName) {
    // The stack holds the holder, not the page, so the stack's index belongs to the holder while
    // the caller gets the page itself. Ownership runs stack, holder, page, so nothing here needs
    // deleting by hand.
    auto* pHolder = new QWidget(pStack);
    pHolder->setObjectName(QString::fromLatin1(pHolderName));
    auto* pLayout = new QVBoxLayout(pHolder);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pStack->addWidget(pHolder);
    auto* pPage = new Page(pHolder);
    pLayout->addWidget(pPage);
    return pPage;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setupUi();
    // Points at the program-wide translator, which this window does not own or delete.
    m_pTranslator = &g_translator;

    // Without tracking, a widget reports mouse moves only while a button is held down. The search
    // is recursive but covers just the widgets that exist now; one created later has to turn
    // tracking on for itself.
    setMouseTracking(true);
    m_pCentralWidget->setMouseTracking(true);
    for (QWidget* pChild : findChildren<QWidget*>()) {
        pChild->setMouseTracking(true);
    }

    // The first page is set directly instead of through showPage, so signal_showToolBar is not
    // emitted and setPageActive is not called during construction.
    m_pBtnDocument->setEnabled(false);
    m_pBtnOnlineAnalysis->setEnabled(true);
    m_pBtnOfflineAnalysis->setEnabled(true);
    m_pStackedWidgetOperate->setCurrentIndex(Page_Document);

    // These connections form the photo round trip: an analysis page asks, the document page is
    // shown, and its import signal comes back here to be routed to the page that asked.
    connect(m_pDocumentWidget, &QDocumentWidget::signal_documentImportAnalysis, this,
            &MainWindow::slot_documentImportAnalysis);
    connect(m_pOnlineAnalysisWidget, &QOnlineAnalysisWidget::signal_closeVideoView, this,
            &MainWindow::slot_closeVideoView);
    connect(m_pOnlineAnalysisWidget, &QOnlineAnalysisWidget::signal_setSelectPhoto, this,
            &MainWindow::slot_setSelectPhotoByOnlineAnalysis);
    connect(m_pOfflineAnalysisWidget, &QOfflineAnalysisWidget::signal_setSelectPhoto, this,
            &MainWindow::slot_setSelectPhotoByOffineAnalysis);
    connect(this, &MainWindow::signal_setSelectPhotoByOnlineAnalysis, m_pOnlineAnalysisWidget,
            &QOnlineAnalysisWidget::slot_setSelectPhotoByOnlineAnalysis);
    connect(this, &MainWindow::signal_setSelectPhotoByOfflineAnalysis, m_pOfflineAnalysisWidget,
            &QOfflineAnalysisWidget::slot_setSelectFileByOfflineAnalysis);
    connect(m_pOnlineAnalysisWidget, &QOnlineAnalysisWidget::signal_setOnlineTitleStatus, this,
            &MainWindow::slot_setOnlineTitleStatus);
    connect(m_pOfflineAnalysisWidget, &QOfflineAnalysisWidget::signal_setOfflineTitleStatus, this,
            &MainWindow::slot_setOffineTitleStatus);
    connect(m_pOfflineAnalysisWidget, &QOfflineAnalysisWidget::signal_setOfflineSaveStatus, this,
            &MainWindow::signal_setOfflineSaveStatus);

    // Created after setupUi, so neither the matching of slots by name nor the mouse tracking loop
    // above applies to the dialog's widgets.
    m_pSettingDialog = new QSettingDialog(this);
    connect(m_pSettingDialog, &QSettingDialog::signal_resetLanguage, this,
            &MainWindow::slot_resetLanguage);
    connect(m_pSettingDialog, &QSettingDialog::signal_resetTemperatureUnit, this,
            &MainWindow::slot_resetTemperatureUnit);
    // The measurement settings go straight to the online page. The temperature unit takes the
    // detour through this window because it is also stored and both analysis pages need it.
    connect(m_pSettingDialog, &QSettingDialog::signal_setDistance, m_pOnlineAnalysisWidget,
            &QOnlineAnalysisWidget::slot_setDistance);
    connect(m_pSettingDialog, &QSettingDialog::signal_setAtmosphericTemp, m_pOnlineAnalysisWidget,
            &QOnlineAnalysisWidget::slot_setAtmosphericTemp);
    connect(m_pSettingDialog, &QSettingDialog::signal_setEmissivity, m_pOnlineAnalysisWidget,
            &QOnlineAnalysisWidget::slot_setEmissivity);
    connect(m_pSettingDialog, &QSettingDialog::signal_setEmissivityId, m_pOnlineAnalysisWidget,
            &QOnlineAnalysisWidget::slot_setEmissivityId);
    connect(m_pSettingDialog, &QSettingDialog::signal_setEmissivityByCustom,
            m_pOnlineAnalysisWidget, &QOnlineAnalysisWidget::slot_setEmissivityByCustom);
    connect(this, &MainWindow::signal_resetTemperatureUnit, m_pOnlineAnalysisWidget,
            &QOnlineAnalysisWidget::slot_resetTemperatureUnit);
    connect(this, &MainWindow::signal_resetTemperatureUnit, m_pOfflineAnalysisWidget,
            &QOfflineAnalysisWidget::slot_resetTemperatureUnit);
    connect(m_pOnlineAnalysisWidget, &QOnlineAnalysisWidget::signal_refreshDocument,
            m_pDocumentWidget, &QDocumentWidget::slot_refreshDocument);
    connect(m_pOfflineAnalysisWidget, &QOfflineAnalysisWidget::signal_refreshDocument,
            m_pDocumentWidget, &QDocumentWidget::slot_refreshDocument);
    connect(m_pDocumentWidget, &QDocumentWidget::signal_resetAnalysisFileByDelete,
            m_pOfflineAnalysisWidget, &QOfflineAnalysisWidget::slot_resetAnalysisFileByDelete);
    connect(m_pDocumentWidget, &QDocumentWidget::signal_resetAnalysisFileByReName,
            m_pOfflineAnalysisWidget, &QOfflineAnalysisWidget::slot_resetAnalysisFileByReName);
    connect(m_pOnlineAnalysisWidget, &QOnlineAnalysisWidget::signal_setShowMeasureParam, this,
            &MainWindow::slot_setShowMeasureParam);
    // The red dot stays hidden until checkAppUpdate learns of a newer version.
    m_pLabelUpdateTipIcon->hide();

    // Device events come from the notifier on the GUI thread; no native window is needed.
    m_pCameraDetection = new CameraDetection(this);
}

MainWindow::~MainWindow() {
    // Deleted here, ahead of the other children, so the dialog goes while the pages its signals
    // reach still exist. Deleting a child also removes it from its parent, so QWidget's own
    // clean-up does not delete it twice.
    delete m_pSettingDialog;
    m_pSettingDialog = nullptr;
}

void MainWindow::setupUi() {
    setObjectName(QStringLiteral("MainWindow"));
    resize(1620, 953);
    // The pages' own backgrounds stand on a dark window, not on the light default palette.
    setStyleSheet(QStringLiteral("#MainWindow{background:#1A1A1A;}"));

    m_pCentralWidget = new QWidget(this);
    m_pCentralWidget->setObjectName(QStringLiteral("centralWidget"));
    auto* pCentralLayout = new QHBoxLayout(m_pCentralWidget);
    pCentralLayout->setSpacing(0);
    pCentralLayout->setContentsMargins(0, 0, 0, 0);

    m_pWidgetActionList = new QWidget(m_pCentralWidget);
    m_pWidgetActionList->setObjectName(QStringLiteral("widgetActionList"));
    m_pWidgetActionList->setFixedWidth(80);
    m_pWidgetActionList->setAttribute(Qt::WA_StyledBackground, true);
    // The selector by object name keeps the border and background on the strip itself; a bare rule
    // would be inherited by the buttons inside it.
    m_pWidgetActionList->setStyleSheet(
        QStringLiteral("#widgetActionList{background:#262626;border:1px solid #3F3F3F;}"));
    auto* pActionLayout = new QVBoxLayout(m_pWidgetActionList);
    // The side margins leave 80 - 20 - 20 = 40 pixels, exactly the width of a navigation button.
    pActionLayout->setContentsMargins(20, 16, 20, 16);
    pActionLayout->setSpacing(16);
    m_pBtnDocument = makeNavButton(m_pWidgetActionList, "btnDocument", "document.png");
    m_pBtnOnlineAnalysis =
        makeNavButton(m_pWidgetActionList, "btnOnlineAnalysis", "temperature.png");
    m_pBtnOfflineAnalysis = makeNavButton(m_pWidgetActionList, "btnOfflineAnalysis", "analyze.png");
    pActionLayout->addWidget(m_pBtnDocument);
    pActionLayout->addWidget(m_pBtnOnlineAnalysis);
    pActionLayout->addWidget(m_pBtnOfflineAnalysis);
    // The expanding spacer takes up the spare height, which keeps the settings button at the
    // bottom of the strip.
    pActionLayout->addItem(new QSpacerItem(20, 669, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // This holder has no layout, so the button and the dot can overlap at fixed positions.
    m_pWidgetSetting = new QWidget(m_pWidgetActionList);
    m_pWidgetSetting->setObjectName(QStringLiteral("widgetSetting"));
    m_pWidgetSetting->setFixedSize(40, 40);
    m_pWidgetSetting->setStyleSheet(QStringLiteral("background:transparent;"));
    m_pBtnSetting = makeNavButton(m_pWidgetSetting, "btnSetting", "set.png");
    m_pBtnSetting->move(0, 0);
    m_pLabelUpdateTipIcon = new QLabel(m_pWidgetSetting);
    m_pLabelUpdateTipIcon->setObjectName(QStringLiteral("labelUpdateTipIcon"));
    // The dot spans x 28 to 36 in a holder 40 wide, so it sits 4 pixels from the top and right
    // edges. It is created after the button and therefore lies above it; a radius of 4 on a side
    // of 8 makes it round.
    m_pLabelUpdateTipIcon->setGeometry(28, 4, 8, 8);
    m_pLabelUpdateTipIcon->setStyleSheet(
        QStringLiteral("background-color:#ff0000;border-radius:4px;"));
    pActionLayout->addWidget(m_pWidgetSetting);
    pCentralLayout->addWidget(m_pWidgetActionList);

    m_pStackedWidgetOperate = new QStackedWidget(m_pCentralWidget);
    m_pStackedWidgetOperate->setObjectName(QStringLiteral("stackedWidgetOperate"));
    // The order of these three calls fixes the stack indexes, which must agree with the Page_
    // constants used by showPage.
    m_pDocumentWidget = addPage<QDocumentWidget>(m_pStackedWidgetOperate, "pagePartDocument");
    m_pOnlineAnalysisWidget =
        addPage<QOnlineAnalysisWidget>(m_pStackedWidgetOperate, "pagePartOnlineAnalysis");
    m_pOfflineAnalysisWidget =
        addPage<QOfflineAnalysisWidget>(m_pStackedWidgetOperate, "pagePartOfflineAnalysis");
    pCentralLayout->addWidget(m_pStackedWidgetOperate);

    setCentralWidget(m_pCentralWidget);
    retranslateUi();
    // Must come after the named widgets have been created, since it looks only at the children
    // present at this moment.
    QMetaObject::connectSlotsByName(this);
}

void MainWindow::retranslateUi() {
    setWindowTitle(tr("MainWindow"));
}

// Connects before starting, so a status reported during start() is not lost. Unique connections
// keep a repeated call from delivering each event twice. The camera status passes through this
// window's own signal, so the online page and outside listeners receive the same report.
void MainWindow::registerDeviceNotification() {
    connect(m_pCameraDetection, &CameraDetection::signal_setCameraStatus, this,
            &MainWindow::signal_setCameraStatus, Qt::UniqueConnection);
    connect(m_pCameraDetection, &CameraDetection::signal_setOnlineTitleStatus, this,
            &MainWindow::slot_setOnlineTitleStatus, Qt::UniqueConnection);
    connect(this, &MainWindow::signal_setCameraStatus, m_pOnlineAnalysisWidget,
            &QOnlineAnalysisWidget::slot_setCameraStatus, Qt::UniqueConnection);
    m_pCameraDetection->start();
}

// Languages 12 and 13 ask for package language 1, all others for 7. A newer version shows the dot;
// a failed query hides it, even if an earlier one had shown it, and is recorded as Failed so that
// the settings dialog is not told a check was answered.
void MainWindow::checkAppUpdate() {
    const int nLanguageId = g_nLanguageId.load();
    const int nPackageLanguage = (nLanguageId == 12 || nLanguageId == 13) ? 1 : 7;
    const QServerUser::UpdateStatus eStatus =
        QServerUser::getInstance()->queryAppUpdate(nPackageLanguage);
    m_bIsNewVersion = eStatus == QServerUser::UpdateStatus::Newer;
    m_eUpdateCheck =
        eStatus == QServerUser::UpdateStatus::Failed ? UpdateCheck::Failed : UpdateCheck::Answered;
    m_pLabelUpdateTipIcon->setVisible(m_bIsNewVersion);
}

void MainWindow::setVideoMenuVisible(bool bIsVisible) {
    m_pOnlineAnalysisWidget->setVideoMenuVisible(bIsVisible);
}

int MainWindow::currentPage() const {
    return m_pStackedWidgetOperate->currentIndex();
}

// Both analysis pages are told their state on each change, so the page being left is deactivated
// as well. This happens after the stack has switched, so currentPage() already gives the new page
// by then. For Page_OfflineAnalysis, the offline button turns blue, the other two become
// clickable, and only the offline page is set active.
void MainWindow::showPage(int nIndex) {
    m_pBtnDocument->setEnabled(nIndex != Page_Document);
    m_pBtnOnlineAnalysis->setEnabled(nIndex != Page_OnlineAnalysis);
    m_pBtnOfflineAnalysis->setEnabled(nIndex != Page_OfflineAnalysis);
    m_pStackedWidgetOperate->setCurrentIndex(nIndex);
    emit signal_showToolBar(nIndex);
    m_pOnlineAnalysisWidget->setPageActive(nIndex == Page_OnlineAnalysis);
    m_pOfflineAnalysisWidget->setPageActive(nIndex == Page_OfflineAnalysis);
}

void MainWindow::on_btnDocument_clicked() {
    showPage(Page_Document);
}

void MainWindow::on_btnOnlineAnalysis_clicked() {
    showPage(Page_OnlineAnalysis);
}

void MainWindow::on_btnOfflineAnalysis_clicked() {
    showPage(Page_OfflineAnalysis);
}

// Gives a global position that puts the dialog 10 pixels above the settings button. With the
// button's top at y 900 and a dialog 300 high, the result is 590, so the dialog ends at 890. The
// height is read at the time of the call.
QPoint MainWindow::settingDialogPos(int nDx) const {
    const QPoint p = m_pWidgetSetting->mapToGlobal(QPoint(0, 0));
    return QPoint(p.x() + nDx, p.y() - m_pSettingDialog->height() - 10);
}

// The dialog is filled from the current state each time it opens, and placed only afterwards, from
// the height it then has. A check that failed or has not yet been answered counts as not checked.
void MainWindow::on_btnSetting_clicked() {
    m_pSettingDialog->setUpdateChecked(m_eUpdateCheck == UpdateCheck::Answered);
    m_pSettingDialog->initSettingMenu(g_nLanguageId.load(), g_nTempUnitType.load(), m_bIsNewVersion,
                                      m_bIsShowMeasureParam);
    PopupPlacement::moveInside(m_pSettingDialog, settingDialogPos(6));
    m_pSettingDialog->show();
}

// The point is not needed: the position is worked out afresh from where the settings button now
// is, so the dialog follows the window.
void MainWindow::slot_moveApp(QPoint point) {
    Q_UNUSED(point);
    PopupPlacement::moveInside(m_pSettingDialog, settingDialogPos(5));
    m_pSettingDialog->moveChildDialog();
}

// A target of 1 sends the files to the online page and is cleared at once, so it serves a single
// import. Any other value, including an import nobody asked for, goes to the offline page. The
// files are handed over before the page is shown.
void MainWindow::slot_documentImportAnalysis(QStringList listFilePath, QStringList listFileName) {
    if (m_nImportTarget == 1) {
        m_nImportTarget = 0;
        emit signal_setSelectPhotoByOnlineAnalysis(listFilePath, listFileName);
        showPage(Page_OnlineAnalysis);
    } else {
        emit signal_setSelectPhotoByOfflineAnalysis(listFilePath, listFileName);
        showPage(Page_OfflineAnalysis);
    }
}

// Closing the video view drops a pending online request, so the next import goes to the offline
// page.
void MainWindow::slot_closeVideoView() {
    m_nImportTarget = 0;
}

void MainWindow::slot_setSelectPhotoByOnlineAnalysis() {
    m_nImportTarget = 1;
    m_pDocumentWidget->clearSelection();
    showPage(Page_Document);
}

// Setting 0 also cancels an online request that was still waiting for its files.
void MainWindow::slot_setSelectPhotoByOffineAnalysis() {
    m_nImportTarget = 0;
    m_pDocumentWidget->clearSelection();
    showPage(Page_Document);
}

void MainWindow::slot_resetLanguage(int nLanguageId) {
    AppSettings::resetLanguage(nLanguageId);
}

// The global is updated before the signal goes out, so a page that reads it while handling the
// signal finds the new unit.
void MainWindow::slot_resetTemperatureUnit(int nTemperatureUnitId) {
    g_nTempUnitType = nTemperatureUnitId;
    AppSettings::saveTempUnit(nTemperatureUnitId);
    emit signal_resetTemperatureUnit(nTemperatureUnitId);
}

// Serves two senders, the online page and, once registered, the camera detector.
void MainWindow::slot_setOnlineTitleStatus(bool bIsEnabeld) {
    emit signal_setOnlineTitleStatus(bIsEnabeld);
}

void MainWindow::slot_setOffineTitleStatus(bool bIsEnabeld, bool bIsVideo) {
    emit signal_setOfflineTitleStatus(bIsEnabeld, bIsVideo);
}

// Remembers the latest state reported by the online page, to be handed to the settings dialog when
// it next opens.
void MainWindow::slot_setShowMeasureParam(bool bIsShowMeasureParam) {
    m_bIsShowMeasureParam = bIsShowMeasureParam;
}

// Matches the video menu to the current page whenever the window is shown, so it does not appear
// over another page.
void MainWindow::showEvent(QShowEvent* event) {
    m_pOnlineAnalysisWidget->setVideoMenuVisible(currentPage() == Page_OnlineAnalysis);
    QMainWindow::showEvent(event);
}

// Qt sends LanguageChange when a translator is installed or removed, which is how the title
// follows a language switch. The base class still receives every event.
void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
    QMainWindow::changeEvent(event);
}
