// The whole window in process, started as a new user's program over the simulated camera: with
// HOME and the XDG variables pointing into a scratch folder, the settings file, a photo, a
// recording and a CSV export land in that user's folders, the folder questions start in them, and
// nothing is written beside the executable.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimerEvent>

#include <memory>

#include "AppPaths.h"
#include "AppSettings.h"
#include "AppStartup.h"
#include "AppWidget.h"
#include "EventLoopWait.h"
#include "FolderQuestion.h"
#include "MainWindow.h"
#include "QDocumentWidget.h"
#include "QOfflineAnalysisWidget.h"
#include "QOnlineAnalysisWidget.h"
#include "QVideoMenuDialog.h"
#include "QVideoViewWidget.h"
#include "RecorderThread.h"
#include "lx48_fixture.h"
#include "recorder_clock.h"
#include "event_wait.h"
#include "view_test_support.h"

namespace {

// The entries of a folder with their sizes and modification times.
QStringList listing(const QString& sDir) {
    QStringList entries;
    for (const QFileInfo& info : QDir(sDir).entryInfoList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        entries << QStringLiteral("%1 %2 %3")
                       .arg(info.fileName())
                       .arg(info.isDir() ? 0 : info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    return entries;
}

class UserFoldersTest : public lx48test::Lx48Test {
protected:
    void SetUp() override {
        ensureViewTestApp();
        EventLoopWait::setHook([](int) {});
        Lx48Test::SetUp();
        ASSERT_TRUE(m_scratch.isValid());
        // The camera's stream configuration and tables stay in the fixture's data folder; every
        // other place is the real one, found from the environment.
        AppPaths::setRootDir(QString());
        AppPaths::setDataDir(m_root.path());
        lx48test::copyCorrectionTables(QStringLiteral(VEXMOR_SOURCE_DIR));
        setEnv("HOME", home());
        setEnv("XDG_CONFIG_HOME", home() + "/.config");
        setEnv("XDG_DATA_HOME", home() + "/.local/share");
        setEnv("XDG_CACHE_HOME", home() + "/.cache");
        ASSERT_TRUE(QDir().mkpath(home() + "/Documents"));

        // The executable's folder, read-only for the run (a superuser writes there all the same,
        // so its listing is compared too).
        m_sAppDir = QCoreApplication::applicationDirPath();
        m_appDirBefore = listing(m_sAppDir);
        m_appDirPermissions = QFile::permissions(m_sAppDir);
        QFile::setPermissions(m_sAppDir, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                             QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        m_sSavedAddress = g_sServerAddress;
    }
    void TearDown() override {
        m_pApp.reset();
        FolderQuestion::setChooser({});
        QCoreApplication::removeTranslator(&g_translator);
        g_sServerAddress = m_sSavedAddress;
        g_nLanguageId = 13;
        g_nTempUnitType = 0;
        if (!m_sAppDir.isEmpty()) {
            QFile::setPermissions(m_sAppDir, m_appDirPermissions);
        }
        for (const auto& saved : m_savedEnv) {
            if (saved.second.isNull()) {
                qunsetenv(saved.first);
            } else {
                qputenv(saved.first, saved.second);
            }
        }
        Lx48Test::TearDown();
        EventLoopWait::setHook({});
    }

    QString home() const { return m_scratch.path() + "/home"; }
    void setEnv(const char* pName, const QString& sValue) {
        m_savedEnv.push_back(
            {pName, qEnvironmentVariableIsSet(pName) ? qgetenv(pName) : QByteArray()});
        qputenv(pName, QFile::encodeName(sValue));
    }

    QTemporaryDir m_scratch;
    QString m_sAppDir;
    QStringList m_appDirBefore;
    QFile::Permissions m_appDirPermissions;
    QString m_sSavedAddress;
    std::vector<std::pair<const char*, QByteArray>> m_savedEnv;
    std::unique_ptr<AppWidget> m_pApp;
};

TEST_F(UserFoldersTest, PhotoRecordingCsvAndSettingsLandInTheUsersFolders) {
    const QString sPhotoDir = home() + "/Pictures/Vexmor/Photo";
    const QString sSettings = home() + "/.config/vexmor/config.ini";

    // Started as main() starts it: the settings file is made in the user's config folder.
    AppStartup::initApplication();
    g_sServerAddress = QStringLiteral("http://127.0.0.1:1");  // an update service that refuses
    EXPECT_TRUE(QFileInfo(sSettings).isFile());
    m_pApp = std::make_unique<AppWidget>();
    m_pApp->show();
    MainWindow& main = *m_pApp->mainWindow();
    // The library's built-in folder is the user's photo folder, still named "Photo".
    auto* pFolders = main.documentWidget()->findChild<QListWidget*>("listWidgetDirectory");
    ASSERT_NE(pFolders, nullptr);
    EXPECT_EQ(pFolders->item(0)->text(), "Photo");
    EXPECT_EQ(pFolders->item(0)->toolTip(), sPhotoDir);

    QTest::mouseClick(m_pApp->findChild<QPushButton*>("btnOnlineAnalysis"), Qt::LeftButton);
    QOnlineAnalysisWidget* pLive = main.onlineAnalysisWidget();
    QVideoViewWidget* pCell = pLive->getVideoViewWidget();
    ASSERT_TRUE(processUntil([&] { return pLive->isStreaming() && pCell->getTempData(); }));
    QVideoMenuDialog* pMenu = pCell->getVideoMenu();
    ASSERT_NE(pMenu, nullptr);

    // A photo.
    QTest::mouseClick(pMenu->findChild<QPushButton*>("btnTakePhoto"), Qt::LeftButton);
    const QStringList photos = QDir(sPhotoDir).entryList({"*.png"}, QDir::Files);
    ASSERT_EQ(photos.size(), 1);
    const QString sPhoto = sPhotoDir + "/" + photos.front();

    // A recording, on the recorder's virtual clock.
    RecorderClock clock;
    QTest::mouseClick(pMenu->findChild<QPushButton*>("btnRecord"), Qt::LeftButton);
    ASSERT_TRUE(g_recordingState.bIsRecording);
    const QString sVideo = g_recordingState.sFilePath;
    EXPECT_EQ(QFileInfo(sVideo).absolutePath(), sPhotoDir);
    // The stop button comes after two seconds of recording: the cell's 40 ms ticks, sent at once.
    auto* pRecord = pMenu->findChild<QPushButton*>("btnRecord");
    for (int k = 0; k < 100 && !pRecord->isEnabled(); ++k) {
        clock.advance(RecorderThread::kFrameMs);
        QTimerEvent tick(pCell->recordTimerId());
        QCoreApplication::sendEvent(pCell, &tick);
    }
    QTest::mouseClick(pRecord, Qt::LeftButton);
    // Finished on the recorder's thread; the file is the recording's until then.
    ASSERT_TRUE(processUntil([] { return !g_recordingState.bIsRecording; }));
    EXPECT_GT(QFileInfo(sVideo).size(), 0);

    // The photo analysed offline and exported as CSV: the folder question starts in the user's
    // documents, where the file lands.
    QString sOffered;
    FolderQuestion::setChooser([&sOffered](QWidget*, const QString&, const QString& sDir) {
        sOffered = sDir;
        return sDir;
    });
    emit main.documentWidget()->signal_documentImportAnalysis({sPhoto}, {photos.front()});
    ASSERT_EQ(main.currentPage(), 2);
    main.offlineAnalysisWidget()->slot_btnOfflineExportCVS();
    EXPECT_EQ(sOffered, home() + "/Documents");
    EXPECT_EQ(QDir(home() + "/Documents").entryList({"VX_*.csv"}, QDir::Files).size(), 1);

    // Save as asks from the photo's folder, the library's add-folder question from the pictures
    // folder: never the current directory. Both cancelled here.
    QStringList asked;
    FolderQuestion::setChooser([&asked](QWidget*, const QString&, const QString& sDir) {
        asked << sDir;
        return QString();
    });
    main.offlineAnalysisWidget()->slot_btnOfflineSaveAs();
    main.documentWidget()->findChild<QPushButton*>("btnImportFile")->click();
    EXPECT_EQ(asked, QStringList({sPhotoDir, home() + "/Pictures"}));

    m_pApp.reset();
    EXPECT_FALSE(QFileInfo::exists(m_sAppDir + "/config"));
    EXPECT_FALSE(QFileInfo::exists(m_sAppDir + "/Photo"));
    EXPECT_EQ(listing(m_sAppDir), m_appDirBefore);
}

}  // namespace
