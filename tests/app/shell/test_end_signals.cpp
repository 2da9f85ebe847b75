// The orderly end on SIGTERM, SIGINT and SIGHUP: the signal is handed to the event loop, which is
// left as on the window's close; what main() does afterwards (waiting for the last settings write)
// then runs. Each case runs in a process of its own, as the signal ends the program's loop.
#include <gtest/gtest.h>

#include "qt_test_app.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdlib>

#include "AppPaths.h"
#include "AppSettings.h"
#include "EndSignals.h"
#include "SettingsFile.h"

namespace {

testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new QtTestApp);

// A hang is a failure, not a test that never ends.
constexpr int kSafetyNetMs = 60000;

enum ChildResult { Ended = 0, WrongSignal = 10, NotWritten, Hung };

void armSafetyNet() {
    QTimer::singleShot(kSafetyNetMs, [] { std::_Exit(Hung); });
}

// A settings change whose write is still under way when the signal comes: the main event loop
// ends, and the write completes before the program does.
int changeThenSignal(int nSignal) {
    QTemporaryDir dir;
    AppPaths::setRootDir(dir.path());
    AppSettings::reloadSettings();
    AppSettings::createDefaultSettings();
    AppSettings::setBackgroundWrites(true);
    EndSignals::install();
    // The write waits at the system's write step until the main loop has been left.
    QSemaphore loopLeft;
    SettingsFile::setFaultHook([&](SettingsFile::IoStep eStep, const QString&) {
        if (eStep == SettingsFile::IoStep::Write) {
            loopLeft.acquire();
        }
        return 0;
    });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { loopLeft.release(1000); });
    armSafetyNet();
    QTimer::singleShot(0, [nSignal] {
        AppSettings::saveTempUnit(2);
        ::raise(nSignal);
    });
    QCoreApplication::exec();
    AppSettings::flushSettings();  // as main() does after the loop
    QFile file(AppPaths::settingsFilePath());
    if (EndSignals::received() != nSignal) {
        return WrongSignal;
    }
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("tempunit=2\n") ? Ended
                                                                                     : NotWritten;
}

class EndSignalsTest : public testing::TestWithParam<int> {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(EndSignalsTest, MainLoopEndsAndTheLastSettingsWriteCompletes) {
    const int nSignal = GetParam();
    EXPECT_EXIT(std::_Exit(changeThenSignal(nSignal)), testing::ExitedWithCode(Ended), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalsTest, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM  ? "SIGTERM"
                                                : info.param == SIGINT ? "SIGINT"
                                                                       : "SIGHUP");
                         });

// A signal while start-up waits in an event loop of its own (the update query) leaves that loop,
// and the main loop, run after it, ends at once.
TEST(EndSignalsStartUp, SignalBeforeTheMainLoopEndsItToo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            EndSignals::install();
            armSafetyNet();
            QEventLoop startUpWait;
            QTimer::singleShot(0, [] { ::raise(SIGTERM); });
            startUpWait.exec();
            QCoreApplication::exec();
            std::_Exit(EndSignals::received() == SIGTERM ? Ended : WrongSignal);
        },
        testing::ExitedWithCode(Ended), "");
}

// A program whose GUI thread never takes the hand-over still ends: the third signal acts as it
// would without a handler.
TEST(EndSignalsStartUp, ThreeUntakenSignalsEndTheProgramAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            EndSignals::install();
            ::raise(SIGTERM);
            ::raise(SIGTERM);
            ::raise(SIGTERM);
            std::_Exit(Hung);
        },
        testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
