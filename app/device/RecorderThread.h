// Records the pictures of a view cell into an H.264 video (MP4 by the file name): 240 x 320,
// 25 frames a second. Frames are encoded on the thread that hands them over (the GUI thread); the
// recorder's own thread only idles while a recording runs.
//
// A picture's place in the video is the time it arrives, read from a monotonic clock since the
// recording started, in slots of 1/25 s: a picture that comes late leaves the previous one
// showing for the slots in between (it is repeated, so the file keeps 25 pictures a second), and
// of two pictures in one slot the later one is kept. The last picture lasts until the recording
// stops, so the video is as long as the time recorded, however late the pictures came.
#pragma once

#include <QImage>
#include <QString>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <functional>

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

    // Milliseconds of a monotonic clock.
    using Clock = std::function<int64_t()>;
    // The clock every recorder reads its pictures' times from; empty restores the steady clock.
    // Tests install a virtual one.
    static void setClock(Clock fnNowMs);

    RecorderThread();
    ~RecorderThread() override;

    // Opens the output and starts the idle thread. False (with the reason logged) when any step of
    // the set-up fails; nothing is then left open and later frames are ignored.
    bool StartRecord(const QString& sFilePath);
    // Drains the encoder, writes the trailer and closes the file. True when it was not recording
    // or when everything was written. A recording that holds no frame, or that failed to write,
    // is removed and reported false: no unplayable file is left behind.
    bool StopRecord();

    // Test hook: every later write of this recording fails, as a full disk would.
    void failWritesForTest() { m_bFailWritesForTest = true; }

    bool IsRecording() const { return m_bIsRecording.load(); }
    // Presentation time (in 1/25 s) of the next picture to be encoded; the pictures before it
    // are in the encoder, the held one is not yet.
    int64_t FrameIndex() const { return m_nFrameIndex; }
    // Milliseconds the video holds if it stopped now (whole slots); 0 when not recording.
    int64_t RecordedMs() const { return IsRecording() ? (currentSlot() + 1) * kFrameMs : 0; }
    qint64 StartTime() const { return m_nStartTime; }

public slots:
    void slot_encodeFrame(QImage image);

protected:
    void run() override;

private:
    bool openOutput(const QByteArray& path);
    // Sends `pFrame` (null: end of stream) and writes every packet the encoder has ready.
    bool encode(AVFrame* pFrame);
    // The time slot (1/25 s, from 0) the clock stands in now; a tick near the end of a slot
    // counts for the slot it ends.
    int64_t currentSlot() const;
    // Encodes the held picture into every slot from the next one up to `nEndSlot` (excluded).
    bool encodeHeldUntil(int64_t nEndSlot);
    void freeAll();
    // Closes and deletes the output file when this recorder created it.
    void discardOutput();

    AVFormatContext* m_pFormatContext = nullptr;
    AVStream* m_pStream = nullptr;
    AVCodecContext* m_pCodecContext = nullptr;
    SwsContext* m_pSwsContext = nullptr;
    AVFrame* m_pFrame = nullptr;
    AVPacket* m_pPacket = nullptr;
    bool m_bFileOpen = false;
    bool m_bWriteFailed = false;
    bool m_bFailWritesForTest = false;
    QString m_sFilePath;
    int64_t m_nFrameIndex = 0;
    qint64 m_nStartTime = 0;
    int64_t m_nStartClockMs = 0;  // monotonic clock at the start
    bool m_bHasPicture = false;   // m_pFrame holds a picture not yet encoded
    int64_t m_nHeldSlot = 0;      // the slot of that picture
    std::atomic<bool> m_bIsRecording{false};
};
