// One instance per user: a second start ends with 0 and brings the first one's window up, whatever
// its environment says; a socket left behind by a killed instance does not stop the next start from
// becoming the first, and a socket someone listens on is never taken over.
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
        m_sConfig = m_dir.path() + "/config";
    }

    // Starts an instance meeting at m_sServer with its settings in m_sConfig; `fnEnv` may change
    // the environment further.
    void start(QProcess& process,
               const std::function<void(QProcessEnvironment&)>& fnEnv = nullptr) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kModeVar, "1");
        env.insert(kServerVar, m_sServer);
        env.insert("XDG_CONFIG_HOME", m_sConfig);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (fnEnv) {
            fnEnv(env);
        }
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

    // A second start that must end with 0 without running, having brought up `first`'s window
    // (the first instance then ends, with 0).
    static void expectSecondEndsAndActivates(QProcess& second, QProcess& first) {
        ASSERT_TRUE(second.waitForFinished(kSafetyNetMs));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_FALSE(second.readAllStandardOutput().contains("first"));
        EXPECT_TRUE(waitForLine(first, "activated"));
        ASSERT_TRUE(first.waitForFinished(kSafetyNetMs));
        EXPECT_EQ(first.exitCode(), 0);
    }

    // An instance killed leaves its socket file; the next start runs as the first all the same and
    // serves later starts.
    void expectKilledInstanceMakesWay() {
        QProcess killed;
        start(killed);
        ASSERT_TRUE(waitForLine(killed, "first"));
        ::kill(static_cast<pid_t>(killed.processId()), SIGKILL);
        ASSERT_TRUE(killed.waitForFinished(kSafetyNetMs));
        ASSERT_TRUE(QFileInfo::exists(m_sServer));

        QProcess next;
        start(next);
        EXPECT_TRUE(waitForLine(next, "first"));
        QProcess third;
        start(third);
        expectSecondEndsAndActivates(third, next);
    }

    static bool makePrivateDir(const QString& sPath) {
        return QDir().mkpath(sPath) && ::chmod(QFile::encodeName(sPath).constData(), 0700) == 0;
    }

    std::unique_ptr<QCoreApplication> m_pApp;
    QTemporaryDir m_dir;
    QString m_sServer;
    QString m_sConfig;
};

TEST_F(SingleInstanceTest, SecondStartEndsWithZeroAndActivatesTheFirst) {
    QProcess first;
    start(first);
    ASSERT_TRUE(waitForLine(first, "first"));

    QProcess second;
    start(second);
    expectSecondEndsAndActivates(second, first);
}

TEST_F(SingleInstanceTest, KilledInstanceLeavesNoLockBehind) {
    expectKilledInstanceMakesWay();
}

// Starts that differ in where they put their socket (the runtime folder set or not, another one,
// another temporary folder) but share their settings give one program; so do starts that share the
// socket's place but not the settings.
TEST_F(SingleInstanceTest, StartsInAnotherEnvironmentFindTheRunningInstance) {
    const QString sRunA = m_dir.path() + "/runA";
    const QString sRunB = m_dir.path() + "/runB";
    const QString sTmpA = m_dir.path() + "/tmpA";
    const QString sTmpB = m_dir.path() + "/tmpB";
    for (const QString& sDir : {sRunA, sRunB, sTmpA, sTmpB}) {
        ASSERT_TRUE(makePrivateDir(sDir));
    }
    using Env = std::function<void(QProcessEnvironment&)>;
    auto place = [](const QString& sRuntime, const QString& sTmp, const QString& sConfig) -> Env {
        return [=](QProcessEnvironment& env) {
            env.insert(kServerVar, "");  // the socket where the environment puts it
            if (sRuntime.isEmpty()) {
                env.remove("XDG_RUNTIME_DIR");
            } else {
                env.insert("XDG_RUNTIME_DIR", sRuntime);
            }
            env.insert("TMPDIR", sTmp);
            if (!sConfig.isEmpty()) {
                env.insert("XDG_CONFIG_HOME", sConfig);
            }
        };
    };
    const QString sOtherConfig = m_dir.path() + "/config2";
    struct Case {
        const char* name;
        Env fnFirst;
        Env fnSecond;
    };
    const Case cases[] = {
        {"runtime folder set, then unset", place(sRunA, sTmpA, {}), place({}, sTmpA, {})},
        {"runtime folder unset, then set", place({}, sTmpA, {}), place(sRunA, sTmpA, {})},
        {"two runtime folders", place(sRunA, sTmpA, {}), place(sRunB, sTmpA, {})},
        {"no runtime folder, two temporary folders", place({}, sTmpA, {}), place({}, sTmpB, {})},
        {"one socket place, other settings", place(sRunA, sTmpA, {}),
         place(sRunA, sTmpA, sOtherConfig)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess first;
        start(first, c.fnFirst);
        ASSERT_TRUE(waitForLine(first, "first"));
        QProcess second;
        start(second, c.fnSecond);
        expectSecondEndsAndActivates(second, first);
    }
}

// A start that cannot open either lock file must not take over the socket of an instance that
// listens there; a socket no one listens on it does replace.
TEST_F(SingleInstanceTest, WithoutItsLockFilesAStartNeverTakesOverALiveSocket) {
    QProcess first;
    start(first);
    ASSERT_TRUE(waitForLine(first, "first"));
    // The lock files of the running instance are moved away and folders put in their place.
    const QStringList lockPaths = {m_sConfig + "/vexmor/instance.lock", m_sServer + ".lock"};
    for (const QString& sLock : lockPaths) {
        ASSERT_TRUE(QFile::rename(sLock, sLock + ".held"));
        ASSERT_TRUE(QDir().mkpath(sLock));
    }

    QProcess second;
    start(second);
    expectSecondEndsAndActivates(second, first);

    // Now a killed instance's socket: no one listens, so the next start runs in its place.
    expectKilledInstanceMakesWay();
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
    env.insert("XDG_CONFIG_HOME", m_sConfig);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    instance.setProcessEnvironment(env);
    instance.start(QCoreApplication::applicationFilePath(), QStringList());
    ASSERT_TRUE(instance.waitForStarted(kSafetyNetMs));
    EXPECT_TRUE(waitForLine(instance, "first"));
    EXPECT_TRUE(instance.readAllStandardError().contains("single-instance socket skipped"));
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
