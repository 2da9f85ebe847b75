// One simulated device on the bus: its descriptors, its requests and its video stream. The bus
// (sim_libusb.cpp) owns the devices and calls them under its lock, except for the vendor command
// channel, which runs under the device's own command lock so a slow responder never blocks the
// bus.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <libusb.h>

#include "sim_i2c_bridge.h"
#include "sim_module.h"
#include "thermal_scene.h"
#include "usb_sim.h"

namespace usbsim {

struct EndpointSpec {
    libusb_endpoint_descriptor descriptor{};
    std::vector<std::uint8_t> extra;  // class-specific descriptors after the endpoint
};

struct InterfaceSpec {
    std::uint8_t cls = 0;
    std::uint8_t subclass = 0;
    std::uint8_t protocol = 0;
    std::vector<std::uint8_t> extra;
    std::vector<EndpointSpec> endpoints;
};

// The module's class-specific descriptors.
std::vector<std::uint8_t> module_control_extra();
std::vector<std::uint8_t> module_stream_extra();

// Size of the UVC 1.0 probe and commit block.
constexpr std::size_t kProbeBytes = 26;
// Bytes of one bulk payload (header included) that the module announces.
constexpr std::uint32_t kPayloadBytes = 0x8000;
constexpr std::size_t kPayloadHeaderBytes = 12;

class Device {
public:
    Device(int id, const usbsim_device_config& config);

    int id() const { return id_; }
    const libusb_device_descriptor& descriptor() const { return descriptor_; }
    // A deep copy in the layout libusb hands out; freed by free_config().
    libusb_config_descriptor* make_config() const;
    static void free_config(libusb_config_descriptor* config);
    // The configuration as the device sends it: configuration descriptor, interface association,
    // then each interface with its class-specific descriptors and endpoints. With `other_speed`,
    // the other-speed configuration (the packet sizes of full speed).
    std::vector<std::uint8_t> config_bytes(bool other_speed) const;
    // String `index` (1 manufacturer, 2 product, 3 serial); false when there is none.
    bool string(std::uint8_t index, std::string& out) const;
    bool has_interface(int number) const {
        return configuration_ != 0 && number >= 0 &&
               static_cast<std::size_t>(number) < interfaces_.size();
    }
    // An endpoint of the configuration (not endpoint 0); null when there is none.
    const libusb_endpoint_descriptor* find_endpoint(std::uint8_t address) const;
    // bConfigurationValue now: 1, or 0 when the host unconfigured the device.
    std::uint8_t configuration() const { return configuration_; }
    void set_configuration(std::uint8_t value) { configuration_ = value; }

    // Standard requests to the device, an interface or an endpoint (chapter 9 of USB 2.0); returns
    // bytes moved or a libusb error (a stall is LIBUSB_ERROR_PIPE). Bus lock held.
    int standard_request(std::uint8_t request_type, std::uint8_t request, std::uint16_t value,
                         std::uint16_t index, std::uint8_t* data, std::uint16_t length);
    // Class requests; returns bytes moved or a libusb error. Bus lock held.
    int class_request(std::uint8_t request_type, std::uint8_t request, std::uint16_t value,
                      std::uint16_t index, std::uint8_t* data, std::uint16_t length);
    // Vendor command channel and I2C bridge; bus lock NOT held.
    int vendor_request(std::uint8_t request_type, std::uint8_t request, std::uint16_t value,
                       std::uint16_t index, std::uint8_t* data, std::uint16_t length);
    void set_responder(const usbsim_command_responder* responder);
    int palette();
    simmod::Module& module() { return module_; }
    I2cBridge& i2c() { return i2c_; }

    // Streaming, bus lock held.
    void release_stream_interface();
    bool stream_active() const { return committed_; }
    // Microseconds (steady clock) at which the next payload may go; ~0 when none will.
    std::uint64_t next_payload_due() const;
    // Fills one bulk payload into `buffer`; returns its length.
    int fill_payload(std::uint8_t* buffer, int capacity, std::uint64_t now_us);

    std::uint32_t interval_us = 40000;
    int budget = -1;
    std::uint32_t frame_bytes = static_cast<std::uint32_t>(vexmor::sim::kSceneFrameBytes);
    std::uint32_t frames_sent = 0;
    std::uint32_t scene_turn_frames = vexmor::sim::SceneSettings{}.hot_turn_frames;
    bool attached = true;
    // Set when the host cancels a stream transfer, cleared by the next commit. A real camera keeps
    // streaming while its host stops, so a transfer that the host's completion callback
    // resubmitted just after the cancel (libuvc reads its running flag without a lock) completes
    // within a frame; the bus completes such transfers at once instead, even when a test's frame
    // budget is spent.
    bool stream_stopping = false;

private:
    void start_frame(std::uint64_t now_us);

    int id_;
    libusb_device_descriptor descriptor_{};
    std::string manufacturer_ = "Vexmor";
    std::string product_;
    bool has_product_ = false;
    std::string serial_;
    std::vector<InterfaceSpec> interfaces_;
    std::vector<std::uint8_t> association_;  // interface association descriptor
    std::uint8_t configuration_ = 1;

    std::uint8_t probe_[kProbeBytes]{};
    bool committed_ = false;
    std::vector<std::uint8_t> frame_;
    std::size_t frame_offset_ = 0;
    bool in_frame_ = false;
    std::uint8_t fid_ = 0;
    std::uint32_t frame_number_ = 0;
    std::uint64_t next_frame_us_ = 0;

    // Vendor command channel.
    std::mutex command_mutex_;
    usbsim_command_responder responder_{};
    bool has_responder_ = false;
    simmod::Module module_;
    I2cBridge i2c_{module_};
    // Where the module's channel stands: the answer of the last frame, the busy answers still to
    // give, and whether a read's data is waiting.
    simmod::Answer answer_;
    bool have_answer_ = false;
    bool data_pending_ = false;
    std::uint32_t busy_left_ = 0;
    vexmor::sim::SceneSettings scene_;
};

}  // namespace usbsim
