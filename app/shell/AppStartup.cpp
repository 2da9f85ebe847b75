#include "AppStartup.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstring>

#include "AppPaths.h"
#include "AppSettings.h"
#include "EarlierFiles.h"
#include "FileStore.h"

namespace AppStartup {

namespace {

constexpr int kDoubleClickIntervalMs = 200;

// The program's font family "MiSans" is served by Debian's Noto Sans CJK (fonts-noto-cjk, SIL
// OFL); it has no medium weight, so the medium face uses the regular file.
const char* const kNotoDir = "/usr/share/fonts/opentype/noto/";
const char* const kFamily = "MiSans";
const char* const kPreferredFace = "Noto Sans CJK SC";

struct FontEntry {
    const char* resource;
    const char* file;
};

const FontEntry kFonts[] = {
    {":/font/MiSans/MiSans-Regular.ttf", "NotoSansCJK-Regular.ttc"},
    {":/font/MiSans/MiSans-Medium.ttf", "NotoSansCJK-Regular.ttc"},
    {":/font/MiSans/MiSans-Bold.ttf", "NotoSansCJK-Bold.ttc"},
};

enum class Option { None, Help, Version };

Option optionOf(int argc, char** argv) {
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const char* pszArg = argv[i];
        if (std::strcmp(pszArg, "--") == 0) {
            break;
        }
        if (std::strcmp(pszArg, "--help") == 0 || std::strcmp(pszArg, "-h") == 0) {
            return Option::Help;
        }
        if (std::strcmp(pszArg, "--version") == 0 || std::strcmp(pszArg, "-v") == 0) {
            return Option::Version;
        }
    }
    return Option::None;
}

// The translation of the first of the system's UI languages that has one, else English; nothing
// is read from or written to the settings.
bool loadSystemTranslation(QTranslator& translator) {
    QStringList keys;
    for (const QString& sEntry : QLocale::system().uiLanguages()) {
        keys << QStringLiteral("Language_") + QLocale(sEntry).name();
    }
    keys << QStringLiteral("Language_en");
    for (const QString& sKey : keys) {
        if (translator.load(QStringLiteral(":/translation/") + sKey)) {
            return true;
        }
    }
    return false;
}

void print(const QString& sText) {
    const QByteArray bytes = sText.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

}  // namespace

std::optional<int> beforeApplication(int argc, char** argv) {
    AppPaths::normaliseEnvironment();
    switch (optionOf(argc, argv)) {
        case Option::None:
            return std::nullopt;
        case Option::Version:
            print(versionText() + QLatin1Char('\n'));
            return 0;
        case Option::Help:
            break;
    }
    // A core application reads the locale and the translations and needs no display.
    QCoreApplication app(argc, argv);
    QTranslator translator;
    if (loadSystemTranslation(translator)) {
        QCoreApplication::installTranslator(&translator);
    }
    print(helpText());
    return 0;
}

QIcon applicationIcon() {
    QIcon icon;
    icon.addFile(QStringLiteral(":/logo/image/logo/vexmor-48.png"), QSize(48, 48));
    icon.addFile(QStringLiteral(":/logo/image/logo/vexmor-128.png"), QSize(128, 128));
    return icon;
}

QStringList removeLeftovers() {
    const QString sSettingsName = QFileInfo(AppPaths::settingsFilePath()).fileName();
    QStringList removed = FileStore::removeLeftovers(
        AppPaths::settingsDir(), [&](const QString& sFinal) { return sFinal == sSettingsName; });
    removed << FileStore::removeLeftovers(AppPaths::photoDir(), [](const QString& sFinal) {
        return sFinal.endsWith(QLatin1String(".png")) || sFinal.endsWith(QLatin1String(".mp4"));
    });
    return removed;
}

QString helpText() {
    return QCoreApplication::translate("AppStartup", "用法：vexmor [选项]") +
           QLatin1String("\n\n") +
           QCoreApplication::translate(
               "AppStartup",
               "USB 热像仪画面的实时与离线分析。再次启动会把已在运行的窗口带到前面。") +
           QLatin1String("\n\n") + QCoreApplication::translate("AppStartup", "选项：") +
           QLatin1String("\n  -h, --help     ") +
           QCoreApplication::translate("AppStartup", "显示此帮助并退出") +
           QLatin1String("\n  -v, --version  ") +
           QCoreApplication::translate("AppStartup", "显示版本并退出") + QLatin1String("\n\n") +
           QCoreApplication::translate("AppStartup",
                                       "也接受每个 Qt 程序都接受的选项，例如 -platform <名称>。") +
           QLatin1Char('\n');
}

QString versionText() {
    return QStringLiteral("vexmor " VEXMOR_VERSION);
}

QStringList applicationFontNames() {
    QStringList names;
    for (const FontEntry& entry : kFonts) {
        names << QString::fromLatin1(entry.resource);
    }
    return names;
}

QString fontFileFor(const QString& sFontName) {
    for (const FontEntry& entry : kFonts) {
        if (sFontName == QLatin1String(entry.resource)) {
            // A font embedded under its own name wins over the installed one.
            if (QFile::exists(sFontName)) {
                return sFontName;
            }
            return QLatin1String(kNotoDir) + QLatin1String(entry.file);
        }
    }
    return QString();
}

int registerApplicationFonts() {
    int nAvailable = 0;
    QStringList families;
    // Fontconfig lists the installed fonts from its cache. Registering an installed stand-in again
    // would parse every face of its collection, and Qt parses application fonts once more whenever
    // its font database is rebuilt, which cost more than the rest of start-up: a stand-in is
    // registered only where fontconfig does not know its family.
    const bool bInstalledFaceKnown = QFontDatabase().hasFamily(QLatin1String(kPreferredFace));
    for (const QString& sName : applicationFontNames()) {
        const QString sFile = fontFileFor(sName);
        if (sFile != sName && bInstalledFaceKnown) {
            ++nAvailable;
            families << QString::fromLatin1(kPreferredFace);
            continue;
        }
        const int nId = QFontDatabase::addApplicationFont(sFile);
        if (nId < 0) {
            continue;
        }
        ++nAvailable;
        families << QFontDatabase::applicationFontFamilies(nId);
    }
    if (!families.isEmpty()) {
        const QString sFace = families.contains(QLatin1String(kPreferredFace))
                                  ? QString::fromLatin1(kPreferredFace)
                                  : families.first();
        QFont::insertSubstitution(QLatin1String(kFamily), sFace);
    }
    return nAvailable;
}

void initApplication() {
    AppPaths::normaliseEnvironment();
    QApplication::setDoubleClickInterval(kDoubleClickIntervalMs);
    // Every window shows the program's own icon, and the desktop finds its entry by this name.
    QApplication::setWindowIcon(applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("vexmor"));
    removeLeftovers();
    EarlierFiles::carryOver();
    AppSettings::createOrCompleteSettings();
    EarlierFiles::keepEarlierPhotoFolder();
    registerApplicationFonts();
    AppSettings::loadFileSortSettings();
    AppSettings::loadLanguage();
    AppSettings::loadColorizeAndTempUnit();
    AppSettings::loadServerAddress();
    AppSettings::loadMeasureParam();
}

}  // namespace AppStartup
