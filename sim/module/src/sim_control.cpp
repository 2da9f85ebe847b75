/*
 * Connects a handle of function pointers to a simulated module. bind stores the channel object and
 * its static slots in the handle, and each slot gets the object back from its driver argument.
 * Slots refuse bad arguments before they count a call. The read and write slots then pass the
 * frame to Module::exchange and turn its Answer into an integer result, while the other slots work
 * on the channel's own fields. The handle keeps a plain pointer, so the channel must outlive its
 * use.
 */
#include "sim_control.h"

#include <cstring>

namespace simmod {
namespace {

constexpr int kArgument = -600;         // argument refused, nothing sent
constexpr int kNoFinalStatus = -627;    // busy until the budget ran out, or a module error
constexpr int kTransfer = -628;         // the frame was lost
constexpr int kWrongFinal = -629;       // "data ready" where "done" was due
constexpr int kWrongReadStatus = -635;  // a read's header was not answered with "data ready"
// Limits the bytes after the header, not the whole frame: with an 18-byte header the longest
// accepted frame is 4114 bytes.
constexpr std::size_t kMaxChunk = 4096;

ControlChannel* self(void* driver) {
    return static_cast<ControlChannel*>(driver);
}

// Checks shared by the frame slots; the header length of the frame, or 0 when refused.
std::size_t checked_header(void* driver, usb_cmd_param* param, const std::uint8_t* frame,
                           std::uint16_t length) {
    if (driver == nullptr || param == nullptr || frame == nullptr || length == 0) {
        return 0;
    }
    std::size_t header = header_length(frame[0]);
    // header_length gives 0 for an unknown type and never for a known one, so 0 is free to mean
    // "refused".
    if (header == 0 || length < header || length > header + kMaxChunk) {
        return 0;
    }
    return header;
}

}  // namespace

ControlChannel::ControlChannel(Module& module, std::uint32_t channel)
    : module_(module), channel_(channel) {}

// The two firmware slots are chosen from the flag as it stands now, so enable_firmware_slots
// affects a handle only if it runs before bind. Without it both pointers become null.
void ControlChannel::bind(ir_control_handle* handle) {
    handle->driver_handle = this;
    handle->open = &slot_open;
    handle->init = &slot_init;
    handle->read = &slot_read;
    handle->write = &slot_write;
    handle->write_without_read_return_status = &slot_write_no_status;
    handle->release = &slot_release;
    handle->close = &slot_close;
    handle->command_channel_get = &slot_channel;
    handle->detect_device_status = firmware_slots_ ? &slot_detect : nullptr;
    handle->firmware_download = firmware_slots_ ? &slot_firmware : nullptr;
}

void ControlChannel::enable_firmware_slots(std::int32_t status, int result) {
    firmware_slots_ = true;
    device_status_ = status;
    firmware_result_ = result;
}

// Replaces what is left of an earlier script. slot_detect hands the values out front to back, one
// per successful call, then falls back to device_status_.
void ControlChannel::script_device_status(std::vector<std::int32_t> statuses) {
    scripted_statuses_.assign(statuses.begin(), statuses.end());
}

// A nonzero value makes slot_detect return it before a status is written or taken off the script.
void ControlChannel::set_detect_result(int result) {
    detect_result_ = result;
}

int ControlChannel::slot_open(void* driver, void* param) {
    if (driver == nullptr || param == nullptr) {
        return kArgument;
    }
    ++self(driver)->calls_.open;
    return 0;
}

int ControlChannel::slot_init(void* driver, void* /*param*/) {
    if (driver == nullptr) {
        return kArgument;
    }
    ++self(driver)->calls_.init;
    return 0;
}

int ControlChannel::slot_release(void* driver, void* param) {
    if (driver == nullptr || param == nullptr) {
        return kArgument;
    }
    ++self(driver)->calls_.release;
    return 0;
}

int ControlChannel::slot_close(void* driver) {
    if (driver == nullptr) {
        return kArgument;
    }
    ++self(driver)->calls_.close;
    return 0;
}

int ControlChannel::slot_channel(void* driver, std::uint32_t* channel) {
    if (channel == nullptr) {
        return kArgument;
    }
    // The output pointer is tested first because a null driver still stores 0 through it.
    if (driver == nullptr) {
        *channel = 0;
        return kArgument;
    }
    ++self(driver)->calls_.channel;
    *channel = self(driver)->channel_;
    return 0;
}

int ControlChannel::slot_detect(void* driver, void* /*reserved*/, std::int32_t* status) {
    if (driver == nullptr || status == nullptr) {
        return kArgument;
    }
    ControlChannel& channel = *self(driver);
    ++channel.calls_.detect;
    if (channel.detect_result_ != 0) {
        return channel.detect_result_;
    }
    if (!channel.scripted_statuses_.empty()) {
        *status = channel.scripted_statuses_.front();
        channel.scripted_statuses_.pop_front();
        return 0;
    }
    *status = channel.device_status_;
    return 0;
}

int ControlChannel::slot_firmware(void* driver, char* file_name, std::uint8_t* data,
                                  std::uint32_t length, ir_progress_callback callback, void* user) {
    if (driver == nullptr || file_name == nullptr || data == nullptr) {
        return kArgument;
    }
    ControlChannel& channel = *self(driver);
    ++channel.calls_.firmware;
    channel.download_.file_name = file_name;
    // A copy, so the record stays valid after the caller frees its buffer.
    channel.download_.data.assign(data, data + length);
    channel.download_.had_callback = callback != nullptr;
    if (callback != nullptr) {
        // A single report of 1.0 covers the whole download. It points to a local variable, so the
        // callback must not keep the pointer.
        float done = 1.0f;
        callback(&done, user);
    }
    return self(driver)->firmware_result_;
}

int ControlChannel::slot_read(void* driver, usb_cmd_param* param, std::uint8_t* frame,
                              std::uint16_t length) {
    std::size_t header = checked_header(driver, param, frame, length);
    if (header == 0) {
        return kArgument;
    }
    ControlChannel& channel = *self(driver);
    ++channel.calls_.read;
    // Only the header is sent; the rest of the frame is room for the answer. A 48-byte frame with
    // an 18-byte header asks for 30 bytes. With no room at all the module answers a phase error,
    // returned as kWrongReadStatus.
    Answer answer = channel.module_.exchange(Direction::read, frame, header, length - header,
                                             param->polling_time);
    if (!answer.delivered) {
        return kTransfer;
    }
    if (answer.status != kStatusDone || answer.data.size() != length - header) {
        return kWrongReadStatus;
    }
    // The size was compared above, so the copy fills the buffer exactly; on the error paths the
    // buffer is left unchanged.
    std::memcpy(frame + header, answer.data.data(), answer.data.size());
    return 0;
}

int ControlChannel::slot_write(void* driver, usb_cmd_param* param, std::uint8_t* frame,
                               std::uint16_t length) {
    if (checked_header(driver, param, frame, length) == 0) {
        return kArgument;
    }
    ControlChannel& channel = *self(driver);
    ++channel.calls_.write;
    Answer answer =
        channel.module_.exchange(Direction::write, frame, length, 0, param->polling_time);
    if (!answer.delivered) {
        return kTransfer;
    }
    // Polls: each busy answer costs one from the budget; 0 behaves as 65536 (16-bit wrap).
    std::uint32_t budget = param->polling_time == 0 ? 65536u : param->polling_time;
    // With a polling_time of 3, two busy answers still leave a poll for the final status and three
    // do not. The module has already applied the command by now, so a register may have changed
    // even when this returns kNoFinalStatus.
    if (answer.busy_polls >= budget) {
        return kNoFinalStatus;
    }
    if (answer.status == kStatusDone) {
        return 0;
    }
    return answer.status == kStatusDataReady ? kWrongFinal : kNoFinalStatus;
}

int ControlChannel::slot_write_no_status(void* driver, usb_cmd_param* param, std::uint8_t* frame,
                                         std::uint16_t length) {
    if (checked_header(driver, param, frame, length) == 0) {
        return kArgument;
    }
    ControlChannel& channel = *self(driver);
    ++channel.calls_.write_without_status;
    Answer answer =
        channel.module_.exchange(Direction::write_no_status, frame, length, 0, param->polling_time);
    // Only a lost frame is reported. A CRC or phase error in answer.status still returns 0,
    // because this kind of write does not ask for a status.
    return answer.delivered ? 0 : kTransfer;
}

}  // namespace simmod
