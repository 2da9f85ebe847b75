// Where the files beside the executable are found, and how tests move that root.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "AppPaths.h"

namespace {

class AppPathsTest : public testing::Test {
protected:
    void TearDown() override { AppPaths::setRootDir(QString()); }
};

TEST_F(AppPathsTest, DefaultsToTheExecutableDirectory) {
    int argc = 1;
    char name[] = "test_app_paths";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    EXPECT_EQ(AppPaths::rootDir(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(AppPaths::settingsFilePath(),
              QCoreApplication::applicationDirPath() + "/config/config.ini");
}

TEST_F(AppPathsTest, RedirectedRootNamesEveryFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A trailing separator and a "." segment are cleaned away.
    AppPaths::setRootDir(dir.path() + "/./");
    const QString root = dir.path();
    EXPECT_EQ(AppPaths::rootDir(), root);
    EXPECT_EQ(AppPaths::settingsFilePath(), root + "/config/config.ini");
    EXPECT_EQ(AppPaths::streamConfigFilePath(), root + "/cfg/stream_win.conf");
    EXPECT_EQ(AppPaths::correctionTableDir(), root + "/config/tpform");
    EXPECT_EQ(AppPaths::photoDir(), root + "/Photo");
    EXPECT_EQ(AppPaths::filePath("config/tpform/device01/highF.bin"),
              root + "/config/tpform/device01/highF.bin");
    EXPECT_FALSE(AppPaths::settingsFilePath().contains('\\'));
}

TEST_F(AppPathsTest, RelativeRootBecomesAbsoluteAndEmptyResets) {
    AppPaths::setRootDir("some/where");
    EXPECT_TRUE(AppPaths::rootDir().startsWith('/'));
    EXPECT_TRUE(AppPaths::rootDir().endsWith("/some/where"));
    AppPaths::setRootDir(QString());
    EXPECT_FALSE(AppPaths::rootDir().endsWith("/some/where"));
}

}  // namespace
