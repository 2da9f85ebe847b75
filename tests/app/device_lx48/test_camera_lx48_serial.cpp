// The serial command channel of the SDK camera: the port search over numbered ports (pointed at
// pseudo-terminals playing the module), settings and shutter over the found port, and a search
// that the closing camera cancels.
#include <QSignalSpy>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "lx48_fixture.h"
#include "serial_peer.h"
#include "serial_port.h"
#include "sim_module.h"
#include "virtual_clock.h"

namespace {

using lx48test::Lx48Test;

// Points the search's port numbers at paths of the test and records which numbers it tried.
// `onPort` runs in the searching thread before the port of that number is opened.
class PortTable {
public:
    explicit PortTable(std::map<int, std::string> paths,
                       std::function<void(int nPort)> onPort = nullptr)
        : m_paths(std::move(paths)), m_onPort(std::move(onPort)) {
        CameraLx48Thread::SetSerialPortNamer([this](int nPort) {
            m_nTried = nPort;
            ++m_nCalls;
            if (m_onPort) {
                m_onPort(nPort);
            }
            auto it = m_paths.find(nPort);
            const std::string sPath =
                it != m_paths.end() ? it->second : "/nonexistent/ttyUSB" + std::to_string(nPort);
            return std::wstring(sPath.begin(), sPath.end());
        });
    }
    ~PortTable() { CameraLx48Thread::SetSerialPortNamer(nullptr); }
    std::atomic<int> m_nTried{-1};
    std::atomic<int> m_nCalls{0};

private:
    std::map<int, std::string> m_paths;
    std::function<void(int nPort)> m_onPort;
};

std::string uartControl(int nComIndex) {
    return R"({"is_uart_control": true, "uart_param": {"com_index": )" + std::to_string(nComIndex) +
           "}}";
}

int countFrames(const simserial::SerialPeer& peer, uint8_t b0, uint8_t b1, uint8_t b2,
                int nByte5 = -1) {
    int n = 0;
    for (const auto& f : peer.requests()) {
        if (f.size() > 5 && f[0] == b0 && f[1] == b1 && f[2] == b2 &&
            (nByte5 < 0 || f[5] == nByte5)) {
            ++n;
        }
    }
    return n;
}

TEST_F(Lx48Test, SerialSearchKeepsTheFirstPortThatAnswersAndCommandsGoThere) {
    simmod::Module silentModule;
    simserial::SerialPeer silent(silentModule);
    silent.set_state(simserial::State::silent);
    simmod::Module module;
    simserial::SerialPeer peer(module);
    QTemporaryDir dir;
    const std::string sPlainFile = dir.path().toStdString() + "/ttyUSB9";
    QFile plain(QString::fromStdString(sPlainFile));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The silent port answers no probe: its waits pass on a virtual clock, in a few real
    // milliseconds. The virtual clock goes as soon as the search reaches the answering port (the
    // searching thread is then between two waits, and no other thread waits on the SDK's clock):
    // once the stream runs, its frame waits would race the clock ahead, and the module's replies
    // would have no real time left to arrive in.
    std::optional<vexmor::test::VirtualClock> clock;
    clock.emplace();
    const auto pacing = serialport::set_wait_pacing({1, 1'000'000});
    {
        PortTable ports({{2, sPlainFile}, {3, silent.path()}, {4, peer.path()}},
                        [&clock, pacing](int nPort) {
                            if (nPort == 4) {
                                serialport::set_wait_pacing(pacing);
                                clock.reset();
                            }
                        });
        writeConfig(lx48test::streamConfig(uartControl(0)));
        ASSERT_EQ(openDevice(PublicDefsData::Colorize_Rainbow, 1), 0);
        ASSERT_TRUE(waitFrames(1));
        EXPECT_EQ(ports.m_nTried.load(), 4);
        EXPECT_EQ(ports.m_nCalls.load(), 5);  // COM0 to COM4, in order, and no further

        EXPECT_EQ(countFrames(peer, 0x10, 0x03, 0x45, 4), 1);  // palette 1 is SDK palette 4
        ASSERT_TRUE(processUntil([&] { return module.register_value("gain") == 1u; }));
        EXPECT_TRUE(silent.requests().empty());
        EXPECT_TRUE(m_pDevice->OpenShutter());
        EXPECT_EQ(module.register_value("ffc.count"), 1u);
        // The video went on over USB, the module model there heard no command.
        EXPECT_TRUE(usbsim_module_model(1)->transcript().empty());
        closeDevice();
    }
    serialport::set_wait_pacing(pacing);
}

TEST_F(Lx48Test, SerialPortGivenByNumber) {
    simmod::Module module;
    simserial::SerialPeer peer(module);
    PortTable ports({{7, peer.path()}});
    writeConfig(lx48test::streamConfig(uartControl(7)));
    ASSERT_EQ(openDevice(), 0);
    ASSERT_TRUE(waitFrames(1));
    EXPECT_EQ(ports.m_nCalls.load(), 1);
    EXPECT_TRUE(m_pDevice->SwitchTempRange(1, false));
    EXPECT_EQ(module.register_value("gain"), 1u);
    closeDevice();
    const int nFrames = m_page.count;

    // A numbered port that is not there: the start fails and says so.
    writeConfig(lx48test::streamConfig(uartControl(8)));
    ASSERT_EQ(openDevice(), 0);
    QSignalSpy failed(m_pDevice, &QCameraLx48::signal_cameraFailed);
    ASSERT_TRUE(failed.wait(30000));
    EXPECT_EQ(usbsim_stream_active(1), 0);
    closeDevice();
    EXPECT_EQ(m_page.count, nFrames);
}

TEST_F(Lx48Test, SearchWithoutAnsweringPortFailsAndClosingCancelsIt) {
    simmod::Module module;
    simserial::SerialPeer silent(module);
    silent.set_state(simserial::State::silent);
    vexmor::test::VirtualClock clock;
    const auto pacing = serialport::set_wait_pacing({1, 1'000'000});
    {
        // Nothing answers anywhere: all 101 numbers are tried, then the start fails.
        PortTable ports({});
        writeConfig(lx48test::streamConfig(uartControl(0)));
        ASSERT_EQ(openDevice(), 0);
        QSignalSpy failed(m_pDevice, &QCameraLx48::signal_cameraFailed);
        ASSERT_TRUE(failed.wait(30000));
        EXPECT_EQ(ports.m_nCalls.load(), 101);
        closeDevice();
    }
    {
        // Every number is the silent module: closing stops the search before its next port.
        std::map<int, std::string> all;
        for (int n = 0; n <= 100; ++n) {
            all[n] = silent.path();
        }
        PortTable ports(all);
        ASSERT_EQ(openDevice(), 0);
        ASSERT_TRUE(processUntil([&] { return ports.m_nTried.load() >= 2; }));
        m_pDevice->CloseCamera();
        const int nAtClose = ports.m_nCalls.load();
        closeDevice();
        EXPECT_LE(ports.m_nCalls.load(), nAtClose + 1);
        EXPECT_LT(ports.m_nCalls.load(), 101);
        EXPECT_EQ(m_page.count, 0);
    }
    serialport::set_wait_pacing(pacing);
}

}  // namespace
