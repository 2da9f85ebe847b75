#include "SingleApplication.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>

#include <unistd.h>

#include <memory>

namespace {

constexpr int kConnectTimeoutMs = 500;
constexpr int kReadTimeoutMs = 100;

}  // namespace

SingleApplication::SingleApplication(int& argc, char** argv, const QString& sServerName)
    : QApplication(argc, argv) {
    const QString sName = sServerName.isEmpty() ? instanceServerName() : sServerName;

    auto pSocket = std::make_unique<QLocalSocket>();
    pSocket->connectToServer(sName, QIODevice::ReadWrite);
    if (pSocket->waitForConnected(kConnectTimeoutMs)) {
        // The connection itself is the request; nothing is sent.
        m_bIsRunning = true;
        return;
    }
    pSocket.reset();

    m_pLocalServer = new QLocalServer(this);
    m_pLocalServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pLocalServer, &QLocalServer::newConnection, this,
            &SingleApplication::slot_activateWindow);
    // No one answered, so a socket file still there was left by an instance that was killed.
    QLocalServer::removeServer(sName);
    m_pLocalServer->listen(sName);
}

SingleApplication::~SingleApplication() {
    delete m_pLocalServer;
    m_pLocalServer = nullptr;
}

QString SingleApplication::instanceKey() {
    return QStringLiteral("Vexmor2.0");
}

QString SingleApplication::instanceServerName() {
    // The runtime directory belongs to the user alone, so each user has an instance of their own.
    QString sDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (sDir.isEmpty()) {
        return QDir::tempPath() + QStringLiteral("/%1-%2").arg(instanceKey()).arg(getuid());
    }
    return sDir + QLatin1Char('/') + instanceKey();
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
