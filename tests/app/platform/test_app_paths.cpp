// Where Vexmor's files live: shipped data beside the executable or under <prefix>/share/vexmor, the
// user's files in the user's folders (from HOME and the XDG variables), and how tests move them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "AppPaths.h"

namespace {

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* pName, const QByteArray& value)
        : m_pName(pName), m_bHad(qEnvironmentVariableIsSet(pName)), m_old(qgetenv(pName)) {
        if (value.isNull()) {
            qunsetenv(pName);
        } else {
            qputenv(pName, value);
        }
    }
    ~ScopedEnv() {
        if (m_bHad) {
            qputenv(m_pName, m_old);
        } else {
            qunsetenv(m_pName);
        }
    }

private:
    const char* m_pName;
    bool m_bHad;
    QByteArray m_old;
};

class AppPathsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_home.isValid()); }
    void TearDown() override { AppPaths::setRootDir(QString()); }

    QString home() const { return m_home.path(); }

    QTemporaryDir m_home;
};

TEST_F(AppPathsTest, UserFilesFollowHomeAndTheXdgVariables) {
    int argc = 1;
    char name[] = "test_app_paths";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const QByteArray homeBytes = QFile::encodeName(home());
    ScopedEnv envHome("HOME", homeBytes);
    ScopedEnv envConfigDirs("XDG_CONFIG_DIRS", QByteArray());

    struct Case {
        const char* what;
        QByteArray configHome;    // XDG_CONFIG_HOME, null = unset
        QByteArray userDirsLine;  // a line of <config>/user-dirs.dirs, empty = no file
        QString settingsDir;
        QString photoDir;
    };
    const Case cases[] = {
        {"defaults", QByteArray(), QByteArray(), home() + "/.config/vexmor",
         home() + "/Pictures/Vexmor/Photo"},
        {"own config home", homeBytes + "/cfg", QByteArray(), home() + "/cfg/vexmor",
         home() + "/Pictures/Vexmor/Photo"},
        {"pictures folder named by the user's folders", QByteArray(),
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home() + "/.config/vexmor",
         home() + "/Bilder/Vexmor/Photo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv envConfigHome("XDG_CONFIG_HOME", c.configHome);
        const QString sUserDirs = home() + "/.config/user-dirs.dirs";
        QFile::remove(sUserDirs);
        if (!c.userDirsLine.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(home() + "/.config"));
            QFile file(sUserDirs);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.userDirsLine);
        }
        EXPECT_EQ(AppPaths::settingsDir(), c.settingsDir);
        EXPECT_EQ(AppPaths::settingsFilePath(), c.settingsDir + "/config.ini");
        EXPECT_EQ(AppPaths::photoDir(), c.photoDir);
        // Asking creates nothing: the photo folder is made by its first user.
        EXPECT_FALSE(QFileInfo::exists(c.photoDir));
    }

    // The CSV export and the library's add-folder questions start in a standard folder, made when
    // the system has not made it yet; the one user-dirs.dirs names is made there too; home only
    // when it cannot be made. Never the current directory.
    ScopedEnv envConfigHome("XDG_CONFIG_HOME", homeBytes + "/.config");
    const QString sUserDirs = home() + "/.config/user-dirs.dirs";
    auto writeUserDirs = [&sUserDirs](const QByteArray& line) {
        QFile file(sUserDirs);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(line) > 0;
    };
    {
        QFile blocker(home() + "/blocked");  // a file where a folder would go
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    struct Question {
        const char* what;
        QString (*startDir)();
        QString defaultName;
        QByteArray key;
        QString namedName;
    };
    const Question questions[] = {
        {"CSV export", &AppPaths::exportDir, "Documents", "XDG_DOCUMENTS_DIR", "Papers"},
        {"add folder", &AppPaths::importDir, "Pictures", "XDG_PICTURES_DIR", "Bilder"},
    };
    for (const Question& q : questions) {
        SCOPED_TRACE(q.what);
        QFile::remove(sUserDirs);
        const QString sDefault = home() + "/" + q.defaultName;
        ASSERT_FALSE(QFileInfo::exists(sDefault));
        EXPECT_EQ(q.startDir(), sDefault);
        EXPECT_TRUE(QFileInfo(sDefault).isDir());
        EXPECT_EQ(q.startDir(), sDefault);
        ASSERT_TRUE(writeUserDirs(q.key + "=\"$HOME/" + q.namedName.toUtf8() + "\"\n"));
        EXPECT_EQ(q.startDir(), home() + "/" + q.namedName);
        EXPECT_TRUE(QFileInfo(home() + "/" + q.namedName).isDir());
        ASSERT_TRUE(writeUserDirs(q.key + "=\"$HOME/blocked/" + q.namedName.toUtf8() + "\"\n"));
        EXPECT_EQ(q.startDir(), home());
    }

    // Save as starts in the folder of the photo being saved; when that folder is gone (a camera's
    // drive taken out) or the path says nothing of where it is, in the pictures folder.
    QFile::remove(sUserDirs);
    ASSERT_TRUE(QDir().mkpath(home() + "/cam/DCIM"));
    const struct {
        QString photo;
        QString start;
    } saveAs[] = {
        {home() + "/cam/DCIM/a.png", home() + "/cam/DCIM"},
        {home() + "/cam//DCIM/./b.png", home() + "/cam/DCIM"},
        {home() + "/gone/a.png", home() + "/Pictures"},
        {home() + "/cam/DCIM/a.png/c.png", home() + "/Pictures"},  // a file is no folder
        {"DCIM/a.png", home() + "/Pictures"},
        {QString(), home() + "/Pictures"},
    };
    {
        QFile photo(home() + "/cam/DCIM/a.png");
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    }
    for (const auto& c : saveAs) {
        SCOPED_TRACE(c.photo.toStdString());
        EXPECT_EQ(AppPaths::saveAsDir(c.photo), c.start);
    }

    // An earlier version's files beside the executable, and the build tree's data there too.
    const QString sAppDir = QCoreApplication::applicationDirPath();
    EXPECT_EQ(AppPaths::legacySettingsFilePath(), sAppDir + "/config/config.ini");
    EXPECT_EQ(AppPaths::legacyPhotoDir(), sAppDir + "/Photo");
    EXPECT_EQ(AppPaths::dataDir(), AppPaths::dataDirFor(sAppDir));
    for (const QString& sPath : {AppPaths::settingsFilePath(), AppPaths::photoDir(),
                                 AppPaths::exportDir(), AppPaths::importDir()}) {
        EXPECT_FALSE(sPath.startsWith(sAppDir)) << qPrintable(sPath);
    }
}

TEST_F(AppPathsTest, ShippedDataIsFoundFromTheExecutablesFolder) {
    // An installed prefix: <prefix>/bin/vexmor with <prefix>/share/vexmor.
    const QString sPrefix = home() + "/usr";
    ASSERT_TRUE(QDir().mkpath(sPrefix + "/bin"));
    ASSERT_TRUE(QDir().mkpath(sPrefix + "/share/vexmor/cfg"));
    // A build tree: the data beside the executable, no share/ above it.
    const QString sBuild = home() + "/build/bin";
    ASSERT_TRUE(QDir().mkpath(sBuild + "/cfg"));

    EXPECT_EQ(AppPaths::dataDirFor(sPrefix + "/bin"), sPrefix + "/share/vexmor");
    EXPECT_EQ(AppPaths::dataDirFor(sPrefix + "/bin/"), sPrefix + "/share/vexmor");
    EXPECT_EQ(AppPaths::dataDirFor(sBuild), sBuild);
    // A prefix whose share/vexmor went missing falls back to the executable's folder.
    ASSERT_TRUE(QDir(sPrefix + "/share/vexmor").removeRecursively());
    EXPECT_EQ(AppPaths::dataDirFor(sPrefix + "/bin"), sPrefix + "/bin");
}

TEST_F(AppPathsTest, RedirectedRootHoldsEveryFile) {
    // A trailing separator and a "." segment are cleaned away.
    AppPaths::setRootDir(home() + "/./");
    const QString root = home();
    EXPECT_EQ(AppPaths::dataDir(), root);
    EXPECT_EQ(AppPaths::settingsFilePath(), root + "/config/config.ini");
    EXPECT_EQ(AppPaths::streamConfigFilePath(), root + "/cfg/stream_win.conf");
    EXPECT_EQ(AppPaths::correctionTableDir(), root + "/config/tpform");
    EXPECT_EQ(AppPaths::photoDir(), root + "/Photo");
    EXPECT_EQ(AppPaths::exportDir(), root);
    EXPECT_EQ(AppPaths::importDir(), root);
    EXPECT_EQ(AppPaths::saveAsDir(root + "/gone/a.png"), root);
    EXPECT_EQ(AppPaths::legacySettingsFilePath(), AppPaths::settingsFilePath());

    // One root moves alone; an empty text puts only that one back.
    AppPaths::setPhotoDir(root + "/pictures");
    AppPaths::setLegacyDir(root + "/old");
    EXPECT_EQ(AppPaths::photoDir(), root + "/pictures");
    EXPECT_EQ(AppPaths::legacyPhotoDir(), root + "/old/Photo");
    EXPECT_EQ(AppPaths::settingsFilePath(), root + "/config/config.ini");
    AppPaths::setSettingsDir(QString());
    EXPECT_FALSE(AppPaths::settingsFilePath().startsWith(root));
    EXPECT_EQ(AppPaths::photoDir(), root + "/pictures");
}

TEST_F(AppPathsTest, RelativeRootBecomesAbsoluteAndEmptyResets) {
    AppPaths::setRootDir("some/where");
    EXPECT_TRUE(AppPaths::dataDir().startsWith('/'));
    EXPECT_TRUE(AppPaths::dataDir().endsWith("/some/where"));
    AppPaths::setRootDir(QString());
    EXPECT_FALSE(AppPaths::dataDir().endsWith("/some/where"));
    EXPECT_FALSE(AppPaths::photoDir().contains("/some/where"));
}

}  // namespace
