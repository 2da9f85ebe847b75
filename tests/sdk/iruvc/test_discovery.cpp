// Device discovery through Debian's libuvc on the simulated bus: which devices are cameras, which
// interface controls them, finding one of identical cameras, and refusing bad descriptors.
#include <gtest/gtest.h>

#include <libusb.h>
#include <libuvc/libuvc.h>

#include <cstdlib>
#include <vector>

#include "iruvc.h"
#include "usb_sim.h"
#include "usb_sim_fixture.h"
#include "uvc_discovery.h"

namespace {

using vexmor::test::LogCapture;
using vexmor::test::UsbSimTest;

// Bus address of a listed device: the simulated bus numbers devices by their id.
int sim_id(uvc_device_t* dev) {
    // uvc_device_t is opaque to callers, so the libusb device inside it is reached through
    // uvcpriv's view of the structure.
    return libusb_get_device_address(uvcpriv::device(dev)->usb_dev);
}

// Gives a test an empty simulated bus and its own libuvc context. The helpers turn devices into
// bus ids and release them, so tests compare plain numbers and hold no references.
class Discovery : public UsbSimTest {
protected:
    void SetUp() override {
        UsbSimTest::SetUp();
        // The base set-up may leave devices on the bus; the tests count exactly those they add.
        usbsim_bus_clear();
        ASSERT_EQ(uvc_init(&ctx_, nullptr), UVC_SUCCESS);
    }
    void TearDown() override {
        // The context is released while the simulated bus is still up, before the base takes it
        // down.
        uvc_exit(ctx_);
        UsbSimTest::TearDown();
    }
    std::vector<int> listed() {
        std::vector<int> ids;
        uvc_device_t** list = nullptr;
        EXPECT_EQ(uvcGetDeviceList(ctx_, &list), UVC_SUCCESS);
        // The list ends with a null entry, and the pointer itself stays null when the listing
        // failed, because the check above does not stop the helper.
        for (uvc_device_t** p = list; p != nullptr && *p != nullptr; ++p) {
            ids.push_back(sim_id(*p));
        }
        // The 1 also drops the list's references to its devices, so the ids had to be read before.
        uvc_free_device_list(list, 1);
        return ids;
    }
    // uvcFindDevice's result and, on success, the found device's id.
    std::pair<int, int> find(int vid, int pid, const char* product, int index) {
        uvc_device_t* dev = nullptr;
        const int r = uvcFindDevice(ctx_, &dev, vid, pid, product, index);
        // Stays 0 on failure, which makes the second value meaningful only when the first is
        // success.
        int id = 0;
        if (r == UVC_SUCCESS) {
            id = sim_id(dev);
            // A found device comes with a reference that the caller has to give back.
            uvc_unref_device(dev);
        }
        return {r, id};
    }
    uvc_context_t* ctx_ = nullptr;
};

TEST_F(Discovery, InterposedScanAndStopAreTheOnesLibuvcUses) {
    // The tests that go through uvc_open depend on this: if libuvc called its own scan, they would
    // not exercise the project's rules.
    EXPECT_TRUE(iruvc_discovery_interposed());
}

TEST_F(Discovery, ListingRules) {
    struct Case {
        uint16_t vid;
        uint16_t pid;
        uint8_t stream_class;
        uint8_t stream_subclass;
        uint8_t control_class;
        bool listed;
    };
    // The product ids 0x8201, 0x8205 and 0x8208 of vendor 0x199E are refused although their
    // interfaces are proper UVC, while 0x8209 is listed. The vendor-class rows show the reverse:
    // class 255 counts for 0x8101 and 0x8102 of that vendor only, not for 0x8103 or for the same
    // product id under another vendor.
    const Case cases[] = {
        {USBSIM_MODULE_VID, USBSIM_MODULE_PID, 14, 2, 14, true},  // UVC streaming
        {USBSIM_MODULE_VID, USBSIM_MODULE_PID, 255, 0, 6, true},  // only a still-image interface
        {0x199E, 0x8205, 14, 2, 14, false},                       // never a camera
        {0x199E, 0x8201, 14, 2, 14, false},
        {0x199E, 0x8208, 14, 2, 14, false},
        {0x199E, 0x8209, 14, 2, 14, true},
        {0x199E, 0x8101, 255, 2, 255, true},  // vendor streaming of these two products
        {0x199E, 0x8102, 255, 2, 255, true},
        {0x199E, 0x8103, 255, 2, 255, false},
        {0x1234, 0x8101, 255, 2, 255, false},
    };
    for (const Case& c : cases) {
        usbsim_bus_clear();
        usbsim_device_config config;
        usbsim_device_config_default(&config);
        config.vid = c.vid;
        config.pid = c.pid;
        config.stream_class = c.stream_class;
        config.stream_subclass = c.stream_subclass;
        config.control_class = c.control_class;
        const int id = usbsim_device_add(&config);
        const std::vector<int> ids = listed();
        EXPECT_EQ(ids.size(), c.listed ? 1u : 0u)
            << std::hex << c.vid << ":" << c.pid << " class " << std::dec << int(c.stream_class);
        // The size check above lets the test go on after a failure, so the list may be empty here.
        if (c.listed && !ids.empty()) {
            EXPECT_EQ(ids[0], id);
        }
    }
}

TEST_F(Discovery, UnreadableDevicesAreSkippedAndAFailedListingFails) {
    const int a = add_module(14, 1);
    const int b = add_module(14, 1);
    const int c = add_module(14, 1);
    // The two faults break different reads, the configuration descriptor of one device and the
    // device descriptor of the next. Neither may end the listing, so the third device is still
    // found.
    usbsim_fault config_fault{USBSIM_FAULT_CONFIG_DESC, a, -1, 0, -1, LIBUSB_ERROR_IO};
    usbsim_fault desc_fault{USBSIM_FAULT_DEVICE_DESC, b, -1, 0, -1, LIBUSB_ERROR_IO};
    usbsim_fault_add(&config_fault);
    usbsim_fault_add(&desc_fault);
    EXPECT_EQ(listed(), std::vector<int>{c});
    usbsim_fault_clear();
    // This fault strikes twice and then wears off: the direct listing takes the first, the one
    // inside find the second, and the last call sees all three devices. The caller gets an I/O
    // error although libusb reported a lack of memory.
    usbsim_fault list_fault{USBSIM_FAULT_LIST, -1, -1, 0, 2, LIBUSB_ERROR_NO_MEM};
    usbsim_fault_add(&list_fault);
    uvc_device_t** list = nullptr;
    EXPECT_EQ(uvcGetDeviceList(ctx_, &list), UVC_ERROR_IO);
    EXPECT_EQ(find(0, 0, nullptr, 0).first, UVC_ERROR_IO);
    EXPECT_EQ(listed().size(), 3u);
}

TEST_F(Discovery, IdenticalModulesAreFoundByIndexInListOrder) {
    const int first = add_module(14, 1);
    const int second = add_module(14, 1);
    const int other = add_module(14, 1, USBSIM_MODULE_VID, 0x1111, "Other");
    EXPECT_EQ(find(USBSIM_MODULE_VID, USBSIM_MODULE_PID, USBSIM_MODULE_PRODUCT, 0),
              std::make_pair(0, first));
    EXPECT_EQ(find(USBSIM_MODULE_VID, USBSIM_MODULE_PID, USBSIM_MODULE_PRODUCT, 1),
              std::make_pair(0, second));
    EXPECT_EQ(find(USBSIM_MODULE_VID, USBSIM_MODULE_PID, USBSIM_MODULE_PRODUCT, 2).first,
              UVC_ERROR_NO_DEVICE);
    EXPECT_EQ(find(USBSIM_MODULE_VID, USBSIM_MODULE_PID, USBSIM_MODULE_PRODUCT, -1).first,
              UVC_ERROR_NO_DEVICE);
    // Zero ids and a null product match anything, and the index counts matching devices only. The
    // other camera is therefore number 2 among all three but number 0 once its product is given.
    EXPECT_EQ(find(0, 0, nullptr, 0), std::make_pair(0, first));
    EXPECT_EQ(find(0, 0, nullptr, 2), std::make_pair(0, other));
    EXPECT_EQ(find(0, 0, "Other", 0), std::make_pair(0, other));
    // The product must match as a whole; a prefix is not enough.
    EXPECT_EQ(find(0, 0, "Othe", 0).first, UVC_ERROR_NO_DEVICE);
}

TEST_F(Discovery, AProductArgumentNeverMatchesADeviceWithoutProductString) {
    const int nameless = add_module(14, 1, USBSIM_MODULE_VID, USBSIM_MODULE_PID, nullptr);
    // An empty product string is still a condition, which a device without a string cannot meet.
    // Only null leaves the product out of the search, as the next line shows.
    EXPECT_EQ(find(USBSIM_MODULE_VID, USBSIM_MODULE_PID, "", 0).first, UVC_ERROR_NO_DEVICE);
    EXPECT_EQ(find(USBSIM_MODULE_VID, USBSIM_MODULE_PID, nullptr, 0), std::make_pair(0, nameless));
}

TEST_F(Discovery, ControlInterfaceKinds) {
    struct Case {
        uint8_t cls;
        uint8_t subclass;
        uint16_t vid;
        int result;
    };
    const Case cases[] = {
        {14, 1, USBSIM_MODULE_VID, UVC_SUCCESS},
        {6, 1, USBSIM_MODULE_VID, UVC_SUCCESS},
        {255, 1, USBSIM_MODULE_VID, UVC_SUCCESS},
        {255, 1, 0x1234, UVC_SUCCESS},  // whatever the vendor
        {255, 2, USBSIM_MODULE_VID, UVC_ERROR_INVALID_DEVICE},
        {3, 1, USBSIM_MODULE_VID, UVC_ERROR_INVALID_DEVICE},
    };
    for (const Case& c : cases) {
        usbsim_bus_clear();
        add_module(c.cls, c.subclass, c.vid);
        uvc_device_t* dev = nullptr;
        // Finding succeeds for all six rows, the unsuitable control interfaces included. Those are
        // turned down only when the device's information is read.
        ASSERT_EQ(uvcFindDevice(ctx_, &dev, 0, 0, nullptr, 0), UVC_SUCCESS);
        uvcpriv::DeviceInfo* info = nullptr;
        EXPECT_EQ(uvcGetDeviceInfo(dev, &info), c.result) << int(c.cls) << "/" << int(c.subclass);
        // The pointer stays null for the refused kinds, so there is nothing to look at or free.
        if (info != nullptr) {
            EXPECT_EQ(info->ctrl_if.bInterfaceNumber, USBSIM_CONTROL_INTERFACE);
            EXPECT_EQ(info->ctrl_if.bEndpointAddress, USBSIM_STATUS_ENDPOINT);
            // The version is binary-coded decimal: 0x0100 is UVC 1.0.
            EXPECT_EQ(info->ctrl_if.bcdUVC, 0x0100);
            const auto* s = static_cast<const uvcpriv::StreamingInterface*>(info->stream_ifs);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->bInterfaceNumber, USBSIM_STREAM_INTERFACE);
            EXPECT_EQ(s->bEndpointAddress, USBSIM_STREAM_ENDPOINT);
            uvc_free_device_info(info);
        }
        uvc_unref_device(dev);
    }
}

// uvc_open runs the project's scan: a camera whose only control interface is a still-image one
// opens, and streams.
TEST_F(Discovery, StillImageAndVendorControlInterfacesOpenThroughLibuvc) {
    for (uint8_t cls : {uint8_t{6}, uint8_t{255}}) {
        usbsim_bus_clear();
        add_module(cls, 1);
        uvc_device_t* dev = nullptr;
        ASSERT_EQ(uvcFindDevice(ctx_, &dev, 0, 0, nullptr, 0), UVC_SUCCESS);
        uvc_device_handle_t* devh = nullptr;
        ASSERT_EQ(uvc_open(dev, &devh), UVC_SUCCESS) << int(cls);
        uvc_stream_ctrl_t ctrl{};
        // Negotiation goes through libuvc's parsed descriptors, so success here shows that the
        // scan filled in the streaming side as well as the control side.
        EXPECT_EQ(uvc_get_stream_ctrl_format_size(devh, &ctrl, UVC_FRAME_FORMAT_YUYV, 256, 386, 25),
                  UVC_SUCCESS);
        // 256 x 386 pixels at 2 bytes each make 197632 bytes, which is 0x30400.
        EXPECT_EQ(ctrl.dwMaxVideoFrameSize, 0x30400u);
        uvc_close(devh);
        uvc_unref_device(dev);
    }
}

TEST_F(Discovery, TheVideoLayerOpensTheSecondOfTwoIdenticalModules) {
    add_module(14, 1);
    const int second = add_module(14, 1);
    ir_video_handle* video = nullptr;
    ASSERT_EQ(ir_video_handle_create(&video), 0);
    iruvc_handle* h = iruvc_camera_handle_create(video);
    // The third member picks among cameras with the same ids, counted from 0, so 1 asks for the
    // second.
    ir_open_request request{USBSIM_MODULE_PID, USBSIM_MODULE_VID, 1};
    ASSERT_EQ(iruvc_camera_open(h, &request), 0);
    EXPECT_EQ(iruvc_get_same_idx(h), 1u);
    EXPECT_EQ(sim_id(h->dev), second);
    EXPECT_EQ(iruvc_camera_close(h), 0);
    // With two modules the valid indexes are 0 and 1, so 2 is the first that cannot be found. The
    // -4 in the log is libuvc's code for no such device.
    request.same_idx = 2;
    LogCapture log;
    EXPECT_EQ(iruvc_camera_open(h, &request), -618);
    EXPECT_TRUE(log.contains("uvc camera find device failed (uvc_error_code:-4)"));
    // A failed open leaves no context behind, so the handle is deleted below without another
    // close.
    EXPECT_EQ(h->ctx, nullptr);
    iruvc_camera_handle_delete(h);
    ir_video_handle_delete(&video);
}

TEST_F(Discovery, ACameraBeyondTheSixtyFourthEntryCannotBeOpened) {
    // The fillers take product ids 0x5000 to 0x503F and the first 64 places in the list, which
    // puts the module in place 65.
    for (int i = 0; i < 64; ++i) {
        add_module(14, 1, USBSIM_MODULE_VID, static_cast<uint16_t>(0x5000 + i), "filler");
    }
    add_module(14, 1);
    ir_video_handle* video = nullptr;
    ASSERT_EQ(ir_video_handle_create(&video), 0);
    iruvc_handle* h = iruvc_camera_handle_create(video);
    ir_open_request request{USBSIM_MODULE_PID, USBSIM_MODULE_VID, 0};
    // The code differs from the -618 of a search that finds nothing, as the module is on the bus
    // but past the entries that the open considers.
    EXPECT_EQ(iruvc_camera_open(h, &request), -619);
    // 0x503F is the last filler, in place 64, and it still opens: the limit lies right behind it.
    request.pid = 0x5000 + 63;
    EXPECT_EQ(iruvc_camera_open(h, &request), 0);
    iruvc_camera_close(h);
    iruvc_camera_handle_delete(h);
    ir_video_handle_delete(&video);
}

TEST_F(Discovery, OpenAndClaimFailuresFailTheOpen) {
    add_module(14, 1);
    ir_video_handle* video = nullptr;
    ASSERT_EQ(ir_video_handle_create(&video), 0);
    iruvc_handle* h = iruvc_camera_handle_create(video);
    ir_open_request request{USBSIM_MODULE_PID, USBSIM_MODULE_VID, 0};
    for (int kind : {int{USBSIM_FAULT_OPEN}, int{USBSIM_FAULT_CLAIM}}) {
        // Without this the open fault of the first round would still be active in the second, and
        // the claim would never be reached.
        usbsim_fault_clear();
        // The descriptor reads of the listing open the device too; they go on without strings.
        usbsim_fault fault{kind, -1, -1, 0, -1, LIBUSB_ERROR_ACCESS};
        usbsim_fault_add(&fault);
        LogCapture log;
        EXPECT_EQ(iruvc_camera_open(h, &request), -618) << kind;
        EXPECT_TRUE(log.contains("uvc camera open device failed (uvc_error_code:"));
        // The same handle is opened again in the next round, so a failure at either step must
        // leave all three pointers null.
        EXPECT_EQ(h->devh, nullptr);
        EXPECT_EQ(h->dev, nullptr);
        EXPECT_EQ(h->ctx, nullptr);
    }
    iruvc_camera_handle_delete(h);
    ir_video_handle_delete(&video);
}

// Descriptor bytes that libuvc's own parser would loop on, overrun or index past the
// configuration with are refused before it sees them.
TEST_F(Discovery, BadControlDescriptorsAreRefused) {
    // The header block fills bytes 0 to 12, and its last byte is the streaming interface number.
    // The camera terminal starts at 13, so byte 13 is its length and byte 13 + 14 its control
    // size. Each variant changes one of these in a fresh copy.
    std::vector<uint8_t> good(256);
    good.resize(usbsim_module_control_extra(good.data(), good.size()));
    std::vector<std::vector<uint8_t>> bad;
    bad.push_back(good);
    bad.back()[13] = 0;  // a zero-length block after the header
    bad.push_back(good);
    bad.back()[13] = 200;  // a block longer than what remains
    bad.push_back(good);
    bad.back()[12] = 5;  // the header names interface 5 of a two-interface configuration
    bad.push_back(good);
    bad.back()[13 + 14] = 40;  // the camera terminal's control size runs past its block
    for (const auto& bytes : bad) {
        usbsim_bus_clear();
        usbsim_device_config config;
        usbsim_device_config_default(&config);
        config.control_extra = bytes.data();
        config.control_extra_length = bytes.size();
        usbsim_device_add(&config);
        uvc_device_t* dev = nullptr;
        // The search does not reject these devices, so the refusals below come from the reading of
        // the class-specific bytes.
        ASSERT_EQ(uvcFindDevice(ctx_, &dev, 0, 0, nullptr, 0), UVC_SUCCESS);
        uvcpriv::DeviceInfo* info = nullptr;
        EXPECT_EQ(uvcGetDeviceInfo(dev, &info), UVC_ERROR_INVALID_DEVICE);
        EXPECT_EQ(info, nullptr);
        uvc_device_handle_t* devh = nullptr;
        // Asked a second time through libuvc's own entry point, which has to give the same refusal
        // and not only the project's direct call.
        EXPECT_EQ(uvc_open(dev, &devh), UVC_ERROR_INVALID_DEVICE);
        uvc_unref_device(dev);
    }
}

TEST_F(Discovery, BadStreamingDescriptorsAreRefused) {
    std::vector<uint8_t> good(256);
    good.resize(usbsim_module_stream_extra(good.data(), good.size()));
    std::vector<std::vector<uint8_t>> bad;
    bad.push_back(good);
    bad.back()[14] = 0;  // zero-length format block
    bad.push_back(good);
    // The offsets are 14 for the input header, 27 for the format block and 25 for the count inside
    // the frame. Nine intervals would need 26 + 9 x 4 = 62 bytes, and the frame block has 30.
    bad.back()[14 + 27 + 25] = 9;  // nine frame intervals in room for one
    bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 14));
    // Joins the 14-byte input header to what follows byte 41 = 14 + 27, which leaves out exactly
    // the format block.
    bad.back().insert(bad.back().end(), good.begin() + 41, good.end());  // a frame without format
    for (const auto& bytes : bad) {
        usbsim_bus_clear();
        usbsim_device_config config;
        usbsim_device_config_default(&config);
        config.stream_extra = bytes.data();
        config.stream_extra_length = bytes.size();
        usbsim_device_add(&config);
        uvc_device_t* dev = nullptr;
        ASSERT_EQ(uvcFindDevice(ctx_, &dev, 0, 0, nullptr, 0), UVC_SUCCESS);
        uvcpriv::DeviceInfo* info = nullptr;
        EXPECT_EQ(uvcGetDeviceInfo(dev, &info), UVC_ERROR_INVALID_DEVICE);
        uvc_unref_device(dev);
        dev_cfg entry{USBSIM_MODULE_PID, USBSIM_MODULE_VID, nullptr};
        iruvc_camera_format formats[IRUVC_MAX_FORMATS] = {};
        // The video layer's format query has to fail on the same bytes, with a code of its own in
        // place of libuvc's.
        EXPECT_EQ(iruvc_camera_info_get(&entry, formats), -617);
    }
}

}  // namespace
