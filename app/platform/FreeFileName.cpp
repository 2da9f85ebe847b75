#include "FreeFileName.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FreeFileName {

namespace {

// Past this many taken names something is wrong (a full folder, a loop); give up.
constexpr int kMaxNumber = 100000;

bool pathExists(const QString& sPath) {
    struct stat st;
    return ::lstat(QFile::encodeName(sPath).constData(), &st) == 0 || errno != ENOENT;
}

}  // namespace

QString numberedPath(const QString& sPath, int n) {
    if (n <= 0) {
        return sPath;
    }
    const int nSlash = sPath.lastIndexOf(QLatin1Char('/'));
    const QString sDir = sPath.left(nSlash + 1);
    const QString sName = sPath.mid(nSlash + 1);
    // The suffix is what follows the last dot of the name; a leading dot starts no suffix.
    const int nDot = sName.lastIndexOf(QLatin1Char('.'));
    const QString sBase = nDot > 0 ? sName.left(nDot) : sName;
    const QString sSuffix = nDot > 0 ? sName.mid(nDot) : QString();
    return sDir + sBase + QLatin1Char('_') + QString::number(n) + sSuffix;
}

QString nextFreePath(const QString& sPath) {
    for (int n = 0; n <= kMaxNumber; ++n) {
        const QString sCandidate = numberedPath(sPath, n);
        if (!pathExists(sCandidate)) {
            return sCandidate;
        }
    }
    return QString();
}

QString createFreeFile(const QString& sPath) {
    for (int n = 0; n <= kMaxNumber; ++n) {
        const QString sCandidate = numberedPath(sPath, n);
        const int fd = ::open(QFile::encodeName(sCandidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return sCandidate;
        }
        if (errno != EEXIST) {
            return QString();
        }
    }
    return QString();
}

QString linkToFreePath(const QString& sTempPath, const QString& sPath) {
    const QByteArray temp = QFile::encodeName(sTempPath);
    for (int n = 0; n <= kMaxNumber; ++n) {
        const QString sCandidate = numberedPath(sPath, n);
        const QByteArray target = QFile::encodeName(sCandidate);
        if (::link(temp.constData(), target.constData()) == 0) {
            ::unlink(temp.constData());
            return sCandidate;
        }
        if (errno == EEXIST) {
            continue;
        }
        if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) {
            return QString();
        }
        // A file system without hard links (a FAT camera drive): a rename that refuses to replace.
        if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(),
                        RENAME_NOREPLACE) == 0) {
            return sCandidate;
        }
        if (errno == EEXIST) {
            continue;
        }
        if (errno != EINVAL && errno != ENOSYS) {
            return QString();
        }
        // Neither is supported: the best left is to rename only onto a name that is free now.
        if (pathExists(sCandidate)) {
            continue;
        }
        return ::rename(temp.constData(), target.constData()) == 0 ? sCandidate : QString();
    }
    return QString();
}

}  // namespace FreeFileName
