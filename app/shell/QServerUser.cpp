/*
 * Asks an update service over one short-lived HTTP connection whether it offers a newer version.
 * queryAppUpdate() signs a query, sends it with a JSON body from a socket in the calling thread
 * and runs a local event loop until the reply, an error or the deadline ends it. The bytes
 * received go through an HttpReplyReader, and a complete body with a 2xx status goes to
 * replyStatus(), which compares the last version offered with the program's own. The local loop
 * delivers other events too, so a second query can start inside the first; m_bRunning turns it
 * away.
 */
#include "QServerUser.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSslSocket>
#include <QTcpSocket>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <memory>

#include "AppSettings.h"
#include "HttpReplyReader.h"
#include "AppVersion.h"

// Ends in '?' because the query text is appended directly to it.
const char* const QServerUser::kUpdatePath = "/api/v1/outProduce/softPackage/getAppUpatePack?";
const char* const QServerUser::kSoftCode = "VEXMOR_PC_LINUX_X64";

namespace {

// How often the deadline is looked at while nothing arrives.
constexpr int kDeadlineTickMs = 50;
// The most read from the socket at a time, and the most it buffers for us.
constexpr int kReadChunkBytes = 64 * 1024;

// The POST of `body` to `url` as HTTP/1.1 bytes, one request per connection.
QByteArray buildRequest(const QUrl& url, const QByteArray& body) {
    // Kept percent-encoded, since a raw blank would end the target early in the request line.
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty()) {
        target = "/";
    }
    if (url.hasQuery()) {
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    }
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // A colon here means an IPv6 address, which the Host header needs in brackets: ::1 with port
    // 8080 becomes [::1]:8080.
    if (host.contains(':')) {
        host = '[' + host + ']';
    }
    if (url.port() >= 0) {
        host += ':' + QByteArray::number(url.port());
    }
    // Content-Length counts bytes, which fits because the body is already encoded. "Connection:
    // close" asks the peer to close after its reply, which is the end of a body sent without
    // length or chunks.
    return "POST " + target + " HTTP/1.1\r\n" + "Host: " + host + "\r\n" +
           "Content-Type: application/json\r\n" + "clientType: 2\r\n" +
           "Accept-Encoding: identity\r\n" + "Content-Length: " + QByteArray::number(body.size()) +
           "\r\n" + "Connection: close\r\n\r\n" + body;
}

}  // namespace

QSharedPointer<QServerUser> QServerUser::getInstance() {
    static QMutex s_mutex;
    static QSharedPointer<QServerUser> s_pInstance;
    // Held over both the check and the creation, so two threads calling at once get the same
    // instance.
    QMutexLocker locker(&s_mutex);
    if (s_pInstance.isNull()) {
        s_pInstance.reset(new QServerUser());
    }
    return s_pInstance;
}

// Milliseconds for measuring spans, not a time of day: without m_fnNowMs they count from the first
// call on a steady clock, so setting the system time does not move a running deadline.
qint64 QServerUser::nowMs() const {
    if (m_fnNowMs) {
        return m_fnNowMs();
    }
    static QElapsedTimer s_steady = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return s_steady.elapsed();
}

// True when sRemote is the newer one. The first character of each is dropped unchecked, then the
// parts are compared as numbers from the left: "V1.9.0" against "V1.10.0" finds 9 < 10 and returns
// true, where a comparison as text would not. A part that is not a number counts as 0.
bool QServerUser::compareVersion(QString sCurrent, QString sRemote) {
    const QStringList listCurrent = sCurrent.mid(1).split(QLatin1Char('.'));
    const QStringList listRemote = sRemote.mid(1).split(QLatin1Char('.'));
    const int nCount = qMin(listCurrent.size(), listRemote.size());
    for (int i = 0; i < nCount; ++i) {
        const int nCurrent = listCurrent[i].toInt(nullptr, 10);
        const int nRemote = listRemote[i].toInt(nullptr, 10);
        if (nCurrent < nRemote) {
            return true;
        }
        if (nCurrent != nRemote) {
            return false;
        }
    }
    return false;
}

QServerUser::UpdateStatus QServerUser::replyStatus(const QByteArray& reply) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qDebug() << "update reply is not a JSON object";
        return UpdateStatus::Failed;
    }
    const QJsonObject object = document.object();
    if (!object.contains(QLatin1String("code"))) {
        qDebug() << "update reply has no code";
        return UpdateStatus::Failed;
    }
    const QJsonValue code = object.value(QLatin1String("code"));
    int nCode = 0;
    bool bOk = false;
    // The code is taken as a number or as a string of digits. A number must be whole and below 1e9
    // in size before the cast, as casting a double outside the range of int is undefined; 2000.5
    // is refused.
    if (code.isDouble()) {
        const double fCode = code.toDouble();
        bOk = std::trunc(fCode) == fCode && std::fabs(fCode) < 1e9;
        nCode = bOk ? static_cast<int>(fCode) : 0;
    } else if (code.isString()) {
        nCode = code.toString().toInt(&bOk, 10);
    }
    if (!bOk || nCode != 2000) {
        if (bOk && nCode == 5003) {
            qDebug("checkDmsisForceUpdate timeout error ....code: %d", nCode);
        }
        return UpdateStatus::Failed;
    }
    qDebug().noquote() << "send code success:" << object.value(QLatin1String("msg")).toString();
    const QJsonValue data = object.value(QLatin1String("data"));
    // Missing or null data is a failure, unlike an empty list, which is a valid answer.
    if (!data.isArray()) {
        return UpdateStatus::Failed;
    }
    const QJsonArray list = data.toArray();
    if (list.isEmpty()) {
        return UpdateStatus::UpToDate;  // nothing offered
    }
    // The last element decides.
    const QJsonValue version = list.last().toObject().value(QLatin1String("versionNo"));
    // An element that is not an object becomes an empty one in toObject(), so it ends here as
    // well.
    if (!version.isString()) {
        qDebug() << "update reply has no version";
        return UpdateStatus::Failed;
    }
    return compareVersion(QString::fromLatin1(kAppVersion), version.toString())
               ? UpdateStatus::Newer
               : UpdateStatus::UpToDate;
}

QServerUser::UpdateStatus QServerUser::queryAppUpdate(int nLanguageId) {
    if (m_bRunning) {
        qDebug() << "update query already running";
        return UpdateStatus::Failed;
    }
    m_bRunning = true;
    // Clears the flag on every way out, the early returns included; a flag left set would turn
    // away all later queries.
    struct Running {
        bool& bRunning;
        ~Running() { bRunning = false; }
    } running{m_bRunning};

    QJsonObject body;
    body.insert(QStringLiteral("softCodeList"), QJsonArray{QString::fromLatin1(kSoftCode)});
    body.insert(QStringLiteral("downloadPlatformId"), 4);
    body.insert(QStringLiteral("packageLangId"), nLanguageId);
    body.insert(QStringLiteral("queryTime"),
                QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));

    // The signature is the upper-case hex MD5 of this text with the secret appended. The same
    // string goes into the address, so the nonce and time sent are the ones signed, while the
    // secret itself enters only the hash.
    const QString sQuery = QStringLiteral("appkey=%1&nonceStr=%2&timestamp=%3")
                               .arg(g_sAppKey)
                               .arg(QRandomGenerator::global()->generate())
                               .arg(QDateTime::currentMSecsSinceEpoch());
    const QByteArray sign =
        QCryptographicHash::hash(
            sQuery.toUtf8() + QStringLiteral("&appSecret=%1").arg(g_sAppSecret).toUtf8(),
            QCryptographicHash::Md5)
            .toHex()
            .toUpper();
    const QUrl url(g_sServerAddress + QLatin1String(kUpdatePath) + sQuery +
                   QLatin1String("&sign=") + QString::fromLatin1(sign));
    // Other schemes must stop here: everything below that is not https is spoken to as plain HTTP.
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        qDebug().noquote() << "update service address is not a web address:" << g_sServerAddress;
        return UpdateStatus::Failed;
    }

    const bool bTls = url.scheme() == QLatin1String("https");
    const QString sHost = url.host(QUrl::FullyEncoded);
    const quint16 nPort = quint16(url.port(bTls ? 443 : 80));
    const QByteArray request =
        buildRequest(url, QJsonDocument(body).toJson(QJsonDocument::Compact));

    // A socket of our own in this thread: no worker of the network layer to wait for, the
    // reply read as it arrives within its limits, and identity asked for so the bytes counted
    // are the bytes kept.
    std::unique_ptr<QTcpSocket> pSocket;
    if (bTls) {
        auto* pSsl = new QSslSocket();
        // The system's trusted certificates, the peer verified, TLS 1.2 or later.
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setPeerVerifyMode(QSslSocket::VerifyPeer);
        config.setProtocol(QSsl::TlsV1_2OrLater);
        pSsl->setSslConfiguration(config);
        pSocket.reset(pSsl);
    } else {
        pSocket = std::make_unique<QTcpSocket>();
    }
    pSocket->setReadBufferSize(kReadChunkBytes);

    // Set once for the whole query: connecting, the TLS handshake and the reply share this one
    // span.
    const qint64 nDeadline = nowMs() + m_nTimeoutMs;
    HttpReplyReader reader(kMaxReplyBytes);
    QEventLoop loop;
    bool bTimedOut = false;
    QString sSocketError;
    auto readAvailable = [&] {
        char chunk[kReadChunkBytes];
        // Stops as soon as the reader is Done or Failed and leaves further bytes unread, since the
        // socket is dropped anyway.
        while (reader.state() == HttpReplyReader::State::Head ||
               reader.state() == HttpReplyReader::State::Body) {
            const qint64 nRead = pSocket->read(chunk, sizeof chunk);
            if (nRead <= 0) {
                break;
            }
            reader.feed(chunk, nRead);
        }
    };
    auto settle = [&] {
        // The reader is asked before the clock, so a reply completed by the bytes just read counts
        // even if the deadline has passed. The clock is asked here too, so a peer that keeps
        // sending small pieces cannot stretch the wait.
        if (reader.state() == HttpReplyReader::State::Done ||
            reader.state() == HttpReplyReader::State::Failed) {
            loop.quit();
        } else if (nowMs() >= nDeadline) {
            bTimedOut = true;
            loop.quit();
        }
    };
    auto sendRequest = [&] { pSocket->write(request); };
    // Over TLS the request waits for encrypted(), after the handshake; connected() comes before
    // the peer's certificate is checked.
    if (bTls) {
        connect(static_cast<QSslSocket*>(pSocket.get()), &QSslSocket::encrypted, &loop,
                sendRequest);
    } else {
        connect(pSocket.get(), &QTcpSocket::connected, &loop, sendRequest);
    }
    connect(pSocket.get(), &QTcpSocket::readyRead, &loop, [&] {
        readAvailable();
        settle();
    });
    connect(pSocket.get(), &QTcpSocket::disconnected, &loop, [&] {
        // The last bytes can still be in the buffer when the close is reported. They are read
        // before finish(), which would otherwise call a whole reply cut short.
        readAvailable();
        reader.finish();
        loop.quit();
    });
    connect(pSocket.get(), &QAbstractSocket::errorOccurred, &loop,
            [&](QAbstractSocket::SocketError eError) {
                if (eError == QAbstractSocket::RemoteHostClosedError) {
                    return;  // the close itself ends the reply
                }
                sSocketError = eError == QAbstractSocket::SslHandshakeFailedError
                                   ? QStringLiteral("SSL handshake failed")
                                   : pSocket->errorString();
                loop.quit();
            });
    // A silent peer causes no readyRead(), so this timer is what ends the wait then.
    QTimer tick;
    tick.setInterval(kDeadlineTickMs);
    connect(&tick, &QTimer::timeout, &loop, [&] {
        if (nowMs() >= nDeadline) {
            bTimedOut = true;
            loop.quit();
        }
    });
    tick.start();
    if (bTls) {
        static_cast<QSslSocket*>(pSocket.get())->connectToHostEncrypted(sHost, nPort);
    } else {
        pSocket->connectToHost(sHost, nPort);
    }
    // A failure reported while connecting has already ended the query.
    if (sSocketError.isEmpty() && reader.state() == HttpReplyReader::State::Head) {
        loop.exec();
    }
    tick.stop();
    // Closed at once, whatever the peer is doing: nothing here waits for it.
    pSocket->disconnect(&loop);
    // abort() can emit disconnected(); the handlers are detached before it so that they do not
    // touch the reader or the loop again.
    pSocket->abort();
    pSocket.reset();

    // A complete reply outranks a timeout or socket error noted beside it, hence the !bDone in the
    // tests below.
    const bool bDone = reader.state() == HttpReplyReader::State::Done;
    if (reader.tooLarge()) {
        qDebug() << "update reply too large";
        return UpdateStatus::Failed;
    }
    if (bTimedOut && !bDone) {
        qDebug() << "update query timed out";
        return UpdateStatus::Failed;
    }
    if (!sSocketError.isEmpty() && !bDone) {
        qDebug().noquote() << "update query failed:" << sSocketError;
        return UpdateStatus::Failed;
    }
    if (!bDone) {
        qDebug().noquote() << "update query failed:" << reader.error();
        return UpdateStatus::Failed;
    }
    // Redirects are not followed: a 301 is a failure like a 404 or a 500.
    if (reader.statusCode() < 200 || reader.statusCode() > 299) {
        qDebug().noquote() << "update query failed: HTTP status" << reader.statusCode();
        return UpdateStatus::Failed;
    }
    const QByteArray reply = reader.body();
    return replyStatus(reply);
}
