// Shared set-up of the tests that run libuvc and the SDK over the simulated USB bus.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "iruvc.h"
#include "usb_sim.h"

namespace vexmor::test {

// Waits (yielding, never sleeping) until `done` holds; false after 30 s of real time, a safety
// net that only a broken build reaches, however busy the machine.
inline bool eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// Stream parameters of the simulated module's video: 256 x 386 YUY2 at 25 fps. `format` must
// outlive the stream start (the parameters point to it).
inline iruvc_stream_param module_stream(char* format, uint32_t frame_size = 0x30400,
                                        uint32_t wait_count = 2000) {
    iruvc_stream_param p{};
    p.format = format;
    p.width = 256;
    p.height = 386;
    p.frame_size = frame_size;
    p.fps = 25;
    p.wait_count = wait_count;
    return p;
}

// Lines the video layer logged while a LogCapture was alive.
class LogCapture {
public:
    LogCapture() {
        lines().clear();
        iruvc_log_register(0, &LogCapture::sink);
    }
    ~LogCapture() { iruvc_log_register(7, nullptr); }
    bool contains(const std::string& text) const {
        std::lock_guard<std::mutex> lock(mutex());
        for (const auto& l : lines()) {
            if (l.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::size_t count(const std::string& text) const {
        std::lock_guard<std::mutex> lock(mutex());
        std::size_t n = 0;
        for (const auto& l : lines()) {
            n += l.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

private:
    static std::vector<std::string>& lines() {
        static std::vector<std::string> v;
        return v;
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static void sink(const char* text, void*) {
        std::lock_guard<std::mutex> lock(mutex());
        lines().emplace_back(text);
    }
};

// Every test starts from one thermal module on the bus and an empty transcript.
class UsbSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        usbsim_reset();
        iruvc_log_register(7, nullptr);
    }
    void TearDown() override { usbsim_reset(); }

    // Events of the transcript in order, each handed to `visit` in turn: no copy of the whole,
    // which after tens of thousands of requests costs more than making them did.
    template <typename Visit>
    static void each_event(Visit visit) {
        const std::size_t n = usbsim_transcript_count();
        for (std::size_t i = 0; i < n; ++i) {
            usbsim_event e{};
            if (usbsim_transcript_get(i, &e) == 0) {
                visit(e);
            }
        }
    }
    static std::vector<usbsim_event> transcript(int kind) {
        std::vector<usbsim_event> out;
        each_event([&](const usbsim_event& e) {
            if (e.kind == kind) {
                out.push_back(e);
            }
        });
        return out;
    }
    static std::size_t count(int kind) {
        std::size_t n = 0;
        each_event([&](const usbsim_event& e) { n += e.kind == kind ? 1 : 0; });
        return n;
    }

    static int add_module(uint8_t control_class, uint8_t control_subclass,
                          uint16_t vid = USBSIM_MODULE_VID, uint16_t pid = USBSIM_MODULE_PID,
                          const char* product = USBSIM_MODULE_PRODUCT) {
        usbsim_device_config config;
        usbsim_device_config_default(&config);
        config.control_class = control_class;
        config.control_subclass = control_subclass;
        config.vid = vid;
        config.pid = pid;
        config.product = product;
        return usbsim_device_add(&config);
    }
};

}  // namespace vexmor::test
