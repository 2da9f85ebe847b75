// The live page's camera side: announcing and losing the camera, opening it, its frames, the
// capture menu's commands, the measurement parameters and the isotherm bounds.
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTimer>

#include <vector>

#include "AppPaths.h"
#include "AppSettings.h"
#include "CameraFrame.h"
#include "CorrectTemp.h"
#include "DeviceBase.h"
#include "QCameraGraphicsView.h"
#include "QCameraLx48.h"
#include "QColorizeDialog.h"
#include "QCameraOrka7b.h"
#include "QDeviceItemWidget.h"
#include "QIsothermalRulerWidget.h"
#include "QOnlineAnalysisWidget.h"
#include "QVideoMenuDialog.h"
#include "QVideoViewWidget.h"
#include "ThermalPhotoFile.h"
#include "ToastTip.h"

using namespace PublicDefsData;

namespace {

// Cycles through 0, 1 and 2, the value being the step that slot_showVideoTimer draws next.
int g_nLoadingPhase = 0;              // dots of the loading text, shared by every opening
// Set only after InitCamera has succeeded, so a failed set-up is tried again at the next opening.
// It outlives the camera object, which is created anew each time.
bool g_bIsOrka7bInitialised = false;  // the first camera type's one-time set-up has run

constexpr int kTempHandOverInterval = 25;  // every 25th frame's temperatures go to the cell
constexpr int kLoadingIntervalMs = 1000;
// How long a photo waits for a frame with temperatures: a streaming camera brings one within a
// frame or two even on a busy machine, so only a camera that delivers none runs into it.
constexpr int kPhotoWaitMs = 5000;

}  // namespace

// ---- announcing and losing the camera -----------------------------------------------------------

void QOnlineAnalysisWidget::slot_setCameraStatus(bool bIsInsert, QString sCameraName,
                                                 PublicDefsData::DeviceType eDeviceType,
                                                 QString sDevicePath) {
    // Handles both arrival and removal. A removal is ignored when it clearly concerns another
    // device; with no camera open, any removal resets the page. An arrival always closes the
    // current camera and opens the announced one, even if it is the same device again.
    if (!bIsInsert) {
        // The removal of another kind of camera, or of another camera of the same kind, leaves
        // the open one streaming, and its tool bar usable.
        if (m_pDevice != nullptr &&
            (eDeviceType != m_eDeviceType || !m_pDevice->IsOpenedDevice(sDevicePath))) {
            qDebug().noquote() << "removed device is not the open camera:" << sDevicePath;
            if (m_bIsHaveDevice) {
                emit signal_setOnlineTitleStatus(true);
            }
            return;
        }
        enterNoDevice();
        return;
    }

    // The old camera is wound up before the new one is touched: the recording is finished and a
    // waiting photo reported as failed while their camera still exists, and only then is it
    // closed.
    m_bIsHaveDevice = true;
    stackedWidgetDeviceList->setCurrentIndex(0);
    stackedWidgetOnlineAnalysis->setCurrentIndex(0);
    listWidgetDeviceList->clear();
    finishRecording();
    failPendingPhoto();
    closeCamera();

    stackedWidgetDeviceList->setCurrentIndex(1);
    stackedWidgetOnlineAnalysis->setCurrentIndex(1);
    listWidgetDeviceList->clear();
    // Passing the list as parent already appends the item, so no addItem call follows.
    auto* pItem = new QListWidgetItem(QString(), listWidgetDeviceList);
    // A widget placed on an item does not influence the row's height, so it has to be given here.
    pItem->setSizeHint(QSize(0, 40));
    auto* pItemWidget = new QDeviceItemWidget(listWidgetDeviceList);

    const QString sLabel = cameraLabel(eDeviceType);
    if (eDeviceType == Device_Lx48) {
        // Resolves the chosen material or custom value first, so that the correction below
        // receives the resulting emissivity.
        g_fEmissivity = getEmissivityById();
    }
    pItemWidget->setDeviceName(sLabel);

    // The correction object is shared by the cell, the frames and the parameter slots, so it is
    // brought in line with the new camera type and the current settings before any frame can
    // arrive.
    m_pCorrectTemp->GetTempCorrectTable(eDeviceType);
    m_pCorrectTemp->SetDistance(g_fDistance);
    m_pCorrectTemp->SetEmissivity(g_fEmissivity);
    m_pCorrectTemp->SetAtmosphericTemp(g_fAtmosphericTemp);
    m_pVideoViewWidget->setCorrectTemp(m_pCorrectTemp);

    listWidgetDeviceList->setItemWidget(pItem, pItemWidget);
    m_sCameraName = sCameraName;
    // openCamera picks the camera class from this member, so it has to be set before the call.
    m_eDeviceType = eDeviceType;
    listWidgetDeviceList->setCurrentItem(pItem);

    if (openCamera(m_sCameraName) != 0) {
        failOpening();
        return;
    }
    // Done only after a successful opening: retranslateCameraLabel takes a non-empty cell name as
    // the sign that the camera has opened.
    m_pVideoViewWidget->setVideoItemName(sLabel);
    emit signal_setOnlineTitleStatus(true);
    m_pVideoViewWidget->setMoveMode();
    // The measurement parameters are offered for the Lx48 only; for the RV227 this hides them.
    emit signal_setShowMeasureParam(eDeviceType == Device_Lx48);
}

// Brings the page back to its empty state after an opening failed or a running stream died. Unlike
// enterNoDevice it leaves the ruler's lock and bounds alone, and it tells the title bar that no
// camera is online. It also covers a device that was created but never opened, which closeCamera
// then deletes.
void QOnlineAnalysisWidget::failOpening() {
    finishRecording();
    failPendingPhoto();
    m_bIsStreaming = false;
    // From here on slot_showCameraStream drops whatever frames still arrive.
    m_bIsHaveDevice = false;
    if (m_pVideoTimer != nullptr) {
        m_pVideoTimer->stop();
    }
    stackedWidgetDeviceList->setCurrentIndex(0);
    stackedWidgetOnlineAnalysis->setCurrentIndex(0);
    listWidgetDeviceList->clear();
    m_pVideoViewWidget->showVideoMenu(false);
    emit signal_setOnlineTitleStatus(false);
    emit signal_setShowMeasureParam(false);
    closeCamera();
}

// Resets the page after the camera was removed. The recording and the waiting photo are dealt with
// first and the device is closed last.
void QOnlineAnalysisWidget::enterNoDevice() {
    finishRecording();
    failPendingPhoto();
    m_bIsStreaming = false;
    m_bIsHaveDevice = false;
    if (m_pVideoTimer != nullptr) {
        m_pVideoTimer->stop();
    }
    stackedWidgetDeviceList->setCurrentIndex(0);
    stackedWidgetOnlineAnalysis->setCurrentIndex(0);
    listWidgetDeviceList->clear();
    m_pVideoViewWidget->showVideoMenu(false);
    widgetIsothermalRuler->setRulerLockStatus(false);
    // The bounds belonged to the camera that is gone.
    m_bIsUseRuler = false;
    m_fRulerMaxTemp = 0.0f;
    m_fRulerMinTemp = 0.0f;
    emit signal_setShowMeasureParam(false);
    closeCamera();
}

// Does nothing when no recording runs, so each teardown path can call it without checking first.
void QOnlineAnalysisWidget::finishRecording() {
    if (m_pVideoViewWidget == nullptr || !m_pVideoViewWidget->isRecording()) {
        return;
    }
    // As the stop click does: the menu back to idle, then the cell finishes the file.
    if (QVideoMenuDialog* pMenu = m_pVideoViewWidget->getVideoMenu()) {
        pMenu->resetRecordStatus();
    }
    m_pVideoViewWidget->slot_record(false);
}

// ---- opening and closing ------------------------------------------------------------------------

int QOnlineAnalysisWidget::openCamera(QString sCameraName) {
    // With these cleared, the first frame is recognised as such: it switches from the loading page
    // to the picture and, as the count is 0, hands its temperatures to the cell.
    m_bIsReceivedFrame = false;
    m_bIsStreaming = false;
    m_nFrameCount = 0;
    stackedWidgetVideo->setCurrentIndex(0);
    // The timer is created and connected once and then reused; connecting at each opening would
    // run the slot several times per tick.
    if (m_pVideoTimer == nullptr) {
        m_pVideoTimer = new QTimer(this);
        connect(m_pVideoTimer, &QTimer::timeout, this, &QOnlineAnalysisWidget::slot_showVideoTimer);
    }
    m_pVideoTimer->start(kLoadingIntervalMs);
    // Must come before the new device is created: closeCamera deletes whatever m_pDevice points
    // to, and it advances the number that connectCameraFailed captures.
    closeCamera();

    if (m_eDeviceType == Device_Lx48) {
        auto* pCamera = new QCameraLx48;
        m_pDevice = pCamera;
        // Queued, so the slot runs in the page's thread from its event loop. The raw temperature
        // pointer travels in the queued call, and the slot takes ownership of it.
        connect(pCamera, &QCameraLx48::signal_cameraFrameReceived, this,
                &QOnlineAnalysisWidget::slot_showCameraStream, Qt::QueuedConnection);
        connectCameraFailed(pCamera, &QCameraLx48::signal_cameraFailed);
        pCamera->InitCamera();
        pCamera->SetColorizeType(static_cast<ColorizeType>(g_eColorizeType.load()), true);
        // For the Lx48 the page decides: the range selected in the cell is sent to the camera. The
        // RV227 works the other way round and reports its range through signal_setTempRange.
        const int nRange = m_pVideoViewWidget->getTempRange();
        pCamera->SwitchTempRange(nRange, true);
        // The correction follows the range the camera is set to.
        m_nCameraRange = nRange;
        g_nTempRange = nRange;
        m_pCorrectTemp->SetTempRange(nRange);
    } else if (m_eDeviceType == Device_RV227) {
        auto* pCamera = new QCameraOrka7b;
        m_pDevice = pCamera;
        connect(pCamera, &QCameraOrka7b::signal_cameraFrameReceived, this,
                &QOnlineAnalysisWidget::slot_showCameraStream, Qt::QueuedConnection);
        // These signals carry the device's own settings to the page. The connected slots store the
        // values without sending them back to the device, so no loop can arise.
        connect(pCamera, &QCameraOrka7b::signal_setColorizeType, this,
                &QOnlineAnalysisWidget::slot_setColorizeTypeByDevice);
        connect(pCamera, &QCameraOrka7b::signal_setTempRange, this,
                &QOnlineAnalysisWidget::slot_setTempRange);
        connect(pCamera, &QCameraOrka7b::signal_setDistance, this,
                &QOnlineAnalysisWidget::slot_setDistance);
        connect(pCamera, &QCameraOrka7b::signal_setAtmosphericTemp, this,
                &QOnlineAnalysisWidget::slot_setAtmosphericTemp);
        connect(pCamera, &QCameraOrka7b::signal_setEmissivity, this,
                &QOnlineAnalysisWidget::slot_setEmissivity);
        connectCameraFailed(pCamera, &QCameraOrka7b::signal_cameraFailed);
        if (!g_bIsOrka7bInitialised) {
            const int nResult = pCamera->InitCamera();
            if (nResult != 0) {
                qDebug() << "Init camera failed!";
                return nResult;
            }
            g_bIsOrka7bInitialised = true;
        }
    } else {
        // Reached for a type without a camera class. No device exists at this point, so
        // failOpening has nothing to close.
        qDebug() << "Open camera failed!";
        return -1;
    }

    m_pDevice->SetCameraName(sCameraName);
    const int nResult = m_pDevice->OpenCamera();
    if (nResult != 0) {
        qDebug() << "Open camera failed!";
        return nResult;
    }
    return 0;
}

// A template because each camera class declares its own signal_cameraFailed, and connect needs the
// concrete class.
template <typename Camera>
void QOnlineAnalysisWidget::connectCameraFailed(Camera* pCamera, void (Camera::*signal)()) {
    // A stream that cannot start (or dies) is reported only by this signal; queued, so the device
    // is never deleted inside its own emission, and dropped once that device is gone.
    const unsigned nGeneration = m_nOpenGeneration;
    connect(
        pCamera, signal, this,
        [this, nGeneration] {
            if (m_pDevice != nullptr && nGeneration == m_nOpenGeneration) {
                qDebug() << "Camera stream failed!";
                failOpening();
            }
        },
        Qt::QueuedConnection);
}

// Shuts the device down in a fixed order: cut its connections, close, release, delete. Calling it
// without a device does nothing.
void QOnlineAnalysisWidget::closeCamera() {
    if (m_pDevice == nullptr) {
        return;
    }
    disconnect(m_pDevice, nullptr, this, nullptr);
    m_pDevice->CloseCamera();
    m_pDevice->ReleaseCamera();
    delete m_pDevice;
    // Cleared before the queued calls are delivered below. slot_showCameraStream then finds no
    // device and returns at once, and its owning pointer frees the block on the way out.
    m_pDevice = nullptr;
    // Makes late failure reports recognisable: a camera connected at number 4 leaves 5 behind, so
    // its queued report compares 4 with 5 and cannot close the camera opened after it.
    ++m_nOpenGeneration;
    // Frames the device sent before its close are still queued here: they are freed unseen.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    m_pNewestTempData.reset();
}

// ---- frames -------------------------------------------------------------------------------------

void QOnlineAnalysisWidget::slot_showCameraStream(QImage imageSrc, QImage imageDest,
                                                  uint8_t* pTempData) {
    CameraFrame::TempFramePtr pBlock(pTempData);  // this frame's temperatures, owned here
    if (m_pDevice == nullptr || !m_bIsHaveDevice) {
        return;
    }
    if (!m_bIsReceivedFrame) {
        m_bIsReceivedFrame = true;
        stackedWidgetVideo->setCurrentIndex(1);
        m_bIsStreaming = true;
        // While the page is hidden or the window is minimised the menu stays closed, although the
        // stream counts as started.
        if (m_bIsPageActive && !m_bIsWindowMin) {
            m_pVideoViewWidget->showVideoMenu(true);
        }
    }
    // A recording goes on while another page is shown.
    if (!m_bIsPageActive && !m_pVideoViewWidget->isRecording()) {
        return;
    }
    if (!m_pVideoViewWidget->setCameraImage(imageDest, imageSrc)) {
        return;  // the cell keeps showing the previous frame, whose temperatures stay
    }
    if (m_bIsPageActive) {
        // The first frame of an opening and every 25th after it carry their temperatures to the
        // cell's statistics; the cell owns and frees that copy.
        const bool bHandOver = m_nFrameCount == 0;
        // Runs from 0 to 24 and wraps, so frames 1, 26, 51 and so on are handed over. Frames that
        // arrive while the page is inactive are not counted.
        m_nFrameCount = (m_nFrameCount + 1) % kTempHandOverInterval;
        if (bHandOver && pBlock != nullptr) {
            m_pVideoViewWidget->setCameraTempData(CameraFrame::duplicateTempFrame(pBlock.get()),
                                                  m_pCorrectTemp);
        } else {
            // Reads the block directly without a copy, so it has to happen before pBlock is moved
            // away below.
            m_pVideoViewWidget->showLiveCursorTemp(pBlock.get(), m_pCorrectTemp);
        }
    }
    // The shown picture's temperatures replace the previous frame's, which are freed.
    m_pNewestTempData = std::move(pBlock);
    // By now the cell shows this frame and m_pNewestTempData holds its temperatures, so the
    // photo's picture and values match. A frame without temperatures leaves the photo waiting.
    if (m_bIsPhotoPending && m_pNewestTempData != nullptr) {
        m_bIsPhotoPending = false;
        m_pPhotoWaitTimer->stop();
        writePhoto();
    }
}

// Adds a dot to the loading text each second: one, two, three, then one again. It stops the timer
// itself at the first tick after a frame has arrived, so the text may change once more behind the
// picture.
void QOnlineAnalysisWidget::slot_showVideoTimer() {
    if (m_bIsReceivedFrame && m_pVideoTimer != nullptr) {
        m_pVideoTimer->stop();
    }
    switch (g_nLoadingPhase) {
        case 0:
            labelVideoLoadingText->setText(tr("设备正在加载中."));
            g_nLoadingPhase = 1;
            break;
        case 1:
            labelVideoLoadingText->setText(tr("设备正在加载中.."));
            g_nLoadingPhase = 2;
            break;
        default:
            labelVideoLoadingText->setText(tr("设备正在加载中..."));
            g_nLoadingPhase = 0;
            break;
    }
}

// ---- capture menu -------------------------------------------------------------------------------

void QOnlineAnalysisWidget::slot_openShutter() {
    if (m_pDevice == nullptr) {
        return;
    }
    showToast(m_pDevice->OpenShutter() ? tr("手动快门") : tr("手动快门失败"));
}

// Runs the user's range change. The stored range, the global one and the correction change only
// after the camera has accepted it, as temperatures would otherwise be computed for a range it is
// not in. Range 0 is announced as high temperature, any other value as low.
void QOnlineAnalysisWidget::slot_switchRange(int nRange) {
    if (m_pDevice == nullptr) {
        return;
    }
    if (m_pDevice->SwitchTempRange(nRange, false)) {
        m_nCameraRange = nRange;
        g_nTempRange = nRange;
        m_pCorrectTemp->SetTempRange(nRange);
        showToast(nRange != 0 ? tr("切换低温") : tr("切换高温"));
    } else {
        // The menu shows the range the camera still has.
        m_pVideoViewWidget->setTempRange(m_nCameraRange);
        showToast(tr("切换测温档位失败"));
    }
}

// Takes over a range the camera reports by itself. No command goes back to the camera; the menu,
// the stored range and the correction just follow.
void QOnlineAnalysisWidget::slot_setTempRange(int nGain) {
    if (m_pVideoViewWidget == nullptr) {
        return;
    }
    g_nTempRange = nGain;
    m_nCameraRange = nGain;
    m_pVideoViewWidget->setTempRange(nGain);
    m_pCorrectTemp->SetTempRange(nGain);
}

// Takes the photo at once when the shown frame has temperatures, otherwise from a coming frame.
// Without an open camera there is nothing to wait for, so writePhoto runs and reports the failure.
void QOnlineAnalysisWidget::slot_takePhoto() {
    if (m_pVideoViewWidget == nullptr) {
        showToast(tr("拍照失败"));
        return;
    }
    if (m_bIsPhotoPending) {
        return;  // the photo already asked for is taken from the coming frame
    }
    if (m_pNewestTempData == nullptr && m_pDevice != nullptr && m_bIsHaveDevice) {
        // No shown frame of the open camera has brought its temperatures yet (the first one
        // after an opening, or after the page came back, is still on its way): the photo is
        // taken from the next frame that does.
        m_bIsPhotoPending = true;
        m_pPhotoWaitTimer->start(kPhotoWaitMs);
        return;
    }
    writePhoto();
}

// QTimer gives -1 while it is not running, so this also tells whether a photo is waiting.
int QOnlineAnalysisWidget::photoWaitTimerId() const {
    return m_pPhotoWaitTimer->timerId();
}

// Stays silent when no photo is pending, which lets the teardown paths call it every time without
// a needless message.
void QOnlineAnalysisWidget::failPendingPhoto() {
    if (!m_bIsPhotoPending) {
        return;
    }
    m_bIsPhotoPending = false;
    m_pPhotoWaitTimer->stop();
    showToast(tr("拍照失败"));
}

void QOnlineAnalysisWidget::writePhoto() {
    // The picture shown and the temperatures of the same frame, its shapes measured on them.
    std::vector<uint8_t> frame(ThermalPhotoFile::kFrameBytes);
    QImage imageDest;
    QImage imageSrc;
    QString sItemJson;
    // The null check has to come first, since the snapshot reads the temperatures through this
    // pointer. The snapshot fills the picture, the source picture, the frame buffer and the
    // shapes' JSON in one call.
    if (m_pNewestTempData == nullptr ||
        !m_pVideoViewWidget->getCameraView()->getSnapshotData(
            imageDest, imageSrc, frame.data(), sItemJson, m_bIsUseRuler, m_pNewestTempData.get())) {
        showToast(tr("拍照失败"));
        return;
    }
    ThermalPhotoFile::PhotoWriteInput input;
    input.srcImageBytes = ThermalPhotoFile::encodePng(imageSrc);
    input.sItemJson = sItemJson;
    PhotoDataParam& data = input.data;
    data.nMultiple = 1;
    data.nColorizeId = g_eColorizeType.load();
    data.bIsUseRuler = m_bIsUseRuler;
    data.nTempUnitIdRuler = g_nTempUnitType.load();
    // The bounds are stored in the unit recorded just above, not necessarily the one they were
    // entered in.
    data.fMaxTempRuler = rulerBoundInCurrentUnit(m_fRulerMaxTemp);
    data.fMinTempRuler = rulerBoundInCurrentUnit(m_fRulerMinTemp);
    data.nGain = g_nTempRange.load();
    data.fCorrectDist = g_fDistance.load();
    data.fCorrectEms = g_fEmissivity.load();
    data.fCorrectTa = g_fAtmosphericTemp.load();
    if (m_eDeviceType == Device_RV227) {
        data.sDeviceType = QStringLiteral("RV227New");
    } else if (m_eDeviceType == Device_Lx48) {
        data.sDeviceType = QStringLiteral("Lx48");
    }
    // This constructor copies the bytes, so the input does not depend on the local buffer. The
    // cast is there because the length is passed as an int.
    input.tempFrame =
        QByteArray(reinterpret_cast<const char*>(frame.data()), static_cast<int>(frame.size()));

    const QString sDir = AppPaths::photoDir();
    const QString sWanted =
        QStringLiteral("%1/%2.png")
            .arg(sDir, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    QString sLog;
    // mkpath also succeeds when the folder already exists. If it fails, the write is not attempted
    // and sLog stays empty, which is why the log line below has a fallback text.
    if (!QDir().mkpath(sDir) ||
        !ThermalPhotoFile::writePhotoFile(sWanted, imageDest, input,
                                          ThermalPhotoFile::SaveMode::NewFile, nullptr, &sLog)) {
        qDebug().noquote() << (sLog.isEmpty() ? QStringLiteral("文件打开失败") : sLog);
        showToast(tr("拍照失败"));
        return;
    }
    showToast(tr("图片已保存到素材库“Photo”"));
    emit signal_refreshDocument(sDir);
}

void QOnlineAnalysisWidget::slot_recordFinish(bool bIsSuccess) {
    // The shared recording state is cleared for success and failure alike; otherwise the program
    // would still count as recording after a failed file.
    g_recordingState.bIsRecording = false;
    g_recordingState.sFilePath.clear();
    if (bIsSuccess) {
        showToast(tr("视频已保存到素材库“Photo”"));
        emit signal_refreshDocument(AppPaths::photoDir());
    } else {
        showToast(tr("录像失败"));
    }
}

// ---- measurement parameters ---------------------------------------------------------------------

void QOnlineAnalysisWidget::slot_setDistance(float fDistance) {
    g_fDistance = fDistance;
    AppSettings::saveDistance(fDistance);
    m_pCorrectTemp->SetDistance(fDistance);
}

void QOnlineAnalysisWidget::slot_setAtmosphericTemp(float fAtmosphericTemp) {
    g_fAtmosphericTemp = fAtmosphericTemp;
    AppSettings::saveAtmosphericTemp(fAtmosphericTemp);
    m_pCorrectTemp->SetAtmosphericTemp(fAtmosphericTemp);
}

void QOnlineAnalysisWidget::slot_setEmissivity(float fEmissivity) {
    g_fEmissivity = fEmissivity;
    AppSettings::saveEmissivity(fEmissivity);
    m_pCorrectTemp->SetEmissivity(fEmissivity);
}

// Stores only the choice. The emissivity in use stays as it is until getEmissivityById turns the
// id into a value.
void QOnlineAnalysisWidget::slot_setEmissivityId(int nEmissivityId) {
    g_nEmissivityId = nEmissivityId;
    AppSettings::saveEmissivityId(nEmissivityId);
}

void QOnlineAnalysisWidget::slot_setEmissivityByCustom(float fEmissivityByCustom) {
    g_fEmissivityCustom = fEmissivityByCustom;
    AppSettings::saveEmissivityCustom(fEmissivityByCustom);
}

// Id 0 means the custom value, any other id a material. A value that differs from the current one
// goes through slot_setEmissivity, so it is also saved and reaches the correction; an equal one
// causes no write. An unknown id keeps the current emissivity.
float QOnlineAnalysisWidget::getEmissivityById() {
    const int nId = g_nEmissivityId.load();
    if (nId == 0) {
        const float fCustom = g_fEmissivityCustom.load();
        if (fCustom != g_fEmissivity.load()) {
            g_fEmissivity = fCustom;
            slot_setEmissivity(fCustom);
        }
        return g_fEmissivity.load();
    }
    bool bFound = false;
    const float fValue = emissivityOfMaterial(nId, &bFound);
    if (bFound && fValue != g_fEmissivity.load()) {
        g_fEmissivity = fValue;
        slot_setEmissivity(fValue);
    }
    return g_fEmissivity.load();
}

// ---- palette and isotherm bounds ----------------------------------------------------------------

void QOnlineAnalysisWidget::slot_setColorizeType(PublicDefsData::ColorizeType eTypeId) {
    // Kept even without a camera, as openCamera passes this global to the next Lx48. The setting
    // is saved and the ruler recoloured only when the camera accepts the palette.
    g_eColorizeType = eTypeId;
    if (m_pDevice != nullptr && m_pDevice->SetColorizeType(eTypeId, false)) {
        AppSettings::saveColorizeType(eTypeId);
        widgetIsothermalRuler->setColorizeType(eTypeId);
    }
}

// The palette was changed on the device, so it is not sent back; only the saved setting, the ruler
// and the palette's name on the page follow.
void QOnlineAnalysisWidget::slot_setColorizeTypeByDevice(PublicDefsData::ColorizeType eTypeId) {
    g_eColorizeType = eTypeId;
    if (m_pDevice == nullptr) {
        return;
    }
    AppSettings::saveColorizeType(eTypeId);
    widgetIsothermalRuler->setColorizeType(eTypeId);
    labelOnlineColorizeText->setText(QColorizeDialog().getColorizeMap().value(eTypeId));
}

// Applies or removes the isotherm bounds. With bIsSetting true, 80 and 20 are stored and sent to
// the camera; with false both become 0 and the camera's isotherm is closed. Without a camera
// nothing is kept, but the contrast cell, when in use, still follows the call.
void QOnlineAnalysisWidget::slot_setTempValueFromRuler(float fMaxTemp, float fMinTemp,
                                                       bool bIsSetting) {
    if (m_pDevice != nullptr) {
        m_bIsUseRuler = bIsSetting;
        if (bIsSetting) {
            m_fRulerMaxTemp = fMaxTemp;
            m_fRulerMinTemp = fMinTemp;
            m_pDevice->SetIsothermalRuler(fMaxTemp, fMinTemp, g_nTempUnitType.load());
        } else {
            m_fRulerMaxTemp = 0.0f;
            m_fRulerMinTemp = 0.0f;
            m_pDevice->CloseIsothermalRuler();
        }
    } else {
        m_bIsUseRuler = false;
        m_fRulerMaxTemp = 0.0f;
        m_fRulerMinTemp = 0.0f;
    }
    // The bounds are plain numbers, so the unit in force when they were set is remembered with
    // them.
    m_nRulerTempUnit = g_nTempUnitType.load();
    if (m_bIsContrast) {
        if (bIsSetting) {
            m_pVideoViewWidgetContrast->setIsothermal(fMaxTemp, fMinTemp);
        } else {
            m_pVideoViewWidgetContrast->clearIsothermal();
        }
    }
}

// ---- language
// ------------------------------------------------------------------------------------

QString QOnlineAnalysisWidget::cameraLabel(PublicDefsData::DeviceType eDeviceType) {
    switch (eDeviceType) {
        case Device_RV227:
            return tr("RV227 Camera");
        case Device_Lx48:
            return tr("Lx48 Camera");
    }
    return QString();
}

// Renews the camera's name in the device list and in the cell without reopening anything.
void QOnlineAnalysisWidget::retranslateCameraLabel() {
    if (!m_bIsHaveDevice) {
        return;
    }
    const QString sLabel = cameraLabel(m_eDeviceType);
    if (listWidgetDeviceList->count() > 0) {
        if (auto* pRow = qobject_cast<QDeviceItemWidget*>(
                listWidgetDeviceList->itemWidget(listWidgetDeviceList->item(0)))) {
            pRow->setDeviceName(sLabel);
        }
    }
    // The cell is named once the camera has opened.
    if (!m_pVideoViewWidget->getVideoItemName().isEmpty()) {
        m_pVideoViewWidget->setVideoItemName(sLabel);
    }
}
