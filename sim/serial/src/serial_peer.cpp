/*
 * Plays the device end of a serial line: a console that echoes typed lines and passes framed
 * requests to the simulated module, and an XMODEM/YMODEM receiver. One thread reads the master
 * and, while the host's rate matches, hands each byte to the handler of the current state, which
 * gathers a whole line, envelope or block before acting. `mutex_` guards the protocol state. The
 * handlers from feed() down run with it already held, so they must not call a public method that
 * locks it. Repeats follow the caller's clock through tick(), while wait_idle() goes by real time.
 */
#include "serial_peer.h"

#include "pty_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace simserial {
namespace {

constexpr std::uint8_t kSoh = 0x01;
constexpr std::uint8_t kStx = 0x02;
constexpr std::uint8_t kEot = 0x04;
constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kNak = 0x15;
constexpr std::uint8_t kCan = 0x18;
constexpr std::uint64_t kRepeatUs = 1'000'000;  // waiting states act once a second

std::int64_t real_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The termios speed constants are codes rather than portable baud numbers, hence the table. A
// speed outside it gives 0, which differs from every nonzero `rate_`, so the host's bytes are then
// ignored.
std::uint32_t rate_of(speed_t speed) {
    switch (speed) {
        case B9600:
            return 9600;
        case B19200:
            return 19200;
        case B38400:
            return 38400;
        case B57600:
            return 57600;
        case B115200:
            return 115200;
        case B230400:
            return 230400;
        case B460800:
            return 460800;
        case B921600:
            return 921600;
        default:
            return 0;
    }
}

// Low byte first: 0xAABE goes out as BE AA.
void put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace

SerialPeer::SerialPeer(simmod::Module& module) : module_(module) {
    // A raw line at a rate the host has to change.
    const PtyLine line = open_pty_line(B9600);
    master_ = line.master;
    slave_ = line.slave;
    path_ = line.path;
    // The thread starts last because run() polls `master_` at once.
    thread_ = std::thread([this] { run(); });
}

SerialPeer::~SerialPeer() {
    // The order matters: the thread must have ended before the descriptors close, or it could poll
    // a closed or reused number. run() sees the flag within about 2 ms, and a blocked
    // write_to_line() watches the same flag, so the join does not hang on a host that stopped
    // reading.
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    if (slave_ >= 0) {
        ::close(slave_);
    }
    if (master_ >= 0) {
        ::close(master_);
    }
}

// Changes only the rate the peer expects, not the line itself. Until the host's setting equals it,
// run() discards input and tick() does nothing.
void SerialPeer::set_rate(std::uint32_t baudrate) {
    std::lock_guard<std::mutex> lock(mutex_);
    rate_ = baudrate;
}

// Takes no lock, since run() and tick() call it while holding `mutex_`.
std::uint32_t SerialPeer::line_rate() const {
    // The master reports the settings the host made on its side of the line.
    termios t{};
    if (::tcgetattr(master_, &t) != 0) {
        return 0;
    }
    return rate_of(::cfgetospeed(&t));
}

// Entering ymodem here sends no handshake: the next tick() only starts the wait, and a tick at
// least one second later sends the first. enter_receiver() sends its first handshake immediately
// instead.
void SerialPeer::set_state(State state) {
    std::lock_guard<std::mutex> lock(mutex_);
    state_ = state;
    if (state == State::ymodem) {
        phase_ = Phase::header;
        handshakes_sent_ = 0;
        waiting_since_set_ = false;
        block_.clear();
        cans_in_row_ = 0;
    }
    cancel_pending_ = false;
}

State SerialPeer::state() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_;
}

// Faults queue up and each complete envelope uses one, in order. `status` matters only for
// bad_status.
void SerialPeer::fault_next_reply(ReplyFault fault, std::uint8_t status) {
    std::lock_guard<std::mutex> lock(mutex_);
    reply_faults_.emplace_back(fault, status);
}

void SerialPeer::set_handshake(std::uint8_t handshake) {
    std::lock_guard<std::mutex> lock(mutex_);
    handshake_ = handshake;
}

// Negative means no limit and 0 means no handshakes while waiting for a header. The count includes
// the one enter_receiver() sends: a limit of 3 gives that one and two more from tick().
void SerialPeer::set_handshake_limit(int limit) {
    std::lock_guard<std::mutex> lock(mutex_);
    handshake_limit_ = limit;
}

// `arrival` counts every complete block, including headers, damaged blocks and repeats, so it is
// not the block number. A second call for the same arrival replaces the first answer.
void SerialPeer::answer_block(std::size_t arrival, BlockAnswer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    block_answers_[arrival] = answer;
}

void SerialPeer::refuse_eot(bool refuse) {
    std::lock_guard<std::mutex> lock(mutex_);
    refuse_eot_ = refuse;
}

void SerialPeer::set_start_report(std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    start_report_ = std::move(text);
}

void SerialPeer::set_memory_text(std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    memory_text_ = std::move(text);
}

std::vector<std::uint8_t> SerialPeer::received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}
std::size_t SerialPeer::ignored() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ignored_;
}
std::vector<std::vector<std::uint8_t>> SerialPeer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}
std::size_t SerialPeer::replies() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return replies_;
}
std::vector<std::string> SerialPeer::console_lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}
std::vector<Block> SerialPeer::blocks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return blocks_;
}
std::string SerialPeer::file_name() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return file_name_;
}
std::uint32_t SerialPeer::file_length() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return file_length_;
}
std::vector<std::uint8_t> SerialPeer::file() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return file_;
}
std::size_t SerialPeer::eots() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return eots_;
}
std::size_t SerialPeer::cans() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cans_;
}

// Blocks until the line has been quiet for 3 ms in both directions. It works on atomics without
// `mutex_`, so the reader thread can go on meanwhile. After five seconds it returns just as it
// does on success.
void SerialPeer::wait_idle() {
    // Let bytes the host just wrote reach the master, and bytes the peer just wrote reach the host.
    constexpr std::int64_t kSettleNs = 3'000'000;
    std::int64_t entered = real_ns();
    std::int64_t give_up = entered + 5'000'000'000;  // a peer that hangs must not hang the test
    // A poll already running now may have begun before the host's last write, so its empty result
    // proves nothing. If 7 polls have started, only an empty poll numbered 8 or higher counts.
    std::uint64_t polls_before = polls_started_.load();
    for (;;) {
        std::int64_t now = real_ns();
        int pending = 0;
        ::ioctl(master_, FIONREAD, &pending);
        // `pending` has to be read before `busy_`: run() raises `busy_` before it takes bytes off
        // the line, so bytes that have just left the queue still show up as busy.
        bool idle = pending == 0 && !busy_.load() && last_empty_poll_.load() > polls_before &&
                    now - entered >= kSettleNs && now - last_write_ns_.load() >= kSettleNs;
        if (idle || now > give_up) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

void SerialPeer::tick(std::uint64_t now_us) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (line_rate() != rate_) {
        return;
    }
    if (state_ == State::ymodem && phase_ == Phase::header && block_.empty()) {
        // The first tick only notes the time. With ticks at 5.0 s, 5.5 s and 6.0 s, the handshake
        // goes out at 6.0 s. A partly received block stops the repeats, because the outer
        // condition needs `block_` empty.
        if (!waiting_since_set_) {
            waiting_since_set_ = true;
            waiting_since_us_ = now_us;
        } else if (now_us - waiting_since_us_ >= kRepeatUs &&
                   (handshake_limit_ < 0 || handshakes_sent_ < handshake_limit_)) {
            waiting_since_us_ = now_us;
            ++handshakes_sent_;
            send_byte(handshake_);
        }
    } else if (state_ == State::rom_cancel && cancel_pending_) {
        // feed() clears `cancel_since_set_` on every byte, so the two CANs go out only after a
        // full second without input, and once per burst.
        if (!cancel_since_set_) {
            cancel_since_set_ = true;
            cancel_since_us_ = now_us;
        } else if (now_us - cancel_since_us_ >= kRepeatUs) {
            cancel_pending_ = false;
            send({kCan, kCan});
        }
    }
}

void SerialPeer::run() {
    std::uint8_t buffer[4096];
    while (!stop_.load()) {
        pollfd pfd{master_, POLLIN, 0};
        // Numbered before the poll starts, so that wait_idle() can tell polls begun after its
        // entry from older ones.
        std::uint64_t number = ++polls_started_;
        int ready = ::poll(&pfd, 1, 2);
        if (ready == 0) {
            last_empty_poll_ = number;
        }
        if (ready <= 0 || (pfd.revents & POLLIN) == 0) {
            continue;
        }
        // Raised before the read and lowered only after the bytes are handled and any reply is
        // written; wait_idle() relies on this span having no gap.
        busy_ = true;
        ssize_t n = ::read(master_, buffer, sizeof(buffer));
        if (n > 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            // The rate is checked once per read, so the whole chunk is either ignored or fed.
            // Ignored bytes are counted but do not appear in `received_`.
            if (line_rate() != rate_) {
                ignored_ += static_cast<std::size_t>(n);
            } else {
                for (ssize_t i = 0; i < n; ++i) {
                    received_.push_back(buffer[i]);
                    feed(buffer[i]);
                }
            }
        }
        busy_ = false;
    }
}

// The time is stamped after the write, so wait_idle() leaves the host 3 ms from the end of the
// reply.
void SerialPeer::send(const std::vector<std::uint8_t>& bytes) {
    write_to_line(master_, bytes.data(), bytes.size(), stop_);
    last_write_ns_ = real_ns();
}

void SerialPeer::feed(std::uint8_t byte) {
    switch (state_) {
        case State::console:
            feed_console(byte);
            break;
        case State::ymodem:
            feed_receiver(byte);
            break;
        case State::silent:
            break;
        case State::rom_cancel:
            cancel_pending_ = true;
            cancel_since_set_ = false;
            break;
    }
}

void SerialPeer::feed_console(std::uint8_t byte) {
    // An envelope is 'U' 'C' 'I', a two-byte length with the low byte first, then the frame. It
    // can begin only at the start of a line, so a 'U' inside a typed command stays text.
    if (!envelope_.empty() || (line_.empty() && byte == 'U')) {
        envelope_.push_back(byte);
        static const std::uint8_t kPrefix[3] = {'U', 'C', 'I'};
        std::size_t at = envelope_.size() - 1;
        // The echo was held back while the prefix could still match. Typing "UX" therefore echoes
        // nothing for 'U' and then both characters at once.
        if (at < 3 && byte != kPrefix[at]) {
            // Not an envelope after all: the bytes were typed.
            std::vector<std::uint8_t> typed;
            typed.swap(envelope_);
            for (std::uint8_t c : typed) {
                line_ += static_cast<char>(c);
            }
            send(typed);
            return;
        }
        if (envelope_.size() >= 5) {
            // Length bytes 08 00 give 8, so the envelope is complete at 13 bytes. A length of 0
            // completes it at byte five with an empty frame.
            std::size_t length = envelope_[3] | (envelope_[4] << 8);
            if (envelope_.size() == 5 + length) {
                on_envelope();
                envelope_.clear();
            }
        }
        return;
    }
    send_byte(byte);  // echo
    if (byte == '\n') {
        std::string line = line_;
        line_.clear();
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        on_line(line);
    } else {
        line_ += static_cast<char>(byte);
    }
}

// Reads `envelope_`, so the caller clears it only afterwards. The module carries out the request
// before any fault applies: a dropped reply hides the answer from the host but does not undo the
// request.
void SerialPeer::on_envelope() {
    std::vector<std::uint8_t> frame(envelope_.begin() + 5, envelope_.end());
    requests_.push_back(frame);
    simmod::FrameKind kind = simmod::classify(frame.data(), frame.size());
    simmod::Answer answer =
        module_.exchange(kind.direction, frame.data(), frame.size(), kind.read_length, 0, "serial");

    bool has_fault = !reply_faults_.empty();
    std::pair<ReplyFault, std::uint8_t> fault{ReplyFault::drop, 0};
    if (has_fault) {
        fault = reply_faults_.front();
        reply_faults_.pop_front();
    }
    if (!answer.delivered || (has_fault && fault.first == ReplyFault::drop)) {
        return;
    }
    std::uint8_t status = answer.status == simmod::kStatusDone ? 0 : answer.status;
    std::vector<std::uint8_t> data;
    if (kind.direction == simmod::Direction::read) {
        data = answer.data;
        // Pads with zeros or cuts, so a read reply has exactly the length the request asked for.
        data.resize(kind.read_length, 0);
    }
    // The length covers the status byte too: a 4-byte read gives 5, a write gives 1.
    std::uint16_t length_field = static_cast<std::uint16_t>(data.size() + 1);
    if (has_fault && fault.first == ReplyFault::bad_length) {
        ++length_field;
    }
    if (has_fault && fault.first == ReplyFault::bad_status) {
        status = fault.second;
    }
    std::vector<std::uint8_t> reply;
    put16(reply, 0xAABE);
    put16(reply, length_field);
    reply.push_back(status);
    reply.insert(reply.end(), data.begin(), data.end());
    // Length and status faults are already in the bytes summed here, so those replies carry a
    // matching CRC and only the intended field is wrong. The magic bytes are altered after this
    // point, so the CRC still belongs to the intact header.
    std::uint16_t crc = simmod::crc16(reply.data(), reply.size());
    if (has_fault && fault.first == ReplyFault::bad_crc) {
        crc ^= 0x5A5A;
    }
    put16(reply, crc);
    put16(reply, 0xAAEB);
    if (has_fault && fault.first == ReplyFault::bad_magic_header) {
        reply[0] ^= 0xFF;
    }
    if (has_fault && fault.first == ReplyFault::bad_magic_end) {
        reply.back() ^= 0xFF;
    }
    ++replies_;
    send(reply);
}

// Only these exact texts have an effect; other lines are just recorded.
void SerialPeer::on_line(const std::string& line) {
    lines_.push_back(line);
    if (line == "ymodem_start") {
        enter_receiver();
    } else if (line == "rd_mem_b 0x4000000c 1") {
        std::string answer = "\r\n" + memory_text_ + "\r\n";
        send(std::vector<std::uint8_t>(answer.begin(), answer.end()));
    }
}

// Repeats the reset from set_state() because the lock is already held here and set_state() would
// take it again.
void SerialPeer::enter_receiver() {
    state_ = State::ymodem;
    phase_ = Phase::header;
    handshakes_sent_ = 0;
    waiting_since_set_ = false;
    block_.clear();
    cans_in_row_ = 0;
    if (handshake_limit_ != 0) {
        ++handshakes_sent_;
        send_byte(handshake_);
    }
}

void SerialPeer::feed_receiver(std::uint8_t byte) {
    if (!block_.empty()) {
        block_.push_back(byte);
        std::size_t size = block_[0] == kStx ? 1024 : 128;
        // Start, number and complement make 3 bytes: a 128-byte block with a two-byte check ends
        // at 133, a 1024-byte one at 1029. Inside a block, CAN and EOT values are plain data.
        if (block_.size() == 3 + size + check_length()) {
            on_block();
            block_.clear();
        }
        return;
    }
    if (byte == kCan) {
        ++cans_;
        // One CAN alone may be noise; any other byte between blocks restarts the count.
        if (++cans_in_row_ >= 2) {
            state_ = State::console;  // the sender gave up
            cans_in_row_ = 0;
        }
        return;
    }
    cans_in_row_ = 0;
    if (byte == kSoh || byte == kStx) {
        block_.push_back(byte);
    } else if (byte == kEot && phase_ == Phase::header) {
        // A plain XMODEM transfer of nothing.
        ++eots_;
        send_byte(kAck);
        state_ = State::console;
    } else if (byte == kEot && phase_ == Phase::data) {
        ++eots_;
        ++eots_in_file_;
        // YMODEM's first EOT is refused so that the sender has to confirm it: EOT, NAK, EOT, ACK,
        // then a handshake asking for the closing header. XMODEM ends on the first EOT.
        if (refuse_eot_ || (ymodem_ && eots_in_file_ == 1)) {
            send_byte(kNak);
            return;
        }
        send_byte(kAck);
        if (ymodem_) {
            phase_ = Phase::end_header;
            send_byte(handshake_);
        } else {
            state_ = State::console;
        }
    }
    // Anything else between blocks is line noise.
}

void SerialPeer::ack() {
    // A streaming receiver acknowledges no block.
    if (handshake_ != 'G') {
        send_byte(kAck);
    }
}

void SerialPeer::on_block() {
    Block block;
    std::size_t size = block_[0] == kStx ? 1024 : 128;
    block.start = block_[0];
    block.number = block_[1];
    block.complement = block_[2];
    block.data.assign(block_.begin() + 3, block_.begin() + 3 + static_cast<std::ptrdiff_t>(size));
    block.check.assign(block_.begin() + 3 + static_cast<std::ptrdiff_t>(size), block_.end());
    bool check_ok;
    if (check_length() == 1) {
        // The one-byte check is the sum of the data modulo 256.
        std::uint8_t sum = 0;
        for (std::uint8_t b : block.data) {
            sum = static_cast<std::uint8_t>(sum + b);
        }
        check_ok = block.check[0] == sum;
    } else {
        std::uint16_t crc = simmod::crc16(block.data.data(), block.data.size());
        // The high byte comes first here, unlike in the console replies.
        check_ok = block.check[0] == (crc >> 8) && block.check[1] == (crc & 0xFF);
    }
    // Number and complement must add up to 0xFF, as 0x01 and 0xFE do.
    block.valid = check_ok && static_cast<std::uint8_t>(block.number + block.complement) == 0xFF;
    blocks_.push_back(block);

    // A planned answer comes before the validity check and leaves the block untaken. If block 5 is
    // refused this way, `last_number_` stays 4 and the resent 5 is accepted as new.
    auto planned = block_answers_.find(++block_arrivals_);
    if (planned != block_answers_.end()) {
        switch (planned->second) {
            case BlockAnswer::nak:
                send_byte(kNak);
                return;
            case BlockAnswer::cancel:
                send({kCan, kCan});
                state_ = State::console;
                return;
            case BlockAnswer::silence:
                return;
        }
    }
    if (!block.valid) {
        send_byte(kNak);
        return;
    }
    switch (phase_) {
        case Phase::header:
            // The first block's number tells the protocols apart: XMODEM data start at 1, while
            // any other number is taken as a YMODEM header.
            if (block.number == 1) {
                // A plain XMODEM transfer: the data start at once.
                ymodem_ = false;
                phase_ = Phase::data;
                eots_in_file_ = 0;
                file_.clear();
                file_.insert(file_.end(), block.data.begin(), block.data.end());
                last_number_ = 1;
                ack();
                return;
            }
            ymodem_ = true;
            ack();
            if (block.data[0] == 0) {
                state_ = State::console;  // an empty batch
                return;
            }
            // The name ends at its zero byte and the decimal length follows: "a.bin" takes bytes 0
            // to 4, so the number is read from byte 6 up to the first non-digit.
            file_name_.assign(reinterpret_cast<const char*>(block.data.data()));
            file_length_ = static_cast<std::uint32_t>(std::strtoul(
                reinterpret_cast<const char*>(block.data.data()) + file_name_.size() + 1, nullptr,
                10));
            file_.clear();
            eots_in_file_ = 0;
            last_number_ = 0;
            phase_ = Phase::data;
            send_byte(handshake_);
            return;
        case Phase::data:
            // The sender repeats a block when its ACK got lost. It is acknowledged again but not
            // stored, or the file would hold it twice.
            if (block.number == last_number_) {
                ack();  // a repeat of a block already taken
                return;
            }
            // Numbers wrap at eight bits, so 0 follows 255. A gap cannot be repaired, so the
            // transfer is cancelled.
            if (block.number != static_cast<std::uint8_t>(last_number_ + 1)) {
                send({kCan, kCan});
                state_ = State::console;
                return;
            }
            last_number_ = block.number;
            // Whole blocks are kept, padding included: a 100-byte file sent in one 128-byte block
            // is stored as 128 bytes.
            file_.insert(file_.end(), block.data.begin(), block.data.end());
            ack();
            return;
        // Any valid block closes the batch here, whatever its number or content.
        case Phase::end_header:
            ack();
            state_ = State::console;
            send(std::vector<std::uint8_t>(start_report_.begin(), start_report_.end()));
            return;
    }
}

}  // namespace simserial
