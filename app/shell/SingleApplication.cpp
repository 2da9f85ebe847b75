#include "SingleApplication.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

#include "AppPaths.h"
#include "SettingsNotice.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

constexpr int kConnectTimeoutMs = 500;
// How long a start waits for an instance that holds a lock to answer, and between attempts.
constexpr qint64 kStartingWaitMs = 30000;
constexpr unsigned long kRetryMs = 20;
constexpr int kReadTimeoutMs = 100;
// The longest socket name a lock file is read for (a socket path is far shorter).
constexpr qint64 kMaxNameBytes = 4096;

int openLock(const QString& sPath) {
    const QByteArray path = QFile::encodeName(sPath);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        qWarning().noquote() << "single-instance lock" << sPath
                             << "cannot be opened:" << QString::fromLocal8Bit(std::strerror(errno));
    }
    return fd;
}

bool tryLock(int fd) {
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// What the holder of the settings lock wrote into it: its socket's name and a line end, or only
// the line end when it runs without a socket. Not yet written (still starting): no value.
std::optional<QString> readServerName(int fd) {
    QByteArray bytes(int(kMaxNameBytes), Qt::Uninitialized);
    const ssize_t n = ::pread(fd, bytes.data(), size_t(bytes.size()), 0);
    bytes.truncate(n > 0 ? int(n) : 0);
    const int nEnd = bytes.indexOf('\n');
    if (nEnd < 0) {
        return std::nullopt;
    }
    return QFile::decodeName(bytes.left(nEnd));
}

void writeServerName(int fd, const QString& sName) {
    const QByteArray bytes = QFile::encodeName(sName) + '\n';
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0) != ssize_t(bytes.size())) {
        qWarning("single-instance lock: the socket's name cannot be written: %s",
                 std::strerror(errno));
    }
}

enum class Answer { Answered, NoOne, Busy };

// Connects to `sName`; the connection itself is the request to come to the front, nothing is sent.
Answer ask(const QString& sName) {
    QLocalSocket socket;
    socket.connectToServer(sName, QIODevice::ReadWrite);
    if (socket.waitForConnected(kConnectTimeoutMs)) {
        return Answer::Answered;
    }
    // Refused or missing: no one listens there. Anything else (a full backlog, a time-out): an
    // instance is there but busy.
    const QLocalSocket::LocalSocketError eError = socket.error();
    return eError == QLocalSocket::ConnectionRefusedError ||
                   eError == QLocalSocket::ServerNotFoundError
               ? Answer::NoOne
               : Answer::Busy;
}

}  // namespace

SingleApplication::SingleApplication(int& argc, char** argv, const QString& sServerName)
    : QApplication(argc, argv) {
    const QString sName = sServerName.isEmpty() ? instanceServerName() : sServerName;
    if (sName.isEmpty()) {
        // A socket in a place others can write could be someone else's, and answering it would
        // end this start without a word.
        qWarning("single-instance socket skipped: no private directory for it");
    }

    // Who is first is settled by locks taken before the listen, held for the whole run: of two
    // starts at the same moment exactly one gets them, and the other waits for that one to
    // answer. The kernel lets a lock go with the process, however it ends.
    const QString sLockPath = instanceLockPath();
    QDir().mkpath(QFileInfo(sLockPath).path());
    m_nSettingsLockFd = openLock(sLockPath);
    m_nSocketLockFd = sName.isEmpty() ? -1 : openLock(sName + QStringLiteral(".lock"));
    bool bHoldsSettingsLock = false;
    bool bHoldsSocketLock = false;
    // Without a lock beside the socket, a stale socket file is removed only when no one listens.
    bool bSocketIsStale = false;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        bHoldsSettingsLock = bHoldsSettingsLock || tryLock(m_nSettingsLockFd);
        if (m_nSettingsLockFd >= 0 && !bHoldsSettingsLock) {
            // Another instance uses these settings; its lock names its socket.
            const std::optional<QString> sTheirs = readServerName(m_nSettingsLockFd);
            if (sTheirs && sTheirs->isEmpty()) {
                qWarning("another instance uses these settings and has no socket; ending");
                m_bIsRunning = true;
                return;
            }
            if (sTheirs && isPrivateDir(QFileInfo(*sTheirs).path(), uint(::geteuid())) &&
                ask(*sTheirs) == Answer::Answered) {
                m_bIsRunning = true;
                return;
            }
        } else if (!sName.isEmpty()) {
            // These settings are free (or cannot be locked): another instance of this user with
            // other settings may still listen at this socket.
            bHoldsSocketLock = bHoldsSocketLock || tryLock(m_nSocketLockFd);
            if (bHoldsSocketLock) {
                break;
            }
            const Answer eAnswer = ask(sName);
            if (eAnswer == Answer::Answered) {
                m_bIsRunning = true;
                return;
            }
            if (m_nSocketLockFd < 0 && eAnswer == Answer::NoOne) {
                bSocketIsStale = true;
                break;
            }
        } else {
            break;
        }
        if (waited.elapsed() > kStartingWaitMs) {
            qWarning("another instance holds the single-instance lock but does not answer; ending");
            m_bIsRunning = true;
            return;
        }
        QThread::msleep(kRetryMs);
    }

    bool bListening = false;
    if (!sName.isEmpty()) {
        m_pLocalServer = new QLocalServer(this);
        m_pLocalServer->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_pLocalServer, &QLocalServer::newConnection, this,
                &SingleApplication::slot_activateWindow);
        if (bHoldsSocketLock || bSocketIsStale) {
            // A socket file still there was left by an instance that ended.
            QLocalServer::removeServer(sName);
        }
        bListening = m_pLocalServer->listen(sName);
        if (!bListening) {
            qWarning().noquote() << "single-instance socket" << sName
                                 << "cannot listen:" << m_pLocalServer->errorString();
        }
    }
    if (bHoldsSettingsLock) {
        writeServerName(m_nSettingsLockFd, bListening ? sName : QString());
    }
}

SingleApplication::~SingleApplication() {
    delete m_pLocalServer;
    m_pLocalServer = nullptr;
    // The locks go after the socket.
    for (const int fd : {m_nSocketLockFd, m_nSettingsLockFd}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void SingleApplication::setMainWidget(QWidget* pWidget) {
    delete m_pNotice;
    m_pMainWidget = pWidget;
    if (pWidget != nullptr) {
        m_pNotice = new SettingsNotice(pWidget);
    }
}

QString SingleApplication::instanceKey() {
    return QStringLiteral("Vexmor2.0");
}

QString SingleApplication::instanceLockPath() {
    return AppPaths::settingsDir() + QStringLiteral("/instance.lock");
}

QString SingleApplication::instanceServerName() {
    return instanceServerName(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(),
                              uint(::geteuid()));
}

QString SingleApplication::instanceServerName(const QString& sRuntimeDir, const QString& sTempDir,
                                              uint nUid) {
    // A runtime folder that is not an absolute path is ignored, as the XDG rules say.
    if (QDir::isAbsolutePath(sRuntimeDir) && isPrivateDir(sRuntimeDir, nUid)) {
        return sRuntimeDir + QLatin1Char('/') + instanceKey();
    }
    const QString sDir = sTempDir + QStringLiteral("/vexmor-%1").arg(nUid);
    // Made here when missing; when it is there already it must be ours and closed to others.
    ::mkdir(QFile::encodeName(sDir).constData(), 0700);
    if (!isPrivateDir(sDir, nUid)) {
        qWarning().noquote() << "instance directory" << sDir
                             << "is not a directory of this user closed to others";
        return QString();
    }
    return sDir + QLatin1Char('/') + instanceKey();
}

bool SingleApplication::isPrivateDir(const QString& sDir, uint nUid) {
    struct stat st {};
    return ::lstat(QFile::encodeName(sDir).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == nUid && (st.st_mode & 077) == 0;
}

void SingleApplication::slot_activateWindow() {
    if (m_pLocalServer == nullptr) {
        return;
    }
    QLocalSocket* pSocket = m_pLocalServer->nextPendingConnection();
    if (pSocket == nullptr) {
        return;
    }
    pSocket->waitForReadyRead(kReadTimeoutMs);
    delete pSocket;
    if (m_pMainWidget != nullptr) {
        m_pMainWidget->showNormal();
        m_pMainWidget->raise();
        m_pMainWidget->activateWindow();
    }
}
