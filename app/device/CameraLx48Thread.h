// The SDK camera's worker: lives in a thread of its own, opens the module through the SDK (video
// over UVC, commands over USB, the I2C bridge over USB or a serial port, as cfg/stream_win.conf
// says), runs the blocking stream loop and hands every frame after the first 40 to the device.
//
// Every SDK handle is created, used and freed in the worker's thread; the device's thread only
// sends immediate commands, which go through one lock and are refused once the stream is stopped,
// so no command ever reaches a freed command handle.
#pragma once

#include <QMutex>
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "FrameHandOver.h"
#include "StreamConfig.h"

class QThread;
struct ir_video_handle;
struct ir_control_handle;
struct iruvc_handle;
struct ircmd_handle;

class CameraLx48Thread : public QObject {
    Q_OBJECT
public:
    // Reads and frames handed on are counted in `pCounters`, which the device owns and outlives
    // the worker with. The stream loop reads while fewer than FrameBackPressure::kMaxOutstanding
    // handed-on frames wait for the device, however many start-up frames it dropped.
    explicit CameraLx48Thread(FrameBackPressure* pCounters);
    // Quits the worker's thread, waits for it and deletes it.
    ~CameraLx48Thread() override;

    // Frames read before the first one is handed on; the pending palette goes out after this many
    // reads, the pending range after kPendingRangeFrame.
    static constexpr int kDroppedFrames = 40;
    static constexpr int kPendingRangeFrame = 50;
    // Longest wait of one frame read (ms); a stop ends it at once.
    static constexpr int kReadTimeoutMs = 2000;
    // Frame reads in a row that may fail (no frame within kReadTimeoutMs, or none can come
    // because the camera left the bus) before the stream counts as lost.
    static constexpr int kFailedReadsLimit = 3;

    QThread* workerThread() const { return m_pThread; }

    // Device thread. The configuration the next start uses; every earlier start request that has
    // not run yet is void from here on.
    void RequestStart(const ProductConfig& config);
    // Device thread. Ends the stream loop or the start in progress (the port search stops before
    // its next port) and waits up to `nTimeoutMs` for the worker to have released every handle.
    // True when it has; otherwise the worker releases them itself as soon as its current SDK call
    // returns.
    bool StopStreaming(int nTimeoutMs);
    bool IsStreamStarted() const { return m_bStreamStarted.load(); }
    bool IsRunning() const { return m_bRunning.load(); }
    // Any thread. The USB bus (high byte) and address (low byte) of the camera the last start
    // opened; 0 until a start has opened one.
    int OpenedUsbLocation() const { return m_nOpenedUsbLocation.load(); }

    // The values the stream loop sends once the stream has settled.
    void SetPendingColorizeType(int nPaletteIndex);
    void SetPendingTempRange(int nTempRange);

    // Immediate commands; false when the SDK call fails or there is no command handle. One that
    // succeeds supersedes a pending value of the same setting that has not gone out yet.
    bool SetColorizeType(int nPaletteIndex);
    bool SwitchTempRange(int nTempRange);
    // Runs `command` on the command handle under the command lock; -200 without a handle.
    int RunCommand(const std::function<int(ircmd_handle*)>& command);

    // Name of the serial port with the given number (default "\\.\COM" + number); a test points
    // the numbers at ports of its own. An empty function restores the default.
    using SerialPortNamer = std::function<std::wstring(int nPort)>;
    static void SetSerialPortNamer(SerialPortNamer namer);

signals:
    void signal_cameraFrameReceived(uint8_t* pYuvData);
    // The stream could not be started (camera not found, stream refused, no serial port answered,
    // a configuration whose frames cannot fill a camera frame), or it was lost (the camera was
    // unplugged, or sent no frame for kFailedReadsLimit reads). Emitted once per start, after
    // every handle of the stream was released; never for a stream that was stopped.
    void signal_cameraFailed();

public slots:
    void slot_startCameraStreaming();

private:
    bool cancelled() const { return m_nWantedStart.load() != m_nRunningStart.load(); }
    // Ends the frame wait of a stream that does not serve start request `nWanted` (0: of any
    // stream), at once instead of at its next frame or its time-out.
    void stopFrameWait(uint64_t nWanted);
    bool openStream();
    bool openCommandChannel();
    bool searchSerialPort();
    bool openSerialPort(int nPort);
    void closeSerialPort();
    bool stream_function();  // false when the stream did not start or was lost
    // One frame into the raw buffer: up to kReadTimeoutMs, ending at once when the stream is
    // stopped. The SDK's result.
    int readFrame();
    void releaseStream();
    void applyPending(int nFrameCounter);
    int runCommandLocked(const std::function<int(ircmd_handle*)>& command);  // m_cmdMutex held
    // `bPending`: send the pending value if there still is one (the argument is then ignored).
    bool sendColorizeType(int nPaletteIndex, bool bPending);
    bool sendTempRange(int nTempRange, bool bPending);

    FrameBackPressure* m_pCounters;
    QThread* m_pThread;

    // Start requests: the device sets the wanted number, the worker runs a request once.
    std::mutex m_stateMutex;
    std::condition_variable m_stateChanged;
    bool m_bActive = false;  // a start request is being served (under m_stateMutex)
    std::atomic<uint64_t> m_nWantedStart{0};
    uint64_t m_nRequestCount = 0;              // device thread
    std::atomic<uint64_t> m_nRunningStart{0};  // written by the worker thread
    ProductConfig m_selectedConfig;            // under m_stateMutex
    ProductConfig m_activeConfig;              // worker thread

    StreamFrameInfo m_streamInfo;
    ir_video_handle* m_pVideoHandle = nullptr;
    // Set and cleared by the worker under m_uvcMutex, which a stop or a new start request holds
    // while it ends the worker's frame wait on it; m_nUvcHandleStart is the start request the
    // handle serves.
    std::mutex m_uvcMutex;
    iruvc_handle* m_pUvcHandle = nullptr;
    uint64_t m_nUvcHandleStart = 0;
    ir_control_handle* m_pControlHandle = nullptr;
    bool m_bVideoOpened = false;
    bool m_bSerialChannel = false;

    // The command handle and whether commands may use it; both under m_cmdMutex.
    QMutex m_cmdMutex;
    ircmd_handle* m_pCmdHandle = nullptr;
    std::atomic<bool> m_bCommandsOpen{false};

    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bStreamStarted{false};
    std::atomic<int> m_nOpenedUsbLocation{0};
    std::atomic<bool> m_bPendingPalette{false};
    std::atomic<int> m_nPendingPaletteIndex{0};
    std::atomic<bool> m_bPendingRange{false};
    std::atomic<int> m_nPendingRange{1};
};
