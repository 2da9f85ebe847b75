// Two starts at the same moment, many rounds: exactly one becomes the running instance (one
// window) every time, and the other ends with 0 after bringing that one's window up.
//
// Each start is this test binary started again in "racer" mode: it waits at a gate (a byte on its
// standard input, which the test sends to both at once) and then does what main() does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "SingleApplication.h"
#include "show_watcher.h"

namespace {

const char* const kModeVar = "VEXMOR_RACER_MODE";
const char* const kServerVar = "VEXMOR_RACER_SERVER";

int runRacer(const QString& sServer) {
    std::printf("ready\n");
    std::fflush(stdout);
    if (std::fgetc(stdin) == EOF) {  // the gate
        return 2;
    }
    static int argc = 1;
    static char name[] = "racer";
    static char* argv[] = {name, nullptr};
    auto pApp = std::make_unique<SingleApplication>(argc, argv, sServer);
    if (pApp->isRunning()) {
        return 0;
    }
    std::printf("first\n");
    std::fflush(stdout);
    QWidget window;
    ShowWatcher watcher;
    window.installEventFilter(&watcher);
    pApp->setMainWidget(&window);
    return QCoreApplication::exec();
}

TEST(RacerMode, Run) {
    if (qEnvironmentVariableIsEmpty(kModeVar)) {
        GTEST_SKIP() << "runs only as a started instance";
    }
    std::exit(runRacer(qEnvironmentVariable(kServerVar)));
}

// Waits for a line of a racer's output, keeping what it read in `seen`.
bool waitForLine(QProcess& process, QByteArray& seen, const QByteArray& line) {
    while (!seen.contains(line + "\n")) {
        if (!process.waitForReadyRead(30000)) {
            seen += process.readAllStandardOutput();
            return seen.contains(line + "\n");
        }
        seen += process.readAllStandardOutput();
    }
    return true;
}

TEST(SingleInstanceRace, TwoStartsAtOnceGiveOneInstance) {
    static int argc = 1;
    static char name[] = "test_single_instance_race";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sServer = dir.path() + "/Vexmor2.0";

    constexpr int kRounds = 24;
    for (int nRound = 0; nRound < kRounds; ++nRound) {
        SCOPED_TRACE(nRound);
        QProcess racers[2];
        QByteArray seen[2];
        for (int i = 0; i < 2; ++i) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(kModeVar, "1");
            env.insert(kServerVar, sServer);
            env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
            env.insert("QT_QPA_PLATFORM", "offscreen");
            racers[i].setProcessEnvironment(env);
            racers[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
            racers[i].start(QCoreApplication::applicationFilePath(),
                            {"--gtest_filter=RacerMode.Run"});
            ASSERT_TRUE(racers[i].waitForStarted(30000));
        }
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(waitForLine(racers[i], seen[i], "ready"));
        }
        // Both through the gate at once.
        racers[0].write("g");
        racers[1].write("g");
        racers[0].waitForBytesWritten(30000);
        racers[1].waitForBytesWritten(30000);
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(racers[i].waitForFinished(30000));
            seen[i] += racers[i].readAllStandardOutput();
            EXPECT_EQ(racers[i].exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(racers[i].exitCode(), 0);
        }
        const int nFirst = int(seen[0].contains("first\n")) + int(seen[1].contains("first\n"));
        EXPECT_EQ(nFirst, 1) << seen[0].constData() << "|" << seen[1].constData();
        // The one that ran showed its window because of the other start.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(seen[i].contains("activated\n"), seen[i].contains("first\n"));
        }
    }
}

}  // namespace
