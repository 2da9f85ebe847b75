// The first camera type as its capture node shows it: every frame is a 256 x 386 YUYV picture
// (image, parameter lines, temperatures) rendered from the moving scene with the camera's current
// state, written as a raw stream into a FIFO.
//
// CameraState is what the camera's serial commands change (sim/serial plays them) and what its
// frames report. CaptureProducer writes the frames from a thread of its own; the test sets how
// many frames it may write, paces or stalls it, and has it close the stream (the camera was
// pulled out), optionally after a short last frame.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "thermal_scene.h"

namespace simcapture {

class CameraState {
public:
    vexmor::sim::SceneSettings settings() const;
    void set_settings(const vexmor::sim::SceneSettings& settings);
    void set_palette(std::uint32_t palette);
    void set_temperature_range(std::uint32_t range);
    void count_shutter();
    std::size_t shutters() const;

    // Waits (up to `timeout_ms`) until `pred` holds for the settings; the result of `pred`.
    bool wait_for(const std::function<bool(const vexmor::sim::SceneSettings&)>& pred,
                  int timeout_ms) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    vexmor::sim::SceneSettings settings_;
    std::size_t shutters_ = 0;
};

// Makes a FIFO at `path` (an existing file there is replaced); false on failure.
bool make_fifo(const std::string& path);

class CaptureProducer {
public:
    CaptureProducer(std::string fifo_path, const CameraState& state);
    ~CaptureProducer();  // stops the thread and closes the stream
    CaptureProducer(const CaptureProducer&) = delete;
    CaptureProducer& operator=(const CaptureProducer&) = delete;

    // The thread opens the FIFO as soon as a reader has it open, then writes frames.
    void start();

    // Frames it may write in all (the frame count goes up by `frames`); while none are allowed it
    // holds the stream open and writes nothing (a stalled camera).
    void allow(std::size_t frames);
    // Pause between frames (0: as fast as the reader takes them; a camera runs at 40 000 us).
    void set_pace_us(std::uint64_t pace_us);
    // Once the allowed frames are written: write the first `bytes` of one more frame (0: none)
    // and close the stream.
    void close_after_allowed(std::size_t short_frame_bytes = 0);

    bool opened() const { return opened_.load(); }
    bool closed() const { return closed_.load(); }
    std::size_t written() const;
    // Waits up to `timeout_ms` until `frames` frames are written; false when they are not.
    bool wait_written(std::size_t frames, int timeout_ms) const;
    // Waits up to `timeout_ms` until the stream is closed.
    bool wait_closed(int timeout_ms) const;
    // Waits up to `timeout_ms` until the reader opened the FIFO.
    bool wait_opened(int timeout_ms) const;

private:
    void run();
    bool open_stream();
    // Writes all of `data` unless stopped or the reader left; false then.
    bool write_all(const std::uint8_t* data, std::size_t size);

    std::string path_;
    const CameraState& state_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::atomic<bool> closed_{false};
    int fd_ = -1;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::size_t allowed_ = 0;
    std::size_t written_ = 0;
    std::uint64_t pace_us_ = 0;
    bool close_ = false;
    std::size_t short_frame_bytes_ = 0;
};

}  // namespace simcapture
