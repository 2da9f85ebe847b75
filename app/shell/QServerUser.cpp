#include "QServerUser.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <cmath>

#include "AppSettings.h"
#include "AppVersion.h"

const char* const QServerUser::kUpdatePath = "/api/v1/outProduce/softPackage/getAppUpatePack?";
const char* const QServerUser::kSoftCode = "VEXMOR_PC_LINUX_X64";

namespace {

// How often the deadline is looked at while nothing arrives.
constexpr int kDeadlineTickMs = 50;

}  // namespace

QSharedPointer<QServerUser> QServerUser::getInstance() {
    static QMutex s_mutex;
    static QSharedPointer<QServerUser> s_pInstance;
    QMutexLocker locker(&s_mutex);
    if (s_pInstance.isNull()) {
        s_pInstance.reset(new QServerUser());
    }
    return s_pInstance;
}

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

bool QServerUser::evaluateReply(const QByteArray& reply) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qDebug() << "update reply is not a JSON object";
        return false;
    }
    const QJsonObject object = document.object();
    if (!object.contains(QLatin1String("code"))) {
        qDebug() << "update reply has no code";
        return false;
    }
    const QJsonValue code = object.value(QLatin1String("code"));
    int nCode = 0;
    bool bOk = false;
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
        return false;
    }
    qDebug().noquote() << "send code success:" << object.value(QLatin1String("msg")).toString();
    const QJsonValue data = object.value(QLatin1String("data"));
    if (!data.isArray()) {
        return false;
    }
    bool bNewer = false;
    for (const QJsonValue& item : data.toArray()) {
        const QJsonValue version = item.toObject().value(QLatin1String("versionNo"));
        bNewer = version.isString() &&
                 compareVersion(QString::fromLatin1(kAppVersion), version.toString());
    }
    return bNewer;
}

bool QServerUser::checkAppUpdate(int nLanguageId) {
    if (m_bRunning) {
        qDebug() << "update query already running";
        return false;
    }
    m_bRunning = true;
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
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        qDebug().noquote() << "update service address is not a web address:" << g_sServerAddress;
        return false;
    }

    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("clientType", "2");
    if (g_sServerAddress.startsWith(QLatin1String("https://"))) {
        // The system's trusted certificates, the peer verified, TLS 1.2.
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setPeerVerifyMode(QSslSocket::VerifyPeer);
        config.setProtocol(QSsl::TlsV1_2);
        request.setSslConfiguration(config);
    }

    const qint64 nDeadline = nowMs() + m_nTimeoutMs;
    QNetworkAccessManager manager;
    QNetworkReply* pReply =
        manager.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QByteArray reply;
    bool bTooLarge = false;
    bool bTimedOut = false;
    auto checkDeadline = [&] {
        if (!pReply->isFinished() && nowMs() >= nDeadline) {
            bTimedOut = true;
            pReply->abort();
        }
    };
    QEventLoop loop;
    connect(pReply, &QNetworkReply::readyRead, &loop, [&] {
        reply += pReply->read(kMaxReplyBytes + 1 - reply.size());
        if (reply.size() > kMaxReplyBytes) {
            bTooLarge = true;
            pReply->abort();
            return;
        }
        checkDeadline();
    });
    connect(pReply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer tick;
    tick.setInterval(kDeadlineTickMs);
    connect(&tick, &QTimer::timeout, &loop, checkDeadline);
    tick.start();
    if (!pReply->isFinished()) {
        loop.exec();
    }
    tick.stop();
    if (!bTooLarge && !bTimedOut) {
        reply += pReply->read(kMaxReplyBytes + 1 - reply.size());
        bTooLarge = reply.size() > kMaxReplyBytes;
    }
    const QNetworkReply::NetworkError eError = pReply->error();
    const QString sError = pReply->errorString();
    pReply->disconnect(&loop);
    delete pReply;

    if (bTimedOut) {
        qDebug() << "update query timed out";
        return false;
    }
    if (bTooLarge) {
        qDebug() << "update reply too large";
        return false;
    }
    if (eError != QNetworkReply::NoError) {
        qDebug().noquote() << "update query failed:" << sError;
        return false;
    }
    return evaluateReply(reply);
}
