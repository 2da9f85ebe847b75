// The update query: asks the update service (g_sServerAddress, signed with g_sAppKey and
// g_sAppSecret) whether a version newer than the program's own exists.
//
// The query runs on a socket of its own in a local event loop with one total deadline, after
// which the connection is dropped at once. The reply is asked for and read unencoded, its bytes
// counted as they arrive: more than kMaxReplyBytes of body (or an oversized head) ends the query.
// TLS 1.2 or later, its errors never ignored; a call made while another one runs (from inside the
// nested loop) fails at once. Every failure is told apart from an answer that there is no newer
// version.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <functional>

class QServerUser : public QObject {
    Q_OBJECT

public:
    static constexpr int kDefaultTimeoutMs = 10000;
    static constexpr qint64 kMaxReplyBytes = 1024 * 1024;
    // Path of the query below the service address.
    static const char* const kUpdatePath;
    // The text that names this program and platform to the service.
    static const char* const kSoftCode;

    // The process-wide instance, made on first use.
    static QSharedPointer<QServerUser> getInstance();

    // What a query found out: a newer version, none, or nothing (no network, no answer, an
    // answer that says nothing about versions).
    enum class UpdateStatus { Newer, UpToDate, Failed };

    // The answer of one query. `nLanguageId` is the package language the service is asked for
    // (1 Chinese, 7 otherwise).
    UpdateStatus queryAppUpdate(int nLanguageId);
    // True when the service lists a version newer than kAppVersion.
    bool checkAppUpdate(int nLanguageId) {
        return queryAppUpdate(nLanguageId) == UpdateStatus::Newer;
    }

    // True when `sRemote` is newer than `sCurrent` ("V" and dot-separated numbers): the parts
    // after the "V" are compared as integers over the shorter list; the first difference decides.
    static bool compareVersion(QString sCurrent, QString sRemote);

    // The decision on a complete reply body: code 2000 (number or text) and the last element of
    // "data" newer than kAppVersion. A reply without that code, without a list, or whose last
    // element has no version text is a failed query.
    static UpdateStatus replyStatus(const QByteArray& reply);
    static bool evaluateReply(const QByteArray& reply) {
        return replyStatus(reply) == UpdateStatus::Newer;
    }

    // The total time a query may take, from the request to the last byte of the reply.
    void setTimeout(int nTimeoutMs) { m_nTimeoutMs = nTimeoutMs; }
    int timeout() const { return m_nTimeoutMs; }
    // The clock the deadline is measured on, in milliseconds; empty: the steady clock.
    void setClock(std::function<qint64()> fnNowMs) { m_fnNowMs = std::move(fnNowMs); }

private:
    QServerUser() = default;
    qint64 nowMs() const;

    int m_nTimeoutMs = kDefaultTimeoutMs;
    std::function<qint64()> m_fnNowMs;
    bool m_bRunning = false;
};
