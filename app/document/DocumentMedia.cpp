/*
 * Turns video and PNG files into small images. For a video, the structure check comes first, then
 * an input is opened over a plain file descriptor, its video streams are listed, and one stream at
 * a time is decoded until a frame appears, which is converted to the target size. One object owns
 * the descriptor, the FFmpeg contexts and the frame, and has to be opened successfully before its
 * streams or frames are used. Cancelling goes through a shared atomic flag that is polled between
 * packets and by FFmpeg itself. Pictures skip FFmpeg: the PNG bytes are checked, then decoded near
 * the wanted size.
 */
#include "DocumentMedia.h"

#include "MediaStructure.h"

#include <QDebug>
#include <QFile>
#include <QtMath>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include "FfmpegLibraries.h"
#include "FfmpegPictureScaler.h"

namespace DocumentMedia {

// Comma-separated names for FFmpeg's format_whitelist: avformat_open_input fails for a file whose
// detected format is not among them.
const char kVideoDemuxers[] = "mov,mp4,mpeg,mpegts,mpegvideo,avi,asf,flv,matroska,webm,rm";

namespace {

constexpr int kIoBufferSize = 32 * 1024;
// Video streams tried, in stream order, before a file counts as having no usable video.
constexpr int kMaxVideoStreams = 4;

// Opens `sPath` read-only without blocking (a FIFO would block a plain open) and keeps it only
// when it is a regular file; the descriptor is switched back to blocking reads. -1 on failure.
int openRegularFile(const QString& sPath) {
    const QByteArray path = QFile::encodeName(sPath);
    if (path.isEmpty()) {
        return -1;
    }
    int fd = -1;
    // A signal can interrupt open before it has done anything; only that error is retried.
    do {
        fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    // The check is made on the open descriptor, not on the path, so it describes the very file
    // that will be read even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // Only O_NONBLOCK is cleared; the other status flags stay as the kernel reported them.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Read callback of the AVIOContext; `opaque` points at the descriptor. A short read is passed on
// as it is, since FFmpeg asks again for the rest.
int readFile(void* opaque, uint8_t* buf, int size) {
    const int fd = *static_cast<int*>(opaque);
    ssize_t n = 0;
    do {
        n = ::read(fd, buf, static_cast<size_t>(size));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        return AVERROR(errno);
    }
    // read() reports the end as 0, but FFmpeg expects AVERROR_EOF there.
    return n == 0 ? AVERROR_EOF : static_cast<int>(n);
}

int64_t seekFile(void* opaque, int64_t offset, int whence) {
    const int fd = *static_cast<int*>(opaque);
    // With AVSEEK_SIZE FFmpeg asks for the file's size, and the read position must not move.
    if (whence & AVSEEK_SIZE) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : AVERROR(errno);
    }
    // AVSEEK_FORCE is a hint of FFmpeg's own that lseek does not know, so it is masked out and
    // SEEK_SET, SEEK_CUR or SEEK_END remains.
    const off_t result = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return result < 0 ? AVERROR(errno) : static_cast<int64_t>(result);
}

// FFmpeg polls this during blocking operations and gives up with an error on a non-zero result. A
// null flag means the decode cannot be cancelled.
int interruptDecode(void* opaque) {
    const auto* pCancel = static_cast<const std::atomic<bool>*>(opaque);
    return (pCancel != nullptr && pCancel->load()) ? 1 : 0;
}

// One opened input with everything a decode allocates; the destructor frees what is held.
class VideoInput {
public:
    VideoInput() = default;
    // Not copyable: m_pIo holds the address of m_fd, and a copy would free the same contexts
    // twice.
    VideoInput(const VideoInput&) = delete;
    VideoInput& operator=(const VideoInput&) = delete;
    ~VideoInput() { close(); }

    // Closes what was open, then builds descriptor, I/O context, format context, packet and frame
    // in that order. A failure midway leaves the parts made so far in the members, for the next
    // close() or the destructor to free.
    bool open(const QString& sPath, const std::atomic<bool>* pCancel) {
        close();
        m_pCancel = pCancel;
        if (isCancelled()) {
            return false;
        }
        if (!ffmpeg::load()) {
            qDebug() << "avformat_open_input fail: FFmpeg is not loaded" << sPath;
            return false;
        }
        m_fd = openRegularFile(sPath);
        if (m_fd < 0) {
            qDebug() << "avformat_open_input fail" << sPath;
            return false;
        }
        // Must come from av_malloc, because FFmpeg may free or replace the buffer with its own
        // allocator.
        auto* pBuffer = static_cast<unsigned char*>(ffmpeg::av_malloc(kIoBufferSize));
        if (pBuffer == nullptr) {
            return false;
        }
        m_pIo = ffmpeg::avio_alloc_context(pBuffer, kIoBufferSize, 0, &m_fd, readFile, nullptr,
                                           seekFile);
        if (m_pIo == nullptr) {
            // The buffer has no owner until the I/O context exists, so it is freed by hand here.
            ffmpeg::av_free(pBuffer);
            return false;
        }
        AVFormatContext* pFormat = ffmpeg::avformat_alloc_context();
        if (pFormat == nullptr) {
            return false;
        }
        pFormat->pb = m_pIo;
        // Marks pb as the caller's, so avformat_close_input leaves m_pIo for close() to free.
        pFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
        pFormat->interrupt_callback.callback = interruptDecode;
        pFormat->interrupt_callback.opaque = const_cast<void*>(static_cast<const void*>(pCancel));
        // The context frees both whitelists with its other options, so they must be av_strdup
        // copies and not literals.
        pFormat->format_whitelist = ffmpeg::av_strdup(kVideoDemuxers);
        pFormat->protocol_whitelist = ffmpeg::av_strdup("file");
        if (pFormat->format_whitelist == nullptr || pFormat->protocol_whitelist == nullptr) {
            ffmpeg::avformat_free_context(pFormat);
            return false;
        }
        // avformat_open_input frees the context itself when it fails.
        const int nRet = ffmpeg::avformat_open_input(&pFormat, nullptr, nullptr, nullptr);
        if (nRet != 0) {
            qDebug() << "avformat_open_input fail" << nRet;
            return false;
        }
        // Stored only after success: a failed open has already freed the context, and close()
        // would free it again.
        m_pFormat = pFormat;
        const int nInfo = ffmpeg::avformat_find_stream_info(m_pFormat, nullptr);
        if (nInfo < 0) {
            qDebug() << "avformat_find_stream_info fail" << nInfo;
            return false;
        }
        m_pPacket = ffmpeg::av_packet_alloc();
        m_pFrame = ffmpeg::av_frame_alloc();
        return m_pPacket != nullptr && m_pFrame != nullptr;
    }

    QVector<int> videoStreams() const {
        QVector<int> streams;
        for (unsigned i = 0; i < m_pFormat->nb_streams && streams.size() < kMaxVideoStreams; ++i) {
            const AVStream* pStream = m_pFormat->streams[i];
            if (pStream->codecpar != nullptr &&
                pStream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
                streams.append(static_cast<int>(i));
            }
        }
        return streams;
    }

    // Decodes the first frame of stream `nStream` with positive size into m_pFrame.
    bool decodeFirstFrame(int nStream, int* pnPacketsLeft) {
        const AVCodecParameters* pParams = m_pFormat->streams[nStream]->codecpar;
        const AVCodec* pCodec = ffmpeg::avcodec_find_decoder(pParams->codec_id);
        if (pCodec == nullptr) {
            return false;
        }
        ffmpeg::avcodec_free_context(&m_pCodec);
        m_pCodec = ffmpeg::avcodec_alloc_context3(pCodec);
        if (m_pCodec == nullptr || ffmpeg::avcodec_parameters_to_context(m_pCodec, pParams) < 0) {
            return false;
        }
        m_pCodec->thread_count = 1;  // one frame is wanted: no frame-thread delay or extra memory
        if (ffmpeg::avcodec_open2(m_pCodec, pCodec, nullptr) < 0) {
            return false;
        }
        while (*pnPacketsLeft > 0) {
            if (isCancelled()) {
                return false;
            }
            const int nRead = ffmpeg::av_read_frame(m_pFormat, m_pPacket);
            if (nRead < 0) {
                break;
            }
            --*pnPacketsLeft;
            if (m_pPacket->stream_index != nStream) {
                ffmpeg::av_packet_unref(m_pPacket);
                continue;
            }
            const int nSent = ffmpeg::avcodec_send_packet(m_pCodec, m_pPacket);
            // The decoder keeps its own reference to the data it needs, so the packet can be
            // released before the result is looked at.
            ffmpeg::av_packet_unref(m_pPacket);
            if (nSent < 0 && nSent != AVERROR(EAGAIN)) {
                qDebug() << "Failed to send packet to decoder." << nSent;
                continue;  // a damaged packet; a later one may decode
            }
            if (receiveFrame()) {
                return true;
            }
        }
        // End of the input or of the budget: whatever the decoder still holds.
        if (ffmpeg::avcodec_send_packet(m_pCodec, nullptr) >= 0) {
            return receiveFrame();
        }
        return false;
    }

    // m_pFrame converted to `targetSize` as RGBA; null on failure.
    QImage convert(const QSize& targetSize) {
        return m_scaler.scale(m_pFrame, targetSize, QImage::Format_RGBA8888, SWS_FAST_BILINEAR);
    }

    // Still owned by this object; the next decode, open or destruction invalidates it.
    const AVFrame* frame() const { return m_pFrame; }

private:
    bool isCancelled() const { return m_pCancel != nullptr && m_pCancel->load(); }

    // Skips frames without a positive size. False covers a decoder that wants more packets as well
    // as its end or an error; the caller simply reads on.
    bool receiveFrame() {
        for (;;) {
            ffmpeg::av_frame_unref(m_pFrame);
            const int nRet = ffmpeg::avcodec_receive_frame(m_pCodec, m_pFrame);
            if (nRet < 0) {
                if (nRet != AVERROR(EAGAIN) && nRet != AVERROR_EOF) {
                    qDebug() << "Failed to receive packet from decoder." << nRet;
                }
                return false;
            }
            if (m_pFrame->width > 0 && m_pFrame->height > 0) {
                return true;
            }
        }
    }

    void close() {
        if (!ffmpeg::loaded()) {
            return;  // nothing was ever opened
        }
        // Contexts go before what they use: the format context reads through m_pIo, and m_pIo
        // through m_fd. The FFmpeg calls also null the pointers, so closing twice does no harm.
        m_scaler.reset();
        ffmpeg::av_frame_free(&m_pFrame);
        ffmpeg::av_packet_free(&m_pPacket);
        ffmpeg::avcodec_free_context(&m_pCodec);
        ffmpeg::avformat_close_input(&m_pFormat);
        if (m_pIo != nullptr) {
            ffmpeg::av_freep(&m_pIo->buffer);  // FFmpeg may have replaced the buffer it was given
            ffmpeg::avio_context_free(&m_pIo);
        }
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

    // Not owned; must outlive the input, as FFmpeg's interrupt callback holds the same pointer.
    const std::atomic<bool>* m_pCancel = nullptr;
    int m_fd = -1;
    AVIOContext* m_pIo = nullptr;
    AVFormatContext* m_pFormat = nullptr;
    AVCodecContext* m_pCodec = nullptr;
    AVPacket* m_pPacket = nullptr;
    AVFrame* m_pFrame = nullptr;
    ffmpeg::PictureScaler m_scaler;
};

}  // namespace

// Both sides of `frameSize` must be positive, since each is used as a divisor. A 1920x1080 frame
// for a 200x150 label gives 200x113, then 192x112 after rounding down to multiples of 16.
QSize videoTargetSize(const QSize& frameSize, const QSize& labelSize) {
    const float fWidth = static_cast<float>(frameSize.width());
    const float fHeight = static_cast<float>(frameSize.height());
    int nWidth = 0;
    int nHeight = 0;
    const auto byHeight = [&] {
        nHeight = labelSize.height();
        nWidth = qRound(fWidth / fHeight * static_cast<float>(labelSize.height()));
    };
    const auto byWidth = [&] {
        nWidth = labelSize.width();
        nHeight = qRound(fHeight / fWidth * static_cast<float>(labelSize.width()));
    };
    // A portrait frame fills the label's height, a landscape one its width; a frame too wide (or
    // too tall) for that fills the other side, so the thumbnail always fits its tile.
    if (frameSize.width() < frameSize.height()) {
        byHeight();
        if (nWidth > labelSize.width()) {
            byWidth();
        }
    } else {
        byWidth();
        // For example, 1000x900 in a 200x100 label would become 200x180, so the height is used
        // instead: 111x100, rounded to 96x96.
        if (nHeight > labelSize.height()) {
            byHeight();
        }
    }
    // Rounding down keeps a side within the label, except where kMinFrameSide is the larger value.
    nWidth = qMax(kMinFrameSide, nWidth / 16 * 16);
    nHeight = qMax(kMinFrameSide, nHeight / 16 * 16);
    return QSize(nWidth, nHeight);
}

// `image` is assigned only on success; after false it still holds what the caller passed in.
bool getVideoFirstFrame(const QString& sFilePath, QImage& image, const QSize& labelSize,
                        const std::atomic<bool>* pCancel) {
    if (MediaStructure::checkVideoFile(sFilePath) != MediaStructure::VideoCheck::Sound) {
        qDebug() << "video structure refused" << sFilePath;
        return false;
    }
    VideoInput input;
    if (!input.open(sFilePath, pCancel)) {
        return false;
    }
    const QVector<int> streams = input.videoStreams();
    // One budget serves all streams tried, so further streams do not multiply the packets read.
    int nPacketsLeft = kPacketBudget;
    for (int i = 0; i < streams.size(); ++i) {
        // Each further stream is read from the start of a fresh input.
        if (i > 0 && !input.open(sFilePath, pCancel)) {
            return false;
        }
        if (!input.decodeFirstFrame(streams[i], &nPacketsLeft)) {
            continue;
        }
        const QSize frameSize(input.frame()->width, input.frame()->height);
        // Multiplied in 64 bits: 50000 x 50000 is 2,500,000,000, beyond a 32-bit int. A frame that
        // is too large ends the search without trying another stream.
        if (static_cast<qint64>(frameSize.width()) * frameSize.height() > kMaxPixels) {
            return false;
        }
        const QSize targetSize = labelSize.isValid() && !labelSize.isEmpty()
                                     ? videoTargetSize(frameSize, labelSize)
                                     : frameSize;
        QImage converted = input.convert(targetSize);
        // An interrupted read looks like the end of the input to the decode loop, which may still
        // drain a frame, so the flag is checked again before a result is given out.
        if (pCancel != nullptr && pCancel->load()) {
            return false;
        }
        if (converted.isNull()) {
            return false;
        }
        image = converted;
        return true;
    }
    return false;
}

QImage loadPictureThumbnail(const QString& sFilePath, const QSize& boxSize) {
    // Only the PNG at the file's start, checked whole against the file's size, reaches the decoder.
    const QByteArray png = MediaStructure::readPngFile(sFilePath);
    if (png.isEmpty()) {
        return QImage();
    }
    const MediaStructure::PngWalk walk = MediaStructure::walkPng(png, 0);
    const QSize size(int(walk.nWidth), int(walk.nHeight));
    // Fits the box with the proportions kept, enlarging small pictures too: 4000x3000 in 200x200
    // becomes 200x150.
    QSize scaled = size.scaled(boxSize, Qt::KeepAspectRatio);
    // A very long picture can lose a side to rounding: 10000x10 in 200x200 gives 200x0, raised
    // here to 200x1.
    scaled = scaled.expandedTo(QSize(1, 1));
    QImage image = MediaStructure::decodePng(png, scaled);
    if (!image.isNull() && image.size() != scaled) {
        // The proportions are already in `scaled`, so ignoring them here only forces the exact
        // size.
        image = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

// Fills the whole box and cuts the overhang evenly: 400x200 for a 100x100 box is scaled to
// 200x100, then copied from x = 50. A null image or an empty box gives a null image.
QImage coverImage(const QImage& image, const QSize& boxSize) {
    if (image.isNull() || boxSize.isEmpty()) {
        return QImage();
    }
    const QImage scaled =
        image.scaled(boxSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const int nLeft = (scaled.width() - boxSize.width()) / 2;
    const int nTop = (scaled.height() - boxSize.height()) / 2;
    return scaled.copy(nLeft, nTop, boxSize.width(), boxSize.height());
}

}  // namespace DocumentMedia
