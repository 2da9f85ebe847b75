/*
 * Works out each path afresh when it is asked for: a redirected root wins, otherwise the
 * environment, the standard locations or the executable's place decide. The file paths build on
 * the folder functions, so redirecting a root carries through to what lies below it. The
 * redirected roots are shared between threads and guarded by a mutex. normaliseEnvironment()
 * changes variables of the whole process, so it belongs before other threads start and before the
 * first path is asked for.
 */
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

#include <vector>

#ifndef VEXMOR_DATA_RELDIR
#define VEXMOR_DATA_RELDIR "../share/vexmor"
#endif

namespace AppPaths {

namespace {

// Worker threads build paths too, so the redirected roots are guarded.
QMutex g_mutex;
// One text for each root; an empty one means that the root is not redirected.
struct Overrides {
    QString sData;
    QString sSettings;
    QString sPhoto;
    QString sExport;
    QString sImport;
    QString sLegacy;
};
Overrides g_overrides;

QString cleanDir(const QString& sDir) {
    QString sClean = QDir::cleanPath(QDir::fromNativeSeparators(sDir));
    // The size check keeps the root folder "/" from being chopped to an empty text, which would
    // read as no folder.
    while (sClean.size() > 1 && sClean.endsWith(QLatin1Char('/'))) {
        sClean.chop(1);
    }
    return sClean;
}

// An empty text has to stay empty: QDir would turn it into the current directory, and an empty
// override is what restores the real place.
QString absoluteDir(const QString& sDir) {
    return sDir.isEmpty() ? QString() : cleanDir(QDir(sDir).absolutePath());
}

// Takes the root as a member pointer and returns a copy made under the lock, so no caller holds a
// reference into g_overrides.
QString overrideOf(QString Overrides::*member) {
    QMutexLocker locker(&g_mutex);
    return g_overrides.*member;
}

void setOverride(QString Overrides::*member, const QString& sDir) {
    const QString sAbsolute = absoluteDir(sDir);
    QMutexLocker locker(&g_mutex);
    g_overrides.*member = sAbsolute;
}

QString applicationDir() {
    // Qt knows the executable's folder only once an application object exists; before that the
    // current directory stands in.
    if (QCoreApplication::instance() != nullptr) {
        return cleanDir(QCoreApplication::applicationDirPath());
    }
    return cleanDir(QDir::currentPath());
}

// A variable naming a folder counts only when it holds an absolute path (the XDG base-directory
// rules: a relative one is ignored).
QString absoluteVariable(const char* pszName) {
    const QString sValue = qEnvironmentVariable(pszName);
    return QDir::isAbsolutePath(sValue) ? cleanDir(sValue) : QString();
}

QString homeDir() {
    const QString sHome = absoluteVariable("HOME");
    return sHome.isEmpty() ? passwordHomeDir() : sHome;
}

// A standard location, or `sFallback` under the home folder when the system names none.
QString standardDir(QStandardPaths::StandardLocation location, const QString& sFallback) {
    const QString sDir = QStandardPaths::writableLocation(location);
    return sDir.isEmpty() || !QDir::isAbsolutePath(sDir) ? homeDir() + QLatin1Char('/') + sFallback
                                                         : cleanDir(sDir);
}

// A standard location that a folder question starts in, made when the system has not made it yet
// (as the photo folder is made by its first user); home only when it cannot be made.
QString startDir(QStandardPaths::StandardLocation location, const QString& sFallback) {
    const QString sDir = standardDir(location, sFallback);
    return QDir().mkpath(sDir) ? sDir : homeDir();
}

}  // namespace

QString passwordHomeDir() {
    long nSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf() may answer -1 for no fixed limit, hence the 16384. ERANGE means the buffer was too
    // small, so it doubles to 32768, 65536 and so on; the last try is made at the first size of 1
    // MiB or more.
    std::vector<char> buffer(size_t(nSize > 0 ? nSize : 16384));
    struct passwd entry {};
    struct passwd* pResult = nullptr;
    while (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &pResult) == ERANGE &&
           buffer.size() < 1024 * 1024) {
        buffer.resize(buffer.size() * 2);
    }
    if (pResult == nullptr || pResult->pw_dir == nullptr ||
        !QDir::isAbsolutePath(QFile::decodeName(pResult->pw_dir))) {
        return QString();
    }
    // The entry's texts lie in the local buffer, so the result has to be a copy.
    return cleanDir(QFile::decodeName(pResult->pw_dir));
}

void normaliseEnvironment() {
    if (absoluteVariable("HOME").isEmpty()) {
        const QString sHome = passwordHomeDir();
        if (!sHome.isEmpty()) {
            qputenv("HOME", QFile::encodeName(sHome));
        }
    }
    for (const char* pszName : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        // A variable that is set but empty is removed as well, since absoluteVariable() returns
        // nothing for it.
        if (qEnvironmentVariableIsSet(pszName) && absoluteVariable(pszName).isEmpty()) {
            qunsetenv(pszName);
        }
    }
}

QString dataDirFor(const QString& sAppDir) {
    const QString sInstalled =
        cleanDir(sAppDir + QLatin1Char('/') + QStringLiteral(VEXMOR_DATA_RELDIR));
    // With the default relative folder, /opt/app/bin leads to /opt/app/share/vexmor, the ".."
    // folded away by cleanDir(). The folder's existence alone decides.
    if (QFileInfo(sInstalled).isDir()) {
        return sInstalled;
    }
    return cleanDir(sAppDir);
}

QString dataDir() {
    const QString sOverride = overrideOf(&Overrides::sData);
    return sOverride.isEmpty() ? dataDirFor(applicationDir()) : sOverride;
}

QString streamConfigFilePath() {
    return dataDir() + QStringLiteral("/cfg/stream_win.conf");
}

QString correctionTableDir() {
    return dataDir() + QStringLiteral("/config/tpform");
}

QString settingsDir() {
    const QString sOverride = overrideOf(&Overrides::sSettings);
    if (!sOverride.isEmpty()) {
        return sOverride;
    }
    const QString sConfig = absoluteVariable("XDG_CONFIG_HOME");
    return (sConfig.isEmpty() ? homeDir() + QStringLiteral("/.config") : sConfig) +
           QStringLiteral("/vexmor");
}

QString settingsFilePath() {
    return settingsDir() + QStringLiteral("/config.ini");
}

QString photoDir() {
    const QString sOverride = overrideOf(&Overrides::sPhoto);
    if (!sOverride.isEmpty()) {
        return sOverride;
    }
    return standardDir(QStandardPaths::PicturesLocation, QStringLiteral("Pictures")) +
           QStringLiteral("/Vexmor/Photo");
}

QString exportDir() {
    const QString sOverride = overrideOf(&Overrides::sExport);
    if (!sOverride.isEmpty()) {
        return sOverride;
    }
    return startDir(QStandardPaths::DocumentsLocation, QStringLiteral("Documents"));
}

QString importDir() {
    const QString sOverride = overrideOf(&Overrides::sImport);
    if (!sOverride.isEmpty()) {
        return sOverride;
    }
    return startDir(QStandardPaths::PicturesLocation, QStringLiteral("Pictures"));
}

QString saveAsDir(const QString& sPhotoPath) {
    if (!sPhotoPath.isEmpty()) {
        const QFileInfo info(sPhotoPath);
        // A relative path would be resolved against the current directory, so it does not count.
        // Only the folder has to exist, not the photo itself.
        if (info.isAbsolute() && QFileInfo(info.absolutePath()).isDir()) {
            return cleanDir(info.absolutePath());
        }
    }
    // The photo's folder is gone (a camera's drive taken out): where photos are.
    return importDir();
}

QString legacyDir() {
    const QString sOverride = overrideOf(&Overrides::sLegacy);
    return sOverride.isEmpty() ? applicationDir() : sOverride;
}

QString legacySettingsFilePath() {
    return legacyDir() + QStringLiteral("/config/config.ini");
}

QString legacyPhotoDir() {
    return legacyDir() + QStringLiteral("/Photo");
}

void setRootDir(const QString& sDir) {
    const QString sRoot = absoluteDir(sDir);
    QMutexLocker locker(&g_mutex);
    if (sRoot.isEmpty()) {
        g_overrides = Overrides();
        return;
    }
    // Every root is replaced, also one set earlier by a finer setter, so those setters take effect
    // only when called after this. With /tmp/t both settingsFilePath() and
    // legacySettingsFilePath() give /tmp/t/config/config.ini.
    g_overrides.sData = sRoot;
    g_overrides.sSettings = sRoot + QStringLiteral("/config");
    g_overrides.sPhoto = sRoot + QStringLiteral("/Photo");
    g_overrides.sExport = sRoot;
    g_overrides.sImport = sRoot;
    g_overrides.sLegacy = sRoot;
}

void setDataDir(const QString& sDir) {
    setOverride(&Overrides::sData, sDir);
}

void setSettingsDir(const QString& sDir) {
    setOverride(&Overrides::sSettings, sDir);
}

void setPhotoDir(const QString& sDir) {
    setOverride(&Overrides::sPhoto, sDir);
}

void setLegacyDir(const QString& sDir) {
    setOverride(&Overrides::sLegacy, sDir);
}

}  // namespace AppPaths
