// The serial command port against pseudo-terminal peers: the search, the command frames, the
// failures and the port that moves.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "QSerialUser.h"
#include "camera_command_peer.h"
#include "event_wait.h"

using simserial::CameraCommandPeer;
using simserial::CommandPeerKind;

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kIdentityQuery = {0x55, 0xAA, 0x16, 0x00, 0x15, 0x5A};

// Candidates come from the test. The identity wait is long: the camera's answer ends it, and on a
// busy machine a short one could pass first. A test whose peers never answer sets a short one.
class SerialUserTest : public testing::Test {
protected:
    static constexpr int kIdentityWaitMs = 30000;
    static constexpr int kShortIdentityWaitMs = 250;
    static constexpr int kPeerWaitMs = 30000;  // safety net of the waits for what a peer hears

    void SetUp() override {
        QSerialUser::SetIdentityWaitMs(kIdentityWaitMs);
        QSerialUser::SetPortLister([this] { return m_listPorts; });
        ASSERT_TRUE(m_english.load(":/translation/Language_en"));
        QCoreApplication::installTranslator(&m_english);
    }
    void TearDown() override {
        QCoreApplication::removeTranslator(&m_english);
        QSerialUser::SetPortLister(nullptr);
        QSerialUser::SetIdentityWaitMs(0);
    }

    CameraCommandPeer& addPeer(CommandPeerKind eKind) {
        m_peers.push_back(std::make_unique<CameraCommandPeer>(eKind, m_state));
        m_listPorts << QString::fromStdString(m_peers.back()->path());
        return *m_peers.back();
    }
    // Unplugs a peer: its line hangs up under the host, and a wait on it ends.
    void removePeer(const CameraCommandPeer* pPeer) {
        m_peers.erase(std::remove_if(m_peers.begin(), m_peers.end(),
                                     [pPeer](const auto& p) { return p.get() == pPeer; }),
                      m_peers.end());
    }

    simcapture::CameraState m_state;
    std::vector<std::unique_ptr<CameraCommandPeer>> m_peers;
    QStringList m_listPorts;
    QTranslator m_english;
};

TEST_F(SerialUserTest, SearchSkipsWrongPeersAndRemembersTheCamerasPath) {
    std::vector<CameraCommandPeer*> wrong = {&addPeer(CommandPeerKind::silent),
                                             &addPeer(CommandPeerKind::other_bytes)};
    CameraCommandPeer& camera = addPeer(CommandPeerKind::camera);
    QSerialUser user;
    user.StartSerialSearch();
    // Neither wrong peer ever gives the identity, so each would hold the search for the whole
    // identity wait: each is unplugged once it has heard the query, and the search goes on.
    for (CameraCommandPeer* pPeer : wrong) {
        ASSERT_TRUE(processUntil([&] { return !pPeer->received().empty(); }));
        EXPECT_EQ(pPeer->received(), kIdentityQuery);
        EXPECT_TRUE(camera.received().empty());
        removePeer(pPeer);
    }
    ASSERT_TRUE(user.WaitSerialSearch(-1));
    ASSERT_EQ(user.portName().toStdString(), camera.path()) << user.lastError().toStdString();
    EXPECT_EQ(camera.received(), kIdentityQuery);

    // The remembered port is taken again without a query.
    ASSERT_TRUE(user.FindSerialPort());
    EXPECT_EQ(camera.received(), kIdentityQuery);
}

TEST_F(SerialUserTest, SearchFailures) {
    struct Case {
        const char* pName;
        std::vector<CommandPeerKind> peers;
        QStringList listMissing;  // candidates that do not exist
        const char* pError;
    };
    const Case cases[] = {
        {"wrong peers only",
         {CommandPeerKind::silent, CommandPeerKind::other_bytes},
         {},
         "Failed to open serial port"},
        {"flood", {CommandPeerKind::flood}, {}, "Failed to open serial port"},
        {"identity across bytes", {CommandPeerKind::straddle}, {}, "Failed to open serial port"},
        {"no candidates", {}, {}, "No serial port available"},
        {"candidates that do not open",
         {},
         {"/nonexistent/ttyACM0", "/dev/null/x"},
         "No serial port available"},
    };
    // No peer ever gives the identity: each costs one identity wait.
    QSerialUser::SetIdentityWaitMs(kShortIdentityWaitMs);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        m_peers.clear();
        m_listPorts = c.listMissing;
        for (CommandPeerKind eKind : c.peers) {
            addPeer(eKind);
        }
        QSerialUser user;
        EXPECT_FALSE(user.FindSerialPort());
        EXPECT_TRUE(user.portName().isEmpty());
        EXPECT_EQ(user.lastError().toStdString(), c.pError);
        for (const auto& pPeer : m_peers) {
            EXPECT_EQ(pPeer->received(), kIdentityQuery);
        }
    }
}

TEST_F(SerialUserTest, CommandFramesReachTheCamera) {
    CameraCommandPeer& camera = addPeer(CommandPeerKind::camera);
    QSerialUser user;
    ASSERT_TRUE(user.FindSerialPort());

    Bytes expected = kIdentityQuery;
    for (int nId = 0; nId <= 9; ++nId) {
        SCOPED_TRACE(nId);
        ASSERT_TRUE(user.ChangeColorizeType(nId));
        const Bytes frame = {0x55,
                             0xAA,
                             0x31,
                             0x01,
                             static_cast<std::uint8_t>(nId),
                             static_cast<std::uint8_t>(0x31 + nId),
                             0x5A};
        expected.insert(expected.end(), frame.begin(), frame.end());
    }
    ASSERT_TRUE(user.OpenShutter());
    expected.insert(expected.end(), {0x55, 0xAA, 0x03, 0x00, 0x02, 0x5A});
    for (int nRange : {0, 1, 2}) {
        ASSERT_TRUE(user.SwitchTempRange(nRange));
    }
    expected.insert(expected.end(), {0x55, 0xAA, 0x02, 0x01, 0x00, 0x02, 0x5A});
    expected.insert(expected.end(), {0x55, 0xAA, 0x02, 0x01, 0x01, 0x03, 0x5A});
    expected.insert(expected.end(), {0x55, 0xAA, 0x02, 0x01, 0x01, 0x03, 0x5A});

    // A palette without a frame sends nothing.
    EXPECT_FALSE(user.ChangeColorizeType(10));
    EXPECT_FALSE(user.ChangeColorizeType(-1));

    ASSERT_TRUE(camera.wait_received(expected.size(), kPeerWaitMs));
    EXPECT_EQ(camera.received(), expected);
    // Palette 9 is the frame 55 AA 31 01 09 3A 5A, and the camera took the last values.
    EXPECT_EQ(m_state.settings().palette, 9u);
    EXPECT_EQ(m_state.settings().temperature_range, 1u);
    EXPECT_EQ(m_state.shutters(), 1u);
}

TEST_F(SerialUserTest, CommandsWithoutAPortFail) {
    QSerialUser user;
    EXPECT_FALSE(user.ChangeColorizeType(3));
    EXPECT_EQ(user.lastError().toStdString(), "No serial port available");
    EXPECT_FALSE(user.OpenShutter());
    EXPECT_FALSE(user.SwitchTempRange(0));
}

TEST_F(SerialUserTest, PortGoneAfterTheSearchIsSearchedAgain) {
    // The camera's ports are links of this test's own to the peers' lines. The number of a line
    // whose peer is gone may be given at once to another test process's new line: the remembered
    // name must stop opening when the camera is pulled out, and must not reach someone else's line.
    QTemporaryDir links;
    ASSERT_TRUE(links.isValid());
    const QString sLinkPrefix = links.filePath(QFileInfo(links.path()).fileName());
    const auto plugIn = [&](const QString& sLink) -> CameraCommandPeer& {
        CameraCommandPeer& camera = addPeer(CommandPeerKind::camera);
        EXPECT_TRUE(QFile::link(QString::fromStdString(camera.path()), sLink));
        m_listPorts = QStringList{sLink};
        return camera;
    };
    const QString sFirst = sLinkPrefix + "-first";
    plugIn(sFirst);
    QSerialUser user;
    ASSERT_TRUE(user.FindSerialPort());
    EXPECT_EQ(user.portName().toStdString(), sFirst.toStdString());

    // The camera is pulled out; plugged in again it has another port.
    m_peers.clear();
    ASSERT_TRUE(QFile::remove(sFirst));
    m_listPorts.clear();
    EXPECT_FALSE(user.OpenShutter());
    EXPECT_EQ(user.lastError().toStdString(), "open serial fail");
    EXPECT_TRUE(user.portName().isEmpty());

    const QString sMoved = sLinkPrefix + "-moved";
    CameraCommandPeer& moved = plugIn(sMoved);
    ASSERT_TRUE(user.FindSerialPort());
    EXPECT_EQ(user.portName().toStdString(), sMoved.toStdString());
    ASSERT_TRUE(user.SwitchTempRange(0));
    ASSERT_TRUE(moved.wait_received(kIdentityQuery.size() + 7, kPeerWaitMs));
    EXPECT_EQ(m_state.settings().temperature_range, 0u);
}

TEST(SerialUserFrames, ChecksumAndIdentity) {
    EXPECT_EQ(QSerialUser::makeFrame(0x16, {}), QByteArray::fromHex("55AA1600155A"));
    EXPECT_EQ(QSerialUser::makeFrame(0x31, QByteArray(1, 9)),
              QByteArray::fromHex("55AA3101093A5A"));
    // The sum wraps to its low byte.
    EXPECT_EQ(QSerialUser::makeFrame(0xF0, QByteArray(2, '\xFF')),
              QByteArray::fromHex("55AAF002FFFFEF5A"));
    EXPECT_TRUE(QSerialUser::isIdentityReply(QByteArray("\x55\xAA\x16\x09RV227 New\x00", 14)));
    EXPECT_FALSE(QSerialUser::isIdentityReply(QByteArray::fromHex("F5256323237204E65770")));
    EXPECT_FALSE(QSerialUser::isIdentityReply("RV227 Ne"));
    EXPECT_FALSE(QSerialUser::isIdentityReply("rv227 new"));
}

TEST(SerialUserInstance, OneInstanceForTheProcess) {
    const QSharedPointer<QSerialUser> first = QSerialUser::getInstance();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.data(), QSerialUser::getInstance().data());
}

}  // namespace
