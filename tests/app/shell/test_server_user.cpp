// The update query against a loopback HTTP server: the signed request as the service sees it,
// the reply rules, and hostile servers (huge, endless and trickling replies, silence, refusal,
// TLS to a plain server). Time runs on a virtual clock that the trickling server advances.
#include <gtest/gtest.h>

#include "qt_test_app.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <functional>

#include <zlib.h>

#include "AppSettings.h"
#include "HttpReplyReader.h"
#include "QServerUser.h"
#include "gui_meter.h"

namespace {

using Status = QServerUser::UpdateStatus;
constexpr Status Newer = Status::Newer;
constexpr Status UpToDate = Status::UpToDate;
constexpr Status Failed = Status::Failed;

// Google Test owns and deletes the environment. The variable exists so that the registration runs
// during static initialization, before the tests start.
testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new QtTestApp);

// Messages logged while captureLog is installed. The tests look them up with contains, which
// matches a whole message and not a part of one, so the list is cleared wherever an earlier
// message could satisfy a later check.
QStringList g_listLog;

// While this handler is installed nothing reaches the console, which is why failing expectations
// print the joined list themselves.
void captureLog(QtMsgType, const QMessageLogContext&, const QString& sMessage) {
    g_listLog << sMessage;
}

// One HTTP/1.1 server on 127.0.0.1, answering every connection the same way.
class UpdateServer : public QObject {
public:
    enum Mode {
        Answer,       // the reply body, once the whole request is in
        Flood,        // `nFloodBytes` of body (-1: without end), sent as fast as the client reads
        Trickle,      // one byte of body per tick, each tick 100 ms of virtual time
        Silent,       // reads the request and never answers
        AtOnce,       // the reply, at once, whatever the client sends
        Gzip,         // `m_body` as a gzip-encoded body, whatever the client asked for
        EndlessHead,  // one header line without end, sent as fast as the client reads
        TrickleHead,  // one header line without end, one byte per tick of 100 ms virtual time
    };

    // Listening without a port lets the system pick a free one, so address() is valid as soon as
    // the object exists. The server lives in the test's own thread: it accepts and answers only
    // while the client's blocking call runs an event loop.
    explicit UpdateServer(Mode eMode) : m_eMode(eMode) {
        connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
        m_server.listen(QHostAddress::LocalHost);
    }

    // The scheme only changes the text of the address. The server speaks plain HTTP in any case,
    // so "https" sends a TLS client to a peer that cannot shake hands.
    QString address(const char* pszScheme = "http") const {
        return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(pszScheme)).arg(port());
    }
    quint16 port() const { return m_server.serverPort(); }

    Mode m_eMode;
    QByteArray m_body;
    // With -1 the head carries no Content-Length, so the client cannot learn from it how much will
    // come.
    qint64 m_nFloodBytes = -1;
    // The test's virtual clock. It must be set before a query in the modes Trickle, TrickleHead
    // and EndlessHead, which write through it; ask() and askStatus() do this.
    qint64* m_pClockMs = nullptr;
    // It runs inside the client's blocking call, so a test can use it to move the clock or to
    // start a second query while the first is still waiting.
    std::function<void()> m_fnOnRequest;  // runs when a whole request is in, before the answer

    QByteArray m_request;  // everything the client sent
    QByteArray m_head;     // request line and headers
    QByteArray m_requestBody;
    // Counts bytes handed to the socket, not bytes the client has read. In the two header modes it
    // counts the filler of the header line; in Answer and AtOnce it stays 0.
    qint64 m_nSent = 0;  // body bytes written
    bool m_bClientGone = false;

private:
    void accept() {
        m_pSocket = m_server.nextPendingConnection();
        connect(m_pSocket, &QTcpSocket::disconnected, this, [this] { m_bClientGone = true; });
        connect(m_pSocket, &QTcpSocket::readyRead, this, [this] { readRequest(); });
        // This is the pump of the large replies: each time the socket gets rid of some bytes,
        // flood() tops it up, so the client's reading sets the pace.
        connect(m_pSocket, &QTcpSocket::bytesWritten, this, [this] { flood(); });
        // Answering before anything is read matters for a TLS client, which never sends an HTTP
        // request that readRequest() could wait for.
        if (m_eMode == AtOnce) {
            answer();
        }
    }

    // The request may arrive in pieces, so they are gathered until head and body are complete, and
    // only then is it split up and answered. AtOnce just records what comes in.
    void readRequest() {
        m_request += m_pSocket->readAll();
        if (m_eMode == AtOnce || m_bAnswered) {
            return;
        }
        const int nEnd = m_request.indexOf("\r\n\r\n");
        if (nEnd < 0) {
            return;
        }
        m_head = m_request.left(nEnd);
        qint64 nLength = 0;
        for (const QByteArray& line : m_head.split('\n')) {
            if (line.toLower().startsWith("content-length:")) {
                // 15 is the length of "content-length:". Splitting at the line feed leaves a
                // carriage return at the end of the line, which trimmed() removes before the
                // number is read.
                nLength = line.mid(15).trimmed().toLongLong();
            }
        }
        // The 4 is the blank line that ends the head. With a head of 100 bytes and a
        // Content-Length of 50, the request is whole at 154 bytes.
        if (m_request.size() - nEnd - 4 < nLength) {
            return;
        }
        m_requestBody = m_request.mid(nEnd + 4, static_cast<int>(nLength));
        // Set before the callback and the answer: events handled inside the callback must not
        // answer twice, and flood() sends nothing until the flag is up, even when answer() calls
        // it directly.
        m_bAnswered = true;
        if (m_fnOnRequest) {
            m_fnOnRequest();
        }
        if (m_eMode != Silent) {
            answer();
        }
    }

    void answer() {
        // The header line is never closed and no blank line follows, so the client stays in the
        // head of the reply for as long as it goes on reading.
        if (m_eMode == EndlessHead || m_eMode == TrickleHead) {
            m_pSocket->write("HTTP/1.1 200 OK\r\nX-Filler: ");
            if (m_eMode == EndlessHead) {
                flood();
            } else {
                trickle("a");
            }
            return;
        }
        // Content-Length is the compressed size, so the reply is well formed and its encoding is
        // the only thing to object to.
        if (m_eMode == Gzip) {
            m_pSocket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                "Content-Encoding: gzip\r\nContent-Length: " +
                QByteArray::number(m_body.size()) + "\r\n\r\n");
            flood();
            return;
        }
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        if (m_eMode == Answer || m_eMode == AtOnce) {
            head += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n";
        } else if (m_eMode == Trickle) {
            // Far more than the client will wait for: at one byte per 100 ms, 100000 bytes would
            // take 10,000 seconds of virtual time.
            head += "Content-Length: 100000\r\n";
        } else if (m_nFloodBytes >= 0) {
            head += "Content-Length: " + QByteArray::number(m_nFloodBytes) + "\r\n";
        }
        // In Flood mode nothing more is written here. Sending this head raises bytesWritten, and
        // that starts flood().
        m_pSocket->write(head + "Connection: close\r\n\r\n");
        if (m_eMode == Answer || m_eMode == AtOnce) {
            m_pSocket->write(m_body);
            // The close waits until the pending bytes are written, so the body is not cut off.
            m_pSocket->disconnectFromHost();
        } else if (m_eMode == Trickle) {
            trickle("{");
        }
    }

    // Ticks come every 1 ms of real time but count as 100 ms on the virtual clock, so ten virtual
    // seconds pass in about 100 ticks. The pointer is kept, not the text, so pass a string
    // literal.
    void trickle(const char* pszByte) {
        // The socket owns the timer, so the ticking cannot outlive the connection's object.
        auto* pTimer = new QTimer(m_pSocket);
        connect(pTimer, &QTimer::timeout, this, [this, pszByte] {
            // Once the client has left, neither the byte count nor the clock moves on, so both
            // show where the client gave up.
            if (m_pSocket->state() == QAbstractSocket::ConnectedState) {
                m_pSocket->write(pszByte);
                ++m_nSent;
                *m_pClockMs += 100;
            }
        });
        pTimer->start(1);
    }

    void flood() {
        // With more than 256 KiB waiting, nothing is added. One piece of at most 64 KiB is written
        // per call, so the backlog stays at or below 320 KiB, and m_nSent stays close to what the
        // client really took.
        if (!m_bAnswered || m_pSocket->bytesToWrite() > 256 * 1024) {
            return;
        }
        if (m_eMode == Gzip) {
            if (m_nSent < m_body.size()) {
                // mid() shortens the last piece by itself: a body of 100 KiB goes out as 64 KiB
                // and then 36 KiB.
                m_nSent += m_pSocket->write(m_body.mid(int(m_nSent), 64 * 1024));
            }
            return;
        }
        if (m_eMode == EndlessHead) {
            static const QByteArray filler(64 * 1024, 'a');
            // Every 64 KiB of filler costs 100 ms of virtual time, so the clock moves on in this
            // mode too and the test can hold the call to its deadline.
            m_nSent += m_pSocket->write(filler);
            *m_pClockMs += 100;
            return;
        }
        if (m_eMode != Flood) {
            return;
        }
        static const QByteArray chunk(64 * 1024, ' ');
        if (m_nFloodBytes >= 0 && m_nSent >= m_nFloodBytes) {
            return;
        }
        // The last piece is clipped so that the body ends exactly at the announced length: for 100
        // KiB, 65536 bytes and then 36864.
        const qint64 nChunk =
            m_nFloodBytes < 0 ? chunk.size() : qMin<qint64>(chunk.size(), m_nFloodBytes - m_nSent);
        m_nSent += m_pSocket->write(chunk.constData(), nChunk);
    }

    QTcpServer m_server;
    QTcpSocket* m_pSocket = nullptr;
    bool m_bAnswered = false;
};

// Undefined data leaves the key out. QJsonValue() is null and not undefined, so a reply made with
// it carries "data":null.
QByteArray replyWith(const QJsonValue& code, const QJsonValue& data) {
    QJsonObject object{{"code", code}, {"msg", "ok"}};
    if (!data.isUndefined()) {
        object.insert("data", data);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonArray versions(std::initializer_list<const char*> list) {
    QJsonArray array;
    for (const char* pszVersion : list) {
        array.append(QJsonObject{{"versionNo", pszVersion}});
    }
    return array;
}

// QServerUser is one object for the whole process and the server address is a global, so what a
// test sets would leak into the next one. SetUp() puts time-out, clock and log into a known state,
// and TearDown() gives back the handler, the clock and the address.
class ServerUserTest : public testing::Test {
protected:
    void SetUp() override {
        m_pUser = QServerUser::getInstance();
        m_pUser->setTimeout(QServerUser::kDefaultTimeoutMs);
        m_pUser->setClock([this] { return m_nClockMs; });
        m_sSavedAddress = g_sServerAddress;
        g_listLog.clear();
        m_previousHandler = qInstallMessageHandler(captureLog);
    }
    void TearDown() override {
        qInstallMessageHandler(m_previousHandler);
        // The clock function refers to this fixture, which is destroyed after each test, so it has
        // to be taken out of the longer-lived object here.
        m_pUser->setClock({});
        g_sServerAddress = m_sSavedAddress;
    }

    // Points the client at this server and the server at the test's clock, then asks with language
    // id 7, the number the request body is checked for. Set up the server's body and callback
    // before the call, which returns only when the query is over.
    bool ask(UpdateServer& server, const char* pszScheme = "http") {
        server.m_pClockMs = &m_nClockMs;
        g_sServerAddress = server.address(pszScheme);
        return m_pUser->checkAppUpdate(7);
    }
    // Tells UpToDate from Failed, where ask() has only yes or no.
    Status askStatus(UpdateServer& server, const char* pszScheme = "http") {
        server.m_pClockMs = &m_nClockMs;
        g_sServerAddress = server.address(pszScheme);
        return m_pUser->queryAppUpdate(7);
    }

    QSharedPointer<QServerUser> m_pUser;
    // Virtual milliseconds. They advance only when a server mode or a test's callback adds to
    // them, so a slow machine cannot make a query time out by this clock.
    qint64 m_nClockMs = 1000;
    QString m_sSavedAddress;
    QtMessageHandler m_previousHandler = nullptr;
};

TEST_F(ServerUserTest, SignedPostAsTheServiceSeesIt) {
    UpdateServer server(UpdateServer::Answer);
    server.m_body = replyWith(2000, versions({"V1.01"}));
    const qint64 nBefore = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(ask(server));

    const QList<QByteArray> lines = server.m_head.split('\n');
    ASSERT_FALSE(lines.isEmpty());
    const QList<QByteArray> requestLine = lines[0].trimmed().split(' ');
    ASSERT_EQ(requestLine.size(), 3);
    EXPECT_EQ(requestLine[0], "POST");
    const QByteArray target = requestLine[1];
    // The constant has to end with the question mark, because whatever follows it is parsed
    // directly as key=value pairs.
    const QByteArray path = QServerUser::kUpdatePath;
    ASSERT_TRUE(target.startsWith(path)) << target.constData();

    // The signature covers the query up to "&sign=" followed by the secret.
    const QByteArray query = target.mid(path.size());
    const int nSign = query.indexOf("&sign=");
    ASSERT_GT(nSign, 0);
    const QByteArray signedPart = query.left(nSign);
    // The bytes are hashed as they stood in the request line, not rebuilt from decoded fields, so
    // a different order or escaping between signing and sending would show up here.
    const QByteArray expected =
        QCryptographicHash::hash(signedPart + "&appSecret=" + g_sAppSecret.toUtf8(),
                                 QCryptographicHash::Md5)
            .toHex()
            .toUpper();
    // 6 is the length of "&sign=". Comparing all that remains also proves that the signature is
    // the last field.
    EXPECT_EQ(query.mid(nSign + 6), expected);

    const QUrlQuery fields(QString::fromUtf8(signedPart));
    const QList<QPair<QString, QString>> items = fields.queryItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].first, "appkey");
    EXPECT_EQ(items[0].second, g_sAppKey);
    EXPECT_EQ(items[1].first, "nonceStr");
    bool bOk = false;
    items[1].second.toUInt(&bOk, 10);
    EXPECT_TRUE(bOk);
    EXPECT_EQ(items[2].first, "timestamp");
    const qint64 nStamp = items[2].second.toLongLong(&bOk, 10);
    EXPECT_TRUE(bOk);
    // The timestamp is wall-clock time in milliseconds. The virtual clock, which starts at 1000,
    // governs only the deadline.
    EXPECT_GE(nStamp, nBefore);
    EXPECT_LE(nStamp, QDateTime::currentMSecsSinceEpoch());

    // The leading line break ties the match to the start of a header. m_head ends before the last
    // header's own line break, so a header checked this way must not be the last one sent.
    EXPECT_TRUE(server.m_head.contains("\r\nContent-Type: application/json\r\n"));
    EXPECT_TRUE(server.m_head.contains("\r\nclientType: 2\r\n"));
    // The whole request is searched, body included: the secret goes into the hash but must never
    // travel.
    EXPECT_FALSE(server.m_request.contains(g_sAppSecret.toUtf8()));

    const QJsonObject body = QJsonDocument::fromJson(server.m_requestBody).object();
    EXPECT_EQ(body.value("softCodeList").toArray(),
              QJsonArray{QString::fromLatin1(QServerUser::kSoftCode)});
    EXPECT_EQ(body.value("downloadPlatformId"), QJsonValue(4));
    EXPECT_EQ(body.value("packageLangId"), QJsonValue(7));
    QDateTime queryTime = QDateTime::fromString(body.value("queryTime").toString(),
                                                QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    ASSERT_TRUE(queryTime.isValid());
    // The text names no zone and is parsed as local time. This relabels the same digits as UTC
    // without shifting them; on a machine at UTC+8 the difference below would otherwise be eight
    // hours.
    queryTime.setTimeSpec(Qt::UTC);
    // The text has whole seconds only, so it may lie slightly before nBefore; hence the absolute
    // difference.
    EXPECT_LE(qAbs(queryTime.toMSecsSinceEpoch() - nBefore), 60'000);
    EXPECT_TRUE(g_listLog.contains("send code success: ok"));
}

TEST_F(ServerUserTest, ReplyRules) {
    struct Case {
        const char* name;
        QByteArray reply;
        Status eExpected;
        const char* pszLog;
    };
    // The expectations take V1.00 as the running version. Parts are compared only as far as both
    // versions have them, so V1.00.5 counts as equal. An empty array means there is nothing newer,
    // while null or an object in its place is a failure.
    const Case cases[] = {
        {"newer", replyWith(2000, versions({"V1.01"})), Newer, nullptr},
        {"same", replyWith(2000, versions({"V1.00"})), UpToDate, nullptr},
        {"older", replyWith(2000, versions({"V0.99"})), UpToDate, nullptr},
        {"longer but equal over the shorter", replyWith(2000, versions({"V1.00.5"})), UpToDate,
         nullptr},
        {"newer major", replyWith(2000, versions({"V2.0"})), Newer, nullptr},
        {"last element decides (older last)", replyWith(2000, versions({"V1.01", "V0.99"})),
         UpToDate, nullptr},
        {"last element decides (newer last)", replyWith(2000, versions({"V0.99", "V1.01"})), Newer,
         nullptr},
        {"code as text", replyWith("2000", versions({"V1.01"})), Newer, nullptr},
        {"error code", replyWith(4001, versions({"V1.01"})), Failed, nullptr},
        {"code 5003", replyWith(5003, versions({"V1.01"})), Failed,
         "checkDmsisForceUpdate timeout error ....code: 5003"},
        {"code 5003 as text", replyWith("5003", QJsonValue()), Failed,
         "checkDmsisForceUpdate timeout error ....code: 5003"},
        {"code not a number", replyWith("abc", versions({"V1.01"})), Failed, nullptr},
        {"code fractional", replyWith(2000.5, versions({"V1.01"})), Failed, nullptr},
        {"not JSON", "<html>busy</html>", Failed, nullptr},
        {"not an object", "[1,2]", Failed, nullptr},
        {"no code", R"({"msg":"x","data":[{"versionNo":"V1.01"}]})", Failed, nullptr},
        {"no data", replyWith(2000, QJsonValue()), Failed, nullptr},
        {"data not an array", replyWith(2000, QJsonObject{{"versionNo", "V1.01"}}), Failed,
         nullptr},
        {"empty data", replyWith(2000, QJsonArray()), UpToDate, nullptr},
        {"versionNo not text", replyWith(2000, QJsonArray{QJsonObject{{"versionNo", 101}}}), Failed,
         nullptr},
        {"element not an object", replyWith(2000, QJsonArray{"V1.01"}), Failed, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_listLog.clear();
        UpdateServer server(UpdateServer::Answer);
        server.m_body = c.reply;
        EXPECT_EQ(askStatus(server), c.eExpected);
        // The same bytes go through the evaluation without a network. Its result is true for Newer
        // alone, so UpToDate and Failed both give false.
        EXPECT_EQ(QServerUser::evaluateReply(c.reply), c.eExpected == Newer);
        if (c.pszLog != nullptr) {
            EXPECT_TRUE(g_listLog.contains(QString::fromUtf8(c.pszLog)))
                << g_listLog.join('\n').toStdString();
        }
    }
}

// The running version comes first and the offered one second; true means the offered one is newer.
// Parts count as numbers, so 9 is below 10, and a missing part or an empty text never makes an
// offer newer.
TEST_F(ServerUserTest, CompareVersionPartByPart) {
    EXPECT_TRUE(QServerUser::compareVersion("V1.00", "V1.01"));
    EXPECT_TRUE(QServerUser::compareVersion("V1.9", "V1.10"));  // numbers, not text
    EXPECT_FALSE(QServerUser::compareVersion("V1.10", "V1.9"));
    EXPECT_FALSE(QServerUser::compareVersion("V2.00", "V1.99"));  // the first difference decides
    EXPECT_FALSE(QServerUser::compareVersion("V1.00", "V1"));
    EXPECT_FALSE(QServerUser::compareVersion("V1.00", ""));
}

TEST_F(ServerUserTest, HugeAndEndlessRepliesAreCutOff) {
    // The first flood announces its 64 MiB in Content-Length; the second announces nothing, so
    // there only counting the received bytes can stop it.
    for (const qint64 nBytes : {qint64(64) * 1024 * 1024, qint64(-1)}) {
        SCOPED_TRACE(nBytes);
        UpdateServer server(UpdateServer::Flood);
        server.m_nFloodBytes = nBytes;
        EXPECT_EQ(askStatus(server), Failed);
        // The client stopped reading near the limit, far from the end of the flood.
        EXPECT_LT(server.m_nSent, 16 * 1024 * 1024);
        EXPECT_TRUE(g_listLog.contains("update reply too large"));
        // Without this the second round could pass on the message of the first.
        g_listLog.clear();
    }
}

TEST_F(ServerUserTest, TrickleEndsAtTheTotalDeadline) {
    UpdateServer server(UpdateServer::Trickle);
    EXPECT_EQ(askStatus(server), Failed);
    // A byte every 100 ms never lets an idle time-out fire; the total deadline does.
    EXPECT_GE(m_nClockMs, 1000 + QServerUser::kDefaultTimeoutMs);
    // The extra second is ten ticks of 100 ms, room for the client to notice a deadline that
    // passed between two bytes.
    EXPECT_LE(m_nClockMs, 1000 + QServerUser::kDefaultTimeoutMs + 1000);
    EXPECT_GE(server.m_nSent, 100);
    EXPECT_TRUE(g_listLog.contains("update query timed out"));
}

TEST_F(ServerUserTest, SilentServerEndsAtTheDeadline) {
    UpdateServer server(UpdateServer::Silent);
    m_pUser->setTimeout(3000);
    // The clock jumps by the whole time-out once the request is in, so the deadline passes without
    // real waiting. Nothing else moves the clock in this mode.
    server.m_fnOnRequest = [this] { m_nClockMs += 3000; };
    EXPECT_EQ(askStatus(server), Failed);
    EXPECT_FALSE(server.m_requestBody.isEmpty());
    EXPECT_TRUE(g_listLog.contains("update query timed out"));
}

TEST_F(ServerUserTest, UnreachableAndUntrustedServersFail) {
    {
        SCOPED_TRACE("connection refused");
        quint16 nPort = 0;
        {
            // Listening and closing again yields a port number on which nobody answers. The inner
            // scope ends before the query so that the port is really shut by then.
            QTcpServer closed;
            ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
            nPort = closed.serverPort();
        }
        g_sServerAddress = QStringLiteral("http://127.0.0.1:%1").arg(nPort);
        EXPECT_EQ(m_pUser->queryAppUpdate(1), Failed);
    }
    {
        SCOPED_TRACE("https to a plain server");
        // In Answer mode the server would wait for the end of an HTTP head that a TLS client never
        // sends, with the virtual clock standing still.
        UpdateServer server(UpdateServer::AtOnce);
        server.m_body = replyWith(2000, versions({"V1.01"}));
        EXPECT_EQ(askStatus(server, "https"), Failed);
        EXPECT_TRUE(g_listLog.contains("update query failed: SSL handshake failed"))
            << g_listLog.join('\n').toStdString();
    }
    {
        SCOPED_TRACE("not a web address");
        g_sServerAddress = QStringLiteral("file:///etc");
        EXPECT_EQ(m_pUser->queryAppUpdate(1), Failed);
    }
}

TEST_F(ServerUserTest, CallWhileOneRunsFails) {
    UpdateServer server(UpdateServer::Answer);
    server.m_body = replyWith(2000, versions({"V1.01"}));
    int nInner = -1;
    // The callback runs while the outer query waits for its answer. The value -1 means it never
    // ran, 0 that the inner call failed as it must, and 1 that it got through.
    server.m_fnOnRequest = [&] { nInner = m_pUser->queryAppUpdate(7) == Failed ? 0 : 1; };
    EXPECT_TRUE(ask(server));
    EXPECT_EQ(nInner, 0);
    // The guard is released afterwards.
    UpdateServer second(UpdateServer::Answer);
    second.m_body = replyWith(2000, versions({"V1.01"}));
    EXPECT_TRUE(ask(second));
}

TEST_F(ServerUserTest, OneInstanceForTheProcess) {
    EXPECT_EQ(QServerUser::getInstance().data(), QServerUser::getInstance().data());
}

// `nBytes` zero bytes as one gzip member.
QByteArray gzipOfZeros(qint64 nBytes) {
    z_stream stream{};
    // 15 asks for the largest window and the added 16 for a gzip wrapper instead of a zlib one.
    // Z_RLE looks only for runs of one byte, which is all this input consists of.
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_RLE);
    const QByteArray zeros(1024 * 1024, '\0');
    QByteArray out;
    char buffer[64 * 1024];
    // nLeft is lowered before compressing, so it is 0 exactly during the last block and selects
    // Z_FINISH there: 64 MiB takes 64 rounds of 1 MiB. The size must be positive, as with 0 the
    // loop is skipped and the result is empty.
    for (qint64 nLeft = nBytes; nLeft > 0;) {
        const qint64 nIn = qMin<qint64>(nLeft, zeros.size());
        nLeft -= nIn;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        stream.avail_in = uInt(nIn);
        // A completely filled buffer means more output may be waiting, so the call is repeated;
        // space left over means the block is used up.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, nLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, int(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
qint64 statusKiB(const char* pszField) {
    QFile file("/proc/self/status");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return -1;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        // The added colon makes the name match in full. From a line such as "VmRSS:   1234 kB" the
        // number 1234 is returned; a field that is not there gives -1.
        if (line.startsWith(QByteArray(pszField) + ':')) {
            return line.mid(int(qstrlen(pszField)) + 1).trimmed().split(' ').first().toLongLong();
        }
    }
    return -1;
}

// A small gzip body that unpacks far past the reply limit: only identity is asked for, and an
// encoded reply is refused unread, so the memory in use never grows with what it would unpack to.
TEST_F(ServerUserTest, GzipBombIsNeverUnpacked) {
    UpdateServer server(UpdateServer::Gzip);
    server.m_body = gzipOfZeros(qint64(64) * 1024 * 1024);
    // Makes sure the body is small on the wire, so that memory use above the bound below could
    // only come from unpacking it.
    ASSERT_LT(server.m_body.size(), 1024 * 1024);
    {
        // QFile buffers the write, and the end of this scope closes the file and so delivers it
        // before the measurement starts. It comes after the body was built, so that work is not
        // part of the peak.
        QFile clear("/proc/self/clear_refs");  // starts the peak over from here
        ASSERT_TRUE(clear.open(QIODevice::WriteOnly) && clear.write("5") == 1);
    }
    const qint64 nBefore = statusKiB("VmRSS");
    EXPECT_FALSE(ask(server));
    const qint64 nPeak = statusKiB("VmHWM");
    ASSERT_GT(nBefore, 0);
    // Both values are in KiB, so the bound is 16 MiB, a quarter of what the body would unpack to.
    EXPECT_LT(nPeak - nBefore, 16 * 1024) << "KiB more at the peak";
    EXPECT_TRUE(server.m_head.contains("\r\nAccept-Encoding: identity\r\n"))
        << server.m_head.constData();
    EXPECT_TRUE(
        g_listLog.contains("update query failed: reply in content encoding gzip not "
                           "asked for"))
        << g_listLog.join('\n').toStdString();
}

// A header line without end, fast or slow: the call returns by its deadline, and the GUI thread
// keeps running its timers throughout, the return included.
TEST_F(ServerUserTest, EndlessHeaderNeverHoldsTheWindow) {
    struct Case {
        UpdateServer::Mode eMode;
        const char* pszLog;
    };
    // The fast header has to be stopped by its size and the slow one by the clock, so each case
    // names the message of its own limit.
    const Case cases[] = {
        {UpdateServer::EndlessHead, "update reply too large"},
        {UpdateServer::TrickleHead, "update query timed out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.eMode));
        g_listLog.clear();
        UpdateServer server(c.eMode);
        GuiMeter meter;
        meter.setPhase("query");
        // The clock runs on from one case to the next, so the deadline is measured from here and
        // not from 1000.
        const qint64 nStart = m_nClockMs;
        EXPECT_FALSE(ask(server));
        // A beat straight after the call brings the time spent on returning into the measurement.
        meter.beat();
        EXPECT_LE(m_nClockMs, nStart + QServerUser::kDefaultTimeoutMs + 1000);
        expectNoStallOver(meter, 250.0);
        EXPECT_LT(server.m_nSent, 4 * 1024 * 1024);
        EXPECT_TRUE(g_listLog.contains(c.pszLog)) << g_listLog.join('\n').toStdString();
    }
}

// The reply reader on whole replies and on replies cut into single bytes: the framings it takes,
// and the damaged or oversized ones it refuses.
TEST(HttpReplyReaderTest, FramingsAndDamage) {
    using State = HttpReplyReader::State;
    // nStatus is 0 where the status line itself is refused, and the parsed code where the damage
    // comes later. bTooLarge separates replies over a limit from malformed ones.
    struct Case {
        const char* name;
        QByteArray bytes;
        bool bClosed;  // the peer closes after the bytes
        State eState;
        int nStatus;
        QByteArray body;
        bool bTooLarge;
    };
    const QByteArray big(70, 'x');  // above the reader's limit of 64 below
    // Chunk sizes are hexadecimal: "A" announces 10 bytes, so 3 and 10 give the 13 bytes expected,
    // and "40" fills the limit of 64 exactly before one more byte breaks it. The very long lengths
    // do not fit into 64 bits and must still be reported as too large instead of wrapping round to
    // a small number.
    const Case cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA", false, State::Done,
         200, "hello", false},
        {"bare line feeds, no reason", "HTTP/1.0 201\nContent-Length: 2\n\nok", false, State::Done,
         201, "ok", false},
        {"chunked with extension and trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n3;x=y\r\nabc\r\n"
         "A\r\n0123456789\r\n0\r\nX-T: 1\r\n\r\n",
         false, State::Done, 200, "abc0123456789", false},
        {"until close", "HTTP/1.1 200 OK\r\n\r\nsome body", true, State::Done, 200, "some body",
         false},
        {"interim reply first",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n"
         "Content-Length: 1\r\n\r\n!",
         false, State::Done, 200, "!", false},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, State::Done, 204, "", false},
        {"identity named",
         "HTTP/1.1 200 OK\r\nContent-Encoding: identity\r\nContent-Length: 1\r\n\r\n1", false,
         State::Done, 200, "1", false},
        {"not HTTP", "SSH-2.0-x\r\n", false, State::Failed, 0, "", false},
        {"status not a number", "HTTP/1.1 2x0 OK\r\n", false, State::Failed, 0, "", false},
        {"header without colon", "HTTP/1.1 200 OK\r\nbroken\r\n\r\n", false, State::Failed, 200, "",
         false},
        {"folded header", "HTTP/1.1 200 OK\r\nA: b\r\n c\r\n\r\n", false, State::Failed, 200, "",
         false},
        {"lengths disagree", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab",
         false, State::Failed, 200, "", false},
        {"length not a number", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false,
         State::Failed, 200, "", false},
        {"length above the limit",
         "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n", false, State::Failed,
         200, "", true},
        {"gzip", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 3\r\n\r\nabc", false,
         State::Failed, 200, "", false},
        {"other transfer coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n",
         false, State::Failed, 200, "", false},
        {"chunk above the limit",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
         "FFFFFFFFFFFFFFFFFFFFFFFF\r\n",
         false, State::Failed, 200, "", true},
        {"chunk size not hex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false,
         State::Failed, 200, "", false},
        {"chunk without its end",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
         "2\r\nabc\r\n",
         false, State::Failed, 200, "", false},
        {"chunks adding up past the limit",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n" + QByteArray(64, 'x') +
             "\r\n1\r\n",
         false, State::Failed, 200, "", true},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true, State::Failed, 200,
         "", false},
        {"closed in the head", "HTTP/1.1 200 OK\r\nA: b", true, State::Failed, 200, "", false},
        {"body until close past the limit", "HTTP/1.1 200 OK\r\n\r\n" + big, true, State::Failed,
         200, "", true},
        {"endless header line",
         "HTTP/1.1 200 OK\r\nX: " + QByteArray(HttpReplyReader::kMaxHeadBytes, 'a'), false,
         State::Failed, 200, "", true},
    };
    for (const Case& c : cases) {
        // Fed byte by byte, a reply is split at every possible place, such as between carriage
        // return and line feed or inside a chunk size. The outcome must not depend on that.
        for (const bool bBytewise : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1%2")
                             .arg(c.name)
                             .arg(bBytewise ? ", byte by byte" : "")
                             .toStdString());
            HttpReplyReader reader(64);
            if (bBytewise) {
                for (const char ch : c.bytes) {
                    // Feeding goes on after the reader has reached its end, as with "EXTRA" behind
                    // a complete body, so a final state has to hold against further bytes.
                    reader.feed(&ch, 1);
                }
            } else {
                reader.feed(c.bytes.constData(), c.bytes.size());
            }
            // Where the peer stays connected, the reader must reach its state from the bytes
            // alone. A body without a length is complete only through finish(), while a counted
            // one that is still short fails there.
            if (c.bClosed) {
                reader.finish();
            }
            EXPECT_EQ(reader.state(), c.eState) << reader.error().toStdString();
            EXPECT_EQ(reader.statusCode(), c.nStatus);
            // After a failure the body may hold a part of the reply, so its content is compared
            // only when the reply is complete.
            if (c.eState == State::Done) {
                EXPECT_EQ(reader.body(), c.body);
            }
            // Checked for failed replies too: even a refused one must not have stored more than
            // the limit.
            EXPECT_LE(reader.body().size(), 64);
            EXPECT_EQ(reader.tooLarge(), c.bTooLarge);
        }
    }
}

}  // namespace
