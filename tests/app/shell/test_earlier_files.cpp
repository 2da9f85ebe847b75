// The one-time carry-over of an earlier version's settings and photo folder, which lived beside
// the executable, into the user's folders.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include "AppPaths.h"
#include "AppSettings.h"
#include "AppStartup.h"
#include "EarlierFiles.h"
#include "QDocumentWidget.h"
#include "qt_test_app.h"

namespace {

class EarlierFilesApp : public QtTestApp {
public:
    void TearDown() override {
        QCoreApplication::removeTranslator(&g_translator);
        QtTestApp::TearDown();
    }
};

testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new EarlierFilesApp);

// Every file below a folder with a digest of its bytes, so "untouched" means byte for byte.
QMap<QString, QByteArray> snapshot(const QString& sDir) {
    QMap<QString, QByteArray> files;
    QDirIterator it(sDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString sPath = it.next();
        QFile file(sPath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(sPath);
        files.insert(QDir(sDir).relativeFilePath(sPath),
                     QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return files;
}

void writeFile(const QString& sPath, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(sPath).absolutePath()));
    QFile file(sPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(sPath);
    file.write(bytes);
}

QByteArray readFile(const QString& sPath) {
    QFile file(sPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray kOldSettings =
    "[software]\ntempunit=2\n\n[measure]\ndistance=1.5\n\n"
    "[documentpath]\n1\\dir=/media/camera/DCIM\nsize=1\n";

// The old folder beside the executable and the user's folders, in one scratch folder.
class EarlierFilesTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        AppPaths::setLegacyDir(path("opt/vexmor"));
        AppPaths::setSettingsDir(path("home/.config/vexmor"));
        AppPaths::setPhotoDir(path("home/Pictures/Vexmor/Photo"));
    }
    void TearDown() override { AppPaths::setRootDir(QString()); }

    QString path(const QString& sRelative) const { return m_root.filePath(sRelative); }
    QString oldPhotoDir() const { return path("opt/vexmor/Photo"); }

    void writeOldFiles() {
        writeFile(AppPaths::legacySettingsFilePath(), kOldSettings);
        writeFile(oldPhotoDir() + "/20240102030405.png", "photo bytes");
        writeFile(oldPhotoDir() + "/20240102030410.mp4", "video bytes");
    }

    QTemporaryDir m_root;
};

TEST_F(EarlierFilesTest, FirstStartCopiesTheSettingsAndListsTheOldPhotoFolder) {
    writeOldFiles();
    const QMap<QString, QByteArray> oldFiles = snapshot(path("opt"));
    g_fDistance = 0.3f;
    g_nTempUnitType = 0;

    AppStartup::initApplication();

    // The settings came over: their values are the ones loaded, and the copy was completed.
    EXPECT_FLOAT_EQ(g_fDistance, 1.5f);
    EXPECT_EQ(g_nTempUnitType, 2);
    const QByteArray copied = readFile(AppPaths::settingsFilePath());
    EXPECT_TRUE(copied.contains("distance=1.5")) << copied.constData();
    EXPECT_TRUE(copied.contains("emissivitycustom=")) << copied.constData();
    // The old photo folder joined the library's folders after the ones already there.
    EXPECT_EQ(AppSettings::readDocumentPaths(), QStringList({"/media/camera/DCIM", oldPhotoDir()}));
    {
        QDocumentWidget page;
        auto* pFolders = page.findChild<QListWidget*>(QStringLiteral("listWidgetDirectory"));
        ASSERT_NE(pFolders, nullptr);
        ASSERT_EQ(pFolders->count(), 3);
        // Both rows are "Photo" folders: each says where it is.
        EXPECT_EQ(pFolders->item(0)->text(), "Photo (" + path("home/Pictures/Vexmor") + ")");
        EXPECT_EQ(pFolders->item(2)->text(), "Photo (" + path("opt/vexmor") + ")");
        EXPECT_EQ(pFolders->item(2)->toolTip(), oldPhotoDir());
    }
    // Nothing beside the old executable changed: every old file is there, byte for byte.
    EXPECT_EQ(snapshot(path("opt")), oldFiles);

    // Once only: a folder the user then removes from the library stays removed.
    AppSettings::writeDocumentPaths({"/media/camera/DCIM"});
    const EarlierFiles::CarryOver again = EarlierFiles::carryOver();
    EXPECT_FALSE(again.bSettingsCopied);
    EXPECT_FALSE(again.bPhotoFolderAdded);
    EXPECT_EQ(AppSettings::readDocumentPaths(), QStringList({"/media/camera/DCIM"}));
}

TEST_F(EarlierFilesTest, CarriesOverOnlyIntoEmptyNewPlaces) {
    struct Case {
        const char* what;
        bool bOldSettings;
        QStringList oldPhotoFiles;  // relative to the old photo folder
        bool bNewSettings;          // the user's settings file exists already
        bool bNewPhoto;             // the new photo folder holds a file already
        bool bSettingsCopied;
        bool bPhotoFolderAdded;
    };
    const Case cases[] = {
        {"nothing old", false, {}, false, false, false, false},
        {"settings only", true, {}, false, false, true, false},
        {"photos only", false, {"a.png"}, false, false, false, true},
        {"photos in a subfolder", false, {"sub/a.png"}, false, false, false, true},
        {"new settings in use", true, {"a.png"}, true, false, false, false},
        {"new photo folder in use", true, {"a.png"}, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(path("opt")).removeRecursively());
        ASSERT_TRUE(QDir(path("home")).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(oldPhotoDir()));
        if (c.bOldSettings) {
            writeFile(AppPaths::legacySettingsFilePath(), kOldSettings);
        }
        for (const QString& sFile : c.oldPhotoFiles) {
            writeFile(oldPhotoDir() + "/" + sFile, "old");
        }
        const QByteArray newSettings = "[software]\ntempunit=1\n";
        if (c.bNewSettings) {
            writeFile(AppPaths::settingsFilePath(), newSettings);
        }
        if (c.bNewPhoto) {
            writeFile(AppPaths::photoDir() + "/new.png", "new");
        }

        const EarlierFiles::CarryOver result = EarlierFiles::carryOver();
        EXPECT_EQ(result.bSettingsCopied, c.bSettingsCopied);
        EXPECT_EQ(result.bPhotoFolderAdded, c.bPhotoFolderAdded);
        if (c.bNewSettings) {
            EXPECT_EQ(readFile(AppPaths::settingsFilePath()), newSettings);
        } else if (c.bSettingsCopied) {
            EXPECT_EQ(readFile(AppPaths::settingsFilePath()), kOldSettings);
        }
        EXPECT_EQ(AppSettings::readDocumentPaths().contains(oldPhotoDir()), c.bPhotoFolderAdded);
        if (!c.bSettingsCopied && !c.bPhotoFolderAdded && !c.bNewSettings) {
            EXPECT_FALSE(QFileInfo::exists(AppPaths::settingsFilePath()));
        }
    }
}

TEST_F(EarlierFilesTest, PhotosOfThePicturesFolderUsedBeforeStayListed) {
    // A first start with the pictures folder ~/Pictures, a photo taken there.
    AppStartup::initApplication();
    const QString sPictures = AppPaths::photoDir();
    writeFile(sPictures + "/20240102030405.png", "photo bytes");
    const QMap<QString, QByteArray> before = snapshot(path("home/Pictures"));

    // The desktop's language changed: the pictures folder is ~/Bilder now.
    AppPaths::setPhotoDir(path("home/Bilder/Vexmor/Photo"));
    AppStartup::initApplication();
    EXPECT_EQ(AppSettings::readDocumentPaths(), QStringList({sPictures}));
    {
        QDocumentWidget page;
        auto* pFolders = page.findChild<QListWidget*>(QStringLiteral("listWidgetDirectory"));
        ASSERT_NE(pFolders, nullptr);
        ASSERT_EQ(pFolders->count(), 2);
        EXPECT_EQ(pFolders->item(0)->toolTip(), AppPaths::photoDir());
        EXPECT_EQ(pFolders->item(1)->toolTip(), sPictures);
        EXPECT_NE(pFolders->item(0)->text(), pFolders->item(1)->text());
    }
    EXPECT_EQ(snapshot(path("home/Pictures")), before);  // nothing moved

    // Started again unchanged: nothing more is added.
    AppStartup::initApplication();
    EXPECT_EQ(AppSettings::readDocumentPaths(), QStringList({sPictures}));

    // Back to ~/Pictures with a photo taken in ~/Bilder meanwhile: ~/Bilder joins the list and
    // ~/Pictures, the photo folder again, is not listed twice.
    const QString sBilder = AppPaths::photoDir();
    writeFile(sBilder + "/20240203040506.png", "photo bytes");
    AppPaths::setPhotoDir(sPictures);
    EXPECT_TRUE(EarlierFiles::keepEarlierPhotoFolder());
    EXPECT_EQ(AppSettings::readDocumentPaths(), QStringList({sBilder}));
}

TEST_F(EarlierFilesTest, APicturesFolderUsedBeforeIsAddedOnlyWhenItHoldsFilesAndIsNotListed) {
    struct Case {
        const char* what;
        bool bFiles;       // the folder used before holds a file
        bool bListed;      // it is among the library's folders already
        bool bRemembered;  // a start has remembered it
        bool bAdded;
    };
    const Case cases[] = {
        {"holds files", true, false, true, true},
        {"empty", false, false, true, false},
        {"listed already", true, true, true, false},
        {"no start remembered one", true, false, false, false},
    };
    const QString sBefore = path("home/Pictures/Vexmor/Photo");
    const QString sNow = path("home/Bilder/Vexmor/Photo");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(path("home")).removeRecursively());
        AppPaths::setPhotoDir(sBefore);
        AppSettings::reloadSettings();
        AppSettings::createOrCompleteSettings();
        ASSERT_TRUE(QDir().mkpath(sBefore));
        if (c.bFiles) {
            writeFile(sBefore + "/a.png", "photo");
        }
        AppSettings::writeDocumentPaths(c.bListed ? QStringList({sBefore}) : QStringList());
        if (c.bRemembered) {
            AppSettings::writePhotoFolder(sBefore);
        }
        AppPaths::setPhotoDir(sNow);

        EXPECT_EQ(EarlierFiles::keepEarlierPhotoFolder(), c.bAdded);
        EXPECT_EQ(AppSettings::readDocumentPaths(),
                  c.bAdded || c.bListed ? QStringList({sBefore}) : QStringList());
        EXPECT_EQ(AppSettings::readPhotoFolder(), sNow);
    }
}

TEST_F(EarlierFilesTest, ReadOnlyOldSettingsGiveAWritableCopy) {
    writeFile(AppPaths::legacySettingsFilePath(), kOldSettings);
    ASSERT_TRUE(QFile::setPermissions(AppPaths::legacySettingsFilePath(),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(EarlierFiles::carryOver().bSettingsCopied);
    EXPECT_TRUE(QFile::permissions(AppPaths::settingsFilePath()) & QFile::WriteOwner);
    AppSettings::saveTempUnit(1);
    EXPECT_TRUE(readFile(AppPaths::settingsFilePath()).contains("tempunit=1"));
}

TEST_F(EarlierFilesTest, OldAndNewPlacesBeingOneChangeNothing) {
    // Tests keep every file in one folder, where the old places are the new ones.
    AppPaths::setRootDir(path("one"));
    writeFile(AppPaths::photoDir() + "/a.png", "photo");
    const EarlierFiles::CarryOver result = EarlierFiles::carryOver();
    EXPECT_FALSE(result.bSettingsCopied);
    EXPECT_FALSE(result.bPhotoFolderAdded);
    EXPECT_FALSE(QFileInfo::exists(AppPaths::settingsFilePath()));
}

}  // namespace
