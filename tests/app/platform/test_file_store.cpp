// A file's identity is its whole stamp, and a write that fails at any step leaves the path as it
// was, with no temporary file beside it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileStore.h"
#include "file_test_support.h"

namespace {

// Dates the file back, so that any later write gives it another modification time.
void dateBack(const QString& sPath) {
    // The two entries are the access and the modification time, both set to the same fixed second
    // in the past. A failed ASSERT here returns from this helper only; the calling test runs on.
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(sPath).constData(), times, 0), 0);
}

// Each case starts from the same four-byte, dated-back file, applies one change and compares the
// stamps taken before and after it. Only the move away and back may still count as the same file.
TEST(FileStoreTest, TheStampTellsAFileChangedOrReplacedByAnyMeans) {
    QTemporaryDir dir;
    const QString sPath = dir.filePath(QStringLiteral("photo.png"));
    const QString sOther = dir.filePath(QStringLiteral("other.png"));
    const struct {
        const char* change;
        std::function<void()> fnChange;
        bool bSameFileMoved;  // the same file under another name
    } cases[] = {
        {"rewritten in place, same length", [&] { writeText(sPath, "BBBB"); }, false},
        {"copied over (same inode)",
         [&] {
             writeText(sOther, "CCCCC");
             // QFile buffers what it writes; its destructor closes the file at the end of the
             // lambda, so the five bytes are in place before the second stamp is taken.
             QFile file(sPath);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));  // truncates, keeps the inode
             file.write(contentOf(sOther));
         },
         false},
        {"deleted and written again",
         [&] {
             // Content and length end up as they were, and a file system may hand out the freed
             // inode number again, so the modification time has to tell the two files apart.
             ASSERT_TRUE(QFile::remove(sPath));
             writeText(sPath, "AAAA");
         },
         false},
        {"another file renamed over it",
         [&] {
             writeText(sOther, "AAAA");
             // The system's rename replaces an existing target in one step, whereas QFile::rename
             // refuses when the target exists.
             ASSERT_EQ(::rename(QFile::encodeName(sOther).constData(),
                                QFile::encodeName(sPath).constData()),
                       0);
         },
         false},
        {"deleted", [&] { ASSERT_TRUE(QFile::remove(sPath)); }, false},
        {"renamed away and back",
         [&] {
             ASSERT_TRUE(QFile::rename(sPath, sOther));
             ASSERT_TRUE(QFile::rename(sOther, sPath));
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // The copying case leaves this file behind, and QFile::rename in the last case would fail
        // on an existing target.
        QFile::remove(sOther);
        writeText(sPath, "AAAA");
        // Must come after the write and before the first stamp: without it, a change made within
        // the same clock tick could keep the modification time.
        dateBack(sPath);
        const FileStore::Stamp before = FileStore::stampOf(sPath);
        ASSERT_TRUE(before.bExists);
        EXPECT_EQ(FileStore::stampOf(sPath), before);
        c.fnChange();
        const FileStore::Stamp after = FileStore::stampOf(sPath);
        EXPECT_EQ(after.sameFileMovedFrom(before), c.bSameFileMoved);
        // Full equality is left unchecked for the moved file, since a rename may update the
        // inode's change time.
        if (!c.bSameFileMoved) {
            EXPECT_NE(after, before);
        }
    }
    // Relies on the last case leaving a file at the path; with the deleting case last, this open
    // would fail.
    const int fd = ::open(QFile::encodeName(sPath).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(FileStore::stampOfHandle(fd), FileStore::stampOf(sPath));
    ::close(fd);
    EXPECT_FALSE(FileStore::stampOf(dir.filePath(QStringLiteral("none"))).bExists);
}

TEST(FileStoreTest, AFailedWriteAtAnyStepLeavesThePathAsItWasAndNothingBesideIt) {
    QTemporaryDir dir;
    const QString sPath = dir.filePath(QStringLiteral("photo.png"));
    // Two pieces let a write fail when the first one is already written.
    const QVector<QByteArray> pieces = {QByteArray("picture"), QByteArray("trailer")};
    const struct {
        const char* step;
        FileStore::WriteStep eStep;
        int nPiece;
    } cases[] = {
        {"create", FileStore::WriteStep::Create, 0},
        {"first piece", FileStore::WriteStep::Write, 0},
        {"second piece", FileStore::WriteStep::Write, 1},
        {"sync", FileStore::WriteStep::Sync, 0},
        {"rename", FileStore::WriteStep::Rename, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        writeText(sPath, "old");
        // Returns the error to inject, or 0 to let the step go on. For "second piece", Write with
        // piece 0 gives 0 and Write with piece 1 gives EIO.
        const auto fnFault = [&](FileStore::WriteStep eStep, int nPiece) {
            return eStep == c.eStep && nPiece == c.nPiece ? EIO : 0;
        };
        const FileStore::WriteResult replaced = FileStore::replaceFile(sPath, pieces, fnFault);
        EXPECT_FALSE(replaced.bOk);
        EXPECT_FALSE(replaced.sFailure.isEmpty());
        // The same faults must stop a new file too, so its final step also has to report itself as
        // Rename with piece 0.
        const FileStore::WriteResult created = FileStore::writeNewFile(sPath, pieces, fnFault);
        EXPECT_FALSE(created.bOk);
        EXPECT_EQ(contentOf(sPath), QByteArray("old"));
        // Hidden is needed for a leftover temporary file with a leading dot to show up in the
        // list.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("photo.png")});
    }
}

TEST(FileStoreTest, AReplaceKeepsTheAccessBitsAndANewFileNeverReplacesOne) {
    QTemporaryDir dir;
    const QString sPath = dir.filePath(QStringLiteral("photo.png"));
    writeText(sPath, "old");
    // With the common umask 022 a new file gets 0644, so 0640 afterwards shows that the bits were
    // carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(sPath).constData(), 0640), 0);
    // A link standing at the path is replaced, not written through.
    const QString sTarget = dir.filePath(QStringLiteral("target"));
    const QString sLink = dir.filePath(QStringLiteral("link.png"));
    writeText(sTarget, "target");
    ASSERT_TRUE(QFile::link(sTarget, sLink));

    const FileStore::WriteResult replaced =
        FileStore::replaceFile(sPath, {QByteArray("new "), QByteArray("photo")});
    ASSERT_TRUE(replaced.bOk) << replaced.sFailure.toStdString();
    EXPECT_EQ(contentOf(sPath), QByteArray("new photo"));
    EXPECT_EQ(replaced.stamp, FileStore::stampOf(sPath));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(sPath).constData(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_TRUE(FileStore::replaceFile(sLink, {QByteArray("file")}).bOk);
    EXPECT_FALSE(QFileInfo(sLink).isSymLink());
    EXPECT_EQ(contentOf(sTarget), QByteArray("target"));

    const FileStore::WriteResult created = FileStore::writeNewFile(sPath, {QByteArray("third")});
    ASSERT_TRUE(created.bOk) << created.sFailure.toStdString();
    // photo.png is taken, so the first free number, 1, goes before the suffix.
    EXPECT_EQ(created.sPath, dir.filePath(QStringLiteral("photo_1.png")));
    EXPECT_EQ(contentOf(created.sPath), QByteArray("third"));
    EXPECT_EQ(contentOf(sPath), QByteArray("new photo"));
    EXPECT_EQ(created.stamp, FileStore::stampOf(created.sPath));
    // A missing parent folder makes the write fail; it is not created on the way.
    EXPECT_FALSE(
        FileStore::replaceFile(dir.filePath(QStringLiteral("no/such/dir/a.png")), {QByteArray("x")})
            .bOk);
}

}  // namespace
