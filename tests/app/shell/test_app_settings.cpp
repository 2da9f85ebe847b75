// The settings file: created with every default, completed key by key, read back with fallbacks
// and clamps, the written forms of changed values, and the language choice.
#include <gtest/gtest.h>

#include "qt_test_app.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include <QFont>
#include <QFontInfo>
#include <QSettings>
#include <QTextCodec>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "AppPaths.h"
#include "AppStartup.h"
#include "AppSettings.h"

namespace {

// The translator is a process-wide value; take it off before the application goes.
class SettingsTestApp : public QtTestApp {
public:
    void TearDown() override {
        QCoreApplication::removeTranslator(&g_translator);
        QtTestApp::TearDown();
    }
};

// Runs during static initialisation, before main. GoogleTest takes ownership of the object and
// calls its SetUp before the first test.
testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new SettingsTestApp);

// Gives each test a temporary root with an empty config folder, so a test starts without a
// settings file and cannot reach the user's own. The loaded values are globals of the process and
// are not reset here, so tests set those they depend on.
class SettingsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        AppPaths::setRootDir(m_dir.path());
        QDir(m_dir.path()).mkpath("config");
    }
    void TearDown() override { AppPaths::setRootDir(QString()); }

    // Writes config/config.ini with `text` and a comment line. The settings library notices a
    // change on disk by size and time stamp, and these writes come faster than the clock ticks,
    // so every write gets a size of its own.
    void writeFile(const QByteArray& text) {
        // Static, so the padding keeps growing across tests: 1000 bytes on the first write, 2000
        // on the second. Two files of equal text still differ in size.
        static int s_nWrite = 0;
        QFile file(AppPaths::settingsFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The newline in front ends the last line of the text even if it has none of its own;
        // otherwise the padding would become part of its value.
        file.write(text + "\n;" + QByteArray(1000 * ++s_nWrite, 'x') + "\n");
        // Closed before the reload so that the buffered bytes are on disk when the file is read
        // again.
        file.close();
        AppSettings::reloadSettings();
    }
    QByteArray fileText() {
        // The raw bytes, for checks on the written form; a file that cannot be opened gives an
        // empty array, and the contains() checks then fail.
        QFile file(AppPaths::settingsFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Opens the settings anew on each call, so it shows what the code under test reads back now,
    // not what an earlier object held.
    QVariant stored(const char* key) { return AppSettings::openSettings()->value(key); }
    // Opens the same file through Qt's own QSettings, as an independent reader and writer. The
    // returned pointer belongs to the fixture and ends with the next call or a reset of the
    // member.
    QSettings* qtSettings() {
        m_pQtSettings =
            std::make_unique<QSettings>(AppPaths::settingsFilePath(), QSettings::IniFormat);
        // Set before any value passes through, because the codec decides how text such as "ä" is
        // read from and written to the file.
        m_pQtSettings->setIniCodec(QTextCodec::codecForName("UTF-8"));
        return m_pQtSettings.get();
    }

    std::unique_ptr<QSettings> m_pQtSettings;

    QTemporaryDir m_dir;
};

TEST_F(SettingsTest, MissingFileIsCreatedWithEveryDefault) {
    ASSERT_FALSE(QFile::exists(AppPaths::settingsFilePath()));
    AppSettings::createOrCompleteSettings();
    ASSERT_TRUE(QFile::exists(AppPaths::settingsFilePath()));

    auto settings = AppSettings::openSettings();
    // Six keys under software and five under measure, all checked below. A new default makes this
    // count fail until it is listed here as well.
    EXPECT_EQ(settings->allKeys().size(), 11);
    // -1 stands for following the system language; it remains until a language is loaded.
    EXPECT_EQ(settings->value("software/language").toInt(), -1);
    EXPECT_EQ(settings->value("software/tempunit").toInt(), 0);
    EXPECT_EQ(settings->value("software/filesorttype").toInt(), 0);
    EXPECT_EQ(settings->value("software/filesortorder").toInt(), 0);
    EXPECT_EQ(settings->value("software/colorizetype").toInt(), 0);
    EXPECT_EQ(settings->value("software/serveraddress").toString(),
              QString(AppSettings::kDefaultServerAddress));
    EXPECT_FLOAT_EQ(settings->value("measure/distance").toFloat(), 0.3f);
    EXPECT_FLOAT_EQ(settings->value("measure/atmospherictemp").toFloat(), 25.0f);
    EXPECT_FLOAT_EQ(settings->value("measure/emissivity").toFloat(), 0.98f);
    EXPECT_EQ(settings->value("measure/emissivityid").toInt(), 0);
    EXPECT_FLOAT_EQ(settings->value("measure/emissivitycustom").toFloat(), 0.98f);
    // The folder list has no default: its group appears once paths are written.
    EXPECT_FALSE(settings->childGroups().contains("documentpath"));
}

TEST_F(SettingsTest, ExistingFileIsCompletedAndItsValuesKept) {
    // Holds some keys of both groups and leaves out others, so completion has to work key by key
    // and not by group.
    writeFile(
        "[software]\ntempunit=2\nlanguage=3\n[measure]\ndistance=1.5\n"
        "[documentpath]\n1\\dir=/media/cam\nsize=1\n");
    AppSettings::createOrCompleteSettings();

    auto settings = AppSettings::openSettings();
    EXPECT_EQ(settings->value("software/tempunit").toInt(), 2);
    EXPECT_EQ(settings->value("software/language").toInt(), 3);
    // Compared as text, so a value that was read and written again in another form, such as
    // "1.50", would fail.
    EXPECT_EQ(settings->value("measure/distance").toString(), "1.5");
    // The missing keys arrive with their defaults.
    EXPECT_EQ(settings->value("software/colorizetype").toInt(), 0);
    EXPECT_FLOAT_EQ(settings->value("measure/emissivity").toFloat(), 0.98f);
    EXPECT_EQ(settings->value("software/serveraddress").toString(),
              QString(AppSettings::kDefaultServerAddress));
    EXPECT_EQ(AppSettings::readDocumentPaths(), QStringList{"/media/cam"});
}

// One settings text and the values expected in the globals after loading it, in the order in which
// the loop compares them.
struct ReadCase {
    const char* name;
    QByteArray text;
    int nTempUnit, nColorize, nSortType, nSortOrder;
    float fDistance, fAtmospheric, fEmissivity;
    int nEmissivityId;
    float fEmissivityCustom;
};

TEST_F(SettingsTest, ReadsFallBackToDefaultsAndClampIds) {
    // Two different rules are at work. Text that is no finite number gives the default, so an
    // ambient temperature of "inf" becomes 25 and not the upper limit. A number outside the range
    // is moved to the nearest end: unit 7 to 2, palette 42 to 9, distance 100 to 5, temperature
    // -300 to -10, custom emissivity 0 to 0.01.
    const ReadCase cases[] = {
        {"empty file", "", 0, 0, 0, 0, 0.3f, 25.0f, 0.98f, 0, 0.98f},
        {"stored values",
         "[software]\ntempunit=1\ncolorizetype=7\nfilesorttype=3\nfilesortorder=1\n"
         "[measure]\ndistance=2.5\natmospherictemp=-5\nemissivity=0.95\nemissivityid=4\n"
         "emissivitycustom=0.5\n",
         1, 7, 3, 1, 2.5f, -5.0f, 0.95f, 4, 0.5f},
        {"not numbers",
         "[software]\ntempunit=abc\ncolorizetype=\n[measure]\ndistance=far\n"
         "emissivity=nan\natmospherictemp=inf\n",
         0, 0, 0, 0, 0.3f, 25.0f, 0.98f, 0, 0.98f},
        {"out of range",
         "[software]\ntempunit=7\ncolorizetype=42\nfilesorttype=-2\nfilesortorder=9\n"
         "[measure]\ndistance=100\natmospherictemp=-300\nemissivity=5\nemissivityid=-1\n"
         "emissivitycustom=0\n",
         2, 9, 0, 1, 5.0f, -10.0f, 1.0f, 0, 0.01f},
        {"below range", "[software]\ntempunit=-1\n", 0, 0, 0, 0, 0.3f, 25.0f, 0.98f, 0, 0.98f},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.text);
        // No row expects 99, so a loader that leaves the global alone is caught. The other globals
        // keep the previous row's values: "stored values" leaves palette 7 and "not numbers" must
        // bring it back to 0, so the order of the rows matters.
        g_nTempUnitType = 99;
        AppSettings::loadFileSortSettings();
        AppSettings::loadColorizeAndTempUnit();
        AppSettings::loadMeasureParam();
        EXPECT_EQ(g_nTempUnitType, c.nTempUnit);
        EXPECT_EQ(g_eColorizeType, c.nColorize);
        EXPECT_EQ(g_eFileSortType, c.nSortType);
        EXPECT_EQ(g_eFileSortOrderType, c.nSortOrder);
        const MeasureParam param = AppSettings::currentMeasureParam();
        EXPECT_FLOAT_EQ(param.fDistance, c.fDistance);
        EXPECT_FLOAT_EQ(param.fAtmosphericTemp, c.fAtmospheric);
        EXPECT_FLOAT_EQ(param.fEmissivity, c.fEmissivity);
        EXPECT_EQ(param.nEmissivityId, c.nEmissivityId);
        EXPECT_FLOAT_EQ(param.fEmissivityCustom, c.fEmissivityCustom);
    }
}

TEST_F(SettingsTest, UnreadableFileYieldsDefaults) {
    // A directory where the file should be: nothing can be read or written.
    QDir(m_dir.path()).mkpath("config/config.ini");
    // Both values differ from the defaults 0 and 0.3, so the checks below hold only if the loaders
    // overwrite them when there is nothing to read.
    g_nTempUnitType = 2;
    g_fDistance = 4.0f;
    AppSettings::createOrCompleteSettings();
    AppSettings::loadColorizeAndTempUnit();
    AppSettings::loadMeasureParam();
    AppSettings::loadServerAddress();
    EXPECT_EQ(g_nTempUnitType, 0);
    EXPECT_FLOAT_EQ(g_fDistance, 0.3f);
    EXPECT_EQ(g_sServerAddress, QString(AppSettings::kDefaultServerAddress));
    EXPECT_TRUE(AppSettings::readDocumentPaths().isEmpty());
}

TEST_F(SettingsTest, ChangedMeasurementsAreWrittenAsText) {
    AppSettings::createDefaultSettings();
    // Each setter has its own precision: distance one decimal (1.26 to "1.3"), temperature none
    // (-5.5 to "-6"), both emissivities two (0.956 to "0.96", 0.5 to "0.50").
    AppSettings::saveDistance(1.26f);
    AppSettings::saveAtmosphericTemp(-5.5f);
    AppSettings::saveEmissivity(0.956f);
    AppSettings::saveEmissivityCustom(0.5f);
    AppSettings::saveEmissivityId(3);
    const QByteArray text = fileText();
    // The newline belongs to the check: without it "1.3" would also match a longer "1.30".
    EXPECT_TRUE(text.contains("distance=1.3\n")) << text.constData();
    EXPECT_TRUE(text.contains("atmospherictemp=-6\n")) << text.constData();
    EXPECT_TRUE(text.contains("emissivity=0.96\n")) << text.constData();
    EXPECT_TRUE(text.contains("emissivitycustom=0.50\n")) << text.constData();

    AppSettings::saveAtmosphericTemp(23.7f);
    EXPECT_EQ(stored("measure/atmospherictemp").toString(), "24");
    // Not a number is written as "0", so the file never receives the text "nan" from this setter.
    AppSettings::saveAtmosphericTemp(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(stored("measure/atmospherictemp").toString(), "0");

    // Loading gives back the rounded values, 1.3 and not the 1.26 passed in: the precision beyond
    // the written form is lost with the save.
    AppSettings::loadMeasureParam();
    EXPECT_FLOAT_EQ(g_fDistance, 1.3f);
    EXPECT_FLOAT_EQ(g_fEmissivity, 0.96f);
    EXPECT_EQ(g_nEmissivityId, 3);
}

TEST_F(SettingsTest, DocumentPathsAreRewrittenWhole) {
    AppSettings::writeDocumentPaths({"/a", "/b/c", "/d"});
    EXPECT_EQ(AppSettings::readDocumentPaths(), (QStringList{"/a", "/b/c", "/d"}));
    // A shorter list after a longer one: entries 2 and 3 of the old array must leave the file too,
    // not merely fall outside the new size. The raw text is searched for that reason.
    AppSettings::writeDocumentPaths({"/b/c"});
    EXPECT_EQ(AppSettings::readDocumentPaths(), QStringList{"/b/c"});
    EXPECT_FALSE(fileText().contains("/d"));

    // A damaged size does not make the reader walk billions of entries.
    writeFile("[documentpath]\n1\\dir=/x\nsize=2147483647\n");
    // The result ends at the one entry that is present and is not filled up with empty paths to
    // the stated size.
    EXPECT_EQ(AppSettings::readDocumentPaths(), QStringList{"/x"});
}

TEST_F(SettingsTest, AlternativeServiceSwitchesBothCredentials) {
    // The credentials are globals of the process, so they are kept here and put back at the end.
    // The checks in between do not leave the test early, so the restoring lines are reached.
    const QString sKey = g_sAppKey;
    const QString sSecret = g_sAppSecret;
    // An address other than the alternative one changes the address alone; key and secret stay as
    // they were.
    writeFile("[software]\nserveraddress=https://example.invalid/api\n");
    AppSettings::loadServerAddress();
    EXPECT_EQ(g_sServerAddress, "https://example.invalid/api");
    EXPECT_EQ(g_sAppKey, sKey);
    EXPECT_EQ(g_sAppSecret, sSecret);

    // The appended "/v2" shows that the alternative service is recognised without the whole
    // address being equal.
    writeFile(QByteArray("[software]\nserveraddress=") + AppSettings::kAlternativeServerAddress +
              "/v2\n");
    AppSettings::loadServerAddress();
    EXPECT_EQ(g_sAppKey, "296EEBA9176E7F6940406342418D401F");
    EXPECT_EQ(g_sAppSecret, "C4D914230E0BAD23AB1C1C61A0B0A14C");
    g_sAppKey = sKey;
    g_sAppSecret = sSecret;
}

// A stored id, the system's language list in order of preference, and the id and wording expected
// from them.
struct LanguageCase {
    const char* name;
    int nStored;
    QStringList uiLanguages;
    int nExpectedId;
    const char* cancelText;  // TipMessageBox's "取消" in the installed language
};

TEST_F(SettingsTest, LanguageIsStoredIdThenSystemThenEnglish) {
    // The stored id wins if it is in the table; otherwise the system list is tried in order, and
    // English (0) is the last resort. With -1 and "xx-YY", "ja-JP" the first entry is passed over
    // and the second gives 1; a stored 99 with "de-AT" gives 3.
    const LanguageCase cases[] = {
        {"stored German", 3, {"ja-JP"}, 3, "Abbrechen"},
        {"stored simplified Chinese", 13, {}, 13, "取消"},
        {"follow system: French via its country form", -1, {"fr-FR", "ja"}, 6, "Annuler"},
        {"unknown system languages skipped", -1, {"xx-YY", "ja-JP"}, 1, "キャンセル"},
        {"traditional Chinese", -1, {"zh-Hant-TW"}, 12, "取消"},
        {"stored id outside the table", 99, {"de-AT"}, 3, "Abbrechen"},
        {"nothing loadable: English", -1, {"xx"}, 0, "Cancel"},
        {"no system languages: English", -1, {}, 0, "Cancel"},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each row, because loading replaces an unusable id in the file and would
        // spoil the next row's start.
        writeFile(QByteArray("[software]\nlanguage=") + QByteArray::number(c.nStored) + "\n");
        // Neither a language id nor the -1 of the file, so an id that was never assigned shows up.
        g_nLanguageId = -5;
        AppSettings::loadLanguage(c.uiLanguages);
        EXPECT_EQ(g_nLanguageId, c.nExpectedId);
        // Asks the application, so it proves that the translator is installed and not merely
        // loaded. Both Chinese rows expect the source text itself and therefore rest on the id
        // check above.
        EXPECT_EQ(QCoreApplication::translate("TipMessageBox", "取消"),
                  QString::fromUtf8(c.cancelText));
        // A stored id that loads is left alone; a chosen one replaces it in the file.
        const bool bStoredLoaded = c.nStored == c.nExpectedId;
        // The file ends up with the id in use: -1 with "fr-FR" becomes 6 and 99 becomes 3, while a
        // stored 3 stays.
        EXPECT_EQ(stored("software/language").toInt(), bStoredLoaded ? c.nStored : c.nExpectedId);
    }
}

TEST_F(SettingsTest, ResetLanguageInstallsAndStores) {
    writeFile("[software]\nlanguage=0\n");
    // Starts from English, so the Russian text below can come only from the reset.
    AppSettings::loadLanguage({});
    ASSERT_TRUE(AppSettings::resetLanguage(2));
    EXPECT_EQ(g_nLanguageId, 2);
    EXPECT_EQ(stored("software/language").toInt(), 2);
    EXPECT_EQ(QCoreApplication::translate("TipMessageBox", "删除"), QString::fromUtf8("Удалить"));

    // An id without a translation changes nothing, the installed language included.
    EXPECT_FALSE(AppSettings::resetLanguage(14));
    // -1 is valid in the file but is not accepted as a choice.
    EXPECT_FALSE(AppSettings::resetLanguage(-1));
    EXPECT_EQ(g_nLanguageId, 2);
    EXPECT_EQ(stored("software/language").toInt(), 2);
    EXPECT_EQ(QCoreApplication::translate("TipMessageBox", "删除"), QString::fromUtf8("Удалить"));
}

TEST_F(SettingsTest, InitApplicationCreatesTheFileThenLoadsEveryValue) {
    // Values other than the defaults, to show that the start loads the file it has just created.
    g_fDistance = 4.0f;
    g_nTempUnitType = 2;
    AppStartup::initApplication();
    // Milliseconds, set for the whole application.
    EXPECT_EQ(QApplication::doubleClickInterval(), 200);
    EXPECT_TRUE(QFile::exists(AppPaths::settingsFilePath()));
    EXPECT_EQ(g_nTempUnitType, 0);
    EXPECT_FLOAT_EQ(g_fDistance, 0.3f);
    // The language was chosen and replaced "follow the system" in the file.
    EXPECT_NE(stored("software/language").toInt(), -1);
    // load() takes a plain int out of the atomic for the comparison.
    EXPECT_EQ(stored("software/language").toInt(), g_nLanguageId.load());
    // The family the forms ask for is served by the registered fonts.
    EXPECT_TRUE(QFontInfo(QFont("MiSans")).family().startsWith("Noto Sans CJK"))
        << qPrintable(QFontInfo(QFont("MiSans")).family());
    // Its bold face too, and a second registration finds all three again.
    EXPECT_TRUE(QFontInfo(QFont("MiSans", 10, QFont::Bold)).bold());
    EXPECT_EQ(AppStartup::registerApplicationFonts(), 3);
}

// Files written by the settings library of earlier versions read the same, and what is written
// now reads the same through that library: the format stays what users have on disk.
TEST_F(SettingsTest, FormatStaysReadableBothWays) {
    // Each path strains one part of the INI format: the comma separates list items, quotes and
    // backslashes need escaping, a leading "@" marks typed values, a leading space is lost unless
    // quoted, and ";" starts a comment.
    const QStringList dirs = {"/media/a,b", "/home/u/ä \"q\" \\x", "@at", " lead", "/t\tab;x"};
    {
        QSettings* pQt = qtSettings();
        pQt->setValue("measure/distance", QVariant(2.5f));  // "@Variant(\0\0\0\x87...)"
        // A double is written as plain text, unlike the float above, so both stored forms are read
        // in one pass.
        pQt->setValue("measure/emissivity", QVariant(0.5));
        pQt->setValue("software/tempunit", 2);
        pQt->beginWriteArray("documentpath");
        for (int i = 0; i < dirs.size(); ++i) {
            pQt->setArrayIndex(i);
            pQt->setValue("dir", dirs[i]);
        }
        pQt->endArray();
        // QSettings may hold changes back; sync puts them on disk, and the reset ends this object
        // before the other reader starts.
        pQt->sync();
        m_pQtSettings.reset();
    }
    // Makes sure that the binary form really is in the file; without it the reading test below
    // would prove nothing about that form.
    ASSERT_TRUE(fileText().contains("distance=@Variant(")) << fileText().constData();
    AppSettings::loadMeasureParam();
    AppSettings::loadColorizeAndTempUnit();
    EXPECT_FLOAT_EQ(g_fDistance, 2.5f);
    EXPECT_FLOAT_EQ(g_fEmissivity, 0.5f);
    EXPECT_EQ(g_nTempUnitType, 2);
    EXPECT_EQ(AppSettings::readDocumentPaths(), dirs);

    // Rewritten by us, read by the library.
    AppSettings::completeSettings();
    // Dropping the first path shifts all the others by one index and shortens the array, so stale
    // entries would show.
    AppSettings::writeDocumentPaths(QStringList(dirs).mid(1));
    AppSettings::saveEmissivity(0.9f);
    QSettings* pQt = qtSettings();
    // Distance was not saved again, so its binary value has to survive the rewriting of the other
    // keys.
    EXPECT_FLOAT_EQ(pQt->value("measure/distance").toFloat(), 2.5f);
    // Saved again, hence now text with two decimals in place of what the library wrote.
    EXPECT_EQ(pQt->value("measure/emissivity").toString(), "0.90");
    EXPECT_EQ(pQt->value("software/tempunit").toInt(), 2);
    EXPECT_EQ(pQt->value("software/serveraddress").toString(),
              QString(AppSettings::kDefaultServerAddress));
    QStringList readBack;
    const int nSize = pQt->beginReadArray("documentpath");
    for (int i = 0; i < nSize; ++i) {
        pQt->setArrayIndex(i);
        readBack << pQt->value("dir").toString();
    }
    pQt->endArray();
    EXPECT_EQ(readBack, QStringList(dirs).mid(1));
}

// Whatever stands at the settings path, a start completes: values that can be read are used,
// everything else falls back to the defaults, and nothing outside the settings file is touched.
// One test per kind of file, so a kind this machine cannot make is skipped by name alone.
struct HostileCase {
    // Also becomes the name of the generated test, so it must be unique and consist of letters and
    // digits.
    const char* name;
    // Makes the thing at `sPath`; `sTarget` is a file outside the settings folder. False: this
    // kind cannot be made here, and `sWhy` says why.
    std::function<bool(const QString& sPath, const QString& sTarget, QString& sWhy)> fnMake;
    int nTempUnit;
    float fDistance;
    // Whether the thing at the path is expected to be renamed to ".unusable". Files that merely
    // hold bad values stay in place, while things that are no ordinary settings file are moved.
    bool bSetAside;
};

// Builds the maker for the cases that are plain files with given bytes. The bytes are captured by
// value because the table outlives the argument. A short write counts as a failure, so a case
// never runs on half a file.
std::function<bool(const QString&, const QString&, QString&)> fileWith(const QByteArray& bytes) {
    return [bytes](const QString& sPath, const QString&, QString& sWhy) {
        QFile file(sPath);
        const bool bOk = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        sWhy = file.errorString();
        return bOk;
    };
}

// The argument is evaluated before the body, so errno still belongs to the call made inside it.
// Pass that call directly; other work in between could overwrite errno.
bool failedWith(bool bOk, QString& sWhy) {
    if (!bOk) {
        sWhy = QString::fromLocal8Bit(std::strerror(errno));
    }
    return bOk;
}

// The unit 2 differs from the default 0 that the link cases expect, so reading through the link
// would show in the result, as writing through it shows in the contents.
const QByteArray kPrecious = "[software]\ntempunit=2\n";

// Big-endian streamed variants as the settings library reads them: a type, then its data.
const HostileCase kHostileCases[] = {
    {"StringListOf22Bytes", fileWith(QByteArray("=@Variant(\\0\\0\\0\\vvvv)", 22)), 0, 0.3f, false},
    {"StringOf4GiB", fileWith("[software]\ntempunit=@Variant(\\0\\0\\0\\n\\xff\\xff\\xff\\xf0)\n"),
     0, 0.3f, false},
    {"ByteArrayOf2GiB",
     fileWith("[software]\nserveraddress=@Variant(\\0\\0\\0\\f\\x7f\\xff\\xff\\xff)\n"), 0, 0.3f,
     false},
    {"HugeListAndMap",
     fileWith("[measure]\ndistance=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n"
              "emissivity=@Variant(\\0\\0\\0\\b\\x7f\\xff\\xff\\xff)\n"),
     0, 0.3f, false},
    {"UnknownUserType",
     fileWith("[software]\ncolorizetype=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x5QFoo\\0)\n"), 0, 0.3f,
     false},
    {"ImageAndTruncatedInt",
     fileWith("[software]\ntempunit=@Variant(\\0\\0\\0\\x45\\x7f\\xff\\xff\\xff\\x89PNG)\n"
              "language=@Variant(\\0\\0\\0\\x2\\0)\n"),
     0, 0.3f, false},
    {"RectangleAndDate", fileWith("[measure]\ndistance=@Rect(1 2 3 4)\nemissivity=@DateTime(x)\n"),
     0, 0.3f, false},
    {"ReadableFloatAndByteArray",
     fileWith("[software]\ntempunit=@ByteArray(1)\n[measure]\ndistance=@Variant(\\0\\0\\0\\x87@"
              "\\0\\0\\0)\n"),
     1, 2.0f, false},
    {"Fifo",
     [](const QString& sPath, const QString&, QString& sWhy) {
         // Opening a FIFO for reading normally blocks until a writer comes, so a start that opened
         // it without looking at its type first would hang here.
         return failedWith(::mkfifo(QFile::encodeName(sPath).constData(), 0600) == 0, sWhy);
     },
     0, 0.3f, true},
    {"SymbolicLinkToAnotherFile",
     [](const QString& sPath, const QString& sTarget, QString& sWhy) {
         QFile target(sTarget);
         return failedWith(target.open(QIODevice::WriteOnly) && target.write(kPrecious) > 0 &&
                               QFile::link(sTarget, sPath),
                           sWhy);
     },
     0, 0.3f, true},
    {"DanglingSymbolicLink",
     [](const QString& sPath, const QString& sTarget, QString& sWhy) {
         // The target does not exist, so an ordinary existence check reports nothing at the path
         // although the link occupies it.
         return failedWith(QFile::link(sTarget + ".nowhere", sPath), sWhy);
     },
     0, 0.3f, true},
    {"Directory",
     [](const QString& sPath, const QString&, QString& sWhy) {
         // The subfolder makes the directory non-empty, so it can be neither removed by a plain
         // rmdir nor replaced by renaming a file over it.
         return failedWith(QDir().mkpath(sPath + "/sub"), sWhy);
     },
     0, 0.3f, true},
    {"HugeFile",
     [](const QString& sPath, const QString&, QString& sWhy) {
         QFile file(sPath);
         // The beginning is valid and says unit 1, yet the case expects 0: the file, grown to 64
         // MiB, is refused for its size before its values count.
         const bool bOk = file.open(QIODevice::WriteOnly) &&
                          file.write("[software]\ntempunit=1\n") &&
                          file.resize(qint64(64) * 1024 * 1024);
         sWhy = file.errorString();
         return bOk;
     },
     0, 0.3f, true},
    {"Device",
     [](const QString& sPath, const QString&, QString& sWhy) {
         // Making a device node usually needs special rights, so for an ordinary user this case is
         // normally skipped.
         return failedWith(
             ::mknod(QFile::encodeName(sPath).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0,
             sWhy);
     },
     0, 0.3f, true},
};

class HostileSettingsTest : public SettingsTest, public testing::WithParamInterface<HostileCase> {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The pointer is set before the handler goes in, because the handler uses it at the first
        // message. TearDown goes the other way round: the handler is taken out first, then the
        // pointer is cleared.
        s_pLog = &m_log;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&,
                                               const QString& sMessage) { *s_pLog << sMessage; });
    }
    void TearDown() override {
        qInstallMessageHandler(m_previous);
        s_pLog = nullptr;
        SettingsTest::TearDown();
    }

    // Static because Qt takes a plain function pointer as message handler, so the lambda cannot
    // capture the fixture.
    static QStringList* s_pLog;
    QStringList m_log;
    QtMessageHandler m_previous = nullptr;
};

QStringList* HostileSettingsTest::s_pLog = nullptr;

// The wrong values in the table must fall back and the readable ones must be used. In
// ReadableFloatAndByteArray the bytes after the type are "@" and three zeros, 0x40000000 in
// big-endian order, which is the float 2.0 expected for distance.
TEST_P(HostileSettingsTest, StillStarts) {
    const HostileCase& c = GetParam();
    const QString sPath = AppPaths::settingsFilePath();
    const QString sTarget = m_dir.path() + "/precious.txt";
    QString sWhy;
    if (!c.fnMake(sPath, sTarget, sWhy)) {
        GTEST_SKIP() << c.name << " cannot be made here: " << sWhy.toStdString();
    }
    // No case expects 99 or 4.0, so both globals must have been written by the start.
    g_nTempUnitType = 99;
    g_fDistance = 4.0f;
    AppStartup::initApplication();
    EXPECT_EQ(g_nTempUnitType, c.nTempUnit);
    EXPECT_FLOAT_EQ(g_fDistance, c.fDistance);

    // A regular file holding every key now stands at the path.
    const QFileInfo info(sPath);
    // isFile follows links, so a link to a regular file would pass without the second condition.
    EXPECT_TRUE(info.isFile() && !info.isSymLink());
    auto settings = AppSettings::openSettings();
    // Goes through the program's own table of defaults, so a key added there is covered without a
    // change here.
    for (const AppSettings::DefaultEntry& entry : AppSettings::defaultEntries()) {
        EXPECT_TRUE(settings->contains(entry.key)) << entry.key;
    }
    const QString sAside = sPath + ".unusable";
    // For a dangling link exists() is false even after it was moved, so the link itself is looked
    // for as well.
    EXPECT_EQ(QFileInfo::exists(sAside) || QFileInfo(sAside).isSymLink(), c.bSetAside);
    if (c.bSetAside) {
        // Exactly one message: the move is reported, and it happens once during the whole start.
        EXPECT_TRUE(m_log.filter("moved aside").size() == 1) << m_log.join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileSettingsTest, testing::ValuesIn(kHostileCases),
                         [](const testing::TestParamInfo<HostileCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so a
                             // case name with a space would be rejected.
                             return std::string(info.param.name);
                         });

// The linked file kept its contents through the start and a later change.
TEST_F(SettingsTest, LinkedFileIsNeverWrittenThrough) {
    const QString sPath = AppPaths::settingsFilePath();
    const QString sTarget = m_dir.path() + "/precious.txt";
    QFile target(sTarget);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly) && target.write(kPrecious) > 0);
    // Puts the contents on disk before the start; the same object is opened again for reading
    // below.
    target.close();
    ASSERT_TRUE(QFile::link(sTarget, sPath));
    AppStartup::initApplication();
    // A save after the start, because the later write must also go to the new regular file and not
    // to the link's target.
    AppSettings::saveTempUnit(1);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), kPrecious);
    // The link itself was renamed: it still points to the target, so no copy of the contents was
    // made.
    EXPECT_EQ(QFileInfo(sPath + ".unusable").symLinkTarget(), sTarget);
    // The new file holds the saved 1, while the linked file still says 2.
    EXPECT_EQ(stored("software/tempunit").toInt(), 1);
}

}  // namespace
