// Thumbnails of library files: a picture read at the size it is shown, and the first frame of a
// video decoded with FFmpeg. No widgets: every function here may run on a worker thread.
//
// Files are opened read-only and without blocking, and only regular files are read (a FIFO or a
// device named like a picture or a video is refused). Videos are read only by the demuxers of the
// video kinds the library lists, and a demuxer may open further files only through the "file"
// protocol. A cancel flag stops a decode between two reads.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>

namespace DocumentMedia {

// Pictures and video frames declaring more pixels than this are never decoded.
constexpr qint64 kMaxPixels = 64ll * 1024 * 1024;
// Packets read from a video (of every stream) before the search for a first frame gives up.
constexpr int kPacketBudget = 600;
// A converted video frame is never narrower or lower than this.
constexpr int kMinFrameSide = 16;

// FFmpeg demuxer names allowed to read a library video (".mp4", ".mpeg", ".avi", ".wmv", ".mov",
// ".flv", ".mkv", ".rm", ".rmvb").
extern const char kVideoDemuxers[];

// Size a video frame of `frameSize` is converted to for a label of `labelSize` (the document
// tile's rule): the longer side fills the label's side, the other keeps the aspect ratio, both
// rounded down to a multiple of 16 and at least kMinFrameSide.
QSize videoTargetSize(const QSize& frameSize, const QSize& labelSize);

// Decodes the first frame of the first video stream that yields one. With a valid `labelSize` the
// frame is converted to videoTargetSize(frame, labelSize); otherwise at its own size. The result is
// Format_RGBA8888. False (and `image` untouched) on any failure or when `pCancel` becomes true.
bool getVideoFirstFrame(const QString& sFilePath, QImage& image, const QSize& labelSize = QSize(),
                        const std::atomic<bool>* pCancel = nullptr);

// A picture file read scaled to fit `boxSize` (aspect ratio kept, smooth). Null when the file is
// not a readable regular picture, declares no size or more than kMaxPixels pixels.
QImage loadPictureThumbnail(const QString& sFilePath, const QSize& boxSize);

// `image` scaled to cover `boxSize` (aspect ratio kept, smooth) and cut to it around its centre:
// what a label of that size shows of a centred picture scaled by expanding.
QImage coverImage(const QImage& image, const QSize& boxSize);

}  // namespace DocumentMedia
