// A virtual monotonic clock for the MP4 recorder, installed for the life of the object: a test
// sets the moment each picture arrives, stalls included, without waiting for it.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

#include "QVideoPlayer.h"
#include "RecorderThread.h"

class RecorderClock {
public:
    RecorderClock() {
        RecorderThread::setClock([this] { return m_nNowMs; });
    }
    ~RecorderClock() { RecorderThread::setClock({}); }
    RecorderClock(const RecorderClock&) = delete;
    RecorderClock& operator=(const RecorderClock&) = delete;

    void advance(int64_t nMs) { m_nNowMs += nMs; }
    int64_t now() const { return m_nNowMs; }

private:
    int64_t m_nNowMs = 5000;
};

// Records `nFrames` pictures, `fnPicture(i)` the i-th, into `sPath` as the program's recorder
// writes them, one every 40 ms of a virtual clock; true when the file was finished whole.
template <typename MakePicture>
bool recordPictures(const QString& sPath, int nFrames, MakePicture fnPicture) {
    RecorderClock clock;
    QVideoPlayer player(false);
    if (!player.StartRecord(sPath)) {
        return false;
    }
    for (int i = 0; i < nFrames; ++i) {
        QImage image = fnPicture(i);
        clock.advance(RecorderThread::kFrameMs);
        player.slot_encodeFrame(image);
    }
    return player.StopRecord();
}
