#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>

namespace AppPaths {

namespace {

// Worker threads build paths too, so the redirected root is guarded.
QMutex g_rootMutex;
QString g_rootOverride;

QString cleanDir(const QString& sDir) {
    QString sClean = QDir::cleanPath(QDir::fromNativeSeparators(sDir));
    while (sClean.size() > 1 && sClean.endsWith(QLatin1Char('/'))) {
        sClean.chop(1);
    }
    return sClean;
}

}  // namespace

QString rootDir() {
    {
        QMutexLocker locker(&g_rootMutex);
        if (!g_rootOverride.isEmpty()) {
            return g_rootOverride;
        }
    }
    if (QCoreApplication::instance() != nullptr) {
        return cleanDir(QCoreApplication::applicationDirPath());
    }
    return cleanDir(QDir::currentPath());
}

void setRootDir(const QString& sDir) {
    QMutexLocker locker(&g_rootMutex);
    g_rootOverride = sDir.isEmpty() ? QString() : cleanDir(QDir(sDir).absolutePath());
}

QString filePath(const QString& sRelative) {
    QString sRoot = rootDir();
    if (sRoot.endsWith(QLatin1Char('/'))) {
        return sRoot + sRelative;
    }
    return sRoot + QLatin1Char('/') + sRelative;
}

QString settingsFilePath() {
    return filePath(QStringLiteral("config/config.ini"));
}

QString streamConfigFilePath() {
    return filePath(QStringLiteral("cfg/stream_win.conf"));
}

QString correctionTableDir() {
    return filePath(QStringLiteral("config/tpform"));
}

QString photoDir() {
    return filePath(QStringLiteral("Photo"));
}

}  // namespace AppPaths
