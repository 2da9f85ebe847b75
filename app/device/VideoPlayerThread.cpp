/*
 * Plays a video file on its own thread and sends each decoded picture out as a signal. The caller
 * opens the input with OpenVideo, prepares a decoder with InitPlayer and starts the loop with
 * StartPlay; run then reads packets, deliverFrames decodes, converts and emits them, and pace
 * spaces them out. Pause, seek and stop requests travel through shared flags, with m_waitMutex and
 * m_wake to rouse a sleeping loop. The input and decoder belong to the loop while it runs, so
 * StopPlay waits for it before releasing them, and playing again then needs OpenVideo and
 * InitPlayer once more.
 */
#include "VideoPlayerThread.h"

#include "MediaStructure.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMutexLocker>
#include <algorithm>

#include "DeviceMetaTypes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "FfmpegLibraries.h"

namespace {

// Demuxers of the video kinds the library lists (".mp4", ".mpeg", ".avi", ".wmv", ".mov", ".flv",
// ".mkv", ".rm", ".rmvb"). Any other format, such as a playlist or a concatenation script that
// names further files, is refused before its header is read.
constexpr const char* kPlayableDemuxers = "mov,mpeg,mpegts,mpegvideo,avi,asf,flv,matroska,rm";

}  // namespace

VideoPlayerThread::VideoPlayerThread() : QThread(nullptr) {
    registerDeviceMetaTypes();
}

// A QThread must not be destroyed while it runs, so the loop is stopped and joined first; this
// also releases the decoder and the input.
VideoPlayerThread::~VideoPlayerThread() {
    StopPlay();
}

// Call only when the loop is not running. The FFmpeg calls null the pointers they free, so closing
// twice is harmless, and run and InitPlayer can recognise the closed state by those nulls.
void VideoPlayerThread::closeInput() {
    if (!ffmpeg::loaded()) {
        return;  // nothing was ever opened
    }
    m_scaler.reset();
    ffmpeg::avcodec_free_context(&m_pCodecContext);
    ffmpeg::avformat_close_input(&m_pFormatContext);
    m_nVideoStreamIndex = -1;
}

// The previous video is closed before the new path is examined, so a failure leaves nothing open.
// The cheap file checks come before FFmpeg is loaded or sees the file.
bool VideoPlayerThread::OpenVideo(const QString& sFilePath) {
    StopPlay();
    m_sFilePath = sFilePath;
    // A FIFO, a device or a directory would block the open or never end.
    if (!QFileInfo(sFilePath).isFile()) {
        qDebug() << "Could not open file";
        return false;
    }
    // No length the file claims beyond its size reaches the demuxer.
    if (MediaStructure::checkVideoFile(sFilePath) != MediaStructure::VideoCheck::Sound) {
        qDebug() << "Could not open file: damaged structure" << sFilePath;
        return false;
    }
    if (!ffmpeg::load()) {
        qDebug() << "Could not load FFmpeg";
        return false;
    }
    // The path is a plain file name whatever it contains ("file:" keeps a colon in it from
    // naming a protocol), and nothing the file names can reach past the file system.
    const QByteArray url = QByteArrayLiteral("file:") + sFilePath.toUtf8();
    AVDictionary* pOptions = nullptr;
    ffmpeg::av_dict_set(&pOptions, "protocol_whitelist", "file", 0);
    ffmpeg::av_dict_set(&pOptions, "format_whitelist", kPlayableDemuxers, 0);
    const int nOpened =
        ffmpeg::avformat_open_input(&m_pFormatContext, url.constData(), nullptr, &pOptions);
    // FFmpeg leaves the options it did not use in the dictionary, so it has to be freed whether or
    // not the open succeeded.
    ffmpeg::av_dict_free(&pOptions);
    if (nOpened != 0) {
        qDebug() << "Could not open file";
        return false;
    }
    // Some containers describe their streams only in the packets, so a few are read here to fill
    // in the codec parameters. On failure the input is closed again, and InitPlayer then finds no
    // open file.
    if (ffmpeg::avformat_find_stream_info(m_pFormatContext, nullptr) < 0) {
        qDebug() << "Could not find stream information";
        ffmpeg::avformat_close_input(&m_pFormatContext);
        return false;
    }
    qDebug() << "file time2:" << m_pFormatContext->duration;
    // The duration is in FFmpeg's AV_TIME_BASE units, microseconds: a clip of 12.5 seconds sends
    // 12500000. The picture times sent later are in whole seconds.
    emit signal_sendVideoTime(m_pFormatContext->duration);
    m_bIsStopped = false;
    return true;
}

// Chooses the first video stream and opens a new decoder for it. It refuses while the loop runs,
// because the old decoder freed here would still be in use.
bool VideoPlayerThread::InitPlayer() {
    if (m_pFormatContext == nullptr) {
        qDebug() << "No video file opened";
        return false;
    }
    if (isRunning()) {
        qDebug() << "Player is running";
        return false;
    }
    ffmpeg::avcodec_free_context(&m_pCodecContext);
    m_nVideoStreamIndex = -1;
    for (unsigned i = 0; i < m_pFormatContext->nb_streams; ++i) {
        if (m_pFormatContext->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            m_nVideoStreamIndex = static_cast<int>(i);
            break;
        }
    }
    if (m_nVideoStreamIndex < 0) {
        qDebug() << "Could not find video stream";
        return false;
    }
    const AVCodecParameters* pParams = m_pFormatContext->streams[m_nVideoStreamIndex]->codecpar;
    const AVCodec* pCodec = ffmpeg::avcodec_find_decoder(pParams->codec_id);
    if (pCodec == nullptr) {
        qDebug() << "Could not find codec";
        return false;
    }
    m_pCodecContext = ffmpeg::avcodec_alloc_context3(pCodec);
    if (m_pCodecContext != nullptr) {
        // Set before the decoder opens, so that it refuses oversized pictures itself, before
        // allocating memory for them. toImage applies the same limit again.
        m_pCodecContext->max_pixels = kMaxPicturePixels;
    }
    if (m_pCodecContext == nullptr ||
        ffmpeg::avcodec_parameters_to_context(m_pCodecContext, pParams) < 0 ||
        ffmpeg::avcodec_open2(m_pCodecContext, pCodec, nullptr) < 0) {
        qDebug() << "Could not open codec";
        ffmpeg::avcodec_free_context(&m_pCodecContext);
        return false;
    }
    return true;
}

void VideoPlayerThread::SetVideoSpeed(int nSpeed) {
    // FrameIntervalMs divides by this value, so it must not drop below 1; zero and negative speeds
    // play at normal pace.
    m_nSpeed = std::max(1, nSpeed);
    qDebug() << "SetVideoSpeed:" << m_nSpeed.load();
}

// Integer division: a base of 40 ms at speed 3 gives 13 ms. A speed above the base gives 0, and
// pace then does not wait at all.
int VideoPlayerThread::FrameIntervalMs() const {
    return m_nBaseIntervalMs / m_nSpeed.load();
}

void VideoPlayerThread::StartPlay() {
    if (isRunning()) {
        return;
    }
    // Must be cleared before start(), or the loop would see the stop left by an earlier StopPlay
    // and end at once.
    m_bIsStopped = false;
    start();
}

// Only sets the flag, with no wake-up: the loop is either busy or in a short timed wait, and goes
// to sleep when it next reaches the top of run.
void VideoPlayerThread::PausePlay() {
    m_bIsPaused = true;
}

void VideoPlayerThread::ResumePlay() {
    // The lock keeps the change from falling between the loop's test of the flag and its sleep,
    // where the wake-up would be lost and the player would stay paused.
    QMutexLocker locker(&m_waitMutex);
    m_bIsPaused = false;
    m_wake.wakeAll();
}

void VideoPlayerThread::SeekPlay(int nSecond) {
    QMutexLocker locker(&m_waitMutex);
    // A negative value means no request, so negative input becomes 0. Only the latest request is
    // kept, and it also wakes a paused player.
    m_nSeekSecond = std::max(0, nSecond);
    m_wake.wakeAll();
}

void VideoPlayerThread::StopPlay() {
    {
        // The inner scope releases the mutex before wait(). The loop must retake it to leave its
        // own wait, so holding it here would deadlock.
        QMutexLocker locker(&m_waitMutex);
        m_bIsPaused = false;
        m_bIsStopped = true;
        m_wake.wakeAll();
    }
    // The loop uses the decoder and the input until it returns.
    wait();
    closeInput();
}

void VideoPlayerThread::doSeek(int nSecond) {
    const AVStream* pStream = m_pFormatContext->streams[m_nVideoStreamIndex];
    // Converts seconds to stream ticks: with a time base of 1/90000, 10 seconds become 900000. The
    // cast widens before multiplying by a million, which would overflow an int beyond 2147
    // seconds.
    const int64_t nTarget = ffmpeg::av_rescale_q(static_cast<int64_t>(nSecond) * AV_TIME_BASE,
                                                 AV_TIME_BASE_Q, pStream->time_base);
    // Drops pictures and references from the old position, so they do not mix with packets from
    // the new one.
    ffmpeg::avcodec_flush_buffers(m_pCodecContext);
    if (ffmpeg::avformat_seek_file(m_pFormatContext, m_nVideoStreamIndex, INT64_MIN, nTarget,
                                   INT64_MAX, 0) < 0) {
        qDebug() << "Seek failed!";
        return;
    }
    m_bSeekDone = true;
}

void VideoPlayerThread::pace() {
    const int nMs = FrameIntervalMs();
    if (nMs <= 0) {
        return;
    }
    // The end time is fixed once, so an early or spurious wake-up does not lengthen the interval.
    // Stop, pause and seek cut it short.
    QDeadlineTimer deadline(nMs);
    QMutexLocker locker(&m_waitMutex);
    while (!m_bIsStopped.load() && !m_bIsPaused.load() && m_nSeekSecond.load() < 0 &&
           !deadline.hasExpired()) {
        m_wake.wait(&m_waitMutex, deadline);
    }
}

QImage VideoPlayerThread::toImage(const AVFrame* pFrame) {
    const int nWidth = pFrame->width;
    const int nHeight = pFrame->height;
    if (nWidth <= 0 || nHeight <= 0 ||
        static_cast<int64_t>(nWidth) * nHeight > static_cast<int64_t>(kMaxPicturePixels)) {
        return QImage();
    }
    return m_scaler.scale(pFrame, QSize(nWidth, nHeight), QImage::Format_RGB888, SWS_BILINEAR);
}

// One packet can yield no picture, one or several, so it receives until the decoder has no more to
// give. False means stop was requested, and run then leaves its loop.
bool VideoPlayerThread::deliverFrames(AVFrame* pFrame, int64_t* pLastTime) {
    const AVStream* pStream = m_pFormatContext->streams[m_nVideoStreamIndex];
    while (ffmpeg::avcodec_receive_frame(m_pCodecContext, pFrame) == 0) {
        if (m_bIsStopped.load()) {
            ffmpeg::av_frame_unref(pFrame);
            return false;
        }
        const QImage image = toImage(pFrame);
        if (image.isNull()) {
            ffmpeg::av_frame_unref(pFrame);
            continue;
        }
        // A picture without a timestamp repeats the last time. Otherwise ticks become whole
        // seconds, cut downwards: 225000 at 1/90000 is 2.5 and gives 2.
        int64_t nTime = *pLastTime;
        if (pFrame->best_effort_timestamp != AV_NOPTS_VALUE) {
            nTime = static_cast<int64_t>(av_q2d(pStream->time_base) *
                                         static_cast<double>(pFrame->best_effort_timestamp));
        }
        ffmpeg::av_frame_unref(pFrame);
        // Reading the flag also clears it, so one picture alone may step back. Without a seek, a
        // picture at 6 after one at 7 is still reported as 7.
        if (m_bSeekDone.exchange(false)) {
            // The first picture after a seek may lie before the previous one.
        } else {
            nTime = std::max(nTime, *pLastTime);
        }
        qDebug() << "nCurrentTime:" << nTime;
        emit signal_sendVideoFrameData(image, static_cast<int>(nTime));
        *pLastTime = nTime;
        pace();
    }
    return !m_bIsStopped.load();
}

// signal_sendPlayFinish is emitted on every way out, including a missing input, so a listener
// cannot tell a stop from the end of the file.
void VideoPlayerThread::run() {
    if (m_pFormatContext == nullptr || m_pCodecContext == nullptr) {
        emit signal_sendPlayFinish();
        return;
    }
    AVPacket* pPacket = ffmpeg::av_packet_alloc();
    AVFrame* pFrame = ffmpeg::av_frame_alloc();
    int64_t nLastTime = 0;
    while (pPacket != nullptr && pFrame != nullptr) {
        {
            QMutexLocker locker(&m_waitMutex);
            // Rechecked after each wake-up, as a wait can end without cause. A pending seek gets
            // through even while paused.
            while (m_bIsPaused.load() && !m_bIsStopped.load() && m_nSeekSecond.load() < 0) {
                m_wake.wait(&m_waitMutex);
            }
        }
        if (m_bIsStopped.load()) {
            break;
        }
        // Takes the request and resets it in one step, so a seek that arrives during doSeek is
        // kept for the next pass.
        const int nSeek = m_nSeekSecond.exchange(-1);
        if (nSeek >= 0) {
            doSeek(nSeek);
            continue;  // a paused player goes back to waiting
        }
        // A read error ends playback in the same way as the end of the file.
        if (ffmpeg::av_read_frame(m_pFormatContext, pPacket) < 0) {
            // End of the file: the decoder still holds its last pictures.
            if (ffmpeg::avcodec_send_packet(m_pCodecContext, nullptr) == 0) {
                deliverFrames(pFrame, &nLastTime);
            }
            break;
        }
        bool bGoOn = true;
        // Packets of other streams are ignored, and one the decoder refuses is skipped without
        // ending playback. All of them reach the unref below, which must come before the break or
        // their data would leak.
        if (pPacket->stream_index == m_nVideoStreamIndex &&
            ffmpeg::avcodec_send_packet(m_pCodecContext, pPacket) == 0) {
            bGoOn = deliverFrames(pFrame, &nLastTime);
        }
        ffmpeg::av_packet_unref(pPacket);
        if (!bGoOn) {
            break;
        }
    }
    ffmpeg::av_packet_free(&pPacket);
    ffmpeg::av_frame_free(&pFrame);
    // After the empty packet that drains it, a decoder accepts no more input until it is flushed;
    // this makes it usable for another StartPlay.
    ffmpeg::avcodec_flush_buffers(m_pCodecContext);
    emit signal_sendPlayFinish();
}
