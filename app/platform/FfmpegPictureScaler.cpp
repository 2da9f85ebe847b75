/*
 * Scales a decoded frame with libswscale into a frame the scaler owns, then copies the rows into a
 * new QImage. The context and the output frame are kept between calls and replaced when sizes or
 * formats change, so a run of like pictures reuses both. reset() frees them, and the next scale()
 * builds them again. No lock guards them, so one object must not be used by two threads at once.
 */
#include "FfmpegPictureScaler.h"

#include <cstddef>
#include <cstring>

#include "FfmpegLibraries.h"

namespace ffmpeg {

PictureScaler::~PictureScaler() {
    reset();
}

void PictureScaler::reset() {
    // Both are only ever set after a successful load.
    if (m_pContext != nullptr) {
        ffmpeg::sws_freeContext(m_pContext);
        m_pContext = nullptr;
    }
    if (m_pOutput != nullptr) {
        // Sets the pointer to null itself, unlike sws_freeContext().
        ffmpeg::av_frame_free(&m_pOutput);
    }
}

QImage PictureScaler::scale(const AVFrame* pFrame, const QSize& targetSize, QImage::Format eFormat,
                            int nFlags) {
    AVPixelFormat eTarget = AV_PIX_FMT_NONE;
    int nBytesPerPixel = 0;
    switch (eFormat) {
        case QImage::Format_RGB888:
            eTarget = AV_PIX_FMT_RGB24;
            nBytesPerPixel = 3;
            break;
        case QImage::Format_RGBA8888:
            eTarget = AV_PIX_FMT_RGBA;
            nBytesPerPixel = 4;
            break;
        default:
            return QImage();
    }
    if (pFrame == nullptr || pFrame->width <= 0 || pFrame->height <= 0 || targetSize.isEmpty()) {
        return QImage();
    }
    const int nWidth = targetSize.width();
    const int nHeight = targetSize.height();
    // Gives back the same context while the parameters match; otherwise it frees the old one, so
    // the member must take the result even when that is null.
    m_pContext = ffmpeg::sws_getCachedContext(m_pContext, pFrame->width, pFrame->height,
                                              static_cast<AVPixelFormat>(pFrame->format), nWidth,
                                              nHeight, eTarget, nFlags, nullptr, nullptr, nullptr);
    if (m_pContext == nullptr) {
        return QImage();
    }
    if (m_pOutput == nullptr) {
        m_pOutput = ffmpeg::av_frame_alloc();
        if (m_pOutput == nullptr) {
            return QImage();
        }
    }
    if (m_pOutput->data[0] == nullptr || m_pOutput->width != nWidth ||
        m_pOutput->height != nHeight || m_pOutput->format != eTarget) {
        // Unref also resets format and size, so they are set after it.
        ffmpeg::av_frame_unref(m_pOutput);
        m_pOutput->format = eTarget;
        m_pOutput->width = nWidth;
        m_pOutput->height = nHeight;
        // Alignment 0: FFmpeg's own, with the padding its vector code relies on.
        if (ffmpeg::av_frame_get_buffer(m_pOutput, 0) < 0) {
            ffmpeg::av_frame_unref(m_pOutput);
            return QImage();
        }
    }
    if (ffmpeg::sws_scale(m_pContext, pFrame->data, pFrame->linesize, 0, pFrame->height,
                          m_pOutput->data, m_pOutput->linesize) != nHeight) {
        return QImage();
    }
    QImage image(targetSize, eFormat);
    if (image.isNull()) {
        return QImage();
    }
    // Strides differ, so rows are copied singly: an RGB888 row 5 pixels wide has 15 bytes, but
    // QImage pads it to 16.
    const std::size_t nRowBytes = static_cast<std::size_t>(nWidth) * nBytesPerPixel;
    for (int y = 0; y < nHeight; ++y) {
        std::memcpy(image.scanLine(y),
                    m_pOutput->data[0] + static_cast<std::ptrdiff_t>(y) * m_pOutput->linesize[0],
                    nRowBytes);
    }
    return image;
}

}  // namespace ffmpeg
