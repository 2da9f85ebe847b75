// One instance per user: a second start ends with 0 and brings the first one's window up; a socket
// left behind by a killed instance does not stop the next start from becoming the first.
//
// Each instance is this test binary started again in "instance" mode (see main() below).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "SingleApplication.h"
#include "show_watcher.h"

namespace {

// Bound of the waits for an instance (a process of its own): a safety net against a hang only.
constexpr int kSafetyNetMs = 60000;

const char* const kModeVar = "VEXMOR_INSTANCE_MODE";
const char* const kServerVar = "VEXMOR_INSTANCE_SERVER";

// What main() does with the instance check: a second instance returns 0 at once. A first
// instance reports "first" and runs its event loop with a hidden window.
int runInstance(const QString& sServer) {
    static int argc = 1;
    static char name[] = "instance";
    static char* argv[] = {name, nullptr};
    auto* pApp = new SingleApplication(argc, argv, sServer);
    if (pApp->isRunning()) {
        delete pApp;
        return 0;
    }
    std::printf("first\n");
    std::fflush(stdout);
    int nResult = 0;
    {
        QWidget window;
        ShowWatcher watcher;
        window.installEventFilter(&watcher);
        pApp->setMainWidget(&window);
        nResult = QCoreApplication::exec();
    }
    delete pApp;
    return nResult;
}

class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_single_application";
        static char* argv[] = {name, nullptr};
        m_pApp = std::make_unique<QCoreApplication>(argc, argv);
        ASSERT_TRUE(m_dir.isValid());
        m_sServer = m_dir.path() + "/Vexmor2.0";
    }

    void start(QProcess& process) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kModeVar, "1");
        env.insert(kServerVar, m_sServer);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), QStringList());
        ASSERT_TRUE(process.waitForStarted(kSafetyNetMs));
    }

    // Waits for a line of the instance's output.
    static bool waitForLine(QProcess& process, const QByteArray& line) {
        QByteArray seen;
        while (!seen.contains(line + "\n")) {
            if (!process.waitForReadyRead(kSafetyNetMs)) {
                return false;
            }
            seen += process.readAllStandardOutput();
        }
        return true;
    }

    std::unique_ptr<QCoreApplication> m_pApp;
    QTemporaryDir m_dir;
    QString m_sServer;
};

TEST_F(SingleInstanceTest, SecondStartEndsWithZeroAndActivatesTheFirst) {
    QProcess first;
    start(first);
    ASSERT_TRUE(waitForLine(first, "first"));

    QProcess second;
    start(second);
    ASSERT_TRUE(second.waitForFinished(kSafetyNetMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(second.readAllStandardOutput().contains("first"));

    // The first instance showed its window because of the second start, and then ended.
    EXPECT_TRUE(waitForLine(first, "activated"));
    ASSERT_TRUE(first.waitForFinished(kSafetyNetMs));
    EXPECT_EQ(first.exitCode(), 0);
}

TEST_F(SingleInstanceTest, KilledInstanceLeavesNoLockBehind) {
    QProcess first;
    start(first);
    ASSERT_TRUE(waitForLine(first, "first"));
    ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
    ASSERT_TRUE(first.waitForFinished(kSafetyNetMs));
    // The killed instance's socket file is still there.
    EXPECT_TRUE(QFileInfo::exists(m_sServer));

    QProcess next;
    start(next);
    EXPECT_TRUE(waitForLine(next, "first"));

    // And it serves later starts as the first instance.
    QProcess third;
    start(third);
    ASSERT_TRUE(third.waitForFinished(kSafetyNetMs));
    EXPECT_EQ(third.exitCode(), 0);
    EXPECT_TRUE(waitForLine(next, "activated"));
    EXPECT_TRUE(next.waitForFinished(kSafetyNetMs));
}

TEST(SingleInstanceKey, IsPerUser) {
    EXPECT_EQ(SingleApplication::instanceKey(), "Vexmor2.0");
    const QString sName = SingleApplication::instanceServerName();
    EXPECT_TRUE(sName.endsWith("Vexmor2.0") || sName.contains("Vexmor2.0-")) << qPrintable(sName);
    // Placed in a directory of the user's own, never the shared temporary directory as is.
    EXPECT_NE(sName, "/tmp/Vexmor2.0");
}

// Where the socket may live: the runtime directory when it is the user's own, else a directory
// made for it in the temporary directory; anything someone else could have made or entered is
// refused, never used.
TEST(SingleInstanceKey, SocketOnlyInAPrivateDirectory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const uint nUid = uint(::geteuid());
    const QString sRuntime = dir.path() + "/run";
    const QString sTemp = dir.path() + "/tmp";
    const QString sFallback = sTemp + QStringLiteral("/vexmor-%1").arg(nUid);
    auto makeDir = [](const QString& sPath, mode_t nMode) {
        return QDir().mkpath(sPath) && ::chmod(QFile::encodeName(sPath).constData(), nMode) == 0;
    };

    struct Case {
        const char* name;
        std::function<bool()> fnMake;
        QString sRuntimeDir;
        uint nUid;
        QString sExpected;  // empty: the check is skipped
    };
    const Case cases[] = {
        {"private runtime directory", [&] { return makeDir(sRuntime, 0700); }, sRuntime, nUid,
         sRuntime + "/Vexmor2.0"},
        {"no runtime directory: one is made", [] { return true; }, QString(), nUid,
         sFallback + "/Vexmor2.0"},
        {"our own, made earlier", [&] { return makeDir(sFallback, 0700); }, QString(), nUid,
         sFallback + "/Vexmor2.0"},
        {"runtime directory open to others",
         [&] { return makeDir(sRuntime, 0777) && makeDir(sFallback, 0700); }, sRuntime, nUid,
         sFallback + "/Vexmor2.0"},
        {"made by another user", [&] { return makeDir(sFallback, 0700); }, QString(), nUid + 1,
         QString()},
        {"open to others", [&] { return makeDir(sFallback, 0777); }, QString(), nUid, QString()},
        {"group may enter", [&] { return makeDir(sFallback, 0750); }, QString(), nUid, QString()},
        {"a link to a private directory",
         [&] {
             return makeDir(sRuntime, 0700) && QDir().mkpath(sTemp) &&
                    QFile::link(sRuntime, sFallback);
         },
         QString(), nUid, QString()},
        {"a file",
         [&] { return QDir().mkpath(sTemp) && QFile(sFallback).open(QIODevice::WriteOnly); },
         QString(), nUid, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(sFallback);
        QDir(sRuntime).removeRecursively();
        QDir(sTemp).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(sTemp));
        ASSERT_TRUE(c.fnMake());
        EXPECT_EQ(SingleApplication::instanceServerName(c.sRuntimeDir, sTemp, c.nUid), c.sExpected);
        if (!c.sExpected.isEmpty() && c.sExpected.startsWith(sFallback)) {
            EXPECT_TRUE(SingleApplication::isPrivateDir(sFallback, nUid));
        }
    }
}

// Another user's socket where an instance looks for the running one must not end the start: the
// instance runs as the first and says why it skipped the check.
TEST_F(SingleInstanceTest, SomeoneElsesSocketDoesNotEndTheStart) {
    const QString sTemp = m_dir.path() + "/tmp";
    const QString sUser =
        QString::fromLocal8Bit(qgetenv("USER").isEmpty() ? "root" : qgetenv("USER"));
    // Every place a socket name could be looked for without a runtime directory, each open to
    // all, each with someone listening.
    const QStringList hostileDirs = {
        sTemp + QStringLiteral("/vexmor-%1").arg(::geteuid()),
        sTemp + "/runtime-" + sUser,
    };
    std::vector<std::unique_ptr<QLocalServer>> servers;
    for (const QString& sDir : hostileDirs) {
        ASSERT_TRUE(QDir().mkpath(sDir));
        ASSERT_EQ(::chmod(QFile::encodeName(sDir).constData(), 0777), 0);
        servers.push_back(std::make_unique<QLocalServer>());
        servers.back()->setSocketOptions(QLocalServer::WorldAccessOption);
        ASSERT_TRUE(servers.back()->listen(sDir + "/Vexmor2.0"));
    }
    servers.push_back(std::make_unique<QLocalServer>());
    ASSERT_TRUE(servers.back()->listen(sTemp + QStringLiteral("/Vexmor2.0-%1").arg(::getuid())));

    QProcess instance;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("XDG_RUNTIME_DIR");
    env.insert("TMPDIR", sTemp);
    env.insert(kModeVar, "1");
    env.insert(kServerVar, "");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    instance.setProcessEnvironment(env);
    instance.start(QCoreApplication::applicationFilePath(), QStringList());
    ASSERT_TRUE(instance.waitForStarted(kSafetyNetMs));
    EXPECT_TRUE(waitForLine(instance, "first"));
    EXPECT_TRUE(instance.readAllStandardError().contains("single-instance check skipped"));
    instance.kill();
    instance.waitForFinished(kSafetyNetMs);
}

}  // namespace

// Started by the tests as an instance (the mode variable set), the binary is that instance and
// runs no test; otherwise it runs its tests.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsEmpty(kModeVar)) {
        return runInstance(qEnvironmentVariable(kServerVar));
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
