// Rename and delete of library files through the page's modal box: files on disk, the page's
// signals, names that are taken or not allowed, the file being recorded, files that cannot be
// removed, and listings rebuilt while the box is open.
#include <gtest/gtest.h>

#include "qt_test_app.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>

#include "TipMessageBox.h"
#include "document_page_fixture.h"

namespace {

testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new QtTestApp);

using namespace DocumentTest;

QByteArray readAll(const QString& sPath) {
    QFile file(sPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DocumentFilesTest : public DocumentPageTest {
protected:
    // Answers the next rename box: types `sName` into it and confirms with its button.
    void typeInRenameBox(const QString& sName, QString* pOffered = nullptr) {
        answerModal([sName, pOffered](QWidget* pWidget) {
            auto* pBox = qobject_cast<TipMessageBox*>(pWidget);
            if (pBox == nullptr) {
                return false;
            }
            auto* pEdit = pBox->findChild<QLineEdit*>("lineEditRename");
            if (pOffered != nullptr) {
                *pOffered = pEdit->text();
            }
            pEdit->selectAll();
            QTest::keyClicks(pEdit, sName);
            QTest::mouseClick(pBox->findChild<QPushButton*>("btnYesRename"), Qt::LeftButton);
            return true;
        });
    }
    // Answers the next box by running `answer` on it.
    void answerBox(const std::function<void(TipMessageBox*)>& answer) {
        answerModal([answer](QWidget* pWidget) {
            auto* pBox = qobject_cast<TipMessageBox*>(pWidget);
            if (pBox == nullptr) {
                return false;
            }
            answer(pBox);
            return true;
        });
    }
    void confirmDelete() {
        answerBox([](TipMessageBox* pBox) {
            QTest::mouseClick(pBox->findChild<QPushButton*>("btnYesDeleteFile"), Qt::LeftButton);
        });
    }
};

TEST_F(DocumentFilesTest, RenameKeepsTheSuffixOnDiskAndInTheTile) {
    const QByteArray photo = radiometricPhoto();
    ASSERT_TRUE(writeFile(photoDir() + "/a.png", photo));
    ASSERT_TRUE(writeFile(photoDir() + "/c.d.png", photo));
    clickFolder(0);
    QSignalSpy renamed(page(), &QDocumentWidget::signal_resetAnalysisFileByReName);

    pressTile(0);
    QString sOffered;
    typeInRenameBox("x", &sOffered);
    click("btnReName");
    EXPECT_EQ(sOffered, "a");
    EXPECT_FALSE(QFileInfo::exists(photoDir() + "/a.png"));
    EXPECT_EQ(readAll(photoDir() + "/x.png"), photo);
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed.at(0),
              QVariantList({photoDir() + "/x.png", "x.png", photoDir() + "/a.png", "a.png"}));
    EXPECT_EQ(tileNames().at(0), "x.png");
    EXPECT_EQ(countLabel()->text(), "2个项目 选中1个项目");  // the selection stays

    // Only the last suffix is kept: "c.d.png" offers "c.d"; a dot typed stays in the name.
    pressTile(0);
    pressTile(1);
    typeInRenameBox("e.f", &sOffered);
    click("btnReName");
    EXPECT_EQ(sOffered, "c.d");
    EXPECT_TRUE(QFileInfo::exists(photoDir() + "/e.f.png"));
    EXPECT_EQ(tileNames(), QStringList({"x.png", "e.f.png"}));

    // A cancelled box changes nothing.
    answerBox([](TipMessageBox* pBox) {
        QTest::mouseClick(pBox->findChild<QPushButton*>("btnCancelRename"), Qt::LeftButton);
    });
    click("btnReName");
    EXPECT_EQ(renamed.count(), 2);
    EXPECT_TRUE(QFileInfo::exists(photoDir() + "/e.f.png"));
}

TEST_F(DocumentFilesTest, TakenAndForbiddenNamesAreRefusedAndNothingIsReplaced) {
    const QByteArray photo = radiometricPhoto();
    ASSERT_TRUE(writeFile(photoDir() + "/a.png", photo));
    ASSERT_TRUE(writeFile(photoDir() + "/b.mp4", "video b"));
    // A name on disk that the listing does not show (symbolic links are not listed).
    ASSERT_TRUE(writeFile(scratch("elsewhere.png"), "keep me"));
    ASSERT_TRUE(QFile::link(scratch("elsewhere.png"), photoDir() + "/hidden.png"));
    clickFolder(0);
    ASSERT_EQ(tileNames(), QStringList({"a.png", "b.mp4"}));
    QSignalSpy renamed(page(), &QDocumentWidget::signal_resetAnalysisFileByReName);
    pressTile(0);

    // Taken: a listed base name (whatever its suffix), its own name, a name only on disk, and
    // one that appears while the box is open.
    for (const char* name : {"b", "a", "hidden"}) {
        SCOPED_TRACE(name);
        typeInRenameBox(name);
        click("btnReName");
        EXPECT_EQ(toastText(), "这个名称已被使用");
    }
    answerBox([this](TipMessageBox* pBox) {
        ASSERT_TRUE(writeFile(photoDir() + "/late.png", "arrived meanwhile"));
        pBox->setRenameText("late");
        QTest::mouseClick(pBox->findChild<QPushButton*>("btnYesRename"), Qt::LeftButton);
    });
    click("btnReName");
    EXPECT_EQ(toastText(), "这个名称已被使用");
    EXPECT_EQ(readAll(photoDir() + "/late.png"), "arrived meanwhile");
    EXPECT_EQ(readAll(scratch("elsewhere.png")), "keep me");
    EXPECT_TRUE(QFileInfo(photoDir() + "/hidden.png").isSymLink());

    // Separators, NUL and control characters never reach the file system, whatever the box let
    // through; neither does an empty name.
    for (const QString& sName :
         {QStringLiteral("../x"), QStringLiteral("x/y"), QString(QChar(0)) + "x",
          QStringLiteral("x\x01"), QStringLiteral(".."), QString()}) {
        SCOPED_TRACE(sName.toStdString());
        answerBox([sName](TipMessageBox* pBox) {
            pBox->setRenameText(sName);
            pBox->accept();
        });
        click("btnReName");
        if (!sName.isEmpty()) {
            EXPECT_EQ(toastText(), "重命名失败，文件名无效");
        }
    }
    EXPECT_EQ(renamed.count(), 0);
    EXPECT_EQ(readAll(photoDir() + "/a.png"), photo);
    EXPECT_FALSE(QFileInfo::exists(scratch("x.png")));
    EXPECT_EQ(QDir(photoDir()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 4);
}

TEST_F(DocumentFilesTest, TheRecordedFileIsRefusedAlsoThroughALinkedFolder) {
    const QByteArray photo = radiometricPhoto();
    ASSERT_TRUE(writeFile(photoDir() + "/a.png", photo));
    ASSERT_TRUE(recordVideo(photoDir() + "/rec.mp4"));
    ASSERT_TRUE(QFile::link(photoDir(), scratch("linked")));
    AppSettings::writeDocumentPaths({scratch("linked")});
    g_recordingState.sFilePath = photoDir() + "/rec.mp4";
    g_recordingState.bIsRecording = true;
    QSignalSpy deleted(page(), &QDocumentWidget::signal_resetAnalysisFileByDelete);
    QSignalSpy renamed(page(), &QDocumentWidget::signal_resetAnalysisFileByReName);

    for (int nFolder : {0, 1}) {
        SCOPED_TRACE(nFolder);
        clickFolder(nFolder);
        ASSERT_EQ(tileNames(), QStringList({"a.png", "rec.mp4"}));
        pressTile(1);
        click("btnReName");  // no box: refused at once
        EXPECT_EQ(toastText(), "重命名失败，正在录像中，文件被占用，请停止录像后再重命名");
        pressTile(0);
        click("btnDeleteFile");
        EXPECT_EQ(toastText(), "删除失败，正在录像中，文件被占用，请停止录像后再删除");
    }
    EXPECT_TRUE(QFileInfo::exists(photoDir() + "/rec.mp4"));
    EXPECT_EQ(deleted.count(), 0);
    EXPECT_EQ(renamed.count(), 0);

    // A recording that starts while the box is open is refused too.
    g_recordingState.bIsRecording = false;
    answerBox([](TipMessageBox* pBox) {
        g_recordingState.bIsRecording = true;
        QTest::mouseClick(pBox->findChild<QPushButton*>("btnYesDeleteFile"), Qt::LeftButton);
    });
    click("btnDeleteFile");
    EXPECT_EQ(toastText(), "删除失败，正在录像中，文件被占用，请停止录像后再删除");
    EXPECT_TRUE(QFileInfo::exists(photoDir() + "/rec.mp4"));

    // Deleting other files while recording goes ahead.
    pressTile(1);
    EXPECT_EQ(countLabel()->text(), "2个项目 选中1个项目");
    confirmDelete();
    click("btnDeleteFile");
    EXPECT_EQ(toastText(), "删除成功");
    EXPECT_FALSE(QFileInfo::exists(photoDir() + "/a.png"));
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.at(0).at(0).toStringList(), QStringList({scratch("linked") + "/a.png"}));
    EXPECT_EQ(tileNames(), QStringList({"rec.mp4"}));
}

TEST_F(DocumentFilesTest, DeleteStopsAtTheFirstFailureAndScrollingStillReachesEveryFile) {
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(
            writeFile(photoDir() + QStringLiteral("/m%1.mp4").arg(i, 2, 10, QChar('0')), "video"));
    }
    clickFolder(0);
    ASSERT_EQ(grid()->count(), 40);
    pressTile(0);
    pressTile(1);
    pressTile(2);
    // The middle file turns into a folder after the listing: it cannot be removed, and the delete
    // stops there (the third file stays).
    ASSERT_TRUE(QFile::remove(photoDir() + "/m01.mp4"));
    ASSERT_TRUE(QDir().mkdir(photoDir() + "/m01.mp4"));
    QSignalSpy deleted(page(), &QDocumentWidget::signal_resetAnalysisFileByDelete);
    QString sTitle;
    answerBox([&sTitle](TipMessageBox* pBox) {
        sTitle = pBox->findChild<QLabel*>("labelMessageDeleteTitle")->text();
        QTest::mouseClick(pBox->findChild<QPushButton*>("btnYesDeleteFile"), Qt::LeftButton);
    });
    click("btnDeleteFile");
    EXPECT_EQ(sTitle, "确定删除3文件？");
    EXPECT_EQ(toastText(), "删除失败，文件正在离线分析，请将文件移出离线分析后再删除");
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.at(0).at(0).toStringList(), QStringList({photoDir() + "/m00.mp4"}));
    EXPECT_FALSE(QFileInfo::exists(photoDir() + "/m00.mp4"));
    EXPECT_TRUE(QFileInfo::exists(photoDir() + "/m02.mp4"));
    EXPECT_EQ(countLabel()->text(), "49个项目 选中2个项目");
    ASSERT_EQ(grid()->count(), 39);
    EXPECT_EQ(tileNames().mid(0, 2), QStringList({"m01.mp4", "m02.mp4"}));
    EXPECT_TRUE(tile(0)->isSelected());
    EXPECT_TRUE(tile(1)->isSelected());
    EXPECT_FALSE(tile(2)->isSelected());

    // Every remaining file gets its tile by scrolling, the last ones included.
    for (int nRound = 0; nRound < 5 && grid()->count() < 49; ++nRound) {
        scrollToBottom();
    }
    ASSERT_EQ(grid()->count(), 49);
    EXPECT_EQ(tileNames().last(), "m49.mp4");
    // The tiles carry their new keys: pressing the last one selects the last file.
    pressTile(1);
    pressTile(48);
    EXPECT_EQ(countLabel()->text(), "49个项目 选中2个项目");
    QSignalSpy handOver(page(), &QDocumentWidget::signal_documentImportAnalysis);
    ASSERT_TRUE(QDir().rmdir(photoDir() + "/m01.mp4"));
    ASSERT_TRUE(writeFile(photoDir() + "/m01.mp4", "video"));
    click("btnDocumentImportAnalysis");
    ASSERT_EQ(handOver.count(), 1);
    EXPECT_EQ(handOver.at(0).at(1).toStringList(), QStringList({"m01.mp4", "m49.mp4"}));

    // A file that vanished meanwhile: the delete stops there and its record stays.
    ASSERT_TRUE(QFile::remove(photoDir() + "/m49.mp4"));
    confirmDelete();
    click("btnDeleteFile");
    EXPECT_EQ(toastText(), "删除失败，文件路径不存在，请刷新列表");
    EXPECT_FALSE(QFileInfo::exists(photoDir() + "/m01.mp4"));
    EXPECT_EQ(tileNames().last(), "m49.mp4");
    EXPECT_EQ(countLabel()->text(), "48个项目 选中1个项目");
}

TEST_F(DocumentFilesTest, AListingRebuiltWhileTheBoxIsOpenLosesOnlyTheConfirmedFiles) {
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4", "d.mp4"}) {
        ASSERT_TRUE(writeFile(photoDir() + "/" + name, "video"));
    }
    clickFolder(0);
    pressTile(1);
    pressTile(3);
    QSignalSpy deleted(page(), &QDocumentWidget::signal_resetAnalysisFileByDelete);
    answerBox([this](TipMessageBox* pBox) {
        // A photo is saved meanwhile: the folder is listed again, in a new order.
        ASSERT_TRUE(writeFile(photoDir() + "/0.mp4", "video"));
        page()->slot_refreshDocument(photoDir());
        ASSERT_TRUE(waitUntil([this]() { return !page()->isListing(); }));
        QTest::mouseClick(pBox->findChild<QPushButton*>("btnYesDeleteFile"), Qt::LeftButton);
    });
    click("btnDeleteFile");
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.at(0).at(0).toStringList(),
              QStringList({photoDir() + "/b.mp4", photoDir() + "/d.mp4"}));
    EXPECT_EQ(tileNames(), QStringList({"0.mp4", "a.mp4", "c.mp4"}));
    EXPECT_EQ(countLabel()->text(), "3个项目");
    EXPECT_TRUE(QFileInfo::exists(photoDir() + "/a.mp4"));

    // The same for a rename: the file renamed is the one chosen before the box.
    pressTile(2);
    answerBox([this](TipMessageBox* pBox) {
        page()->slot_refreshDocument(photoDir() + "/0.mp4");
        ASSERT_TRUE(waitUntil([this]() { return !page()->isListing(); }));
        pBox->setRenameText("z");
        QTest::mouseClick(pBox->findChild<QPushButton*>("btnYesRename"), Qt::LeftButton);
    });
    click("btnReName");
    EXPECT_TRUE(QFileInfo::exists(photoDir() + "/z.mp4"));
    EXPECT_FALSE(QFileInfo::exists(photoDir() + "/c.mp4"));
    EXPECT_EQ(tileNames(), QStringList({"0.mp4", "a.mp4", "z.mp4"}));
}

TEST_F(DocumentFilesTest, ASelectedFileWithoutATileIsRenamedToo) {
    for (int i = 0; i < 41; ++i) {
        ASSERT_TRUE(
            writeFile(photoDir() + QStringLiteral("/n%1.mp4").arg(i, 2, 10, QChar('0')), "video"));
    }
    clickFolder(0);
    ASSERT_EQ(grid()->count(), 40);
    click("btnSeleteAll");
    for (int i = 0; i < 40; ++i) {
        pressTile(i);
    }
    ASSERT_EQ(countLabel()->text(), "41个项目 选中1个项目");
    typeInRenameBox("last");
    click("btnReName");
    EXPECT_TRUE(QFileInfo::exists(photoDir() + "/last.mp4"));
    EXPECT_FALSE(QFileInfo::exists(photoDir() + "/n40.mp4"));
    scrollToBottom();
    ASSERT_EQ(grid()->count(), 41);
    EXPECT_EQ(tileNames().last(), "last.mp4");
    EXPECT_TRUE(tile(40)->isSelected());
}

TEST_F(DocumentFilesTest, ALongNameIsKeptWholeAndAFileSwappedForAFolderIsRefused) {
    const QString sLongBase = QString(60, 'a') + QString(60, 'b');
    const QString sLong = sLongBase + ".mp4";
    ASSERT_TRUE(writeFile(photoDir() + "/" + sLong, "long"));
    ASSERT_TRUE(writeFile(photoDir() + "/swapped.mp4", "swapped"));
    clickFolder(0);
    ASSERT_EQ(tileNames(), QStringList({sLong, "swapped.mp4"}));
    QSignalSpy renamed(page(), &QDocumentWidget::signal_resetAnalysisFileByReName);

    // Offered whole; OK without editing renames nothing (the name is its own).
    pressTile(0);
    QString sOffered;
    answerBox([&sOffered](TipMessageBox* pBox) {
        sOffered = pBox->getRenameText();
        QTest::mouseClick(pBox->findChild<QPushButton*>("btnYesRename"), Qt::LeftButton);
    });
    click("btnReName");
    EXPECT_EQ(sOffered, sLongBase);
    EXPECT_EQ(toastText(), "这个名称已被使用");
    EXPECT_EQ(readAll(photoDir() + "/" + sLong), "long");

    // Enter in the field confirms a typed name.
    answerBox([](TipMessageBox* pBox) {
        auto* pEdit = pBox->findChild<QLineEdit*>("lineEditRename");
        pEdit->selectAll();
        QTest::keyClicks(pEdit, "short");
        QTest::keyClick(pEdit, Qt::Key_Return);
    });
    click("btnReName");
    EXPECT_EQ(readAll(photoDir() + "/short.mp4"), "long");
    EXPECT_EQ(renamed.count(), 1);

    // Another program replaced the listed file by a folder: refused before the box, and also
    // when it happens while the box is open.
    pressTile(0);
    pressTile(1);
    ASSERT_TRUE(QFile::remove(photoDir() + "/swapped.mp4"));
    ASSERT_TRUE(QDir().mkdir(photoDir() + "/swapped.mp4"));
    click("btnReName");
    EXPECT_EQ(toastText(), "重命名失败，文件已被移动或更改，请刷新列表");
    ASSERT_TRUE(QDir().rmdir(photoDir() + "/swapped.mp4"));
    ASSERT_TRUE(writeFile(photoDir() + "/swapped.mp4", "swapped"));
    answerBox([this](TipMessageBox* pBox) {
        ASSERT_TRUE(QFile::remove(photoDir() + "/swapped.mp4"));
        ASSERT_TRUE(QDir().mkdir(photoDir() + "/swapped.mp4"));
        pBox->setRenameText("other");
        QTest::mouseClick(pBox->findChild<QPushButton*>("btnYesRename"), Qt::LeftButton);
    });
    click("btnReName");
    EXPECT_EQ(toastText(), "重命名失败，文件已被移动或更改，请刷新列表");
    EXPECT_TRUE(QFileInfo(photoDir() + "/swapped.mp4").isDir());
    EXPECT_FALSE(QFileInfo::exists(photoDir() + "/other.mp4"));
    EXPECT_EQ(renamed.count(), 1);
}

}  // namespace
