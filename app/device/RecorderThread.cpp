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
#include <chrono>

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
    quit();
    wait();
    freeAll();
}

bool RecorderThread::StartRecord(const QString& sFilePath) {
    if (m_bIsRecording.load()) {
        StopRecord();
    }
    m_sFilePath = sFilePath;
    m_bFailWritesForTest = false;
    if (!openOutput(sFilePath.toUtf8())) {
        discardOutput();
        freeAll();
        return false;
    }
    m_nFrameIndex = 0;
    m_bHasPicture = false;
    m_nHeldSlot = 0;
    m_bWriteFailed = false;
    m_bIsRecording = true;
    m_nStartTime = QDateTime::currentMSecsSinceEpoch();
    m_nStartClockMs = nowMs();
    start();
    return true;
}

bool RecorderThread::openOutput(const QByteArray& path) {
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
    m_pCodecContext->gop_size = 12;
    m_pCodecContext->max_b_frames = 1;
    m_pCodecContext->pix_fmt = AV_PIX_FMT_YUV420P;
    m_pStream->time_base = AVRational{1, kFramesPerSecond};
    ffmpeg::av_opt_set(m_pCodecContext, "crf", "10", AV_OPT_SEARCH_CHILDREN);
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
    nRet = ffmpeg::avformat_write_header(m_pFormatContext, nullptr);
    if (nRet < 0) {
        qDebug() << "Could not write header" << nRet;
        return false;
    }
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

void RecorderThread::run() {
    // Nothing to do here but idle until the recording stops.
    exec();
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
    const int64_t nSlot = currentSlot();
    if (m_bHasPicture && nSlot > m_nHeldSlot) {
        // The held picture showed until now: it fills its slot and any the clock skipped.
        if (!encodeHeldUntil(nSlot)) {
            m_bWriteFailed = true;
        }
    }
    // A picture in the held one's slot replaces it. The encoder may still hold the previous
    // picture's buffer.
    if (ffmpeg::av_frame_make_writable(m_pFrame) < 0) {
        qDebug() << "Could not make the picture writable";
        return;
    }
    const uint8_t* const pSrc[1] = {image.constBits()};
    const int nSrcStride[1] = {static_cast<int>(image.bytesPerLine())};
    ffmpeg::sws_scale(m_pSwsContext, pSrc, nSrcStride, 0, image.height(), m_pFrame->data,
                      m_pFrame->linesize);
    // The first picture also stands for the moments before it, from the start on.
    m_nHeldSlot = std::max(nSlot, m_nFrameIndex);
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
    while (m_nFrameIndex < nEndSlot) {
        m_pFrame->pts = m_nFrameIndex++;
        if (!encode(m_pFrame)) {
            bResult = false;
        }
    }
    return bResult;
}

bool RecorderThread::encode(AVFrame* pFrame) {
    if (m_bFailWritesForTest) {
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
    }
}

bool RecorderThread::StopRecord() {
    if (!m_bIsRecording.exchange(false)) {
        return true;
    }
    quit();
    wait();
    if (!m_bHasPicture) {
        // Nothing was recorded: a file with no video stream would only be a broken entry.
        qDebug() << "Recording ended before its first frame" << m_sFilePath;
        discardOutput();
        freeAll();
        return false;
    }
    // The last picture shows until the stop.
    bool bResult = encodeHeldUntil(std::max(currentSlot(), m_nHeldSlot) + 1) && !m_bWriteFailed;
    m_bHasPicture = false;
    // The encoder still holds the last frames (look-ahead and B-frames): drain it first, or the
    // end of the recording is lost.
    if (!encode(nullptr)) {
        bResult = false;
    }
    int nRet = ffmpeg::av_write_trailer(m_pFormatContext);
    if (nRet != 0) {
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
    if (!bResult) {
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
