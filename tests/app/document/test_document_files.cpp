// Rename and delete of library files through the page's modal box: files on disk, the page's
// signals, names that are taken or not allowed, the file being recorded, files that cannot be
// removed, and listings rebuilt while the box is open.
#include <gtest/gtest.h>

#include "qt_test_app.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>
#include <QTranslator>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "TipMessageBox.h"
#include "document_page_fixture.h"

namespace {

testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new QtTestApp);

using namespace DocumentTest;

QByteArray readAll(const QString& sPath) {
    QFile file(sPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the system refuse every change to the entries of a folder while it lives: the folder's
// write bits are taken away, and where they do not refuse (root) the folder is made immutable.
// refuses() tells whether either worked; it is checked by trying to create a file there.
class RefusingFolder {
public:
    explicit RefusingFolder(const QString& sDir) : m_dir(QFile::encodeName(sDir)) {
        struct stat st {};
        if (::stat(m_dir.constData(), &st) != 0) {
            return;
        }
        m_mode = st.st_mode & 07777;
        ::chmod(m_dir.constData(), 0555);
        if (!probeRefused()) {
            const int fd = ::open(m_dir.constData(), O_RDONLY | O_DIRECTORY);
            int nFlags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &nFlags) == 0) {
                nFlags |= FS_IMMUTABLE_FL;
                m_bImmutable = ::ioctl(fd, FS_IOC_SETFLAGS, &nFlags) == 0;
            }
            if (fd >= 0) {
                ::close(fd);
            }
        }
        m_bRefuses = probeRefused();
    }
    ~RefusingFolder() { release(); }
    RefusingFolder(const RefusingFolder&) = delete;
    RefusingFolder& operator=(const RefusingFolder&) = delete;

    bool refuses() const { return m_bRefuses; }
    void release() {
        if (m_bImmutable) {
            const int fd = ::open(m_dir.constData(), O_RDONLY | O_DIRECTORY);
            int nFlags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &nFlags) == 0) {
                nFlags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &nFlags);
            }
            if (fd >= 0) {
                ::close(fd);
            }
            m_bImmutable = false;
        }
        if (m_mode != 0) {
            ::chmod(m_dir.constData(), m_mode);
            m_mode = 0;
        }
    }

private:
    bool probeRefused() const {
        const QByteArray probe = m_dir + "/.refusal-probe";
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) {
            return errno == EACCES || errno == EPERM;
        }
        ::close(fd);
        ::unlink(probe.constData());
        return false;
    }

    QByteArray m_dir;
    mode_t m_mode = 0;
    bool m_bImmutable = false;
    bool m_bRefuses = false;
};

// Sees the files of a folder being read: waits until each of some names was opened and closed
// again without a write (the listing's check of a picture).
class FolderReads {
public:
    explicit FolderReads(const QString& sDir)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          m_bWatching(m_fd >= 0 && ::inotify_add_watch(m_fd, QFile::encodeName(sDir).constData(),
                                                       IN_CLOSE_NOWRITE) >= 0) {}
    ~FolderReads() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FolderReads(const FolderReads&) = delete;
    FolderReads& operator=(const FolderReads&) = delete;

    // Blocks (no events are processed) until every one of `names` was read; false after a
    // safety net of 30 s.
    bool waitRead(QSet<QString> names) {
        if (!m_bWatching) {
            return false;
        }
        QElapsedTimer safetyNet;
        safetyNet.start();
        alignas(inotify_event) char buffer[4096];
        while (!names.isEmpty() && !safetyNet.hasExpired(30000)) {
            pollfd pfd{m_fd, POLLIN, 0};
            if (::poll(&pfd, 1, 1000) <= 0) {
                continue;
            }
            const ssize_t nRead = ::read(m_fd, buffer, sizeof buffer);
            for (ssize_t nAt = 0; nAt < nRead;) {
                const auto* pEvent = reinterpret_cast<const inotify_event*>(buffer + nAt);
                if (pEvent->len > 0) {
                    names.remove(QFile::decodeName(pEvent->name));
                }
                nAt += static_cast<ssize_t>(sizeof(inotify_event) + pEvent->len);
            }
        }
        return names.isEmpty();
    }

private:
    int m_fd;
    bool m_bWatching;
};

class DocumentFilesTest : public DocumentPageTest {
protected:
    // The colour in the middle of the picture a tile shows (invalid when it shows none).
    QColor tileColour(int nRow) {
        const QPixmap pixmap =
            tile(nRow)->findChild<QLabel*>("labelDocumentImage")->pixmap(Qt::ReturnByValue);
        if (pixmap.isNull()) {
            return QColor();
        }
        const QImage image = pixmap.toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }
    void hideToast() { page()->findChild<ToastTip*>()->slot_dialogHide(); }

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

    // The file's own name: OK closes the box and leaves the file as it is, without a word.
    answerBox([](TipMessageBox* pBox) {
        EXPECT_EQ(pBox->getRenameText(), "a");
        QTest::mouseClick(pBox->findChild<QPushButton*>("btnYesRename"), Qt::LeftButton);
        EXPECT_FALSE(pBox->isVisible());
    });
    click("btnReName");
    EXPECT_EQ(toastText(), "");
    EXPECT_EQ(renamed.count(), 0);
    EXPECT_EQ(readAll(photoDir() + "/a.png"), photo);
    EXPECT_EQ(tileNames(), QStringList({"a.png", "b.mp4"}));

    // Taken: a listed base name (whatever its suffix), a name only on disk, and one that
    // appears while the box is open.
    for (const char* name : {"b", "hidden"}) {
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
    EXPECT_EQ(toastText(), "删除失败，文件已被移动或更改，请刷新列表");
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
        ASSERT_TRUE(processUntil([this]() { return !page()->isListing(); }));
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
        ASSERT_TRUE(processUntil([this]() { return !page()->isListing(); }));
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

    // Offered whole; OK without editing renames nothing and says nothing (the name is its own).
    pressTile(0);
    QString sOffered;
    answerBox([&sOffered](TipMessageBox* pBox) {
        sOffered = pBox->getRenameText();
        QTest::mouseClick(pBox->findChild<QPushButton*>("btnYesRename"), Qt::LeftButton);
    });
    click("btnReName");
    EXPECT_EQ(sOffered, sLongBase);
    EXPECT_EQ(toastText(), "");
    EXPECT_EQ(renamed.count(), 0);
    EXPECT_EQ(readAll(photoDir() + "/" + sLong), "long");

    // Typed at its end, the long name grows: that name is not in use, so the file takes it.
    hideToast();
    answerBox([](TipMessageBox* pBox) {
        auto* pEdit = pBox->findChild<QLineEdit*>("lineEditRename");
        pEdit->end(false);
        QTest::keyClicks(pEdit, "cd");
        QTest::mouseClick(pBox->findChild<QPushButton*>("btnYesRename"), Qt::LeftButton);
    });
    click("btnReName");
    EXPECT_EQ(toastText(), "");
    EXPECT_EQ(readAll(photoDir() + "/" + sLongBase + "cd.mp4"), "long");
    EXPECT_EQ(tileNames().at(0), sLongBase + "cd.mp4");
    // A name longer than the file system keeps is refused with its reason; the file stays.
    answerBox([](TipMessageBox* pBox) {
        auto* pEdit = pBox->findChild<QLineEdit*>("lineEditRename");
        pEdit->end(false);
        QTest::keyClicks(pEdit, QString(200, 'z'));
        QTest::mouseClick(pBox->findChild<QPushButton*>("btnYesRename"), Qt::LeftButton);
    });
    click("btnReName");
    EXPECT_EQ(toastText(), "重命名失败，文件名太长");
    EXPECT_EQ(readAll(photoDir() + "/" + sLongBase + "cd.mp4"), "long");

    // Enter in the field confirms a typed name.
    answerBox([](TipMessageBox* pBox) {
        auto* pEdit = pBox->findChild<QLineEdit*>("lineEditRename");
        pEdit->selectAll();
        QTest::keyClicks(pEdit, "short");
        QTest::keyClick(pEdit, Qt::Key_Return);
    });
    click("btnReName");
    EXPECT_EQ(readAll(photoDir() + "/short.mp4"), "long");
    EXPECT_EQ(renamed.count(), 2);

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
    EXPECT_EQ(renamed.count(), 2);
}

TEST_F(DocumentFilesTest, ANameIsTakenOnlyWhileAListedFileHasIt) {
    const QByteArray photo = radiometricPhoto();
    ASSERT_TRUE(writeFile(photoDir() + "/a.png", photo));
    ASSERT_TRUE(writeFile(photoDir() + "/b.mp4", "video b"));
    ASSERT_TRUE(writeFile(photoDir() + "/c.mp4", "video c"));
    ASSERT_TRUE(writeFile(photoDir() + "/d.mp4", "video d"));
    clickFolder(0);
    ASSERT_EQ(tileNames(), QStringList({"a.png", "b.mp4", "c.mp4", "d.mp4"}));
    QSignalSpy renamed(page(), &QDocumentWidget::signal_resetAnalysisFileByReName);
    int nSelected = -1;
    auto rename = [this, &nSelected](int nRow, const QString& sName) {
        if (nSelected != nRow) {
            if (nSelected >= 0) {
                pressTile(nSelected);  // pressing a selected tile clears it
            }
            pressTile(nRow);
            nSelected = nRow;
        }
        hideToast();
        typeInRenameBox(sName);
        click("btnReName");
    };

    // Files that differ only in their suffix block each other.
    rename(0, "b");
    EXPECT_EQ(toastText(), "这个名称已被使用");
    EXPECT_EQ(renamed.count(), 0);

    // a -> x frees "a": b takes it, and the name b had is free again for c.
    rename(0, "x");
    rename(1, "a");
    EXPECT_EQ(toastText(), "");
    rename(2, "b");
    EXPECT_EQ(toastText(), "");
    ASSERT_EQ(renamed.count(), 3);
    EXPECT_EQ(tileNames(), QStringList({"x.png", "a.mp4", "b.mp4", "d.mp4"}));
    EXPECT_EQ(readAll(photoDir() + "/x.png"), photo);
    EXPECT_EQ(readAll(photoDir() + "/a.mp4"), "video b");
    EXPECT_EQ(readAll(photoDir() + "/b.mp4"), "video c");
    // ... while the names the files have now are taken.
    rename(3, "x");
    EXPECT_EQ(toastText(), "这个名称已被使用");

    // A deleted file's name is free.
    pressTile(3);
    pressTile(0);
    nSelected = -1;
    confirmDelete();
    click("btnDeleteFile");
    ASSERT_EQ(tileNames(), QStringList({"a.mp4", "b.mp4", "d.mp4"}));
    rename(2, "x");
    EXPECT_EQ(toastText(), "");
    EXPECT_EQ(readAll(photoDir() + "/x.mp4"), "video d");
    EXPECT_EQ(tileNames(), QStringList({"a.mp4", "b.mp4", "x.mp4"}));
    EXPECT_EQ(renamed.count(), 4);
}

TEST_F(DocumentFilesTest, AListingThatReadTheFolderBeforeARenameOrDeleteIsNotKept) {
    // The folder is listed again (a photo was saved) while the box is open; that listing has read
    // the folder before the file is renamed or deleted, and would bring the old name back.
    ASSERT_TRUE(writeFile(photoDir() + "/a.png", radiometricPhoto(QColor(220, 20, 20))));
    ASSERT_TRUE(writeFile(photoDir() + "/b.png", radiometricPhoto(QColor(20, 20, 220))));
    clickFolder(0);
    waitThumbnails();
    auto relistedMeanwhile = [this](const QSet<QString>& pictures,
                                    const std::function<void(TipMessageBox*)>& answer) {
        answerBox([this, pictures, answer](TipMessageBox* pBox) {
            FolderReads reads(photoDir());
            page()->slot_refreshDocument(photoDir());
            ASSERT_TRUE(reads.waitRead(pictures));
            answer(pBox);
        });
    };

    pressTile(0);
    relistedMeanwhile({"a.png", "b.png"}, [](TipMessageBox* pBox) {
        pBox->setRenameText("x");
        QTest::mouseClick(pBox->findChild<QPushButton*>("btnYesRename"), Qt::LeftButton);
    });
    click("btnReName");
    waitListed();
    EXPECT_EQ(tileNames(), QStringList({"b.png", "x.png"}));
    // "a" is free: the first tile's file takes it.
    auto renameFirstToA = [this]() {
        pressTile(0);
        hideToast();
        typeInRenameBox("a");
        click("btnReName");
        EXPECT_EQ(toastText(), "");
        EXPECT_TRUE(QFileInfo::exists(photoDir() + "/a.png"));
    };
    renameFirstToA();
    EXPECT_FALSE(QFileInfo::exists(photoDir() + "/b.png"));
    waitListed();
    ASSERT_EQ(tileNames(), QStringList({"a.png", "x.png"}));

    // The same for a delete: the deleted file does not come back, and its name is free.
    waitThumbnails();  // a.png is still selected
    relistedMeanwhile({"a.png", "x.png"}, [](TipMessageBox* pBox) {
        QTest::mouseClick(pBox->findChild<QPushButton*>("btnYesDeleteFile"), Qt::LeftButton);
    });
    click("btnDeleteFile");
    waitListed();
    EXPECT_FALSE(QFileInfo::exists(photoDir() + "/a.png"));
    EXPECT_EQ(tileNames(), QStringList({"x.png"}));
    renameFirstToA();
    EXPECT_FALSE(QFileInfo::exists(photoDir() + "/x.png"));
}

TEST_F(DocumentFilesTest, ANameRenamedOntoShowsItsOwnFilesPicture) {
    // Three photos of three colours; the thumbnails are made and cached.
    ASSERT_TRUE(writeFile(photoDir() + "/a.png", radiometricPhoto(QColor(220, 20, 20))));
    ASSERT_TRUE(writeFile(photoDir() + "/b.png", radiometricPhoto(QColor(20, 20, 220))));
    ASSERT_TRUE(writeFile(photoDir() + "/c.png", radiometricPhoto(QColor(20, 200, 20))));
    clickFolder(0);
    waitThumbnails();
    const QColor red = tileColour(0);
    const QColor blue = tileColour(1);
    ASSERT_TRUE(red.isValid());
    ASSERT_TRUE(blue.isValid());
    ASSERT_NE(red, blue);

    // a -> x, then b takes a's old name.
    pressTile(0);
    typeInRenameBox("x");
    click("btnReName");
    pressTile(0);
    pressTile(1);
    typeInRenameBox("a");
    click("btnReName");
    ASSERT_EQ(tileNames(), QStringList({"x.png", "a.png", "c.png"}));
    waitThumbnails();
    EXPECT_EQ(tileColour(0), red);
    EXPECT_EQ(tileColour(1), blue);

    // Deleting c lays the grid out again: every tile is made anew, from what the page kept.
    pressTile(1);
    pressTile(2);
    confirmDelete();
    click("btnDeleteFile");
    ASSERT_EQ(tileNames(), QStringList({"x.png", "a.png"}));
    waitThumbnails();
    EXPECT_EQ(tileColour(0), red);
    EXPECT_EQ(tileColour(1), blue);
}

TEST_F(DocumentFilesTest, ASystemRefusalIsToldWithItsReason) {
    ASSERT_TRUE(writeFile(photoDir() + "/a.mp4", "video a"));
    ASSERT_TRUE(writeFile(photoDir() + "/b.mp4", "video b"));
    clickFolder(0);
    QSignalSpy deleted(page(), &QDocumentWidget::signal_resetAnalysisFileByDelete);
    QSignalSpy renamed(page(), &QDocumentWidget::signal_resetAnalysisFileByReName);
    pressTile(0);
    {
        RefusingFolder refusing(photoDir());
        if (!refusing.refuses()) {
            GTEST_SKIP() << "this system lets every user change a folder without write bits and "
                            "cannot make one immutable here";
        }
        confirmDelete();
        click("btnDeleteFile");
        EXPECT_EQ(toastText(), "删除失败，没有更改该文件的权限");
        typeInRenameBox("z");
        click("btnReName");
        EXPECT_EQ(toastText(), "重命名失败，没有更改该文件的权限");
    }
    EXPECT_EQ(readAll(photoDir() + "/a.mp4"), "video a");
    EXPECT_FALSE(QFileInfo::exists(photoDir() + "/z.mp4"));
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.at(0).at(0).toStringList(), QStringList());
    EXPECT_EQ(renamed.count(), 0);
    EXPECT_EQ(tileNames(), QStringList({"a.mp4", "b.mp4"}));
    EXPECT_EQ(countLabel()->text(), "2个项目 选中1个项目");

    // Allowed again, the same actions go through.
    typeInRenameBox("z");
    click("btnReName");
    EXPECT_EQ(readAll(photoDir() + "/z.mp4"), "video a");
    confirmDelete();
    click("btnDeleteFile");
    EXPECT_EQ(toastText(), "删除成功");
    EXPECT_FALSE(QFileInfo::exists(photoDir() + "/z.mp4"));
}

TEST_F(DocumentFilesTest, FilesWhoseNamesAreNotTextAreCounted) {
    // Names with bytes that are not UTF-8: two that would be listed, one that would not (its
    // kind) and a folder; QDir leaves them all out.
    const QByteArray dir = QFile::encodeName(photoDir());
    for (const char* name : {"/bad\xff.png", "/clip\xe9.mp4", "/note\xff.txt"}) {
        const QByteArray path = dir + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << strerror(errno);
        ::close(fd);
    }
    ASSERT_EQ(::mkdir((dir + "/dir\xff.mp4").constData(), 0755), 0);
    ASSERT_TRUE(writeFile(photoDir() + "/ok.mp4", "video"));
    clickFolder(0);
    EXPECT_EQ(tileNames(), QStringList({"ok.mp4"}));
    EXPECT_EQ(countLabel()->text(), "1个项目    另有2个文件因文件名无法识别而未显示");
    pressTile(0);
    EXPECT_EQ(countLabel()->text(), "1个项目 选中1个项目    另有2个文件因文件名无法识别而未显示");
}

// The counts read in each language's plural forms: one, a few and many differ where the
// language tells them apart (French counts 0 and 1 alike; Russian and Czech have three forms).
TEST_F(DocumentFilesTest, CountsReadInEachLanguagesPluralForms) {
    const QByteArray dir = QFile::encodeName(photoDir());
    auto addUnreadable = [&](int n) {
        const QByteArray path = dir + "/bad" + QByteArray::number(n) + "\xff.png";
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << strerror(errno);
        ::close(fd);
    };
    struct Case {
        const char* pszLanguage;
        int nFiles;  // listed files, and as many whose names cannot be read (never fewer than
                     // before)
        const char* pszText;
    };
    const Case cases[] = {
        {"en", 1, "1 item    1 more file is not shown: its name cannot be read"},
        {"de", 1, "1 Element    1 weitere Datei wird nicht angezeigt: ihr Name ist nicht lesbar"},
        {"fr", 1, "1 élément    1 autre fichier n’est pas affiché : son nom est illisible"},
        {"ru", 1, "1 элемент    Ещё 1 файл не показан: его имя не удаётся прочитать"},
        {"en", 2, "2 items    2 more files are not shown: their names cannot be read"},
        {"ru", 2, "2 элемента    Ещё 2 файла не показаны: их имена не удаётся прочитать"},
        {"ru", 5, "5 элементов    Ещё 5 файлов не показано: их имена не удаётся прочитать"},
        {"cs", 5, "5 položek    Dalších 5 souborů není zobrazeno: jejich názvy nelze přečíst"},
    };
    int nMade = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszLanguage) + " " + std::to_string(c.nFiles));
        for (; nMade < c.nFiles; ++nMade) {
            ASSERT_TRUE(writeFile(photoDir() + QStringLiteral("/ok%1.mp4").arg(nMade), "video"));
            addUnreadable(nMade);
        }
        QTranslator translator;
        ASSERT_TRUE(
            translator.load(":/translation/Language_" + QString::fromLatin1(c.pszLanguage)));
        QCoreApplication::installTranslator(&translator);
        clickFolder(0);
        EXPECT_EQ(countLabel()->text(), QString::fromUtf8(c.pszText));
        // With one of them ticked, the selected count follows the total's form.
        if (c.nFiles == 1 && QByteArray(c.pszLanguage) == "en") {
            pressTile(0);
            EXPECT_EQ(countLabel()->text(),
                      "1 item, 1 selected    1 more file is not shown: its name cannot be read");
        }
        QCoreApplication::removeTranslator(&translator);
    }
}

}  // namespace
