// An in-process transport over the simulated module: it fills an ir_control_handle with slots that
// hand every frame straight to a simmod::Module, for command tests that need no bus.
//
// Slots filled: open, init (its parameter may be null), read, write,
// write_without_read_return_status, release, close and command_channel_get; detect_device_status
// and firmware_download only when enabled below. The slots behave like the USB vendor-request
// channel, including its result codes:
//   read   frame buffer = header + room; the model answers the room. Lost frame: -628;
//          a status other than done: -635 (the USB channel's "wrong status after a read header").
//   write  whole frame. Lost frame: -628; busy answers that use up the polling budget (0 counts as
//          65536): -627; final status 2: -629; another module error: -627.
//   write_without_read_return_status  whole frame; only a lost frame fails (-628).
//   any    a null driver handle, parameter block or frame, or length 0: -600; a frame longer than
//          its header + 4096: -600 (nothing reaches the model then).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "ircam.h"
#include "sim_module.h"

namespace simmod {

class ControlChannel {
public:
    // `channel` is what command_channel_get reports (IR_COMMAND_CHANNEL_USB by default).
    explicit ControlChannel(Module& module, std::uint32_t channel = IR_COMMAND_CHANNEL_USB);
    ControlChannel(const ControlChannel&) = delete;
    ControlChannel& operator=(const ControlChannel&) = delete;

    // Stores this channel as the handle's driver handle and fills the slots listed above.
    void bind(ir_control_handle* handle);

    // Fills detect_device_status (reports `status`, 1 rom, 2 cache) and firmware_download
    // (records the call, returns `result`) on the next bind.
    void enable_firmware_slots(std::int32_t status, int result = 0);

    // The statuses the next detections report, in order (after them: the status given to
    // enable_firmware_slots). A non-zero `result` makes every detection fail and write nothing.
    void script_device_status(std::vector<std::int32_t> statuses);
    void set_detect_result(int result);

    // What the firmware download slot was last handed.
    struct Download {
        std::string file_name;
        std::vector<std::uint8_t> data;
        bool had_callback = false;
    };
    const Download& last_download() const { return download_; }

    Module& module() { return module_; }

    // Slot calls so far, by slot (read, write, write without status, others).
    struct Calls {
        unsigned read = 0;
        unsigned write = 0;
        unsigned write_without_status = 0;
        unsigned open = 0;
        unsigned init = 0;
        unsigned release = 0;
        unsigned close = 0;
        unsigned channel = 0;
        unsigned detect = 0;
        unsigned firmware = 0;
    };
    const Calls& calls() const { return calls_; }

private:
    static int slot_open(void* driver, void* param);
    static int slot_init(void* driver, void* param);
    static int slot_read(void* driver, usb_cmd_param* param, std::uint8_t* frame,
                         std::uint16_t length);
    static int slot_write(void* driver, usb_cmd_param* param, std::uint8_t* frame,
                          std::uint16_t length);
    static int slot_write_no_status(void* driver, usb_cmd_param* param, std::uint8_t* frame,
                                    std::uint16_t length);
    static int slot_release(void* driver, void* param);
    static int slot_close(void* driver);
    static int slot_firmware(void* driver, char* file_name, std::uint8_t* data,
                             std::uint32_t length, ir_progress_callback callback, void* user);
    static int slot_detect(void* driver, void* reserved, std::int32_t* status);
    static int slot_channel(void* driver, std::uint32_t* channel);

    Module& module_;
    std::uint32_t channel_;
    bool firmware_slots_ = false;
    std::int32_t device_status_ = 1;
    int firmware_result_ = 0;
    int detect_result_ = 0;
    std::deque<std::int32_t> scripted_statuses_;
    Download download_;
    Calls calls_;
};

}  // namespace simmod
