#include "RecorderThread.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "FfmpegLibraries.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

RecorderThread::Clock& clockHook() {
    static RecorderThread::Clock s_fnNowMs;
    return s_fnNowMs;
}

int64_t nowMs() {
    if (const RecorderThread::Clock& fnNowMs = clockHook()) {
        return fnNowMs();
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void RecorderThread::setClock(Clock fnNowMs) {
    clockHook() = std::move(fnNowMs);
}

RecorderThread::RecorderThread() : QThread(nullptr) {}

RecorderThread::~RecorderThread() {
    StopRecord();
    wait();  // a set-up that failed may still be ending
    freeAll();
}

bool RecorderThread::StartRecord(const QString& sFilePath) {
    StopRecord();
    wait();  // a recording whose set-up failed may still be ending
    // The recording counts from here, the click: the set-up takes its time on the recorder's
    // thread, and the first picture stands for the slots before it.
    m_nStartClockMs = nowMs();
    m_nStartTime = QDateTime::currentMSecsSinceEpoch();
    ++m_nGeneration;
    if (ffmpeg::loadFailed()) {
        qDebug() << "Could not load FFmpeg";
        return false;
    }
    m_sFilePath = sFilePath;
    m_bFailWritesForTest = false;
    m_nFrameIndex = 0;
    m_bHasPicture = false;
    m_nHeldSlot = 0;
    m_bWriteFailed = false;
    m_bResult = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waiting.clear();
        m_bStopAsked = false;
        m_nStopSlot = 0;
    }
    m_bIsRecording = true;
    start();
    return true;
}

void RecorderThread::run() {
    const unsigned nGeneration = m_nGeneration;
    if (openOutput(m_sFilePath.toUtf8())) {
        encodeUntilStopped();
    } else {
        discardOutput();
        freeAll();
        m_bResult = false;
        // Reported on the recorder's own thread of ownership, unless that recording was stopped
        // (or another one started) meanwhile.
        QMetaObject::invokeMethod(
            this,
            [this, nGeneration] {
                if (nGeneration == m_nGeneration && m_bIsRecording.load()) {
                    emit signal_recordFailed();
                }
            },
            Qt::QueuedConnection);
        // Pictures handed over until the stop are nobody's.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_bStopAsked; });
        m_waiting.clear();
    }
    // The outcome goes to the thread the recorder belongs to, unless it was waited for there.
    QMetaObject::invokeMethod(
        this,
        [this, nGeneration] {
            if (nGeneration == m_nGeneration && m_bOutcomePending) {
                wait();  // the thread is leaving run(): the file is already closed
                m_bOutcomePending = false;
                emit signal_recordFinished(m_bResult);
            }
        },
        Qt::QueuedConnection);
}

bool RecorderThread::openOutput(const QByteArray& path) {
    // Loaded here unless a page had it loaded ahead (or its load is still under way: this waits).
    if (!ffmpeg::load()) {
        qDebug() << "Could not load FFmpeg";
        return false;
    }
    if (ffmpeg::avformat_alloc_output_context2(&m_pFormatContext, nullptr, nullptr,
                                               path.constData()) < 0 ||
        m_pFormatContext == nullptr) {
        qDebug() << "Could not allocate output context";
        return false;
    }
    const AVCodec* pCodec = ffmpeg::avcodec_find_encoder(AV_CODEC_ID_H264);
    if (pCodec == nullptr) {
        qDebug() << "Codec not found";
        return false;
    }
    m_pStream = ffmpeg::avformat_new_stream(m_pFormatContext, nullptr);
    if (m_pStream == nullptr) {
        qDebug() << "Could not allocate video stream";
        return false;
    }
    m_pCodecContext = ffmpeg::avcodec_alloc_context3(pCodec);
    if (m_pCodecContext == nullptr) {
        qDebug() << "Could not allocate video codec context";
        return false;
    }
    m_pCodecContext->codec_id = AV_CODEC_ID_H264;
    m_pCodecContext->bit_rate = 4000000;
    m_pCodecContext->width = kWidth;
    m_pCodecContext->height = kHeight;
    m_pCodecContext->time_base = AVRational{1, kFramesPerSecond};
    m_pCodecContext->framerate = AVRational{kFramesPerSecond, 1};
    m_pCodecContext->gop_size = kGroupOfPictures;
    m_pCodecContext->max_b_frames = 1;
    m_pCodecContext->pix_fmt = AV_PIX_FMT_YUV420P;
    m_pStream->time_base = AVRational{1, kFramesPerSecond};
    ffmpeg::av_opt_set(m_pCodecContext, "crf", "10", AV_OPT_SEARCH_CHILDREN);
    // What the encoder holds back before a picture reaches the file is what a kill loses: its
    // look-ahead and its frame threads (one picture each) stay under a second together.
    ffmpeg::av_opt_set(m_pCodecContext, "rc-lookahead", "10", AV_OPT_SEARCH_CHILDREN);
    m_pCodecContext->thread_count = 4;
    if (m_pFormatContext->oformat->flags & AVFMT_GLOBALHEADER) {
        m_pCodecContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    int nRet = ffmpeg::avcodec_open2(m_pCodecContext, pCodec, nullptr);
    if (nRet < 0) {
        qDebug() << "Could not open codec" << nRet;
        return false;
    }
    nRet = ffmpeg::avcodec_parameters_from_context(m_pStream->codecpar, m_pCodecContext);
    if (nRet < 0) {
        qDebug() << "Could not copy the stream parameters" << nRet;
        return false;
    }
    if (!(m_pFormatContext->oformat->flags & AVFMT_NOFILE)) {
        nRet = ffmpeg::avio_open(&m_pFormatContext->pb, path.constData(), AVIO_FLAG_WRITE);
        if (nRet < 0) {
            qDebug() << "Could not open output file" << path << nRet;
            return false;
        }
        m_bFileOpen = true;
    }
    // The index is written as the recording goes, a fragment at every key frame (about two a
    // second), each handed to the kernel once it is whole: a recording cut short by a kill, a
    // crash or a lost display plays up to its last fragment, and a finished one is an MP4 like
    // any other. The movie's header waits for the first fragment, so that it carries the edit
    // that starts the first picture at 0 (the B-frames shift the stream by one).
    m_pFormatContext->flush_packets = 1;
    AVDictionary* pOptions = nullptr;
    ffmpeg::av_dict_set(&pOptions, "movflags", "frag_keyframe+delay_moov+default_base_moof", 0);
    nRet = ffmpeg::avformat_write_header(m_pFormatContext, &pOptions);
    ffmpeg::av_dict_free(&pOptions);
    if (nRet < 0) {
        qDebug() << "Could not write header" << nRet;
        return false;
    }
    openSync(path);
    m_pSwsContext =
        ffmpeg::sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGRA, kWidth, kHeight,
                               AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    m_pFrame = ffmpeg::av_frame_alloc();
    m_pPacket = ffmpeg::av_packet_alloc();
    if (m_pSwsContext == nullptr || m_pFrame == nullptr || m_pPacket == nullptr) {
        qDebug() << "Could not allocate the picture";
        return false;
    }
    m_pFrame->format = AV_PIX_FMT_YUV420P;
    m_pFrame->width = kWidth;
    m_pFrame->height = kHeight;
    if (ffmpeg::av_frame_get_buffer(m_pFrame, 32) < 0) {
        qDebug() << "Could not allocate the picture";
        return false;
    }
    return true;
}

void RecorderThread::slot_encodeFrame(QImage image) {
    if (!m_bIsRecording.load()) {
        return;
    }
    if (image.format() != QImage::Format_RGB32) {
        qDebug() << "Unsupported image format";
        return;
    }
    if (image.width() != kWidth || image.height() != kHeight) {
        qDebug() << "Unsupported image size" << image.size();
        return;
    }
    // The picture's place is the moment it arrives here, whenever the recorder's thread takes it.
    Picture picture{std::move(image), currentSlot()};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_waiting.size() >= static_cast<size_t>(kMaxWaitingPictures)) {
            return;  // the picture before it shows in its slots
        }
        m_waiting.push_back(std::move(picture));
    }
    m_wake.notify_one();
}

void RecorderThread::encodeUntilStopped() {
    for (;;) {
        std::deque<Picture> pictures;
        bool bStop = false;
        int64_t nStopSlot = 0;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_waiting.empty() || m_bStopAsked; });
            pictures.swap(m_waiting);
            bStop = m_bStopAsked;
            nStopSlot = m_nStopSlot;
        }
        for (const Picture& picture : pictures) {
            takePicture(picture);
        }
        if (bStop) {
            m_bResult = finishOutput(nStopSlot);
            return;
        }
    }
}

void RecorderThread::takePicture(const Picture& picture) {
    if (m_bHasPicture && picture.nSlot > m_nHeldSlot) {
        // The held picture showed until now: it fills its slot and any the clock skipped.
        if (!encodeHeldUntil(picture.nSlot)) {
            m_bWriteFailed = true;
        }
    }
    // A picture in the held one's slot replaces it. The encoder may still hold the previous
    // picture's buffer.
    if (ffmpeg::av_frame_make_writable(m_pFrame) < 0) {
        qDebug() << "Could not make the picture writable";
        return;
    }
    const uint8_t* const pSrc[1] = {picture.image.constBits()};
    const int nSrcStride[1] = {static_cast<int>(picture.image.bytesPerLine())};
    ffmpeg::sws_scale(m_pSwsContext, pSrc, nSrcStride, 0, picture.image.height(), m_pFrame->data,
                      m_pFrame->linesize);
    // The first picture also stands for the moments before it, from the start on.
    m_nHeldSlot = std::max(picture.nSlot, m_nFrameIndex.load());
    m_bHasPicture = true;
}

int64_t RecorderThread::currentSlot() const {
    const int64_t nElapsed = nowMs() - m_nStartClockMs;
    // Ticks come every kFrameMs, the first one kFrameMs after the start: the tick at about
    // k x kFrameMs fills slot k - 1, early or late by up to half a slot.
    const int64_t nSlot = (nElapsed + kFrameMs / 2) / kFrameMs - 1;
    return std::max<int64_t>(nSlot, 0);
}

bool RecorderThread::encodeHeldUntil(int64_t nEndSlot) {
    bool bResult = true;
    for (int64_t nIndex = m_nFrameIndex.load(); nIndex < nEndSlot; ++nIndex) {
        m_pFrame->pts = nIndex;
        m_nFrameIndex = nIndex + 1;
        if (!encode(m_pFrame)) {
            bResult = false;
        }
    }
    return bResult;
}

bool RecorderThread::encode(AVFrame* pFrame) {
    if (m_bFailWritesForTest.load()) {
        return false;
    }
    int nRet = ffmpeg::avcodec_send_frame(m_pCodecContext, pFrame);
    if (nRet < 0) {
        qDebug() << "Error sending a frame for encoding" << nRet;
        return false;
    }
    for (;;) {
        nRet = ffmpeg::avcodec_receive_packet(m_pCodecContext, m_pPacket);
        if (nRet == AVERROR(EAGAIN) || nRet == AVERROR_EOF) {
            return true;
        }
        if (nRet < 0) {
            qDebug() << "Error during encoding" << nRet;
            return false;
        }
        // Every picture lasts one tick; without it the muxer gives the last one no time at all
        // and players drop it.
        if (m_pPacket->duration <= 0) {
            m_pPacket->duration = 1;
        }
        ffmpeg::av_packet_rescale_ts(m_pPacket, m_pCodecContext->time_base, m_pStream->time_base);
        m_pPacket->stream_index = m_pStream->index;
        nRet = ffmpeg::av_interleaved_write_frame(m_pFormatContext, m_pPacket);
        ffmpeg::av_packet_unref(m_pPacket);
        if (nRet < 0) {
            qDebug() << "Error while writing a frame" << nRet;
            return false;
        }
        if (++m_nPacketsSinceSync >= kGroupOfPictures) {
            syncToDisk();
        }
    }
}

void RecorderThread::openSync(const QByteArray& path) {
    // Any descriptor of a file syncs all of its written data; the folder's entry of the new name
    // is synced once, so a power loss keeps the file under its name.
    m_nSyncFd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    const int nSlash = path.lastIndexOf('/');
    const QByteArray dir = nSlash > 0 ? path.left(nSlash) : QByteArray(nSlash == 0 ? "/" : ".");
    const int nDirFd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nDirFd >= 0) {
        ::fsync(nDirFd);
        ::close(nDirFd);
    }
    m_nPacketsSinceSync = 0;
}

void RecorderThread::syncToDisk() {
    m_nPacketsSinceSync = 0;
    if (m_nSyncFd >= 0 && ::fdatasync(m_nSyncFd) != 0) {
        qDebug() << "Could not sync the recording" << m_sFilePath << strerror(errno);
    }
}

void RecorderThread::closeSync() {
    if (m_nSyncFd >= 0) {
        ::close(m_nSyncFd);
        m_nSyncFd = -1;
    }
}

void RecorderThread::RequestStop() {
    if (!m_bIsRecording.exchange(false)) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopAsked = true;
        m_nStopSlot = currentSlot();
    }
    m_bOutcomePending = true;
    m_wake.notify_one();
}

bool RecorderThread::StopRecord() {
    RequestStop();
    return WaitForFinish();
}

bool RecorderThread::WaitForFinish() {
    if (!m_bOutcomePending) {
        return true;
    }
    // What was handed over is encoded and the file finished before this returns: the caller
    // reports the outcome, and the file may be touched once it has.
    wait();
    m_bOutcomePending = false;
    return m_bResult;
}

bool RecorderThread::finishOutput(int64_t nStopSlot) {
    if (!m_bHasPicture) {
        // Nothing was recorded: a file with no video stream would only be a broken entry.
        qDebug() << "Recording ended before its first frame" << m_sFilePath;
        discardOutput();
        freeAll();
        return false;
    }
    // The last picture shows until the stop.
    bool bResult = encodeHeldUntil(std::max(nStopSlot, m_nHeldSlot) + 1) && !m_bWriteFailed;
    m_bHasPicture = false;
    // The encoder still holds the last frames (look-ahead and B-frames): drain it first, or the
    // end of the recording is lost.
    if (!encode(nullptr)) {
        bResult = false;
    }
    // Errors are negative; a fragmented file's trailer reports the size of its closing index.
    int nRet = ffmpeg::av_write_trailer(m_pFormatContext);
    if (nRet < 0) {
        qDebug() << "Error while writing trailer,nRet" << nRet;
        bResult = false;
    }
    if (m_bFileOpen) {
        nRet = ffmpeg::avio_closep(&m_pFormatContext->pb);
        m_bFileOpen = false;
        if (nRet != 0) {
            qDebug() << "Error while closing file,nRet" << nRet;
            bResult = false;
        }
    }
    if (bResult) {
        syncToDisk();
    } else {
        qDebug() << "Recording failed, file removed" << m_sFilePath;
        QFile::remove(m_sFilePath);
    }
    freeAll();
    return bResult;
}

void RecorderThread::discardOutput() {
    if (m_bFileOpen && m_pFormatContext != nullptr) {
        ffmpeg::avio_closep(&m_pFormatContext->pb);
        m_bFileOpen = false;
        QFile::remove(m_sFilePath);
    }
}

void RecorderThread::freeAll() {
    closeSync();
    if (!ffmpeg::loaded()) {
        return;  // nothing of FFmpeg's was ever allocated
    }
    if (m_bFileOpen && m_pFormatContext != nullptr) {
        ffmpeg::avio_closep(&m_pFormatContext->pb);
        m_bFileOpen = false;
    }
    ffmpeg::av_frame_free(&m_pFrame);
    ffmpeg::av_packet_free(&m_pPacket);
    ffmpeg::sws_freeContext(m_pSwsContext);
    m_pSwsContext = nullptr;
    ffmpeg::avcodec_free_context(&m_pCodecContext);
    ffmpeg::avformat_free_context(m_pFormatContext);
    m_pFormatContext = nullptr;
    m_pStream = nullptr;
}
