// The simulated camera module: one model of the module's command side behind every simulated
// transport (the in-process ir_control_handle below, the USB vendor-request channel and I2C bridge
// of sim/usb, the serial envelope of sim/serial).
//
// Transport-neutral: a transport hands the model one frame exactly as the framing layer built it
// (header + data for a write, the header alone for a read) and gets back what it needs to answer
// its host: a final status, how many "busy" answers precede it, and the data of a read. The model
// checks the frame (header CRC, data CRC, bit 7 of the sub-command against the data phase, the
// chunk length against the data), keeps registers that writes set and reads answer, records every
// exchange with the polling budget it came with, and can be told to lose or fail the k-th exchange.
//
// Frame layout (little-endian multi-byte fields):
//   type 1 or 16, standard, 18 bytes: [0] type [1] class [2] sub-command [3] argument [4..7] param
//        [8..11] address [12..13] chunk length [14..15] data CRC [16..17] header CRC (bytes 0-15)
//   type 2, short, 12 bytes: [0] type [1] command [2..3] chunk length [4..7] address
//        [8..9] data CRC [10..11] header CRC (bytes 0-9)
//   type 3, long, 24 bytes: [0] type [1] class [2] sub-command [3] argument [4..7] param
//        [8..11] address [12..15] second address [16..17] chunk length [18..19] zero
//        [20..21] data CRC [22..23] header CRC (bytes 0-21)
//   CRC-16/XMODEM (poly 0x1021, init 0). A write's data CRC covers its chunk; reads and header-only
//   frames carry 0 there.
//
// Status bytes follow the USB channel's meaning; each transport maps them to its own wire:
//   1 busy (ask again), 2 data ready (a read's header was taken), 3 done;
//   any other value is a module error (the serial envelope sends 0 for done, the value otherwise).
//
// Thread safety: every public member takes the model's own lock, so a transport's event thread
// and a test's thread may use one model at once.
//
// Stability: this API only grows; existing members keep their meaning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace simmod {

// Status bytes of an answer.
constexpr std::uint8_t kStatusBusy = 1;
constexpr std::uint8_t kStatusDataReady = 2;
constexpr std::uint8_t kStatusDone = 3;
// Module errors the model itself reports for a frame it refuses.
constexpr std::uint8_t kStatusHeaderCrcError = 0x0A;  // header CRC wrong
constexpr std::uint8_t kStatusDataCrcError = 0x0B;    // a write's data CRC wrong
constexpr std::uint8_t kStatusPhaseError = 0x0C;      // bit 7 / chunk length / data disagree
constexpr std::uint8_t kStatusFrameError = 0x0D;      // unknown frame type or too short a frame
// Default status of an injected module error.
constexpr std::uint8_t kStatusError = 0x05;
// A configuration file's CRC-32 did not match the data written since its open.
constexpr std::uint8_t kStatusFileCrcError = 0x0E;

// CRC-32/MPEG-2 (poly 0x04C11DB7, init 0xFFFFFFFF, MSB first, no final XOR), the model's own.
std::uint32_t crc32(const std::uint8_t* data, std::size_t length);

// Header length of a frame type: 1 and 16 give 18, 2 gives 12, 3 gives 24, others 0.
std::size_t header_length(std::uint8_t frame_type);

// CRC-16/XMODEM, an implementation of the model's own (bitwise), independent of the SDK's.
std::uint16_t crc16(const std::uint8_t* data, std::size_t length);

enum class Direction : std::uint8_t {
    write,            // header (+ data); the host then waits for the final status
    write_no_status,  // header (+ data); the host waits for nothing
    read,             // header alone; the host then takes read_length bytes
};

// What a transport sees of one frame before handing it over: a frame that carries data is a
// write; a header alone whose chunk-length field is above 0 is a read of that many bytes; a header
// alone with length 0 is a header-only write. Transports that know the direction themselves (the
// in-process adapter, the serial channel's read and write) pass it directly instead.
struct FrameKind {
    Direction direction;
    std::size_t read_length;
};
FrameKind classify(const std::uint8_t* frame, std::size_t length);

struct Answer {
    // false: the frame is lost (an injected transport fault): the transport fails the exchange as
    // its own transfer failure and sends nothing back. The other fields are then meaningless.
    bool delivered = true;
    // Final status: kStatusDone on success, otherwise a module error. A read that succeeds reports
    // kStatusDone too; the USB channel answers 2 after the header, then the data, then this.
    std::uint8_t status = kStatusDone;
    // Busy answers before the final status of a status-polled write (transports that poll answer
    // status 1 this many times first; a host whose budget runs out first sees a time-out).
    std::uint32_t busy_polls = 0;
    // A read's data: exactly read_length bytes when status is kStatusDone, empty otherwise.
    std::vector<std::uint8_t> data;
};

// One recorded exchange.
struct Exchange {
    std::size_t index = 0;  // 1-based count of exchanges since construction or clear_transcript()
    Direction direction = Direction::write;
    std::vector<std::uint8_t> frame;  // exactly as received: header + data (read: header alone)
    std::uint16_t polling_time = 0;   // the budget the host handed its transport with this frame
    std::size_t read_length = 0;      // read: bytes asked for
    bool header_crc_ok = false;
    bool data_crc_ok = false;  // true for frames without data
    bool phase_ok = false;     // bit 7 agrees with the data phase and the length field
    std::string via;           // transport label given to exchange() ("in-process", "usb", ...)
    Answer answer;

    std::uint8_t byte(std::size_t i) const { return i < frame.size() ? frame[i] : 0; }
    std::size_t header_size() const { return frame.empty() ? 0 : header_length(frame[0]); }
    // Chunk data of a write (bytes after the header).
    std::vector<std::uint8_t> data() const;
};

// An injected fault for one exchange.
struct Fault {
    enum class Kind : std::uint8_t { lost, status };
    Kind kind = Kind::status;
    std::uint8_t status = kStatusError;
    static Fault lost_frame() { return Fault{Kind::lost, 0}; }
    static Fault with_status(std::uint8_t status) { return Fault{Kind::status, status}; }
};

class Module {
public:
    // A module of the given device-model code (0: a name that no table row has; 1-9: the row of
    // ircmd_models.h), with default registers (below).
    explicit Module(unsigned model_code = 4);
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // ---- the one entry point of every transport ------------------------------------------------
    // Takes one frame (`length` bytes: header + data, or the header alone for a read) together
    // with the polling budget the host gave (0 when the transport has none) and a transport label
    // for the transcript. Checks it, applies it to the registers and answers. A frame the model
    // refuses (CRC, phase, type) answers its error status and changes nothing.
    Answer exchange(Direction direction, const std::uint8_t* frame, std::size_t length,
                    std::size_t read_length, std::uint16_t polling_time,
                    const std::string& via = "in-process");

    // ---- model ----------------------------------------------------------------------------------
    // Sets device information item 1 to the model's name (code 0: "VXM-UNKNOWN core") and the
    // model-dependent defaults (frame rate 25 for code 7, else 30).
    void set_model(unsigned model_code);
    unsigned model() const;

    // ---- registers
    // -------------------------------------------------------------------------------- Named
    // registers hold bytes as the module sends them (little-endian). Names in use:
    //   device_info.<1..15>  palette.count  palette.name.<i>  palette.index  palette.switch
    //   orientation (one-command models)  mirror  flip  zoom.center  zoom.coordinate (x, y, scale)
    //   digital_output (status, format, fps)  freeze  yuv_format  frame_rate  mipi_channel
    //   stream_source.model3  stream_source.others12  stream_source.others  analog_output (status,
    //   format byte)  analog_7393  external_sync  ffc.auto_status  ffc.param.<t>  ffc.attr.<t>
    //   ffc.count (manual FFCs done)  shutter  shutter_tab  ffc.all_status  gain  manual_ffc
    //   device_status (raw state byte, standard)  device_status.short (raw state byte, short frame)
    //   ddr  realtime_status  firmware_log  preview_info.<t>  preview_info6.<t>  info_line.<t>
    //   rtc (11 bytes, wire order)  video_stream (1 running)  video_driver  preview (status, code,
    //   switch)  boot_logo  voltage  sleep  device_temp (u16, 1/100 degC)  powered_time (u32)
    //   fpga_version  cache_clears  resets_to_rom  reboots
    //   flash.<0..2> (addressed, by flash type)  algorithm_params (addressed)  bypass_mask (3
    //   bytes, bit b set: algorithm module of set code b + 1 bypassed)  iso.switch  iso.mode
    //   iso.limits iso.limits_fine (low, high)  env.switch  env.tu  env.ta  env.ems  env.tau
    //   level.<sub> (image-quality level of set sub-command <sub>)  sun.switch  sun.ratio
    //   sun.roundness (min, max)  cursor.switch  cursor.position  second_flag.<index>.<gain>
    // A read of a register answers its bytes from the frame's address on (addressed registers:
    // ddr, firmware_log) or from 0, zero-padded to the length asked; a register never written
    // reads as zeros.
    void set_register(const std::string& name, std::vector<std::uint8_t> bytes);
    std::vector<std::uint8_t> register_bytes(const std::string& name) const;
    // The first up-to-4 bytes of a register as a little-endian number (0 when absent).
    std::uint32_t register_value(const std::string& name) const;
    bool has_register(const std::string& name) const;

    // ---- configuration files
    // ---------------------------------------------------------------------- A file store in the
    // module's flash. Open (10 08 C7 id, the name block) then its answer (10 08 87 id: permission,
    // stored length; permission 0 for a name the store lacks or a length beyond its 16 MiB
    // flash). Writes (10 08 C1 id) go at their address into a copy of the file sized to the
    // length given at the open; the CRC command
    // (10 08 48 id, [4] = 2, CRC-32 in [8..11]) commits the copy when the CRC matches it, else it
    // answers kStatusFileCrcError. Reads (10 08 86 id) answer the stored file from their address.
    // Close (10 08 46 id) and close-all (10 08 48, [4] = 1) forget open ids.
    void add_file(const std::string& name, std::vector<std::uint8_t> content,
                  std::uint8_t permission = 3);
    std::vector<std::uint8_t> file_content(const std::string& name) const;
    // Ids the module holds open, with their names.
    std::map<std::uint32_t, std::string> open_files() const;

    // ---- scripted answers and faults
    // -------------------------------------------------------------- The next read (any command)
    // answers these bytes instead of its register (zero-padded or cut to the length asked). Queued:
    // several calls script several reads.
    void answer_next_read(std::vector<std::uint8_t> bytes);
    // The k-th exchange from now (1 = the next one) is lost or answers the given status.
    void fail_exchange(std::size_t k, Fault fault = Fault::with_status(kStatusError));
    // Busy answers before the final status of every status-polled write (default 0), and of the
    // writes whose header bytes 0-2 are (type, class, sub-command) (overrides the default).
    void set_default_busy_polls(std::uint32_t polls);
    void set_busy_polls(std::uint8_t type, std::uint8_t command_class, std::uint8_t sub_command,
                        std::uint32_t polls);
    // Called with every exchange after it was answered (for example to change registers between
    // chunks); may be empty. Runs under the model's lock: it must not call the model.
    void on_exchange(std::function<void(const Exchange&)> hook);

    // ---- transcript
    // ---------------------------------------------------------------------------------
    std::vector<Exchange> transcript() const;
    std::size_t exchange_count() const;
    Exchange last_exchange() const;  // an empty record when there was none
    // Forgets the transcript and restarts the exchange count; faults, scripts and registers stay.
    void clear_transcript();

    // One command of the model's command table (defined in sim_module.cpp).
    struct Rule;

private:
    struct StoredFile {
        std::vector<std::uint8_t> content;
        std::uint8_t permission = 3;
    };
    struct OpenFile {
        std::string name;
        std::uint32_t length = 0;
        std::vector<std::uint8_t> staged;
    };

    Answer apply(Exchange& record);
    // The commands of the file store, the bypass mask and the second-calibration flags; false
    // when the frame is none of them.
    bool apply_store(const Exchange& record, Answer& answer);
    void set_model_locked(unsigned model_code);
    std::vector<std::uint8_t>& reg(const std::string& name);

    mutable std::mutex mutex_;
    unsigned model_code_ = 0;
    std::map<std::string, std::vector<std::uint8_t>> registers_;
    std::vector<std::vector<std::uint8_t>> scripted_reads_;
    std::map<std::size_t, Fault> faults_;  // by absolute exchange index
    std::uint32_t default_busy_polls_ = 0;
    std::map<std::uint32_t, std::uint32_t> busy_polls_;  // key: type << 16 | class << 8 | sub
    std::function<void(const Exchange&)> hook_;
    std::vector<Exchange> transcript_;
    std::size_t count_ = 0;
    std::map<std::string, StoredFile> files_;
    std::map<std::uint32_t, OpenFile> open_;
};

}  // namespace simmod
