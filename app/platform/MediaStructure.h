// The structure check that comes before any decoder sees a user's picture or video. A decoder
// trusts the lengths written inside a file (a PNG text chunk, an MP4 box, a sample table); a file
// that claims more than it holds can make it allocate gigabytes or spin for minutes. Every path
// that hands a file to an image or video decoder (library and offline tiles, the view cell,
// comparison, playback) first walks the file's structure here against its real size, and hands the
// decoder nothing that did not pass.
//
// No widgets: everything here may run on a worker thread. Files are opened read-only and without
// blocking, and only regular files are read.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>

namespace MediaStructure {

// Pictures larger than this file size are never read.
constexpr qint64 kMaxPictureFileSize = 64ll * 1024 * 1024;
// A PNG declaring more pixels than this, or a side over kMaxPictureSide, is never decoded.
constexpr qint64 kMaxPicturePixels = 4096ll * 4096;
constexpr int kMaxPictureSide = 16384;
// A PNG of more chunks than this is refused: a picture of any real size needs far fewer, and a
// decoder spends time on each one, even an empty one.
constexpr int kMaxPngChunks = 1 << 20;
// MP4 index boxes (moov, moof, mfra) are read whole to be checked: never more than this of them
// together.
constexpr qint64 kMaxVideoIndexBytes = 64ll * 1024 * 1024;
// Top-level boxes or chunks of a video walked before it is refused as absurd.
constexpr int kMaxTopLevelEntries = 200000;

// Reads `n` bytes at `nPos` into `dst`; false when they are not there.
class Source {
public:
    virtual ~Source() = default;
    virtual qint64 size() const = 0;
    virtual bool readAt(qint64 nPos, char* dst, qint64 n) const = 0;
    // The whole content when it is in memory; null for a file.
    virtual const char* bytes() const { return nullptr; }
};

// Bytes in memory.
class MemorySource : public Source {
public:
    MemorySource(const char* data, qint64 nSize) : m_data(data), m_nSize(nSize) {}
    qint64 size() const override { return m_nSize; }
    bool readAt(qint64 nPos, char* dst, qint64 n) const override;
    const char* bytes() const override { return m_data; }

private:
    const char* m_data;
    qint64 m_nSize;
};

// A regular file opened read-only without blocking (a FIFO, a device or a directory is refused).
class FileSource : public Source {
public:
    explicit FileSource(const QString& sPath);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    bool isOpen() const { return m_fd >= 0; }
    int handle() const { return m_fd; }
    qint64 size() const override { return m_nSize; }
    bool readAt(qint64 nPos, char* dst, qint64 n) const override;

private:
    int m_fd = -1;
    qint64 m_nSize = 0;
};

struct PngWalk {
    qint64 nEnd = -1;  // offset just past the IEND chunk's CRC; -1 when the PNG is malformed
    quint32 nWidth = 0;
    quint32 nHeight = 0;
};

// Walks a PNG's chunks from `nStart` to IEND: the signature, a 13-byte IHDR first, every chunk
// inside the source's real size, at most kMaxPngChunks of them. Looks only at the chunk headers; a
// file is read in large windows, so a picture of millions of empty chunks costs a few reads, not
// one per chunk.
PngWalk walkPng(const Source& source, qint64 nStart);
PngWalk walkPng(const QByteArray& bytes, qint64 nStart);

// Whether the declared picture size is one a decoder may be given.
bool pictureSizeIsSane(const PngWalk& walk);

// The PNG that starts the file at `sPath`, exactly through its IEND chunk (a photo's trailer is not
// read); empty when the file is not a regular file of at most kMaxPictureFileSize bytes starting
// with a whole PNG of sane size.
QByteArray readPngFile(const QString& sPath);

// Decodes PNG bytes that pass the walk (whole, sane size) as PNG only, scaled to `scaledSize` when
// it is valid; a null image otherwise.
QImage decodePng(const QByteArray& png, const QSize& scaledSize = QSize());

enum class VideoCheck {
    Sound,       // a known container whose structure fits the file
    Unreadable,  // not a regular file, or it could not be read
    Damaged      // unknown kind, or a length that claims more than the file holds
};

// Checks a video container's structure against the source's real size: MP4/QuickTime boxes (the
// index boxes read whole, their sample tables' counts against their boxes; the movie's index must
// be there, and only a fragmented movie may end in a fragment cut short), RIFF/AVI chunks, and
// the headers of Matroska/WebM, ASF, FLV, RealMedia and MPEG streams.
VideoCheck checkVideo(const Source& source);
VideoCheck checkVideoFile(const QString& sPath);

}  // namespace MediaStructure
