/*
 * Plays a camera on a thread of its own, rendering numbered scene frames into a FIFO while other
 * threads steer it. CaptureProducer::start launches run(), which opens the FIFO, waits until a
 * frame is allowed, renders it from a snapshot of CameraState, writes and counts it, and finally
 * closes the stream. Both classes guard shared state with a mutex and notify a condition variable
 * that the wait functions sleep on. make_fifo has to come before start, since a missing path ends
 * the thread unopened.
 */
#include "capture_stream.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <vector>

namespace simcapture {
namespace {

constexpr int kSliceMs = 10;  // how often a waiting writer looks at its stop flag

}  // namespace

vexmor::sim::SceneSettings CameraState::settings() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return settings_;
}

void CameraState::set_settings(const vexmor::sim::SceneSettings& settings) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        settings_ = settings;
    }
    changed_.notify_all();
}

// Changes one field under the lock; settings() followed by set_settings() could overwrite a change
// another thread made in between.
void CameraState::set_palette(std::uint32_t palette) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        settings_.palette = palette;
    }
    changed_.notify_all();
}

void CameraState::set_temperature_range(std::uint32_t range) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        settings_.temperature_range = range;
    }
    changed_.notify_all();
}

void CameraState::count_shutter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++shutters_;
    }
    changed_.notify_all();
}

std::size_t CameraState::shutters() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return shutters_;
}

// pred runs with mutex_ held, so calling a CameraState method from it would deadlock. It is tested
// before waiting, so a timeout of 0 still works as a plain check.
bool CameraState::wait_for(const std::function<bool(const vexmor::sim::SceneSettings&)>& pred,
                           int timeout_ms) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                             [&] { return pred(settings_); });
}

bool make_fifo(const std::string& path) {
    ::unlink(path.c_str());
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// The camera state is kept by reference and must outlive the producer.
CaptureProducer::CaptureProducer(std::string fifo_path, const CameraState& state)
    : path_(std::move(fifo_path)), state_(state) {}

CaptureProducer::~CaptureProducer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock although it is atomic: run() waits for frames without a timeout, and
        // a flag set between its test and its sleep would miss the notification and hang the join.
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void CaptureProducer::start() {
    // Call it once: assigning over a thread that is still joinable terminates the process, even
    // after run() has returned.
    thread_ = std::thread([this] { run(); });
}

void CaptureProducer::allow(std::size_t frames) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        allowed_ += frames;
    }
    changed_.notify_all();
}

void CaptureProducer::set_pace_us(std::uint64_t pace_us) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Needs no notification: run() copies the pace for each frame, so a pause under way keeps its
    // length.
    pace_us_ = pace_us;
}

void CaptureProducer::close_after_allowed(std::size_t short_frame_bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        close_ = true;
        short_frame_bytes_ = short_frame_bytes;
    }
    changed_.notify_all();
}

std::size_t CaptureProducer::written() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return written_;
}

bool CaptureProducer::wait_written(std::size_t frames, int timeout_ms) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                             [&] { return written_ >= frames; });
}

// closed_ is also set when the FIFO could not be opened, so true does not prove that a frame was
// written.
bool CaptureProducer::wait_closed(int timeout_ms) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                             [&] { return closed_.load(); });
}

bool CaptureProducer::wait_opened(int timeout_ms) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                             [&] { return opened_.load(); });
}

bool CaptureProducer::open_stream() {
    // A FIFO opened for writing without blocking fails until a reader has it open.
    while (!stop_) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ >= 0) {
            return true;
        }
        // ENXIO means no reader yet and is retried after 1 ms; another error, such as ENOENT for a
        // missing path, gives up.
        if (errno != ENXIO && errno != EINTR) {
            return false;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(1), [&] { return stop_.load(); });
    }
    return false;
}

bool CaptureProducer::write_all(const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        if (stop_) {
            return false;
        }
        // A 256 x 386 YUYV frame is 197632 bytes, more than the 65536 a Linux pipe holds by
        // default, so it goes out in partial writes and done marks the progress.
        const ssize_t n = ::write(fd_, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // The pipe is full or a signal came. The short poll lets the loop notice stop_ even when
        // the reader has stopped reading.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd pfd{fd_, POLLOUT, 0};
            ::poll(&pfd, 1, kSliceMs);
            continue;
        }
        return false;  // the reader left (EPIPE)
    }
    return true;
}

void CaptureProducer::run() {
    // A reader that leaves makes writes fail with EPIPE instead of killing the process.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    if (open_stream()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            opened_ = true;
        }
        changed_.notify_all();
        std::vector<std::uint8_t> frame(vexmor::sim::kSceneFrameBytes);
        for (;;) {
            std::size_t number = 0;
            std::uint64_t pace_us = 0;
            bool last = false;
            std::size_t short_bytes = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || written_ < allowed_ || close_; });
                if (stop_) {
                    break;
                }
                number = written_;
                pace_us = pace_us_;
                // With no allowed frame left, the wait can have ended only through close_. After
                // allow(2) and close_after_allowed(100), frames 0 and 1 go out whole, then 100
                // bytes of frame 2, and written_ stays 2.
                last = written_ >= allowed_;
                short_bytes = short_frame_bytes_;
            }
            // Rendered outside mutex_ so that callers are not held up; number stays valid because
            // this thread alone changes written_.
            vexmor::sim::render_scene_frame(static_cast<std::uint32_t>(number), state_.settings(),
                                            frame.data());
            if (last) {
                if (short_bytes > 0) {
                    write_all(frame.data(), std::min(short_bytes, frame.size()));
                }
                break;
            }
            if (!write_all(frame.data(), frame.size())) {
                break;
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                ++written_;
            }
            changed_.notify_all();
            if (pace_us > 0) {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait_for(lock, std::chrono::microseconds(pace_us),
                                  [&] { return stop_.load(); });
            }
        }
    }
    {
        // Reached on every way out, a failed open included. closed_ is set after the descriptor is
        // closed, so a woken waiter knows the writing end is gone.
        std::lock_guard<std::mutex> lock(mutex_);
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        closed_ = true;
    }
    changed_.notify_all();
}

}  // namespace simcapture
