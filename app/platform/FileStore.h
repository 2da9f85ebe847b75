// What every writer and checker of a user's file agrees on: a file's identity, and how a file is
// written so that a failure at any step leaves what stood at the path as it was.
//
// Identity is the whole stamp (device, inode, size, modification and change times): the inode
// alone cannot tell a file copied over another (same inode) or deleted and written again (the file
// system reuses the inode) from the one read before.
//
// A write goes to a temporary file in the same folder that is synced and then renamed over the path
// (a replace) or linked to the first free "<name>_N" (a new file, FreeFileName.h); the folder is
// synced after. A link standing at the path is replaced, never written through.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>

namespace FileStore {

struct Stamp {
    bool bExists = false;
    quint64 nDev = 0, nIno = 0;
    qint64 nSize = 0, nMtimeNs = 0, nCtimeNs = 0;
    bool operator==(const Stamp& o) const {
        return bExists == o.bExists && nDev == o.nDev && nIno == o.nIno && nSize == o.nSize &&
               nMtimeNs == o.nMtimeNs && nCtimeNs == o.nCtimeNs;
    }
    bool operator!=(const Stamp& o) const { return !(*this == o); }
    // The same file with the same content as far as the stamp tells, whatever its name: a rename
    // changes the change time only.
    bool sameFileMovedFrom(const Stamp& o) const {
        return bExists && o.bExists && nDev == o.nDev && nIno == o.nIno && nSize == o.nSize &&
               nMtimeNs == o.nMtimeNs;
    }
};

// The stamp of what stands at `sPath`, not following a link; bExists false when nothing does.
Stamp stampOf(const QString& sPath);
// The stamp of an open file.
Stamp stampOfHandle(int fd);

enum class WriteStep { Create, Write, Sync, Rename };
// For tests: the errno a step fails with (nPiece: which piece a Write step writes), or 0.
using WriteFault = std::function<int(WriteStep eStep, int nPiece)>;

struct WriteResult {
    bool bOk = false;
    QString sPath;                // the file written (a new file may have taken a numbered name)
    QString sFailure;             // why not, naming the step and the system's reason
    Stamp stamp;                  // of the file written
    bool bChangedOnDisk = false;  // refused: the file is no longer the one expected
};

// Replaces the file at `sPath` with the pieces, one after another. The file keeps its access
// bits. With `pExpected`, only the file of that stamp is replaced: one changed or replaced since
// is left as it is (bChangedOnDisk). On failure nothing at the path has changed and no temporary
// file is left.
WriteResult replaceFile(const QString& sPath, const QVector<QByteArray>& pieces,
                        const WriteFault& fnFault = WriteFault(), const Stamp* pExpected = nullptr);

// Writes a new file at `sPath`, or, when that name is taken, at the first free numbered name;
// never replaces a file. On failure nothing is left.
WriteResult writeNewFile(const QString& sPath, const QVector<QByteArray>& pieces,
                         const WriteFault& fnFault = WriteFault());

// Temporary files. A writer makes its file under a hidden temporary name beside the final one and
// holds a lock on it (holdWhileWriting) until it is done; a kill leaves the file behind with no
// lock, and the next start removes it (removeLeftovers). The names:
//   ".<name>.XXXXXX"  made by mkostemp from temporaryTemplate(path)
//   ".<name>.part"    or a free numbered form of it (".<base>.<suffix>_N.part"), which an earlier
//                     photo writer left
QString temporaryTemplate(const QString& sPath);
// Takes the writer's lock (flock, exclusive) on the open temporary file `fd`; it goes with the
// file's last close. A file system without locks is written all the same.
void holdWhileWriting(int fd);
// The final name a temporary name of the forms above stands for ("x.png" for ".x.png.part",
// ".x.png_2.part" and ".x.png.a1B2c3"); empty when `sName` is none of them.
QString finalNameOfTemporary(const QString& sName);
// Removes from `sDir` the temporary files of finished or killed writes: regular files of this
// user, named in a form above for a final name that `fnOurs` accepts, on which no writer holds its
// lock. Links, folders and files of other names are never touched. Returns the removed paths.
QStringList removeLeftovers(const QString& sDir,
                            const std::function<bool(const QString& sFinalName)>& fnOurs);

}  // namespace FileStore
