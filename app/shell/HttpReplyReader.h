// Reads an HTTP/1.1 reply as its bytes arrive, within fixed limits: the status line and headers
// together at most kMaxHeadBytes, the body at most the limit given, counted as the bytes arrive
// (never unpacked: a reply in any content encoding but identity is refused). The body may come
// with a length, in chunks, or until the peer closes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class HttpReplyReader {
public:
    static constexpr int kMaxHeadBytes = 16 * 1024;
    static constexpr int kMaxChunkLineBytes = 1024;
    static constexpr int kMaxInterimReplies = 8;

    enum class State {
        Head,    // reading the status line and headers
        Body,    // reading the body
        Done,    // the whole reply is in
        Failed,  // see error(); nothing more is read
    };

    explicit HttpReplyReader(qint64 nMaxBodyBytes);

    // Takes the next bytes of the connection; bytes after a complete reply are ignored.
    State feed(const char* pData, qint64 nSize);
    // The peer closed the connection: a body that runs to the close is complete, anything else
    // is cut short.
    State finish();

    State state() const { return m_eState; }
    int statusCode() const { return m_nStatus; }
    // The value of a header (name in any case), empty when absent.
    QByteArray header(const QByteArray& name) const;
    const QByteArray& body() const { return m_body; }
    // True when the failure was a body or head above its limit.
    bool tooLarge() const { return m_bTooLarge; }
    QString error() const { return m_sError; }

private:
    enum class Framing { None, Length, Chunked, UntilClose };
    enum class ChunkStep { Size, Data, DataEnd, Trailer };

    State fail(const QString& sError, bool bTooLarge = false);
    // One line of the head, without its line break.
    void headLine(const QByteArray& line);
    void startBody();
    void appendBody(const char* pData, qint64 nSize);
    // One chunked line (size or trailer), without its line break.
    void chunkLine(const QByteArray& line);

    qint64 m_nMaxBody;
    State m_eState = State::Head;
    int m_nStatus = 0;
    bool m_bStatusLine = true;
    int m_nHeadBytes = 0;
    int m_nInterim = 0;
    QList<QPair<QByteArray, QByteArray>> m_headers;  // names in lower case
    QByteArray m_line;
    Framing m_eFraming = Framing::None;
    ChunkStep m_eChunkStep = ChunkStep::Size;
    qint64 m_nRemaining = 0;  // of the length, or of the current chunk
    QByteArray m_body;
    bool m_bTooLarge = false;
    QString m_sError;
};
