// The program itself at start: the options that need no window are answered without a display,
// the environment is made usable before Qt's own set-up acts on it, and a second start finds the
// running program whatever its runtime folder says.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>

#include "event_wait.h"

namespace {

// Bound of the waits for the program: a safety net against a hang only.
constexpr int kSafetyNetMs = 60000;

class ProgramStart : public testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_program_start";
        static char* argv[] = {name, nullptr};
        m_pApp = std::make_unique<QCoreApplication>(argc, argv);
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(home()));
    }

    QString home() const { return m_dir.path() + "/home"; }

    // The environment of a new user whose files all live in the scratch folder, with no display.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* pszName :
             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_MESSAGES",
              "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            env.remove(pszName);
        }
        env.insert("HOME", home());
        env.insert("TMPDIR", m_dir.path());
        // Under the sanitizer build: Qt's own leaks at exit are not the program's.
        env.insert("LSAN_OPTIONS", "suppressions=" VEXMOR_LSAN_SUPPRESSIONS);
        return env;
    }

    void start(QProcess& process, const QProcessEnvironment& env, const QStringList& args = {}) {
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_dir.path());
        process.start(QStringLiteral(VEXMOR_EXECUTABLE), args);
        ASSERT_TRUE(process.waitForStarted(kSafetyNetMs));
    }

    std::unique_ptr<QCoreApplication> m_pApp;
    QTemporaryDir m_dir;
};

TEST_F(ProgramStart, HelpAndVersionAreAnsweredWithoutADisplay) {
    struct Case {
        QStringList args;
        const char* locale;
        QByteArray expected;
    };
    const Case cases[] = {
        {{"--help"}, "en_US.UTF-8", "Usage: vexmor [options]"},
        {{"-h"}, "en_US.UTF-8", "--version"},
        {{"--help"}, "de_DE.UTF-8", "Verwendung: vexmor [Optionen]"},
        {{"--help"}, "zh_CN.UTF-8", "用法：vexmor [选项]"},
        // Qt's own options may stand before it.
        {{"-platform", "xcb", "--help"}, "en_US.UTF-8", "Usage: vexmor [options]"},
        {{"--version"}, "en_US.UTF-8", "vexmor 2.0\n"},
        {{"-v"}, "en_US.UTF-8", "vexmor 2.0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.args.join(' ') + " " + c.locale));
        QProcessEnvironment env = environment();
        env.insert("LC_ALL", c.locale);
        QProcess program;
        start(program, env, c.args);
        ASSERT_TRUE(program.waitForFinished(kSafetyNetMs));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        const QByteArray out = program.readAllStandardOutput();
        EXPECT_TRUE(out.contains(c.expected)) << out.constData();
        // Nothing was made for a user who only asked.
        EXPECT_FALSE(QFileInfo::exists(home() + "/.config/vexmor"));
    }
}

// A relative runtime folder is set aside before Qt could make it in the working folder, and a
// later start whose runtime folder is another one still finds the running program.
TEST_F(ProgramStart, RuntimeFolderNeitherMadeHereNorSplittingTheProgram) {
    QProcessEnvironment env = environment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", "relative-runtime");
    QProcess first;
    start(first, env);

    const QString sRuntime = m_dir.path() + "/run";
    ASSERT_TRUE(QDir().mkpath(sRuntime));
    ASSERT_EQ(::chmod(QFile::encodeName(sRuntime).constData(), 0700), 0);
    env.insert("XDG_RUNTIME_DIR", sRuntime);
    // The settings file is made once the first one is past its instance check.
    ASSERT_TRUE(processUntil(
        [&] { return QFileInfo(home() + "/.config/vexmor/config.ini").isFile(); }, kSafetyNetMs));
    QProcess second;
    start(second, env);
    ASSERT_TRUE(second.waitForFinished(kSafetyNetMs)) << "a second program runs";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_FALSE(QFileInfo::exists(m_dir.path() + "/relative-runtime"));
    first.kill();
    first.waitForFinished(kSafetyNetMs);
}

// The program's own start removes what saves cut short by a kill left in its folders.
TEST_F(ProgramStart, LeftoversOfKilledSavesAreGoneAfterTheNextStart) {
    const QString sSettings = home() + "/.config/vexmor";
    const QString sPhotos = home() + "/Pictures/Vexmor/Photo";
    const QStringList leftovers = {sSettings + "/.config.ini.a1B2c3",
                                   sPhotos + "/.20260101120000.png.part"};
    const QString sPhoto = sPhotos + "/20260101120000.png";
    for (const QString& sPath : leftovers + QStringList{sPhoto}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(sPath).path()));
        QFile file(sPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("half"), 4);
    }
    QProcessEnvironment env = environment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess program;
    start(program, env);
    ASSERT_TRUE(
        processUntil([&] { return QFileInfo(sSettings + "/config.ini").isFile(); }, kSafetyNetMs));
    for (const QString& sPath : leftovers) {
        EXPECT_FALSE(QFileInfo::exists(sPath)) << qPrintable(sPath);
    }
    EXPECT_TRUE(QFileInfo::exists(sPhoto));
    program.kill();
    program.waitForFinished(kSafetyNetMs);
}

}  // namespace
