/*
 * Turns reply bytes into a status, headers and a body with a small state machine that accepts the
 * input split at any point. feed() gathers lines for the head and the chunk framing, and copies
 * body bytes in blocks. headLine() collects the headers until the blank line, where startBody()
 * decides how the end of the body is found. A refusal goes through fail(), after which feed()
 * takes nothing more. The owner calls finish() when the connection closes, as a body without
 * length or chunks has no other end.
 */
#include "HttpReplyReader.h"

#include "HexDigit.h"

namespace {

// Signs and blanks are refused as well as an empty text, so "+5" is no length although
// toLongLong() would read it.
bool isDigits(const QByteArray& text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

HttpReplyReader::HttpReplyReader(qint64 nMaxBodyBytes) : m_nMaxBody(nMaxBodyBytes) {}

HttpReplyReader::State HttpReplyReader::fail(const QString& sError, bool bTooLarge) {
    // The first failure stays: a later one does not replace its text or its too-large mark.
    if (m_eState != State::Failed) {
        m_eState = State::Failed;
        m_sError = sError;
        m_bTooLarge = bTooLarge;
    }
    return m_eState;
}

QByteArray HttpReplyReader::header(const QByteArray& name) const {
    const QByteArray lower = name.toLower();
    for (const auto& field : m_headers) {
        if (field.first == lower) {
            return field.second;
        }
    }
    return QByteArray();
}

HttpReplyReader::State HttpReplyReader::feed(const char* pData, qint64 nSize) {
    qint64 i = 0;
    while (i < nSize && (m_eState == State::Head || m_eState == State::Body)) {
        const bool bHead = m_eState == State::Head;
        const bool bChunkLine =
            !bHead && m_eFraming == Framing::Chunked && m_eChunkStep != ChunkStep::Data;
        if (bHead || bChunkLine) {
            // Lines are taken a byte at a time, each byte counted against its limit first.
            const char c = pData[i++];
            // Trailers share the head's count, which is not reset after an interim reply either:
            // all of these together get 16384 bytes.
            if (bHead || m_eChunkStep == ChunkStep::Trailer) {
                if (++m_nHeadBytes > kMaxHeadBytes) {
                    return fail(QStringLiteral("reply head too large"), true);
                }
            } else if (m_line.size() >= kMaxChunkLineBytes) {
                return fail(QStringLiteral("chunk size line too long"));
            }
            if (c != '\n') {
                // A partial line stays in m_line between calls, so it may span several feeds.
                m_line += c;
                continue;
            }
            if (m_line.endsWith('\r')) {
                m_line.chop(1);
            }
            const QByteArray line = m_line;
            m_line.clear();
            if (bHead) {
                headLine(line);
            } else {
                chunkLine(line);
            }
            continue;
        }
        const qint64 nAvailable = nSize - i;
        if (m_eFraming == Framing::UntilClose) {
            appendBody(pData + i, nAvailable);
            i = nSize;
            continue;
        }
        // A length, or the current chunk.
        const qint64 nTake = qMin(nAvailable, m_nRemaining);
        // With 10 bytes remaining and 4 available, 4 are taken and 6 stay for the next feed();
        // with 25 available, 10 are taken and the rest is chunk framing, or ignored after a
        // length.
        appendBody(pData + i, nTake);
        i += nTake;
        m_nRemaining -= nTake;
        // appendBody() may just have failed; without the state check, that failure would turn into
        // Done.
        if (m_nRemaining == 0 && m_eState == State::Body) {
            if (m_eFraming == Framing::Length) {
                m_eState = State::Done;
            } else {
                m_eChunkStep = ChunkStep::DataEnd;
            }
        }
    }
    return m_eState;
}

HttpReplyReader::State HttpReplyReader::finish() {
    if (m_eState == State::Body && m_eFraming == Framing::UntilClose) {
        m_eState = State::Done;
    } else if (m_eState == State::Head || m_eState == State::Body) {
        fail(QStringLiteral("reply cut short"));
    }
    return m_eState;
}

void HttpReplyReader::headLine(const QByteArray& line) {
    // "HTTP/1.1 200" passes with its 12 characters and no reason; "HTTP/1.1 2000" fails, as a
    // blank must follow the third digit.
    if (m_bStatusLine) {
        // "HTTP/1.x NNN reason"
        const bool bOk = line.startsWith("HTTP/1.") && line.size() >= 12 && line.at(8) == ' ' &&
                         isDigits(line.mid(9, 3)) && (line.size() == 12 || line.at(12) == ' ');
        if (!bOk) {
            fail(QStringLiteral("malformed status line"));
            return;
        }
        m_nStatus = line.mid(9, 3).toInt();
        m_bStatusLine = false;
        return;
    }
    if (line.isEmpty()) {
        // 101 is left out because the connection changes its protocol after it, so no further HTTP
        // reply would follow.
        if (m_nStatus >= 100 && m_nStatus < 200 && m_nStatus != 101) {
            // An interim reply ("100 Continue"): the real one follows.
            if (++m_nInterim > kMaxInterimReplies) {
                fail(QStringLiteral("too many interim replies"));
                return;
            }
            m_headers.clear();
            m_bStatusLine = true;
            return;
        }
        startBody();
        return;
    }
    const int nColon = line.indexOf(':');
    // A leading blank would continue the header before it; such folded lines are refused, not
    // joined.
    if (nColon <= 0 || line.at(0) == ' ' || line.at(0) == '\t') {
        fail(QStringLiteral("malformed header line"));
        return;
    }
    m_headers.append({line.left(nColon).trimmed().toLower(), line.mid(nColon + 1).trimmed()});
}

void HttpReplyReader::startBody() {
    const QByteArray encoding = header("content-encoding").toLower();
    if (!encoding.isEmpty() && encoding != "identity") {
        // Identity was asked for: an encoded body would be unpacked past any limit.
        fail(QStringLiteral("reply in content encoding %1 not asked for")
                 .arg(QString::fromLatin1(encoding.left(64))));
        return;
    }
    // These replies have no body, so a length they name is not waited for.
    if (m_nStatus == 101 || m_nStatus == 204 || m_nStatus == 304) {
        m_eState = State::Done;
        return;
    }
    // Looked at before the length, as HTTP/1.1 gives the transfer coding precedence.
    const QByteArray transfer = header("transfer-encoding").toLower();
    if (!transfer.isEmpty()) {
        if (transfer != "chunked") {
            fail(QStringLiteral("transfer coding %1 not supported")
                     .arg(QString::fromLatin1(transfer.left(64))));
            return;
        }
        m_eFraming = Framing::Chunked;
        m_eChunkStep = ChunkStep::Size;
        m_eState = State::Body;
        return;
    }
    QByteArray length;
    for (const auto& field : m_headers) {
        if (field.first != "content-length") {
            continue;
        }
        // A repeated length must be the same text: "10" twice passes, "10" with "12" fails.
        if (!isDigits(field.second) || (!length.isEmpty() && length != field.second)) {
            fail(QStringLiteral("malformed content length"));
            return;
        }
        length = field.second;
    }
    if (length.isEmpty()) {
        m_eFraming = Framing::UntilClose;
        m_eState = State::Body;
        return;
    }
    // Leading zeros aside, more digits than the limit has means more bytes than it allows.
    while (length.size() > 1 && length.startsWith('0')) {
        length.remove(0, 1);
    }
    bool bOk = false;
    // 18 digits always fit a qint64; a longer number leaves bOk false and is refused as too large
    // without being converted.
    const qint64 nLength = length.size() <= 18 ? length.toLongLong(&bOk) : 0;
    if (!bOk || nLength > m_nMaxBody) {
        fail(QStringLiteral("reply too large"), true);
        return;
    }
    m_eFraming = Framing::Length;
    m_nRemaining = nLength;
    // A length of 0 is done here, since no body byte would come to complete it in feed().
    m_eState = nLength == 0 ? State::Done : State::Body;
}

void HttpReplyReader::appendBody(const char* pData, qint64 nSize) {
    if (m_body.size() + nSize > m_nMaxBody) {
        fail(QStringLiteral("reply too large"), true);
        return;
    }
    m_body.append(pData, int(nSize));
}

void HttpReplyReader::chunkLine(const QByteArray& line) {
    switch (m_eChunkStep) {
        case ChunkStep::Size: {
            // What follows ';' is a chunk extension and is dropped: "1a;x=1" gives 1 * 16 + 10 =
            // 26 bytes.
            int nEnd = line.indexOf(';');
            const QByteArray digits = (nEnd < 0 ? line : line.left(nEnd)).trimmed();
            if (digits.isEmpty()) {
                fail(QStringLiteral("malformed chunk size"));
                return;
            }
            qint64 nChunk = 0;
            for (const char c : digits) {
                const int nDigit = hexDigitValue(static_cast<unsigned char>(c));
                if (nDigit < 0) {
                    fail(QStringLiteral("malformed chunk size"));
                    return;
                }
                nChunk = nChunk * 16 + nDigit;
                // Checked at each digit, so with a limit well below the qint64 range an endless
                // number fails before it can overflow.
                if (m_body.size() + nChunk > m_nMaxBody) {
                    fail(QStringLiteral("reply too large"), true);
                    return;
                }
            }
            if (nChunk == 0) {
                m_eChunkStep = ChunkStep::Trailer;
            } else {
                m_nRemaining = nChunk;
                m_eChunkStep = ChunkStep::Data;
            }
            return;
        }
        // Only a line break may follow the data; other bytes mean the chunk was longer than its
        // size said.
        case ChunkStep::DataEnd:
            if (!line.isEmpty()) {
                fail(QStringLiteral("malformed chunk end"));
                return;
            }
            m_eChunkStep = ChunkStep::Size;
            return;
        // Trailer fields are read past, not stored; the blank line completes the reply.
        case ChunkStep::Trailer:
            if (line.isEmpty()) {
                m_eState = State::Done;
            }
            return;
        case ChunkStep::Data:
            return;
    }
}
