// The library page end to end over scratch folders: listing (radiometric test, kinds, the first
// 40 tiles then batches of 15), thumbnails from the workers, sorting, selection, select-all, the
// hand-over to analysis, refresh, missing folders, folder import and removal, hostile files.
#include <gtest/gtest.h>

#include "qt_test_app.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTranslator>
#include <QWheelEvent>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "QDocumentImportTip.h"
#include "QFileSortDialog.h"
#include "QFileSortItemWidget.h"
#include "TipMessageBox.h"
#include "document_page_fixture.h"
#include "language_tour.h"

namespace {

testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new QtTestApp);

using namespace DocumentTest;

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

TEST_F(DocumentPageTest, ListsFirstFortyTilesThenBatchesOfFifteenWhileScrolling) {
    // 45 files: 3 and 44 are pictures without temperature data, 10 and 20 recorded videos.
    const QByteArray photo = radiometricPhoto();
    for (int i = 1; i <= 45; ++i) {
        const QString sBase = photoDir() + "/f" + twoDigits(i);
        if (i == 10 || i == 20) {
            ASSERT_TRUE(recordVideo(sBase + ".mp4"));
        } else {
            ASSERT_TRUE(writeFile(sBase + ".png", (i == 3 || i == 44) ? plainPng() : photo));
        }
    }
    // Not listed: other kinds, an upper-case suffix. Listed as a video: ".rm" in the name.
    ASSERT_TRUE(writeFile(photoDir() + "/notes.txt", "x"));
    ASSERT_TRUE(writeFile(photoDir() + "/photo.PNG", photo));

    EXPECT_EQ(folders()->count(), 1);
    EXPECT_EQ(folders()->item(0)->text(), "Photo");
    EXPECT_EQ(stackPage(), 0);
    EXPECT_EQ(countLabel()->text(), "个项目");
    const QRect rect = folders()->visualItemRect(folders()->item(0));
    QTest::mouseClick(folders()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    EXPECT_TRUE(page()->isListing());  // the folder is read on a worker
    EXPECT_EQ(stackPage(), 1);
    EXPECT_EQ(child<QLabel>("labelDocumentPath")->text(), "路径：" + photoDir());
    waitListed();

    QStringList expected;
    for (int i = 1; i <= 41; ++i) {
        if (i != 3) {
            expected << "f" + twoDigits(i) + (i == 10 || i == 20 ? ".mp4" : ".png");
        }
    }
    EXPECT_EQ(tileNames(), expected);
    EXPECT_EQ(countLabel()->text(), "44个项目");
    EXPECT_TRUE(hasBadge(0));
    EXPECT_FALSE(hasBadge(8));  // f10.mp4
    EXPECT_FALSE(child<QPushButton>("btnReName")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("btnDeleteFile")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("btnDocumentImportAnalysis")->isEnabled());

    // Thumbnails come from the workers for the tiles in view, videos included.
    waitThumbnails();
    EXPECT_TRUE(tile(0)->hasThumbnail());
    EXPECT_TRUE(tile(8)->hasThumbnail());

    scrollToBottom();
    EXPECT_EQ(tileNames(), expected + QStringList({"f42.png", "f43.png", "f44.png", "f45.png"}));
    // Past the first 40 the test runs when the row is shown: f44 stays, without the badge.
    scrollToBottom();
    waitThumbnails();
    EXPECT_FALSE(hasBadge(42));
    EXPECT_TRUE(hasBadge(43));
    EXPECT_EQ(countLabel()->text(), "44个项目");
}

TEST_F(DocumentPageTest, SortKeyAndOrderFromThePopupAndThroughTheSettings) {
    const QDateTime t0 = QDateTime::currentDateTime().addDays(-1);
    struct File {
        const char* name;
        QByteArray bytes;
        int nMinutes;
    } files[] = {
        {"c.png", radiometricPhoto(Qt::red, QSize(8, 8)), 0},
        {"a.avi", QByteArray(10, 'v'), 30},
        {"b.png", radiometricPhoto(Qt::blue, QSize(300, 300)), 10},
        {"d.mp4", QByteArray(2000, 'v'), 20},
    };
    for (const File& f : files) {
        ASSERT_TRUE(writeFile(photoDir() + "/" + f.name, f.bytes));
        ASSERT_TRUE(setModified(photoDir() + "/" + f.name, t0.addSecs(60 * f.nMinutes)));
    }
    clickFolder(0);
    EXPECT_EQ(tileNames(), QStringList({"a.avi", "b.png", "c.png", "d.mp4"}));

    struct Case {
        PublicDefsData::FileSortType eType;
        PublicDefsData::FileSortOrderType eOrder;
        QStringList names;
    } cases[] = {
        {PublicDefsData::FileSort_Name,
         PublicDefsData::FileSortOrder_Descending,
         {"d.mp4", "c.png", "b.png", "a.avi"}},
        {PublicDefsData::FileSort_Type,
         PublicDefsData::FileSortOrder_Ascending,
         {"a.avi", "d.mp4", "b.png", "c.png"}},
        {PublicDefsData::FileSort_Size,
         PublicDefsData::FileSortOrder_Ascending,
         {"a.avi", "d.mp4", "c.png", "b.png"}},
        {PublicDefsData::FileSort_Size,
         PublicDefsData::FileSortOrder_Descending,
         {"b.png", "c.png", "d.mp4", "a.avi"}},
        {PublicDefsData::FileSort_Time,
         PublicDefsData::FileSortOrder_Ascending,
         {"c.png", "b.png", "d.mp4", "a.avi"}},
        {PublicDefsData::FileSort_Time,
         PublicDefsData::FileSortOrder_Descending,
         {"a.avi", "d.mp4", "b.png", "c.png"}},
        {PublicDefsData::FileSort_Name,
         PublicDefsData::FileSortOrder_Ascending,
         {"a.avi", "b.png", "c.png", "d.mp4"}},
    };
    auto* pPopup = page()->findChild<QFileSortDialog*>();
    ASSERT_NE(pPopup, nullptr);
    auto* pTypes = pPopup->findChild<QListWidget*>("listWidgetFileSortType");
    auto* pOrders = pPopup->findChild<QListWidget*>("listWidgetFileSortOrder");
    auto choose = [](QListWidget* pList, int nRow) {
        const QRect row = pList->visualItemRect(pList->item(nRow));
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.eType).arg(c.eOrder).toStdString());
        click("btnRanking");
        ASSERT_TRUE(pPopup->isVisible());
        choose(pTypes, c.eType);
        waitListed();
        click("btnRanking");
        choose(pOrders, c.eOrder);
        waitListed();
        EXPECT_FALSE(pPopup->isVisible());
        EXPECT_EQ(tileNames(), c.names);
        auto settings = AppSettings::openSettings();
        EXPECT_EQ(settings->value(AppSettings::kFileSortType).toInt(), c.eType);
        EXPECT_EQ(settings->value(AppSettings::kFileSortOrder).toInt(), c.eOrder);
        EXPECT_EQ(g_eFileSortType.load(), c.eType);
    }

    // The popup opens with the stored choices ticked; choosing the applied one again keeps the
    // listing (and so the selection).
    pressTile(1);
    click("btnRanking");
    auto tickOf = [](QListWidget* pList, int nRow) {
        auto* pRow = qobject_cast<QFileSortItemWidget*>(pList->itemWidget(pList->item(nRow)));
        return pRow->findChild<QLabel*>("labelFileSortTick")->isVisibleTo(pRow);
    };
    EXPECT_TRUE(tickOf(pTypes, 0));
    EXPECT_FALSE(tickOf(pTypes, 3));
    EXPECT_TRUE(tickOf(pOrders, 0));
    choose(pTypes, 0);
    EXPECT_FALSE(page()->isListing());
    EXPECT_EQ(countLabel()->text(), "4个项目 选中1个项目");

    // A new page starts from the stored key and order.
    click("btnRanking");
    choose(pTypes, PublicDefsData::FileSort_Size);
    waitListed();
    m_pPage.reset();
    AppSettings::loadFileSortSettings();
    clickFolder(0);
    EXPECT_EQ(tileNames(), QStringList({"a.avi", "d.mp4", "c.png", "b.png"}));
}

TEST_F(DocumentPageTest, SelectionSelectAllAndHandOver) {
    const QByteArray photo = radiometricPhoto();
    for (int i = 0; i < 100; ++i) {
        const QString sName = QStringLiteral("v%1").arg(i, 3, 10, QLatin1Char('0'));
        ASSERT_TRUE(i % 10 == 0 ? writeFile(photoDir() + "/" + sName + ".png", photo)
                                : writeFile(photoDir() + "/" + sName + ".mp4", "not a video"));
    }
    // Select-all pressed while the folder is still being read leaves no trace in the listing.
    const QRect row = folders()->visualItemRect(folders()->item(0));
    QTest::mouseClick(folders()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    ASSERT_TRUE(page()->isListing());
    click("btnSeleteAll");
    waitListed();
    ASSERT_EQ(grid()->count(), 40);
    EXPECT_EQ(countLabel()->text(), "100个项目");

    // Two presses select two; a press again deselects one, and rename comes back.
    pressTile(5);
    pressTile(2);
    EXPECT_EQ(countLabel()->text(), "100个项目 选中2个项目");
    EXPECT_FALSE(child<QPushButton>("btnReName")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("btnDeleteFile")->isEnabled());
    pressTile(5);
    EXPECT_EQ(countLabel()->text(), "100个项目 选中1个项目");
    EXPECT_TRUE(child<QPushButton>("btnReName")->isEnabled());

    // A double click adds its tile to the selection in order and hands over that one file.
    QSignalSpy handOver(page(), &QDocumentWidget::signal_documentImportAnalysis);
    QTest::mouseClick(tile(0), Qt::LeftButton, Qt::NoModifier, QPoint(80, 100));
    QTest::mouseDClick(tile(0), Qt::LeftButton, Qt::NoModifier, QPoint(80, 100));
    ASSERT_EQ(handOver.count(), 1);
    EXPECT_EQ(handOver.at(0).at(0).toStringList(), QStringList({photoDir() + "/v000.png"}));
    EXPECT_EQ(handOver.at(0).at(1).toStringList(), QStringList({"v000.png"}));
    EXPECT_EQ(countLabel()->text(), "100个项目 选中2个项目");
    EXPECT_FALSE(child<QPushButton>("btnReName")->isEnabled());

    // The button hands over the selection in listing order, paths with "/".
    click("btnDocumentImportAnalysis");
    ASSERT_EQ(handOver.count(), 2);
    EXPECT_EQ(handOver.at(1).at(0).toStringList(),
              QStringList({photoDir() + "/v000.png", photoDir() + "/v002.mp4"}));
    EXPECT_FALSE(handOver.at(1).at(0).toStringList().join("").contains('\\'));

    // Select-all reaches the files without tiles; tiles made later show as selected.
    click("btnSeleteAll");
    EXPECT_EQ(countLabel()->text(), "100个项目 选中100个项目");
    EXPECT_FALSE(child<QPushButton>("btnReName")->isEnabled());
    EXPECT_TRUE(tile(39)->isSelected());
    scrollToBottom();
    ASSERT_EQ(grid()->count(), 55);
    EXPECT_TRUE(tile(54)->isSelected());
    click("btnDocumentImportAnalysis");
    ASSERT_EQ(handOver.count(), 3);
    EXPECT_EQ(handOver.at(2).at(0).toStringList().size(), 100);
    EXPECT_EQ(handOver.at(2).at(1).toStringList().last(), "v099.mp4");

    // A press after select-all deselects that one; select-all again clears everything.
    pressTile(54);
    EXPECT_EQ(countLabel()->text(), "100个项目 选中99个项目");
    click("btnSeleteAll");
    EXPECT_EQ(countLabel()->text(), "100个项目");
    EXPECT_FALSE(tile(0)->isSelected());
    EXPECT_FALSE(child<QPushButton>("btnDocumentImportAnalysis")->isEnabled());
    scrollToBottom();
    ASSERT_EQ(grid()->count(), 70);
    EXPECT_FALSE(tile(69)->isSelected());

    // A file that vanished is not handed over.
    pressTile(1);
    ASSERT_TRUE(QFile::remove(photoDir() + "/v001.mp4"));
    click("btnDocumentImportAnalysis");
    EXPECT_EQ(handOver.count(), 3);
    EXPECT_EQ(toastText(), "文件路径不存在，请刷新列表");
}

TEST_F(DocumentPageTest, RefreshAndSavedFilesRelistMissingFoldersDoNot) {
    ASSERT_TRUE(writeFile(photoDir() + "/a.mp4", "x"));
    const QString sGone = scratch("gone");
    const QString sLater = scratch("later");
    ASSERT_TRUE(QDir().mkpath(sLater));
    AppSettings::writeDocumentPaths({sGone, sLater});
    ASSERT_EQ(folders()->count(), 3);
    EXPECT_EQ(folders()->item(1)->text(), "gone");

    clickFolder(1);
    EXPECT_EQ(toastText(), "该路径不存在");
    EXPECT_EQ(stackPage(), 0);

    clickFolder(2);
    EXPECT_EQ(stackPage(), 1);
    EXPECT_EQ(countLabel()->text(), "0个项目");
    ASSERT_TRUE(writeFile(sLater + "/b.mp4", "x"));
    click("btnRefresh");
    EXPECT_EQ(toastText(), "刷新成功");
    waitListed();
    EXPECT_EQ(tileNames(), QStringList({"b.mp4"}));

    // A file saved elsewhere leaves the listing alone; one saved in the shown folder re-lists it.
    ASSERT_TRUE(writeFile(sLater + "/c.mp4", "x"));
    page()->slot_refreshDocument(photoDir() + "/a.mp4");
    page()->slot_refreshDocument(sLater + "2/x.mp4");
    EXPECT_FALSE(page()->isListing());
    page()->slot_refreshDocument(sLater + "/c.mp4");
    waitListed();
    EXPECT_EQ(tileNames(), QStringList({"b.mp4", "c.mp4"}));

    // The shown folder disappears: refresh fails and nothing stale stays listed.
    ASSERT_TRUE(QDir().rename(sLater, scratch("moved")));
    click("btnRefresh");
    EXPECT_EQ(toastText(), "刷新失败");
    EXPECT_EQ(grid()->count(), 0);
    EXPECT_EQ(countLabel()->text(), "0个项目");
}

TEST_F(DocumentPageTest, LongPathsAreCutInTheLabelAndGridSpacingFollowsTheWidth) {
    const QString sDeep = scratch(QString(70, QLatin1Char('d')));
    ASSERT_TRUE(QDir().mkpath(sDeep));
    AppSettings::writeDocumentPaths({sDeep});
    clickFolder(1);
    auto* pPath = child<QLabel>("labelDocumentPath");
    const QString sText = "路径：" + sDeep;
    ASSERT_GT(28 + 8 * (sText.size() - 2), 600);
    // "路径" counts 14 each, every other character 8: the cut comes after 600.
    const int nKept = 2 + (600 - 28) / 8;
    EXPECT_EQ(pPath->text(), sText.left(nKept) + "...");
    EXPECT_EQ(pPath->toolTip(), sText);

    page()->resize(700, 953);  // a grid 400 wide: (400 - 320 - 6) / 3 - 1
    QApplication::processEvents();
    EXPECT_EQ(grid()->width(), 400);
    EXPECT_EQ(grid()->spacing(), 23);
}

TEST_F(DocumentPageTest, FoldersAreImportedOnceAndRemovedFromTheListAndSettings) {
    const QString sCamera = scratch("DCIM");
    ASSERT_TRUE(QDir().mkpath(sCamera));
    ASSERT_TRUE(writeFile(sCamera + "/clip.mp4", "x"));
    auto importThroughChooser = [this](const QString& sPath) {
        answerModal([sPath](QWidget* pWidget) {
            auto* pDialog = qobject_cast<QFileDialog*>(pWidget);
            if (pDialog == nullptr) {
                return false;
            }
            pDialog->setDirectory(QFileInfo(sPath).path());
            pDialog->selectFile(QFileInfo(sPath).fileName());
            QMetaObject::invokeMethod(pDialog, "accept");
            return true;
        });
        QTest::mouseClick(child<QLabel>("labelImport"), Qt::LeftButton);
    };

    importThroughChooser(sCamera);
    ASSERT_EQ(folders()->count(), 2);
    EXPECT_EQ(folders()->item(1)->text(), "DCIM");
    EXPECT_EQ(AppSettings::readDocumentPaths(), QStringList({sCamera}));
    EXPECT_EQ(stackPage(), 0);  // not opened by the import

    importThroughChooser(sCamera);
    EXPECT_EQ(toastText(), "文件夹已存在");
    importThroughChooser(photoDir());
    EXPECT_EQ(toastText(), "文件夹已存在");
    EXPECT_EQ(folders()->count(), 2);

    // A new page lists the stored folder.
    m_pPage.reset();
    ASSERT_EQ(folders()->count(), 2);
    clickFolder(1);
    EXPECT_EQ(tileNames(), QStringList({"clip.mp4"}));

    auto contextMenuOn = [this](int nRow) {
        QWidget* pViewport = folders()->viewport();
        const QPoint pos = folders()->visualItemRect(folders()->item(nRow)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, pViewport->mapToGlobal(pos));
        QApplication::sendEvent(pViewport, &event);
    };
    // The photo folder has no menu.
    bool bMenuShown = false;
    QTimer* pGuard = answerModal([&bMenuShown](QWidget* pWidget) {
        if (auto* pMenu = qobject_cast<QMenu*>(pWidget)) {
            bMenuShown = true;
            pMenu->close();
            return true;
        }
        return false;
    });
    contextMenuOn(0);
    delete pGuard;
    EXPECT_FALSE(bMenuShown);
    // The shown folder is removed: the grid empties and the list's current row opens.
    answerModal([](QWidget* pWidget) {
        auto* pMenu = qobject_cast<QMenu*>(pWidget);
        if (pMenu == nullptr) {
            return false;
        }
        EXPECT_EQ(pMenu->actions().size(), 1);
        EXPECT_EQ(pMenu->actions().at(0)->text(), "删除");
        pMenu->actions().at(0)->trigger();
        pMenu->close();
        return true;
    });
    contextMenuOn(1);
    waitListed();
    EXPECT_EQ(folders()->count(), 1);
    EXPECT_TRUE(AppSettings::readDocumentPaths().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(sCamera + "/clip.mp4"));  // the folder itself is untouched
    // The photo folder (the current row now) was opened; clicking and refreshing still work.
    EXPECT_EQ(stackPage(), 1);
    EXPECT_EQ(tileNames(), QStringList());
    clickFolder(0);
    click("btnRefresh");
    EXPECT_EQ(toastText(), "刷新成功");
}

// Folder and file names that look like markup read as written: the folder's row tool tip, the
// path label (whole, or cut with the whole path in its tool tip) and the tiles' names.
TEST_F(DocumentPageTest, NamesThatLookLikeMarkupAreShownAsWritten) {
    const QString folders_[] = {scratch("<i>site &amp; yard"),
                                scratch("<br>north " + QString(80, QLatin1Char('w')))};
    const QStringList fileNames = {"<b>roof & a<i.png", "a &lt; b.png", "VX_00001.png"};
    const QByteArray photo = radiometricPhoto();
    for (const QString& sFolder : folders_) {
        ASSERT_TRUE(QDir().mkpath(sFolder));
        for (const QString& sName : fileNames) {
            ASSERT_TRUE(writeFile(sFolder + "/" + sName, photo));
        }
    }
    AppSettings::writeDocumentPaths({folders_[0], folders_[1]});
    auto* pPath = child<QLabel>("labelDocumentPath");
    for (int i = 0; i < 2; ++i) {
        const QString& sFolder = folders_[i];
        SCOPED_TRACE(sFolder.toStdString());
        EXPECT_EQ(shownText(folders()->item(i + 1)->toolTip()), sFolder);
        clickFolder(i + 1);
        const QString sPathText = "路径：" + sFolder;
        EXPECT_TRUE(paintsAsPlainText(pPath));
        if (i == 0) {
            EXPECT_EQ(pPath->text(), sPathText);
            EXPECT_TRUE(pPath->toolTip().isEmpty());
        } else {
            EXPECT_TRUE(pPath->text().endsWith("..."));
            EXPECT_TRUE(sPathText.startsWith(pPath->text().chopped(3)));
            EXPECT_EQ(shownText(pPath->toolTip()), sPathText);
        }
        QStringList shown = tileNames();
        shown.sort();
        QStringList expected = fileNames;
        expected.sort();
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(DocumentPageTest, FolderRowsThatShareANameShowWhereEachIs) {
    // The photo folder under the home folder, an earlier one beside a program, two cameras'
    // "DCIM" folders and a folder whose name no other row has.
    struct RestoreHome {
        QByteArray value = qgetenv("HOME");
        ~RestoreHome() { qputenv("HOME", value); }
    } restoreHome;
    qputenv("HOME", QFile::encodeName(scratch("home")));
    AppPaths::setPhotoDir(scratch("home/Pictures/Vexmor/Photo"));
    ASSERT_TRUE(QDir().mkpath(photoDir()));
    const QStringList stored = {scratch("opt/vexmor/Photo"), scratch("home/DCIM"),
                                "/media/cam/DCIM", "/data/only"};
    AppSettings::writeDocumentPaths(stored);
    const struct {
        QString sText;
        QString sPath;
    } expected[] = {
        {"Photo (~/Pictures/Vexmor)", photoDir()},
        {"Photo (" + scratch("opt/vexmor") + ")", stored.at(0)},
        {"DCIM (~)", stored.at(1)},
        {"DCIM (/media/cam)", stored.at(2)},
        {"only", stored.at(3)},
    };
    ASSERT_EQ(folders()->count(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(folders()->item(i)->text(), expected[i].sText);
        EXPECT_EQ(folders()->item(i)->toolTip(), expected[i].sPath);
    }
    // The rows fit the panel: a long location is cut in its middle, the folder's name stays.
    EXPECT_EQ(folders()->textElideMode(), Qt::ElideMiddle);

    // Once the earlier photo folder leaves the list, the photo folder's row is its name alone.
    answerModal([](QWidget* pWidget) {
        auto* pMenu = qobject_cast<QMenu*>(pWidget);
        if (pMenu == nullptr) {
            return false;
        }
        pMenu->actions().at(0)->trigger();
        pMenu->close();
        return true;
    });
    QWidget* pViewport = folders()->viewport();
    const QPoint pos = folders()->visualItemRect(folders()->item(1)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, pViewport->mapToGlobal(pos));
    QApplication::sendEvent(pViewport, &event);
    ASSERT_EQ(folders()->count(), 4);
    EXPECT_EQ(folders()->item(0)->text(), "Photo");
    EXPECT_EQ(folders()->item(1)->text(), "DCIM (~)");
}

TEST_F(DocumentPageTest, HostileFilesAreListedWithoutHangOrCrash) {
    const QString sDir = photoDir();
    const QByteArray photo = radiometricPhoto();
    ASSERT_TRUE(writeFile(sDir + "/empty.png", QByteArray()));
    ASSERT_TRUE(writeFile(sDir + "/cut.png", photo.left(40)));
    ASSERT_TRUE(writeFile(sDir + "/text.mp4", "this is text\n"));
    ASSERT_TRUE(makeVideos({{sDir + "/audio.mp4", QSize(), true},
                            {sDir + "/strip.mp4", QSize(4096, 16)},
                            {sDir + "/audiofirst.mp4", QSize(64, 48), true}}));
    ASSERT_TRUE(writeFile(sDir + "/a\\b.png", photo));
    ASSERT_TRUE(writeFile(sDir + "/readonly.png", photo));
    ASSERT_TRUE(QFile::setPermissions(sDir + "/readonly.png", QFile::ReadOwner | QFile::ReadUser));
    ASSERT_EQ(::mkfifo(QFile::encodeName(sDir + "/pipe").constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(sDir + "/fifo.mp4").constData(), 0600), 0);
    ASSERT_TRUE(writeFile(sDir + "/concat.mp4", "ffconcat version 1.0\nfile pipe\n"));
    ASSERT_TRUE(QFile::link(sDir + "/readonly.png", sDir + "/link.png"));

    clickFolder(0);
    waitThumbnails();
    // Pictures without temperature data are left out among the first tiles; a FIFO and a
    // symbolic link are not listed.
    const QStringList names = tileNames();
    EXPECT_EQ(names, QStringList({"a\\b.png", "audio.mp4", "audiofirst.mp4", "concat.mp4",
                                  "readonly.png", "strip.mp4", "text.mp4"}));
    const int nReadOnly = names.indexOf("readonly.png");
    EXPECT_TRUE(hasBadge(nReadOnly));
    EXPECT_TRUE(tile(nReadOnly)->hasThumbnail());
    EXPECT_TRUE(tile(names.indexOf("a\\b.png"))->hasThumbnail());
    EXPECT_TRUE(tile(names.indexOf("strip.mp4"))->hasThumbnail());
    EXPECT_TRUE(tile(names.indexOf("audiofirst.mp4"))->hasThumbnail());
    for (const char* name : {"audio.mp4", "concat.mp4", "text.mp4"}) {
        EXPECT_FALSE(tile(names.indexOf(name))->hasThumbnail()) << name;
    }
}

TEST_F(DocumentPageTest, DestroyingThePageWhileListingJoinsTheWorkers) {
    const QByteArray photo = radiometricPhoto();
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(writeFile(photoDir() + QStringLiteral("/p%1.png").arg(i), photo));
    }
    for (int nRound = 0; nRound < 3; ++nRound) {
        const QRect rect = folders()->visualItemRect(folders()->item(0));
        QTest::mouseClick(folders()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        EXPECT_TRUE(page()->isListing());
        EXPECT_EQ(countLabel()->text(), "正在加载...");  // not "0 items" while it lists
        m_pPage.reset();                                 // no result may reach the destroyed page
    }
    QApplication::processEvents();
    clickFolder(0);
    EXPECT_EQ(countLabel()->text(), "60个项目");
    // A second listing started before the first one's thumbnails came back wins.
    click("btnRefresh");
    click("btnRefresh");
    waitThumbnails();
    EXPECT_EQ(grid()->count(), 40);
    EXPECT_TRUE(tile(0)->hasThumbnail());
}

TEST_F(DocumentPageTest, TilesExistOnlyNearTheViewAndAreReusedWithTheirThumbnails) {
    const QByteArray photo = radiometricPhoto();
    for (int i = 0; i < 120; ++i) {
        ASSERT_TRUE(
            writeFile(photoDir() + QStringLiteral("/p%1.png").arg(i, 3, 10, QChar('0')), photo));
    }
    clickFolder(0);
    waitThumbnails();
    EXPECT_TRUE(tile(0)->hasThumbnail());
    for (int nRound = 0; nRound < 10 && grid()->count() < 120; ++nRound) {
        scrollToBottom();
        waitThumbnails();
    }
    ASSERT_EQ(grid()->count(), 120);
    scrollToBottom();  // the last batch's rows on screen
    waitThumbnails();
    EXPECT_TRUE(hasBadge(119));  // tested when its row was shown
    EXPECT_TRUE(tile(119)->hasThumbnail());
    // The top rows are far from the view now: they have no tile, and the page made fewer tiles
    // than it lists files.
    EXPECT_EQ(page()->documentItemWidget(0), nullptr);
    EXPECT_LT(page()->tileWidgetCount(), 80);
    int nBound = 0;
    for (int i = 0; i < 120; ++i) {
        if (QDocumentItemWidget* pTile = page()->documentItemWidget(i)) {
            ++nBound;
            EXPECT_EQ(pTile->itemIndex(), i);
            EXPECT_EQ(pTile->geometry(), grid()->visualItemRect(grid()->item(i)));
            if (pTile->geometry().intersects(grid()->viewport()->rect())) {
                EXPECT_TRUE(pTile->hasThumbnail()) << i;  // on screen
            }
        }
    }
    EXPECT_GT(nBound, 0);

    grid()->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    waitThumbnails();
    EXPECT_TRUE(tile(0)->hasThumbnail());
    EXPECT_TRUE(hasBadge(0));
    EXPECT_EQ(page()->documentItemWidget(119), nullptr);
    EXPECT_LT(page()->tileWidgetCount(), 80);
}

// Thumbnails are made for the rows on screen. The two workers are held inside their first decodes
// while the grid is scrolled far down: the requests queued for the rows scrolled past are dropped
// before anything of their files is decoded, and the two decodes under way are told to stop.
TEST_F(DocumentPageTest, ThumbnailsOfRowsScrolledPastAreDroppedBeforeTheyAreDecoded) {
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(
            writeFile(photoDir() + QStringLiteral("/c%1.mp4").arg(i, 3, 10, QChar('0')), "x"));
    }
    std::mutex mutex;
    std::condition_variable released;
    bool bReleased = false;
    QStringList listDecoded;
    QVector<const std::atomic<bool>*> vecHeldStops;
    page()->setThumbnailMaker([&](const QString& sPath, bool, const std::atomic<bool>* pStop) {
        std::unique_lock<std::mutex> lock(mutex);
        listDecoded << QFileInfo(sPath).fileName();
        if (vecHeldStops.size() < 2) {
            vecHeldStops << pStop;
            released.wait(lock, [&] { return bReleased; });
        }
        QImage image(QDocumentItemWidget::kImageWidth, QDocumentItemWidget::kImageHeight,
                     QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image;
    });
    auto decoded = [&]() {
        std::lock_guard<std::mutex> lock(mutex);
        return listDecoded;
    };
    auto onScreen = [this]() {
        QStringList names;
        for (int i = 0; i < grid()->count(); ++i) {
            if (grid()->visualItemRect(grid()->item(i)).intersects(grid()->viewport()->rect())) {
                names << QStringLiteral("c%1.mp4").arg(i, 3, 10, QChar('0'));
            }
        }
        return names;
    };
    clickFolder(0);
    ASSERT_TRUE(processUntil([&]() { return decoded().size() == 2; }));
    const QStringList listFirstScreen = onScreen();
    ASSERT_GT(listFirstScreen.size(), 10);
    EXPECT_TRUE(page()->isMakingThumbnails());

    for (int nRound = 0; nRound < 20 && grid()->count() < 200; ++nRound) {
        scrollToBottom();
    }
    ASSERT_GE(grid()->count(), 200);
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const std::atomic<bool>* pStop : qAsConst(vecHeldStops)) {
            EXPECT_TRUE(pStop->load());  // the decodes under way are asked to stop
        }
        bReleased = true;
    }
    released.notify_all();
    waitThumbnails();

    // Only the two held decodes and the rows on screen now were decoded: neither the first
    // screen's queued rows nor those shown for a moment on the way down.
    const QStringList listLastScreen = onScreen();
    ASSERT_FALSE(listLastScreen.isEmpty());
    const QStringList listHeld = decoded().mid(0, 2);
    for (const QString& sName : decoded()) {
        EXPECT_TRUE(listHeld.contains(sName) || listLastScreen.contains(sName))
            << qPrintable(sName) << " was decoded after its row left the screen";
    }
    for (const QString& sName : listLastScreen) {
        EXPECT_TRUE(decoded().contains(sName)) << qPrintable(sName);
    }
    // Back at the top the rows scrolled past are decoded now that they are on screen.
    grid()->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    waitThumbnails();
    EXPECT_TRUE(tile(5)->hasThumbnail());
    EXPECT_TRUE(decoded().contains(listFirstScreen.at(5)));
}

// A turn of the wheel that would run past the listed rows gets the batches of 15 it would have
// met by stopping at the bottom again and again: it scrolls a whole page, as in a small folder.
TEST_F(DocumentPageTest, AWheelPastTheBottomScrollsAWholePageOverNewBatches) {
    for (int i = 0; i < 600; ++i) {
        ASSERT_TRUE(
            writeFile(photoDir() + QStringLiteral("/c%1.mp4").arg(i, 3, 10, QChar('0')), "x"));
    }
    clickFolder(0);
    ASSERT_EQ(grid()->count(), 40);
    QScrollBar* pBar = grid()->verticalScrollBar();
    QWidget* pViewport = grid()->viewport();
    const QPoint centre = pViewport->rect().center();
    int nWheels = 0;
    while ((pBar->value() < pBar->maximum() || grid()->count() < 600) && nWheels < 200) {
        const int nBefore = pBar->value();
        QWheelEvent wheel(centre, pViewport->mapToGlobal(centre), QPoint(), QPoint(0, -120 * 5),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pViewport, &wheel);
        QApplication::processEvents();
        ++nWheels;
        EXPECT_TRUE((grid()->count() - 40) % 15 == 0 || grid()->count() == 600) << grid()->count();
        if (grid()->count() < 600) {
            EXPECT_EQ(pBar->value() - nBefore, pBar->pageStep()) << "wheel " << nWheels;
        }
    }
    EXPECT_EQ(grid()->count(), 600);
    EXPECT_EQ(pBar->value(), pBar->maximum());
    // A page of rows a turn: 600 files of 7 columns are some 86 rows of tiles, 3 to a page.
    EXPECT_LT(nWheels, 40);
}

// Counts the paint events of a set of widgets and gathers what they painted, in the coordinates
// of `pReference`.
class PaintCounter : public QObject {
public:
    PaintCounter(QList<QWidget*> widgets, QWidget* pReference)
        : m_widgets(std::move(widgets)), m_pReference(pReference) {
        for (QWidget* pWidget : qAsConst(m_widgets)) {
            pWidget->installEventFilter(this);
        }
    }
    int count() const { return m_nPaints; }
    QRegion painted() const { return m_painted; }
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        auto* pWidget = static_cast<QWidget*>(pWatched);
        if (pEvent->type() == QEvent::Paint && m_widgets.contains(pWidget)) {
            ++m_nPaints;
            const QPoint offset = pWidget->mapTo(pWidget->window(), QPoint()) -
                                  m_pReference->mapTo(m_pReference->window(), QPoint());
            m_painted += static_cast<QPaintEvent*>(pEvent)->region().translated(offset);
        }
        return false;
    }

private:
    QList<QWidget*> m_widgets;
    QWidget* m_pReference;
    QRegion m_painted;
    int m_nPaints = 0;
};

// A wheel step moves what the grid shows and paints the rows it uncovers: the widgets behind the
// grid (but for its scroll bar's strip) and the tiles that stay in view are not painted again.
TEST_F(DocumentPageTest, AWheelStepPaintsOnlyWhatItUncovers) {
    for (int i = 0; i < 120; ++i) {
        ASSERT_TRUE(
            writeFile(photoDir() + QStringLiteral("/c%1.mp4").arg(i, 3, 10, QChar('0')), "x"));
    }
    clickFolder(0);
    waitThumbnails();
    QApplication::processEvents();  // everything painted once
    QWidget* pViewport = grid()->viewport();
    QList<QWidget*> behind;
    for (QWidget* pWidget = grid()->parentWidget(); pWidget != nullptr;
         pWidget = pWidget->parentWidget()) {
        behind.append(pWidget);
    }
    QList<QWidget*> tilesInView;
    for (int i = 0; i < grid()->count(); ++i) {
        QDocumentItemWidget* pTile = page()->documentItemWidget(i);
        if (pTile != nullptr && pViewport->rect().contains(pTile->geometry())) {
            tilesInView.append(pTile);
        }
    }
    ASSERT_GE(tilesInView.size(), 14);  // two rows or more
    PaintCounter behindPaints(behind, grid());
    PaintCounter tilePaints(tilesInView, grid());
    const int nBefore = grid()->verticalScrollBar()->value();
    const QPoint centre = pViewport->rect().center();
    QWheelEvent wheel(centre, pViewport->mapToGlobal(centre), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pViewport, &wheel);
    QApplication::processEvents();
    ASSERT_GT(grid()->verticalScrollBar()->value(), nBefore);
    // Behind the grid only its scroll bar's strip, whose groove lets what is behind show.
    QScrollBar* pBar = grid()->verticalScrollBar();
    const QRect bar(pBar->mapTo(grid(), QPoint()), pBar->size());
    EXPECT_TRUE((behindPaints.painted() - QRegion(bar)).isEmpty()) << qPrintable(
        QStringLiteral("%1 x %2 at %3, %4 painted behind the grid, its scroll bar at %5")
            .arg(behindPaints.painted().boundingRect().width())
            .arg(behindPaints.painted().boundingRect().height())
            .arg(behindPaints.painted().boundingRect().x())
            .arg(behindPaints.painted().boundingRect().y())
            .arg(bar.x()));
    EXPECT_LT(tilePaints.count(), tilesInView.size() / 2);
}

TEST_F(DocumentPageTest, ImportTipShowsOnceAndPopupsFollowTheWindow) {
    auto* pTip = page()->findChild<QDocumentImportTip*>();
    ASSERT_NE(pTip, nullptr);
    auto* pTimer = pTip->findChild<QTimer*>();
    auto* pInfo = child<QLabel>("labelImportTip");
    QTest::mouseClick(pInfo, Qt::LeftButton);
    EXPECT_TRUE(pTip->isShowTip());
    EXPECT_EQ(pTip->pos(),
              child<QWidget>("widgetDocumentMeun")->mapToGlobal(QPoint(0, 0)) + QPoint(7, 69));
    // A second press while it is shown does not start its 5 s again.
    pTimer->stop();
    QTest::mouseClick(pInfo, Qt::LeftButton);
    EXPECT_FALSE(pTimer->isActive());

    page()->slot_moveApp(QPoint(10, 10));
    EXPECT_EQ(pTip->pos(), pInfo->mapToGlobal(QPoint(0, 0)) + QPoint(-81, 37));
    auto* pPopup = page()->findChild<QFileSortDialog*>();
    EXPECT_EQ(pPopup->pos(),
              child<QPushButton>("btnRanking")->mapToGlobal(QPoint(0, 0)) + QPoint(-168, 50));
}

TEST_F(DocumentPageTest, LanguageChangeRetranslatesThePage) {
    ASSERT_TRUE(writeFile(photoDir() + "/a.mp4", "x"));
    ASSERT_TRUE(writeFile(photoDir() + "/b.mp4", "x"));
    clickFolder(0);
    pressTile(1);
    QTranslator translator;
    ASSERT_TRUE(translator.load(":/translation/Language_en"));
    QCoreApplication::installTranslator(&translator);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(child<QLabel>("labelDocument")->text(), "Library");
    EXPECT_EQ(countLabel()->text(), "2 items, 1 selected");
    EXPECT_EQ(child<QLabel>("labelDocumentPath")->text(), "Path: " + photoDir());
    EXPECT_EQ(child<QPushButton>("btnRefresh")->toolTip(), "Refresh");
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(countLabel()->text(), "2个项目 选中1个项目");
}

// Room the button's style leaves for its icon and text.
int contentWidth(QPushButton* pButton) {
    QStyleOptionButton option;
    option.initFrom(pButton);
    option.text = pButton->text();
    option.icon = pButton->icon();
    option.iconSize = pButton->iconSize();
    return pButton->style()
        ->subElementRect(QStyle::SE_PushButtonContents, &option, pButton)
        .width();
}

// Width the button's icon and text need.
int neededWidth(QPushButton* pButton) {
    const int nText = pButton->fontMetrics().horizontalAdvance(pButton->text());
    return pButton->icon().isNull() ? nText : nText + pButton->iconSize().width() + 4;
}

TEST_F(DocumentPageTest, EveryLanguageShowsItsButtonsAndSortRowsWhole) {
    forEachLanguage([&](const QString&) {
        QApplication::processEvents();  // the layouts follow the texts

        // The empty page's import button.
        auto* pImport = child<QPushButton>("btnImportFile");
        EXPECT_LE(neededWidth(pImport), contentWidth(pImport)) << pImport->text().toStdString();
        EXPECT_GE(pImport->width(), 157);

        // Every row of the sort popup, inside the popup.
        page()->on_btnRanking_clicked();
        QApplication::processEvents();
        auto* pPopup = page()->findChild<QFileSortDialog*>();
        QList<QFileSortItemWidget*> rows;
        for (const char* pList : {"listWidgetFileSortType", "listWidgetFileSortOrder"}) {
            auto* pListWidget = pPopup->findChild<QListWidget*>(pList);
            for (int i = 0; i < pListWidget->count(); ++i) {
                rows << qobject_cast<QFileSortItemWidget*>(
                    pListWidget->itemWidget(pListWidget->item(i)));
            }
        }
        ASSERT_EQ(rows.size(), 6);
        for (auto* pRow : rows) {
            auto* pText = pRow->findChild<QLabel*>("labelFileSortType");
            EXPECT_LE(pText->fontMetrics().horizontalAdvance(pText->text()),
                      pText->contentsRect().width())
                << pText->text().toStdString();
            EXPECT_LE(pText->mapTo(pPopup, QPoint(pText->width(), 0)).x(), pPopup->width());
        }
        EXPECT_EQ(pPopup->pos().x() + pPopup->width(),
                  child<QPushButton>("btnRanking")->mapToGlobal(QPoint(32, 0)).x());
        pPopup->hide();

        // Every button of every page of the message box.
        TipMessageBox box(page());
        box.show();
        for (int nPage = 0; nPage < 4; ++nPage) {
            box.findChild<QStackedWidget*>("stackedWidgetMessageBox")->setCurrentIndex(nPage);
            QApplication::processEvents();
        }
        for (auto* pButton : box.findChildren<QPushButton*>()) {
            EXPECT_LE(neededWidth(pButton), contentWidth(pButton))
                << pButton->objectName().toStdString() << " " << pButton->text().toStdString();
            EXPECT_GE(pButton->width(), 88);
        }
        box.hide();
    });
}

}  // namespace
