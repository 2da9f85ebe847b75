// The parts of libusb-1.0's interface beyond what libuvc uses: the bus's topology and packet
// sizes, the configuration by value, event handling shared by an application's threads, hot-plug
// user data, and the calls that have no meaning on this bus.
#include <gtest/gtest.h>

#include <libusb.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "scoped_thread.h"
#include "usb_host.h"
#include "usb_sim.h"

namespace {

using vexmor::test::UsbHost;

TEST_F(UsbHost, TopologyAndPacketSizes) {
    libusb_device* dev = libusb_get_device(handle_);
    uint8_t ports[7] = {};
    ASSERT_EQ(libusb_get_port_numbers(dev, ports, 7), 1);
    EXPECT_EQ(ports[0], libusb_get_port_number(dev));
    EXPECT_EQ(libusb_get_port_numbers(dev, ports, 0), LIBUSB_ERROR_INVALID_PARAM);
    EXPECT_EQ(libusb_get_parent(dev), nullptr);

    EXPECT_EQ(libusb_get_max_packet_size(dev, USBSIM_STREAM_ENDPOINT), 512);
    EXPECT_EQ(libusb_get_max_packet_size(dev, USBSIM_STATUS_ENDPOINT), 16);
    EXPECT_EQ(libusb_get_max_iso_packet_size(dev, USBSIM_STATUS_ENDPOINT), 16);
    EXPECT_EQ(libusb_get_max_packet_size(dev, 0x82), LIBUSB_ERROR_NOT_FOUND);

    libusb_config_descriptor* config = nullptr;
    ASSERT_EQ(libusb_get_config_descriptor_by_value(dev, 1, &config), 0);
    EXPECT_EQ(config->bConfigurationValue, 1);
    EXPECT_GT(config->wTotalLength, LIBUSB_DT_CONFIG_SIZE);
    libusb_free_config_descriptor(config);
    EXPECT_EQ(libusb_get_config_descriptor_by_value(dev, 2, &config), LIBUSB_ERROR_NOT_FOUND);

    // A USB 2.00 device has no BOS descriptor: the request stalls.
    libusb_bos_descriptor* bos = nullptr;
    EXPECT_EQ(libusb_get_bos_descriptor(handle_, &bos), LIBUSB_ERROR_PIPE);
    EXPECT_EQ(bos, nullptr);
}

// Synchronous transfers are asynchronous ones run to their end or their time-out: a bulk read
// takes one payload of a committed stream, and a time-out neither loses nor stops the stream.
TEST_F(UsbHost, SynchronousTransfers) {
    std::vector<unsigned char> data(0x8000);
    const int size = static_cast<int>(data.size());
    int moved = -1;
    // Before the host commits a stream, the module sends nothing.
    EXPECT_EQ(libusb_bulk_transfer(handle_, USBSIM_STREAM_ENDPOINT, data.data(), size, &moved, 1),
              LIBUSB_ERROR_TIMEOUT);
    EXPECT_EQ(moved, 0);

    usbsim_stream_set_interval_us(1, 0);
    usbsim_stream_set_budget(1, 1);
    ASSERT_EQ(libusb_claim_interface(handle_, USBSIM_STREAM_INTERFACE), 0);
    unsigned char probe[26] = {};
    ASSERT_EQ(
        libusb_control_transfer(handle_, LIBUSB_REQUEST_TYPE_CLASS | LIBUSB_RECIPIENT_INTERFACE,
                                0x01 /* SET_CUR */, 0x0200 /* commit */, USBSIM_STREAM_INTERFACE,
                                probe, sizeof(probe), 1000),
        static_cast<int>(sizeof(probe)));
    // One frame of payloads, each with its header: 0x30400 bytes in 7 payloads of 0x8000 - 12,
    // the frame's end on the last; then the spent budget lets the next read time out. The reads
    // of payloads that are due have a time-out far beyond any scheduling delay, so only a payload
    // that never comes can end one.
    constexpr unsigned kDueMs = 30'000;
    std::uint8_t last_header = 0;
    for (int payload = 0; payload < 7; ++payload) {
        SCOPED_TRACE(payload);
        ASSERT_EQ(libusb_bulk_transfer(handle_, USBSIM_STREAM_ENDPOINT, data.data(), size, &moved,
                                       kDueMs),
                  0);
        EXPECT_EQ(data[0], 12);
        EXPECT_NE(data[1] & 0x80, 0);                    // end of header
        EXPECT_EQ((data[1] & 0x02) != 0, payload == 6);  // end of frame
        last_header = data[1];
    }
    EXPECT_EQ(libusb_bulk_transfer(handle_, USBSIM_STREAM_ENDPOINT, data.data(), size, &moved, 1),
              LIBUSB_ERROR_TIMEOUT);
    EXPECT_EQ(usbsim_stream_frames_sent(1), 1u);
    usbsim_stream_set_budget(1, -1);
    ASSERT_EQ(
        libusb_bulk_transfer(handle_, USBSIM_STREAM_ENDPOINT, data.data(), size, &moved, kDueMs),
        0);
    EXPECT_EQ(moved, size);
    EXPECT_NE((data[1] ^ last_header) & 0x01, 0);  // the next frame, its frame id toggled

    // The status endpoint has nothing to report; endpoints of another type or none are refused.
    EXPECT_EQ(
        libusb_interrupt_transfer(handle_, USBSIM_STATUS_ENDPOINT, data.data(), 16, &moved, 1),
        LIBUSB_ERROR_TIMEOUT);
    EXPECT_EQ(
        libusb_interrupt_transfer(handle_, USBSIM_STREAM_ENDPOINT, data.data(), 16, &moved, 1),
        LIBUSB_ERROR_IO);
    EXPECT_EQ(libusb_bulk_transfer(handle_, 0x02, data.data(), 16, &moved, 1), LIBUSB_ERROR_IO);
    ASSERT_EQ(usbsim_device_remove(1), 0);
    EXPECT_EQ(libusb_bulk_transfer(handle_, USBSIM_STREAM_ENDPOINT, data.data(), size, &moved, 0),
              LIBUSB_ERROR_NO_DEVICE);
}

TEST_F(UsbHost, WhatTheBusCannotDoIsNotSupported) {
    unsigned char endpoint = USBSIM_STREAM_ENDPOINT;
    EXPECT_EQ(libusb_alloc_streams(handle_, 2, &endpoint, 1), LIBUSB_ERROR_NOT_SUPPORTED);
    EXPECT_EQ(libusb_dev_mem_alloc(handle_, 4096), nullptr);
    libusb_device_handle* wrapped = nullptr;
    EXPECT_EQ(libusb_wrap_sys_device(ctx_, 3, &wrapped), LIBUSB_ERROR_NOT_SUPPORTED);
    EXPECT_EQ(wrapped, nullptr);
    EXPECT_EQ(libusb_get_pollfds(ctx_), nullptr);
    timeval tv{};
    EXPECT_EQ(libusb_get_next_timeout(ctx_, &tv), 0);

    struct Case {
        const char* locale;
        int result;
    };
    for (const Case c :
         {Case{"en", 0}, Case{"en_GB.UTF-8", 0}, Case{"de_DE", LIBUSB_ERROR_NOT_FOUND},
          Case{"e", LIBUSB_ERROR_INVALID_PARAM}, Case{"english", LIBUSB_ERROR_INVALID_PARAM},
          Case{nullptr, LIBUSB_ERROR_INVALID_PARAM}}) {
        EXPECT_EQ(libusb_setlocale(c.locale), c.result) << (c.locale ? c.locale : "null");
    }
}

// The pattern libusb documents for threads that share event handling: one takes the events lock
// and handles events; another, finding the lock taken, waits as an event waiter until the handler
// is done, and sees the transfer it waits for completed.
TEST_F(UsbHost, ThreadsShareEventHandlingThroughTheEventsLock) {
    std::atomic<int> completed{0};
    unsigned char buffer[LIBUSB_CONTROL_SETUP_SIZE + 2] = {};
    libusb_fill_control_setup(buffer, LIBUSB_ENDPOINT_IN, LIBUSB_REQUEST_GET_STATUS, 0, 0, 2);
    libusb_transfer* transfer = libusb_alloc_transfer(0);
    libusb_fill_control_transfer(
        transfer, handle_, buffer,
        [](libusb_transfer* t) { static_cast<std::atomic<int>*>(t->user_data)->store(1); },
        &completed, 1000);
    ASSERT_EQ(libusb_submit_transfer(transfer), 0);

    ASSERT_EQ(libusb_try_lock_events(ctx_), 0);
    bool handling = true;  // this thread holds the events lock
    EXPECT_EQ(libusb_event_handler_active(ctx_), 1);
    EXPECT_EQ(libusb_event_handling_ok(ctx_), 1);

    std::atomic<bool> waiting{false};
    std::promise<int> waits;
    std::future<int> waiter_done = waits.get_future();
    test_support::ScopedThread waiter([&] {
        int n = 0;
        while (completed.load() == 0) {
            if (libusb_try_lock_events(ctx_) == 0) {
                libusb_unlock_events(ctx_);
                waits.set_value(-1);  // the handler has not let go yet: must not happen
                return;
            }
            libusb_lock_event_waiters(ctx_);
            waiting = true;
            if (completed.load() == 0 && libusb_event_handler_active(ctx_) != 0) {
                libusb_wait_for_event(ctx_, nullptr);
                ++n;
            }
            libusb_unlock_event_waiters(ctx_);
        }
        waits.set_value(n);
    });
    // Should this thread give up early, the waiter stops waiting for a completion.
    waiter.setUnblock([&] {
        completed = 1;
        if (handling) {
            libusb_unlock_events(ctx_);
        }
    });
    auto finished = [&waiter_done] {
        return waiter_done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    // The handler goes on once the waiter waits (it holds the waiters lock until it does).
    while (!waiting.load() && !finished()) {
        std::this_thread::yield();
    }
    libusb_lock_event_waiters(ctx_);
    libusb_unlock_event_waiters(ctx_);
    timeval tv{1, 0};
    while (completed.load() == 0) {
        ASSERT_EQ(libusb_handle_events_locked(ctx_, &tv), 0);
    }
    // The completion itself wakes the waiter: the handler still holds the events lock. (The
    // limit only keeps a lost wake from hanging the test.)
    const bool woke = waiter_done.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    libusb_unlock_events(ctx_);
    handling = false;
    EXPECT_EQ(libusb_event_handler_active(ctx_), 0);
    ASSERT_TRUE(woke);
    EXPECT_GE(waiter_done.get(), 1);
    EXPECT_EQ(transfer->status, LIBUSB_TRANSFER_COMPLETED);
    EXPECT_EQ(transfer->actual_length, 2);
    libusb_free_transfer(transfer);

    // A waiter with a time limit and nothing happening is told it timed out.
    libusb_lock_event_waiters(ctx_);
    timeval none{0, 0};
    EXPECT_EQ(libusb_wait_for_event(ctx_, &none), 1);
    libusb_unlock_event_waiters(ctx_);
}

TEST_F(UsbHost, HotplugCallbackKeepsItsUserData) {
    int user = 0;
    libusb_hotplug_callback_handle callback = 0;
    ASSERT_EQ(libusb_hotplug_register_callback(
                  ctx_, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, 0, LIBUSB_HOTPLUG_MATCH_ANY,
                  LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                  [](libusb_context*, libusb_device*, libusb_hotplug_event, void*) { return 0; },
                  &user, &callback),
              0);
    EXPECT_EQ(libusb_hotplug_get_user_data(ctx_, callback), &user);
    libusb_hotplug_deregister_callback(ctx_, callback);
    EXPECT_EQ(libusb_hotplug_get_user_data(ctx_, callback), nullptr);
}

}  // namespace
