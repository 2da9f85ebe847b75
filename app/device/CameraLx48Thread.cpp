/*
 * Runs one camera stream at a time through the camera SDK. RequestStart stores a configuration and
 * numbers the start; slot_startCameraStreaming then claims that number, opens the handles, reads
 * frames in a loop and releases everything before it returns. Each accepted frame is copied and
 * handed on by signal, within the limit kept by the shared counters. StopStreaming sets the wanted
 * number to 0 and wakes a waiting read. Three locks divide the shared state: m_stateMutex for the
 * requests, m_uvcMutex for the handle a stop wakes, m_cmdMutex for the command handle.
 */
#include "CameraLx48Thread.h"

#include <QDebug>
#include <QThread>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include <libuvc/libuvc.h>

#include "CameraFrame.h"
#include "ircam.h"
#include "ircmd.h"
#include "irparse.h"
#include "iruart.h"
#include "iruvc.h"
#include "iruvc_frame_wait.h"

namespace {

// Highest port number the search probes (from 0).
constexpr int kMaxSearchPort = 100;

// Guards the namer below. Both are process-wide, so one namer serves all camera objects.
std::mutex g_namerMutex;
CameraLx48Thread::SerialPortNamer g_serialPortNamer;

std::wstring serialPortName(int nPort) {
    {
        // The lock is held while the namer runs, so a namer that called SetSerialPortNamer would
        // deadlock.
        std::lock_guard<std::mutex> lock(g_namerMutex);
        if (g_serialPortNamer) {
            return g_serialPortNamer(nPort);
        }
    }
    // Port 12 becomes \\.\COM12. Windows needs this prefix for port numbers above 9.
    return L"\\\\.\\COM" + std::to_wstring(nPort);
}

// Flushes after each line, so the text appears at once even when stdout is a pipe or a file.
void say(const char* pText) {
    std::printf("%s\n", pText);
    std::fflush(stdout);
}

template <typename... Args>
void sayf(const char* pFormat, Args... args) {
    // The arguments reach printf unchanged, so each must match its specifier, and class types such
    // as std::string cannot be passed.
    std::printf(pFormat, args...);
    std::printf("\n");
    std::fflush(stdout);
}

bool isYuyvFormat(StreamFormat eFormat) {
    return eFormat == YUYV_IMAGE || eFormat == YUYV_AND_TEMP || eFormat == UYVY_IMAGE;
}

// Bytes of one UVC frame: width x height x ratio in single precision, truncated; -1 when the
// product is not a size at all.
int uvcFrameBytes(const UvcStreamConfig& uvc) {
    // For example, 256 x 386 at a ratio of 2 gives 197632, which equals CameraFrame::kBufferSize.
    const float fBytes =
        static_cast<float>(uvc.width) * static_cast<float>(uvc.height) * uvc.frame_size_ratio;
    // The negated comparison also catches NaN, for which every ordered comparison is false.
    if (!(fBytes >= 0.0f) || fBytes > static_cast<float>(kStreamInfoMaxBytes)) {
        return -1;
    }
    return static_cast<int>(fBytes);
}

}  // namespace

// The counters are not owned: the read loop uses them through this pointer, so they must outlive
// the stream.
CameraLx48Thread::CameraLx48Thread(FrameBackPressure* pCounters)
    : QObject(nullptr), m_pCounters(pCounters), m_pThread(new QThread) {
    m_pThread->setObjectName(QStringLiteral("CameraLx48Thread"));
}

CameraLx48Thread::~CameraLx48Thread() {
    // A timeout of 0 only signals the stop. The real waiting is done by wait() below, and it must
    // come before the thread object is deleted, because Qt aborts when a running QThread is
    // destroyed.
    StopStreaming(0);
    m_pThread->quit();
    m_pThread->wait();
    delete m_pThread;
    // A start that never ran leaves nothing behind; one that ran has released its handles.
    releaseStream();
}

// An empty function brings back the built-in port names.
void CameraLx48Thread::SetSerialPortNamer(SerialPortNamer namer) {
    std::lock_guard<std::mutex> lock(g_namerMutex);
    g_serialPortNamer = std::move(namer);
}

// Opens nothing itself; the slot does that later. If requests 4 and 5 both arrive before the slot
// runs, its first run serves 5 with the newest configuration and its second run finds 5 already
// served.
void CameraLx48Thread::RequestStart(const ProductConfig& config) {
    uint64_t nWanted = 0;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_selectedConfig = config;
        m_bStreamStarted = false;
        nWanted = ++m_nRequestCount;
        m_nWantedStart = nWanted;
    }
    // Called after m_stateMutex is released, so the two locks are never nested.
    stopFrameWait(nWanted);
}

// Ends the SDK's wait only when the handle belongs to another start than the wanted one. With a
// handle opened by start 4, request 5 wakes it, but if start 5 has already opened its own handle,
// that one is left alone. StopStreaming passes 0, which matches no start.
void CameraLx48Thread::stopFrameWait(uint64_t nWanted) {
    std::lock_guard<std::mutex> lock(m_uvcMutex);
    if (m_pUvcHandle != nullptr && m_nUvcHandleStart != nWanted) {
        iruvc::frame_wait_stop(m_pUvcHandle);
    }
}

// Returns true once no stream is active, and false if one is still shutting down after the
// timeout. In that case the slot goes on to release the handles by itself.
bool CameraLx48Thread::StopStreaming(int nTimeoutMs) {
    m_nWantedStart = 0;  // cancels the start in progress and refuses every further command
    m_bCommandsOpen = false;
    m_bRunning = false;
    // Comes after the flags are set: a read woken earlier could find them unchanged and start
    // waiting again.
    stopFrameWait(0);
    std::unique_lock<std::mutex> lock(m_stateMutex);
    // The slot clears m_bActive after releaseStream, so true also means that the handles are gone.
    return m_stateChanged.wait_for(lock, std::chrono::milliseconds(nTimeoutMs),
                                   [this] { return !m_bActive; });
}

void CameraLx48Thread::SetPendingColorizeType(int nPaletteIndex) {
    // The value is stored before its flag, so a thread that sees the flag also sees the value. A
    // later choice simply replaces an earlier one.
    m_nPendingPaletteIndex = nPaletteIndex;
    m_bPendingPalette = true;
}

void CameraLx48Thread::SetPendingTempRange(int nTempRange) {
    m_nPendingRange = nTempRange;
    m_bPendingRange = true;
}

// Holds the command lock for the whole call, so commands run one at a time and releaseStream
// cannot delete the handle under one of them.
int CameraLx48Thread::RunCommand(const std::function<int(ircmd_handle*)>& command) {
    QMutexLocker lock(&m_cmdMutex);
    return runCommandLocked(command);
}

// The caller must hold m_cmdMutex. With no open channel, or after a cancel, the command is not run
// and the result is IRCMD_ERROR_PARAM.
int CameraLx48Thread::runCommandLocked(const std::function<int(ircmd_handle*)>& command) {
    if (m_pCmdHandle == nullptr || !m_bCommandsOpen.load() || cancelled()) {
        return IRCMD_ERROR_PARAM;
    }
    return command(m_pCmdHandle);
}

// A failed immediate choice is not remembered; a value meant for a stream that is still starting
// goes through SetPendingColorizeType.
bool CameraLx48Thread::SetColorizeType(int nPaletteIndex) {
    return sendColorizeType(nPaletteIndex, false);
}

bool CameraLx48Thread::SwitchTempRange(int nTempRange) {
    return sendTempRange(nTempRange, false);
}

// The pending value is taken, and an immediate command that succeeded clears it, under the command
// lock: a value chosen before the stream settled never goes out after a later immediate choice.
bool CameraLx48Thread::sendColorizeType(int nPaletteIndex, bool bPending) {
    int nRet = IRCMD_ERROR_PARAM;
    {
        QMutexLocker lock(&m_cmdMutex);
        if (bPending) {
            // Taking the flag in one step sends the value at most once. It can be false here when
            // an immediate command cleared it after applyPending looked.
            if (!m_bPendingPalette.exchange(false)) {
                return false;
            }
            nPaletteIndex = m_nPendingPaletteIndex.load();
        }
        nRet = runCommandLocked([nPaletteIndex](ircmd_handle* pHandle) {
            return basic_palette_idx_set(pHandle, nPaletteIndex);
        });
        if (nRet == 0) {
            m_bPendingPalette = false;
        }
    }
    qDebug() << "SetColorizeType:" << nPaletteIndex << " nRet:" << nRet;
    return nRet == 0;
}

bool CameraLx48Thread::sendTempRange(int nTempRange, bool bPending) {
    int nRet = IRCMD_ERROR_PARAM;
    {
        QMutexLocker lock(&m_cmdMutex);
        if (bPending) {
            if (!m_bPendingRange.exchange(false)) {
                return false;
            }
            nTempRange = m_nPendingRange.load();
        }
        // A negative range is never sent, since the cast would turn -1 into 4294967295. nRet keeps
        // its error value, so the call reports failure.
        if (nTempRange >= 0) {
            nRet = runCommandLocked([nTempRange](ircmd_handle* pHandle) {
                return basic_gain_set(pHandle, static_cast<uint32_t>(nTempRange));
            });
        }
        if (nRet == 0) {
            m_bPendingRange = false;
        }
    }
    qDebug() << "SwitchTempRange nRet:" << nRet;
    return nRet == 0;
}

// Covers the whole life of one stream and returns only when that stream has ended.
void CameraLx48Thread::slot_startCameraStreaming() {
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        const uint64_t nWanted = m_nWantedStart.load();
        if (nWanted == 0 || nWanted == m_nRunningStart) {
            return;  // stopped before it ran, or already served
        }
        m_nRunningStart = nWanted;
        m_activeConfig = m_selectedConfig;
        m_bActive = true;
    }
    // When openStream fails, no streaming is tried, but releaseStream still runs and cleans up
    // whatever was opened by then.
    const bool bStarted = openStream() && stream_function();
    releaseStream();
    // A start that was stopped or replaced ends without being reported as a failure.
    const bool bFailed = !bStarted && !cancelled();
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_bActive = false;
    }
    m_stateChanged.notify_all();
    // Emitted with no lock held and m_bActive already false, so a directly connected receiver may
    // request a new start.
    if (bFailed) {
        emit signal_cameraFailed();
    }
}

// On failure it returns at once and leaves the handles made so far to releaseStream, which the
// slot calls in either case.
bool CameraLx48Thread::openStream() {
    m_streamInfo = StreamFrameInfo();
    m_nOpenedUsbLocation = 0;
    if (ir_video_handle_create(&m_pVideoHandle) != 0) {
        say("create video handle failed");
        return false;
    }
    {
        // Handle and start number are set under one lock, because stopFrameWait compares them as a
        // pair.
        std::lock_guard<std::mutex> lock(m_uvcMutex);
        m_pUvcHandle = iruvc_camera_handle_create(m_pVideoHandle);
        m_nUvcHandleStart = m_nRunningStart.load();
    }
    if (m_pUvcHandle == nullptr) {
        say("create uvc camera handle failed");
        return false;
    }
    const UvcStreamConfig& uvc = m_activeConfig.camera.uvc_stream;
    ir_open_request request{static_cast<uint32_t>(uvc.pid), static_cast<uint32_t>(uvc.vid),
                            static_cast<uint32_t>(uvc.same_id)};
    int nRet = m_pVideoHandle->open(m_pVideoHandle->driver_handle, &request);
    if (nRet != 0) {
        sayf("open camera failed: %d", nRet);
        return false;
    }
    // From here on releaseStream must release and close the device, not just delete the handle.
    m_bVideoOpened = true;
    if (m_pUvcHandle->dev != nullptr) {
        // Packs bus and address into one number: bus 2, address 5 gives 2 x 256 + 5 = 517.
        m_nOpenedUsbLocation =
            uvc_get_bus_number(m_pUvcHandle->dev) << 8 | uvc_get_device_address(m_pUvcHandle->dev);
    }
    nRet = m_pVideoHandle->init(m_pVideoHandle->driver_handle, nullptr);
    if (nRet != 0) {
        sayf("init camera failed: %d", nRet);
        return false;
    }
    if (cancelled() || !openCommandChannel()) {
        return false;
    }
    if (!m_activeConfig.camera.is_auto_image) {
        // The result is only logged, so a camera without a command channel still goes on to
        // stream.
        nRet =
            RunCommand([](ircmd_handle* pHandle) { return basic_video_stream_continue(pHandle); });
        sayf("video stream continue: %d", nRet);
    }
    if (createStreamInfo(&m_streamInfo, m_activeConfig.camera, false, true) != 0) {
        return false;
    }
    // Every frame handed on is a whole CameraFrameBuffer copied from the start of the raw frame,
    // and every read fills the raw buffer exactly: a geometry that cannot give both is refused.
    const int nFrameBytes = uvcFrameBytes(uvc);
    // A 256 x 384 picture at ratio 2 has 196608 bytes, 1024 short of the required 197632, and is
    // refused.
    if (m_streamInfo.raw_byte_size < static_cast<int>(CameraFrame::kBufferSize) ||
        nFrameBytes != m_streamInfo.raw_byte_size) {
        sayf(
            "frame geometry refused: raw_byte_size = %d, uvc frame_size = %d, need both equal "
            "and at least %d",
            m_streamInfo.raw_byte_size, nFrameBytes, static_cast<int>(CameraFrame::kBufferSize));
        return false;
    }
    m_bStreamStarted = true;
    return !cancelled();
}

// Direct USB control wins over I2C through USB, and both win over the serial port. With none of
// them set the stream opens without commands, and each later command fails in runCommandLocked.
bool CameraLx48Thread::openCommandChannel() {
    const ControlConfig& control = m_activeConfig.control;
    if (control.is_usb_control || control.is_i2c_usb_control) {
        if (ir_control_handle_create(&m_pControlHandle) != 0) {
            return false;
        }
        const int nRet =
            control.is_usb_control
                ? iruvc_usb_handle_create_with_exist_instance(m_pControlHandle, m_pUvcHandle)
                : iruvc_i2c_usb_handle_create_with_exist_instance(m_pControlHandle, m_pUvcHandle);
        if (nRet != 0) {
            sayf("create command channel failed: %d", nRet);
            return false;
        }
        QMutexLocker lock(&m_cmdMutex);
        m_pCmdHandle = ircmd_create_handle(m_pControlHandle);
        m_bCommandsOpen = m_pCmdHandle != nullptr;
        return m_pCmdHandle != nullptr;
    }
    if (control.is_uart_control) {
        return searchSerialPort();
    }
    return true;  // no command channel
}

// A com_index above 0 names the one port to open. Otherwise ports 0 to 100 are tried in order, and
// the first one whose device answers the information query is kept.
bool CameraLx48Thread::searchSerialPort() {
    ircmd_log_register(2, nullptr, nullptr);
    iruart_log_register(2, nullptr, nullptr);
    if (ir_control_handle_create(&m_pControlHandle) != 0 ||
        iruart_handle_create(m_pControlHandle) == nullptr) {
        return false;
    }
    // Tells releaseStream to delete the serial driver part as well.
    m_bSerialChannel = true;
    const int nComIndex = m_activeConfig.control.com_index;
    if (nComIndex > 0) {
        say("attempt to connect the specified serial port......");
        return openSerialPort(nComIndex);
    }
    say("Searching available serial port......");
    for (int nPort = 0; nPort <= kMaxSearchPort; ++nPort) {
        if (cancelled()) {
            say("serial port search cancelled");
            return false;
        }
        const std::wstring sName = serialPortName(nPort);
        // The driver's open takes a non-const pointer, so it gets a writable copy with its own
        // terminator.
        std::vector<wchar_t> name(sName.begin(), sName.end());
        name.push_back(L'\0');
        if (m_pControlHandle->open(m_pControlHandle->driver_handle, name.data()) != 0) {
            continue;
        }
        // A failure here does not reject the port; the device query below decides.
        if (m_pControlHandle->init(m_pControlHandle->driver_handle, nullptr) != 0) {
            sayf("COM%d set baudrate failed", nPort);
        }
        ircmd_handle* pCmdHandle = ircmd_create_handle(m_pControlHandle);
        uint8_t info[IRCMD_DEVICE_INFO_MAX_BYTES] = {};
        if (pCmdHandle != nullptr && basic_device_info_get(pCmdHandle, 1, info) == 0) {
            sayf("success to open COM%d", nPort);
            QMutexLocker lock(&m_cmdMutex);
            m_pCmdHandle = pCmdHandle;
            m_bCommandsOpen = true;
            return true;
        }
        sayf("COM%d exist, but not uart0", nPort);
        // The command handle uses the port, so it goes before the port is closed and the next
        // number is tried.
        if (pCmdHandle != nullptr) {
            ircmd_delete_handle(pCmdHandle);
        }
        closeSerialPort();
    }
    say("fail to search available com");
    return false;
}

// Stricter than the search about setup, since a failed init ends the attempt, but it does not
// query the device. A port left open by a failure is closed later by releaseStream.
bool CameraLx48Thread::openSerialPort(int nPort) {
    const std::wstring sName = serialPortName(nPort);
    std::vector<wchar_t> name(sName.begin(), sName.end());
    name.push_back(L'\0');
    if (m_pControlHandle->open(m_pControlHandle->driver_handle, name.data()) != 0) {
        sayf("fail to open COM%d", nPort);
        return false;
    }
    if (m_pControlHandle->init(m_pControlHandle->driver_handle, nullptr) != 0) {
        sayf("COM%d set baudrate failed", nPort);
        sayf("fail to open COM%d", nPort);
        return false;
    }
    QMutexLocker lock(&m_cmdMutex);
    m_pCmdHandle = ircmd_create_handle(m_pControlHandle);
    m_bCommandsOpen = m_pCmdHandle != nullptr;
    sayf("success to open COM%d", nPort);
    return m_pCmdHandle != nullptr;
}

// Valid for the serial channel only, because the driver handle is cast to uart_handle.
void CameraLx48Thread::closeSerialPort() {
    if (m_pControlHandle != nullptr && m_pControlHandle->close != nullptr &&
        m_pControlHandle->driver_handle != nullptr &&
        static_cast<uart_handle*>(m_pControlHandle->driver_handle)->port != nullptr) {
        m_pControlHandle->close(m_pControlHandle->driver_handle);
    }
}

// Returns true when the stream was stopped, and false when it could not start or was lost.
bool CameraLx48Thread::stream_function() {
    say("stream_function start");
    const DataConfig& camera = m_activeConfig.camera;
    char format[8];
    std::snprintf(format, sizeof(format), "%s", isYuyvFormat(camera.format) ? "YUYV" : "NV12");
    iruvc_stream_param param{};
    param.format = format;
    param.width = static_cast<uint32_t>(camera.uvc_stream.width);
    param.height = static_cast<uint32_t>(camera.uvc_stream.height);
    // openStream has already matched this size with raw_byte_size, so the -1 result cannot reach
    // the cast.
    param.frame_size = static_cast<uint32_t>(uvcFrameBytes(camera.uvc_stream));
    param.fps = static_cast<uint32_t>(camera.uvc_stream.fps);
    param.wait_count = kReadTimeoutMs;
    // Points to a local variable, so it is reset to null on each way out of this function.
    m_streamInfo.stream_param = &param;
    const int nStart = m_pVideoHandle->start_stream(m_pVideoHandle->driver_handle, &param);
    sayf("width=%d, height=%d, frame_size=%d, fps=%d, format=%s", static_cast<int>(param.width),
         static_cast<int>(param.height), static_cast<int>(param.frame_size),
         static_cast<int>(param.fps), format);
    sayf("start stream : %d", nStart);
    sayf("pStream_frame_info->raw_byte_size = %d", m_streamInfo.raw_byte_size);
    if (nStart != 0) {
        // Nothing streams; the handles are released by the caller.
        m_streamInfo.stream_param = nullptr;
        return false;
    }

    const int nRawBytes = m_streamInfo.raw_byte_size;
    std::vector<uint8_t> convert;
    // With 192 image rows, 2 information lines, 192 temperature rows and no dummy rows, this is
    // 386.
    const int nRows = camera.image_info_height + camera.info_line_height + camera.temp_info_height +
                      camera.dummy_info_height;
    if (camera.format == UYVY_IMAGE) {
        convert.resize(static_cast<std::size_t>(nRawBytes));
    }

    // A stop may have cleared the flag just before this line sets it, which is why the loop tests
    // cancelled() as well.
    m_bRunning = !cancelled();
    int nFrameCounter = 0;
    int nFailedReads = 0;
    bool bLost = false;
    while (m_bRunning.load() && !cancelled()) {
        if (m_pCounters->mayRead()) {
            const int nRet = readFrame();
            if (nRet == 0) {
                // Only failures in a row count towards the limit; one good read starts the count
                // again.
                nFailedReads = 0;
                // The size is computed in 64 bits and must fit the raw buffer before anything is
                // converted. The result is copied back, so the code below always reads raw_frame.
                if (camera.format == UYVY_IMAGE &&
                    static_cast<std::int64_t>(camera.width) * nRows * 2 <= nRawBytes &&
                    uyvy_to_yuyv(m_streamInfo.raw_frame, camera.width, nRows, convert.data()) ==
                        0) {
                    std::memcpy(m_streamInfo.raw_frame, convert.data(), convert.size());
                }
                m_pCounters->countRead();
                // Only a frame handed on takes a place under the ceiling: the dropped start-up
                // frames never reach the device, which could never count them consumed.
                if (m_bRunning.load() && nFrameCounter >= kDroppedFrames) {
                    // The receiver of the signal owns this copy and frees it with freeBuffer;
                    // nothing here does.
                    uint8_t* pYuvData = CameraFrame::allocBuffer();
                    std::memcpy(pYuvData, m_streamInfo.raw_frame, CameraFrame::kBufferSize);
                    // Counted before the signal goes out, so a fast receiver cannot count the
                    // frame consumed first.
                    m_pCounters->countHandedOn();
                    emit signal_cameraFrameReceived(pYuvData);
                }
                ++nFrameCounter;
            } else if (m_bRunning.load() && !cancelled() && ++nFailedReads >= kFailedReadsLimit) {
                sayf("camera stream lost: %d", nRet);
                bLost = true;
                break;
            }
        } else {
            // The device is behind by a full queue: give its thread the core for a moment.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Runs on each pass, even without a new frame. The counter can then keep its value for
        // several passes, but the pending flag is taken on the first, so nothing is sent twice.
        applyPending(nFrameCounter);
    }
    m_bRunning = false;
    m_streamInfo.stream_param = nullptr;
    return !bLost;
}

int CameraLx48Thread::readFrame() {
    // A stop before the read is seen here; one during it ends the SDK's wait.
    if (!m_bRunning.load() || cancelled()) {
        // Looks like a failed read, but the loop tests for the stop again before counting it.
        return IRUVC_ERROR_TIMEOUT;
    }
    return m_pVideoHandle->frame_get(m_pVideoHandle->driver_handle, nullptr, m_streamInfo.raw_frame,
                                     static_cast<uint32_t>(m_streamInfo.raw_byte_size));
}

void CameraLx48Thread::applyPending(int nFrameCounter) {
    // Tests for one exact count: a value set after that frame stays pending until the next stream.
    // The 0 passed below is replaced by the stored value.
    if (nFrameCounter == kDroppedFrames && m_bPendingPalette.load()) {
        sendColorizeType(0, true);
    }
    if (nFrameCounter == kPendingRangeFrame && m_bPendingRange.load()) {
        sendTempRange(0, true);
    }
}

// Accepts any half-opened state and can be called twice, as the destructor does, because each
// handle is tested before use and null afterwards.
void CameraLx48Thread::releaseStream() {
    // Commands share the video's USB device handle: they are refused, and the command handle is
    // freed, under the command lock before that handle is closed, so a command sent from the
    // device's thread at this moment has either ended or fails without touching it.
    {
        QMutexLocker lock(&m_cmdMutex);
        m_bCommandsOpen = false;
        if (m_pCmdHandle != nullptr) {
            ircmd_delete_handle(m_pCmdHandle);
            m_pCmdHandle = nullptr;
        }
    }
    if (m_pVideoHandle != nullptr && m_bVideoOpened) {
        void* pDriver = m_pVideoHandle->driver_handle;
        if (m_bStreamStarted.load()) {
            iruvc_stop_param stop{};
            m_pVideoHandle->stop_stream(pDriver, &stop);
        }
        m_pVideoHandle->release(pDriver, nullptr);
        m_pVideoHandle->close(pDriver);
    }
    m_bVideoOpened = false;
    m_bStreamStarted = false;
    if (m_pVideoHandle != nullptr) {
        ir_video_handle_delete(&m_pVideoHandle);
    }
    // The raw frame buffer goes only after the stream has been stopped and the device closed.
    freeStreamInfo(&m_streamInfo);
    {
        // Keeps stopFrameWait from using the handle while it is being deleted.
        std::lock_guard<std::mutex> lock(m_uvcMutex);
        if (m_pUvcHandle != nullptr) {
            iruvc_camera_handle_delete(m_pUvcHandle);
            m_pUvcHandle = nullptr;
        }
    }
    if (m_pControlHandle != nullptr) {
        if (m_bSerialChannel) {
            iruart_handle_delete(m_pControlHandle);  // closes a port still open
        }
        ir_control_handle_delete(&m_pControlHandle);
    }
    m_bSerialChannel = false;
}
