/*
 * Builds the live analysis page around two view cells, one for the camera and one for a comparison
 * photo, each paired with its own temperature list. User actions reach the page as slots: drawing
 * and zoom commands fan out to the cells, while selections and removals travel between a list and
 * its cell by signals. The flags for device, streaming, active page and open comparison decide
 * what each slot touches. Construction runs in a fixed order, form first, then cells and lists,
 * then helpers and texts. A unit, palette or language change refreshes the titles and ruler from
 * the global settings.
 */
#include "QOnlineAnalysisWidget.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>

#include <memory>
#include <vector>

#include "AppPaths.h"
#include "AppSettings.h"
#include "CameraFrame.h"
#include "CorrectTemp.h"
#include "DeviceBase.h"
#include "FfmpegLibraries.h"
#include "PopupPlacement.h"
#include "QCameraGraphicsView.h"
#include "QCameraLx48.h"
#include "QColorizeDialog.h"
#include "QDeviceItemWidget.h"
#include "QFullScreenShow.h"
#include "QIsothermalRulerWidget.h"
#include "QTempValueWidget.h"
#include "QVideoMenuDialog.h"
#include "QVideoViewWidget.h"
#include "ThermalPhotoFile.h"
#include "ToastTip.h"

using namespace PublicDefsData;

namespace {

// Shared by showToast and slot_moveApp, so a toast keeps its height when the window moves.
constexpr int kToastOffsetY = 83;

// Indexed directly by material id, so the order is part of the contract: inserting an entry in the
// middle would change the value of every id after it.
const float kMaterialEmissivity[] = {0.98f, 0.98f, 0.91f, 0.95f, 0.92f, 0.95f, 0.93f, 0.85f,
                                     0.96f, 0.95f, 0.90f, 0.92f, 0.98f, 0.90f, 0.96f};

// Reads the global unit at each call, so a title built after a unit change carries the new symbol.
// The change must therefore be stored before titles are rebuilt.
QString unitSymbol() {
    return mapTempUnitToSymbol.value(g_nTempUnitType.load());
}

}  // namespace

// The order matters: init puts the cells and lists into layouts that the header starts as null,
// and initWidget uses the cells and lists that init creates.
QOnlineAnalysisWidget::QOnlineAnalysisWidget(QWidget* parent) : QWidget(parent) {
    setupUi();
    init();
    initWidget();
}

// Tears down from activity to widgets: the timer stops first so that no tick lands in a
// half-destroyed page, then the recording ends while both the camera and the live cell still
// exist, then the camera closes, and only then do the widgets go.
QOnlineAnalysisWidget::~QOnlineAnalysisWidget() {
    m_bIsHaveDevice = false;
    if (m_pVideoTimer != nullptr) {
        m_pVideoTimer->stop();
        delete m_pVideoTimer;
        m_pVideoTimer = nullptr;
    }
    finishRecording();
    closeCamera();
    // Deleted before the live cell it was constructed with, so the pointer is still valid here.
    delete m_pToastTip;
    m_pToastTip = nullptr;
    delete m_pTempValueWidget;
    m_pTempValueWidget = nullptr;
    delete m_pTempValueWidgetContrast;
    m_pTempValueWidgetContrast = nullptr;
    delete m_pVideoViewWidget;
    m_pVideoViewWidget = nullptr;
    // Needs its own delete: once the comparison has been closed, this cell has no parent that
    // would free it.
    delete m_pVideoViewWidgetContrast;
    m_pVideoViewWidgetContrast = nullptr;
    delete m_pCorrectTemp;
    m_pCorrectTemp = nullptr;
}

float QOnlineAnalysisWidget::emissivityOfMaterial(int nEmissivityId, bool* pbFound) {
    // 15 floats of 4 bytes make 60 bytes, and 60 / 4 = 15 entries, so the bound follows the table
    // when it grows.
    const int nCount = static_cast<int>(sizeof(kMaterialEmissivity) / sizeof(float));
    const bool bFound = nEmissivityId >= 0 && nEmissivityId < nCount;
    if (pbFound != nullptr) {
        *pbFound = bFound;
    }
    return bFound ? kMaterialEmissivity[nEmissivityId] : 0.0f;
}

// ---- construction -------------------------------------------------------------------------------

void QOnlineAnalysisWidget::init() {
    if (m_pVideoViewWidget == nullptr) {
        m_pVideoViewWidget = new QVideoViewWidget(0, false, true);
        m_pVideoViewWidget->setCloseBtnVisible(false);
        horizontalLayoutVideoGV->addWidget(m_pVideoViewWidget);
        m_pVideoViewWidget->setPlayerAreaVisible(false);
        m_pVideoViewWidget->getStackedWidgetCameraView()->setCurrentIndex(1);
        connect(m_pVideoViewWidget, &QVideoViewWidget::signal_setOtherStopDrawPolygon, this,
                &QOnlineAnalysisWidget::slot_setOtherStopDrawPolygon);
        connect(m_pVideoViewWidget, &QVideoViewWidget::signal_scaleLeft, this,
                &QOnlineAnalysisWidget::slot_scaleLeft);
        connect(m_pVideoViewWidget, &QVideoViewWidget::signal_scaleRight, this,
                &QOnlineAnalysisWidget::slot_scaleRight);
        connect(m_pVideoViewWidget, &QVideoViewWidget::signal_fullScreen, this,
                &QOnlineAnalysisWidget::slot_fullScreenByVideo);
        connect(m_pVideoViewWidget, &QVideoViewWidget::signal_setMove, this,
                &QOnlineAnalysisWidget::slot_setMoveByOnline);
        // The cell and the ruler are linked in both directions: the cell sends values straight to
        // the ruler, and the ruler reports its bounds to the page, not to the cell.
        connect(m_pVideoViewWidget, &QVideoViewWidget::signal_setIsothermalRuler,
                widgetIsothermalRuler, &QIsothermalRulerWidget::slot_setRulerTempValue);
        connect(widgetIsothermalRuler, &QIsothermalRulerWidget::signal_setTempValueFromRuler, this,
                &QOnlineAnalysisWidget::slot_setTempValueFromRuler);
    }
    if (m_pVideoViewWidgetContrast == nullptr) {
        // Created up front but not placed in a layout; slot_btnOnlineContrast inserts it when the
        // comparison opens. The pointer is therefore valid even while no comparison is shown, and
        // slots use it without a null check.
        m_pVideoViewWidgetContrast = new QVideoViewWidget(1, true, false);
        m_pVideoViewWidgetContrast->setVideoItemName(tr("对比分析"));
        m_pVideoViewWidgetContrast->setFullScreenBtnVisible(false);
        m_pVideoViewWidgetContrast->setPlayerAreaVisible(false);
        m_pVideoViewWidgetContrast->getStackedWidgetCameraView()->setCurrentIndex(0);
        connect(m_pVideoViewWidgetContrast, &QVideoViewWidget::signal_setOtherStopDrawPolygon, this,
                &QOnlineAnalysisWidget::slot_setOtherStopDrawPolygonByContrast);
        connect(m_pVideoViewWidgetContrast, &QVideoViewWidget::signal_scaleLeft, this,
                &QOnlineAnalysisWidget::slot_scaleLeft);
        connect(m_pVideoViewWidgetContrast, &QVideoViewWidget::signal_scaleRight, this,
                &QOnlineAnalysisWidget::slot_scaleRight);
        connect(m_pVideoViewWidgetContrast, &QVideoViewWidget::signal_closeVideoView, this,
                &QOnlineAnalysisWidget::slot_closeVideoView);
        connect(m_pVideoViewWidgetContrast, &QVideoViewWidget::signal_setMove, this,
                &QOnlineAnalysisWidget::slot_setMoveByOnline);
        connect(m_pVideoViewWidgetContrast, &QVideoViewWidget::signal_setSelectPhoto, this,
                &QOnlineAnalysisWidget::slot_setSelectPhoto);
    }
    saOnlineTempValueShow->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (m_pTempValueWidget == nullptr) {
        m_pTempValueWidget = new QTempValueWidget(nullptr, false);
        verticalLayoutTempValueShow->addWidget(m_pTempValueWidget);
        connectTempValueWidget(m_pTempValueWidget, m_pVideoViewWidget);
    }
    if (m_pTempValueWidgetContrast == nullptr) {
        m_pTempValueWidgetContrast = new QTempValueWidget(nullptr, true);
        verticalLayoutTempValueShow->addWidget(m_pTempValueWidgetContrast);
        // Stays hidden until a comparison photo has loaded, because an open but empty comparison
        // cell has no readouts.
        m_pTempValueWidgetContrast->hide();
        connectTempValueWidget(m_pTempValueWidgetContrast, m_pVideoViewWidgetContrast);
    }
    // The stretch comes after both lists and takes the spare height, which keeps the lists at the
    // top of the scroll area.
    verticalLayoutTempValueShow->addStretch();

    // Queued, so the receivers run after the emitting handler has returned. Slots that change a
    // width or layout and then emit signal_moveApp are thus finished before the overlays are
    // moved.
    connect(this, &QOnlineAnalysisWidget::signal_moveApp, m_pVideoViewWidget,
            &QVideoViewWidget::slot_moveApp, Qt::QueuedConnection);
    connect(this, &QOnlineAnalysisWidget::signal_moveApp, widgetIsothermalRuler,
            &QIsothermalRulerWidget::slot_moveApp, Qt::QueuedConnection);
    connect(m_pVideoViewWidget, &QVideoViewWidget::signal_takePhoto, this,
            &QOnlineAnalysisWidget::slot_takePhoto);
    connect(m_pVideoViewWidget, &QVideoViewWidget::signal_recordFinish, this,
            &QOnlineAnalysisWidget::slot_recordFinish);
    connect(m_pVideoViewWidget, &QVideoViewWidget::signal_openShutter, this,
            &QOnlineAnalysisWidget::slot_openShutter);
    connect(m_pVideoViewWidget, &QVideoViewWidget::signal_switchRange, this,
            &QOnlineAnalysisWidget::slot_switchRange);
}

// Ties one list to one cell, so a removal or selection in a list reaches only its own cell. The
// delete command is the exception: the page's single signal goes to both lists. Both must exist
// before this call.
void QOnlineAnalysisWidget::connectTempValueWidget(QTempValueWidget* pList,
                                                   QVideoViewWidget* pCell) {
    connect(this, &QOnlineAnalysisWidget::signal_deleteTVItem, pList,
            &QTempValueWidget::slot_removeTempValueItem);
    connect(pCell, &QVideoViewWidget::signal_addItem, pList,
            &QTempValueWidget::slot_addTempValueItem);
    connect(pCell, &QVideoViewWidget::signal_setTempValue, pList,
            &QTempValueWidget::slot_setTempValue);
    connect(pList, &QTempValueWidget::signal_setDeleteBtnEnabled, this,
            &QOnlineAnalysisWidget::slot_setDeleteBtnEnabled);
    connect(pList, &QTempValueWidget::signal_removeTempValueItem, pCell,
            &QVideoViewWidget::slot_removeItem);
    connect(pList, &QTempValueWidget::signal_removeMoreTempValueItem, pCell,
            &QVideoViewWidget::slot_removeMoreItem);
    connect(pList, &QTempValueWidget::signal_setTempValueItemIsSeleted, pCell,
            &QVideoViewWidget::slot_setItemIsSelected);
    connect(pCell, &QVideoViewWidget::signal_removeItemFromScene, pList,
            &QTempValueWidget::slot_removeItemFromScene);
}

void QOnlineAnalysisWidget::initWidget() {
    // A QLabel has no click signal, so eventFilter watches both labels for mouse presses.
    labelOnlineColorizeText->installEventFilter(this);
    labelOnlineColorizeIcon->installEventFilter(this);
    btnDeleteTVItem->setEnabled(false);
    m_pCorrectTemp = new CorrectTemp;
    m_pToastTip = new ToastTip(m_pVideoViewWidget);
    // Owned by the page through its parent, hence not deleted in the destructor. Being
    // single-shot, it fires failPendingPhoto at most once per start.
    m_pPhotoWaitTimer = new QTimer(this);
    m_pPhotoWaitTimer->setSingleShot(true);
    connect(m_pPhotoWaitTimer, &QTimer::timeout, this, &QOnlineAnalysisWidget::failPendingPhoto);
    rebuildTempValueTitles();
    setColorizeText();
    m_pVideoViewWidget->showVideoMenu(false);
}

// An id missing from the palette map leaves the label's old text in place, while the ruler still
// receives the type.
void QOnlineAnalysisWidget::setColorizeText() {
    // The palette names are the chooser's own.
    const QMap<int, QString> mapNames = QColorizeDialog().getColorizeMap();
    const int nType = g_eColorizeType.load();
    if (mapNames.contains(nType)) {
        labelOnlineColorizeText->setText(mapNames.value(nType));
    }
    widgetIsothermalRuler->setColorizeType(static_cast<ColorizeType>(nType));
}

// Reads the unit and m_sContrastFileName as they are now, so it must be called after either of
// them changes. It also needs the comparison list, which init creates.
void QOnlineAnalysisWidget::rebuildTempValueTitles() {
    labelOnlineTempValShowTitle->setText(tr("区域温度 %1").arg(unitSymbol()));
    m_pTempValueWidgetContrast->setTempValueTitle(
        tr("区域温度 %1(%2)").arg(unitSymbol(), m_sContrastFileName));
}

// ---- page state ---------------------------------------------------------------------------------

void QOnlineAnalysisWidget::setPageActive(bool bIsActive) {
    m_bIsPageActive = bIsActive;
    if (bIsActive) {
        // A recording needs FFmpeg: loaded now, away from the GUI thread, not at the click.
        ffmpeg::loadInBackground();
    }
    widgetIsothermalRuler->setRulerVisible(bIsActive, false);
    if (!m_bIsHaveDevice) {
        m_pVideoViewWidget->showVideoMenu(false);
        widgetIsothermalRuler->setRulerLockStatus(false);
    } else if (m_bIsStreaming) {
        m_pVideoViewWidget->showVideoMenu(bIsActive);
    }
}

// A request to show is granted only with a device, a running stream and the page active; a request
// to hide always passes. The page flag comes from setPageActive, so that call has to precede this
// one when the page is entered.
void QOnlineAnalysisWidget::setVideoMenuVisible(bool bIsVisible) {
    if (m_pVideoViewWidget == nullptr) {
        return;
    }
    m_pVideoViewWidget->showVideoMenu(bIsVisible && m_bIsHaveDevice && m_bIsStreaming &&
                                      m_bIsPageActive);
}

void QOnlineAnalysisWidget::slot_setWindowStatus(bool bIsMin) {
    m_bIsWindowMin = bIsMin;
}

void QOnlineAnalysisWidget::showToast(const QString& sText, QWidget* pOver,
                                      bool bHideOnDeactivate) {
    if (pOver == nullptr) {
        pOver = m_pVideoViewWidget;
    }
    // The text is set before the width is read, so a toast that resizes to its text is centred by
    // its new size.
    m_pToastTip->setToastTip(sText, ToastTip::TipType_Plain);
    const QPoint global = pOver->mapToGlobal(QPoint(0, 0));
    // Toast coordinates are global. Over a widget 800 wide at x = 100, a toast 200 wide goes to
    // 100 + 400 - 100 = 400.
    m_pToastTip->move(global.x() + pOver->width() / 2 - m_pToastTip->width() / 2,
                      global.y() + kToastOffsetY);
    m_pToastTip->showToastTip(bHideOnDeactivate);
}

// Recomputes the toast's place from the live cell's present position; the point itself is not used
// here, only passed on to the cell and the ruler.
void QOnlineAnalysisWidget::slot_moveApp(QPoint point) {
    const QPoint global = m_pVideoViewWidget->mapToGlobal(QPoint(0, 0));
    m_pToastTip->move(global.x() + m_pVideoViewWidget->width() / 2 - m_pToastTip->width() / 2,
                      global.y() + kToastOffsetY);
    emit signal_moveApp(point);
}

void QOnlineAnalysisWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
}

void QOnlineAnalysisWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // The form's fixed texts come first; the texts that depend on state (palette, unit, photo
        // name, camera) follow, so they have the last word.
        retranslateUi();
        setColorizeText();
        rebuildTempValueTitles();
        retranslateCameraLabel();
    }
    QWidget::changeEvent(event);
}

bool QOnlineAnalysisWidget::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == labelOnlineColorizeText || watched == labelOnlineColorizeIcon) &&
        event->type() == QEvent::MouseButtonPress) {
        // show() returns at once, so the dialog has to outlive this function: it is made on the
        // heap and WA_DeleteOnClose frees it when it closes.
        auto* pDialog = new QColorizeDialog(this);
        pDialog->setAttribute(Qt::WA_DeleteOnClose);
        pDialog->initColorizeList(g_eColorizeType.load());
        connect(pDialog, &QColorizeDialog::signal_setColorizeType, this,
                &QOnlineAnalysisWidget::slot_setColorizeType);
        connect(pDialog, &QColorizeDialog::signal_resetColorize, this,
                &QOnlineAnalysisWidget::slot_resetColorize);
        // Below the palette control; near the screen's right edge the list opens to its left.
        PopupPlacement::moveInside(
            pDialog, widgetOnlineColorizeChange->mapToGlobal(QPoint(0, 0)) + QPoint(0, 56));
        pDialog->show();
    }
    // The press is not consumed; the label still receives it.
    return QWidget::eventFilter(watched, event);
}

// ---- tool-bar commands --------------------------------------------------------------------------

#define VEXMOR_DRAW_COMMAND(slotName, mode)     \
    void QOnlineAnalysisWidget::slotName() {    \
        m_pVideoViewWidget->mode();             \
        if (m_bIsContrast) {                    \
            m_pVideoViewWidgetContrast->mode(); \
        }                                       \
    }

// Each line expands to one slot that sets the mode on the live cell and, only while the comparison
// is open, on the comparison cell too. slot_btnOnlineLine, for instance, calls setDrawLineMode on
// one or both.
VEXMOR_DRAW_COMMAND(slot_btnOnlineMove, setMoveMode)
VEXMOR_DRAW_COMMAND(slot_btnOnlineTrack, setTrackMode)
VEXMOR_DRAW_COMMAND(slot_btnOnlinePoint, setDrawPointMode)
VEXMOR_DRAW_COMMAND(slot_btnOnlineLine, setDrawLineMode)
VEXMOR_DRAW_COMMAND(slot_btnOnlineRectangle, setDrawRectangleMode)
VEXMOR_DRAW_COMMAND(slot_btnOnlineCircle, setDrawCircleMode)
VEXMOR_DRAW_COMMAND(slot_btnOnlinePolygon, setDrawPolygonMode)
#undef VEXMOR_DRAW_COMMAND

void QOnlineAnalysisWidget::slot_btnOnlineEnlarge() {
    // Enlarging passes false and zooming out passes true. The comparison view gets the call even
    // while closed, so both views go through the same sequence of calls.
    m_pVideoViewWidget->getCameraView()->setZoom(false, m_bIsContrast);
    m_pVideoViewWidgetContrast->getCameraView()->setZoom(false, m_bIsContrast);
}

void QOnlineAnalysisWidget::slot_btnOnlineZoomout() {
    m_pVideoViewWidget->getCameraView()->setZoom(true, m_bIsContrast);
    m_pVideoViewWidgetContrast->getCameraView()->setZoom(true, m_bIsContrast);
}

// Opening and closing reuse the same comparison cell; it is only moved in and out of the layout.
// Opening clears it, so a photo from an earlier comparison does not reappear. Both views get the
// same zoom reset, 7 when opening and 13 when closing.
void QOnlineAnalysisWidget::slot_btnOnlineContrast(bool bIsOpen) {
    m_bIsContrast = bIsOpen;
    if (bIsOpen) {
        horizontalLayoutVideoGV->addWidget(m_pVideoViewWidgetContrast);
        m_pVideoViewWidgetContrast->clearVideoView();
        m_pVideoViewWidgetContrast->setScaleLeftBtnVisible(false);
        m_pVideoViewWidgetContrast->getStackedWidgetCameraView()->setCurrentIndex(0);
        // Needed at every opening, because setParent(nullptr) on closing hides the widget and a
        // re-added widget does not show itself.
        m_pVideoViewWidgetContrast->show();
        // With two cells side by side, the live cell drops its right button and the comparison
        // cell its left one, so neither button stands between them.
        m_pVideoViewWidget->setScaleRightBtnVisible(false);
        m_pVideoViewWidget->getCameraView()->resetZoom(7);
        m_pVideoViewWidgetContrast->getCameraView()->resetZoom(7);
    } else {
        horizontalLayoutVideoGV->removeWidget(m_pVideoViewWidgetContrast);
        // Removing a widget from a layout does not change its parent; without this it would stay a
        // child of the page at its old position.
        m_pVideoViewWidgetContrast->setParent(nullptr);
        m_pVideoViewWidget->setScaleRightBtnVisible(true);
        m_pTempValueWidgetContrast->hide();
        m_pVideoViewWidget->getCameraView()->resetZoom(13);
        m_pVideoViewWidgetContrast->getCameraView()->resetZoom(13);
    }
    // The window has not moved. The signal is reused to make the overlays find their place again
    // after the cell changed size.
    emit signal_moveApp(QPoint(0, 0));
}

// Hands the live view's own scene to the full-screen window, with no copy. exec() runs a nested
// event loop, so other slots of this page can run before it returns, and the scene has to stay
// alive until then.
void QOnlineAnalysisWidget::slot_fullScreenByVideo(int nPageIndex, QString sName) {
    Q_UNUSED(nPageIndex);
    QCameraGraphicsView* pView = m_pVideoViewWidget->getCameraView();
    auto* pFullScreen = new QFullScreenShow(this);
    pFullScreen->setFullScreenTitle(sName);
    pFullScreen->setGraphicsScene(pView->getScene());
    pFullScreen->setGraphicsViewSize(pView->width(), pView->height(), pView->getZoomStep());
    pFullScreen->exec();
    delete pFullScreen;
}

// The comparison cell's own close button ends here. The teardown matches the closing branch of
// slot_btnOnlineContrast, so a change to one belongs in the other; in addition it emits
// signal_closeVideoView, as this closing did not come through that slot.
void QOnlineAnalysisWidget::slot_closeVideoView() {
    m_bIsContrast = false;
    m_pTempValueWidgetContrast->hide();
    m_pVideoViewWidget->getCameraView()->resetZoom(13);
    m_pVideoViewWidgetContrast->getCameraView()->resetZoom(13);
    horizontalLayoutVideoGV->removeWidget(m_pVideoViewWidgetContrast);
    m_pVideoViewWidgetContrast->setParent(nullptr);
    m_pVideoViewWidget->setScaleRightBtnVisible(true);
    emit signal_moveApp(QPoint(0, 0));
    emit signal_closeVideoView();
}

void QOnlineAnalysisWidget::slot_scaleLeft(int nIndex) {
    Q_UNUSED(nIndex);
    // The flag still holds the state before the click. First click: false, so the width becomes 0
    // and the flag true. Second click: true, so the width returns to 300. Equal minimum and
    // maximum widths keep the layout from choosing another.
    const int nWidth = m_bIsDeviceListCollapsed ? 300 : 0;
    widgetDeviceList->setMinimumWidth(nWidth);
    widgetDeviceList->setMaximumWidth(nWidth);
    m_bIsDeviceListCollapsed = !m_bIsDeviceListCollapsed;
    // Both cells have such a button for the same panel, so both icons are updated whichever was
    // clicked.
    m_pVideoViewWidget->setScaleBtnIcon(0, m_bIsDeviceListCollapsed);
    m_pVideoViewWidgetContrast->setScaleBtnIcon(0, m_bIsDeviceListCollapsed);
    emit signal_moveApp(QPoint(0, 0));
}

// Works as slot_scaleLeft does, for the temperature panel, whose open width is 360.
void QOnlineAnalysisWidget::slot_scaleRight(int nIndex) {
    Q_UNUSED(nIndex);
    const int nWidth = m_bIsTempValueCollapsed ? 360 : 0;
    widgetTemperatureValue->setMinimumWidth(nWidth);
    widgetTemperatureValue->setMaximumWidth(nWidth);
    m_bIsTempValueCollapsed = !m_bIsTempValueCollapsed;
    m_pVideoViewWidget->setScaleBtnIcon(1, m_bIsTempValueCollapsed);
    m_pVideoViewWidgetContrast->setScaleBtnIcon(1, m_bIsTempValueCollapsed);
    emit signal_moveApp(QPoint(0, 0));
}

void QOnlineAnalysisWidget::slot_setMoveByOnline() {
    emit signal_setMoveByOnline();
}

void QOnlineAnalysisWidget::slot_setSelectPhoto() {
    emit signal_setSelectPhoto();
}

// Paired with the next slot: a signal from either cell puts the other one into move mode, so a
// polygon is not left half drawn in both.
void QOnlineAnalysisWidget::slot_setOtherStopDrawPolygon() {
    m_pVideoViewWidgetContrast->setMoveMode();
}

void QOnlineAnalysisWidget::slot_setOtherStopDrawPolygonByContrast() {
    m_pVideoViewWidget->setMoveMode();
}

void QOnlineAnalysisWidget::slot_setSelectPhotoByOnlineAnalysis(QStringList listFilePath,
                                                                QStringList listFileName) {
    if (listFileName.isEmpty() || listFilePath.isEmpty()) {
        return;
    }
    // The first name alone decides how the selection is treated, although the full lists go to the
    // cell.
    const QString sFirst = listFileName.first();
    if (sFirst.contains(QLatin1String(".png"))) {
        // The old picture and its readouts go before the new photo is read, so a failed read
        // cannot leave the previous photo's values on display.
        m_pVideoViewWidgetContrast->clearVideoView();
        m_pTempValueWidgetContrast->clearTempValueItem();
        PhotoDataParam data;
        if (!m_pVideoViewWidgetContrast->setSelectPhoto(listFilePath, listFileName, &data)) {
            // The comparison cell asks for a photo again and has no readouts to list.
            m_pTempValueWidgetContrast->hide();
            m_sContrastFileName.clear();
            rebuildTempValueTitles();
            showToast(m_pVideoViewWidgetContrast->readFailureText(), widgetVideoGV, false);
            return;
        }
        m_pTempValueWidgetContrast->show();
        m_sContrastFileName = sFirst;
        rebuildTempValueTitles();
        // A photo can load and still carry a notice, which is shown on top of a successful result.
        // Toasts here are centred over the area holding both cells.
        const QString sNotice = m_pVideoViewWidgetContrast->photoNotice();
        if (!sNotice.isEmpty()) {
            showToast(sNotice, widgetVideoGV, false);
        }
        return;
    }
    // A video name only brings up a message and leaves the current comparison untouched. A name
    // that matches neither kind is ignored silently.
    static const char* const kVideoSuffixes[] = {".mp4", ".mpeg", ".avi", ".wmv", ".mov",
                                                 ".flv", ".mkv",  ".rm",  ".rmvb"};
    for (const char* sSuffix : kVideoSuffixes) {
        if (sFirst.contains(QLatin1String(sSuffix))) {
            showToast(tr("暂不支持视频的对比分析，请更换为图片素材"), widgetVideoGV, false);
            return;
        }
    }
}

void QOnlineAnalysisWidget::on_btnDeleteTVItem_clicked() {
    emit signal_deleteTVItem();
}

// A selection in either list is enough, since the delete command goes to both.
void QOnlineAnalysisWidget::slot_setDeleteBtnEnabled() {
    const bool bHasSelection = m_pTempValueWidget->isHaveSelectedItem() ||
                               m_pTempValueWidgetContrast->isHaveSelectedItem();
    btnDeleteTVItem->setIcon(QIcon(bHasSelection
                                       ? QStringLiteral(":/icon/image/icon/delete.png")
                                       : QStringLiteral(":/icon/image/icon/delete-prohibit.png")));
    btnDeleteTVItem->setEnabled(bHasSelection);
}

// Receives a finished palette name and changes the label only; the ruler's palette is not touched
// here.
void QOnlineAnalysisWidget::slot_resetColorize(QString sColorizeType) {
    labelOnlineColorizeText->setText(sColorizeType);
}

// Expects the global unit to be changed already. Both bounds are converted before m_nRulerTempUnit
// is updated, because the conversion needs the old unit; updating it earlier would make the bounds
// look current and skip the conversion.
void QOnlineAnalysisWidget::slot_resetTemperatureUnit(int nTemperatureUnitId) {
    // Kept isotherm bounds follow the unit, as the ruler's handles do.
    m_fRulerMaxTemp = rulerBoundInCurrentUnit(m_fRulerMaxTemp);
    m_fRulerMinTemp = rulerBoundInCurrentUnit(m_fRulerMinTemp);
    m_nRulerTempUnit = g_nTempUnitType.load();
    rebuildTempValueTitles();
    m_pVideoViewWidgetContrast->slot_setTempValueByPhoto();
    m_pVideoViewWidget->resetTemperatureUnit(nTemperatureUnitId);
    widgetIsothermalRuler->resetTemperatureUnit();
    // The comparison cell gets the converted bounds only while it is open and the ruler is in use.
    if (m_bIsContrast && m_bIsUseRuler) {
        m_pVideoViewWidgetContrast->setIsothermal(m_fRulerMaxTemp, m_fRulerMinTemp);
    }
}

// Converts from the unit the bounds were kept in to the global one. With the ruler off, 0 counts
// as "no bound" and stays 0; going from Celsius to Fahrenheit it would otherwise become 32. With
// the ruler on, 0 is a real temperature and is converted.
float QOnlineAnalysisWidget::rulerBoundInCurrentUnit(float fValue) const {
    const int nUnit = g_nTempUnitType.load();
    if (nUnit == m_nRulerTempUnit || (fValue == 0.0f && !m_bIsUseRuler)) {
        return fValue;
    }
    return QVideoViewWidget::convertTempUnit(m_nRulerTempUnit, nUnit, fValue);
}
