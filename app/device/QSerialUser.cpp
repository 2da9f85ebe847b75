/*
 * Finds the serial port on which a camera identifies itself and sends it short command frames. The
 * search runs in its own thread on a second, temporary QSerialUser, and only the port name and
 * error text come back, under m_stateMutex. A command then opens the found port on the caller's
 * thread and writes one frame; while a search runs it is refused. A port that no longer opens is
 * forgotten, which makes the next search probe the candidates again.
 */
#include "QSerialUser.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QThread>
#include <atomic>

namespace {

constexpr quint8 kCommandIdentity = 0x16;
constexpr quint8 kCommandPalette = 0x31;
constexpr quint8 kCommandShutter = 0x03;
constexpr quint8 kCommandRange = 0x02;
constexpr int kPaletteCount = 10;

const QByteArray kIdentity = QByteArrayLiteral("RV227 New");

// Set by tests on their thread, called by the search thread.
QMutex g_listerMutex;
// Callers hold g_listerMutex while they read or replace the returned object.
QSerialUser::PortLister& portLister() {
    static QSerialUser::PortLister lister;
    return lister;
}

// Atomic because the search thread reads it while another thread may set it.
std::atomic<int> g_nIdentityWaitMs{QSerialUser::kIdentityWaitMs};

}  // namespace

// Palette ids 0 to 9 get a ready frame; ChangeColorizeType refuses an id without one.
QSerialUser::QSerialUser(QObject* parent) : QObject(parent) {
    for (int nId = 0; nId < kPaletteCount; ++nId) {
        m_mapColorizeFrames.insert(
            nId, makeFrame(kCommandPalette, QByteArray(1, static_cast<char>(nId))));
    }
}

QSerialUser::~QSerialUser() {
    if (m_pSearchThread != nullptr) {
        // The search thread writes its answer into this object, so it has to end before the
        // members are destroyed.
        m_pSearchThread->wait();
        delete m_pSearchThread;
    }
    deletePort();
}

// The mutex makes the first creation happen once. The thread that calls first becomes the object's
// thread, where the end of a search is signalled.
QSharedPointer<QSerialUser> QSerialUser::getInstance() {
    static QMutex mutex;
    static QSharedPointer<QSerialUser> instance;
    QMutexLocker locker(&mutex);
    if (instance.isNull()) {
        instance.reset(new QSerialUser);
    }
    return instance;
}

// Layout: 55 AA, command, data length, data, checksum, 5A. Palette 3 gives 55 AA 31 01 03 34 5A,
// as the bytes before the checksum add up to 0x134 and the low byte is kept. The length is a
// single byte, so data may hold at most 255 bytes.
QByteArray QSerialUser::makeFrame(quint8 nCommand, const QByteArray& data) {
    QByteArray frame;
    frame.append(static_cast<char>(0x55));
    frame.append(static_cast<char>(0xAA));
    frame.append(static_cast<char>(nCommand));
    frame.append(static_cast<char>(data.size()));
    frame.append(data);
    quint8 nSum = 0;
    for (const char c : frame) {
        nSum = static_cast<quint8>(nSum + static_cast<quint8>(c));
    }
    frame.append(static_cast<char>(nSum));
    frame.append(static_cast<char>(0x5A));
    return frame;
}

bool QSerialUser::isIdentityReply(const QByteArray& reply) {
    // Matched on the bytes themselves: a match in their hexadecimal text could straddle two bytes.
    return reply.contains(kIdentity);
}

void QSerialUser::SetPortLister(PortLister lister) {
    QMutexLocker locker(&g_listerMutex);
    portLister() = std::move(lister);
}

void QSerialUser::SetIdentityWaitMs(int nMs) {
    // Zero or a negative value restores the default wait.
    g_nIdentityWaitMs = nMs > 0 ? nMs : kIdentityWaitMs;
}

QString QSerialUser::portName() const {
    QMutexLocker locker(&m_stateMutex);
    return m_sPortName;
}

QString QSerialUser::lastError() const {
    QMutexLocker locker(&m_stateMutex);
    return m_sLastError;
}

void QSerialUser::setLastError(const QString& sError) {
    QMutexLocker locker(&m_stateMutex);
    m_sLastError = sError;
}

QStringList QSerialUser::candidatePorts() {
    PortLister lister;
    {
        QMutexLocker locker(&g_listerMutex);
        // Copied under the lock and called after it is released, so a slow lister blocks nobody
        // and may itself call SetPortLister.
        lister = portLister();
    }
    if (lister) {
        return lister();
    }
    QStringList listPorts;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        // Built-in UARTs are never the camera, and probing them can hang on missing hardware.
        if (info.portName().startsWith(QLatin1String("ttyS"))) {
            continue;
        }
        // The full device path is kept, and this is the form in which the port name is later
        // remembered and opened.
        listPorts << info.systemLocation();
    }
    return listPorts;
}

void QSerialUser::deletePort() {
    if (m_pSerialPort != nullptr) {
        m_pSerialPort->close();
        delete m_pSerialPort;
        m_pSerialPort = nullptr;
    }
}

// Only configures a new port object; opening it is left to the caller. Starting afresh drops any
// error state or open handle of the previous one.
void QSerialUser::makePort(const QString& sName) {
    deletePort();
    m_pSerialPort = new QSerialPort;
    m_pSerialPort->setPortName(sName);
    m_pSerialPort->setBaudRate(QSerialPort::Baud115200, QSerialPort::AllDirections);
    m_pSerialPort->setDataBits(QSerialPort::Data8);
    m_pSerialPort->setParity(QSerialPort::NoParity);
    m_pSerialPort->setStopBits(QSerialPort::OneStop);
}

// Blocks the caller until the search ends, joining one that already runs instead of starting
// another.
bool QSerialUser::FindSerialPort() {
    StartSerialSearch();
    WaitSerialSearch(-1);
    return !portName().isEmpty();
}

// m_pSearchThread is used without a lock, so starting, waiting and asking for the state belong on
// one thread.
void QSerialUser::StartSerialSearch() {
    if (IsSearching()) {
        return;
    }
    if (m_pSearchThread != nullptr) {
        // isFinished() can already be true while the thread is still winding down, and deleting it
        // then would be fatal.
        m_pSearchThread->wait();
        delete m_pSearchThread;
        m_pSearchThread = nullptr;
    }
    // A port left open by a command would keep the search out of it (ports open exclusively).
    deletePort();
    const QString sRemembered = portName();
    m_pSearchThread = QThread::create([this, sRemembered] {
        // The search works on port objects of its own thread, so nothing of this object but the
        // answer is touched while it runs.
        QSerialUser searcher;
        searcher.m_sPortName = sRemembered;
        const bool bFound = searcher.searchPorts();
        QMutexLocker locker(&m_stateMutex);
        // A failed search clears the remembered name too, so commands are refused until a later
        // search succeeds.
        m_sPortName = bFound ? searcher.m_sPortName : QString();
        if (!bFound) {
            m_sLastError = searcher.m_sLastError;
        }
    });
    m_pSearchThread->setObjectName(QStringLiteral("serial port search"));
    // Queued to this object's thread, where the search counts as ended by then.
    connect(m_pSearchThread, &QThread::finished, this,
            [this] { emit signal_serialSearchFinished(!portName().isEmpty()); });
    // Started after the connect, so even a very short search cannot finish unnoticed.
    m_pSearchThread->start();
}

// Returns true when no search is left running and false on a timeout, which leaves the search
// going. A negative timeout waits without limit.
bool QSerialUser::WaitSerialSearch(int nTimeoutMs) {
    if (m_pSearchThread == nullptr) {
        return true;
    }
    return m_pSearchThread->wait(nTimeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                : QDeadlineTimer(nTimeoutMs));
}

void QSerialUser::ForgetPort() {
    // Waiting comes first, or a search still running would write its port name back after the
    // clear.
    WaitSerialSearch(-1);
    deletePort();
    QMutexLocker locker(&m_stateMutex);
    m_sPortName.clear();
}

bool QSerialUser::IsSearching() const {
    return m_pSearchThread != nullptr && !m_pSearchThread->isFinished();
}

bool QSerialUser::searchPorts() {
    if (!m_sPortName.isEmpty()) {
        makePort(m_sPortName);
        // A remembered port counts as found as soon as it opens, without the identity exchange. It
        // is closed again at once, because commands open it themselves.
        if (m_pSerialPort->open(QIODevice::ReadWrite)) {
            deletePort();
            return true;
        }
        // A camera plugged in again may have another port: forget this one and search.
        qDebug() << "remembered serial port" << m_sPortName << "no longer opens";
        m_sPortName.clear();
        deletePort();
    }
    bool bAnyOpened = false;
    // Ports that do not open are skipped, and the first one that identifies itself ends the
    // search.
    for (const QString& sName : candidatePorts()) {
        makePort(sName);
        if (!m_pSerialPort->open(QIODevice::ReadWrite)) {
            continue;
        }
        bAnyOpened = true;
        m_pSerialPort->flush();
        const int nResult = CheckSerial();
        m_pSerialPort->close();
        if (nResult == 1) {
            m_sPortName = sName;
            deletePort();
            return true;
        }
    }
    deletePort();
    m_sLastError = bAnyOpened ? tr("打开串口失败") : tr("没有可用的串口");
    return false;
}

// Returns 1 when the identity text arrives in time, otherwise 0 with the reason in the last error.
int QSerialUser::CheckSerial() {
    if (m_pSerialPort == nullptr || !m_pSerialPort->isOpen()) {
        return 0;
    }
    // Discards bytes that were waiting already, so old input is not taken for the reply.
    m_pSerialPort->clear(QSerialPort::Input);
    m_pSerialPort->write(makeFrame(kCommandIdentity, QByteArray()));
    if (!m_pSerialPort->waitForBytesWritten(kWriteWaitMs)) {
        qDebug() << "CheckSerial send fail:" << m_pSerialPort->errorString();
        m_pSerialPort->clearError();
        setLastError(tr("识别指令发送失败"));
        return 0;
    }
    // The reply is awaited on the port itself, without an event loop of its own, so no other
    // event runs (and deletes this port or its user) during the wait.
    m_receiveBuffer.clear();
    // Port and receiver share a thread, so slot_ReadData runs directly inside waitForReadyRead and
    // fills the buffer before that call returns.
    const QMetaObject::Connection connection =
        connect(m_pSerialPort, &QSerialPort::readyRead, this, &QSerialUser::slot_ReadData);
    QDeadlineTimer deadline(g_nIdentityWaitMs.load());
    // The reply may come in pieces, so one deadline covers all waits: with 500 ms in total and a
    // first piece after 200 ms, the next wait lasts at most 300 ms.
    while (!deadline.hasExpired() && !isIdentityReply(m_receiveBuffer)) {
        if (!m_pSerialPort->waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            const QSerialPort::SerialPortError eError = m_pSerialPort->error();
            // A timeout is left to the loop condition, while a real port error ends the wait
            // early. Bytes received before it are still judged below.
            if (eError != QSerialPort::NoError && eError != QSerialPort::TimeoutError) {
                qDebug() << "CheckSerial read error:" << m_pSerialPort->errorString();
                break;
            }
            m_pSerialPort->clearError();
        }
    }
    disconnect(connection);
    int nResult = 0;
    if (m_receiveBuffer.isEmpty()) {
        qDebug() << "CheckSerial not received data";
        setLastError(tr("识别未收到数据"));
    } else if (isIdentityReply(m_receiveBuffer)) {
        nResult = 1;
    } else {
        qDebug() << "CheckSerial get fail";
        setLastError(tr("识别应答错误"));
    }
    m_receiveBuffer.clear();
    return nResult;
}

void QSerialUser::slot_ReadData() {
    if (m_pSerialPort == nullptr) {
        return;
    }
    const QByteArray bytes = m_pSerialPort->readAll();
    // The port is always drained, but the buffer stops at kMaxReplyBytes: with room for 10 bytes
    // and 25 arriving, 10 are kept. An endlessly sending device cannot make it grow.
    const int nRoom = kMaxReplyBytes - m_receiveBuffer.size();
    if (nRoom > 0) {
        m_receiveBuffer.append(bytes.left(nRoom));
    }
}

bool QSerialUser::OpenSerialPort() {
    // The search may wait on silent ports for seconds: a command does not wait for its answer.
    if (IsSearching()) {
        qDebug() << "serial port search still running: command not sent";
        setLastError(tr("没有可用的串口"));
        return false;
    }
    const QString sName = portName();
    if (sName.isEmpty()) {
        setLastError(tr("没有可用的串口"));
        return false;
    }
    makePort(sName);
    if (!m_pSerialPort->open(QIODevice::ReadWrite)) {
        qDebug() << "open serial fail:" << sName << m_pSerialPort->errorString();
        QMutexLocker locker(&m_stateMutex);
        // Written directly because the lock is already held here, and setLastError would take it
        // again.
        m_sLastError = tr("串口打开失败");
        // The next search looks for the camera afresh.
        m_sPortName.clear();
        locker.unlock();
        deletePort();
        return false;
    }
    return true;
}

// True means the bytes were written out, not that the camera obeyed, since no reply is read.
// pCommand also selects the error text, so a new command needs its own branch or gets the range
// text.
bool QSerialUser::sendCommand(const QByteArray& frame, const char* pCommand,
                              bool bCloseWhenFailed) {
    if (!OpenSerialPort()) {
        return false;
    }
    m_pSerialPort->write(frame);
    if (!m_pSerialPort->waitForBytesWritten(kWriteWaitMs)) {
        qDebug() << pCommand << "send fail:" << m_pSerialPort->errorString();
        m_pSerialPort->clearError();
        if (qstrcmp(pCommand, "ChangeColorizeType") == 0) {
            setLastError(tr("伪彩指令发送失败"));
        } else if (qstrcmp(pCommand, "OpenShutter") == 0) {
            setLastError(tr("快门指令发送失败"));
        } else {
            setLastError(tr("温度范围指令发送失败"));
        }
        // A port left open here is closed by the next makePort or deletePort.
        if (bCloseWhenFailed) {
            m_pSerialPort->close();
        }
        return false;
    }
    m_pSerialPort->close();
    return true;
}

bool QSerialUser::ChangeColorizeType(int nColorizeType) {
    const auto it = m_mapColorizeFrames.constFind(nColorizeType);
    if (it == m_mapColorizeFrames.constEnd()) {
        qDebug() << "ChangeColorizeType: no frame for palette" << nColorizeType;
        return false;
    }
    return sendCommand(it.value(), "ChangeColorizeType", true);
}

bool QSerialUser::OpenShutter() {
    // Without data the length byte is 0, which gives 55 AA 03 00 02 5A.
    return sendCommand(makeFrame(kCommandShutter, QByteArray()), "OpenShutter", false);
}

bool QSerialUser::SwitchTempRange(int nTempRange) {
    // Every value other than 0 selects range 1, so 5 is sent as 1.
    const char nRange = nTempRange == 0 ? 0 : 1;
    return sendCommand(makeFrame(kCommandRange, QByteArray(1, nRange)), "SwitchTempRange", false);
}
