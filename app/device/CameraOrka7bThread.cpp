/*
 * Runs a camera's capture loop in a thread of its own: it finds the device node from a camera
 * name, opens it through FFmpeg, decodes each packet and turns usable pictures into images,
 * temperatures and parameters sent out by signal. Control goes from run() through stream() to
 * copyPicture() and takeFrame(). The running flag ties it together: waits and loops test it, and
 * run() reads it at the end to tell a failure from a stop. It is only tested and cleared here, so
 * it must be true before the thread starts. Process-wide input settings sit behind a mutex and are
 * copied at use.
 */
#include "CameraOrka7bThread.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>

#include "AvDeviceLoader.h"
#include "DeviceNotifier.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libavutil/pixfmt.h>
}

#include "FfmpegLibraries.h"

namespace {

constexpr int kFrameHeight = 386;  // image, information lines, temperatures
// YUYV 4:2:2 takes two bytes per pixel, so a 256-pixel row is 512 bytes and 386 rows are 197632
// bytes.
constexpr int kFrameRowBytes = CameraFrame::kWidth * 2;
constexpr int kIoBufferBytes = 64 * 1024;
constexpr int kNoFrameSleepMs = 5;  // v4l2 without a frame ready

// Where cameras are looked up and how the node is opened, shared by all instances. mapOptions
// counts only when sFormat is set; the v4l2 case uses fixed options.
struct InputSettings {
    QString sSysfsRoot = QStringLiteral("/sys");
    QString sDevRoot = QStringLiteral("/dev");
    QString sFormat;  // empty: v4l2
    QMap<QString, QString> mapOptions;
    int nFrameSleepMs = CameraOrka7bThread::kFrameSleepMs;
    std::function<qint64()> fnNowMs;  // empty: the steady clock
};

// Guards the object that settings() returns. settings() takes no lock itself, so its callers must
// hold this one for as long as they use the reference.
QMutex g_settingsMutex;
InputSettings& settings() {
    static InputSettings value;
    return value;
}
// Returns a copy, so a stream keeps the format, options and clock it started with, and no lock is
// held while it runs.
InputSettings currentSettings() {
    QMutexLocker locker(&g_settingsMutex);
    return settings();
}

// A capture node that is not a v4l2 device (a FIFO or a file) read without ever blocking for
// good: each wait is a poll of one slice, after which the running flag is looked at again.
struct PolledInput {
    int fd = -1;
    const std::atomic<bool>* pRunning = nullptr;
};

// Read callback for FFmpeg's AVIO layer: returns the number of bytes read, which may be fewer than
// nSize, or a negative AVERROR code. Clearing the running flag ends it after at most about one
// kReadSliceMs wait, with AVERROR_EXIT.
int readPolled(void* pOpaque, uint8_t* pBuffer, int nSize) {
    auto* pInput = static_cast<PolledInput*>(pOpaque);
    while (pInput->pRunning->load()) {
        pollfd pfd{pInput->fd, POLLIN, 0};
        const int nReady = ::poll(&pfd, 1, CameraOrka7bThread::kReadSliceMs);
        if (nReady < 0) {
            if (errno == EINTR) {
                continue;
            }
            return AVERROR(errno);
        }
        if (nReady == 0) {
            continue;
        }
        const ssize_t n = ::read(pInput->fd, pBuffer, static_cast<size_t>(nSize));
        if (n > 0) {
            return static_cast<int>(n);
        }
        if (n == 0) {
            return AVERROR_EOF;  // the writer left: the camera is gone
        }
        // The descriptor is non-blocking, so a read may find nothing even after poll reported it
        // ready; that is no error and the wait starts again.
        if (errno != EAGAIN && errno != EINTR) {
            return AVERROR(errno);
        }
    }
    return AVERROR_EXIT;
}

// FFmpeg aborts a blocking call when this returns non-zero, hence the inversion: flag true gives 0
// (go on), flag false gives 1 (abort).
int interrupted(void* pOpaque) {
    return static_cast<const std::atomic<bool>*>(pOpaque)->load() ? 0 : 1;
}

// Everything the stream opens, freed in reverse order whichever way the stream ends.
struct StreamResources {
    AVFormatContext* pFormat = nullptr;
    AVIOContext* pIo = nullptr;
    // The AVIO context keeps a pointer to this member, so the StreamResources object must stay at
    // one address while the stream is open.
    PolledInput polled;
    AVCodecContext* pCodec = nullptr;
    AVFrame* pFrame = nullptr;
    AVPacket* pPacket = nullptr;

    // Runs on every exit from stream(), also with most pointers still null, which the FFmpeg free
    // functions accept. The format context goes before pIo because it reads through it, and the
    // descriptor goes last because pIo reads from it. With custom I/O, closing the format leaves
    // pIo alone, so its buffer and context are freed here.
    ~StreamResources() {
        ffmpeg::av_packet_free(&pPacket);
        ffmpeg::av_frame_free(&pFrame);
        ffmpeg::avcodec_free_context(&pCodec);
        ffmpeg::avformat_close_input(&pFormat);
        if (pIo != nullptr) {
            ffmpeg::av_freep(&pIo->buffer);
            ffmpeg::avio_context_free(&pIo);
        }
        if (polled.fd >= 0) {
            ::close(polled.fd);
        }
    }
};

}  // namespace

// Both pointers are kept, not owned, and are used without a null check for each usable picture, so
// they must be valid until the thread has ended.
CameraOrka7bThread::CameraOrka7bThread(FrameBackPressure* pCounters,
                                       const FrameConverter::IsothermalRuler* pRuler)
    : m_pCounters(pCounters), m_pRuler(pRuler) {}

// The flag must be cleared before wait(): the capture loop watches the flag, while quit() only
// ends a Qt event loop. As the flag is then already false, run() emits no failure signal.
CameraOrka7bThread::~CameraOrka7bThread() {
    m_bRunning = false;
    quit();
    wait();
}

void CameraOrka7bThread::SetCaptureRoots(const QString& sSysfsRoot, const QString& sDevRoot) {
    QMutexLocker locker(&g_settingsMutex);
    settings().sSysfsRoot = sSysfsRoot.isEmpty() ? QStringLiteral("/sys") : sSysfsRoot;
    settings().sDevRoot = sDevRoot.isEmpty() ? QStringLiteral("/dev") : sDevRoot;
}

// An empty format restores v4l2 together with the default sleep, whatever nFrameSleepMs says. A
// stream already running keeps its old settings.
void CameraOrka7bThread::SetInputOverride(const QString& sFormat,
                                          const QMap<QString, QString>& mapOptions,
                                          int nFrameSleepMs) {
    QMutexLocker locker(&g_settingsMutex);
    settings().sFormat = sFormat;
    settings().mapOptions = mapOptions;
    settings().nFrameSleepMs = sFormat.isEmpty() ? kFrameSleepMs : nFrameSleepMs;
}

void CameraOrka7bThread::SetClock(std::function<qint64()> fnNowMs) {
    QMutexLocker locker(&g_settingsMutex);
    settings().fnNowMs = std::move(fnNowMs);
}

// Resolves a name such as "video=Cam" to the node of a device whose description is exactly "Cam".
// Without a match both the node and the device name come back empty; a name lacking the prefix, or
// with nothing after it, returns early and leaves *pDeviceName untouched.
QString CameraOrka7bThread::captureNodeOf(const QString& sCameraName, QString* pDeviceName) {
    const QString sPrefix = QStringLiteral("video=");
    if (!sCameraName.startsWith(sPrefix) || sCameraName.size() == sPrefix.size()) {
        return QString();
    }
    const QString sDescription = sCameraName.mid(sPrefix.size());
    const InputSettings input = currentSettings();
    DeviceNotifier notifier;
    notifier.setSysfsRoot(input.sSysfsRoot);
    notifier.setDevRoot(input.sDevRoot);
    DeviceNotifier::CaptureDevice found;
    for (const DeviceNotifier::CaptureDevice& device : notifier.captureDevices()) {
        if (device.sDescription != sDescription) {
            continue;
        }
        // The camera's first capture interface (instance "0000") is its picture.
        const QStringList listParts = device.sDeviceName.split(QLatin1Char('#'));
        // For a device name like "a#b#7&1&0&0000#c" the third of four parts is "7&1&0&0000", whose
        // fourth field "0000" marks the wanted interface. Any other shape gives an empty list and
        // can only be the fallback.
        const QStringList listInstance =
            listParts.size() == 4 ? listParts[2].split(QLatin1Char('&')) : QStringList();
        if (listInstance.size() == 4 && listInstance[3] == QLatin1String("0000")) {
            found = device;
            break;
        }
        // Keeps the first match that has a node as a fallback, in case no interface "0000" turns
        // up; a later "0000" still replaces it.
        if (found.sNode.isEmpty()) {
            found = device;
        }
    }
    if (pDeviceName != nullptr) {
        *pDeviceName = found.sDeviceName;
    }
    return found.sNode;
}

QString CameraOrka7bThread::OpenedDeviceName() const {
    QMutexLocker locker(&m_deviceNameMutex);
    return m_sOpenedDeviceName;
}

// Packs the picture's first 386 rows without line padding. The width must match exactly, while
// extra rows are accepted and ignored. The line size test also refuses negative strides, which the
// unsigned arithmetic below could not handle. On refusal *pFrame stays unchanged.
bool CameraOrka7bThread::copyPicture(const uint8_t* pData, int nLineSize, int nWidth, int nHeight,
                                     bool bYuyv422, std::vector<uint8_t>* pFrame) {
    if (pData == nullptr || !bYuyv422 || nWidth != CameraFrame::kWidth || nHeight < kFrameHeight ||
        nLineSize < kFrameRowBytes) {
        return false;
    }
    pFrame->resize(CameraFrame::kBufferSize);
    for (int nRow = 0; nRow < kFrameHeight; ++nRow) {
        // Source and target advance by different strides: with a line size of 576, row 2 is read
        // from offset 1152 and written at offset 1024.
        std::memcpy(pFrame->data() + static_cast<std::size_t>(nRow) * kFrameRowBytes,
                    pData + static_cast<std::size_t>(nRow) * static_cast<std::size_t>(nLineSize),
                    kFrameRowBytes);
    }
    return true;
}

// By the time the signal goes out stream() has returned or unwound, so its FFmpeg objects and
// descriptor are already released. The exchange reads and clears the flag in one step.
void CameraOrka7bThread::run() {
    try {
        stream();
    } catch (const std::exception& e) {
        qDebug() << "camera stream failed:" << e.what();
    }
    // A stream that could not start, or ended while nobody stopped it (the camera was pulled out),
    // is a failure the page must hear of; a stop asked for by the device is not.
    if (m_bRunning.exchange(false)) {
        emit signal_cameraFailed();
    }
}

void CameraOrka7bThread::stream() {
    const InputSettings input = currentSettings();
    QString sDeviceName;
    const QString sNode = captureNodeOf(m_sCameraName, &sDeviceName);
    {
        QMutexLocker locker(&m_deviceNameMutex);
        // Stored before anything is opened, so after a failed lookup the name is empty instead of
        // that of an earlier camera.
        m_sOpenedDeviceName = sDeviceName;
    }
    const QByteArray formatName =
        input.sFormat.isEmpty() ? QByteArray("v4l2") : input.sFormat.toUtf8();
    // Must succeed before any other ffmpeg:: call, including those in the StreamResources
    // destructor, which is why that object is created further down.
    if (!ffmpeg::load()) {
        qDebug() << "Couldn't open input stream: FFmpeg is not loaded." << m_sCameraName;
        return;
    }
    // The v4l2 input is FFmpeg's device support, loaded at the first stream (a library that
    // cannot be loaded leaves that input unknown, and the stream fails to start below).
    AvDeviceLoader::registerDevices();
    const AVInputFormat* pInputFormat = ffmpeg::av_find_input_format(formatName.constData());
    if (sNode.isEmpty() || pInputFormat == nullptr) {
        qDebug() << "Couldn't open input stream." << m_sCameraName;
        return;
    }

    StreamResources res;
    // Allocated here instead of by avformat_open_input so that the interrupt callback already
    // works during the open itself.
    res.pFormat = ffmpeg::avformat_alloc_context();
    if (res.pFormat == nullptr) {
        qDebug() << "Couldn't open input stream.";
        return;
    }
    res.pFormat->interrupt_callback.callback = interrupted;
    res.pFormat->interrupt_callback.opaque = &m_bRunning;
    // AVFMT_NOFILE marks formats that open their source themselves, as v4l2 does. Other formats
    // read the node through readPolled().
    if (pInputFormat->flags & AVFMT_NOFILE) {
        res.pFormat->flags |= AVFMT_FLAG_NONBLOCK;  // a device read returns at once without a frame
    } else {
        // O_NONBLOCK also lets the open of a FIFO return at once when no writer is there yet; a
        // blocking open could not be ended by the running flag.
        res.polled.fd = ::open(sNode.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        res.polled.pRunning = &m_bRunning;
        auto* pBuffer = static_cast<uint8_t*>(ffmpeg::av_malloc(kIoBufferBytes));
        if (res.polled.fd >= 0 && pBuffer != nullptr) {
            res.pIo = ffmpeg::avio_alloc_context(pBuffer, kIoBufferBytes, 0, &res.polled,
                                                 readPolled, nullptr, nullptr);
        }
        // Until the AVIO context exists the buffer has no other owner and must be freed here;
        // afterwards the destructor frees it through pIo. The descriptor is closed by the
        // destructor in either case.
        if (res.pIo == nullptr) {
            ffmpeg::av_free(pBuffer);
            qDebug() << "Couldn't open input stream." << sNode;
            return;
        }
        res.pFormat->pb = res.pIo;
        res.pFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
    }

    AVDictionary* pOptions = nullptr;
    if (input.sFormat.isEmpty()) {
        ffmpeg::av_dict_set(&pOptions, "framerate", "25", 0);
        ffmpeg::av_dict_set(&pOptions, "video_size", "256x386", 0);
        ffmpeg::av_dict_set(&pOptions, "input_format", "yuyv422", 0);
    } else {
        for (auto it = input.mapOptions.constBegin(); it != input.mapOptions.constEnd(); ++it) {
            ffmpeg::av_dict_set(&pOptions, it.key().toUtf8().constData(),
                                it.value().toUtf8().constData(), 0);
        }
    }
    const int nOpen = ffmpeg::avformat_open_input(&res.pFormat, sNode.toUtf8().constData(),
                                                  pInputFormat, &pOptions);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed before the result
    // is looked at, on success and failure alike.
    ffmpeg::av_dict_free(&pOptions);
    if (nOpen < 0) {
        qDebug() << "Couldn't open input stream." << sNode;
        return;  // the context was freed by the failed open
    }
    if (ffmpeg::avformat_find_stream_info(res.pFormat, nullptr) < 0) {
        qDebug() << "Couldn't find stream information.";
        return;
    }
    int nVideoStream = -1;
    for (unsigned int i = 0; i < res.pFormat->nb_streams; ++i) {
        if (res.pFormat->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            nVideoStream = static_cast<int>(i);
            break;
        }
    }
    if (nVideoStream < 0) {
        qDebug() << "Couldn't find a video stream.";
        return;
    }
    const AVCodecParameters* pParameters = res.pFormat->streams[nVideoStream]->codecpar;
    const AVCodec* pDecoder = ffmpeg::avcodec_find_decoder(pParameters->codec_id);
    if (pDecoder == nullptr) {
        qDebug() << "Codec not found.";
        return;
    }
    res.pCodec = ffmpeg::avcodec_alloc_context3(pDecoder);
    if (res.pCodec == nullptr ||
        ffmpeg::avcodec_parameters_to_context(res.pCodec, pParameters) < 0 ||
        ffmpeg::avcodec_open2(res.pCodec, pDecoder, nullptr) < 0) {
        qDebug() << "Could not open codec.";
        return;
    }
    res.pFrame = ffmpeg::av_frame_alloc();
    res.pPacket = ffmpeg::av_packet_alloc();
    if (res.pFrame == nullptr || res.pPacket == nullptr) {
        qDebug() << "Could not open codec.";
        return;
    }

    const auto nowMs = [&input] {
        return input.fnNowMs ? input.fnNowMs() : QDeadlineTimer::current().deadline();
    };
    qint64 nUnusableSinceMs = -1;  // start of the current run of unusable pictures
    std::vector<uint8_t> frame;
    while (m_bRunning) {
        const int nRead = ffmpeg::av_read_frame(res.pFormat, res.pPacket);
        // A non-blocking device has no frame yet. The short sleep keeps the loop from spinning,
        // and the flag is tested again before the next read.
        if (nRead == AVERROR(EAGAIN)) {
            QThread::msleep(kNoFrameSleepMs);
            continue;
        }
        // End of input, a read error and an aborted read all leave the loop here; run() tells them
        // apart from a stop by the flag alone.
        if (nRead < 0) {
            break;
        }
        if (res.pPacket->stream_index != nVideoStream) {
            ffmpeg::av_packet_unref(res.pPacket);
            continue;
        }
        const int nSent = ffmpeg::avcodec_send_packet(res.pCodec, res.pPacket);
        // The decoder keeps its own reference to what it needs, so the packet is released at once,
        // before the result is checked, and can be reused for the next read.
        ffmpeg::av_packet_unref(res.pPacket);
        if (nSent < 0) {
            qDebug() << "发送数据包到解码器时出错";
            break;
        }
        // One packet may yield no picture or several, so the decoder is drained until it asks for
        // more input. Leaving this loop only leads to the next packet.
        while (m_bRunning) {
            const int nReceived = ffmpeg::avcodec_receive_frame(res.pCodec, res.pFrame);
            if (nReceived == AVERROR(EAGAIN) || nReceived == AVERROR_EOF) {
                break;
            }
            if (nReceived < 0) {
                qDebug() << "从解码器接收帧时出错";
                break;
            }
            const AVFrame* pPicture = res.pFrame;
            if (!copyPicture(pPicture->data[0], pPicture->linesize[0], pPicture->width,
                             pPicture->height, pPicture->format == AV_PIX_FMT_YUYV422, &frame)) {
                const QString sPicture = QStringLiteral("%1 x %2, pixel format %3")
                                             .arg(pPicture->width)
                                             .arg(pPicture->height)
                                             .arg(pPicture->format);
                const qint64 nNow = nowMs();
                // Times an unbroken run of unusable pictures. If it starts at 10000 ms, the first
                // unusable picture at or after 10000 + kUnusablePicturesMs ends the stream; the
                // log gets one line at the start and one at the end, not one per picture.
                if (nUnusableSinceMs < 0) {
                    nUnusableSinceMs = nNow;
                    qDebug().noquote() << "camera picture skipped:" << sPicture;
                } else if (nNow - nUnusableSinceMs >= kUnusablePicturesMs) {
                    qDebug().noquote() << "camera sends no usable picture:" << sPicture
                                       << "(256 x 386 yuyv422 wanted); the stream ends";
                    ffmpeg::av_frame_unref(res.pFrame);
                    return;  // reported as a failure by run()
                }
            } else {
                // Any usable picture ends the run, even one that is dropped next because too many
                // frames are outstanding. Such a picture is not counted, and reading goes on.
                nUnusableSinceMs = -1;
                if (m_pCounters->mayRead()) {
                    takeFrame(frame);
                }
            }
            ffmpeg::av_frame_unref(res.pFrame);
            if (input.nFrameSleepMs > 0 && m_bRunning) {
                QThread::msleep(static_cast<unsigned long>(input.nFrameSleepMs));
            }
        }
    }
}

// Expects a buffer filled by copyPicture(). pParam is allocated here and not freed here, and
// pTempData is likewise passed on as a raw pointer, so responsibility for both goes with the
// signal.
void CameraOrka7bThread::takeFrame(const std::vector<uint8_t>& frame) {
    const FrameConverter::FrameImages images =
        FrameConverter::convertFrame(frame.data(), frame.size(), m_pRuler->bounds());
    uint8_t* pTempData = CameraFrame::copyTempFrame(frame.data());
    auto* pParam = new BasicParameter(CameraFrame::readBasicParameter(frame.data()));
    // Both counts are raised before the signal, so a receiver that runs at once already finds this
    // frame counted.
    m_pCounters->countRead();
    m_pCounters->countHandedOn();
    emit signal_cameraFrameReceived(images.imageSrc, images.imageDest, pTempData, pParam);
}
