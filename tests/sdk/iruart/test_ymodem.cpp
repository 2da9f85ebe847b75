// Firmware download by YMODEM, the XMODEM block transmitter and the device-state detection.
#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "iruart_xmodem.h"
#include "serial_fixture.h"

namespace vexmor::test {
namespace {

// Runs the UART host library against a simulated serial peer and checks both ends: the return code
// and log on the host side, and the blocks, EOTs, CANs and console lines the peer recorded. A test
// scripts the peer first and then makes blocking library calls, whose waits are counted on the
// fixture's clock. Download opens the port and collects progress; Transmitter, which puts the peer
// straight into its receiver, and Detection, which asks for the device status, both derive from
// it. The peer's block record grows through a test, so tests with several transfers note where the
// earlier ones ended.
constexpr std::uint8_t kSoh = 0x01, kStx = 0x02, kAck = 0x06, kNak = 0x15, kCan = 0x18;

// Since 7 is odd, the bytes run through all 256 values before they repeat: 3, 10, 17 and so on up
// to 255 at index 36, then 6 at index 37 after wrapping. Neighbouring 128-byte blocks therefore
// differ, while full 1024-byte blocks of one image hold the same bytes and are told apart by their
// numbers.
std::vector<std::uint8_t> image_of(std::size_t size) {
    std::vector<std::uint8_t> image(size);
    for (std::size_t i = 0; i < size; ++i) {
        image[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    return image;
}

// The static function fits the library's plain callback pointer, and the user pointer leads back
// to the object. It stores the value, not the pointer it was given.
struct Progress {
    std::vector<float> fractions;
    static void record(float* fraction, void* user) {
        static_cast<Progress*>(user)->fractions.push_back(*fraction);
    }
};

class Download : public SerialTest {
protected:
    // The base set-up has to come before the port is opened; tests of the derived fixtures rely on
    // an open uart as well.
    void SetUp() override {
        SerialTest::SetUp();
        open_port();
    }
    // Fractions are appended to the fixture's progress, so a test that downloads more than once
    // must clear them to count those of a single transfer.
    int download(const std::vector<std::uint8_t>& image, const char* name = "fw.bin") {
        return iruart_firmware_download(uart, name, image.data(),
                                        static_cast<std::uint32_t>(image.size()), Progress::record,
                                        &progress);
    }
    // The bytes the host sent that end the transfer (all after the last block).
    std::vector<std::uint8_t> tail_sent(std::size_t count) const {
        // One local copy supplies both iterators, which must belong to the same vector.
        std::vector<std::uint8_t> received = peer.received();
        // When the host sent fewer bytes than asked for, the result is simply shorter, so a
        // comparison fails on its length instead of reading before the start.
        count = std::min(count, received.size());
        return {received.end() - static_cast<std::ptrdiff_t>(count), received.end()};
    }
    Progress progress;
};

TEST_F(Download, ImagesGoAsHeaderDataAndEndBlocks) {
    struct Case {
        std::size_t size;
        std::vector<std::size_t> data_blocks;  // block sizes of the data phase
        int sent;
    };
    // What remains decides the block size: 1100 leaves 76 bytes after the first 1024, which fit a
    // 128-byte block, for 1152 sent; 1200 leaves 176, too many for 128, so a second 1024 block
    // brings the total to 2048. The sent count includes the padding but not the header or end
    // block.
    const Case cases[] = {
        {1000, {1024}, 1024}, {1100, {1024, 128}, 1152},  {4096, {1024, 1024, 1024, 1024}, 4096},
        {100, {128}, 128},    {1200, {1024, 1024}, 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The peer keeps the blocks of earlier cases; this count is later used to drop them so
        // that positions start at this case's header.
        std::size_t blocks_before = peer.blocks().size();
        progress.fractions.clear();
        log.clear();
        std::vector<std::uint8_t> image = image_of(c.size);
        ASSERT_EQ(download(image), 0);
        // The newline ends the number, so a log that said 1280 could not pass for 128.
        EXPECT_TRUE(log.contains("ymodem_transmit finished = " + std::to_string(c.sent) + "\n"));
        EXPECT_TRUE(log.contains("firmware program is started"));

        std::vector<simserial::Block> blocks = peer.blocks();
        blocks.erase(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(blocks_before));
        // The two extra blocks are the header and the end of batch. This must stop the test on a
        // mismatch, because the checks below index the blocks by position.
        ASSERT_EQ(blocks.size(), c.data_blocks.size() + 2);
        // Header: block 0 of 128 bytes with the name, a zero byte, the length, then zeros.
        const simserial::Block& header = blocks.front();
        EXPECT_EQ(header.start, kSoh);
        EXPECT_EQ(header.number, 0);
        EXPECT_EQ(header.complement, 0xFF);
        // The zero is appended as a character because a string built from a plain literal would
        // stop at it. For 1000 bytes this gives 6 + 1 + 4 = 11 bytes, and the other 117 of the
        // header must be zero.
        std::string expected = std::string("fw.bin") + '\0' + std::to_string(c.size);
        EXPECT_EQ(std::string(header.data.begin(), header.data.begin() + expected.size()),
                  expected);
        EXPECT_TRUE(std::all_of(header.data.begin() + expected.size(), header.data.end(),
                                [](std::uint8_t b) { return b == 0; }));
        // Data: numbered from 1, padded with 0x1A.
        for (std::size_t i = 0; i < c.data_blocks.size(); ++i) {
            const simserial::Block& block = blocks[i + 1];
            EXPECT_EQ(block.number, i + 1);
            EXPECT_EQ(block.start, c.data_blocks[i] == 1024 ? kStx : kSoh);
            EXPECT_EQ(block.data.size(), c.data_blocks[i]);
            EXPECT_TRUE(block.valid);
        }
        // The receiver stores whole blocks, so its file is longer than the image: 1100 bytes come
        // back with 52 bytes of 0x1A behind them, and 4096 with none. The true length is known to
        // it only from the header.
        std::vector<std::uint8_t> padded = image;
        padded.resize(static_cast<std::size_t>(c.sent), 0x1A);
        EXPECT_EQ(peer.file(), padded);
        EXPECT_EQ(peer.file_name(), "fw.bin");
        EXPECT_EQ(peer.file_length(), c.size);
        // End of batch: block 0 of zeros.
        const simserial::Block& end = blocks.back();
        EXPECT_EQ(end.number, 0);
        EXPECT_EQ(end.start, kSoh);
        EXPECT_TRUE(
            std::all_of(end.data.begin(), end.data.end(), [](std::uint8_t b) { return b == 0; }));
        // Progress once per data block, ending at 1.
        ASSERT_EQ(progress.fractions.size(), c.data_blocks.size());
        // The last fraction is held to the real length: after 1152 bytes sent for an image of 1100
        // it is 1, not 1152 / 1100.
        EXPECT_FLOAT_EQ(progress.fractions.back(), 1.0f);
        if (c.size == 1100) {
            // About 0.93, which shows that the divisor is the image's length and not the padded
            // total of 1152.
            EXPECT_FLOAT_EQ(progress.fractions.front(), 1024.0f / 1100.0f);
        }
    }
    std::vector<std::string> lines = peer.console_lines();
    // The console lines are read once after the loop and cover the whole test, one start command
    // per case.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ymodem_start"), 5);
    // Only the last case is left here, since each case clears the list first; its 1200 bytes took
    // two data blocks.
    EXPECT_EQ(progress.fractions.size(), 2u);
}

TEST_F(Download, FirstEotIsRefusedAndSentAgain) {
    ASSERT_EQ(download(image_of(10)), 0);
    // The peer refuses the first EOT without being told to by the test, so a successful download
    // needs the transmitter to repeat it.
    EXPECT_EQ(peer.eots(), 2u);
}

TEST_F(Download, ModuleThatNeverStartsItsReceiverFails) {
    peer.set_state(simserial::State::silent);
    set_empty_poll_worth(2'000'000);  // a whole read's wait
    std::uint64_t start = clock.monotonic_us();
    EXPECT_EQ(download(image_of(10)), IRUART_ERROR_YMODEM_MODE);
    EXPECT_TRUE(log.contains("fail to enter ymodem mode"));
    // 100 reads of 2 s
    EXPECT_GE(seconds_since(start), 200.0);
    // The bounds admit exactly 100 reads: 99 would end at 198 s and 101 would reach 202 s.
    EXPECT_LT(seconds_since(start), 202.0);
}

TEST_F(Download, MissingStartReportIsAFailure) {
    // The last report holds five 1s but no run longer than three, so digits on both sides of
    // another character do not add up to a start report.
    for (const char* report : {"", "11", "111x11"}) {
        peer.set_start_report(report);
        log.clear();
        // This is the same code as for a failed transfer; the log line checked next tells that the
        // start of the firmware was what failed.
        EXPECT_EQ(download(image_of(300)), IRUART_ERROR_YMODEM) << report;
        EXPECT_TRUE(log.contains("firmware program fail to be started")) << report;
    }
}

TEST_F(Download, ReceiverThatCancelsEndsTheDownload) {
    peer.answer_block(2, simserial::BlockAnswer::cancel);  // the first data block
    // 2000 bytes need two 1024-byte data blocks, so there is one left that a host ignoring the
    // cancel would still send.
    EXPECT_EQ(download(image_of(2000)), IRUART_ERROR_YMODEM);
    EXPECT_TRUE(log.contains("ymodem_transmit finished = -1"));
    EXPECT_EQ(peer.blocks().size(), 2u);  // nothing after the cancelled block
    EXPECT_TRUE(peer.received().back() == kAck || peer.received().back() == 0x06);
}

TEST_F(Download, RefusedBlocksAreSentAgain) {
    // Answers are scripted by order of arrival, resends included, not by block number. Arrival 1
    // is the header, 2 the data block, 3 its first resend and 4 the resend that is accepted. 500
    // bytes fit one 1024-byte block, so both scripted answers hit the same data.
    peer.answer_block(2, simserial::BlockAnswer::nak);
    peer.answer_block(3, simserial::BlockAnswer::silence);
    ASSERT_EQ(download(image_of(500)), 0);
    std::vector<simserial::Block> blocks = peer.blocks();
    ASSERT_EQ(blocks.size(), 5u);  // header, data three times, end
    EXPECT_EQ(blocks[1].data, blocks[2].data);
    EXPECT_EQ(blocks[2].data, blocks[3].data);
}

TEST_F(Download, BlockNeverAcknowledgedIsCancelled) {
    // Six refusals use up the first sending and five resends of the single data block. With the
    // header that makes the 7 blocks counted below, after which the host gives up and sends its
    // CANs.
    for (std::size_t arrival = 2; arrival <= 7; ++arrival) {
        peer.answer_block(arrival, simserial::BlockAnswer::nak);
    }
    EXPECT_EQ(download(image_of(500)), IRUART_ERROR_YMODEM);
    EXPECT_TRUE(log.contains("ymodem_transmit finished = -4"));
    EXPECT_EQ(peer.blocks().size(), 7u);
    EXPECT_EQ(tail_sent(3), (std::vector<std::uint8_t>{kCan, kCan, kCan}));
}

TEST_F(Download, EndOfTransmissionNeverAcknowledgedFails) {
    peer.refuse_eot(true);
    EXPECT_EQ(download(image_of(200)), IRUART_ERROR_YMODEM);
    EXPECT_TRUE(log.contains("ymodem_transmit finished = -5"));
    // The data was accepted, so the failure comes from the EOT alone, which the host offers ten
    // times before it gives up.
    EXPECT_EQ(peer.eots(), 10u);
}

TEST_F(Download, BadArgumentsAreRefused) {
    std::vector<std::uint8_t> image = image_of(4);
    EXPECT_EQ(iruart_firmware_download(nullptr, "a", image.data(), 4, nullptr, nullptr),
              IRUART_ERROR_PARAM);
    EXPECT_EQ(iruart_firmware_download(uart, nullptr, image.data(), 4, nullptr, nullptr),
              IRUART_ERROR_PARAM);
    EXPECT_EQ(iruart_firmware_download(uart, "a", nullptr, 4, nullptr, nullptr),
              IRUART_ERROR_PARAM);
    EXPECT_TRUE(log.contains("uart_handle or file_name or data is NULL"));
    // This length has to be refused on the number alone, as the buffer behind it holds only 4
    // bytes.
    EXPECT_EQ(iruart_firmware_download(uart, "a", image.data(), 0xFFFFFFFFu, nullptr, nullptr),
              IRUART_ERROR_PARAM);
    // Refusal comes before any traffic: not even the start command has gone out.
    EXPECT_TRUE(peer.received().empty());
}

// The block transmitter alone, against the receiver in plain XMODEM mode.
class Transmitter : public Download {
protected:
    // Puts the peer into its receiver without the ymodem_start console command that a download
    // sends, so the block transmitter can be called directly.
    void start_receiver(std::uint8_t handshake) {
        peer.set_handshake(handshake);
        peer.set_state(simserial::State::ymodem);
    }
};

TEST_F(Transmitter, HandshakeChoosesChecksumCrcOrStreaming) {
    std::vector<std::uint8_t> image = image_of(300);
    // The receiver's first byte selects the check: NAK a one-byte sum, C and G a two-byte CRC.
    // With G, by convention, the sender does not wait for an ACK after each block. In all three
    // modes the 300 bytes go as three 128-byte blocks, hence 384.
    for (std::uint8_t handshake : {kNak, std::uint8_t('C'), std::uint8_t('G')}) {
        SCOPED_TRACE(int(handshake));
        std::size_t before = peer.blocks().size();
        start_receiver(handshake);
        EXPECT_EQ(xmodem_transmit(uart, nullptr, image.data(), 300, 0, 0), 384);
        std::vector<simserial::Block> blocks = peer.blocks();
        ASSERT_EQ(blocks.size() - before, 3u);
        for (std::size_t i = before; i < blocks.size(); ++i) {
            const simserial::Block& block = blocks[i];
            EXPECT_TRUE(block.valid);
            EXPECT_EQ(block.number, i - before + 1);
            if (handshake == kNak) {
                ASSERT_EQ(block.check.size(), 1u);
                // The sum is kept modulo 256, so 0xFF plus 2 gives 1.
                std::uint8_t sum = 0;
                for (std::uint8_t b : block.data) {
                    sum = static_cast<std::uint8_t>(sum + b);
                }
                EXPECT_EQ(block.check[0], sum);
            } else {
                ASSERT_EQ(block.check.size(), 2u);
                // The expected value comes from the simulator's CRC function and not from
                // xmodem_crc16, which is the library's own.
                std::uint16_t crc = simmod::crc16(block.data.data(), block.data.size());
                // The CRC travels high byte first.
                EXPECT_EQ(block.check[0], crc >> 8);
                EXPECT_EQ(block.check[1], crc & 0xFF);
            }
        }
        // The receiver leaves for the console at the end of a transfer, so each handshake has to
        // start it again.
        EXPECT_EQ(peer.state(), simserial::State::console);
    }
}

TEST_F(Transmitter, CrcMatchesTheKnownCheckValue) {
    const std::uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // 0x31C3 is the published check value of the CRC with polynomial 0x1021 and start value 0; a
    // start value of 0xFFFF would give 0x29B1. The empty input below returns the start value
    // itself.
    EXPECT_EQ(xmodem_crc16(digits, 9), 0x31C3);
    EXPECT_EQ(xmodem_crc16(digits, 0), 0);
}

TEST_F(Transmitter, NoHandshakeGivesUpAfterSixteenTries) {
    peer.set_handshake_limit(0);
    start_receiver('C');
    set_empty_poll_worth(20'000'000);  // a whole try's wait
    std::vector<std::uint8_t> image = image_of(10);
    std::uint64_t start = clock.monotonic_us();
    EXPECT_EQ(xmodem_transmit(uart, nullptr, image.data(), 10, 0, 0), XMODEM_NO_HANDSHAKE);
    // 16 tries of 20 s; then the input is drained of the receiver's echo of the last CAN (it
    // has left for the console), read at once or when its read's 15 s end, and 15 s of silence.
    EXPECT_GE(seconds_since(start), 16 * 20.0 + 15.0);
    // The window is 335 to 350 s. Fifteen tries could end at 330 s at the latest and seventeen at
    // 355 s at the earliest, so both would fail.
    EXPECT_LE(seconds_since(start), 16 * 20.0 + 2 * 15.0);
    EXPECT_EQ(tail_sent(3), (std::vector<std::uint8_t>{kCan, kCan, kCan}));
}

TEST_F(Transmitter, CancelDuringHandshakeIsAcknowledged) {
    peer.set_handshake(kCan);  // the receiver answers CAN CAN ... when asked to start
    // Two handshakes make the receiver send a pair of CANs and then fall silent.
    peer.set_handshake_limit(2);
    peer.set_state(simserial::State::ymodem);
    std::vector<std::uint8_t> image = image_of(10);
    EXPECT_EQ(xmodem_transmit(uart, nullptr, image.data(), 10, 0, 0), XMODEM_CANCELLED);
    EXPECT_EQ(tail_sent(1), (std::vector<std::uint8_t>{kAck}));
}

TEST_F(Transmitter, EmptySourceSendsOnlyTheEndOfTransmission) {
    start_receiver(kNak);
    std::uint8_t nothing = 0;
    // The source pointer must be valid even though no byte is read from it; the sum of bytes sent
    // is 0, which is a success and not an error.
    EXPECT_EQ(xmodem_transmit(uart, nullptr, &nothing, 0, 1, 0), 0);
    EXPECT_TRUE(peer.blocks().empty());
    EXPECT_EQ(peer.eots(), 1u);
    EXPECT_EQ(xmodem_transmit(nullptr, nullptr, &nothing, 1, 0, 0), IRUART_ERROR_PARAM);
    EXPECT_EQ(xmodem_transmit(uart, nullptr, nullptr, 1, 0, 0), IRUART_ERROR_PARAM);
}

TEST(YmodemHeader, NameZeroAndLengthCutToTheBlock) {
    std::uint8_t block[128];
    // The filler makes every byte that the function fails to write stand out, above all the zeros
    // it must add after the text.
    std::fill(std::begin(block), std::end(block), 0xAA);
    ymodem_file_info info{"fw.bin", 4096};
    ymodem_header_fill(&info, block, 128);
    // The escape is written with three digits because octal escapes take up to three: a shorter
    // one followed by 4096 would be read as a space and then 96. The explicit length of 11 keeps
    // the text behind the zero.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 11), std::string("fw.bin\0004096", 11));
    EXPECT_EQ(block[11], 0);

    std::string long_name(200, 'n');
    ymodem_file_info long_info{long_name.c_str(), 7};
    std::fill(std::begin(block), std::end(block), 0xAA);
    ymodem_header_fill(&long_info, block, 128);
    // A 200-character name fills 127 bytes, and the last byte stays zero as its end. No room is
    // left for the length, which is dropped.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 127), std::string(127, 'n'));
    EXPECT_EQ(block[127], 0);
}

class Detection : public Download {
protected:
    int detect(std::uint32_t* status) { return iruart_detect_device_status(uart, nullptr, status); }
};

TEST_F(Detection, ReceiverWaitingForAFileIsToldToLeave) {
    peer.set_state(simserial::State::ymodem);
    // Detection yields 0, 1 or 2 in these tests, so 99 shows whether the status was written.
    std::uint32_t status = 99;
    EXPECT_EQ(detect(&status), 0);
    EXPECT_EQ(status, 2u);
    EXPECT_EQ(peer.cans(), 2u);
    EXPECT_TRUE(log.contains("attempt send CAN to exit ymodem mode"));
    // 43 is the letter C in hex, the receiver's repeated handshake. Detection listens for a run of
    // them before it sends its CANs; the three of the next test are too few.
    EXPECT_TRUE(log.contains("the 7 time the data which is listened to is 43"));
    EXPECT_EQ(peer.state(), simserial::State::console);
}

TEST_F(Detection, TooFewHandshakesFail) {
    // Three handshakes and then silence is an error, while a module that is silent from the
    // beginning yields status 2. No CAN may go out on such weak evidence.
    peer.set_handshake_limit(3);
    peer.set_state(simserial::State::ymodem);
    std::uint32_t status = 99;
    EXPECT_EQ(detect(&status), IRUART_ERROR_DETECT);
    EXPECT_TRUE(log.contains("fail to detect device status"));
    EXPECT_EQ(peer.cans(), 0u);
}

TEST_F(Detection, CancellingModuleRunsFromRom) {
    peer.set_state(simserial::State::rom_cancel);
    std::uint32_t status = 99;
    EXPECT_EQ(detect(&status), 0);
    EXPECT_EQ(status, 1u);
    EXPECT_TRUE(log.contains("the data which is listened to is 0x18"));
}

TEST_F(Detection, ConsoleAnswerDecides) {
    struct Case {
        const char* memory;
        std::uint32_t status;
    };
    // The answer is matched as two-digit text and not parsed as a number: "0x1" would be 1 as a
    // number but counts as 0 here.
    for (const Case& c : {Case{"0x01", 1}, Case{"0x00", 0}, Case{"0x1", 0}}) {
        peer.set_memory_text(c.memory);
        std::uint32_t status = 99;
        EXPECT_EQ(detect(&status), 0) << c.memory;
        EXPECT_EQ(status, c.status) << c.memory;
    }
    std::vector<std::string> lines = peer.console_lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "rd_mem_b 0x4000000c 1"), 3);
    EXPECT_TRUE(log.contains("read_data = 0x01"));
}

TEST_F(Detection, SilentModuleRunsFromCache) {
    peer.set_state(simserial::State::silent);
    std::uint32_t status = 99;
    // Silence is a result and not a failure: it gives the same status as a receiver waiting for a
    // file.
    EXPECT_EQ(detect(&status), 0);
    EXPECT_EQ(status, 2u);
}

TEST_F(Detection, RateIsRestoredUnlessTheModuleRunsFromRom) {
    struct Case {
        const char* memory;
        std::uint32_t status;
        std::uint32_t rate_after;
    };
    // Detection moves the line to 115200 to ask the console. It goes back to the caller's 921600
    // for status 0 but stays at 115200 for status 1, and so the rate is set anew at the top of
    // each case.
    for (const Case& c : {Case{"0x00", 0, 921600}, Case{"0x01", 1, 115200}}) {
        std::uint32_t fast = 921600;
        ASSERT_EQ(iruart_init(uart, &fast), 0);
        peer.set_memory_text(c.memory);
        std::uint32_t status = 99;
        EXPECT_EQ(detect(&status), 0) << c.memory;
        EXPECT_EQ(status, c.status);
        // Host and peer must agree: the handle's own field and the rate of the line are checked
        // separately.
        EXPECT_EQ(uart->baudrate, c.rate_after);
        EXPECT_EQ(peer.line_rate(), c.rate_after);
    }
    EXPECT_EQ(peer.ignored(), 0u);  // the console was asked at 115200
}

TEST_F(Detection, BadArgumentsAreRefused) {
    std::uint32_t status = 0;
    EXPECT_EQ(iruart_detect_device_status(nullptr, nullptr, &status), IRUART_ERROR_PARAM);
    EXPECT_EQ(iruart_detect_device_status(uart, nullptr, nullptr), IRUART_ERROR_PARAM);
    EXPECT_TRUE(peer.received().empty());
}

}  // namespace
}  // namespace vexmor::test
