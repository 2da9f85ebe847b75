// The update query over TLS: a loopback service that speaks only TLS 1.3 is reached, with its
// certificate verified (a certificate made for 127.0.0.1 at test time, trusted for this process
// alone).
#include <gtest/gtest.h>

#include "event_wait.h"
#include "qt_test_app.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include "AppSettings.h"
#include "QServerUser.h"

namespace {

// Runs an HTTPS server and the update query in one thread and checks when the two can agree on a
// connection. The fixture makes a fresh key and certificate, adds the certificate to the
// process-wide default TLS configuration and saves the service address. Each test then starts a
// server with them and, before it queries, points the address at the server's port. The server
// counts completed handshakes, so a test can tell a refused connection from an answered one.
// Configuration and address are global, so they are put back after each test.
testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new QtTestApp);

// An HTTPS server on 127.0.0.1 that accepts only `eProtocol` and answers every request with
// `m_body`.
class TlsServer : public QTcpServer {
public:
    // No port is given, so the system picks a free one; tests read it from serverPort() once
    // isListening() has held.
    TlsServer(const QSslCertificate& certificate, const QSslKey& key, QSsl::SslProtocol eProtocol)
        : m_certificate(certificate), m_key(key), m_eProtocol(eProtocol) {
        listen(QHostAddress::LocalHost);
    }

    QByteArray m_body;
    int m_nEncrypted = 0;  // handshakes that succeeded
    QSsl::SslProtocol m_eAgreed = QSsl::UnknownProtocol;

protected:
    // Takes over the raw descriptor instead of queueing a plain socket, so TLS is set up before
    // any byte is read. The rest runs from socket signals, which need this thread's event loop.
    void incomingConnection(qintptr nDescriptor) override {
        auto* pSocket = new QSslSocket(this);
        if (!pSocket->setSocketDescriptor(nDescriptor)) {
            delete pSocket;
            return;
        }
        // Certificate, key and protocol must be in place before startServerEncryption(), since the
        // handshake uses what the socket holds then.
        pSocket->setLocalCertificate(m_certificate);
        pSocket->setPrivateKey(m_key);
        pSocket->setProtocol(m_eProtocol);
        connect(pSocket, &QSslSocket::encrypted, this, [this, pSocket] {
            ++m_nEncrypted;
            m_eAgreed = pSocket->sessionProtocol();
        });
        connect(pSocket, &QSslSocket::readyRead, this, [this, pSocket] {
            // A request may arrive in several pieces, so the bytes are gathered per socket until
            // headers and body are complete.
            QByteArray& request = m_requests[pSocket];
            request += pSocket->readAll();
            const int nEnd = request.indexOf("\r\n\r\n");
            if (nEnd < 0) {
                return;
            }
            qint64 nLength = 0;
            // Splitting at '\n' leaves a '\r' on the line, which trimmed() drops: "Content-Length:
            // 42\r" is cut after its 15-character name and gives 42. Without such a line the
            // length stays 0.
            for (const QByteArray& line : request.left(nEnd).split('\n')) {
                if (line.toLower().startsWith("content-length:")) {
                    nLength = line.mid(15).trimmed().toLongLong();
                }
            }
            // The 4 is the blank line's "\r\n\r\n". With nEnd at 100 and a length of 20, the
            // answer waits until 124 bytes are there.
            if (request.size() - nEnd - 4 < nLength) {
                return;
            }
            pSocket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                           QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" +
                           m_body);
            // Closes only after the pending answer has been written out.
            pSocket->disconnectFromHost();
        });
        connect(pSocket, &QSslSocket::disconnected, pSocket, &QObject::deleteLater);
        pSocket->startServerEncryption();
    }

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
    QSsl::SslProtocol m_eProtocol;
    QHash<QSslSocket*, QByteArray> m_requests;
};

class ServerUserTlsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const QString sKey = m_dir.filePath("key.pem");
        const QString sCert = m_dir.filePath("cert.pem");
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        // The key is written without a passphrase, so QSslKey can read it directly. The address
        // stands in the subjectAltName because the client checks the certificate against the host
        // it connects to.
        openssl.start("openssl",
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                       "-nodes", "-keyout", sKey, "-out", sCert, "-days", "2", "-subj",
                       "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        ASSERT_TRUE(openssl.waitForFinished(60000)) << "openssl did not end";
        ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAll().constData();
        QFile keyFile(sKey);
        QFile certFile(sCert);
        ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly) && certFile.open(QIODevice::ReadOnly));
        m_key = QSslKey(keyFile.readAll(), QSsl::Ec);
        m_certificate = QSslCertificate(certFile.readAll());
        ASSERT_FALSE(m_key.isNull());
        ASSERT_FALSE(m_certificate.isNull());

        // Trusted by this process alone, beside the system's certificates.
        m_previous = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = m_previous;
        trusting.addCaCertificate(m_certificate);
        // Applies to connections configured from the default after this point, so it must come
        // before the query.
        QSslConfiguration::setDefaultConfiguration(trusting);
        m_sAddress = g_sServerAddress;
        QServerUser::getInstance()->setTimeout(60000);
    }
    void TearDown() override {
        QSslConfiguration::setDefaultConfiguration(m_previous);
        g_sServerAddress = m_sAddress;
        QServerUser::getInstance()->setTimeout(QServerUser::kDefaultTimeoutMs);
    }

    QTemporaryDir m_dir;
    QSslKey m_key;
    QSslCertificate m_certificate;
    QSslConfiguration m_previous;
    QString m_sAddress;
};

TEST_F(ServerUserTlsTest, ServiceSpeakingOnlyTls13IsReached) {
    TlsServer server(m_certificate, m_key, QSsl::TlsV1_3);
    ASSERT_TRUE(server.isListening());
    server.m_body = R"({"code":2000,"msg":"ok","data":[{"versionNo":"V1.01"}]})";
    g_sServerAddress = QStringLiteral("https://127.0.0.1:%1").arg(server.serverPort());
    EXPECT_TRUE(QServerUser::getInstance()->checkAppUpdate(7));
    // One handshake means that the answer came over a single encrypted connection.
    EXPECT_EQ(server.m_nEncrypted, 1);
    EXPECT_EQ(server.m_eAgreed, QSsl::TlsV1_3);
}

// The server really refuses anything older, and the query still verifies the certificate: a
// server whose certificate is not trusted is not reached.
TEST_F(ServerUserTlsTest, ServerRefusesTls12AndAnUntrustedCertificate) {
    TlsServer server(m_certificate, m_key, QSsl::TlsV1_3);
    ASSERT_TRUE(server.isListening());
    server.m_body = R"({"code":2000,"msg":"ok","data":[{"versionNo":"V1.01"}]})";

    QSslSocket client;
    // The default still trusts the certificate here, so the protocol is what makes this handshake
    // fail.
    QSslConfiguration onlyTls12 = QSslConfiguration::defaultConfiguration();
    onlyTls12.setProtocol(QSsl::TlsV1_2);
    client.setSslConfiguration(onlyTls12);
    // The server lives in this thread: the handshake is waited for in an event loop, so the
    // server answers it.
    bool bEncrypted = false;
    bool bFailed = false;
    QObject::connect(&client, &QSslSocket::encrypted, [&] { bEncrypted = true; });
    QObject::connect(&client, &QAbstractSocket::errorOccurred, [&] { bFailed = true; });
    client.connectToHostEncrypted("127.0.0.1", server.serverPort());
    processUntil([&] { return bEncrypted || bFailed; });
    EXPECT_TRUE(bFailed);
    EXPECT_FALSE(bEncrypted);
    EXPECT_EQ(server.m_nEncrypted, 0);

    // Drops the added trust while the server stays the same, so now the certificate alone decides.
    QSslConfiguration::setDefaultConfiguration(m_previous);
    g_sServerAddress = QStringLiteral("https://127.0.0.1:%1").arg(server.serverPort());
    EXPECT_FALSE(QServerUser::getInstance()->checkAppUpdate(7));
    // The client breaks off at the certificate, before the server's side of the handshake can
    // complete.
    EXPECT_EQ(server.m_nEncrypted, 0);
}

}  // namespace
