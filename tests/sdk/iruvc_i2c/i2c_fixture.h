// An opened thermal module with the I2C channel over the video layer's handle, as the
// application sets it up, plus helpers to read the bridge's part of the bus transcript.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>
#include <vector>

#include "ircam.h"
#include "iruvc.h"
#include "sim_module.h"
#include "usb_sim.h"
#include "usb_sim_fixture.h"
#include "exchange_clock.h"

namespace vexmor::test {

// Builds one opened module with the I2C channel attached, and reads back what that channel put on
// the bus. SetUp opens the device through the video handle and gives the control handle the same
// iruvc_handle, so both layers share one open device and one command mutex. Tests run an exchange,
// then check it through the transcript filters, module_ and the mutex probe. The constants are the
// bRequest and wIndex values those filters match.
constexpr uint8_t kBridgeOut = 0x45;
constexpr uint8_t kBridgeIn = 0x44;
constexpr uint16_t kIndexFrame = 0x1D00;
constexpr uint16_t kIndexAccess = 0x0200;
constexpr uint16_t kIndexDevice = 0x000C;

class I2cTest : public UsbSimTest {
protected:
    void SetUp() override {
        UsbSimTest::SetUp();
        ASSERT_EQ(ir_video_handle_create(&video_), 0);
        ASSERT_EQ(ir_control_handle_create(&control_), 0);
        h_ = iruvc_camera_handle_create(video_);
        ASSERT_NE(h_, nullptr);
        ir_open_request request{USBSIM_MODULE_PID, USBSIM_MODULE_VID, 0};
        ASSERT_EQ(video_->open(h_, &request), 0);
        ASSERT_EQ(iruvc_i2c_usb_handle_create_with_exist_instance(control_, h_), 0);
        module_ = usbsim_module_model(1);
        ASSERT_NE(module_, nullptr);
        // Whatever the opening put on the bus is dropped here, last, so a test counts just its own
        // requests.
        usbsim_transcript_clear();
    }
    void TearDown() override {
        // gtest runs this even when an assertion ended SetUp early, so h_ may still be null. The
        // camera is closed while its handle and video_ still exist.
        if (h_ != nullptr) {
            video_->close(h_);
            iruvc_camera_handle_delete(h_);
        }
        ir_control_handle_delete(&control_);
        ir_video_handle_delete(&video_);
        UsbSimTest::TearDown();
    }

    // Another thread could take the command mutex now.
    bool mutex_free() {
        // A trylock does not block, so a mutex left locked by an exchange shows as false instead
        // of hanging the test.
        if (pthread_mutex_trylock(&h_->mutex) != 0) {
            return false;
        }
        pthread_mutex_unlock(&h_->mutex);
        return true;
    }

    // Bridge requests of the transcript: direction and wIndex; and how many there are.
    static bool is_bridge(const usbsim_event& e, uint8_t request, uint16_t index) {
        return e.kind == USBSIM_EVENT_CONTROL && e.bRequest == request && e.wIndex == index &&
               e.wValue == 0x0078;
    }
    static std::vector<usbsim_event> bridge(uint8_t request, uint16_t index) {
        std::vector<usbsim_event> out;
        each_event([&](const usbsim_event& e) {
            if (is_bridge(e, request, index)) {
                out.push_back(e);
            }
        });
        return out;
    }
    static std::size_t bridge_count(uint8_t request, uint16_t index) {
        std::size_t n = 0;
        each_event([&](const usbsim_event& e) { n += is_bridge(e, request, index) ? 1 : 0; });
        return n;
    }
    static std::size_t bridge_requests() {
        return bridge_count(kBridgeOut, kIndexFrame) + bridge_count(kBridgeIn, kIndexFrame) +
               bridge_count(kBridgeIn, kIndexAccess) + bridge_count(kBridgeIn, kIndexDevice);
    }

    // A standard frame with both CRCs: 18-byte header, then `data`.
    static std::vector<uint8_t> standard_frame(uint8_t command_class, uint8_t sub, uint16_t chunk,
                                               const std::vector<uint8_t>& data = {}) {
        // The data CRC goes in before the header CRC, which covers bytes 0 to 15 and so includes
        // it. With no data, bytes 14 and 15 stay 0. Numbers are stored low byte first: a chunk of
        // 4096 (0x1000) becomes 00 10 in bytes 12 and 13.
        std::vector<uint8_t> f(18, 0);
        f[0] = 1;
        f[1] = command_class;
        f[2] = sub;
        f[12] = static_cast<uint8_t>(chunk);
        f[13] = static_cast<uint8_t>(chunk >> 8);
        if (!data.empty()) {
            const uint16_t crc = simmod::crc16(data.data(), data.size());
            f[14] = static_cast<uint8_t>(crc);
            f[15] = static_cast<uint8_t>(crc >> 8);
        }
        const uint16_t crc = simmod::crc16(f.data(), 16);
        f[16] = static_cast<uint8_t>(crc);
        f[17] = static_cast<uint8_t>(crc >> 8);
        f.insert(f.end(), data.begin(), data.end());
        return f;
    }

    ExchangeClock clock_;
    ir_video_handle* video_ = nullptr;
    ir_control_handle* control_ = nullptr;
    iruvc_handle* h_ = nullptr;
    simmod::Module* module_ = nullptr;
};

}  // namespace vexmor::test
