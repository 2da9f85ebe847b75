#include "SingleApplication.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThread>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include "SettingsNotice.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kConnectTimeoutMs = 500;
// How long a start waits for an instance that holds the lock to answer, and between attempts.
constexpr qint64 kStartingWaitMs = 30000;
constexpr unsigned long kRetryMs = 20;
constexpr int kReadTimeoutMs = 100;

}  // namespace

SingleApplication::SingleApplication(int& argc, char** argv, const QString& sServerName)
    : QApplication(argc, argv) {
    const QString sName = sServerName.isEmpty() ? instanceServerName() : sServerName;
    if (sName.isEmpty()) {
        // A socket in a place others can write could be someone else's, and answering it would
        // end this start without a word.
        qWarning("single-instance check skipped: no private directory for its socket");
        return;
    }

    // Who is first is settled by a lock on a file beside the socket, held for the whole run and
    // taken before the listen: of two starts at the same moment exactly one gets it, and the other
    // waits for that one to answer on the socket. The kernel lets the lock go with the process,
    // however it ends.
    const QByteArray lockPath = QFile::encodeName(sName + QStringLiteral(".lock"));
    m_nLockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_nLockFd < 0) {
        qWarning().noquote() << "single-instance lock" << QFile::decodeName(lockPath)
                             << "cannot be opened:" << QString::fromLocal8Bit(std::strerror(errno));
    }
    QElapsedTimer waited;
    waited.start();
    while (m_nLockFd >= 0 && ::flock(m_nLockFd, LOCK_EX | LOCK_NB) != 0) {
        // Another instance runs or is starting: it answers once it listens.
        QLocalSocket socket;
        socket.connectToServer(sName, QIODevice::ReadWrite);
        if (socket.waitForConnected(kConnectTimeoutMs)) {
            // The connection itself is the request; nothing is sent.
            m_bIsRunning = true;
            return;
        }
        if (waited.elapsed() > kStartingWaitMs) {
            qWarning("another instance holds the single-instance lock but does not answer; ending");
            m_bIsRunning = true;
            return;
        }
        QThread::msleep(kRetryMs);
    }

    m_pLocalServer = new QLocalServer(this);
    m_pLocalServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pLocalServer, &QLocalServer::newConnection, this,
            &SingleApplication::slot_activateWindow);
    // We hold the lock, so a socket file still there was left by an instance that ended.
    QLocalServer::removeServer(sName);
    if (!m_pLocalServer->listen(sName)) {
        qWarning().noquote() << "single-instance socket" << sName
                             << "cannot listen:" << m_pLocalServer->errorString();
    }
}

SingleApplication::~SingleApplication() {
    delete m_pLocalServer;
    m_pLocalServer = nullptr;
    if (m_nLockFd >= 0) {
        ::close(m_nLockFd);  // lets the lock go after the socket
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
