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
    m_bWriteFailed = false;
    m_bIsRecording = true;
    m_nStartTime = QDateTime::currentMSecsSinceEpoch();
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
    // The encoder may still hold the previous picture.
    if (ffmpeg::av_frame_make_writable(m_pFrame) < 0) {
        qDebug() << "Could not make the picture writable";
        return;
    }
    const uint8_t* const pSrc[1] = {image.constBits()};
    const int nSrcStride[1] = {static_cast<int>(image.bytesPerLine())};
    ffmpeg::sws_scale(m_pSwsContext, pSrc, nSrcStride, 0, image.height(), m_pFrame->data,
                      m_pFrame->linesize);
    m_pFrame->pts = m_nFrameIndex++;
    if (!encode(m_pFrame)) {
        m_bWriteFailed = true;
    }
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
    if (m_nFrameIndex == 0) {
        // Nothing was recorded: a file with no video stream would only be a broken entry.
        qDebug() << "Recording ended before its first frame" << m_sFilePath;
        discardOutput();
        freeAll();
        return false;
    }
    bool bResult = !m_bWriteFailed;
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
