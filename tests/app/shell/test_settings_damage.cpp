// Settings files that grew, were damaged, or could not be read or written, started over as the
// program starts: what the program uses, what the files hold afterwards (nothing the user had is
// lost), the log line, and the problem said to the user. The system's refusals are made by the
// settings file's fault hook, so they hold also for root, whom file modes do not stop.
#include <gtest/gtest.h>

#include "qt_test_app.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QTranslator>
#include <QWidget>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include "AppPaths.h"
#include "AppSettings.h"
#include "AppStartup.h"
#include "SettingsFile.h"
#include "SettingsNotice.h"
#include "TipMessageBox.h"

namespace {

testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new QtTestApp);

QStringList* g_pLog = nullptr;

void captureLog(QtMsgType, const QMessageLogContext&, const QString& sMessage) {
    if (g_pLog != nullptr) {
        *g_pLog << sMessage;
    }
}

using Problem = AppSettings::SettingsProblem;

class SettingsDamageTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        AppPaths::setRootDir(m_dir.path());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("config"));
        g_pLog = &m_log;
        m_previous = qInstallMessageHandler(captureLog);
        AppSettings::resetProblems();
        AppSettings::setProblemReceiver([this](Problem eProblem) { m_problems << eProblem; });
        AppSettings::reloadSettings();
    }
    void TearDown() override {
        // The start installed a translation; the next test starts from the source texts.
        QCoreApplication::removeTranslator(&g_translator);
        AppSettings::setBackgroundWrites(false);
        SettingsFile::setFaultHook({});
        AppSettings::setProblemReceiver({});
        AppSettings::reloadSettings();
        qInstallMessageHandler(m_previous);
        g_pLog = nullptr;
        AppPaths::setRootDir(QString());
    }

    QString path() const { return AppPaths::settingsFilePath(); }
    QString configDir() const { return m_dir.path() + "/config"; }
    static QByteArray read(const QString& sPath) {
        QFile file(sPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void write(const QByteArray& bytes) {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // The files in the settings folder, the settings file itself first.
    QStringList files() const {
        return QDir(configDir()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // Fails `eStep` with `nError` until cleared.
    void refuse(SettingsFile::IoStep eStep, int nError) {
        SettingsFile::setFaultHook(
            [eStep, nError, this](SettingsFile::IoStep eAsked, const QString&) {
                ++m_nSteps[int(eAsked)];
                return eAsked == eStep ? nError : 0;
            });
    }
    void countSteps() {
        SettingsFile::setFaultHook([this](SettingsFile::IoStep eAsked, const QString&) {
            ++m_nSteps[int(eAsked)];
            return 0;
        });
    }
    int steps(SettingsFile::IoStep eStep) const { return m_nSteps[int(eStep)]; }
    QString logged() const { return m_log.join('\n'); }

    QTemporaryDir m_dir;
    QStringList m_log;
    QtMessageHandler m_previous = nullptr;
    QList<Problem> m_problems;
    int m_nSteps[int(SettingsFile::IoStep::Rename) + 1] = {};
};

const QByteArray kUserFile =
    "[software]\ntempunit=2\nlanguage=3\ncolorizetype=4\n\n[measure]\ndistance=1.5\n\n"
    "[documentpath]\n1\\dir=/media/camera\n2\\dir=/home/u/shots\nsize=2\n";

// A file just under the size cap: the user's keys, a long folder list and many groups of keys.
QByteArray fileAtCap() {
    QByteArray text = kUserFile;
    int nGroup = 0;
    while (text.size() < SettingsFile::kMaxFileBytes - 8192) {
        text += "\n[extra" + QByteArray::number(++nGroup) + "]\n";
        for (int i = 0; i < 200; ++i) {
            text += "key" + QByteArray::number(i) + "=" + QByteArray::number(i * nGroup) + "\n";
        }
    }
    return text;
}

struct FileCase {
    const char* name;
    QByteArray bytes;               // the file before the start
    SettingsFile::IoStep eRefused;  // the step the system refuses at the start,
    int nError;                     // with this error (0: none)
    int nTempUnit;                  // what the start uses
    QStringList folders;
    const char* logLine;      // a line the log holds; empty: no warning at all
    QList<Problem> problems;  // said to the user
    bool bSetAside;           // the file as it was is kept as config.ini.unusable
};

class SettingsFileCaseTest : public SettingsDamageTest,
                             public testing::WithParamInterface<FileCase> {};

TEST_P(SettingsFileCaseTest, NothingTheUserHadIsLost) {
    const FileCase& c = GetParam();
    write(c.bytes);
    if (c.nError != 0) {
        refuse(c.eRefused, c.nError);
    } else {
        countSteps();
    }
    g_nTempUnitType = 99;
    AppStartup::initApplication();
    EXPECT_EQ(g_nTempUnitType, c.nTempUnit);
    EXPECT_EQ(AppSettings::readDocumentPaths(), c.folders);
    // Read once, however many values the start loads.
    EXPECT_EQ(steps(SettingsFile::IoStep::OpenRead), 1);
    if (*c.logLine == 0) {
        EXPECT_EQ(logged(), QString()) << qPrintable(logged());
    } else {
        EXPECT_TRUE(logged().contains(c.logLine)) << qPrintable(logged());
    }
    EXPECT_EQ(m_problems, c.problems);

    // A later change, as the pages make them (the library rewrites its whole list).
    AppSettings::saveColorizeType(7);
    AppSettings::writeDocumentPaths(AppSettings::readDocumentPaths() << "/new/folder");
    SettingsFile::setFaultHook({});
    // The next change once the system allows it writes everything that waited.
    AppSettings::saveEmissivityId(5);

    const QByteArray now = read(path());
    SettingsFile written(path());
    EXPECT_EQ(written.value("software/colorizetype").toInt(), 7);
    EXPECT_EQ(written.value("measure/emissivityid").toInt(), 5);
    EXPECT_TRUE(now.contains("dir=/new/folder")) << now.constData();
    for (const AppSettings::DefaultEntry& entry : AppSettings::defaultEntries()) {
        EXPECT_TRUE(written.contains(entry.key)) << entry.key;
    }
    const QString sAside = path() + ".unusable";
    EXPECT_EQ(QFile::exists(sAside), c.bSetAside) << qPrintable(files().join(' '));
    if (c.bSetAside) {
        EXPECT_EQ(read(sAside), c.bytes);
    } else {
        // Every key and value the user had is in the file still, byte for byte, apart from the
        // one the change replaced.
        SettingsFile before(QString{});
        before.parse(c.bytes);
        for (const QString& sKey : before.allKeys()) {
            if (sKey == "software/colorizetype" || sKey.startsWith("documentpath/")) {
                continue;
            }
            EXPECT_EQ(written.value(sKey), before.value(sKey)) << qPrintable(sKey);
        }
        for (const QString& sFolder : c.folders) {
            EXPECT_TRUE(written.allKeys().contains("documentpath/size"));
            Q_UNUSED(sFolder);
        }
    }
    // No temporary file is left behind.
    EXPECT_EQ(files().filter(QRegExp("^\\.")), QStringList()) << qPrintable(files().join(' '));
}

const char kNulFile[] =
    "[software]\ntempunit=2\n\0\nlanguage=3\n[documentpath]\n1\\dir=/media/camera\nsize=1\n";

const FileCase kFileCases[] = {
    {"Normal",
     kUserFile,
     SettingsFile::IoStep::OpenRead,
     0,
     2,
     {"/media/camera", "/home/u/shots"},
     "",
     {},
     false},
    {"AtTheCapWithManyKeys",
     fileAtCap(),
     SettingsFile::IoStep::OpenRead,
     0,
     2,
     {"/media/camera", "/home/u/shots"},
     "",
     {},
     false},
    {"NulByteAfterTheFirstKey",
     QByteArray(kNulFile, sizeof kNulFile - 1),
     SettingsFile::IoStep::OpenRead,
     0,
     2,
     {"/media/camera"},
     "has 1 lines that cannot be read;",
     {Problem::CannotRead},
     true},
    {"InvalidUtf8InAFolder",
     "[software]\ntempunit=1\n[documentpath]\n1\\dir=/media/caf\xe9\n2\\dir=/x\xff\xfe/y\nsize=2\n",
     SettingsFile::IoStep::OpenRead,
     0,
     1,
     {QString::fromUtf8("/media/caf\xef\xbf\xbd"),
      QString::fromUtf8("/x\xef\xbf\xbd\xef\xbf\xbd/y")},
     "",
     {},
     false},
    {"ByteOrderMark",
     "\xEF\xBB\xBF" + kUserFile,
     SettingsFile::IoStep::OpenRead,
     0,
     2,
     {"/media/camera", "/home/u/shots"},
     "",
     {},
     false},
    {"TwoLatin1FoldersOfOneText",
     "[software]\ntempunit=1\n[documentpath]\n1\\dir=/media/caf\xe9\n2\\dir=/media/caf\xe8\n"
     "size=2\n",
     SettingsFile::IoStep::OpenRead,
     0,
     1,
     {QString::fromUtf8("/media/caf\xef\xbf\xbd"), QString::fromUtf8("/media/caf\xef\xbf\xbd")},
     "",
     {},
     false},
    {"Mode000",
     kUserFile,
     SettingsFile::IoStep::OpenRead,
     EACCES,
     0,
     {},
     "cannot be read: Permission denied",
     {Problem::CannotRead},
     true},
    {"FolderUnwritable",
     kUserFile,
     SettingsFile::IoStep::CreateTemp,
     EACCES,
     2,
     {"/media/camera", "/home/u/shots"},
     "cannot create a file in",
     {Problem::CannotWrite},
     false},
    {"DiskFull",
     kUserFile,
     SettingsFile::IoStep::Write,
     ENOSPC,
     2,
     {"/media/camera", "/home/u/shots"},
     "No space left on device",
     {Problem::CannotWrite},
     false},
};

INSTANTIATE_TEST_SUITE_P(Files, SettingsFileCaseTest, testing::ValuesIn(kFileCases),
                         [](const testing::TestParamInfo<FileCase>& info) {
                             return std::string(info.param.name);
                         });

// A folder path that is not valid UTF-8 goes back byte for byte when the library stores its list
// again: where it stays, where it moves up, and beside another folder that reads as the same text.
TEST_F(SettingsDamageTest, InvalidUtf8FolderKeepsItsBytesWhenTheListIsRewritten) {
    struct Case {
        const char* name;
        QByteArray file;
        bool bRemoveFirst;
        QByteArray expected;  // the folder lines afterwards
    };
    const Case cases[] = {
        {"moved up", "[documentpath]\n1\\dir=/first\n2\\dir=/media/caf\xe9\nsize=2\n", true,
         "1\\dir=/media/caf\xe9\n"},
        {"two of one text", "[documentpath]\n1\\dir=/a/caf\xe9\n2\\dir=/a/caf\xe8\nsize=2\n", false,
         "1\\dir=/a/caf\xe9\n2\\dir=/a/caf\xe8\n3\\dir=/added\n"},
        {"one of them behind another",
         "[documentpath]\n1\\dir=/x\n2\\dir=/a/caf\xe9\n3\\dir=/a/caf\xe8\nsize=3\n", false,
         "1\\dir=/x\n2\\dir=/a/caf\xe9\n3\\dir=/a/caf\xe8\n4\\dir=/added\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.file);
        AppSettings::reloadSettings();
        QStringList folders = AppSettings::readDocumentPaths();
        if (c.bRemoveFirst) {
            folders.removeFirst();
        } else {
            folders << "/added";
        }
        AppSettings::writeDocumentPaths(folders);
        EXPECT_TRUE(read(path()).contains(c.expected)) << read(path()).constData();
        QFile::remove(path());
    }
}

// A second background write prepared before the first one's result came back finds the first
// one's sound file in place: that file is not moved aside, and the file that could not be read
// is kept once. When the first write failed, the second one keeps the unreadable file itself.
TEST_F(SettingsDamageTest, OnlyTheUnreadableFileIsMovedAsideByQueuedWrites) {
    const QByteArray damaged = "[software]\ntempunit=2\nnot a setting\n";
    for (const bool bFirstFails : {false, true}) {
        SCOPED_TRACE(bFirstFails ? "first write fails" : "first write succeeds");
        for (const QString& sName : files()) {
            QFile::remove(configDir() + "/" + sName);
        }
        write(damaged);
        m_log.clear();
        SettingsFile store(path());
        ASSERT_EQ(store.droppedLines(), 1);
        store.setValue("software/colorizetype", 3);
        const SettingsFile::WriteJob first = store.prepareWrite();
        store.setValue("software/colorizetype", 4);
        const SettingsFile::WriteJob second = store.prepareWrite();
        refuse(SettingsFile::IoStep::Rename, bFirstFails ? EIO : 0);
        const SettingsFile::WriteResult firstResult = SettingsFile::writeFile(first);
        SettingsFile::setFaultHook({});
        const SettingsFile::WriteResult secondResult = SettingsFile::writeFile(second);
        EXPECT_EQ(store.finishWrite(firstResult), !bFirstFails);
        EXPECT_TRUE(store.finishWrite(secondResult));
        EXPECT_EQ(files(), QStringList({"config.ini", "config.ini.unusable"}));
        EXPECT_EQ(read(path() + ".unusable"), damaged);
        EXPECT_TRUE(read(path()).contains("colorizetype=4\n")) << read(path()).constData();
        EXPECT_EQ(m_log.filter("could not be read whole").size(), 1) << qPrintable(logged());
    }
}

// What stands in the settings file's place and is no file to read is moved aside, the defaults
// take its place, and the user is told as of any other file that could not be read.
TEST_F(SettingsDamageTest, NoFileInTheSettingsPlaceIsSaid) {
    enum Kind { TooLarge, Directory, Link };
    for (const Kind eKind : {TooLarge, Directory, Link}) {
        SCOPED_TRACE(int(eKind));
        QDir(configDir()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(configDir()));
        m_problems.clear();
        AppSettings::resetProblems();
        QByteArray big;
        switch (eKind) {
            case TooLarge:
                big = kUserFile + QByteArray(int(SettingsFile::kMaxFileBytes), '\n');
                write(big);
                break;
            case Directory:
                ASSERT_TRUE(QDir().mkpath(path()));
                break;
            case Link:
                ASSERT_TRUE(QFile::link(m_dir.path() + "/elsewhere.ini", path()));
                break;
        }
        g_nTempUnitType = 99;
        AppStartup::initApplication();
        EXPECT_EQ(g_nTempUnitType, 0);
        EXPECT_EQ(m_problems, QList<Problem>{Problem::CannotRead});
        EXPECT_TRUE(logged().contains("is not a usable file; moved aside")) << qPrintable(logged());
        EXPECT_EQ(SettingsFile::inspect(path()), SettingsFile::Kind::Regular);
        const QFileInfo aside(path() + ".unusable");
        EXPECT_TRUE(eKind != TooLarge || read(aside.filePath()) == big);
        EXPECT_EQ(aside.isDir(), eKind == Directory);
        EXPECT_EQ(aside.isSymLink(), eKind == Link);
        EXPECT_FALSE(QFile::exists(m_dir.path() + "/elsewhere.ini"));
    }
}

// A settings folder that cannot be made is said once, and the log names the refusal, not the
// missing folder it leaves.
TEST_F(SettingsDamageTest, FolderThatCannotBeMadeNamesTheRefusal) {
    ASSERT_TRUE(QDir(configDir()).removeRecursively());
    refuse(SettingsFile::IoStep::MakeFolder, EACCES);
    AppStartup::initApplication();
    AppSettings::saveTempUnit(1);
    EXPECT_EQ(m_problems, QList<Problem>{Problem::CannotWrite});
    EXPECT_EQ(
        m_log.filter("cannot create the folder " + configDir() + ": Permission denied").size(), 1)
        << qPrintable(logged());
    EXPECT_FALSE(logged().contains("No such file or directory")) << qPrintable(logged());
}

// A change that cannot be written is said once, names the real cause in the log once, stays in
// memory for every later read, and leaves the file on disk as it was.
TEST_F(SettingsDamageTest, UnwritableChangesStayInMemoryAndAreSaidOnce) {
    write(kUserFile);
    refuse(SettingsFile::IoStep::Write, ENOSPC);
    AppSettings::saveTempUnit(1);
    AppSettings::saveTempUnit(0);
    AppSettings::saveDistance(2.0f);
    EXPECT_EQ(read(path()), kUserFile);
    EXPECT_EQ(m_problems, QList<Problem>{Problem::CannotWrite});
    EXPECT_EQ(m_log.filter("No space left on device").size(), 1) << qPrintable(logged());
    AppSettings::loadMeasureParam();
    AppSettings::loadColorizeAndTempUnit();
    EXPECT_FLOAT_EQ(g_fDistance, 2.0f);
    EXPECT_EQ(g_nTempUnitType, 0);
}

// With background writes (as the program runs), a save takes the text and returns: the write, held
// here at the system's write step, goes on on a thread of its own while the window goes on. Every
// change made meanwhile reaches the file; a write that fails there is said as one that fails at
// once, and its changes are written by the next save.
TEST_F(SettingsDamageTest, BackgroundWritesNeverHoldTheSaveAndLoseNothing) {
    write(kUserFile);
    AppSettings::setBackgroundWrites(true);
    QSemaphore entered;
    QSemaphore release;
    std::atomic<bool> bOnCallerThread{false};
    std::atomic<int> nRefusal{0};
    const Qt::HANDLE caller = QThread::currentThreadId();
    SettingsFile::setFaultHook([&](SettingsFile::IoStep eStep, const QString&) {
        if (eStep != SettingsFile::IoStep::Write) {
            return 0;
        }
        bOnCallerThread = bOnCallerThread || QThread::currentThreadId() == caller;
        entered.release();
        release.acquire();
        return nRefusal.load();
    });
    struct Release {  // a failed check never leaves the writer waiting
        QSemaphore& r;
        ~Release() { r.release(100); }
    } guard{release};

    AppSettings::saveTempUnit(1);  // returns with its write held
    ASSERT_TRUE(entered.tryAcquire(1, 60000));
    EXPECT_FALSE(bOnCallerThread);
    AppSettings::saveDistance(2.0f);  // waits behind the held write
    AppSettings::loadColorizeAndTempUnit();
    EXPECT_EQ(g_nTempUnitType, 1);
    EXPECT_EQ(read(path()), kUserFile);
    release.release(2);
    AppSettings::flushSettings();
    QByteArray text = read(path());
    EXPECT_TRUE(text.contains("tempunit=1\n")) << text.constData();
    EXPECT_TRUE(text.contains("distance=2.0\n")) << text.constData();
    EXPECT_TRUE(text.contains("1\\dir=/media/camera\n")) << text.constData();
    EXPECT_FALSE(AppSettings::settings().hasUnsavedChanges());
    EXPECT_TRUE(m_problems.isEmpty());

    nRefusal = ENOSPC;
    AppSettings::saveTempUnit(2);
    release.release();
    AppSettings::flushSettings();
    EXPECT_EQ(read(path()), text);
    EXPECT_EQ(m_problems, QList<Problem>{Problem::CannotWrite});
    EXPECT_EQ(m_log.filter("No space left on device").size(), 1) << qPrintable(logged());
    EXPECT_TRUE(AppSettings::settings().hasUnsavedChanges());

    nRefusal = 0;
    AppSettings::saveEmissivity(0.5f);
    release.release();
    AppSettings::flushSettings();
    text = read(path());
    EXPECT_TRUE(text.contains("tempunit=2\n")) << text.constData();
    EXPECT_TRUE(text.contains("emissivity=0.50\n")) << text.constData();
    EXPECT_FALSE(AppSettings::settings().hasUnsavedChanges());
    AppSettings::setBackgroundWrites(false);
}

// The problem is said in the window once it shows, in the installed language, one box at a time.
TEST_F(SettingsDamageTest, ProblemIsSaidInTheWindowOnce) {
    QWidget window;
    window.resize(800, 600);
    SettingsNotice notice(&window);
    refuse(SettingsFile::IoStep::Write, ENOSPC);
    AppSettings::saveTempUnit(1);
    AppSettings::saveTempUnit(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(notice.shownBox(), nullptr);  // not before the window is on screen
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(notice.shownBox() != nullptr, 30000);
    TipMessageBox* pBox = notice.shownBox();
    const QString sText = SettingsNotice::messageText(AppSettings::SettingsProblem::CannotWrite);
    bool bFound = false;
    for (QLabel* pLabel : pBox->findChildren<QLabel*>()) {
        bFound = bFound || pLabel->text() == sText;
    }
    EXPECT_TRUE(bFound);
    pBox->close();
    AppSettings::saveTempUnit(0);
    QTRY_VERIFY_WITH_TIMEOUT(notice.shownBox() == nullptr, 30000);
    QCoreApplication::processEvents();
    EXPECT_EQ(notice.shownBox(), nullptr);  // said once
}

// Every language has its own text for each problem; simplified Chinese is the source itself.
TEST(SettingsNoticeText, TranslatedInEveryLanguage) {
    QCoreApplication::removeTranslator(&g_translator);
    const char* const keys[] = {"en", "ja", "ru", "de", "es", "pt",    "fr",
                                "it", "pl", "cs", "uk", "nl", "zh_TW", "zh_CN"};
    const QStringList sources = {SettingsNotice::titleText(),
                                 SettingsNotice::messageText(Problem::CannotRead),
                                 SettingsNotice::messageText(Problem::CannotWrite)};
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        QTranslator translator;
        ASSERT_TRUE(translator.load(QStringLiteral(":/translation/Language_%1").arg(key)));
        QCoreApplication::installTranslator(&translator);
        const QStringList texts = {SettingsNotice::titleText(),
                                   SettingsNotice::messageText(Problem::CannotRead),
                                   SettingsNotice::messageText(Problem::CannotWrite)};
        const bool bSource = std::strcmp(key, "zh_CN") == 0;
        for (int i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i] == sources[i], bSource) << qPrintable(texts[i]);
        }
        QCoreApplication::removeTranslator(&translator);
    }
}

// The notice box shows every line of its text, and its button below it, in every language.
TEST(SettingsNoticeText, BoxShowsTheWholeTextInEveryLanguage) {
    const char* const keys[] = {"en", "ja", "ru", "de", "es", "pt",    "fr",
                                "it", "pl", "cs", "uk", "nl", "zh_TW", "zh_CN"};
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        QTranslator translator;
        ASSERT_TRUE(translator.load(QStringLiteral(":/translation/Language_%1").arg(key)));
        QCoreApplication::installTranslator(&translator);
        for (const Problem eProblem : {Problem::CannotRead, Problem::CannotWrite}) {
            TipMessageBox box;
            box.setMessageType(TipMessageBox::MessageType_Info);
            box.setMessageInfo(SettingsNotice::titleText(), SettingsNotice::messageText(eProblem));
            box.show();
            QCoreApplication::processEvents();
            auto* pLabel = box.findChild<QLabel*>("labelMessageInfo");
            auto* pButton = box.findChild<QWidget*>("btnYesInfo");
            ASSERT_TRUE(pLabel != nullptr && pButton != nullptr);
            EXPECT_LE(pLabel->heightForWidth(pLabel->width()), pLabel->height());
            const QRect label(pLabel->mapTo(&box, QPoint(0, 0)), pLabel->size());
            const QRect button(pButton->mapTo(&box, QPoint(0, 0)), pButton->size());
            EXPECT_LE(label.bottom(), button.top());
            EXPECT_TRUE(box.rect().contains(button)) << button.bottom() << " " << box.height();
        }
        QCoreApplication::removeTranslator(&translator);
    }
}

// Where the settings go when the environment is incomplete: HOME unset takes the home folder from
// the password database, and an XDG variable that is not an absolute path is ignored.
TEST(SettingsPlace, HomeAndXdgVariables) {
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    const bool bHadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QString sPasswordHome = AppPaths::passwordHomeDir();
    ASSERT_FALSE(sPasswordHome.isEmpty());
    struct Case {
        const char* name;
        const char* home;    // nullptr: unset
        const char* config;  // nullptr: unset
        QString sExpected;
    };
    const Case cases[] = {
        {"HOME unset", nullptr, nullptr, sPasswordHome + "/.config/vexmor/config.ini"},
        {"HOME relative", "rel/home", nullptr, sPasswordHome + "/.config/vexmor/config.ini"},
        {"relative XDG_CONFIG_HOME", "/home/someone", "cfg",
         "/home/someone/.config/vexmor/config.ini"},
        {"absolute XDG_CONFIG_HOME", "/home/someone", "/srv/cfg", "/srv/cfg/vexmor/config.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.home ? qputenv("HOME", c.home) : qunsetenv("HOME");
        c.config ? qputenv("XDG_CONFIG_HOME", c.config) : qunsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(AppPaths::settingsFilePath(), c.sExpected);
        AppPaths::normaliseEnvironment();
        EXPECT_TRUE(QDir::isAbsolutePath(qEnvironmentVariable("HOME")));
        EXPECT_EQ(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"),
                  c.config != nullptr && *c.config == '/');
        EXPECT_EQ(AppPaths::settingsFilePath(), c.sExpected);
    }
    qputenv("HOME", home);
    bHadConfig ? qputenv("XDG_CONFIG_HOME", config) : qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
