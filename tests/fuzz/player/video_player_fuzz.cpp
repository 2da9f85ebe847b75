// A file of arbitrary content played as a video: the player's open (the file protocol and the
// demuxers of the listed video kinds only), its decoder set-up, the decoding loop and the scaling
// of every picture. The corpus starts from tiny clips made by the ffmpeg program in each of those
// kinds, for example
//   ffmpeg -f lavfi -i testsrc2=size=14x14:rate=25 -frames:v 3 -c:v libx264 -pix_fmt yuv420p a.mp4
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "VideoPlayerThread.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace {

// Pictures played of one input: enough to pass key frames, seeks in the stream and size changes;
// a small input that declares thousands of frames would otherwise take seconds.
constexpr int kMaxPictures = 12;
// Largest single allocation FFmpeg may make: a few times the largest picture the player decodes.
// A box that declares millions of samples would otherwise have the sanitizer's allocator fill
// gigabytes, for seconds, before the demuxer finds the file short.
constexpr size_t kMaxAlloc = 256u << 20;

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    static QTemporaryDir dir;
    static const QString sPath = [] {
        qInstallMessageHandler(dropMessage);
        av_log_set_level(AV_LOG_QUIET);
        av_max_alloc(kMaxAlloc);
        return dir.filePath(QStringLiteral("input.mp4"));
    }();
    std::FILE* pFile = std::fopen(sPath.toLocal8Bit().constData(), "wb");
    if (pFile == nullptr) {
        return 0;
    }
    const bool bWritten = std::fwrite(pData, 1, nSize, pFile) == nSize;
    std::fclose(pFile);
    if (!bWritten) {
        return 0;
    }

    VideoPlayerThread thread;
    thread.SetBaseFrameIntervalMs(0);
    if (!thread.OpenVideo(sPath) || !thread.InitPlayer()) {
        return 0;
    }
    std::mutex mutex;
    std::condition_variable changed;
    int nPictures = 0;
    bool bFinished = false;
    QObject::connect(
        &thread, &VideoPlayerThread::signal_sendVideoFrameData, &thread,
        [&](const QImage& image, int) {
            if (image.isNull() || image.format() != QImage::Format_RGB888) {
                __builtin_trap();
            }
            std::lock_guard<std::mutex> lock(mutex);
            ++nPictures;
            changed.notify_all();
        },
        Qt::DirectConnection);
    QObject::connect(
        &thread, &VideoPlayerThread::signal_sendPlayFinish, &thread,
        [&] {
            std::lock_guard<std::mutex> lock(mutex);
            bFinished = true;
            changed.notify_all();
        },
        Qt::DirectConnection);
    thread.StartPlay();
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return bFinished || nPictures >= kMaxPictures; });
    }
    thread.StopPlay();
    return 0;
}
