// New user files take the next free "<name>_N" and never replace or truncate an existing file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FreeFileName.h"
#include "file_test_support.h"

namespace {

TEST(FreeFileNameTest, NumberGoesBeforeTheLastSuffix) {
    const struct {
        const char* path;
        int n;
        const char* expected;
    } cases[] = {
        {"/p/20260101120000.png", 1, "/p/20260101120000_1.png"},
        {"/p/a.tar.gz", 12, "/p/a.tar_12.gz"},
        {"/p.d/noext", 2, "/p.d/noext_2"},
        {"/p/.hidden", 1, "/p/.hidden_1"},
        {"rel.csv", 3, "rel_3.csv"},
        {"/p/a.png", 0, "/p/a.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FreeFileName::numberedPath(c.path, c.n), QString(c.expected)) << c.path;
    }
}

TEST(FreeFileNameTest, TakenNamesAreSkippedAndNeverReplaced) {
    QTemporaryDir dir;
    const QString sWanted = dir.path() + "/rec.mp4";
    EXPECT_EQ(FreeFileName::nextFreePath(sWanted), sWanted);
    writeText(sWanted, "first");
    writeText(dir.path() + "/rec_1.mp4", "second");
    EXPECT_EQ(FreeFileName::nextFreePath(sWanted), dir.path() + "/rec_2.mp4");

    // An exclusive create claims the free name and leaves the others untouched.
    EXPECT_EQ(FreeFileName::createFreeFile(sWanted), dir.path() + "/rec_2.mp4");
    EXPECT_EQ(contentOf(dir.path() + "/rec_2.mp4"), QByteArray());
    EXPECT_EQ(FreeFileName::createFreeFile(sWanted), dir.path() + "/rec_3.mp4");
    EXPECT_EQ(contentOf(sWanted), "first");
    EXPECT_EQ(contentOf(dir.path() + "/rec_1.mp4"), "second");

    // A finished temporary file is moved to the free name; the temporary name is gone.
    writeText(dir.path() + "/.part", "new");
    EXPECT_EQ(FreeFileName::linkToFreePath(dir.path() + "/.part", sWanted),
              dir.path() + "/rec_4.mp4");
    EXPECT_EQ(contentOf(dir.path() + "/rec_4.mp4"), "new");
    EXPECT_FALSE(QFile::exists(dir.path() + "/.part"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 5);

    // A dangling symbolic link is a taken name too.
    ASSERT_TRUE(QFile::link(dir.path() + "/nowhere", dir.path() + "/x.csv"));
    EXPECT_EQ(FreeFileName::nextFreePath(dir.path() + "/x.csv"), dir.path() + "/x_1.csv");
    EXPECT_EQ(FreeFileName::createFreeFile(dir.path() + "/x.csv"), dir.path() + "/x_1.csv");
    EXPECT_FALSE(QFile::exists(dir.path() + "/nowhere"));
}

TEST(FreeFileNameTest, MissingFolderFailsWithoutCreatingAnything) {
    QTemporaryDir dir;
    EXPECT_TRUE(FreeFileName::createFreeFile(dir.path() + "/no/a.csv").isEmpty());
    writeText(dir.path() + "/.part", "x");
    EXPECT_TRUE(
        FreeFileName::linkToFreePath(dir.path() + "/.part", dir.path() + "/no/a.png").isEmpty());
    EXPECT_EQ(contentOf(dir.path() + "/.part"), "x");  // left for the caller
    EXPECT_FALSE(QFile::exists(dir.path() + "/no"));
}

}  // namespace
