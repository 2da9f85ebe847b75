// Fixtures of the library tests: files of every kind the library meets (radiometric photos, plain
// pictures, recorded videos, videos made by the ffmpeg program, broken files), waits for workers,
// and answers to modal boxes and menus.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

#include "event_wait.h"

class QTimer;
class QWidget;

namespace DocumentTest {

// Bytes of a radiometric photo in the application's layout (pictures of `size`).
QByteArray radiometricPhoto(const QColor& color = QColor(200, 60, 20), QSize size = QSize(24, 32));
// Bytes of a plain PNG.
QByteArray plainPng(const QColor& color = QColor(20, 60, 200), QSize size = QSize(24, 32));

bool writeFile(const QString& sPath, const QByteArray& bytes);
bool setModified(const QString& sPath, const QDateTime& time);

// An MP4 (240 x 320, H.264) written by the application's recorder.
bool recordVideo(const QString& sPath, int nFrames = 3);
// Runs the ffmpeg program with `args` (after -y -nostdin -loglevel error); false when it fails.
bool runFfmpeg(const QStringList& args);
// A short MP4 made by the ffmpeg program: a moving pattern of `size` (encoder mpeg4), with an
// audio stream placed before it when bAudio; an empty size leaves the audio stream alone.
struct TestVideo {
    QString sPath;
    QSize size;
    bool bAudio = false;
};
// Makes them all in one run of the ffmpeg program, whose start costs far more than these videos.
bool makeVideos(const QList<TestVideo>& videos);

// From inside the next modal exec() (or popup menu), calls `answer` with the modal widget until
// it returns true (it answered). Deleting the returned timer withdraws the answer.
QTimer* answerModal(const std::function<bool(QWidget*)>& answer);

}  // namespace DocumentTest
