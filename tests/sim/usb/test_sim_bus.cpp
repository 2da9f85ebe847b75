// The simulated bus keeps libusb's event contract, on which libuvc's event thread relies:
// transfers complete only inside libusb_handle_events*, and closing a handle returns a waiting
// event handler and drops that handle's pending transfers.
#include <gtest/gtest.h>

#include <libusb.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "scoped_thread.h"
#include "usb_host.h"
#include "usb_sim.h"

namespace {

class SimBus : public vexmor::test::UsbHost {
protected:
    static void LIBUSB_CALL count(libusb_transfer* transfer) {
        static_cast<std::atomic<int>*>(transfer->user_data)->fetch_add(1);
    }
};

TEST_F(SimBus, ATransferCompletesOnlyInsideEventHandling) {
    std::atomic<int> calls{0};
    unsigned char buffer[LIBUSB_CONTROL_SETUP_SIZE + 1] = {};
    libusb_fill_control_setup(buffer, LIBUSB_ENDPOINT_IN | LIBUSB_REQUEST_TYPE_STANDARD,
                              LIBUSB_REQUEST_GET_CONFIGURATION, 0, 0, 1);
    libusb_transfer* transfer = libusb_alloc_transfer(0);
    libusb_fill_control_transfer(transfer, handle_, buffer, &SimBus::count, &calls, 1000);
    ASSERT_EQ(libusb_submit_transfer(transfer), 0);
    EXPECT_EQ(calls.load(), 0);
    timeval tv{1, 0};
    for (int i = 0; i < 3 && calls.load() == 0; ++i) {
        ASSERT_EQ(libusb_handle_events_timeout(ctx_, &tv), 0);
    }
    EXPECT_EQ(calls.load(), 1);
    libusb_free_transfer(transfer);
}

TEST_F(SimBus, ClosingAHandleReturnsTheEventWaiterAndDropsItsTransfers) {
    // An interrupt transfer on the status endpoint the module never answers stays pending.
    std::atomic<int> calls{0};
    unsigned char buffer[16] = {};
    libusb_transfer* transfer = libusb_alloc_transfer(0);
    libusb_fill_interrupt_transfer(transfer, handle_, USBSIM_STATUS_ENDPOINT, buffer,
                                   sizeof(buffer), &SimBus::count, &calls, 0);
    ASSERT_EQ(libusb_submit_transfer(transfer), 0);

    std::atomic<bool> started{false};
    // No time-out and no completion flag: only the close can return this handler early (its
    // own limit of 60 s is far beyond the wait below). A close that comes before the handler
    // waits stays pending for it, as libusb's event signal does.
    std::promise<int> handled;
    std::future<int> returned = handled.get_future();
    test_support::ScopedThread waiter([&] {
        started = true;
        handled.set_value(libusb_handle_events(ctx_));
    });
    waiter.setUnblock([this] { libusb_interrupt_event_handler(ctx_); });
    while (!started.load()) {
        std::this_thread::yield();
    }
    libusb_close(handle_);
    handle_ = nullptr;
    ASSERT_EQ(returned.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(returned.get(), 0);

    // The dropped transfer never calls back, however long events are handled.
    timeval tv{0, 1000};
    EXPECT_EQ(libusb_handle_events_timeout(ctx_, &tv), 0);
    EXPECT_EQ(calls.load(), 0);
    libusb_free_transfer(transfer);
}

}  // namespace
