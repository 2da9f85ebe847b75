#include "MediaStructure.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace MediaStructure {

namespace {

const char kPngSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
constexpr quint32 kMaxChunkLength = 0x7fffffffu;  // PNG's own limit on a chunk's length
constexpr int kMaxBoxDepth = 16;

quint32 bigEndian32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

quint64 bigEndian64(const char* p) {
    return (quint64(bigEndian32(p)) << 32) | bigEndian32(p + 4);
}

quint32 littleEndian32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (quint32(u[3]) << 24) | (quint32(u[2]) << 16) | (quint32(u[1]) << 8) | quint32(u[0]);
}

quint64 littleEndian64(const char* p) {
    return (quint64(littleEndian32(p + 4)) << 32) | littleEndian32(p);
}

bool isChunkTypeByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool typeIs(const char* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
}

// ---- MP4 / QuickTime --------------------------------------------------------------------------

bool isContainerBox(const char* type) {
    static const char* const kContainers[] = {"moov", "trak", "mdia", "minf", "stbl", "edts",
                                              "dinf", "mvex", "moof", "traf", "mfra"};
    return std::any_of(std::begin(kContainers), std::end(kContainers),
                       [type](const char* name) { return typeIs(type, name); });
}

// Whether a full box's table fits its payload: `nFixed` bytes before the entries (version and
// flags included), `nEntrySize` bytes per entry, the count at `nCountAt`.
bool tableFits(const char* payload, qint64 nPayload, qint64 nCountAt, qint64 nFixed,
               qint64 nEntrySize) {
    if (nPayload < nFixed) {
        return false;
    }
    const quint64 nCount = bigEndian32(payload + nCountAt);
    return nEntrySize == 0 || nCount <= quint64(nPayload - nFixed) / quint64(nEntrySize);
}

// The counts of the sample tables a demuxer allocates by, against the box that holds them.
bool leafBoxFits(const char* type, const char* payload, qint64 nPayload) {
    if (typeIs(type, "stsz")) {
        if (nPayload < 12) {
            return false;
        }
        // A fixed sample size (non-zero) carries no table.
        return bigEndian32(payload + 4) != 0 || tableFits(payload, nPayload, 8, 12, 4);
    }
    if (typeIs(type, "stz2")) {
        if (nPayload < 12) {
            return false;
        }
        const quint64 nBits = quint64(bigEndian32(payload + 8)) * quint8(payload[7]);
        return (nBits + 7) / 8 <= quint64(nPayload - 12);
    }
    if (typeIs(type, "stco") || typeIs(type, "stss") || typeIs(type, "stps")) {
        return tableFits(payload, nPayload, 4, 8, 4);
    }
    if (typeIs(type, "co64") || typeIs(type, "stts") || typeIs(type, "ctts")) {
        return tableFits(payload, nPayload, 4, 8, 8);
    }
    if (typeIs(type, "stsc")) {
        return tableFits(payload, nPayload, 4, 8, 12);
    }
    if (typeIs(type, "stsd") || typeIs(type, "dref")) {
        return tableFits(payload, nPayload, 4, 8, 8);  // every entry is a box of 8 bytes or more
    }
    if (typeIs(type, "elst")) {
        return nPayload >= 8 && tableFits(payload, nPayload, 4, 8, payload[0] == 1 ? 20 : 12);
    }
    if (typeIs(type, "trun")) {
        if (nPayload < 8) {
            return false;
        }
        const quint32 nFlags = bigEndian32(payload) & 0xffffffu;
        const qint64 nFixed = 8 + ((nFlags & 0x1) ? 4 : 0) + ((nFlags & 0x4) ? 4 : 0);
        qint64 nEntry = 0;
        for (quint32 bit : {0x100u, 0x200u, 0x400u, 0x800u}) {
            nEntry += (nFlags & bit) ? 4 : 0;
        }
        return tableFits(payload, nPayload, 4, nFixed, nEntry);
    }
    return true;
}

// Walks the boxes of [nBegin, nEnd) of an index box held in memory.
bool boxesFit(const char* data, qint64 nBegin, qint64 nEnd, int nDepth) {
    if (nDepth > kMaxBoxDepth) {
        return false;
    }
    qint64 nPos = nBegin;
    while (nPos < nEnd) {
        if (nEnd - nPos < 8) {
            // Some writers pad a container with a zero word; anything else is a cut box.
            return nEnd - nPos == 4 && bigEndian32(data + nPos) == 0;
        }
        qint64 nHeader = 8;
        quint64 nSize = bigEndian32(data + nPos);
        if (nSize == 1) {
            if (nEnd - nPos < 16) {
                return false;
            }
            nSize = bigEndian64(data + nPos + 8);
            nHeader = 16;
        } else if (nSize == 0) {
            nSize = quint64(nEnd - nPos);
        }
        if (nSize < quint64(nHeader) || nSize > quint64(nEnd - nPos)) {
            return false;
        }
        const char* type = data + nPos + 4;
        const qint64 nPayloadStart = nPos + nHeader;
        const qint64 nBoxEnd = nPos + qint64(nSize);
        if (isContainerBox(type)) {
            if (!boxesFit(data, nPayloadStart, nBoxEnd, nDepth + 1)) {
                return false;
            }
        } else if (!leafBoxFits(type, data + nPayloadStart, nBoxEnd - nPayloadStart)) {
            return false;
        }
        nPos = nBoxEnd;
    }
    return true;
}

bool isMp4TopLevelType(const char* type) {
    static const char* const kTypes[] = {"ftyp", "moov", "mdat", "free", "skip",
                                         "wide", "pnot", "uuid", "styp"};
    return std::any_of(std::begin(kTypes), std::end(kTypes),
                       [type](const char* name) { return typeIs(type, name); });
}

// Whether an index box held in memory declares its movie fragmented (an "mvex" in the "moov").
bool declaresFragments(const char* data, qint64 nBegin, qint64 nEnd) {
    qint64 nPos = nBegin;
    while (nEnd - nPos >= 8) {
        const quint64 nSize = bigEndian32(data + nPos);
        if (typeIs(data + nPos + 4, "mvex")) {
            return true;
        }
        if (nSize < 8 || nSize > quint64(nEnd - nPos)) {
            return false;  // large or open-ended boxes were checked already; none is an mvex
        }
        nPos += qint64(nSize);
    }
    return false;
}

VideoCheck checkMp4(const Source& source) {
    const qint64 nSize = source.size();
    qint64 nPos = 0;
    int nCount = 0;
    // The index boxes are read whole, all of them together at most kMaxVideoIndexBytes: the
    // cost is bounded by what a video's index may be, whatever the file claims.
    qint64 nIndexBytes = 0;
    bool bHasMovie = false;
    bool bIsFragmented = false;
    char header[16];
    while (nPos < nSize) {
        if (++nCount > kMaxTopLevelEntries) {
            return VideoCheck::Damaged;
        }
        // A fragmented recording cut short (by a kill, a crash or a copy that stopped) ends in a
        // fragment that is not whole: what comes before it plays, as it does in any player.
        const bool bMayBeCut = bHasMovie && bIsFragmented;
        if (nSize - nPos < 8 || !source.readAt(nPos, header, 8)) {
            return bMayBeCut ? VideoCheck::Sound : VideoCheck::Damaged;
        }
        qint64 nHeader = 8;
        quint64 nBoxSize = bigEndian32(header);
        if (nBoxSize == 1) {
            if (nSize - nPos < 16 || !source.readAt(nPos + 8, header + 8, 8)) {
                return bMayBeCut ? VideoCheck::Sound : VideoCheck::Damaged;
            }
            nBoxSize = bigEndian64(header + 8);
            nHeader = 16;
        } else if (nBoxSize == 0) {
            nBoxSize = quint64(nSize - nPos);
        }
        const char* type = header + 4;
        if (nBoxSize < quint64(nHeader)) {
            return VideoCheck::Damaged;
        }
        if (nBoxSize > quint64(nSize - nPos)) {
            const bool bIsFragmentPart = typeIs(type, "moof") || typeIs(type, "mdat");
            return bMayBeCut && bIsFragmentPart ? VideoCheck::Sound : VideoCheck::Damaged;
        }
        if (isContainerBox(type)) {
            // Fragments come after the movie's index; an index box before it, or a second one,
            // is not a file any writer makes.
            const bool bIsMovie = typeIs(type, "moov");
            if (bIsMovie == bHasMovie) {
                return VideoCheck::Damaged;
            }
            nIndexBytes += qint64(nBoxSize);
            if (nIndexBytes > kMaxVideoIndexBytes) {
                return VideoCheck::Damaged;
            }
            QByteArray box(int(nBoxSize), Qt::Uninitialized);
            if (!source.readAt(nPos, box.data(), qint64(nBoxSize)) ||
                !boxesFit(box.constData(), nHeader, qint64(nBoxSize), 1)) {
                return VideoCheck::Damaged;
            }
            if (bIsMovie) {
                bHasMovie = true;
                bIsFragmented = declaresFragments(box.constData(), nHeader, qint64(nBoxSize));
            }
        }
        nPos += qint64(nBoxSize);
    }
    // Without its index ("moov") no sample of the file can be found: an MP4 whose end, where
    // the index is written last, was cut off.
    return bHasMovie ? VideoCheck::Sound : VideoCheck::Damaged;
}

// ---- RIFF / AVI -------------------------------------------------------------------------------

VideoCheck checkRiff(const Source& source) {
    const qint64 nSize = source.size();
    qint64 nPos = 0;
    int nCount = 0;
    char header[12];
    // The file is one "RIFF" chunk, or several ("AVIX" extensions of large files) one after
    // another.
    while (nPos < nSize) {
        if (++nCount > kMaxTopLevelEntries || nSize - nPos < 12 ||
            !source.readAt(nPos, header, 12) || !typeIs(header, "RIFF")) {
            return VideoCheck::Damaged;
        }
        const qint64 nChunk = qint64(littleEndian32(header + 4));
        if (nChunk < 4 || nChunk > nSize - nPos - 8) {
            return VideoCheck::Damaged;
        }
        if (nPos == 0 && !typeIs(header + 8, "AVI ")) {
            return VideoCheck::Damaged;
        }
        nPos += 8 + nChunk + (nChunk & 1);
    }
    return VideoCheck::Sound;
}

// ---- headers of the other kinds ---------------------------------------------------------------

// An EBML variable-length number at `nPos`; its length in `pnLength`, all-ones ("unknown") as -1.
bool readEbmlNumber(const Source& source, qint64 nPos, bool bIsSize, qint64* pnValue,
                    int* pnLength) {
    char bytes[8];
    if (!source.readAt(nPos, bytes, 1)) {
        return false;
    }
    const auto first = quint8(bytes[0]);
    int nLength = 1;
    while (nLength <= 8 && (first & (0x80u >> (nLength - 1))) == 0) {
        ++nLength;
    }
    if (nLength > 8 || !source.readAt(nPos, bytes, nLength)) {
        return false;
    }
    quint64 nValue = bIsSize ? (first & (0xffu >> nLength)) : first;
    bool bAllOnes = (first & (0xffu >> nLength)) == (0xffu >> nLength);
    for (int i = 1; i < nLength; ++i) {
        nValue = (nValue << 8) | quint8(bytes[i]);
        bAllOnes = bAllOnes && quint8(bytes[i]) == 0xff;
    }
    *pnValue = bIsSize && bAllOnes ? -1 : qint64(nValue & 0x00ffffffffffffffull);
    *pnLength = nLength;
    return true;
}

VideoCheck checkMatroska(const Source& source) {
    // The EBML header element, then the Segment: both must fit (the Segment may say "unknown").
    const qint64 nSize = source.size();
    qint64 nPos = 0;
    for (int nElement = 0; nElement < 2; ++nElement) {
        qint64 nId = 0;
        qint64 nLength = 0;
        int nIdBytes = 0;
        int nSizeBytes = 0;
        if (nPos >= nSize || !readEbmlNumber(source, nPos, false, &nId, &nIdBytes) ||
            !readEbmlNumber(source, nPos + nIdBytes, true, &nLength, &nSizeBytes)) {
            return VideoCheck::Damaged;
        }
        const qint64 nPayload = nPos + nIdBytes + nSizeBytes;
        if (nLength < 0) {
            return nElement == 1 ? VideoCheck::Sound : VideoCheck::Damaged;
        }
        if (nLength > nSize - nPayload) {
            return VideoCheck::Damaged;
        }
        nPos = nPayload + nLength;
    }
    return VideoCheck::Sound;
}

VideoCheck checkLengthAt(const Source& source, qint64 nLength, qint64 nMinimum) {
    return nLength >= nMinimum && nLength <= source.size() ? VideoCheck::Sound
                                                           : VideoCheck::Damaged;
}

}  // namespace

bool MemorySource::readAt(qint64 nPos, char* dst, qint64 n) const {
    if (nPos < 0 || n < 0 || nPos > m_nSize || n > m_nSize - nPos) {
        return false;
    }
    std::memcpy(dst, m_data + nPos, size_t(n));
    return true;
}

FileSource::FileSource(const QString& sPath) {
    const QByteArray path = QFile::encodeName(sPath);
    if (path.isEmpty()) {
        return;
    }
    int fd = -1;
    do {
        fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_nSize = qint64(st.st_size);
}

FileSource::~FileSource() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool FileSource::readAt(qint64 nPos, char* dst, qint64 n) const {
    if (m_fd < 0 || nPos < 0 || n < 0 || nPos > m_nSize || n > m_nSize - nPos) {
        return false;
    }
    while (n > 0) {
        const ssize_t nRead = ::pread(m_fd, dst, size_t(n), off_t(nPos));
        if (nRead < 0 && errno == EINTR) {
            continue;
        }
        if (nRead <= 0) {
            return false;
        }
        dst += nRead;
        nPos += nRead;
        n -= nRead;
    }
    return true;
}

namespace {

// Reads a source through a window of kWindowBytes: headers that lie close together cost one read.
// The window reaches at most that far past the last header read, so what follows a picture (a
// photo's texts) is read no further than a text's own bound.
class WindowedReader {
public:
    static constexpr qint64 kWindowBytes = 64 * 1024;

    explicit WindowedReader(const Source& source) : m_source(source), m_direct(source.bytes()) {}

    // The `n` bytes at `nPos` (n <= kWindowBytes), or null when they are not there.
    const char* at(qint64 nPos, qint64 n) {
        if (nPos < 0 || n < 0 || n > kWindowBytes || n > m_source.size() - nPos) {
            return nullptr;
        }
        if (m_direct != nullptr) {
            return m_direct + nPos;
        }
        if (nPos < m_nBase || nPos + n > m_nBase + m_window.size()) {
            const qint64 nLength = std::min(kWindowBytes, m_source.size() - nPos);
            m_window.resize(int(nLength));
            if (!m_source.readAt(nPos, m_window.data(), nLength)) {
                m_window.clear();
                return nullptr;
            }
            m_nBase = nPos;
        }
        return m_window.constData() + (nPos - m_nBase);
    }

private:
    const Source& m_source;
    const char* m_direct;
    QByteArray m_window;
    qint64 m_nBase = 0;
};

}  // namespace

PngWalk walkPng(const Source& source, qint64 nStart) {
    PngWalk walk;
    const qint64 nSize = source.size();
    WindowedReader reader(source);
    const char* signature = reader.at(nStart, 8);
    if (signature == nullptr || std::memcmp(signature, kPngSignature, 8) != 0) {
        return walk;
    }
    qint64 nPos = nStart + 8;
    bool bFirst = true;
    for (int nChunk = 0; nChunk < kMaxPngChunks; ++nChunk) {
        const char* header = nSize - nPos < 12 ? nullptr : reader.at(nPos, 8);
        if (header == nullptr) {
            return walk;
        }
        const quint32 nLength = bigEndian32(header);
        char type[4];
        std::memcpy(type, header + 4, 4);
        if (nLength > kMaxChunkLength || nSize - nPos - 12 < qint64(nLength) ||
            !std::all_of(type, type + 4, isChunkTypeByte)) {
            return walk;
        }
        if (bFirst) {
            const char* ihdr = reader.at(nPos + 8, 8);
            if (!typeIs(type, "IHDR") || nLength != 13 || ihdr == nullptr) {
                return walk;
            }
            walk.nWidth = bigEndian32(ihdr);
            walk.nHeight = bigEndian32(ihdr + 4);
            bFirst = false;
        }
        nPos += 12 + qint64(nLength);
        if (typeIs(type, "IEND")) {
            walk.nEnd = nPos;
            return walk;
        }
    }
    return walk;
}

PngWalk walkPng(const QByteArray& bytes, qint64 nStart) {
    return walkPng(MemorySource(bytes.constData(), bytes.size()), nStart);
}

bool pictureSizeIsSane(const PngWalk& walk) {
    return walk.nWidth >= 1 && walk.nHeight >= 1 && walk.nWidth <= quint32(kMaxPictureSide) &&
           walk.nHeight <= quint32(kMaxPictureSide) &&
           qint64(walk.nWidth) * qint64(walk.nHeight) <= kMaxPicturePixels;
}

QByteArray readPngFile(const QString& sPath) {
    const FileSource source(sPath);
    if (!source.isOpen() || source.size() > kMaxPictureFileSize) {
        return QByteArray();
    }
    const PngWalk walk = walkPng(source, 0);
    if (walk.nEnd < 0 || !pictureSizeIsSane(walk)) {
        return QByteArray();
    }
    QByteArray png(int(walk.nEnd), Qt::Uninitialized);
    if (!source.readAt(0, png.data(), walk.nEnd)) {
        return QByteArray();
    }
    return png;
}

QImage decodePng(const QByteArray& png, const QSize& scaledSize) {
    const PngWalk walk = walkPng(png, 0);
    if (walk.nEnd != png.size() || !pictureSizeIsSane(walk)) {
        return QImage();
    }
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setDecideFormatFromContent(false);
    if (scaledSize.isValid() && !scaledSize.isEmpty()) {
        reader.setScaledSize(scaledSize);
    }
    return reader.read();
}

VideoCheck checkVideo(const Source& source) {
    char head[16] = {};
    if (source.size() < 12 || !source.readAt(0, head, 12)) {
        return VideoCheck::Damaged;
    }
    if (isMp4TopLevelType(head + 4)) {
        return checkMp4(source);
    }
    if (typeIs(head, "RIFF")) {
        return checkRiff(source);
    }
    if (quint8(head[0]) == 0x1a && quint8(head[1]) == 0x45 && quint8(head[2]) == 0xdf &&
        quint8(head[3]) == 0xa3) {
        return checkMatroska(source);
    }
    static const unsigned char kAsfHeader[16] = {0x30, 0x26, 0xb2, 0x75, 0x8e, 0x66, 0xcf, 0x11,
                                                 0xa6, 0xd9, 0x00, 0xaa, 0x00, 0x62, 0xce, 0x6c};
    if (source.size() >= 24 && source.readAt(0, head, 16) &&
        std::memcmp(head, kAsfHeader, 16) == 0) {
        char size[8];
        return source.readAt(16, size, 8)
                   ? checkLengthAt(source, qint64(littleEndian64(size) & 0x7fffffffffffffffull), 30)
                   : VideoCheck::Damaged;
    }
    if (std::memcmp(head, "FLV", 3) == 0 && source.size() >= 9) {
        return checkLengthAt(source, qint64(bigEndian32(head + 5)), 9);
    }
    if (std::memcmp(head, ".RMF", 4) == 0) {
        return checkLengthAt(source, qint64(bigEndian32(head + 4)), 8);
    }
    // MPEG program and elementary streams start with a start code; transport streams with sync
    // bytes 188 bytes apart. Neither carries a length to check.
    if (head[0] == 0 && head[1] == 0 && head[2] == 1 && quint8(head[3]) >= 0xb3) {
        return VideoCheck::Sound;
    }
    char next = 0;
    if (head[0] == 0x47 && source.readAt(188, &next, 1) && next == 0x47) {
        return VideoCheck::Sound;
    }
    return VideoCheck::Damaged;
}

VideoCheck checkVideoFile(const QString& sPath) {
    const FileSource source(sPath);
    if (!source.isOpen()) {
        return VideoCheck::Unreadable;
    }
    return checkVideo(source);
}

}  // namespace MediaStructure
