// The media object of an analysis view cell: plays a video file through its VideoPlayerThread
// (playback cells only) and records the cell's pictures through a RecorderThread.
#pragma once

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <cstdint>

#include "RecorderThread.h"
#include "VideoPlayerThread.h"

class QVideoPlayer : public QObject {
    Q_OBJECT
public:
    explicit QVideoPlayer(bool bIsPlayer, QObject* parent = nullptr);
    ~QVideoPlayer() override;

    bool OpenVideo(QString sFilePath);
    bool InitPlayer(int nSpeed);
    void StartPlay();
    void PausePlay();
    void ResumePlay();
    void SeekPlay(int nSecond);
    void SetVideoSpeed(int nSpeed);
    void StopPlay();

    // Starts a recording whose set-up runs on the recorder's thread. False at once only when
    // FFmpeg is known not to load; a set-up that fails later is reported by
    // signal_recordFailed(). Frames are ignored after either.
    // A recording stopped but not yet reported is waited for first, and reported.
    bool StartRecord(QString sFilePath);
    // Waits for a recording stopped by RequestStopRecord() whose outcome has not come yet, and
    // reports it now (signal_recordFinished()); true when there was none.
    bool WaitForRecordFinish();
    // Ends the recording and returns at once; signal_recordFinished() reports the outcome once
    // the recorder's thread has finished the file.
    void RequestStopRecord();
    // Ends the recording and waits for the file to be finished (the close of a cell, where the
    // program may end next); true when there was nothing to finish or when it was written whole.
    // An outcome taken here is not reported again.
    bool StopRecord();
    // A recording was stopped and its file is still being finished.
    bool IsRecordFinishing() const { return m_pRecorder != nullptr && m_pRecorder->IsFinishing(); }

    VideoPlayerThread* PlayerThread() const { return m_pPlayerThread; }
    RecorderThread* Recorder() const { return m_pRecorder; }

signals:
    void signal_sendVideoTime(int64_t nTimeStamp);
    void signal_sendVideoFrameData(QPixmap pixMap, int nCurrentTime);
    void signal_sendPlayFinish();
    void signal_encodeFrame(QImage image);
    // The running recording's set-up failed; StopRecord() finishes it (and reports false).
    void signal_recordFailed();
    // A recording ended by RequestStopRecord() is finished (true) or failed and removed (false).
    void signal_recordFinished(bool bIsSuccess);

public slots:
    void slot_encodeFrame(QImage image);
    void slot_sendVideoTime(int64_t nTimeStamp);
    // Pictures cross from the decoding thread as QImage; the pixmap is made here, on the GUI
    // thread. A picture that arrives while the previous one is still being handled is dropped.
    void slot_sendVideoFrameData(QImage image, int nCurrentTime);
    void slot_sendPlayFinish();

private:
    bool m_bIsPlayer;
    VideoPlayerThread* m_pPlayerThread = nullptr;
    QString m_sFilePath;
    QMutex m_frameMutex;
    RecorderThread* m_pRecorder = nullptr;
};
