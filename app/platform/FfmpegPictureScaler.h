// Decoded video pictures turned into QImage through libswscale, for the player, the library's
// thumbnails and the offline lists' tiles alike.
//
// libswscale stores whole vectors, past the end of a row of a narrow picture and past its last
// row: it never writes into the image itself but into a frame that FFmpeg allocates with its own
// row alignment and padding, whose rows are then copied into the image.
#pragma once

#include <QImage>
#include <QSize>

struct AVFrame;
struct SwsContext;

namespace ffmpeg {

class PictureScaler {
public:
    PictureScaler() = default;
    ~PictureScaler();
    PictureScaler(const PictureScaler&) = delete;
    PictureScaler& operator=(const PictureScaler&) = delete;

    // `pFrame` scaled to `targetSize` as `eFormat` (QImage::Format_RGB888 or Format_RGBA8888) with
    // the scaler flags `nFlags` (SWS_*). A null image when the frame or the size is empty, the
    // format is another one or FFmpeg fails. The scaler and its output frame are kept for the next
    // picture. Only valid after a true ffmpeg::load().
    QImage scale(const AVFrame* pFrame, const QSize& targetSize, QImage::Format eFormat,
                 int nFlags);
    // Frees the scaler and its output frame.
    void reset();

private:
    SwsContext* m_pContext = nullptr;
    AVFrame* m_pOutput = nullptr;
};

}  // namespace ffmpeg
