// Records the pictures of a view cell into an H.264 video (MP4 by the file name): 240 x 320,
// 25 frames a second.
//
// The GUI thread only hands pictures over: FFmpeg's libraries (loaded at the first recording of
// the process, unless a page had them loaded ahead), the encoder and the file are set up, and
// every picture is scaled and encoded, on the recorder's own thread. So a click on the record
// button never freezes the window, and neither does a picture that must fill many slots.
//
// A picture's place in the video is the time it arrives, read on the GUI thread from a monotonic
// clock since the recording started (the click, not the end of the set-up), in slots of 1/25 s:
// a picture that comes late leaves the previous one showing for the slots in between (it is
// repeated, so the file keeps 25 pictures a second), and of two pictures in one slot the later
// one is kept. The first picture also stands for the slots before it, and the last one lasts
// until the recording stops, so the video is as long as the time recorded, however late the
// pictures came.
//
// The file is a fragmented MP4: its index is written as the recording goes, a fragment at every
// key frame, and the written data is synced to the disk about twice a second. A recording cut
// short by a kill, a crash or a power loss keeps what was recorded up to its last fragment.
// The stop never waits for the encoder on the caller's thread: it is finished on the recorder's
// own thread and reported by a signal.
#pragma once

#include <QImage>
#include <QString>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

struct AVFormatContext;
struct AVStream;
struct AVCodecContext;
struct SwsContext;
struct AVFrame;
struct AVPacket;

class RecorderThread : public QThread {
    Q_OBJECT
public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 320;
    static constexpr int kFramesPerSecond = 25;
    static constexpr int kFrameMs = 1000 / kFramesPerSecond;
    // Pictures waiting for the recorder's thread (while the set-up runs, or behind a slow
    // encoder) are at most five seconds of them; a picture beyond that is dropped, and the one
    // before it keeps showing in its slots.
    static constexpr int kMaxWaitingPictures = 5 * kFramesPerSecond;
    // Pictures from one key frame to the next: each such group is a fragment of the file, and
    // the file is synced to the disk after about as many pictures (twice a second).
    static constexpr int kGroupOfPictures = 12;

    // Milliseconds of a monotonic clock.
    using Clock = std::function<int64_t()>;
    // The clock every recorder reads its pictures' times from; empty restores the steady clock.
    // Tests install a virtual one. It is read on the thread that starts, feeds and stops the
    // recording.
    static void setClock(Clock fnNowMs);

    RecorderThread();
    ~RecorderThread() override;

    // Starts a recording at this moment: the set-up runs on the recorder's thread. False at once
    // only when FFmpeg is known not to load; a set-up that fails later is reported by
    // signal_recordFailed(), and StopRecord() then returns false. Either way nothing is left open
    // and no file is left behind.
    bool StartRecord(const QString& sFilePath);
    // Ends the recording at this moment and returns at once: the pictures handed over so far are
    // encoded, the encoder drained, the trailer written and the file closed on the recorder's
    // thread, which may take a while after a long stall. The outcome comes as
    // signal_recordFinished(), unless WaitForFinish() took it first.
    void RequestStop();
    // Waits for the end of a stopped recording. True when there was none to wait for or when
    // everything was written. A recording that holds no frame, whose set-up failed or that failed
    // to write is removed and reported false: no unplayable file is left behind.
    bool WaitForFinish();
    // RequestStop() and WaitForFinish().
    bool StopRecord();
    // A stopped recording whose outcome has not been reported yet.
    bool IsFinishing() const { return m_bOutcomePending; }

    // Test hook: every later write of this recording fails, as a full disk would.
    void failWritesForTest() { m_bFailWritesForTest = true; }

    bool IsRecording() const { return m_bIsRecording.load(); }
    // Presentation time (in 1/25 s) of the next picture to be encoded; the pictures before it
    // are in the encoder. Pictures handed over are encoded on the recorder's thread, so this
    // follows them a little later.
    int64_t FrameIndex() const { return m_nFrameIndex.load(); }
    // Milliseconds the video holds if it stopped now (whole slots); 0 when not recording.
    int64_t RecordedMs() const { return IsRecording() ? (currentSlot() + 1) * kFrameMs : 0; }
    qint64 StartTime() const { return m_nStartTime; }

signals:
    // The set-up of the running recording failed (the reason is logged); emitted on the thread
    // the recorder belongs to, and only while that recording has not been stopped.
    void signal_recordFailed();
    // A recording stopped by RequestStop() is finished (true) or failed and removed (false);
    // emitted on the thread the recorder belongs to.
    void signal_recordFinished(bool bIsSuccess);

public slots:
    void slot_encodeFrame(QImage image);

protected:
    void run() override;

private:
    struct Picture {
        QImage image;
        int64_t nSlot;
    };

    bool openOutput(const QByteArray& path);
    // Takes the pictures handed over, in order, until the stop; then finishes the file.
    void encodeUntilStopped();
    // Scales a picture into the held frame, first encoding the held one into its slots.
    void takePicture(const Picture& picture);
    // Sends `pFrame` (null: end of stream) and writes every packet the encoder has ready.
    bool encode(AVFrame* pFrame);
    // The time slot (1/25 s, from 0) the clock stands in now; a tick near the end of a slot
    // counts for the slot it ends.
    int64_t currentSlot() const;
    // Encodes the held picture into every slot from the next one up to `nEndSlot` (excluded).
    bool encodeHeldUntil(int64_t nEndSlot);
    // The last picture up to the stop's slot, the encoder drained, the trailer, the file closed.
    bool finishOutput(int64_t nStopSlot);
    void freeAll();
    // A descriptor of the output kept to sync it to the disk after every group of pictures.
    void openSync(const QByteArray& path);
    void syncToDisk();
    void closeSync();
    // Closes and deletes the output file when this recorder created it.
    void discardOutput();

    // Set up and used on the recorder's thread while it runs; by the GUI thread only when it is
    // not running.
    AVFormatContext* m_pFormatContext = nullptr;
    AVStream* m_pStream = nullptr;
    AVCodecContext* m_pCodecContext = nullptr;
    SwsContext* m_pSwsContext = nullptr;
    AVFrame* m_pFrame = nullptr;
    AVPacket* m_pPacket = nullptr;
    bool m_bFileOpen = false;
    int m_nSyncFd = -1;
    int m_nPacketsSinceSync = 0;
    bool m_bWriteFailed = false;
    std::atomic<bool> m_bFailWritesForTest{false};
    QString m_sFilePath;
    std::atomic<int64_t> m_nFrameIndex{0};
    bool m_bHasPicture = false;  // m_pFrame holds a picture not yet encoded
    int64_t m_nHeldSlot = 0;     // the slot of that picture
    bool m_bResult = false;      // the recording's outcome, read after the thread ended

    // Between the GUI thread and the recorder's thread.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Picture> m_waiting;
    bool m_bStopAsked = false;
    int64_t m_nStopSlot = 0;

    // GUI thread.
    qint64 m_nStartTime = 0;
    int64_t m_nStartClockMs = 0;  // monotonic clock at the start
    unsigned m_nGeneration = 0;   // one a recording, so a late failure of an earlier one is dropped
    bool m_bOutcomePending = false;  // stopped, its outcome not yet taken
    std::atomic<bool> m_bIsRecording{false};
};
