#include "FileStore.h"

#include "FreeFileName.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileStore {

namespace {

Stamp fromStat(const struct stat& st) {
    Stamp stamp;
    stamp.bExists = true;
    stamp.nDev = quint64(st.st_dev);
    stamp.nIno = quint64(st.st_ino);
    stamp.nSize = qint64(st.st_size);
    stamp.nMtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.nCtimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

QString errnoText(int nError) {
    return QString::fromLocal8Bit(std::strerror(nError));
}

int faultAt(const WriteFault& fnFault, WriteStep eStep, int nPiece = 0) {
    return fnFault ? fnFault(eStep, nPiece) : 0;
}

void syncFolder(const QString& sDir) {
    const int fd = ::open(QFile::encodeName(sDir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);  // some file systems cannot: the rename is then as durable as they make it
        ::close(fd);
    }
}

// A synced temporary file beside `sPath` holding the pieces; its name in `tempName`. Empty
// failure text on success.
QString writeTemporary(const QString& sPath, mode_t nMode, const QVector<QByteArray>& pieces,
                       const WriteFault& fnFault, QByteArray& tempName) {
    const QFileInfo info(sPath);
    const QString sDir = info.absolutePath();
    tempName = QFile::encodeName(temporaryTemplate(sPath));
    int nError = faultAt(fnFault, WriteStep::Create);
    const int fd = nError != 0 ? -1 : ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0) {
        tempName.clear();
        return QStringLiteral("cannot create a file in %1: %2")
            .arg(sDir, errnoText(nError != 0 ? nError : errno));
    }
    holdWhileWriting(fd);
    for (int i = 0; nError == 0 && i < pieces.size(); ++i) {
        nError = faultAt(fnFault, WriteStep::Write, i);
        const QByteArray& piece = pieces[i];
        qint64 nDone = 0;
        while (nError == 0 && nDone < piece.size()) {
            const ssize_t n = ::write(fd, piece.constData() + nDone, size_t(piece.size() - nDone));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                nError = n < 0 ? errno : ENOSPC;
                break;
            }
            nDone += n;
        }
    }
    QString sStep = QStringLiteral("write");
    if (nError == 0 && ::fchmod(fd, nMode) != 0) {
        nError = errno;
    }
    if (nError == 0) {
        sStep = QStringLiteral("sync");
        nError = faultAt(fnFault, WriteStep::Sync);
        if (nError == 0 && ::fsync(fd) != 0) {
            nError = errno;
        }
    }
    if (::close(fd) != 0 && nError == 0) {
        nError = errno;
    }
    if (nError != 0) {
        ::unlink(tempName.constData());
        tempName.clear();
        return QStringLiteral("cannot %1 %2: %3").arg(sStep, sPath, errnoText(nError));
    }
    return QString();
}

}  // namespace

Stamp stampOf(const QString& sPath) {
    struct stat st {};
    const QByteArray path = QFile::encodeName(sPath);
    if (path.isEmpty() || ::lstat(path.constData(), &st) != 0) {
        return Stamp();
    }
    return fromStat(st);
}

Stamp stampOfHandle(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        return Stamp();
    }
    return fromStat(st);
}

WriteResult replaceFile(const QString& sPath, const QVector<QByteArray>& pieces,
                        const WriteFault& fnFault, const Stamp* pExpected) {
    WriteResult result;
    const auto changed = [&] {
        if (pExpected == nullptr || stampOf(sPath) == *pExpected) {
            return false;
        }
        result.bChangedOnDisk = true;
        result.sFailure = QStringLiteral("%1 changed since it was read: not replaced").arg(sPath);
        return true;
    };
    if (changed()) {
        return result;
    }
    mode_t nMode = 0644;
    struct stat existing {};
    if (::lstat(QFile::encodeName(sPath).constData(), &existing) == 0 &&
        S_ISREG(existing.st_mode)) {
        // Our own access is kept, so the file written can be written again.
        nMode = (existing.st_mode & 0777) | S_IRUSR | S_IWUSR;
    }
    QByteArray tempName;
    result.sFailure = writeTemporary(sPath, nMode, pieces, fnFault, tempName);
    if (!result.sFailure.isEmpty()) {
        return result;
    }
    // Looked at again just before the rename: the write may have taken a while.
    if (changed()) {
        ::unlink(tempName.constData());
        return result;
    }
    int nError = faultAt(fnFault, WriteStep::Rename);
    if (nError != 0 || ::rename(tempName.constData(), QFile::encodeName(sPath).constData()) != 0) {
        nError = nError != 0 ? nError : errno;
        ::unlink(tempName.constData());
        result.sFailure = QStringLiteral("cannot replace %1: %2").arg(sPath, errnoText(nError));
        return result;
    }
    syncFolder(QFileInfo(sPath).absolutePath());
    result.bOk = true;
    result.sPath = sPath;
    result.stamp = stampOf(sPath);
    return result;
}

WriteResult writeNewFile(const QString& sPath, const QVector<QByteArray>& pieces,
                         const WriteFault& fnFault) {
    WriteResult result;
    QByteArray tempName;
    result.sFailure = writeTemporary(sPath, 0644, pieces, fnFault, tempName);
    if (!result.sFailure.isEmpty()) {
        return result;
    }
    const QString sTemp = QFile::decodeName(tempName);
    const int nError = faultAt(fnFault, WriteStep::Rename);
    const QString sFinal = nError != 0 ? QString() : FreeFileName::linkToFreePath(sTemp, sPath);
    if (sFinal.isEmpty()) {
        ::unlink(tempName.constData());
        result.sFailure = QStringLiteral("cannot give %1 a free name: %2")
                              .arg(sPath, errnoText(nError != 0 ? nError : errno));
        return result;
    }
    syncFolder(QFileInfo(sFinal).absolutePath());
    result.bOk = true;
    result.sPath = sFinal;
    result.stamp = stampOf(sFinal);
    return result;
}

QString temporaryTemplate(const QString& sPath) {
    const QFileInfo info(sPath);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX");
}

void holdWhileWriting(int fd) {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

QString finalNameOfTemporary(const QString& sName) {
    // mkostemp puts six letters or digits in place of the X's.
    static const QRegularExpression kTemporary(QStringLiteral("^\\.(.+)\\.[A-Za-z0-9]{6}$"));
    static const QRegularExpression kPart(QStringLiteral("^\\.(.+?)(_[1-9][0-9]*)?\\.part$"));
    for (const QRegularExpression* pPattern : {&kPart, &kTemporary}) {
        const QRegularExpressionMatch match = pPattern->match(sName);
        if (match.hasMatch()) {
            return match.captured(1);
        }
    }
    return QString();
}

QStringList removeLeftovers(const QString& sDir,
                            const std::function<bool(const QString& sFinalName)>& fnOurs) {
    QStringList removed;
    const QStringList names =
        QDir(sDir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& sName : names) {
        const QString sFinal = finalNameOfTemporary(sName);
        if (sFinal.isEmpty() || !fnOurs(sFinal)) {
            continue;
        }
        const QString sPath = sDir + QLatin1Char('/') + sName;
        const QByteArray path = QFile::encodeName(sPath);
        const int fd =
            ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat opened {};
        struct stat named {};
        // A writer holds its lock while it writes: such a file is in use, not left over. The
        // name is removed only while it still names the file looked at.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.constData(), &named) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino &&
            ::unlink(path.constData()) == 0) {
            qInfo().noquote() << "removed" << sPath << "left by a write that did not finish";
            removed << sPath;
        }
        ::close(fd);
    }
    return removed;
}

}  // namespace FileStore
