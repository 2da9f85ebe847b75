// Decodes a video file on its own thread and delivers its pictures with their time in seconds.
#pragma once

#include <QImage>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <cstdint>

#include "FfmpegPictureScaler.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;

class VideoPlayerThread : public QThread {
    Q_OBJECT
public:
    // Pictures are paced by this interval divided by the speed factor.
    static constexpr int kFrameIntervalMs = 36;
    // Largest picture the player decodes (width x height); larger ones are refused.
    static constexpr int kMaxPicturePixels = 4096 * 4096;

    VideoPlayerThread();
    ~VideoPlayerThread() override;

    // Opens the file (stopping a running playback first) and emits signal_sendVideoTime with its
    // duration. False when it cannot be opened or read. Only a regular file is opened, only
    // through the file protocol and only by the demuxers of the video kinds the library lists.
    bool OpenVideo(const QString& sFilePath);
    // Prepares the decoder of the first video stream; false without an opened file.
    bool InitPlayer();
    void SetVideoSpeed(int nSpeed);  // 1 or more; smaller values count as 1
    int VideoSpeed() const { return m_nSpeed.load(); }
    // Milliseconds between two pictures at the current speed.
    int FrameIntervalMs() const;
    // Changes the base pacing interval (kFrameIntervalMs); tests run the loop without pacing.
    void SetBaseFrameIntervalMs(int nMs) { m_nBaseIntervalMs = nMs < 0 ? 0 : nMs; }

    void StartPlay();
    void PausePlay();
    void ResumePlay();
    // Asks the decoding thread to seek to `nSecond`; a paused player seeks too and stays paused.
    void SeekPlay(int nSecond);
    // Ends the playback, waits for the thread, then frees the decoder and the input.
    void StopPlay();

signals:
    void signal_sendVideoTime(int64_t nTimeStamp);
    void signal_sendVideoFrameData(QImage image, int nCurrentTime);
    void signal_sendPlayFinish();

protected:
    void run() override;

private:
    void closeInput();
    void doSeek(int nSecond);
    // Takes every frame the decoder has ready and delivers it; false when playback was stopped.
    bool deliverFrames(AVFrame* pFrame, int64_t* pLastTime);
    // The picture as RGB888; a null image when it cannot be converted.
    QImage toImage(const AVFrame* pFrame);
    // Waits the pacing interval, returning early on stop, seek or pause.
    void pace();

    QString m_sFilePath;
    AVFormatContext* m_pFormatContext = nullptr;
    AVCodecContext* m_pCodecContext = nullptr;
    ffmpeg::PictureScaler m_scaler;
    int m_nVideoStreamIndex = -1;
    int m_nBaseIntervalMs = kFrameIntervalMs;

    std::atomic<int> m_nSpeed{1};
    std::atomic<bool> m_bIsStopped{true};
    std::atomic<bool> m_bIsPaused{false};
    std::atomic<bool> m_bSeekDone{false};
    std::atomic<int> m_nSeekSecond{-1};  // pending seek request, -1 for none
    QMutex m_waitMutex;
    QWaitCondition m_wake;
};
