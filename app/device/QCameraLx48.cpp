/*
 * Drives a USB camera from the GUI thread: start parameters and commands go to the worker by
 * direct calls, the start itself by a signal, and frames and failures come back as queued signals.
 * Each frame buffer that arrives is freed at the end of slot_cameraFrameReceived, whether it was
 * handed on or dropped. m_bTakesFrames decides which, so closing and releasing clear it before
 * they flush the queue. InitCamera must run before palettes are set, and after ReleaseCamera the
 * object cannot be opened again.
 */
#include "QCameraLx48.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>
#include <cstdio>
#include <exception>

#include "AppPaths.h"
#include "CameraFrame.h"
#include "DeviceNotifier.h"
#include "ircmd.h"

namespace {

void say(const char* pText) {
    std::printf("%s\n", pText);
    std::fflush(stdout);
}

}  // namespace

// m_counters is declared after the pointer and is not constructed yet here, so the worker's
// constructor may keep its address but must not use it.
QCameraLx48::QCameraLx48() : m_pCameraThread(new CameraLx48Thread(&m_counters)) {
    m_pCameraThread->moveToThread(m_pCameraThread->workerThread());
    m_pCameraThread->workerThread()->start(QThread::InheritPriority);
    // The worker lives in another thread, so this default connection is queued and OpenCamera
    // returns without waiting for the stream.
    connect(this, &QCameraLx48::signal_startCameraStreaming, m_pCameraThread,
            &CameraLx48Thread::slot_startCameraStreaming);
    connect(m_pCameraThread, &CameraLx48Thread::signal_cameraFrameReceived, this,
            &QCameraLx48::slot_cameraFrameReceived, Qt::QueuedConnection);
    connect(m_pCameraThread, &CameraLx48Thread::signal_cameraFailed, this,
            &QCameraLx48::slot_cameraFailed, Qt::QueuedConnection);
}

QCameraLx48::~QCameraLx48() {
    // Must happen in this body, while the slots still exist: ~QObject would discard the queued
    // frames and leak their buffers.
    deleteWorker();
    disconnect(this, &QCameraLx48::signal_startCameraStreaming, nullptr, nullptr);
}

void QCameraLx48::deleteWorker() {
    if (m_pCameraThread == nullptr) {
        return;
    }
    // Cleared first, so the flush below frees the queued frames and emits nothing to receivers.
    m_bTakesFrames = false;
    delete m_pCameraThread;  // stops the stream and joins the worker's thread
    m_pCameraThread = nullptr;
    // Frames the worker sent before it stopped are still queued here; each one is freed.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

// Builds the table that paletteIndexOf reads: Colorize_IronRed gives 2, while an id left out gives
// 0, the same as Colorize_WhiteHot.
int QCameraLx48::InitCamera() {
    m_mapColorizeType.clear();
    m_mapColorizeType.insert(PublicDefsData::Colorize_WhiteHot, 0);
    m_mapColorizeType.insert(PublicDefsData::Colorize_Rainbow, 4);
    m_mapColorizeType.insert(PublicDefsData::Colorize_Jungle, 5);
    m_mapColorizeType.insert(PublicDefsData::Colorize_BlackHot, 1);
    m_mapColorizeType.insert(PublicDefsData::Colorize_RedHot, 3);
    m_mapColorizeType.insert(PublicDefsData::Colorize_Arctic, 6);
    m_mapColorizeType.insert(PublicDefsData::Colorize_GoldenRed, 12);
    m_mapColorizeType.insert(PublicDefsData::Colorize_IronRed, 2);
    m_mapColorizeType.insert(PublicDefsData::Colorize_Shimmer, 8);
    m_mapColorizeType.insert(PublicDefsData::Colorize_Medical, 11);
    return 0;
}

void QCameraLx48::ReleaseCamera() {
    m_bIsOpened = false;
    deleteWorker();
}

// A return of 0 means only that the start was requested; a stream that fails later is reported
// through slot_cameraFailed.
int QCameraLx48::OpenCamera() {
    if (m_pCameraThread == nullptr) {
        return 1;  // released
    }
    m_counters.reset();
    StreamConfigReader reader;
    if (reader.load(AppPaths::streamConfigFilePath()) != 0) {
        say("parse config failed");
        return 1;
    }
    ProductConfig config;
    if (!selectProductConfig(reader.products(), &config)) {
        say("can't find config");
        return 1;
    }
    printProductConfig(config);
    // The start signal carries no arguments, so the configuration has to be with the worker before
    // it is emitted.
    m_pCameraThread->RequestStart(config);
    m_bIsOpened = true;
    m_bTakesFrames = true;
    emit signal_startCameraStreaming();
    return 0;
}

void QCameraLx48::CloseCamera() {
    m_bTakesFrames = false;
    if (m_pCameraThread == nullptr) {
        return;
    }
    // The wait is bounded to keep the GUI thread from hanging; when it runs out, closing goes on
    // all the same.
    if (!m_pCameraThread->StopStreaming(kCloseWaitMs)) {
        qDebug() << "camera stream still ending; its handles are released when it has";
    }
    // Frames already queued are freed without being handed on.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void QCameraLx48::SetCameraName(QString sCameraName) {
    m_sCameraName = sCameraName;
}

void QCameraLx48::SetIsothermalRuler(float fMaxTemp, float fMinTemp, int nTempUnitType) {
    m_isothermalRuler.set(fMaxTemp, fMinTemp, nTempUnitType);
}

void QCameraLx48::CloseIsothermalRuler() {
    m_isothermalRuler.close();
}

bool QCameraLx48::SetColorizeType(PublicDefsData::ColorizeType eTypeId, bool bIsPending) {
    if (m_pCameraThread == nullptr) {
        return false;
    }
    const int nIndex = paletteIndexOf(eTypeId);
    // A pending request returns true once the index is passed on, which says nothing about the
    // camera having accepted it.
    if (bIsPending) {
        m_pCameraThread->SetPendingColorizeType(nIndex);
        return true;
    }
    return m_pCameraThread->SetColorizeType(nIndex);
}

bool QCameraLx48::OpenShutter() {
    if (m_pCameraThread == nullptr) {
        return false;
    }
    const int nRet = m_pCameraThread->RunCommand(
        [](ircmd_handle* pHandle) { return basic_ffc_update(pHandle); });
    qDebug() << "OpenShutter nRet:" << nRet;
    return nRet == 0;
}

bool QCameraLx48::SwitchTempRange(int nTempRange, bool bIsPending) {
    if (m_pCameraThread == nullptr) {
        return false;
    }
    if (bIsPending) {
        m_pCameraThread->SetPendingTempRange(nTempRange);
        return true;
    }
    return m_pCameraThread->SwitchTempRange(nTempRange);
}

void QCameraLx48::slot_cameraFrameReceived(uint8_t* pYuvDatat) {
    try {
        if (!m_bTakesFrames) {
            // A dropped frame still counts as consumed, or the back-pressure would go on treating
            // it as outstanding.
            m_counters.countConsumed();
        } else {
            const int nReceivers =
                receivers(SIGNAL(signal_cameraFrameReceived(QImage, QImage, uint8_t*)));
            FrameHandOver::handOverFrame(
                m_mutex, m_counters, pYuvDatat, CameraFrame::kBufferSize,
                m_isothermalRuler.bounds(), nReceivers,
                [this](const QImage& imageSrc, const QImage& imageDest, uint8_t* pTempData) {
                    emit signal_cameraFrameReceived(imageSrc, imageDest, pTempData);
                });
        }
    } catch (const std::exception& e) {
        // An exception must not leave a slot, because Qt's event loop does not support that.
        qDebug() << "camera frame failed:" << e.what();
    }
    CameraFrame::freeBuffer(pYuvDatat);
}

void QCameraLx48::slot_cameraFailed() {
    // A failure that arrives after the camera was closed belongs to a stream nobody waits for.
    if (m_bTakesFrames) {
        // Cleared before the emit, so later frames are dropped and a second failure stays silent
        // until the next OpenCamera.
        m_bTakesFrames = false;
        emit signal_cameraFailed();
    }
}

// Answers true when either location is unknown, so false means a proven mismatch. Bus 1 and
// address 5 compare as 1 << 8 | 5 = 261.
bool QCameraLx48::IsOpenedDevice(const QString& sDevicePath) const {
    quint8 nBus = 0;
    quint8 nAddress = 0;
    const int nOpened = m_pCameraThread != nullptr ? m_pCameraThread->OpenedUsbLocation() : 0;
    if (nOpened == 0 || !DeviceNotifier::usbLocationOf(sDevicePath, &nBus, &nAddress)) {
        return true;
    }
    return nOpened == (nBus << 8 | nAddress);
}
