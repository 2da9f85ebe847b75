// Thumbnails of library files from arbitrary bytes: read as a picture and as a video (through the
// allowed demuxers only, at the library tile's size and at the frame's own size), each must fail
// or give a picture of the promised size, without hanging.
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include "DocumentMedia.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

const QSize kLabel(160, 212);

// One scratch file per process, rewritten for each input.
QString scratchFile() {
    static const QString sPath =
        QDir::tempPath() + QStringLiteral("/document_thumbnail_fuzz_%1.bin").arg(::getpid());
    return sPath;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool bQuiet = (av_log_set_level(AV_LOG_QUIET), true);
    (void)bQuiet;
    QFile file(scratchFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return 0;
    }
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    const QImage picture = DocumentMedia::loadPictureThumbnail(scratchFile(), kLabel);
    if (!picture.isNull() &&
        (picture.width() > kLabel.width() || picture.height() > kLabel.height())) {
        std::abort();
    }

    QImage frame;
    const bool bFitted = DocumentMedia::getVideoFirstFrame(scratchFile(), frame, kLabel);
    if (bFitted) {
        const bool bSideOk = frame.width() >= DocumentMedia::kMinFrameSide &&
                             frame.height() >= DocumentMedia::kMinFrameSide &&
                             frame.width() % 16 == 0 && frame.height() % 16 == 0 &&
                             frame.width() <= kLabel.width() && frame.height() <= kLabel.height();
        if (!bSideOk || frame.format() != QImage::Format_RGBA8888) {
            std::abort();
        }
    }
    // Without a size, as the offline list's tiles ask: the same frame at its own size, however
    // narrow or flat it is.
    QImage own;
    const bool bOwn = DocumentMedia::getVideoFirstFrame(scratchFile(), own);
    if (bOwn != bFitted) {
        std::abort();
    }
    if (bOwn && (own.isNull() || own.format() != QImage::Format_RGBA8888 ||
                 static_cast<qint64>(own.width()) * own.height() > DocumentMedia::kMaxPixels ||
                 DocumentMedia::videoTargetSize(own.size(), kLabel) != frame.size())) {
        std::abort();
    }
    return 0;
}
