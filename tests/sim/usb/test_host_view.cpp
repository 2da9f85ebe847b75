// What a host tool sees of the simulated bus: lsusb, run with the simulated library in place of
// the system's libusb, lists the module as it lists a real one, and every libusb function that
// the bus's clients import is one the simulated library defines.
#include <gtest/gtest.h>

#include <libusb.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "usb_sim.h"

namespace {

struct CommandResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a shell command; its standard error goes to a file of its own.
CommandResult run(const std::string& command) {
    char path[] = "/tmp/vexmor_usb_sim_XXXXXX";
    const int fd = mkstemp(path);
    CommandResult r;
    if (fd < 0) {
        return r;
    }
    close(fd);
    FILE* pipe = popen((command + " 2>" + path).c_str(), "r");
    if (pipe != nullptr) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
            r.out.append(buffer, n);
        }
        const int status = pclose(pipe);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::ifstream err(path);
    r.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    unlink(path);
    return r;
}

std::string directory_of(const std::string& path) {
    return path.substr(0, path.find_last_of('/'));
}

// A program of the system run with the simulated bus loaded in place of libusb.
CommandResult run_on_simulated_bus(const std::string& command) {
    std::string env = "env LD_LIBRARY_PATH='" + directory_of(VEXMOR_USB_SIM_LIBRARY) + "'";
    const std::string preload = VEXMOR_USB_SIM_PRELOAD;
    if (!preload.empty()) {
        // A sanitized library needs its runtime loaded first; the tool's own leaks are not ours.
        env += " LD_PRELOAD='" + preload + "' ASAN_OPTIONS=detect_leaks=0";
    }
    return run(env + " " + command);
}

// Lines with their runs of blanks collapsed to one space and no blanks at either end.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::string squeezed;
        for (char c : line) {
            if (c == ' ' || c == '\t') {
                if (!squeezed.empty() && squeezed.back() != ' ') {
                    squeezed += ' ';
                }
            } else {
                squeezed += c;
            }
        }
        while (!squeezed.empty() && squeezed.back() == ' ') {
            squeezed.pop_back();
        }
        lines.push_back(squeezed);
    }
    return lines;
}

std::string hex16(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof(text), "0x%04x", value & 0xFFFFu);
    return text;
}

TEST(HostView, LsusbListsTheModuleAsARealOne) {
    libusb_context* ctx = nullptr;
    ASSERT_EQ(libusb_init(&ctx), 0);
    libusb_device** devices = nullptr;
    ASSERT_EQ(libusb_get_device_list(ctx, &devices), 1);
    libusb_config_descriptor* config = nullptr;
    ASSERT_EQ(libusb_get_config_descriptor(devices[0], 0, &config), 0);
    const unsigned total = config->wTotalLength;
    libusb_free_config_descriptor(config);
    libusb_free_device_list(devices, 1);
    libusb_exit(ctx);
    ASSERT_GT(total, 9u);

    const CommandResult lsusb = run_on_simulated_bus("lsusb -v");
    ASSERT_EQ(lsusb.status, 0) << lsusb.err;
    // No request refused in a way the tool reports.
    EXPECT_EQ(lsusb.err, "");
    const std::vector<std::string> lines = lines_of(lsusb.out);

    // In the order of the listing: identity, configuration, the UVC 1.0 control interface with
    // its units and status endpoint, the streaming interface with the YUY2 256 x 386 frame at
    // 25 fps (an interval of 400000 x 100 ns) and the bulk endpoint, then endpoint 0's answers.
    const std::vector<std::string> expected = {
        "Bus 001 Device 001: ID 3474:4321",
        "bcdUSB 2.00",
        "idVendor 0x3474",
        "idProduct 0x4321",
        "bNumConfigurations 1",
        "wTotalLength " + hex16(total),
        "bNumInterfaces 2",
        "Interface Association:",
        "bFunctionClass 14 Video",
        "iFunction 2 " USBSIM_MODULE_PRODUCT,
        "bInterfaceClass 14 Video",
        "bInterfaceSubClass 1 Video Control",
        "bDescriptorSubtype 1 (HEADER)",
        "bcdUVC 1.00",
        "wTotalLength 0x0033",
        "baInterfaceNr( 0) 1",
        "bDescriptorSubtype 2 (INPUT_TERMINAL)",
        "wTerminalType 0x0201 Camera Sensor",
        "bDescriptorSubtype 5 (PROCESSING_UNIT)",
        "bDescriptorSubtype 3 (OUTPUT_TERMINAL)",
        "wTerminalType 0x0101 USB Streaming",
        "bEndpointAddress 0x83 EP 3 IN",
        "Transfer Type Interrupt",
        "bInterfaceClass 14 Video",
        "bInterfaceSubClass 2 Video Streaming",
        "bDescriptorSubtype 1 (INPUT_HEADER)",
        "wTotalLength 0x0047",
        "bEndpointAddress 0x81 EP 1 IN",
        "bTerminalLink 3",
        "bDescriptorSubtype 4 (FORMAT_UNCOMPRESSED)",
        "guidFormat {32595559-0000-0010-8000-00aa00389b71}",
        "bBitsPerPixel 16",
        "bDescriptorSubtype 5 (FRAME_UNCOMPRESSED)",
        "wWidth 256",
        "wHeight 386",
        "dwMaxVideoFrameBufferSize 197632",
        "dwDefaultFrameInterval 400000",
        "bFrameIntervalType 1",
        "dwFrameInterval( 0) 400000",
        "bEndpointAddress 0x81 EP 1 IN",
        "Transfer Type Bulk",
        "wMaxPacketSize 0x0200 1x 512 bytes",
        "Device Qualifier (for other device speed):",
        "Device Status: 0x0000",
        "(Bus Powered)",
    };
    std::size_t at = 0;
    for (const std::string& want : expected) {
        // Names come from the system's hardware database and its USB devices in sysfs: a line
        // may lack the name of a class, and the device line may carry names after the ids.
        auto matches = [&want](const std::string& line) {
            return line == want || line.rfind(want + " ", 0) == 0 ||
                   (line.find(' ') != std::string::npos && want.rfind(line + " ", 0) == 0);
        };
        std::size_t i = at;
        while (i < lines.size() && !matches(lines[i])) {
            ++i;
        }
        ASSERT_LT(i, lines.size()) << "\"" << want << "\" not found after line " << at << ":\n"
                                   << lsusb.out;
        at = i + 1;
    }

    // The only warning is the one every valid UVC 1.0 processing unit gets: the tool reads it
    // with the layout of UVC 1.1, which has one more byte.
    std::string subtype;
    for (const std::string& line : lines) {
        if (line.rfind("bDescriptorSubtype ", 0) == 0) {
            subtype = line;
        }
        if (line.find("Warning") != std::string::npos ||
            line.find("(error)") != std::string::npos || line.find("can't") != std::string::npos ||
            line.find("Couldn't") != std::string::npos) {
            EXPECT_EQ(line, "Warning: Descriptor too short");
            EXPECT_EQ(subtype, "bDescriptorSubtype 5 (PROCESSING_UNIT)");
        }
    }
}

// The libusb functions each of `files` imports or defines, from one run of readelf over them all:
// the dynamic symbols of shared objects and executables, or the symbol tables of object files.
enum class Table { dynamic, object };
std::map<std::string, std::set<std::string>> symbols(const std::vector<std::string>& files,
                                                     Table table, bool defined) {
    std::string command =
        std::string("readelf -W ") + (table == Table::dynamic ? "--dyn-syms" : "--syms");
    std::map<std::string, std::set<std::string>> names;
    for (const std::string& file : files) {
        command += " '" + file + "'";
        names[file];
    }
    const CommandResult readelf = run(command);
    EXPECT_EQ(readelf.status, 0) << command << ": " << readelf.err;
    // With more than one file, each file's tables follow a line "File: name".
    std::string file = files.size() == 1 ? files.front() : std::string();
    for (const std::string& line : lines_of(readelf.out)) {
        if (line.rfind("File: ", 0) == 0) {
            file = line.substr(6);
            continue;
        }
        // "number: value size type binding visibility section name[@version]"
        std::istringstream fields(line);
        std::vector<std::string> f{std::istream_iterator<std::string>(fields),
                                   std::istream_iterator<std::string>()};
        if (f.size() < 8 || f[0].back() != ':' || names.count(file) == 0) {
            continue;
        }
        const std::string name = f[7].substr(0, f[7].find('@'));
        const bool undefined = f[6] == "UND";
        // Of the defined ones only code counts.
        const bool code = f[3] == "FUNC" && (f[4] == "GLOBAL" || f[4] == "WEAK");
        if (name.rfind("libusb_", 0) == 0 && (defined ? !undefined && code : undefined)) {
            names[file].insert(name);
        }
    }
    return names;
}

std::string on_path(const std::string& program) {
    std::istringstream path(getenv("PATH") != nullptr ? getenv("PATH") : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(path, dir, ':')) {
        const std::string candidate = dir + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return program;
}

TEST(HostView, EveryLibusbFunctionItsClientsImportIsDefined) {
    const auto exported =
        symbols({VEXMOR_USB_SIM_LIBRARY, VEXMOR_SYSTEM_LIBUSB}, Table::dynamic, true);
    const std::set<std::string>& defined = exported.at(VEXMOR_USB_SIM_LIBRARY);

    std::vector<std::string> programs = {VEXMOR_SYSTEM_LIBUVC, on_path("lsusb")};
    if (std::string(VEXMOR_APP_EXECUTABLE) != "") {
        programs.push_back(VEXMOR_APP_EXECUTABLE);
    }
    std::vector<std::string> objects;
    std::istringstream object_list(VEXMOR_SDK_USB_OBJECTS);
    for (std::string object; std::getline(object_list, object, '|');) {
        objects.push_back(object);
    }
    auto clients = symbols(programs, Table::dynamic, false);
    clients.merge(symbols(objects, Table::object, false));
    std::set<std::string> imported;
    for (const auto& [client, imports] : clients) {
        imported.insert(imports.begin(), imports.end());
        for (const std::string& name : imports) {
            EXPECT_EQ(defined.count(name), 1u) << client << " imports " << name;
        }
    }
    // libuvc and lsusb reach the bus through at least these; an empty table would prove nothing.
    for (const char* name : {"libusb_init", "libusb_get_port_numbers", "libusb_submit_transfer",
                             "libusb_handle_events_completed", "libusb_control_transfer"}) {
        EXPECT_EQ(imported.count(name), 1u) << name;
    }
    // The objects were read too: the SDK's command channel sends through this one.
    std::set<std::string> sdk_imports;
    for (const std::string& object : objects) {
        sdk_imports.insert(clients[object].begin(), clients[object].end());
    }
    EXPECT_EQ(sdk_imports.count("libusb_control_transfer"), 1u);

    // Any other program on the machine links the system's libusb-1.0: every function it exports
    // is there.
    const std::set<std::string>& system = exported.at(VEXMOR_SYSTEM_LIBUSB);
    EXPECT_GT(system.size(), 80u);
    for (const std::string& name : system) {
        EXPECT_EQ(defined.count(name), 1u) << "the system's libusb-1.0 exports " << name;
    }
}

}  // namespace
