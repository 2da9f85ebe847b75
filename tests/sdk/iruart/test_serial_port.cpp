// The termios layer and opening and closing the channel's port.
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "serial_fixture.h"

namespace vexmor::test {
namespace {

// Numbering starts at 1 and runs through the ttyUSB ports by number, then ttyACM. A COM number
// without a port gives an empty string, while a name that is not COM plus digits passes through
// unchanged.
TEST(SerialPortNames, ComNumbersNameTheSortedUsbPorts) {
    char pattern[] = "/tmp/vexmor-dev-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    // As text ttyUSB10 would sort before ttyUSB2, so COM2 giving ttyUSB2 proves a numeric order.
    // ttyS0 and ttyUSBx take no number, which leaves COM5 without a port.
    for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyUSB0", "ttyACM0", "ttyS0", "ttyUSBx"}) {
        // Empty regular files are enough, because resolving looks at names and opens nothing as a
        // terminal.
        int fd = ::open((dir + "/" + name).c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"COM1", dir + "/ttyUSB0"},
        {"\\\\.\\COM2", dir + "/ttyUSB2"},
        {"COM3", dir + "/ttyUSB10"},
        {"com4", dir + "/ttyACM0"},
        {"COM5", ""},
        {"COM0", ""},
        {"\\\\.\\COM0", ""},
        {"/dev/pts/7", "/dev/pts/7"},
        {"COM", "COM"},
        {"COM1x", "COM1x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(serialport::resolve_name(c.name, dir), c.expected) << c.name;
    }
    for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyUSB0", "ttyACM0", "ttyS0", "ttyUSBx"}) {
        ::unlink((dir + "/" + name).c_str());
    }
    ::rmdir(dir.c_str());
}

// A bare pseudo-terminal without the simulated module, for the layer alone.
class RawPty : public testing::Test {
protected:
    void SetUp() override {
        // Each empty poll costs 1 ms of real time and counts as one second on the virtual clock,
        // so a 20-second time-out takes about 20 ms.
        saved_ = serialport::set_wait_pacing({1, 1'000'000});
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        // The far side of a pseudo-terminal cannot be opened until grantpt and unlockpt have both
        // succeeded on the master.
        ASSERT_EQ(::grantpt(master_), 0);
        ASSERT_EQ(::unlockpt(master_), 0);
        port_ = serialport::open(::ptsname(master_));
        ASSERT_NE(port_, nullptr);
        ASSERT_TRUE(serialport::read_settings(port_));
        ASSERT_TRUE(serialport::apply_settings(port_, 115200));
    }
    void TearDown() override {
        serialport::close(port_);
        // HangUpIsAnErrorNotATimeOut closes the master itself and sets -1, so the number is not
        // closed a second time here.
        if (master_ >= 0) {
            ::close(master_);
        }
        serialport::set_wait_pacing(saved_);
    }

    VirtualClock clock_;
    int master_ = -1;
    serialport::Port* port_ = nullptr;
    serialport::WaitPacing saved_{};
};

// The time-out is in milliseconds: 20000 takes twenty empty polls of one virtual second, and the
// upper bound leaves no room for a whole extra poll.
TEST_F(RawPty, SilenceIsATimeOutMeasuredOnTheClock) {
    std::uint8_t byte = 0;
    // Starts at a value no one-byte read can give, so the zero below shows that the count is
    // written on a time-out too.
    std::size_t got = 99;
    std::uint64_t start = clock_.monotonic_us();
    EXPECT_EQ(serialport::read(port_, &byte, 1, 20000, &got), serialport::Status::timeout);
    EXPECT_EQ(got, 0u);
    EXPECT_GE(clock_.monotonic_us() - start, 20'000'000u);
    EXPECT_LT(clock_.monotonic_us() - start, 21'000'000u);
}

// Three of eight bytes arrive, and the status is still a time-out. Callers must look at the count
// as well, since the bytes received so far are in the buffer.
TEST_F(RawPty, PartialDataComeBackWithTheTimeOut) {
    ASSERT_EQ(::write(master_, "abc", 3), 3);
    std::uint8_t buffer[8] = {};
    std::size_t got = 0;
    EXPECT_EQ(serialport::read(port_, buffer, 8, 2000, &got), serialport::Status::timeout);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "abc");
}

TEST_F(RawPty, HangUpIsAnErrorNotATimeOut) {
    ::close(master_);
    master_ = -1;
    std::uint8_t byte = 0;
    std::size_t got = 0;
    std::uint64_t start = clock_.monotonic_us();
    EXPECT_EQ(serialport::read(port_, &byte, 1, 20000, &got), serialport::Status::hangup);
    // The hang-up has to end the read at once instead of using up the 20-second limit.
    EXPECT_LT(clock_.monotonic_us() - start, 20'000'000u);
}

TEST_F(RawPty, PurgeDropsUnreadInput) {
    ASSERT_EQ(::write(master_, "old", 3), 3);
    // The bytes travel to the line asynchronously: wait until they are there.
    std::uint8_t byte = 0;
    std::size_t got = 0;
    // Taking the "o" proves the input has arrived and leaves "ld" for the purge. Without a working
    // purge the read below would return "l" instead of "n".
    ASSERT_EQ(serialport::read(port_, &byte, 1, 2000, &got), serialport::Status::ok);
    ASSERT_TRUE(serialport::purge_input(port_));
    ASSERT_EQ(::write(master_, "n", 1), 1);
    ASSERT_EQ(serialport::read(port_, &byte, 1, 2000, &got), serialport::Status::ok);
    EXPECT_EQ(byte, 'n');
}

TEST_F(RawPty, UnknownRatesAreRefused) {
    // A refused rate leaves the port usable, as the next call shows.
    EXPECT_FALSE(serialport::apply_settings(port_, 12345));
    EXPECT_TRUE(serialport::apply_settings(port_, 921600));
    termios t{};
    // On Linux the master reports the settings of the line it shares with the port, so this checks
    // what was really applied: eight data bits, no parity, one stop bit, no line editing and no
    // echo.
    ASSERT_EQ(::tcgetattr(master_, &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B921600));
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
}

// The port is still closed when a test body starts, so each test controls its own opening and can
// count descriptors around it.
class OpenClose : public SerialTest {};

TEST_F(OpenClose, OpenSetsRawLineAt115200) {
    // The peer sees 9600 before the open, so the 115200 below can only come from iruart_open.
    EXPECT_EQ(peer.line_rate(), 9600u);
    open_port();
    EXPECT_EQ(uart->baudrate, 115200u);
    EXPECT_NE(uart->port, nullptr);
    EXPECT_EQ(peer.line_rate(), 115200u);
    EXPECT_EQ(iruart_close(uart), 0);
    EXPECT_EQ(uart->port, nullptr);
}

TEST_F(OpenClose, FailedOpensLeaveNoDescriptor) {
    EXPECT_EQ(iruart_open(nullptr, L"/dev/null"), IRUART_ERROR_PARAM);
    EXPECT_EQ(iruart_open(uart, nullptr), IRUART_ERROR_PARAM);

    // Comparing counts around the failed opens catches a descriptor that was opened and then
    // forgotten on an error path.
    int before = open_descriptors();
    EXPECT_EQ(iruart_open(uart, L"/nonexistent/ttyUSB0"), IRUART_ERROR_OPEN);
    EXPECT_EQ(iruart_open(uart, L"COM99"), IRUART_ERROR_OPEN);
    EXPECT_EQ(uart->port, nullptr);
    EXPECT_EQ(open_descriptors(), before);
    EXPECT_TRUE(log.contains("zuvovovur error ["));
    EXPECT_TRUE(log.contains("] open com failed\n"));

    // A port another handle holds is not opened twice.
    open_port();
    ir_control_handle* other_control = nullptr;
    ASSERT_EQ(ir_control_handle_create(&other_control), 0);
    uart_handle* other = iruart_handle_create(other_control);
    // Taken after the second handle exists, so only the refused open is measured.
    int held = open_descriptors();
    std::wstring path = wide_path();
    EXPECT_EQ(iruart_open(other, path.c_str()), IRUART_ERROR_OPEN);
    EXPECT_EQ(other->port, nullptr);
    EXPECT_EQ(open_descriptors(), held);
    // TearDown knows only the fixture's own control handle, so this second pair has to be deleted
    // here, driver handle first.
    EXPECT_EQ(iruart_handle_delete(other_control), 0);
    EXPECT_EQ(ir_control_handle_delete(&other_control), 0);
}

// A regular file opens but has no terminal settings to read. The open then reports an error and
// yet keeps the port, so the caller must still close it to get the descriptor back.
TEST_F(OpenClose, SomethingThatIsNotATerminalStaysOpenUntilClosed) {
    char name[] = "/tmp/vexmor-not-a-tty-XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    ::close(fd);
    std::string narrow = name;
    std::wstring path(narrow.begin(), narrow.end());
    int before = open_descriptors();
    EXPECT_EQ(iruart_open(uart, path.c_str()), IRUART_ERROR_GET_STATE);
    EXPECT_NE(uart->port, nullptr);
    EXPECT_EQ(open_descriptors(), before + 1);
    EXPECT_EQ(iruart_close(uart), 0);
    EXPECT_EQ(open_descriptors(), before);
    ::unlink(name);
}

TEST_F(OpenClose, ReopenAndCloseNeverTouchADescriptorTheHandleNoLongerOwns) {
    open_port();
    // Counted with the port open, so an equal count after the second open means the first
    // descriptor was closed and not leaked.
    int open_once = open_descriptors();
    open_port();  // replaces its own port
    EXPECT_EQ(open_descriptors(), open_once);
    EXPECT_EQ(iruart_close(uart), 0);

    // The number the port had is likely to be handed out again.
    int stranger = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(stranger, 0);
    // The first close cleared the port, so the second one is refused. Were the old number closed
    // again, it could hit the stranger.
    EXPECT_EQ(iruart_close(uart), IRUART_ERROR_NOT_OPENED);
    EXPECT_TRUE(log.contains("no com device opened"));
    // fcntl gives -1 for a closed descriptor, so any other result means the stranger survived.
    EXPECT_NE(::fcntl(stranger, F_GETFD), -1);
    ::close(stranger);
    EXPECT_EQ(iruart_close(nullptr), IRUART_ERROR_PARAM);
}

TEST_F(OpenClose, DeletingTheHandleClosesItsPort) {
    int before = open_descriptors();
    open_port();
    EXPECT_EQ(iruart_handle_delete(control), 0);
    // The cleared pointer is what makes the second delete fail with a parameter error, and what
    // makes TearDown skip its own delete.
    EXPECT_EQ(control->driver_handle, nullptr);
    EXPECT_EQ(open_descriptors(), before);
    EXPECT_EQ(iruart_handle_delete(control), IRUART_ERROR_PARAM);
    EXPECT_EQ(iruart_handle_delete(nullptr), IRUART_ERROR_PARAM);
}

}  // namespace
}  // namespace vexmor::test
