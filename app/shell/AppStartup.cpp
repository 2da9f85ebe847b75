#include "AppStartup.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>

#include "AppPaths.h"
#include "AppSettings.h"
#include "EarlierFiles.h"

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

}  // namespace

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
