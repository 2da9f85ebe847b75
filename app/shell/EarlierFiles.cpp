#include "EarlierFiles.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "AppPaths.h"
#include "AppSettings.h"

namespace EarlierFiles {

namespace {

// The same file or folder by two names (tests keep the old and the new places in one folder).
bool samePlace(const QString& sA, const QString& sB) {
    const QString sCanonicalA = QFileInfo(sA).canonicalFilePath();
    const QString sCanonicalB = QFileInfo(sB).canonicalFilePath();
    if (!sCanonicalA.isEmpty() && !sCanonicalB.isEmpty()) {
        return sCanonicalA == sCanonicalB;
    }
    return QDir::cleanPath(QFileInfo(sA).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(sB).absoluteFilePath());
}

bool holdsFiles(const QString& sDir) {
    QDirIterator it(sDir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    return it.hasNext();
}

bool copySettings(const QString& sOld, const QString& sNew) {
    if (!QDir().mkpath(QFileInfo(sNew).absolutePath()) || !QFile::copy(sOld, sNew)) {
        qWarning() << "could not copy the earlier settings" << sOld << "to" << sNew;
        return false;
    }
    // The copy keeps the old file's permissions; an installed program's file may have been
    // read-only, and the settings are written at every change.
    QFile::setPermissions(sNew, QFile::permissions(sNew) | QFile::ReadOwner | QFile::WriteOwner);
    qInfo() << "settings carried over from" << sOld << "to" << sNew;
    return true;
}

}  // namespace

CarryOver carryOver() {
    CarryOver result;
    // What stands in the user's folder now is what the start reads.
    AppSettings::reloadSettings();
    const QString sNewSettings = AppPaths::settingsFilePath();
    if (QFileInfo::exists(sNewSettings)) {
        return result;  // the user's folders are in use already
    }
    const QString sOldSettings = AppPaths::legacySettingsFilePath();
    if (QFileInfo(sOldSettings).isFile() && !samePlace(sOldSettings, sNewSettings)) {
        result.bSettingsCopied = copySettings(sOldSettings, sNewSettings);
    }

    const QString sOldPhoto = AppPaths::legacyPhotoDir();
    const QString sNewPhoto = AppPaths::photoDir();
    if (QFileInfo(sOldPhoto).isDir() && holdsFiles(sOldPhoto) && QDir(sNewPhoto).isEmpty() &&
        !samePlace(sOldPhoto, sNewPhoto)) {
        QStringList listDirs = AppSettings::readDocumentPaths();
        if (!listDirs.contains(sOldPhoto)) {
            listDirs << sOldPhoto;
            AppSettings::writeDocumentPaths(listDirs);
        }
        result.bPhotoFolderAdded = true;
        qInfo() << "earlier photo folder added to the library:" << sOldPhoto;
    }
    return result;
}

bool keepEarlierPhotoFolder() {
    const QString sNow = AppPaths::photoDir();
    const QString sBefore = AppSettings::readPhotoFolder();
    bool bAdded = false;
    if (!sBefore.isEmpty() && !samePlace(sBefore, sNow)) {
        const QStringList listStored = AppSettings::readDocumentPaths();
        // The folder in use now is the library's first row: a stored copy of it (the pictures
        // folder moved back to where it was) would show twice.
        QStringList listDirs;
        for (const QString& sDir : listStored) {
            if (!samePlace(sDir, sNow)) {
                listDirs << sDir;
            }
        }
        const bool bListed =
            std::any_of(listDirs.cbegin(), listDirs.cend(),
                        [&sBefore](const QString& sDir) { return samePlace(sDir, sBefore); });
        if (!bListed && QFileInfo(sBefore).isDir() && holdsFiles(sBefore)) {
            listDirs << sBefore;
            bAdded = true;
            qInfo() << "photo folder of the last start added to the library:" << sBefore;
        }
        if (listDirs != listStored) {
            AppSettings::writeDocumentPaths(listDirs);
        }
    }
    AppSettings::writePhotoFolder(sNow);
    return bAdded;
}

}  // namespace EarlierFiles
