#include "QCameraOrka7b.h"

#include <QCoreApplication>
#include <QDebug>
#include <cmath>
#include <exception>
#include <memory>
#include <utility>

#include "AppSettings.h"
#include "DeviceMetaTypes.h"
#include "QSerialUser.h"

namespace {

constexpr uint32_t kPaletteCount = 10;

}  // namespace

QCameraOrka7b::QCameraOrka7b()
    : m_nColorizeType(g_eColorizeType.load()),
      m_nTempRange(g_nTempRange.load()),
      m_fDistance(g_fDistance.load()),
      m_fEmissivity(g_fEmissivity.load()),
      m_fAtmosphericTemp(g_fAtmosphericTemp.load()) {
    registerDeviceMetaTypes();
    connect(QSerialUser::getInstance().data(), &QSerialUser::signal_serialSearchFinished, this,
            &QCameraOrka7b::slot_serialSearchFinished);
}

QCameraOrka7b::~QCameraOrka7b() {
    deleteThread();
}

void QCameraOrka7b::stopThread() {
    m_bTakesFrames = false;
    if (m_pCameraThread == nullptr) {
        return;
    }
    m_pCameraThread->SetRunning(false);
    m_pCameraThread->quit();
    m_pCameraThread->wait();  // every read of the stream gives up within a slice
    // Frames the thread sent before it stopped are still queued here; each one is freed.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    disconnect(m_pCameraThread, nullptr, this, nullptr);
}

void QCameraOrka7b::deleteThread() {
    stopThread();
    delete m_pCameraThread;
    m_pCameraThread = nullptr;
}

int QCameraOrka7b::InitCamera() {
    // FFmpeg and its device support are loaded by the stream thread when it opens the camera,
    // never here on the GUI thread (they take a few hundred milliseconds of the processor); without
    // them the stream cannot start and reports its failure as any other stream that cannot start.
    // The port search waits on every silent port: it runs on its own thread, and the first
    // command takes its answer.
    QSerialUser::getInstance()->StartSerialSearch();
    m_bSerialFound = false;
    return 0;
}

void QCameraOrka7b::ReleaseCamera() {
    m_bIsOpened = false;
    deleteThread();
}

int QCameraOrka7b::OpenCamera() {
    if (m_bIsOpened) {
        return 0;
    }
    deleteThread();
    m_counters.reset();
    m_pCameraThread = new CameraOrka7bThread(&m_counters, &m_isothermalRuler);
    connect(m_pCameraThread, &CameraOrka7bThread::signal_cameraFrameReceived, this,
            &QCameraOrka7b::slot_cameraFrameReceived, Qt::QueuedConnection);
    connect(m_pCameraThread, &CameraOrka7bThread::signal_cameraFailed, this,
            &QCameraOrka7b::slot_cameraFailed, Qt::QueuedConnection);
    m_pCameraThread->SetCameraName(m_sCameraName);
    m_pCameraThread->SetRunning(true);
    m_bTakesFrames = true;
    m_pCameraThread->start(QThread::InheritPriority);
    m_bIsOpened = true;
    return 0;
}

void QCameraOrka7b::CloseCamera() {
    if (!m_bIsOpened) {
        return;
    }
    stopThread();
    m_bIsOpened = false;
}

void QCameraOrka7b::SetCameraName(QString sCameraName) {
    m_sCameraName = sCameraName;
}

bool QCameraOrka7b::IsOpenedDevice(const QString& sDevicePath) const {
    const QString sOpened =
        m_pCameraThread != nullptr ? m_pCameraThread->OpenedDeviceName() : QString();
    if (sOpened.isEmpty() || sDevicePath.isEmpty()) {
        return true;
    }
    return sDevicePath.compare(sOpened, Qt::CaseInsensitive) == 0;
}

void QCameraOrka7b::SetIsothermalRuler(float fMaxTemp, float fMinTemp, int nTempUnitType) {
    m_isothermalRuler.set(fMaxTemp, fMinTemp, nTempUnitType);
}

void QCameraOrka7b::CloseIsothermalRuler() {
    m_isothermalRuler.close();
}

bool QCameraOrka7b::serialSearchRunning() {
    const QSharedPointer<QSerialUser> pSerial = QSerialUser::getInstance();
    if (!m_bSerialFound && !pSerial->IsSearching() && pSerial->portName().isEmpty()) {
        // Not found yet: search again.
        pSerial->StartSerialSearch();
    }
    return pSerial->IsSearching();
}

template <typename Command>
bool QCameraOrka7b::runSerialCommand(Command command) {
    const QSharedPointer<QSerialUser> pSerial = QSerialUser::getInstance();
    const bool bResult = command(pSerial.data());
    // A port that is gone (the camera was plugged in again) is forgotten: the next command
    // searches anew.
    m_bSerialFound = !pSerial->portName().isEmpty();
    return bResult;
}

// The search waits on every silent port, so a palette or range asked for meanwhile is kept and
// sent when it ends (slot_serialSearchFinished) and the caller goes on at once. A shutter is a
// moment's action: while the search runs it is refused at once, as no port is known yet.
bool QCameraOrka7b::sendOrKeep(std::optional<int>& pending, int nValue,
                               bool (QSerialUser::*pSend)(int)) {
    if (serialSearchRunning()) {
        pending = nValue;
        return true;
    }
    pending.reset();  // this one is newer
    return runSerialCommand([&](QSerialUser* pSerial) { return (pSerial->*pSend)(nValue); });
}

bool QCameraOrka7b::sendPending(std::optional<int>& pending, bool (QSerialUser::*pSend)(int)) {
    const std::optional<int> nValue = std::exchange(pending, std::nullopt);
    if (!nValue) {
        return true;
    }
    if (runSerialCommand([&](QSerialUser* pSerial) { return (pSerial->*pSend)(*nValue); })) {
        return true;
    }
    qDebug() << "command asked for during the port search not sent:"
             << QSerialUser::getInstance()->lastError();
    return false;
}

bool QCameraOrka7b::SetColorizeType(PublicDefsData::ColorizeType eTypeId, bool bIsPending) {
    Q_UNUSED(bIsPending)
    return sendOrKeep(m_nPendingColorizeType, eTypeId, &QSerialUser::ChangeColorizeType);
}

bool QCameraOrka7b::OpenShutter() {
    serialSearchRunning();
    return runSerialCommand([](QSerialUser* pSerial) { return pSerial->OpenShutter(); });
}

bool QCameraOrka7b::SwitchTempRange(int nTempRange, bool bIsPending) {
    Q_UNUSED(bIsPending)
    return sendOrKeep(m_nPendingTempRange, nTempRange, &QSerialUser::SwitchTempRange);
}

void QCameraOrka7b::slot_serialSearchFinished(bool bFound) {
    if (QSerialUser::getInstance()->IsSearching()) {
        return;  // a newer search answers for the commands
    }
    m_bSerialFound = bFound;
    // Sent now, without a new search: one that did not find the camera would keep them waiting.
    // What cannot be sent is taken back: the page is told what the camera still has.
    if (!sendPending(m_nPendingTempRange, &QSerialUser::SwitchTempRange)) {
        emit signal_setTempRange(m_nTempRange);
    }
    if (!sendPending(m_nPendingColorizeType, &QSerialUser::ChangeColorizeType)) {
        emit signal_setColorizeType(static_cast<PublicDefsData::ColorizeType>(m_nColorizeType));
    }
}

void QCameraOrka7b::compareParameters(const BasicParameter& param) {
    // A value the camera cannot mean is logged and not taken as a change.
    if (param.nColorizeType >= kPaletteCount) {
        qDebug() << "camera palette out of range:" << param.nColorizeType;
    } else if (static_cast<int>(param.nColorizeType) != m_nColorizeType) {
        m_nColorizeType = static_cast<int>(param.nColorizeType);
        emit signal_setColorizeType(static_cast<PublicDefsData::ColorizeType>(m_nColorizeType));
    }
    const struct {
        float fValue;
        float* pLast;
        void (QCameraOrka7b::*pSignal)(float);
        const char* pName;
    } floats[] = {
        {param.fDistance, &m_fDistance, &QCameraOrka7b::signal_setDistance, "distance"},
        {param.fEmissivity, &m_fEmissivity, &QCameraOrka7b::signal_setEmissivity, "emissivity"},
        {param.fAtmosphericTemp, &m_fAtmosphericTemp, &QCameraOrka7b::signal_setAtmosphericTemp,
         "atmospheric temperature"},
    };
    for (const auto& field : floats) {
        if (!std::isfinite(field.fValue)) {
            qDebug() << "camera" << field.pName << "not a number:" << field.fValue;
        } else if (field.fValue != *field.pLast) {
            *field.pLast = field.fValue;
            emit(this->*field.pSignal)(field.fValue);
        }
    }
    if (param.nTempRange > 1) {
        qDebug() << "camera temperature range out of range:" << param.nTempRange;
    } else if (static_cast<int>(param.nTempRange) != m_nTempRange) {
        m_nTempRange = static_cast<int>(param.nTempRange);
        emit signal_setTempRange(m_nTempRange);
    }
}

void QCameraOrka7b::slot_cameraFrameReceived(QImage imageSrc, QImage imageDest, uint8_t* pTempData,
                                             BasicParameter* pParam) {
    const std::unique_ptr<BasicParameter> param(pParam);
    // Every frame counts as consumed, dropped ones too, or drops would stop the stream for good.
    m_counters.countConsumed();
    if (!m_bTakesFrames || pParam == nullptr || !m_mutex.tryLock()) {
        CameraFrame::freeTempFrame(pTempData);
        return;
    }
    try {
        compareParameters(*param);
        // The temperature block has exactly one owner: it goes out only to a single receiver.
        const int nReceivers =
            receivers(SIGNAL(signal_cameraFrameReceived(QImage, QImage, uint8_t*)));
        if (nReceivers == 1) {
            uint8_t* pHandedOn = pTempData;
            pTempData = nullptr;
            emit signal_cameraFrameReceived(imageSrc, imageDest, pHandedOn);
        } else if (nReceivers > 1) {
            qDebug() << "camera frame has" << nReceivers << "receivers; it needs exactly one";
        }
    } catch (const std::exception& e) {
        qDebug() << "camera frame failed:" << e.what();
    }
    CameraFrame::freeTempFrame(pTempData);
    m_mutex.unlock();
}

void QCameraOrka7b::slot_cameraFailed() {
    if (m_bTakesFrames) {
        emit signal_cameraFailed();
    }
}
