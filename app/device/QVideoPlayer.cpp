/*
 * Passes playback calls to a decoding thread and recording calls to a recorder, and sends what
 * both report on as this object's own signals. The decoding thread exists only in a playback cell
 * and lives as long as the object; without it, playback calls do nothing or return false. A
 * recorder is made anew for each recording and kept after its stop, so that its outcome can still
 * arrive. Pictures to record enter through slot_encodeFrame() and reach the recorder by signal.
 */
#include "QVideoPlayer.h"

#include <QDebug>

#include "DeviceMetaTypes.h"

QVideoPlayer::QVideoPlayer(bool bIsPlayer, QObject* parent)
    : QObject(parent), m_bIsPlayer(bIsPlayer) {
    registerDeviceMetaTypes();
    if (m_bIsPlayer) {
        m_pPlayerThread = new VideoPlayerThread();
        connect(m_pPlayerThread, &VideoPlayerThread::signal_sendVideoTime, this,
                &QVideoPlayer::slot_sendVideoTime);
        // Queued explicitly, so the slot runs from this object's event loop whichever thread
        // emits.
        connect(m_pPlayerThread, &VideoPlayerThread::signal_sendVideoFrameData, this,
                &QVideoPlayer::slot_sendVideoFrameData, Qt::QueuedConnection);
        connect(m_pPlayerThread, &VideoPlayerThread::signal_sendPlayFinish, this,
                &QVideoPlayer::slot_sendPlayFinish);
    }
}

QVideoPlayer::~QVideoPlayer() {
    if (m_pPlayerThread != nullptr) {
        // Cut first, so nothing emitted while the thread ends reaches an object being destroyed.
        disconnect(m_pPlayerThread, nullptr, this, nullptr);
        delete m_pPlayerThread;  // stops and joins the decoding thread first
        m_pPlayerThread = nullptr;
    }
    if (m_pRecorder != nullptr) {
        disconnect(this, nullptr, m_pRecorder, nullptr);
        disconnect(m_pRecorder, nullptr, this, nullptr);
        delete m_pRecorder;  // finishes a running recording and waits for it
        m_pRecorder = nullptr;
    }
}

bool QVideoPlayer::OpenVideo(QString sFilePath) {
    if (m_pPlayerThread == nullptr) {
        return false;
    }
    m_sFilePath = sFilePath;
    return m_pPlayerThread->OpenVideo(sFilePath);
}

bool QVideoPlayer::InitPlayer(int nSpeed) {
    if (m_pPlayerThread == nullptr) {
        return false;
    }
    m_pPlayerThread->SetVideoSpeed(nSpeed);
    return m_pPlayerThread->InitPlayer();
}

void QVideoPlayer::StartPlay() {
    if (m_pPlayerThread != nullptr) {
        m_pPlayerThread->StartPlay();
    }
}

void QVideoPlayer::PausePlay() {
    if (m_pPlayerThread != nullptr) {
        m_pPlayerThread->PausePlay();
    }
}

void QVideoPlayer::ResumePlay() {
    if (m_pPlayerThread != nullptr) {
        m_pPlayerThread->ResumePlay();
    }
}

void QVideoPlayer::SeekPlay(int nSecond) {
    if (m_pPlayerThread != nullptr) {
        m_pPlayerThread->SeekPlay(nSecond);
    }
}

void QVideoPlayer::SetVideoSpeed(int nSpeed) {
    if (m_pPlayerThread != nullptr) {
        m_pPlayerThread->SetVideoSpeed(nSpeed);
    }
}

void QVideoPlayer::StopPlay() {
    if (m_pPlayerThread != nullptr) {
        m_pPlayerThread->StopPlay();
    }
}

bool QVideoPlayer::StartRecord(QString sFilePath) {
    // Covers only a recording already asked to stop. One still running is ended by StopRecord()
    // below, and its outcome is not signalled.
    WaitForRecordFinish();
    if (m_pRecorder != nullptr) {
        m_pRecorder->StopRecord();
        disconnect(this, nullptr, m_pRecorder, nullptr);
        disconnect(m_pRecorder, nullptr, this, nullptr);
        delete m_pRecorder;
        m_pRecorder = nullptr;
    }
    m_pRecorder = new RecorderThread();
    // The recorder object belongs to the thread that creates it here, not to the one it runs, so a
    // picture emitted on this thread is time-stamped at once.
    connect(this, &QVideoPlayer::signal_encodeFrame, m_pRecorder,
            &RecorderThread::slot_encodeFrame);
    connect(m_pRecorder, &RecorderThread::signal_recordFailed, this,
            &QVideoPlayer::signal_recordFailed);
    connect(m_pRecorder, &RecorderThread::signal_recordFinished, this,
            &QVideoPlayer::signal_recordFinished);
    return m_pRecorder->StartRecord(sFilePath);
}

void QVideoPlayer::RequestStopRecord() {
    if (m_pRecorder != nullptr) {
        m_pRecorder->RequestStop();
    }
}

bool QVideoPlayer::WaitForRecordFinish() {
    if (m_pRecorder == nullptr || !m_pRecorder->IsFinishing()) {
        return true;
    }
    const bool bIsSuccess = m_pRecorder->WaitForFinish();
    // WaitForFinish() has cleared the pending outcome, so the recorder's own queued report stays
    // silent; emitting here keeps it to one report.
    emit signal_recordFinished(bIsSuccess);
    return bIsSuccess;
}

bool QVideoPlayer::StopRecord() {
    if (m_pRecorder == nullptr) {
        return true;
    }
    // Also takes the outcome of an earlier RequestStopRecord(). Once that was reported, this
    // returns true even if the recording failed.
    return m_pRecorder->StopRecord();
}

void QVideoPlayer::slot_encodeFrame(QImage image) {
    emit signal_encodeFrame(image);
}

void QVideoPlayer::slot_sendVideoTime(int64_t nTimeStamp) {
    emit signal_sendVideoTime(nTimeStamp);
}

void QVideoPlayer::slot_sendVideoFrameData(QImage image, int nCurrentTime) {
    // The lock is held while receivers run. If one of them spins an event loop, the next picture
    // fails tryLock() and is dropped instead of nesting or deadlocking.
    if (!m_frameMutex.tryLock()) {
        return;
    }
    QPixmap pixMap = QPixmap::fromImage(image);
    emit signal_sendVideoFrameData(pixMap, nCurrentTime);
    m_frameMutex.unlock();
}

void QVideoPlayer::slot_sendPlayFinish() {
    emit signal_sendPlayFinish();
}
