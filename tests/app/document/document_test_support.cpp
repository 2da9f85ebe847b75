/*
 * Builds the photos, pictures and videos the library tests put on disk, and answers the modal
 * boxes those tests open. One painted picture serves as the source for plain PNGs, both images
 * inside a radiometric photo and the frames of recorded videos. Videos from the ffmpeg program
 * take another path, with one argument list run as a child process. Failures come back as false,
 * so callers must check them.
 */
#include "document_test_support.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include "QVideoPlayer.h"
#include "recorder_clock.h"
#include "ThermalPhotoFile.h"

extern "C" {
#include <libavutil/log.h>
}

namespace DocumentTest {

namespace {

// The top left quarter is white and the rest has `color`: at 24 x 32 white covers x 0-11 and y
// 0-15, so the middle pixel (12, 16) still shows `color`.
QImage picture(const QColor& color, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width() / 2, size.height() / 2, Qt::white);
    return image;
}

}  // namespace

QByteArray plainPng(const QColor& color, QSize size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture(color, size).save(&buffer, "PNG");
    return bytes;
}

QByteArray radiometricPhoto(const QColor& color, QSize size) {
    ThermalPhotoFile::PhotoWriteInput input;
    input.displayedPng = plainPng(color, size);
    input.srcImageBytes = plainPng(color.darker(), size);
    input.sItemJson = QStringLiteral("[\n]\n");
    input.data.sDeviceType = QStringLiteral("Lx48");
    input.tempFrame = QByteArray(ThermalPhotoFile::kFrameBytes, '\x40');
    return ThermalPhotoFile::buildPhotoBytes(input);
}

bool writeFile(const QString& sPath, const QByteArray& bytes) {
    QFile file(sPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

bool setModified(const QString& sPath, const QDateTime& time) {
    QFile file(sPath);
    // ReadWrite keeps the contents, and the file must be open for its time to be set.
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(time, QFileDevice::FileModificationTime);
}

bool recordVideo(const QString& sPath, int nFrames) {
    av_log_set_level(AV_LOG_ERROR);  // the encoder's statistics are not wanted here
    return recordPictures(sPath, nFrames, [](int i) {
        // Red rises by 20 a frame (40, 60, 80 for three) and stays within 255 up to i = 10.
        return picture(QColor(40 + i * 20, 90, 160), QSize(240, 320));
    });
}

bool runFfmpeg(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
                  QStringList{"-y", "-nostdin", "-loglevel", "error"} + args);
    // Also false when the program could not start; the second wait lets a killed process end
    // before `process` is destroyed.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool makeVideos(const QList<TestVideo>& videos) {
    QStringList inputs;
    QStringList outputs;
    // Counts inputs across all videos, since -map uses their global index: a first video with
    // sound takes 0:a and 1:v, a silent second one 2:v.
    int nInput = 0;
    for (const TestVideo& video : videos) {
        if (video.bAudio) {
            inputs << "-f"
                   << "lavfi"
                   << "-i"
                   << "sine=frequency=440:duration=0.4";
            outputs << "-map" << QStringLiteral("%1:a").arg(nInput++) << "-c:a"
                    << "aac";
        }
        if (!video.size.isEmpty()) {
            inputs << "-f"
                   << "lavfi"
                   << "-i"
                   << QStringLiteral("testsrc=size=%1x%2:rate=5:duration=0.4")
                          .arg(video.size.width())
                          .arg(video.size.height());
            outputs << "-map" << QStringLiteral("%1:v").arg(nInput++) << "-c:v"
                    << "mpeg4"
                    << "-pix_fmt"
                    << "yuv420p";
        }
        outputs << "-f"
                << "mp4" << video.sPath;
    }
    return runFfmpeg(inputs + outputs);
}

QTimer* answerModal(const std::function<bool(QWidget*)>& answer) {
    auto* pTimer = new QTimer(QCoreApplication::instance());
    pTimer->setInterval(0);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, answer]() {
        QWidget* pWidget = QApplication::activeModalWidget();
        if (pWidget == nullptr) {
            pWidget = QApplication::activePopupWidget();
        }
        if (pWidget != nullptr && pWidget->isVisible() && answer(pWidget)) {
            // Stopped at once because deletion is deferred: the timer cannot be deleted inside its
            // own signal. After this the returned pointer must not be used.
            pTimer->stop();
            pTimer->deleteLater();
        }
    });
    pTimer->start();
    return pTimer;
}

}  // namespace DocumentTest
