// The simulated module on the far side of a serial line: a pseudo-terminal whose slave path the
// host opens as its port, while this peer plays the module on the master side in a thread of its
// own.
//
// What it plays:
// - the command envelope: "UCI", u16 length, frame -> the frame goes to a simmod::Module; the reply
//   is BE AA, u16 length (status + data), status (0 done, the model's error otherwise), data,
//   CRC-16 of everything before it, EB AA. Reads (a header alone with a chunk length) get the data;
//   everything else gets the 9-byte status reply;
// - the line rate: the module listens and answers only while the host's line setting equals its
//   own rate; bytes at another rate are dropped unread;
// - the console: it echoes typed characters; "ymodem_start" starts the YMODEM receiver,
//   "rd_mem_b 0x4000000c 1" answers "\r\n" + the memory text + "\r\n";
// - a YMODEM receiver (also plain XMODEM when the first block is numbered 1): handshake 'C', NAK
//   (8-bit checksum) or 'G' (streaming), 128- and 1024-byte blocks, EOT answered NAK then ACK, the
//   end-of-batch block, then the start report ("111111");
// - faults: bad magic, length, CRC or status in a reply, dropped replies, silence, NAK, CAN or no
//   answer to a chosen block, a module that only cancels (sends CAN).
//
// Time: the peer has no clock of its own. Waiting states act on tick(now), which the test's clock
// calls whenever the host sleeps: the waiting receiver repeats its handshake once a second, the
// cancelling module sends CAN CAN a second after it heard something. wait_idle() returns once the
// peer has taken every byte the host sent and answered it, so a virtual clock may then jump
// without overtaking an answer that is on its way. Bytes written to a pseudo-terminal reach the
// other side through a kernel work item, later than the write returned; a poll of the master
// runs that work first, so an empty poll that began after wait_idle() was entered proves that
// everything the host wrote before has been read and answered.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim_module.h"

namespace simserial {

enum class State {
    console,     // envelopes and console lines
    ymodem,      // the YMODEM receiver waits for a file
    silent,      // hears nothing, says nothing
    rom_cancel,  // answers whatever it hears with CAN CAN a second later
};

enum class ReplyFault {
    bad_magic_header,
    bad_magic_end,
    bad_length,  // the length field is one too large (CRC made over the wrong field)
    bad_crc,
    bad_status,  // the given status byte (CRC made over it)
    drop,        // no reply at all
};

// How the receiver answers one block.
enum class BlockAnswer { nak, cancel, silence };

struct Block {
    std::uint8_t start = 0;  // SOH or STX
    std::uint8_t number = 0;
    std::uint8_t complement = 0;
    std::vector<std::uint8_t> data;   // 128 or 1024 bytes
    std::vector<std::uint8_t> check;  // 1 checksum byte or 2 CRC bytes as received
    bool valid = false;               // complement and check right
};

class SerialPeer {
public:
    explicit SerialPeer(simmod::Module& module);
    ~SerialPeer();
    SerialPeer(const SerialPeer&) = delete;
    SerialPeer& operator=(const SerialPeer&) = delete;

    // The slave path the host opens.
    const std::string& path() const { return path_; }

    // The rate the module runs at (115200 by default) and the rate the host set on the line.
    void set_rate(std::uint32_t baudrate);
    std::uint32_t line_rate() const;

    void set_state(State state);
    State state() const;

    // The next replies, in order, carry these faults.
    void fault_next_reply(ReplyFault fault, std::uint8_t status = simmod::kStatusError);

    // Receiver: handshake character ('C', 0x15 NAK or 'G'); how many handshakes it sends while it
    // waits for a file (-1: no limit); how it answers the k-th block that arrives (1-based, all
    // blocks counted); whether it refuses every EOT; the text sent after the end of the batch.
    void set_handshake(std::uint8_t handshake);
    void set_handshake_limit(int limit);
    void answer_block(std::size_t arrival, BlockAnswer answer);
    void refuse_eot(bool refuse);
    void set_start_report(std::string text);
    // Console answer to the memory read (default "0x01").
    void set_memory_text(std::string text);

    // What happened.
    std::vector<std::uint8_t> received() const;               // every byte heard at the right rate
    std::size_t ignored() const;                              // bytes dropped at a wrong rate
    std::vector<std::vector<std::uint8_t>> requests() const;  // frames of the envelopes
    std::size_t replies() const;
    std::vector<std::string> console_lines() const;  // without the line end
    std::vector<Block> blocks() const;
    std::string file_name() const;
    std::uint32_t file_length() const;       // from the header block
    std::vector<std::uint8_t> file() const;  // data blocks as received, padding included
    std::size_t eots() const;
    std::size_t cans() const;  // CAN bytes heard by the receiver

    // Test pacing (see above).
    void wait_idle();
    void tick(std::uint64_t now_us);

private:
    enum class Phase { header, data, end_header };

    void run();
    void feed(std::uint8_t byte);
    void feed_console(std::uint8_t byte);
    void feed_receiver(std::uint8_t byte);
    void on_envelope();
    void on_line(const std::string& line);
    void on_block();
    void enter_receiver();
    void ack();
    void send(const std::vector<std::uint8_t>& bytes);
    void send_byte(std::uint8_t byte) { send(std::vector<std::uint8_t>{byte}); }
    std::size_t check_length() const { return handshake_ == 0x15 ? 1 : 2; }

    simmod::Module& module_;
    std::string path_;
    int master_ = -1;
    int slave_ = -1;  // held open so the line never hangs up under the host
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> busy_{false};
    std::atomic<std::uint64_t> polls_started_{0};    // numbers the peer thread's polls
    std::atomic<std::uint64_t> last_empty_poll_{0};  // number of the latest poll that found nothing
    std::atomic<std::int64_t> last_write_ns_{0};

    mutable std::mutex mutex_;
    std::uint32_t rate_ = 115200;
    State state_ = State::console;
    std::deque<std::pair<ReplyFault, std::uint8_t>> reply_faults_;

    // console
    std::vector<std::uint8_t> envelope_;  // collecting "UCI" + length + frame
    std::string line_;

    // receiver
    std::uint8_t handshake_ = 'C';
    int handshake_limit_ = -1;
    int handshakes_sent_ = 0;
    bool waiting_since_set_ = false;
    std::uint64_t waiting_since_us_ = 0;
    Phase phase_ = Phase::header;
    bool ymodem_ = true;  // false: a plain XMODEM file (first block 1)
    std::vector<std::uint8_t> block_;
    std::size_t block_arrivals_ = 0;
    std::map<std::size_t, BlockAnswer> block_answers_;
    std::uint8_t last_number_ = 0;
    bool refuse_eot_ = false;
    std::size_t eots_in_file_ = 0;
    int cans_in_row_ = 0;
    std::string start_report_ = "111111";
    std::string memory_text_ = "0x01";

    // the cancelling module
    bool cancel_pending_ = false;
    bool cancel_since_set_ = false;
    std::uint64_t cancel_since_us_ = 0;

    // record
    std::vector<std::uint8_t> received_;
    std::size_t ignored_ = 0;
    std::vector<std::vector<std::uint8_t>> requests_;
    std::size_t replies_ = 0;
    std::vector<std::string> lines_;
    std::vector<Block> blocks_;
    std::string file_name_;
    std::uint32_t file_length_ = 0;
    std::vector<std::uint8_t> file_;
    std::size_t eots_ = 0;
    std::size_t cans_ = 0;
};

}  // namespace simserial
