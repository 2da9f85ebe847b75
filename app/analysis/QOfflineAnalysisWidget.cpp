/*
 * Runs the offline analysis page: it builds two analysis cells with a readout list each, passes
 * tool bar commands on to them, and saves or exports the photo shown. The left cell stays in the
 * layout, while the right one is made once and moved in and out of it, with m_bIsContrast telling
 * whether it takes part. Cells, readout lists and ruler talk through the connections made in init,
 * which needs the form from setupUi. Saving and exporting go by the file mode, the photo flag and
 * the current record, and updateSaveStatus reports after each change what can be saved.
 */
#include "QOfflineAnalysisWidget.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

#include "AppPaths.h"
#include "AppSettings.h"
#include "FfmpegLibraries.h"
#include "FolderQuestion.h"
#include "OfflineCsvExport.h"
#include "PublicDefsData.h"
#include "QCameraGraphicsView.h"
#include "QFileItemWidget.h"
#include "QFullScreenShow.h"
#include "QIsothermalRulerWidget.h"
#include "QTempValueWidget.h"
#include "QVideoViewWidget.h"
#include "ToastTip.h"

namespace {

// Used when a toast is shown over a cell and again when slot_moveApp places it anew, so a moving
// window does not change the toast's height above the picture.
constexpr int kToastYOffset = 83;

// The hook lives in a function-local static, so it is constructed at its first use and shared by
// every instance of the page.
std::function<void()>& tilePauseHook() {
    static std::function<void()> hook;
    return hook;
}

// The unit is read from the global setting at each call, so texts built after a change of unit
// carry the new symbol. An id that the map lacks falls back to ℃.
QString unitSymbol() {
    return PublicDefsData::mapTempUnitToSymbol.value(g_nTempUnitType.load(), QStringLiteral("℃"));
}

}  // namespace

QOfflineAnalysisWidget::QOfflineAnalysisWidget(QWidget* parent) : QWidget(parent) {
    // The form has to exist first, because every following line uses its widgets. init comes last
    // and adds what the form does not hold: the cells, the readout lists, the toast and the file
    // watcher.
    setupUi();
    setupFileList(listWidgetPhotoFileByOffine);
    setupFileList(listWidgetVideoFileByOffine);
    linePhotoFileByOffine->show();
    lineVideoFileByOffine->hide();
    // The photo list is the one open at the start, so its own button is off and cannot be clicked
    // for the list already showing.
    btnPhotoFileByOffine->setEnabled(false);
    btnDeleteFileItem->hide();
    stackedWidgetFileByOffine->setCurrentIndex(2);
    connect(btnDeleteFileItem, &QPushButton::clicked, this,
            &QOfflineAnalysisWidget::on_btnDeleteFileItem_clicked);
    connect(btnPhotoFileByOffine, &QPushButton::clicked, this,
            &QOfflineAnalysisWidget::on_btnPhotoFileByOffine_clicked);
    connect(btnVideoFileByOffine, &QPushButton::clicked, this,
            &QOfflineAnalysisWidget::on_btnVideoFileByOffine_clicked);
    connect(btnDeleteTVItemByOffine, &QPushButton::clicked, this,
            &QOfflineAnalysisWidget::on_btnDeleteTVItemByOffine_clicked);
    connect(listWidgetPhotoFileByOffine->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &QOfflineAnalysisWidget::slot_photoFileItemLoadingByScrollBar);
    connect(listWidgetVideoFileByOffine->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &QOfflineAnalysisWidget::slot_videoFileItemLoadingByScrollBar);
    connect(listWidgetPhotoFileByOffine, &QListWidget::itemClicked, this,
            &QOfflineAnalysisWidget::slot_listWidgetPhotoFileByOffine_itemClicked);
    connect(listWidgetVideoFileByOffine, &QListWidget::itemClicked, this,
            &QOfflineAnalysisWidget::slot_listWidgetVideoFileByOffine_itemClicked);
    init();
}

QOfflineAnalysisWidget::~QOfflineAnalysisWidget() {
    // The right cell may be out of the layout and so without a parent.
    if (m_pVideoViewWidgetContrast != nullptr && m_pVideoViewWidgetContrast->parent() == nullptr) {
        // init makes this cell without a parent and leaveContrastLayout takes the parent away
        // again, so outside comparison mode nothing else would delete it. While it sits in the
        // layout it is a child of the page, and Qt deletes it with the other children.
        delete m_pVideoViewWidgetContrast;
    }
    m_pVideoViewWidgetContrast = nullptr;
}

void QOfflineAnalysisWidget::setTilePauseHook(std::function<void()> hook) {
    tilePauseHook() = std::move(hook);
}

// Lets pending paints and timers run for 10 ms; clicks and keys wait until the import is done.
void QOfflineAnalysisWidget::tilePause() {
    if (tilePauseHook()) {
        tilePauseHook()();
        return;
    }
    // A nested event loop: timers, paints and queued signals may run slots of this page before it
    // returns, so a caller must not assume that the page's state is unchanged afterwards.
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void QOfflineAnalysisWidget::setupFileList(QListWidget* pList) {
    // Icon mode lets the user drag items about by default, so the static movement below is needed
    // to pin the tiles. Adjust lays them out again whenever the list changes its width.
    pList->setViewMode(QListView::IconMode);
    pList->setIconSize(QSize(268, 268));
    pList->setResizeMode(QListView::Adjust);
    pList->setMovement(QListView::Static);
    pList->setFlow(QListView::LeftToRight);
    pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pList->setFocusPolicy(Qt::NoFocus);
}

void QOfflineAnalysisWidget::init() {
    m_pVideoViewWidget = new QVideoViewWidget(0, true, true);
    m_pVideoViewWidget->setCloseBtnVisible(false);
    horizontalLayoutOffineViewGV->addWidget(m_pVideoViewWidget);
    m_pVideoViewWidget->setPlayerAreaVisible(false);
    m_pVideoViewWidget->getStackedWidgetCameraView()->setCurrentIndex(1);

    // The right cell exists from here until the page is destroyed, shown or not, which is why the
    // other methods call it without a null check. It stays out of the layout until comparison mode
    // opens.
    m_pVideoViewWidgetContrast = new QVideoViewWidget(1, true, false);
    m_pVideoViewWidgetContrast->setVideoItemName(tr("对比分析"));
    m_pVideoViewWidgetContrast->setFullScreenBtnVisible(false);
    m_pVideoViewWidgetContrast->setPlayerAreaVisible(false);
    m_pVideoViewWidgetContrast->getStackedWidgetCameraView()->setCurrentIndex(0);

    saOffineTempValueShow->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTempValueWidget = new QTempValueWidget(nullptr, false);
    m_pTempValueWidgetContrast = new QTempValueWidget(nullptr, true);
    verticalLayoutTempValueShowByOffine->addWidget(m_pTempValueWidget);
    verticalLayoutTempValueShowByOffine->addWidget(m_pTempValueWidgetContrast);
    m_pTempValueWidgetContrast->hide();
    // The stretch comes after both readout lists and takes up the spare height, so the lists stay
    // at the top of the scroll area.
    verticalLayoutTempValueShowByOffine->addStretch();

    QVideoViewWidget* pLeft = m_pVideoViewWidget;
    QVideoViewWidget* pRight = m_pVideoViewWidgetContrast;
    QIsothermalRulerWidget* pRuler = widgetIsothermalRulerByOffine;
    connect(pLeft, &QVideoViewWidget::signal_setOtherStopDrawPolygon, this,
            &QOfflineAnalysisWidget::slot_setOtherStopDrawPolygon);
    connect(pLeft, &QVideoViewWidget::signal_fullScreen, this,
            &QOfflineAnalysisWidget::slot_fullScreenByVideo);
    connect(pLeft, &QVideoViewWidget::signal_playPrevious, this,
            &QOfflineAnalysisWidget::slot_playPrevious);
    connect(pLeft, &QVideoViewWidget::signal_playNext, this,
            &QOfflineAnalysisWidget::slot_playNext);
    connect(pLeft, &QVideoViewWidget::signal_setRulerByPhotoData, pRuler,
            &QIsothermalRulerWidget::slot_setRulerByPhotoData);
    connect(pLeft, &QVideoViewWidget::signal_setIsothermalRuler, pRuler,
            &QIsothermalRulerWidget::slot_setRulerTempValue);
    connect(pRuler, &QIsothermalRulerWidget::signal_setTempValueFromRuler, this,
            &QOfflineAnalysisWidget::slot_setTempValueFromRuler);
    connect(pLeft, &QVideoViewWidget::signal_setRulerLockStutasByPhotoData, this,
            &QOfflineAnalysisWidget::slot_setRulerLockStutasByPhotoData);
    connect(pRight, &QVideoViewWidget::signal_setOtherStopDrawPolygon, this,
            &QOfflineAnalysisWidget::slot_setOtherStopDrawPolygonByContrast);
    connect(pRight, &QVideoViewWidget::signal_closeVideoView, this,
            &QOfflineAnalysisWidget::slot_closeVideoView);
    connect(pRight, &QVideoViewWidget::signal_setSelectPhoto, this,
            &QOfflineAnalysisWidget::slot_setSelectPhoto);
    // Each cell is wired to its own readout list, so adding, selecting or removing a region in one
    // never reaches the other pair. Only the page's signal_deleteTVItem goes to both lists, which
    // lets a single delete button serve them.
    for (auto [pCell, pList] :
         {std::pair<QVideoViewWidget*, QTempValueWidget*>{pLeft, m_pTempValueWidget},
          {pRight, m_pTempValueWidgetContrast}}) {
        connect(pCell, &QVideoViewWidget::signal_scaleLeft, this,
                &QOfflineAnalysisWidget::slot_scaleLeft);
        connect(pCell, &QVideoViewWidget::signal_scaleRight, this,
                &QOfflineAnalysisWidget::slot_scaleRight);
        connect(pCell, &QVideoViewWidget::signal_setMove, this,
                &QOfflineAnalysisWidget::slot_setMoveByOffline);
        connect(this, &QOfflineAnalysisWidget::signal_deleteTVItem, pList,
                &QTempValueWidget::slot_removeTempValueItem);
        connect(pCell, &QVideoViewWidget::signal_addItem, pList,
                &QTempValueWidget::slot_addTempValueItem);
        connect(pCell, &QVideoViewWidget::signal_setTempValue, pList,
                &QTempValueWidget::slot_setTempValue);
        connect(pList, &QTempValueWidget::signal_setDeleteBtnEnabled, this,
                &QOfflineAnalysisWidget::slot_setDeleteBtnEnabled);
        connect(pList, &QTempValueWidget::signal_removeTempValueItem, pCell,
                &QVideoViewWidget::slot_removeItem);
        connect(pList, &QTempValueWidget::signal_removeMoreTempValueItem, pCell,
                &QVideoViewWidget::slot_removeMoreItem);
        connect(pList, &QTempValueWidget::signal_setTempValueItemIsSeleted, pCell,
                &QVideoViewWidget::slot_setItemIsSelected);
        connect(pCell, &QVideoViewWidget::signal_removeItemFromScene, pList,
                &QTempValueWidget::slot_removeItemFromScene);
    }
    // Queued, so the ruler hears of the move from the event loop and not inside the emit. When a
    // side panel was resized just before, the layout pass that this posted has then already run.
    connect(this, &QOfflineAnalysisWidget::signal_moveApp, pRuler,
            &QIsothermalRulerWidget::slot_moveApp, Qt::QueuedConnection);

    btnDeleteTVItemByOffine->setEnabled(false);
    m_pToastTip = new ToastTip(this);
    m_pPhotoWatcher = new QFileSystemWatcher(this);
    connect(m_pPhotoWatcher, &QFileSystemWatcher::fileChanged, this,
            &QOfflineAnalysisWidget::updateSaveStatus);
    // Has to follow the creation of the right readout list, whose title it sets.
    resetTitles();
}

void QOfflineAnalysisWidget::resetTitles() {
    labelOffineTempValShowTitle->setText(tr("区域温度 %1").arg(unitSymbol()));
    // Both values go into one arg() call, which fills the places in a single pass. With two
    // chained calls, a "%2" inside the first value would be taken for a place to fill.
    m_pTempValueWidgetContrast->setTempValueTitle(
        tr("区域温度 %1(%2)").arg(unitSymbol(), m_sContrastFileName));
}

void QOfflineAnalysisWidget::showToast(const QString& sText, QWidget* pOver, int nYOffset,
                                       bool bHideOnDeactivate) {
    // The text is set before the toast is placed, because the centring reads the toast's width.
    // The position is in screen coordinates: over a widget that starts at x 400 and is 800 wide, a
    // toast 200 wide goes to 400 + 400 - 100 = 700.
    m_pToastTip->setToastTip(sText, ToastTip::TipType_Plain);
    const QPoint global = pOver->mapToGlobal(QPoint(0, 0));
    m_pToastTip->move(global.x() + pOver->width() / 2 - m_pToastTip->width() / 2,
                      global.y() + nYOffset);
    m_pToastTip->showToastTip(bHideOnDeactivate);
}

void QOfflineAnalysisWidget::setPageActive(bool bIsActive) {
    if (bIsActive) {
        // Playing a video needs FFmpeg: loaded now, away from the GUI thread, not at the opening.
        ffmpeg::loadInBackground();
    }
    // With a photo shown, the ruler appears and disappears with the page. Without one its
    // visibility is left alone and only its lock status is set to false.
    if (m_bIsShowPhoto) {
        widgetIsothermalRulerByOffine->setRulerVisible(bIsActive, false);
    } else {
        widgetIsothermalRulerByOffine->setRulerLockStatus(false);
    }
    if (m_nFileMode == 1) {
        widgetIsothermalRulerByOffine->setRulerLockStatus(false);
    }
    if (!bIsActive) {
        // Hidden at once, so that a message about this page does not run on over the page that
        // replaces it.
        m_pToastTip->hide();
    }
}

void QOfflineAnalysisWidget::slot_moveApp(QPoint point) {
    // The toast was placed in screen coordinates and does not follow the window by itself, so it
    // is centred over the left cell again before the ruler is told of the move.
    const QPoint global = m_pVideoViewWidget->mapToGlobal(QPoint(0, 0));
    m_pToastTip->move(global.x() + m_pVideoViewWidget->width() / 2 - m_pToastTip->width() / 2,
                      global.y() + kToastYOffset);
    emit signal_moveApp(point);
}

// ---- drawing and zoom ---------------------------------------------------------------------------

void QOfflineAnalysisWidget::setDrawingMode(void (QVideoViewWidget::*pSetMode)()) {
    (m_pVideoViewWidget->*pSetMode)();
    if (m_bIsContrast) {
        (m_pVideoViewWidgetContrast->*pSetMode)();
    }
}

void QOfflineAnalysisWidget::slot_btnOfflineMove() {
    setDrawingMode(&QVideoViewWidget::setMoveMode);
}
void QOfflineAnalysisWidget::slot_btnOfflineTrack() {
    setDrawingMode(&QVideoViewWidget::setTrackMode);
}
void QOfflineAnalysisWidget::slot_btnOfflinePoint() {
    setDrawingMode(&QVideoViewWidget::setDrawPointMode);
}
void QOfflineAnalysisWidget::slot_btnOfflineLine() {
    setDrawingMode(&QVideoViewWidget::setDrawLineMode);
}
void QOfflineAnalysisWidget::slot_btnOfflineRectangle() {
    setDrawingMode(&QVideoViewWidget::setDrawRectangleMode);
}
void QOfflineAnalysisWidget::slot_btnOfflineCircle() {
    setDrawingMode(&QVideoViewWidget::setDrawCircleMode);
}
void QOfflineAnalysisWidget::slot_btnOfflinePolygon() {
    setDrawingMode(&QVideoViewWidget::setDrawPolygonMode);
}

void QOfflineAnalysisWidget::slot_btnOfflineEnlarge() {
    // In setZoom, false enlarges and true, as in slot_btnOfflineZoomout, zooms out. The views are
    // stepped whether or not they are on screen; opening or closing the comparison resets the
    // camera views of both cells to a common zoom.
    m_pVideoViewWidget->getCameraView()->setZoom(false, m_bIsContrast);
    m_pVideoViewWidget->getVideoView()->setZoom(false, m_bIsContrast);
    m_pVideoViewWidgetContrast->getCameraView()->setZoom(false, m_bIsContrast);
}

void QOfflineAnalysisWidget::slot_btnOfflineZoomout() {
    m_pVideoViewWidget->getCameraView()->setZoom(true, m_bIsContrast);
    m_pVideoViewWidget->getVideoView()->setZoom(true, m_bIsContrast);
    m_pVideoViewWidgetContrast->getCameraView()->setZoom(true, m_bIsContrast);
}

// Turning and flipping are not offered on this page; the tool bar does not reach these.
void QOfflineAnalysisWidget::slot_btnOfflineTurn() {}
void QOfflineAnalysisWidget::slot_btnOfflineFlipHorizontal() {}
void QOfflineAnalysisWidget::slot_btnOfflineFlipVertically() {}

void QOfflineAnalysisWidget::slot_setMoveByOffline() {
    emit signal_setMoveByOffline();
}

void QOfflineAnalysisWidget::slot_setOtherStopDrawPolygon() {
    // A polygon can be in progress in one cell only: when the left cell asks for it, the right one
    // goes back to move mode, and the next slot does the same the other way round.
    m_pVideoViewWidgetContrast->setMoveMode();
}

void QOfflineAnalysisWidget::slot_setOtherStopDrawPolygonByContrast() {
    m_pVideoViewWidget->setMoveMode();
}

void QOfflineAnalysisWidget::on_btnDeleteTVItemByOffine_clicked() {
    // Both readout lists get the request. What a list then removes is reported to its own cell,
    // which takes the matching shapes out of the picture.
    emit signal_deleteTVItem();
}

void QOfflineAnalysisWidget::slot_setDeleteBtnEnabled() {
    // Both lists are asked, whichever of them sent the signal: clearing the selection in one must
    // not turn the button off while the other still has a selected row.
    const bool bIsSelected = m_pTempValueWidget->isHaveSelectedItem() ||
                             m_pTempValueWidgetContrast->isHaveSelectedItem();
    btnDeleteTVItemByOffine->setEnabled(bIsSelected);
    btnDeleteTVItemByOffine->setIcon(
        QIcon(bIsSelected ? QStringLiteral(":/icon/image/icon/delete.png")
                          : QStringLiteral(":/icon/image/icon/delete-prohibit.png")));
}

// ---- side panels, full screen -------------------------------------------------------------------

void QOfflineAnalysisWidget::slot_scaleLeft(int) {
    // Either cell's button can call this, so the index is ignored and the one shared flag is
    // flipped. The panel is collapsed by a fixed width of 0 rather than hidden, and both cells get
    // the new icon so that they agree when the comparison opens later.
    m_bIsFileMenuCollapsed = !m_bIsFileMenuCollapsed;
    widgetOffineFileMenu->setFixedWidth(m_bIsFileMenuCollapsed ? 0 : 300);
    m_pVideoViewWidget->setScaleBtnIcon(0, m_bIsFileMenuCollapsed);
    m_pVideoViewWidgetContrast->setScaleBtnIcon(0, m_bIsFileMenuCollapsed);
    // The panel's width shifts the cells although the window has not moved, so the ruler gets the
    // same signal as for a window move.
    emit signal_moveApp(QPoint(0, 0));
}

void QOfflineAnalysisWidget::slot_scaleRight(int) {
    m_bIsTempValueCollapsed = !m_bIsTempValueCollapsed;
    widgetTemperatureValueByOffine->setFixedWidth(m_bIsTempValueCollapsed ? 0 : 360);
    m_pVideoViewWidget->setScaleBtnIcon(1, m_bIsTempValueCollapsed);
    m_pVideoViewWidgetContrast->setScaleBtnIcon(1, m_bIsTempValueCollapsed);
    emit signal_moveApp(QPoint(0, 0));
}

void QOfflineAnalysisWidget::slot_fullScreenByVideo(int nPageIndex, QString sName) {
    // Page 2 of the cell is its video page; every other page shows the camera view.
    QCameraGraphicsView* pView =
        nPageIndex == 2 ? m_pVideoViewWidget->getVideoView() : m_pVideoViewWidget->getCameraView();
    QFullScreenShow dialog(this);
    dialog.setFullScreenTitle(sName);
    // The dialog is handed the cell's own scene and not a copy, together with the size and zoom
    // step of the view that shows it here. exec() returns only once the dialog is closed, and the
    // dialog is destroyed right after.
    dialog.setGraphicsScene(pView->scene());
    dialog.setGraphicsViewSize(pView->width(), pView->height(), pView->getZoomStep());
    dialog.exec();
}

// ---- comparison ---------------------------------------------------------------------------------

void QOfflineAnalysisWidget::slot_btnOfflineContrast(bool bIsOpen) {
    if (bIsOpen) {
        m_bIsContrast = true;
        // Adding the cell to the layout makes it a child of the page again, and show() is needed
        // because leaveContrastLayout hid it. The cell is then emptied, so each comparison starts
        // without the photo of the last one.
        horizontalLayoutOffineViewGV->addWidget(m_pVideoViewWidgetContrast);
        m_pVideoViewWidgetContrast->show();
        m_pVideoViewWidgetContrast->clearVideoView();
        m_sContrastFileName.clear();
        // Side by side, the left cell keeps only its left panel button and the right cell only its
        // right one, so that the buttons stay at the outer edges.
        m_pVideoViewWidgetContrast->setScaleLeftBtnVisible(false);
        m_pVideoViewWidgetContrast->getStackedWidgetCameraView()->setCurrentIndex(0);
        m_pVideoViewWidget->setScaleRightBtnVisible(false);
        // Both camera views get the same value, 7 here and 13 when the comparison closes, so the
        // two pictures start out equally zoomed.
        m_pVideoViewWidget->getCameraView()->resetZoom(7);
        m_pVideoViewWidgetContrast->getCameraView()->resetZoom(7);
        return;
    }
    m_bIsContrast = false;
    m_bIsSelectContrastPhoto = false;
    leaveContrastLayout();
    m_pTempValueWidgetContrast->hide();
    m_pVideoViewWidget->getCameraView()->resetZoom(13);
    m_pVideoViewWidgetContrast->getCameraView()->resetZoom(13);
}

void QOfflineAnalysisWidget::leaveContrastLayout() {
    // removeWidget only takes the cell out of the layout and leaves it a child of the page.
    // Without a parent it counts as a window of its own, so it is hidden first, and from then on
    // the destructor has to delete it.
    horizontalLayoutOffineViewGV->removeWidget(m_pVideoViewWidgetContrast);
    m_pVideoViewWidgetContrast->hide();
    m_pVideoViewWidgetContrast->setParent(nullptr);
    m_pVideoViewWidget->setScaleRightBtnVisible(true);
}

void QOfflineAnalysisWidget::slot_closeVideoView() {
    m_bIsContrast = false;
    m_bIsSelectContrastPhoto = false;
    m_pTempValueWidgetContrast->hide();
    m_pTempValueWidgetContrast->clearTempValueItem();
    m_pVideoViewWidget->getCameraView()->resetZoom(13);
    m_pVideoViewWidgetContrast->getCameraView()->resetZoom(13);
    // The right cell sent the signal that runs this slot, so it is only taken out of the layout
    // here; deleting it would destroy the sender in the middle of its own call.
    leaveContrastLayout();
    emit signal_closeVideoView();
}

void QOfflineAnalysisWidget::slot_setSelectPhoto() {
    // Set before the signal goes out, so that a listener asking isSelectContrastPhoto() already
    // gets true.
    m_bIsSelectContrastPhoto = true;
    emit signal_setSelectPhoto();
}

void QOfflineAnalysisWidget::loadContrastPhoto(const QStringList& listFilePath,
                                               const QStringList& listFileName) {
    // The lists must not be empty, and the first name alone decides the kind. A video is refused
    // with a message and a skipped kind silently, both before anything is cleared, so a comparison
    // photo already open stays as it is.
    const int nKind = fileKindByName(listFileName.first());
    if (nKind == 1) {
        showToast(tr("暂不支持视频的对比分析，请更换为图片素材"), widgetOffineGV, kToastYOffset,
                  false);
        return;
    }
    if (nKind != 0) {
        return;
    }
    m_pVideoViewWidgetContrast->clearVideoView();
    m_pTempValueWidgetContrast->clearTempValueItem();
    PhotoDataParam data;
    QStringList listPath;
    for (const QString& sPath : listFilePath) {
        listPath << QDir::cleanPath(sPath);
    }
    if (!m_pVideoViewWidgetContrast->setSelectPhoto(listPath, listFileName, &data)) {
        // The right cell asks for a photo again and has no readouts to list.
        m_sContrastFileName.clear();
        m_pTempValueWidgetContrast->hide();
        showToast(m_pVideoViewWidgetContrast->readFailureText(), widgetOffineGV, kToastYOffset,
                  false);
        return;
    }
    // A notice comes with a photo that did open, unlike the failure text above, so loading goes on
    // after it is shown.
    const QString sNotice = m_pVideoViewWidgetContrast->photoNotice();
    if (!sNotice.isEmpty()) {
        showToast(sNotice, widgetOffineGV, kToastYOffset, false);
    }
    m_pTempValueWidgetContrast->show();
    m_sContrastFileName = listFileName.first();
    m_pTempValueWidgetContrast->setTempValueTitle(
        tr("区域温度 %1(%2)").arg(unitSymbol(), m_sContrastFileName));
    // Turns the tool bar on for a photo, which also works out anew what can be saved.
    setTitleStatus(true, false);
}

// ---- isotherm, unit, language
// --------------------------------------------------------------------

void QOfflineAnalysisWidget::slot_setTempValueFromRuler(float fMaxTemp, float fMinTemp,
                                                        bool bIsSetting) {
    if (bIsSetting) {
        // The bounds are kept together with the unit they were given in, because a save passes
        // them on later and a change of unit has to convert them. The right cell gets them only
        // while it takes part in a comparison.
        m_rulerParam = {true, fMaxTemp, fMinTemp};
        m_nRulerParamUnit = g_nTempUnitType.load();
        m_pVideoViewWidget->setIsothermal(fMaxTemp, fMinTemp);
        if (m_bIsContrast) {
            m_pVideoViewWidgetContrast->setIsothermal(fMaxTemp, fMinTemp);
        }
        return;
    }
    // Replaces the whole record, so the old bounds do not reach a later save.
    m_rulerParam = RulerParam();
    m_pVideoViewWidget->clearIsothermal();
    if (m_bIsContrast) {
        m_pVideoViewWidgetContrast->clearIsothermal();
    }
}

void QOfflineAnalysisWidget::slot_setRulerLockStutasByPhotoData(bool) {
    widgetIsothermalRulerByOffine->setRulerLockStatus(false);
}

void QOfflineAnalysisWidget::slot_resetTemperatureUnit(int) {
    resetTitles();
    m_pVideoViewWidget->slot_setTempValueByPhoto();
    m_pVideoViewWidgetContrast->slot_setTempValueByPhoto();
    widgetIsothermalRulerByOffine->resetTemperatureUnit();
    // The bounds are kept in the unit they were set in; a save writes the current unit, so they
    // follow it, and the highlighted band is drawn again from them.
    const int nUnit = g_nTempUnitType.load();
    // The unit test prevents a second conversion: should the ruler send its bounds again from
    // resetTemperatureUnit, the slot has already stored them with the new unit. A bound of 100 ℃
    // becomes 212 in Fahrenheit, and converting it once more would give 413.6.
    if (m_rulerParam.bIsUseRuler && nUnit != m_nRulerParamUnit) {
        const float fMax =
            QVideoViewWidget::convertTempUnit(m_nRulerParamUnit, nUnit, m_rulerParam.fMaxTemp);
        const float fMin =
            QVideoViewWidget::convertTempUnit(m_nRulerParamUnit, nUnit, m_rulerParam.fMinTemp);
        slot_setTempValueFromRuler(fMax, fMin, true);
    }
    m_nRulerParamUnit = nUnit;
}

void QOfflineAnalysisWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        if (m_sContrastFileName.isEmpty()) {  // a comparison photo keeps its own name
            m_pVideoViewWidgetContrast->setVideoItemName(tr("对比分析"));
        }
        // Runs after retranslateUi because these titles are put together from a translated
        // pattern, the unit and the file name, which the form's plain texts do not contain. The
        // save status follows since its reasons are texts for the user too.
        resetTitles();
        updateSaveStatus();
    }
    QWidget::changeEvent(event);
}

// ---- save and export ----------------------------------------------------------------------------

void QOfflineAnalysisWidget::setTitleStatus(bool bIsEnable, bool bIsVideo) {
    // The general state goes out first, so the reasons against saving arrive after it and can
    // narrow down buttons that were just turned on.
    emit signal_setOfflineTitleStatus(bIsEnable, bIsVideo);
    updateSaveStatus();
}

void QOfflineAnalysisWidget::updateSaveStatus() {
    if (stackedWidgetOfflineAnalysis == nullptr) {
        return;
    }
    // Said only of a photo chosen in the photo list (shown, or refused): otherwise the buttons
    // are off with the rest of the tool bar.
    const bool bPhotoChosen = m_nFileMode == 0 && !m_curFileItemInfo.sFilePath.isEmpty() &&
                              stackedWidgetOfflineAnalysis->currentIndex() == 1;
    if (m_pPhotoWatcher != nullptr) {
        // A file replaced by a rename drops its watch: the path is watched anew each time.
        const QString sShown = m_pVideoViewWidget->loadedPhotoPath();
        const QStringList listWatched = m_pPhotoWatcher->files();
        // Qt prints a warning when removePaths() gets an empty list, hence the test. Dropping the
        // old paths first leaves at most the shown photo under watch.
        if (!listWatched.isEmpty()) {
            m_pPhotoWatcher->removePaths(listWatched);
        }
        if (bPhotoChosen && !sShown.isEmpty()) {
            m_pPhotoWatcher->addPath(sShown);
        }
    }
    if (!bPhotoChosen) {
        // Two empty texts withdraw the reasons given for an earlier photo, which would otherwise
        // stay on the buttons.
        emit signal_setOfflineSaveStatus(QString(), QString());
        return;
    }
    // The argument true asks about writing over the photo itself and false about writing to
    // another file, in the order of the signal's two parameters.
    emit signal_setOfflineSaveStatus(m_pVideoViewWidget->saveBlockText(true),
                                     m_pVideoViewWidget->saveBlockText(false));
}

void QOfflineAnalysisWidget::slot_btnOfflineSave() {
    // Only a photo shown in the photo list is saved: never a video's cell.
    if (m_nFileMode != 0 || !m_bIsShowPhoto || m_curFileItemInfo.sFilePath.isEmpty()) {
        return;
    }
    // The path is copied because the slots run by signal_refreshDocument may change the current
    // record before the tile is refreshed.
    const QString sPath = m_curFileItemInfo.sFilePath;
    if (m_pVideoViewWidget->SavePhoto(&m_rulerParam, sPath)) {
        showToast(tr("图片保存成功"), m_pVideoViewWidget, kToastYOffset, true);
        emit signal_refreshDocument(sPath);
        refreshPhotoFileItem(sPath);
    } else {
        const QString sWhy = m_pVideoViewWidget->saveFailureText();
        showToast(sWhy.isEmpty() ? tr("图片保存失败") : sWhy, m_pVideoViewWidget, kToastYOffset,
                  true);
    }
    // Runs after success and failure alike: a save that replaced the file has dropped its watch,
    // and what can be saved next may have changed.
    updateSaveStatus();
}

void QOfflineAnalysisWidget::slot_btnOfflineSaveAs() {
    if (m_nFileMode != 0 || !m_bIsShowPhoto || m_curFileItemInfo.sFilePath.isEmpty()) {
        return;
    }
    // Where the user found the photo; the folder question never starts in the process's current
    // directory, which is whatever started the program.
    const QString sDir =
        FolderQuestion::ask(this, tr("另存为"), AppPaths::saveAsDir(m_curFileItemInfo.sFilePath));
    // An empty answer means that no folder was chosen, so the method ends without a message.
    if (sDir.isEmpty()) {
        return;
    }
    // The name is the local time down to the second, on the 24-hour clock, as the pattern has no
    // AM/PM mark. cleanPath removes the doubled slash that a drive root gives: "D:/" plus "/"
    // becomes "D:/" again.
    const QString sDest =
        QDir::cleanPath(sDir + QLatin1Char('/') +
                        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) +
                        QStringLiteral(".png"));
    QString sWritten;
    if (m_pVideoViewWidget->SavePhoto(&m_rulerParam, m_curFileItemInfo.sFilePath, sDest,
                                      &sWritten)) {
        showToast(tr("图片保存成功"), m_pVideoViewWidget, kToastYOffset, true);
        // The library is told the path that SavePhoto reported, not the one asked for. The photo's
        // own tile is not refreshed, since the new picture went to another file.
        emit signal_refreshDocument(sWritten);
    } else {
        const QString sWhy = m_pVideoViewWidget->saveFailureText();
        showToast(sWhy.isEmpty() ? tr("图片保存失败") : sWhy, m_pVideoViewWidget, kToastYOffset,
                  true);
    }
    updateSaveStatus();
}

void QOfflineAnalysisWidget::slot_btnOfflineExportCVS() {
    // Only what is shown is exported: an open photo, and the comparison photo when there is one.
    if (m_nFileMode != 0 || !m_bIsShowPhoto || !m_pVideoViewWidget->isHaveTempData()) {
        return;
    }
    std::vector<OfflineCsvExport::Block> blocks;
    blocks.push_back({m_curFileItemInfo.sFileName, m_pTempValueWidget->getTempValueItemData(),
                      m_pVideoViewWidget->getTempData()});
    // The flag is tested as well as the name, because closing the comparison leaves the name in
    // place until the next opening. An open comparison without a photo has an empty name and adds
    // no block.
    if (m_bIsContrast && !m_sContrastFileName.isEmpty() &&
        m_pVideoViewWidgetContrast->isHaveTempData()) {
        blocks.push_back({m_sContrastFileName, m_pTempValueWidgetContrast->getTempValueItemData(),
                          m_pVideoViewWidgetContrast->getTempData()});
    }
    const QString sDir = FolderQuestion::ask(nullptr, tr("请选择保存目录"), AppPaths::exportDir());
    if (sDir.isEmpty()) {
        return;
    }
    // The symbol in the title row and the unit given to buildCsv are both read after the folder
    // question, so the heading and the table below it agree.
    const OfflineCsvExport::HeaderTexts texts{tr("文件名称"), tr("单位(%1)").arg(unitSymbol()),
                                              tr("区域名称"), tr("最高温"),
                                              tr("平均温"),   tr("最低温")};
    const QByteArray bytes = OfflineCsvExport::buildCsv(blocks, texts, g_nTempUnitType.load());
    const QString sWanted =
        QDir::cleanPath(sDir + QStringLiteral("/VX_") +
                        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) +
                        QStringLiteral(".csv"));
    // The result is the path really used, which may carry a "_N" suffix. Only whether it is empty
    // matters here, as that is how a failed write is told.
    const bool bIsOk = !OfflineCsvExport::writeNewCsvFile(sWanted, bytes).isEmpty();
    m_pToastTip->setToastTip(bIsOk ? tr("导出成功") : tr("导出失败"), ToastTip::TipType_Plain);
    const QPoint global = mapToGlobal(QPoint(0, 0));
    // Placed by hand because this toast sits 40 pixels left of the page's middle, which showToast
    // does not offer: on a page at x 100 that is 1200 wide, a toast 200 wide goes to 100 - 40 +
    // 600 - 100 = 560.
    m_pToastTip->move(global.x() - 40 + width() / 2 - m_pToastTip->width() / 2, global.y() + 47);
    m_pToastTip->showToastTip(true);
}
