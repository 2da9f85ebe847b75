// A host on the simulated bus: a libusb context and an open handle on the thermal module.
#pragma once

#include <gtest/gtest.h>

#include <libusb.h>

#include <cstdint>
#include <vector>

#include "usb_sim.h"

namespace vexmor::test {

// Runs libusb against the simulated bus. SetUp() resets the simulation before it creates the
// context, and TearDown() closes the handle before the context it belongs to. The helpers need
// only an open handle: get_descriptor() goes through control(), which makes one synchronous
// transfer, and le16() reads fields from the reply.
class UsbHost : public ::testing::Test {
protected:
    void SetUp() override {
        usbsim_reset();
        ASSERT_EQ(libusb_init(&ctx_), 0);
        handle_ = libusb_open_device_with_vid_pid(ctx_, USBSIM_MODULE_VID, USBSIM_MODULE_PID);
        ASSERT_NE(handle_, nullptr);
    }
    void TearDown() override {
        // Null when SetUp() could not open the module, or when a test closed the handle itself and
        // cleared it.
        if (handle_ != nullptr) {
            libusb_close(handle_);
        }
        libusb_exit(ctx_);
        usbsim_reset();
    }

    libusb_context* ctx_ = nullptr;
    libusb_device_handle* handle_ = nullptr;
};

// A request on endpoint 0; `reply` receives what an IN request moved.
inline int control(libusb_device_handle* handle, std::uint8_t request_type, std::uint8_t request,
                   std::uint16_t value, std::uint16_t index, std::uint16_t length,
                   std::vector<std::uint8_t>* reply = nullptr) {
    std::vector<std::uint8_t> buffer(length);
    const int r = libusb_control_transfer(handle, request_type, request, value, index,
                                          buffer.data(), length, 1000);
    if (reply != nullptr) {
        // A negative r empties the reply, so the zero-filled buffer is never taken for data.
        reply->assign(buffer.begin(), buffer.begin() + (r > 0 ? r : 0));
    }
    return r;
}

inline int get_descriptor(libusb_device_handle* handle, std::uint8_t type, std::uint8_t index,
                          std::uint16_t language, std::uint16_t length,
                          std::vector<std::uint8_t>* reply) {
    // Type 3 and index 2 give 0x0302.
    return control(handle, LIBUSB_ENDPOINT_IN, LIBUSB_REQUEST_GET_DESCRIPTOR,
                   static_cast<std::uint16_t>(type << 8 | index), language, length, reply);
}

inline std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

}  // namespace vexmor::test
