/*
 * Drives the offline analysis page through its slots, buttons and lists, and checks the records,
 * tiles, toasts, signals and files that result. Tests import files through the fixture, then act
 * as a user or the library would. A comparison photo needs a fixed order: comparison on, a photo
 * requested, then the import. Full-screen dialogs block their caller, so a timer queued beforehand
 * inspects and closes them. The last two tests run tables of damaged photos and videos through the
 * same steps with limits on CPU time, the photos also on memory.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <cstring>
#include <ctime>

#include "AppPaths.h"
#include "AppSettings.h"
#include "PublicDefsData.h"
#include "DocumentMedia.h"
#include "QCameraGraphicsView.h"
#include "QFileItemWidget.h"
#include "QFullScreenShow.h"
#include "QTempValueWidget.h"
#include "QOnlineAnalysisWidget.h"
#include "QVideoPlayer.h"
#include "QVideoViewWidget.h"
#include "RecorderThread.h"
#include "ToastTip.h"
#include "ThermalPhotoFile.h"
#include "csv_fixture.h"
#include "csv_reader.h"
#include "gui_meter.h"
#include "language_tour.h"
#include "offline_page_support.h"
#include "recorder_clock.h"
#include "shown_text.h"
#include "test_clips.h"
#include "view_cell_support.h"

namespace {

// The search covers the whole widget tree, so nested stacks are found from the page. In the file
// stack, 0 and 1 are the photo and video lists and 2 and 3 their empty pages; in the centre stack,
// 0 means that nothing is open.
QStackedWidget* stack(QOfflineAnalysisWidget& page, const char* sName) {
    return page.findChild<QStackedWidget*>(QLatin1String(sName));
}

// Only descendants of `w` are searched, so passing a cell instead of the page picks that cell's
// own button.
QPushButton* button(QWidget& w, const char* sName) {
    return w.findChild<QPushButton*>(QLatin1String(sName));
}

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. After a failed parse
// the caller gets whatever the parser had filled in.
ThermalPhotoFile::PhotoFileContent readPhoto(const QString& sPath) {
    ThermalPhotoFile::PhotoFileContent content;
    EXPECT_EQ(ThermalPhotoFile::parsePhotoBytes(readWholeFile(sPath), content),
              ThermalPhotoFile::ReadError::None)
        << sPath.toStdString();
    return content;
}

// Reads an exported file through the strict parser, so a quoting or line-end error already fails
// here, before a test looks at single cells.
QList<QStringList> parseFile(const QString& sPath) {
    QList<QStringList> records;
    QString sError;
    EXPECT_TRUE(parseCsvStrict(readWholeFile(sPath), records, sError)) << sError.toStdString();
    return records;
}

}  // namespace

// The photo and video tabs: the current one is drawn bold, and its text stands whole in every
// language ("Photos" lost its first letter).
TEST_F(OfflinePage, FileTabsShowTheirBoldTextWholeInEveryLanguage) {
    page->show();
    forEachLanguage([&](const QString&) {
        QApplication::processEvents();  // the layouts follow the texts
        for (const char* pszName : {"btnPhotoFileByOffine", "btnVideoFileByOffine"}) {
            auto* pButton = page->findChild<QPushButton*>(QLatin1String(pszName));
            ASSERT_NE(pButton, nullptr);
            // Both buttons are measured in bold, although only the current one is drawn so,
            // because either can become the current one.
            QFont bold = pButton->font();
            bold.setBold(true);
            EXPECT_LE(QFontMetrics(bold).horizontalAdvance(pButton->text()), pButton->width())
                << pszName << " " << pButton->text().toStdString();
        }
    });
    // Handles the events that the language tour left pending while the page still exists.
    QApplication::processEvents();
}

// Records exist for all eight files at once, while tiles come in steps: six with the import and
// the other two when the scroll bar reaches its end.
TEST_F(OfflinePage, ImportMakesSixTilesAheadAndScrollingTheRest) {
    // A spy records only what is emitted after it is made, so it has to stand before the import.
    QSignalSpy status(page.get(), &QOfflineAnalysisWidget::signal_setOfflineTitleStatus);
    import(makePhotos(8));
    EXPECT_EQ(page->getPhotoRecords().size(), 8);
    EXPECT_EQ(page->getPhotoList()->count(), 6);
    EXPECT_EQ(toastText(), QStringLiteral("导入文件成功"));
    // The first photo is open.
    EXPECT_TRUE(page->isShowPhoto());
    EXPECT_EQ(page->getCurFileItemInfo().sFileName, QStringLiteral("p0.png"));
    EXPECT_EQ(stack(*page, "stackedWidgetOfflineAnalysis")->currentIndex(), 1);
    ASSERT_FALSE(status.isEmpty());
    // The first argument tells whether a file is shown; it turns false when the last photo is
    // deleted.
    EXPECT_EQ(status.last(), (QList<QVariant>{true, false}));

    QScrollBar* pBar = page->getPhotoList()->verticalScrollBar();
    // With no scroll range setValue() would change nothing, and the missing tiles would be blamed
    // on the loading.
    ASSERT_GT(pBar->maximum(), 0);
    pBar->setValue(pBar->maximum());
    EXPECT_EQ(page->getPhotoList()->count(), 8);
    EXPECT_EQ(tilesWithRecord(false), 8);
    pBar->setValue(pBar->maximum());  // nothing left to load
    EXPECT_EQ(page->getPhotoList()->count(), 8);
}

// One file must not get two records, whatever path leads to it, and an import passes over
// unsuitable entries without failing as a whole.
TEST_F(OfflinePage, OneFileBySeveralSpellingsIsOneRecordAndOtherFilesAreSkipped) {
    const QString sPhoto = makePhotos(1, QStringLiteral("Photo")).first();
    // The link gives the same photo a second path that no clean-up of dots and slashes can reduce
    // to the first.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("Photo")), dir.filePath("Linked")));
    const QString sRecording = makePhoto(QStringLiteral("Photo/rec.png"), QString());
    // The global state names rec.png as the file being recorded, so it has to be skipped although
    // it is a complete photo on disk.
    g_recordingState = {sRecording, true};
    QFile(dir.filePath(QStringLiteral("Photo/x.txt"))).open(QIODevice::WriteOnly);
    // Of the four entries only p0.png may get in: x.txt is no photo or video, x.PNG is not made by
    // this test, and rec.png is being recorded.
    page->slot_setSelectFileByOfflineAnalysis(
        {dir.path() + QStringLiteral("/Photo//p0.png"), dir.filePath("Photo/x.txt"),
         dir.filePath("Photo/x.PNG"), sRecording},
        {"p0.png", "x.txt", "x.PNG", "rec.png"});
    ASSERT_EQ(page->getPhotoRecords().size(), 1);
    EXPECT_EQ(page->getPhotoRecords().first().sFilePath, sPhoto);  // "/" kept, doubled ones gone
    EXPECT_EQ(toastText(), QStringLiteral("导入文件成功"));

    // One spelling through "./", one through the linked folder and the plain path. In all three
    // cases the toast must say that nothing new came in.
    const QStringList spellings{dir.path() + QStringLiteral("/./Photo/p0.png"),
                                dir.filePath(QStringLiteral("Linked/p0.png")), sPhoto};
    for (const QString& sPath : spellings) {
        page->slot_setSelectFileByOfflineAnalysis({sPath}, {QStringLiteral("p0.png")});
        EXPECT_EQ(toastText(), QStringLiteral("没有新文件导入")) << sPath.toStdString();
    }
    EXPECT_EQ(page->getPhotoRecords().size(), 1);
    EXPECT_EQ(page->getPhotoList()->count(), 1);
    EXPECT_TRUE(page->getVideoRecords().isEmpty());
}

// The videos come first in the list, yet the page must end on the photos with a photo open.
TEST_F(OfflinePage, MixedImportEndsInThePhotoList) {
    QStringList listPath = makeVideos(2);
    listPath << makePhotos(2);
    import(listPath);
    EXPECT_EQ(page->getVideoRecords().size(), 2);
    EXPECT_EQ(page->getPhotoRecords().size(), 2);
    EXPECT_EQ(page->getFileMode(), 0);
    EXPECT_EQ(stack(*page, "stackedWidgetFileByOffine")->currentIndex(), 0);
    // The tab button of the list on show is the disabled one.
    EXPECT_FALSE(button(*page, "btnPhotoFileByOffine")->isEnabled());
    EXPECT_TRUE(page->isShowPhoto());
}

// Walks through three videos with previous and next, past both ends, then deletes them one by one
// until the empty pages appear.
TEST_F(OfflinePage, VideoPreviousNextStatesAndDeletingDownToTheEmptyPages) {
    import(makeVideos(3));
    ASSERT_EQ(page->getFileMode(), 1);
    QVideoViewWidget* pCell = page->getVideoViewWidget();
    QPushButton* pPrevious = button(*pCell, "btnPlayPrevious");
    QPushButton* pNext = button(*pCell, "btnPlayNext");
    ASSERT_NE(pPrevious, nullptr);
    QListWidget* pList = page->getVideoList();
    // Row and buttons are checked together: previous is off on the first row, next is off on the
    // last, and a step past an end changes nothing.
    auto expectState = [&](int nRow, bool bPrevious, bool bNext, const char* sStep) {
        EXPECT_EQ(pList->currentRow(), nRow) << sStep;
        EXPECT_EQ(pPrevious->isEnabled(), bPrevious) << sStep;
        EXPECT_EQ(pNext->isEnabled(), bNext) << sStep;
    };
    expectState(0, false, true, "opened");
    page->slot_playPrevious();
    expectState(0, false, true, "previous on the first row");
    page->slot_playNext();
    expectState(1, true, true, "next");
    page->slot_playNext();
    expectState(2, true, false, "next to the last");
    page->slot_playNext();
    expectState(2, true, false, "next on the last row");
    page->slot_playPrevious();
    expectState(1, true, true, "previous");

    QPushButton* pDelete = button(*page, "btnDeleteFileItem");
    // Records left, page of the file stack and page of the centre after a deletion. The first
    // click removes the middle video, as the walk ended on row 1; the last one leads to the empty
    // video page 3 and the empty centre 0.
    const struct {
        int nLeft;
        int nFileStack;
        int nCentre;
    } steps[] = {{2, 1, 1}, {1, 1, 1}, {0, 3, 0}};
    for (const auto& step : steps) {
        pDelete->click();
        EXPECT_EQ(page->getVideoRecords().size(), step.nLeft);
        EXPECT_EQ(pList->count(), step.nLeft);
        EXPECT_EQ(stack(*page, "stackedWidgetFileByOffine")->currentIndex(), step.nFileStack);
        EXPECT_EQ(stack(*page, "stackedWidgetOfflineAnalysis")->currentIndex(), step.nCentre);
        // click() does nothing on a disabled button, so the button has to stay enabled for the
        // next round.
        EXPECT_TRUE(pDelete->isEnabled());
    }
    EXPECT_FALSE(pDelete->isVisible());
    EXPECT_FALSE(pPrevious->isEnabled());
    EXPECT_FALSE(pNext->isEnabled());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("v0.mp4"))));  // files stay
}

// Deletes the shown photo seven times; after each click the next photo must be open until none is
// left.
TEST_F(OfflinePage, DeletingPhotosDownToTheEmptyPages) {
    import(makePhotos(7));
    QPushButton* pDelete = button(*page, "btnDeleteFileItem");
    QSignalSpy status(page.get(), &QOfflineAnalysisWidget::signal_setOfflineTitleStatus);
    for (int nLeft = 6; nLeft >= 0; --nLeft) {
        pDelete->click();
        EXPECT_EQ(page->getPhotoRecords().size(), nLeft);
        // Seven photos start with six tiles. The first deletion leaves six records and must still
        // show six tiles, so the seventh photo gets its tile then; after that both numbers fall
        // together.
        EXPECT_EQ(page->getPhotoList()->count(), qMin(nLeft, 6));
        EXPECT_EQ(tilesWithRecord(false), page->getPhotoList()->count());
        EXPECT_EQ(page->isShowPhoto(), nLeft > 0);
    }
    EXPECT_EQ(stack(*page, "stackedWidgetFileByOffine")->currentIndex(), 2);
    EXPECT_EQ(stack(*page, "stackedWidgetOfflineAnalysis")->currentIndex(), 0);
    EXPECT_EQ(status.last(), (QList<QVariant>{false, false}));
    // Deleting takes photos off the page only; all seven files are still on disk.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.png")}).size(), 7);
}

// Exports two compared photos and checks the file against the readouts on screen, including a name
// with quotes, a comma and a leading =.
TEST_F(OfflinePage, CsvOfTheShownPhotosReadsBackAsShown) {
    const QString sLeft = makePhoto(QStringLiteral("left.png"),
                                    R"([{"id":1,"type":"R","x":30,"y":40,"w":60,"h":50}])");
    import({sLeft});
    const QString sRight = makePhoto(QStringLiteral("=say \"hi\", twice.png"),
                                     R"([{"id":1,"type":"P","x":50,"y":60}])");
    // The request after switching comparison on makes the next import go to the right cell instead
    // of the photo list.
    page->slot_btnOfflineContrast(true);
    page->slot_setSelectPhoto();
    import({sRight});
    ASSERT_FALSE(page->getTempValueWidgetContrast()->getTempValueItemData().isEmpty());

    const QString sOut = dir.filePath(QStringLiteral("out"));
    sChosenDir = sOut;
    // The name the export wants is already there: it is not replaced.
    const QStringList listTaken =
        writeAmongTakenNames(sOut, QStringLiteral("VX_"), QStringLiteral(".csv"),
                             [&] { page->slot_btnOfflineExportCVS(); });
    // An empty list would mean that no name was taken, and the _1 ending checked below would prove
    // nothing.
    ASSERT_FALSE(listTaken.isEmpty());
    EXPECT_EQ(toastText(), QStringLiteral("导出成功"));
    const QStringList listFiles = QDir(sOut).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(listFiles.size(), listTaken.size() + 1);
    QString sWritten;
    for (const QString& sName : listFiles) {
        const QByteArray bytes = readWholeFile(sOut + QLatin1Char('/') + sName);
        // The files put there beforehand hold the word "premade", so the export is the one with
        // other content. A second such file fails the check inside.
        if (bytes != "premade") {
            EXPECT_TRUE(sWritten.isEmpty());
            sWritten = sOut + QLatin1Char('/') + sName;
        }
    }
    ASSERT_TRUE(sWritten.endsWith(QStringLiteral("_1.csv"))) << sWritten.toStdString();

    const QList<QStringList> records = parseFile(sWritten);
    // Readouts are keyed by row from 0, and each photo has a single shape, so value(0) is the
    // whole list on either side.
    const QMap<int, QStringList> left = page->getTempValueWidget()->getTempValueItemData();
    const QMap<int, QStringList> right = page->getTempValueWidgetContrast()->getTempValueItemData();
    ASSERT_EQ(left.size(), 1);
    ASSERT_EQ(right.size(), 1);
    EXPECT_EQ(records[0], (QStringList{"文件名称", "left.png", "单位(℃)"}));
    EXPECT_EQ(records[2], left.value(0));
    expectFixtureTable(records, 4, 0);
    // The left block has 4 records before its table and 257 in it, then two empty rows follow, so
    // the right title is record 263.
    const int nRight = 4 + 257 + 2;
    // Checked before indexing, because the lines below read fixed positions of the right block.
    ASSERT_GT(records.size(), nRight + 4);
    // The leading = gets an apostrophe, while the quotes and the comma come back as they are in
    // the file name.
    EXPECT_EQ(records[nRight][1], QStringLiteral("'=say \"hi\", twice.png"));
    EXPECT_EQ(records[nRight + 2], right.value(0));
    expectFixtureTable(records, nRight + 4, 0);
    // 263 + 4 + 257 = 524 records; one more would be a stray row after the right table.
    EXPECT_EQ(records.size(), nRight + 4 + 257);
}

// Goes through the cases where the export has nothing, one block or no target to write, counting
// the directory questions to tell a silent return from a cancelled one.
TEST_F(OfflinePage, CsvExportsOnlyWhatIsShownAndReportsAFailedWrite) {
    // This folder is not created by the test, so the write has to fail, and the export must not
    // create it either.
    sChosenDir = dir.filePath(QStringLiteral("missing"));
    page->slot_btnOfflineExportCVS();  // nothing open
    EXPECT_EQ(nDirQuestions, 0);

    import(makePhotos(1));
    page->slot_btnOfflineContrast(true);  // comparison cell still empty: left block only
    page->slot_btnOfflineExportCVS();
    EXPECT_EQ(nDirQuestions, 1);
    EXPECT_EQ(toastText(), QStringLiteral("导出失败"));
    EXPECT_FALSE(QFileInfo::exists(sChosenDir));

    sChosenDir = dir.path();
    page->slot_btnOfflineExportCVS();
    const QStringList listCsv = QDir(dir.path()).entryList({QStringLiteral("*.csv")});
    ASSERT_EQ(listCsv.size(), 1);
    // Title, column names, the point's readout and an empty row, then 257 table records. An empty
    // right cell must not add a second block.
    EXPECT_EQ(parseFile(dir.filePath(listCsv.first())).size(), 4 + 257);

    sChosenDir.clear();  // cancelled: no file, no toast change
    page->slot_btnOfflineExportCVS();
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.csv")}).size(), 1);

    import(makeVideos(1));  // video mode
    ASSERT_EQ(page->getFileMode(), 1);
    // The count already includes earlier questions, so the check is that it stays the same: in
    // video mode the page must not even ask for a folder.
    const int nAsked = nDirQuestions;
    page->slot_btnOfflineExportCVS();
    EXPECT_EQ(nDirQuestions, nAsked);
}

// Saves one photo over itself and then as a new file among taken names, comparing the raw frame
// with what was read before the import.
TEST_F(OfflinePage, SaveInPlaceKeepsThePictureAndFrameAndSaveAsNeverReplaces) {
    const QString sPath = makePhotos(1).first();
    const ThermalPhotoFile::PhotoFileContent before = readPhoto(sPath);
    import({sPath});
    QSignalSpy refresh(page.get(), &QOfflineAnalysisWidget::signal_refreshDocument);
    page->slot_btnOfflineSave();
    EXPECT_EQ(toastText(), QStringLiteral("图片保存成功"));
    ASSERT_EQ(refresh.size(), 1);
    EXPECT_EQ(refresh.last().first().toString(), sPath);
    const ThermalPhotoFile::PhotoFileContent after = readPhoto(sPath);
    // Compares the stored picture byte for byte, so a save that encodes the picture anew would
    // show up here.
    EXPECT_EQ(after.srcImageBytes, before.srcImageBytes);
    EXPECT_EQ(after.tempFrame, before.tempFrame);

    const QString sOut = dir.filePath(QStringLiteral("saved"));
    // The trailing slash is deliberate: joined carelessly with a file name, it would give the "//"
    // that is refused below.
    sChosenDir = sOut + QLatin1Char('/');
    const QStringList listPremade =
        writeAmongTakenNames(sOut, QString(), QStringLiteral(".png"), [&] {
            // Drops the signal of the save in place, so the single entry expected below belongs to
            // Save as.
            refresh.clear();
            page->slot_btnOfflineSaveAs();
        });
    ASSERT_FALSE(listPremade.isEmpty());
    // The signal carries the path of the new file, which is how the test learns the name the page
    // chose.
    ASSERT_EQ(refresh.size(), 1);
    const QString sWritten = refresh.last().first().toString();
    EXPECT_TRUE(sWritten.startsWith(sOut + QLatin1Char('/')) && !sWritten.contains("//"))
        << sWritten.toStdString();
    EXPECT_TRUE(sWritten.endsWith(QStringLiteral("_1.png"))) << sWritten.toStdString();
    EXPECT_FALSE(listPremade.contains(sWritten));
    EXPECT_EQ(readPhoto(sWritten).tempFrame, before.tempFrame);
    for (const QString& sPremade : listPremade) {
        EXPECT_EQ(readWholeFile(sPremade), QByteArray("premade"));
    }
}

// The Save as question starts where the user found the photo, whatever the current directory;
// when that folder is gone (a camera's drive taken out), in the pictures folder.
TEST_F(OfflinePage, SaveAsAsksFromThePhotosFolder) {
    const QString sCamera = dir.filePath(QStringLiteral("camera/DCIM"));
    const QStringList listPath = makePhotos(1, QStringLiteral("camera/DCIM"));
    import(listPath);
    // If the two were the same folder, the result could not tell the photo's folder from the
    // current directory.
    ASSERT_NE(QDir::currentPath(), sCamera);
    sChosenDir.clear();  // each question cancelled: only where it starts matters here
    page->slot_btnOfflineSaveAs();
    EXPECT_EQ(nDirQuestions, 1);
    EXPECT_EQ(sAskedFrom, sCamera);

    // Points the application's folders into the scratch directory, so the fallback is a known path
    // and not the real user folder.
    AppPaths::setRootDir(dir.filePath(QStringLiteral("user")));
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("camera"))).removeRecursively());
    page->slot_btnOfflineSaveAs();
    // Read before the root is put back, because the import folder follows the root that is set at
    // that moment.
    const QString sFallback = AppPaths::importDir();
    AppPaths::setRootDir(QString());
    EXPECT_EQ(nDirQuestions, 2);
    EXPECT_EQ(sAskedFrom, sFallback);
    EXPECT_EQ(sFallback, dir.filePath(QStringLiteral("user")));
}

// The file is renamed on disk first and the page told afterwards, as for a rename in the library.
// The open photo must follow to the new path.
TEST_F(OfflinePage, RenameThenSaveWritesTheNewPath) {
    const QStringList listPath = makePhotos(2);
    import(listPath);
    const QString sNew = dir.filePath(QStringLiteral("renamed.png"));
    ASSERT_TRUE(QFile::rename(listPath[0], sNew));
    page->slot_resetAnalysisFileByReName(sNew, QStringLiteral("renamed.png"), listPath[0],
                                         QStringLiteral("p0.png"));
    EXPECT_EQ(page->getCurFileItemInfo().sFilePath, sNew);
    EXPECT_EQ(page->getVideoViewWidget()->getVideoItemName(), QStringLiteral("renamed.png"));
    page->slot_btnOfflineSave();
    EXPECT_EQ(toastText(), QStringLiteral("图片保存成功"));
    // A save that still used the old path would bring the old file back.
    EXPECT_FALSE(QFileInfo::exists(listPath[0]));
    EXPECT_TRUE(QFileInfo::exists(sNew));
}

// Deletions made in the library reach the page as a list of paths. Only when the shown photo is
// among them may the page open another one.
TEST_F(OfflinePage, LibraryDeletionsReopenOnlyForTheShownPhotoAndKeepTilesWhole) {
    const QStringList listPath = makePhotos(8);
    import(listPath);
    QTempValueWidget* pReadouts = page->getTempValueWidget();
    page->slot_btnOfflinePoint();
    ASSERT_EQ(pReadouts->getTempValueItemData().size(), 1);
    // A point drawn by the user (unsaved) is kept when another photo goes.
    QWidget* pViewport = page->getVideoViewWidget()->getCameraView()->viewport();
    // With the point tool active, a click on the viewport adds a second point that exists nowhere
    // on disk; opening the photo again would lose it.
    QTest::mouseClick(pViewport, Qt::LeftButton, Qt::NoModifier, QPoint(100, 120));
    const int nRows = pReadouts->getTempValueItemData().size();
    ASSERT_EQ(nRows, 2);

    // Another photo, spelled through "./", a tileless one, and a file the page never had.
    page->slot_resetAnalysisFileByDelete({dir.path() + QStringLiteral("/./p3.png"), listPath[7],
                                          dir.filePath(QStringLiteral("other.png"))});
    // Of eight photos p3 and p7 go. The third path has no record and must change nothing.
    EXPECT_EQ(page->getPhotoRecords().size(), 6);
    EXPECT_EQ(page->getCurFileItemInfo().sFileName, QStringLiteral("p0.png"));
    EXPECT_EQ(pReadouts->getTempValueItemData().size(), nRows);
    // p3 had a tile and p7 had none, so p6 moves up into the free place and six records have six
    // tiles.
    EXPECT_EQ(page->getPhotoList()->count(), 6);
    EXPECT_EQ(tilesWithRecord(false), 6);
    QScrollBar* pBar = page->getPhotoList()->verticalScrollBar();
    // There is nothing left to load, so scrolling to the end must not make a second tile for a
    // photo.
    pBar->setValue(pBar->maximum());
    EXPECT_EQ(page->getPhotoList()->count(), 6);
    EXPECT_EQ(tilesWithRecord(false), 6);

    // The shown photo: the next one opens.
    page->slot_resetAnalysisFileByDelete({listPath[0]});
    EXPECT_EQ(page->getPhotoRecords().size(), 5);
    EXPECT_TRUE(page->isShowPhoto());
    EXPECT_NE(page->getCurFileItemInfo().sFileName, QStringLiteral("p0.png"));
    EXPECT_EQ(tilesWithRecord(false), 5);
}

// Sets the ruler bounds in one unit, switches to another and reads from the saved photo both the
// bounds and the unit they are in.
TEST_F(OfflinePage, RulerBoundsFollowAUnitChangeIntoTheSavedPhoto) {
    const QString sPath = makePhotos(1).first();
    import({sPath});
    page->slot_setTempValueFromRuler(40.0f, 20.0f, true);
    // The global is changed before the slot runs, so that code reading either of them sees the new
    // unit.
    g_nTempUnitType = 1;
    page->slot_resetTemperatureUnit(1);
    page->slot_btnOfflineSave();
    const PhotoDataParam data = readPhoto(sPath).data;
    EXPECT_TRUE(data.bIsUseRuler);
    EXPECT_EQ(data.nTempUnitIdRuler, 1);
    // 40 °C becomes 40 + 273.15 = 313.15 K, and 20 °C becomes 293.15 K. The tolerance covers float
    // rounding.
    EXPECT_NEAR(data.fMaxTempRuler, 313.15f, 0.01f);
    EXPECT_NEAR(data.fMinTempRuler, 293.15f, 0.01f);
}

// A pending request for a comparison photo decides what the next import means, so the test tries
// it with a video, first pending and then withdrawn.
TEST_F(OfflinePage, ComparisonSelectionAndLeavingComparison) {
    import(makePhotos(2));
    page->slot_btnOfflineContrast(true);
    page->slot_setSelectPhoto();
    const QStringList listVideo = makeVideos(1);
    import(listVideo);  // a video offered for comparison
    EXPECT_EQ(toastText(), QStringLiteral("暂不支持视频的对比分析，请更换为图片素材"));
    // The refused video must not slip into the video list instead.
    EXPECT_TRUE(page->getVideoRecords().isEmpty());

    // Leaving comparison forgets the request: the next import is an import.
    page->slot_setSelectPhoto();
    page->slot_btnOfflineContrast(false);
    EXPECT_FALSE(page->isSelectContrastPhoto());
    import(listVideo);
    // The very file refused before now comes in, which shows that the refusal belonged to the
    // request and not to the file.
    EXPECT_EQ(page->getVideoRecords().size(), 1);
    EXPECT_EQ(page->getFileMode(), 1);
}

// Opens full screen for the video view and for the camera view and checks that the dialog shows
// the same scene object as the left cell.
TEST_F(OfflinePage, FullScreenShowsTheLeftCellsVideoOrCameraScene) {
    import(makePhotos(1));
    QVideoViewWidget* pCell = page->getVideoViewWidget();
    const struct {
        // The page index picks the view: 2 is the video view and 1 the camera view.
        int nPageIndex;
        QGraphicsScene* pScene;
    } cases[] = {{2, pCell->getVideoView()->scene()}, {1, pCell->getCameraView()->scene()}};
    for (const auto& c : cases) {
        QGraphicsScene* pShown = nullptr;
        QString sTitle;
        // The slot returns only after the dialog is closed, so the timer has to be queued before
        // the call. It fires inside the dialog's event loop, looks at the dialog and closes it.
        QTimer::singleShot(0, [&] {
            auto* pDialog = qobject_cast<QFullScreenShow*>(QApplication::activeModalWidget());
            ASSERT_NE(pDialog, nullptr);
            pShown = pDialog->getGraphicsView()->scene();
            for (QLabel* pLabel : pDialog->findChildren<QLabel*>()) {
                sTitle += pLabel->text();
            }
            pDialog->on_btnCloseFullScreen_clicked();
        });
        page->slot_fullScreenByVideo(c.nPageIndex, QStringLiteral("p0.png"));
        // `pShown` stays null if the timer found no dialog, so this check also fails when nothing
        // was opened.
        EXPECT_EQ(pShown, c.pScene) << c.nPageIndex;
        EXPECT_TRUE(sTitle.contains(QStringLiteral("p0.png")));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// A file's name is shown as written wherever the page shows it, also when it looks like markup:
// the file rows and their tool tips, the cell titles (the whole name in the tool tip of a cut
// one), the comparison list's title and the full-screen title.
TEST_F(OfflinePage, NamesThatLookLikeMarkupAreShownAsWritten) {
    const QString names[] = {
        QStringLiteral("<b>roof & a<i.png"),
        QStringLiteral("a &lt; b.png"),
        QStringLiteral(
            "<font color=red>north wall of the old boiler house, seen from the yard.png"),
        QStringLiteral("VX_00001.png"),
    };
    QStringList listPath;
    for (const QString& sName : names) {
        listPath << makePhoto(sName, QStringLiteral(R"([{"id":1,"type":"P","x":20,"y":40}])"));
    }
    // The whole name a title stands for: its text, or its tool tip where the text is cut.
    auto wholeTitle = [](QLabel* pLabel) {
        return pLabel->toolTip().isEmpty() ? pLabel->text() : shownText(pLabel->toolTip());
    };

    import(listPath);
    QStringList rowNames;
    for (QFileItemWidget* pRow : page->findChildren<QFileItemWidget*>()) {
        auto* pText = pRow->findChild<QLabel*>(QStringLiteral("labelFileItemToText"));
        ASSERT_NE(pText, nullptr);
        SCOPED_TRACE(pRow->fileName().toStdString());
        // Checks how the label draws its text, since a label left to detect the format by itself
        // may take such a name for rich text.
        EXPECT_TRUE(paintsAsPlainText(pText));
        // The tool tip is compared by the text it shows, not by its source, so it may hold escaped
        // characters as long as the reader sees the name.
        EXPECT_EQ(shownText(pText->toolTip()), pRow->fileName());
        rowNames << pRow->fileName();
    }
    rowNames.sort();
    QStringList sortedNames(std::begin(names), std::end(names));
    sortedNames.sort();
    // Both lists are sorted because findChildren() need not follow the order of the rows. Equality
    // also proves that no name is missing or shown twice.
    EXPECT_EQ(rowNames, sortedNames);

    QVideoViewWidget* pLeft = page->getVideoViewWidget();
    QVideoViewWidget* pRight = page->getVideoViewWidgetContrast();
    auto* pLeftTitle = pLeft->findChild<QLabel*>(QStringLiteral("labelVideoItemName"));
    auto* pRightTitle = pRight->findChild<QLabel*>(QStringLiteral("labelVideoItemName"));
    auto* pListTitle = page->getTempValueWidgetContrast()->findChild<QLabel*>(
        QStringLiteral("labelTempValueFileTitle"));
    ASSERT_TRUE(pLeftTitle != nullptr && pRightTitle != nullptr && pListTitle != nullptr);
    QListWidget* pList = page->getPhotoList();
    // Four photos stay below the six tiles that an import makes, so every row has its tile without
    // scrolling.
    ASSERT_EQ(pList->count(), int(std::size(names)));
    for (int i = 0; i < pList->count(); ++i) {
        auto* pRow = qobject_cast<QFileItemWidget*>(pList->itemWidget(pList->item(i)));
        ASSERT_NE(pRow, nullptr);
        const QString sName = pRow->fileName();
        SCOPED_TRACE(sName.toStdString());
        page->slot_listWidgetPhotoFileByOffine_itemClicked(pList->item(i));
        ASSERT_EQ(pLeft->getVideoItemName(), sName);
        EXPECT_TRUE(paintsAsPlainText(pLeftTitle));
        EXPECT_EQ(wholeTitle(pLeftTitle), sName);

        // Compared with itself: the right cell and its list name it too.
        page->slot_btnOfflineContrast(true);
        // The same file is already in the list, yet as a comparison photo it has to be accepted
        // and not dropped as a duplicate.
        page->slot_setSelectPhoto();
        import({pRow->filePath()});
        ASSERT_EQ(pRight->getVideoItemName(), sName);
        EXPECT_TRUE(paintsAsPlainText(pRightTitle));
        EXPECT_EQ(wholeTitle(pRightTitle), sName);
        EXPECT_TRUE(paintsAsPlainText(pListTitle));
        EXPECT_EQ(wholeTitle(pListTitle), QStringLiteral("区域温度 ℃(%1)").arg(sName));
        // Comparison ends before the next row is clicked, so each name starts from the single
        // view.
        page->slot_btnOfflineContrast(false);

        // Set in the timer after its own checks for dialog and title. Without it, a callback that
        // never ran or left early would go unnoticed.
        bool bShown = false;
        QTimer::singleShot(0, [&] {
            auto* pDialog = qobject_cast<QFullScreenShow*>(QApplication::activeModalWidget());
            ASSERT_NE(pDialog, nullptr);
            auto* pTitle = pDialog->findChild<QLabel*>(QStringLiteral("labelFullScreenTitle"));
            ASSERT_NE(pTitle, nullptr);
            bShown = true;
            EXPECT_EQ(pTitle->text(), sName);
            EXPECT_TRUE(paintsAsPlainText(pTitle));
            pDialog->on_btnCloseFullScreen_clicked();
        });
        page->slot_fullScreenByVideo(1, sName);
        EXPECT_TRUE(bShown);
    }
}

// Zooms far past the limit in both modes; comparison allows fewer steps than the single view.
TEST_F(OfflinePage, ZoomStopsAtSevenInComparisonAndTakesTheExtraStepAlone) {
    import(makePhotos(1));
    QCameraGraphicsView* pLeft = page->getVideoViewWidget()->getCameraView();
    QCameraGraphicsView* pRight = page->getVideoViewWidgetContrast()->getCameraView();
    // The mode and the highest step it allows. Comparison comes twice to show that its limit holds
    // again after the higher one was used.
    const struct {
        bool bIsContrast;
        int nTop;
    } cases[] = {{true, 7}, {false, 14}, {true, 7}};
    for (const auto& c : cases) {
        page->slot_btnOfflineContrast(c.bIsContrast);
        // Switching the mode must start again at step 5: the case before ended one below its top,
        // at 6 or 13.
        EXPECT_EQ(pLeft->getZoomStep(), 5);
        // Twelve steps from 5 would reach 17, past both limits, so the loop stops at 7 or 14 only
        // if the page holds the limit.
        for (int i = 0; i < 12; ++i) {
            page->slot_btnOfflineEnlarge();
        }
        EXPECT_EQ(pLeft->getZoomStep(), c.nTop) << c.bIsContrast;
        // The right cell follows the zoom in the single view too, although it is not in use there.
        EXPECT_EQ(pRight->getZoomStep(), c.nTop) << c.bIsContrast;
        page->slot_btnOfflineZoomout();
        EXPECT_EQ(pLeft->getZoomStep(), c.nTop - 1);
    }
}

// A photo that was open before the switch to the videos must be neither saved over nor copied.
TEST_F(OfflinePage, SaveDoesNothingWhileAVideoIsShown) {
    const QString sPhoto = makePhotos(1).first();
    QStringList listPath = makeVideos(1);
    listPath << sPhoto;
    import(listPath);
    const QByteArray before = readWholeFile(sPhoto);
    // The mixed import ends on the photo list with the photo open, so the video tab is clicked to
    // leave that photo behind.
    page->findChild<QPushButton*>(QStringLiteral("btnVideoFileByOffine"))->click();
    ASSERT_EQ(page->getFileMode(), 1);
    QSignalSpy refresh(page.get(), &QOfflineAnalysisWidget::signal_refreshDocument);
    sChosenDir = dir.path();
    page->slot_btnOfflineSave();
    page->slot_btnOfflineSaveAs();
    EXPECT_TRUE(refresh.isEmpty());
    // Save as must return before it asks for a folder; the chosen folder is valid, so a question
    // would have led to a file.
    EXPECT_EQ(nDirQuestions, 0);
    EXPECT_EQ(readWholeFile(sPhoto), before);
}

// Videos narrower than the scaler's vector stores in the video list: every tile holds its video's
// first frame at the video's own size and shows it (a sanitizer build reports a scaler write past
// the frame).
TEST_F(OfflinePage, NarrowVideosGetTilesWithTheirFirstFrame) {
    ASSERT_TRUE(testclips::makeClips(dir.path(), testclips::narrowSizes()));
    QStringList listPath;
    for (const QSize& size : testclips::narrowSizes()) {
        listPath << dir.filePath(testclips::sizeName(size) + QStringLiteral(".mp4"));
    }
    import(listPath);
    ASSERT_EQ(page->getFileMode(), 1);
    QListWidget* pList = page->getVideoList();
    // Tiles are loaded in batches as the bar reaches its end. Each pass has to add at least one,
    // otherwise the loop would never finish and the ASSERT ends it.
    while (pList->count() < listPath.size()) {
        const int nCount = pList->count();
        page->slot_videoFileItemLoadingByScrollBar(pList->verticalScrollBar()->maximum());
        ASSERT_GT(pList->count(), nCount);
    }
    for (int row = 0; row < pList->count(); ++row) {
        auto* pTile = qobject_cast<QFileItemWidget*>(pList->itemWidget(pList->item(row)));
        ASSERT_NE(pTile, nullptr);
        const FileItemInfo info = page->getVideoRecords().value(pTile->itemIndex());
        SCOPED_TRACE(info.sFileName.toStdString());
        // The file name carries the size: "64x48.mp4" without its last four characters splits into
        // 64 and 48.
        const QStringList sides = info.sFileName.chopped(4).split(QLatin1Char('x'));
        ASSERT_EQ(sides.size(), 2);
        // The tile keeps the frame at the size of the video; only the picture label may show it
        // scaled.
        EXPECT_EQ(pTile->getVideoFrameImage().size(), QSize(sides[0].toInt(), sides[1].toInt()));
        auto* pPicture = pTile->findChild<QLabel*>(QStringLiteral("labelFileItemToPhoto"));
        ASSERT_NE(pPicture, nullptr);
        EXPECT_FALSE(pPicture->pixmap(Qt::ReturnByValue).isNull());
    }
}

// Whether a path is a photo or a video has to follow from the file itself, because here the folder
// name ends in ".png".
TEST_F(OfflinePage, LibraryChangesFindAVideoInAFolderNamedLikeAPhoto) {
    const QString sFolder = dir.filePath(QStringLiteral("trip.png"));
    ASSERT_TRUE(QDir().mkpath(sFolder));
    const QString sVideo = sFolder + QStringLiteral("/clip.mp4");
    QFile(sVideo).open(QIODevice::WriteOnly);
    import({sVideo});
    ASSERT_EQ(page->getVideoRecords().size(), 1);

    // Renamed on disk first, then reported. Taken for a photo, the path would be looked up among
    // the photos and the video record would keep its old name.
    const QString sRenamed = sFolder + QStringLiteral("/clip2.mp4");
    ASSERT_TRUE(QFile::rename(sVideo, sRenamed));
    page->slot_resetAnalysisFileByReName(sRenamed, QStringLiteral("clip2.mp4"), sVideo,
                                         QStringLiteral("clip.mp4"));
    EXPECT_EQ(page->getVideoRecords().first().sFilePath, sRenamed);
    EXPECT_EQ(page->getVideoViewWidget()->getVideoItemName(), QStringLiteral("clip2.mp4"));

    ASSERT_TRUE(QFile::remove(sRenamed));
    // The file is already gone when the page hears of it, so the record has to be found without
    // the file on disk.
    page->slot_resetAnalysisFileByDelete({sRenamed});
    EXPECT_TRUE(page->getVideoRecords().isEmpty());
    EXPECT_EQ(page->getVideoList()->count(), 0);
    // Page 3 is the empty video page; 2 would be the one for photos.
    EXPECT_EQ(stack(*page, "stackedWidgetFileByOffine")->currentIndex(), 3);
}

// Events run between two tiles of an import, so a deletion can arrive while records are still
// being completed.
TEST_F(OfflinePage, ALibraryDeletionDuringTheTilePauseLeavesNoHalfMadeRecord) {
    const QStringList listPath = makePhotos(3);
    int nPause = 0;
    // Replaces the hook of the fixture. In the second pause it deletes p0 and p1, in the middle of
    // the import.
    QOfflineAnalysisWidget::setTilePauseHook([&] {
        // Counted before the comparison and tested for equality, so the deletion happens once,
        // even if handling it leads to another pause.
        if (++nPause == 2) {
            page->slot_resetAnalysisFileByDelete({listPath[0], listPath[1]});
        }
    });
    import(listPath);
    // The exact number of records is left open; what counts is that records and tiles agree.
    EXPECT_EQ(page->getPhotoList()->count(), page->getPhotoRecords().size());
    EXPECT_EQ(tilesWithRecord(false), page->getPhotoList()->count());
    for (const FileItemInfo& record : page->getPhotoRecords()) {
        // A record with a negative index or without a path would be one that was never filled in,
        // or was brought back after its deletion.
        EXPECT_GE(record.nIndex, 0);
        EXPECT_FALSE(record.sFilePath.isEmpty());
    }
    // p2 is not among the deleted photos, so an empty map would mean that the import had lost it.
    EXPECT_FALSE(page->getPhotoRecords().isEmpty());
}

// A language change sets the texts of the page again and must not put the default title over the
// name of a comparison photo.
TEST_F(OfflinePage, LanguageChangeKeepsTheComparisonPhotosName) {
    import(makePhotos(1));
    page->slot_btnOfflineContrast(true);
    page->slot_setSelectPhoto();
    import({makePhoto(QStringLiteral("cmp.png"), QString())});
    QVideoViewWidget* pRight = page->getVideoViewWidgetContrast();
    ASSERT_EQ(pRight->getVideoItemName(), QStringLiteral("cmp.png"));
    // sendEvent() delivers the event before it returns, and the same event object can be sent
    // again below.
    QEvent event(QEvent::LanguageChange);
    QApplication::sendEvent(page.get(), &event);
    EXPECT_EQ(pRight->getVideoItemName(), QStringLiteral("cmp.png"));
    EXPECT_EQ(page->getTempValueWidgetContrast()->getTempValueTitle(),
              QStringLiteral("区域温度 ℃(cmp.png)"));

    page->slot_btnOfflineContrast(false);
    page->slot_btnOfflineContrast(true);  // a fresh comparison cell
    QApplication::sendEvent(page.get(), &event);
    // Leaving comparison has dropped the photo, so the same event now gives the cell its default
    // title again.
    EXPECT_EQ(pRight->getVideoItemName(), QStringLiteral("对比分析"));
}

// The seven tool slots act on both cells in comparison and on the left cell alone outside it.
TEST_F(OfflinePage, DrawingToolsReachTheComparisonCellOnlyInComparison) {
    import(makePhotos(1));
    QVideoViewWidget* pLeft = page->getVideoViewWidget();
    QVideoViewWidget* pRight = page->getVideoViewWidgetContrast();
    // Pointers to the member slots, so one loop can run through the tools in order; the last is
    // the move tool.
    const std::vector<void (QOfflineAnalysisWidget::*)()> tools{
        &QOfflineAnalysisWidget::slot_btnOfflinePoint,
        &QOfflineAnalysisWidget::slot_btnOfflineLine,
        &QOfflineAnalysisWidget::slot_btnOfflineRectangle,
        &QOfflineAnalysisWidget::slot_btnOfflineCircle,
        &QOfflineAnalysisWidget::slot_btnOfflinePolygon,
        &QOfflineAnalysisWidget::slot_btnOfflineTrack,
        &QOfflineAnalysisWidget::slot_btnOfflineMove};
    page->slot_btnOfflineContrast(true);
    for (auto tool : tools) {
        (page.get()->*tool)();
        // The modes are compared with each other and not with fixed values, so the test does not
        // depend on the numbers behind the tools.
        EXPECT_EQ(pRight->getDrawMode(), pLeft->getDrawMode());
    }
    page->slot_btnOfflineContrast(false);
    // Both cells still have the move tool from the end of the loop. Choosing the rectangle now has
    // to change the left one and leave the right one alone.
    const int nRightMode = pRight->getDrawMode();
    page->slot_btnOfflineRectangle();
    EXPECT_NE(pLeft->getDrawMode(), nRightMode);
    EXPECT_EQ(pRight->getDrawMode(), nRightMode);
}

TEST_F(OfflinePage, AComparisonFileWithoutAPhotoIsRefusedAndTheRightListStaysHidden) {
    import(makePhotos(1));
    // Has a point of its own, so the list on the right has a row to show before a broken file
    // takes its place.
    const QString sGood =
        makePhoto(QStringLiteral("cmp.png"), R"([{"id":1,"type":"P","x":9,"y":9}])");
    const QByteArray good = readWholeFile(sGood);
    // A text file named like a photo, and a photo cut short inside its picture.
    const struct {
        const char* name;
        QByteArray bytes;
    } broken[] = {{"notes.png", QByteArray("not a photo\n")}, {"cut.png", good.left(200)}};
    QTempValueWidget* pRightList = page->getTempValueWidgetContrast();
    QVideoViewWidget* pRight = page->getVideoViewWidgetContrast();
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        page->slot_btnOfflineContrast(true);
        // After a good comparison photo, so that a list and a picture are there to lose.
        page->slot_setSelectPhoto();
        import({sGood});
        ASSERT_TRUE(pRightList->isVisible());
        const QString sBroken = dir.filePath(QLatin1String(b.name));
        QFile file(sBroken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(b.bytes);
        file.close();
        // Made after the good photo was imported, so a count of 0 concerns the broken file alone:
        // the left photo is still open and its title state must not change.
        QSignalSpy titleStatus(page.get(), &QOfflineAnalysisWidget::signal_setOfflineTitleStatus);
        page->slot_setSelectPhoto();
        import({sBroken});
        EXPECT_EQ(toastText(), QVideoViewWidget::unreadableFileText());
        EXPECT_FALSE(pRightList->isVisible());
        EXPECT_EQ(titleStatus.count(), 0);
        // The right cell offers to pick a photo again.
        EXPECT_EQ(pRight->getStackedWidgetCameraView()->currentIndex(), 0);
        // The refused file must not end up as an ordinary import either.
        EXPECT_TRUE(page->getVideoRecords().isEmpty());
        page->slot_btnOfflineContrast(false);
    }
}

// A click on the empty cell has to emit one request, and the page must then wait for a comparison
// photo.
TEST_F(OfflinePage, OneClickOnTheEmptyComparisonCellAsksForOnePhoto) {
    import(makePhotos(1));
    page->slot_btnOfflineContrast(true);
    QSignalSpy asks(page.get(), &QOfflineAnalysisWidget::signal_setSelectPhoto);
    QVideoViewWidget* pRight = page->getVideoViewWidgetContrast();
    // The icon and, around it, the empty area: each click asks once.
    for (const char* name : {"labelNoCameraViewIcon", "widgetNoCameraView"}) {
        auto* pTarget = pRight->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(pTarget, nullptr) << name;
        // Cleared for each target. A mouse event that the icon ignores goes on to its parent, so
        // if both reacted to one click the count would be 2.
        asks.clear();
        QTest::mouseClick(pTarget, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        EXPECT_EQ(asks.count(), 1) << name;
    }
    EXPECT_TRUE(page->isSelectContrastPhoto());
}

// ---- damaged photos --------------------------------------------------------------------------

namespace {

// The peak memory of the process so far, which never falls. Linux reports it in KiB, hence the
// factor 1024.
qint64 maxRssBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// One row of the table below: a file, what the page must make of it, and optionally a change made
// behind the page's back.
struct DamagedPhoto {
    const char* kind;
    QString sPath;
    bool bOpens;         // shown (perhaps without what could not be read) rather than refused
    QString sMessage;    // said where it is opened; empty: nothing to say
    QString sSaveBlock;  // why Save in place is refused; empty: it saves
    // Another program changes the file while it is shown; returns what then stands at the path.
    std::function<QByteArray()> fnChangeWhileOpen;
};

// Whether the file holds exactly `bytes`, read piece by piece: a copy of a large file for each
// look would be counted against the memory bound.
bool fileHolds(const QString& sPath, const QByteArray& bytes) {
    QFile file(sPath);
    // With equal sizes checked first, the loop needs to look no further than `bytes`; a longer
    // file has already been refused.
    if (!file.open(QIODevice::ReadOnly) || file.size() != bytes.size()) {
        return false;
    }
    char piece[64 * 1024];
    for (qint64 nPos = 0; nPos < bytes.size();) {
        const qint64 n = file.read(piece, sizeof(piece));
        // Zero or less means a read error or a file that became shorter meanwhile; both count as
        // different content, and the loop cannot hang.
        if (n <= 0 || std::memcmp(piece, bytes.constData() + nPos, size_t(n)) != 0) {
            return false;
        }
        nPos += n;
    }
    return true;
}

// Dates a file back, so that any later write gives it another modification time.
void dateBack(const QString& sPath) {
    // Access and modification time are both set to a moment far in the past, in seconds and
    // nanoseconds.
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(sPath).constData(), times, 0), 0);
}

}  // namespace

// Every row is opened where a user meets a photo: the library tile, the offline page, the
// comparison on the offline and the live page; then Save and Save as. A file is written only by
// a save of what was read whole from the file still at its path, each open costs at most a
// second of CPU, and whatever could not be read is said where the photo is shown.
TEST_F(OfflinePage, DamagedPhotosAreNeverWrittenAndCostBoundedWork) {
    // Has no shapes, so any point found later comes from the row's own data.
    const QString sGood = makePhoto(QStringLiteral("good.png"), R"([])");
    const QByteArray good = readWholeFile(sGood);
    // Another photo, with another frame, that replaces one while it is shown.
    const QString sOtherSource = dir.filePath(QStringLiteral("other-source.png"));
    // Differs from the good photo in frame, shape and picture, so data taken from the wrong file
    // shows in any of the comparisons.
    ASSERT_TRUE(writePhotoFixture(sOtherSource, std::vector<uint8_t>(256 * 192 * 2, 0x41),
                                  QStringLiteral(R"([{"id":1,"type":"P","x":5,"y":5}])"),
                                  PhotoDataParam(), makeSourcePicture(7)));
    const QByteArray other = readWholeFile(sOtherSource);
    ASSERT_TRUE(QFile::remove(sOtherSource));

    // Writes a row's file and dates it back, so that a later write by another program is seen even
    // if it follows at once.
    auto write = [&](const char* name, const QByteArray& bytes) {
        const QString sPath = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(writeWholeFile(sPath, bytes));
        dateBack(sPath);
        return sPath;
    };
    const QByteArray garbled = photoWithUndecodablePicture(good);
    // The helper returns nothing when it could not build the damage; without this check an empty
    // file would be tested instead.
    ASSERT_FALSE(garbled.isEmpty());
    // Shapes far over what a photo holds: the first three of each kind come first.
    const QByteArray manyShapes = photoWithShapes(good, 16 * 1024 * 1024 / 34);
    // Changes a colon into a semicolon: the text keeps its length but is no longer valid JSON.
    const QByteArray badData = photoWithTextByte(good, ThermalPhotoFile::kMarkerDataJson, ':', ';');
    const QByteArray badShapes =
        photoWithTextByte(photoWithShapes(good, 4), ThermalPhotoFile::kMarkerItemJson, ':', ';');
    ASSERT_FALSE(badData.isEmpty() || badShapes.isEmpty());
    // A 60 MB photo (under the size cap) of 5 M empty chunks.
    const QByteArray manyChunks = photoWithEmptyChunks(good, 5000000);

    const QString sUnreadable = QVideoViewWidget::unreadableFileText();
    const QString sShapesNotice = QStringLiteral("照片的测量形状未能完整读取");
    const QString sShapesBlock =
        QStringLiteral("照片的测量形状未能完整读取，保存会丢失它们，请另存为");
    const QString sChangedBlock =
        QStringLiteral("文件在打开后已被其他程序更改，不能覆盖保存，请另存为");
    const QString sNotOpenBlock = QStringLiteral("文件无法读取，不能保存");
    // Returns the change as a function to run later. The path is captured by value because the
    // parameter ends with this call; `other` lives as long as the test.
    auto copyOver = [&](const QString& sPath) {
        return [&, sPath] {
            QFile file(sPath);  // truncates and writes: the inode stays
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            EXPECT_EQ(file.write(other), other.size());
            return other;
        };
    };
    // The new file is complete before it takes over the path, so the path always holds a whole
    // file, but a different inode.
    auto renameOver = [&](const QString& sPath) {
        return [&, sPath] {
            const QString sTemp = sPath + QStringLiteral(".new");
            EXPECT_TRUE(writeWholeFile(sTemp, other));
            EXPECT_EQ(::rename(QFile::encodeName(sTemp).constData(),
                               QFile::encodeName(sPath).constData()),
                      0);
            return other;
        };
    };
    // For a moment there is no file at the path. As the new one may get the freed inode, the inode
    // number alone cannot show the change.
    auto deleteAndWrite = [&](const QString& sPath) {
        return [&, sPath] {
            EXPECT_TRUE(QFile::remove(sPath));
            EXPECT_TRUE(writeWholeFile(sPath, other));  // the inode is often the one freed
            return other;
        };
    };
    // Named beforehand, because the row and the change it carries need the same path.
    const QString sInPlace = write("in-place.png", good);
    const QString sRenamed = write("renamed-over.png", good);
    const QString sRewritten = write("rewritten.png", good);

    // Three outcomes are mixed here: a sound photo opens without a word, one with damaged shapes
    // opens with a notice and blocks Save in place, and the others are refused with both save
    // buttons blocked. The last three rows open sound and lose Save only after the change.
    const DamagedPhoto photos[] = {
        {"sound photo", write("sound.png", good), true, QString(), QString(), {}},
        {"undecodable picture",
         write("garbled.png", garbled),
         false,
         sUnreadable,
         sNotOpenBlock,
         {}},
        {"text chunk claiming more than the file",
         write("claims.png", photoWithClaimingText(good)),
         false,
         sUnreadable,
         sNotOpenBlock,
         {}},
        {"shape section over the bound",
         write("shapes.png", manyShapes),
         true,
         sShapesNotice,
         sShapesBlock,
         {}},
        {"truncated file",
         write("cut.png", good.left(good.size() - 1000)),
         false,
         sUnreadable,
         sNotOpenBlock,
         {}},
        {"damaged data text",
         write("data.png", badData),
         false,
         QStringLiteral("照片的测量参数已损坏，无法读取"),
         sNotOpenBlock,
         {}},
        {"damaged shapes text",
         write("items.png", badShapes),
         true,
         sShapesNotice,
         sShapesBlock,
         {}},
        {"5 M empty chunks",
         write("chunks.png", manyChunks),
         false,
         sUnreadable,
         sNotOpenBlock,
         {}},
        {"copied over while open", sInPlace, true, QString(), sChangedBlock, copyOver(sInPlace)},
        {"renamed over while open", sRenamed, true, QString(), sChangedBlock, renameOver(sRenamed)},
        {"deleted and written again while open", sRewritten, true, QString(), sChangedBlock,
         deleteAndWrite(sRewritten)},
    };
    QVideoViewWidget* pLeft = page->getVideoViewWidget();
    QVideoViewWidget* pRight = page->getVideoViewWidgetContrast();
    // One live page serves all rows, with its comparison switched on once.
    QOnlineAnalysisWidget live;
    live.resize(1540, 953);
    live.slot_btnOnlineContrast(true);
    QVideoViewWidget* pLiveRight = live.getVideoViewWidgetContrast();
    const QString sOut = dir.filePath(QStringLiteral("saved-as"));
    ASSERT_TRUE(QDir().mkpath(sOut));
    for (const DamagedPhoto& photo : photos) {
        SCOPED_TRACE(photo.kind);
        // Not const: it is replaced when the file changes for a good reason, and always holds what
        // must stand at the path.
        QByteArray before = readWholeFile(photo.sPath);
        // What the parser gets from the bytes, as the reference for both saves. Its result code is
        // not looked at, since the reference is used only for rows that open.
        const ThermalPhotoFile::PhotoFileContent asRead = [&] {
            ThermalPhotoFile::PhotoFileContent content;
            ThermalPhotoFile::parsePhotoBytes(before, content);
            return content;
        }();
        // As the value is a peak, the difference at the end of the row tells how far this row
        // raised it above the rows before.
        const qint64 nRssBefore = maxRssBytes();
        QSignalSpy titleStatus(page.get(), &QOfflineAnalysisWidget::signal_setOfflineTitleStatus);
        QSignalSpy saveStatus(page.get(), &QOfflineAnalysisWidget::signal_setOfflineSaveStatus);
        QSignalSpy refresh(page.get(), &QOfflineAnalysisWidget::signal_refreshDocument);

        // Library tile and its radiometric test.
        double dStart = threadOwnMs();
        const QImage tile = DocumentMedia::loadPictureThumbnail(photo.sPath, QSize(268, 268));
        const bool bRadiometric = ThermalPhotoFile::isRadiometricPhoto(photo.sPath);
        // The limit is on the CPU time of this thread, so a busy machine or a slow disk does not
        // fail the test.
        EXPECT_LE(threadOwnMs() - dStart, 1000.0);
        // Only these two rows give no thumbnail. The photo whose picture cannot be decoded still
        // has a tile although the page refuses to open it.
        EXPECT_EQ(tile.isNull(),
                  std::string(photo.kind) == "text chunk claiming more than the file" ||
                      std::string(photo.kind) == "5 M empty chunks");
        // The library's test decodes no picture.
        EXPECT_EQ(bRadiometric, photo.bOpens || std::string(photo.kind) == "undecodable picture");

        // Offline import: the tile is made and the photo opened on this thread.
        dStart = threadOwnMs();
        import({photo.sPath});
        // What the open said is not covered by the import's own message.
        EXPECT_EQ(toastText(),
                  photo.sMessage.isEmpty() ? QStringLiteral("导入文件成功") : photo.sMessage);
        // Opens the photo a second time by a click on its row, still within the same second of
        // CPU. It is item 0 because each round removes its photo at the end.
        page->slot_listWidgetPhotoFileByOffine_itemClicked(page->getPhotoList()->item(0));
        EXPECT_LE(threadOwnMs() - dStart, 1000.0);
        EXPECT_EQ(pLeft->getVideoItemName(), QFileInfo(photo.sPath).fileName());
        ASSERT_FALSE(titleStatus.isEmpty());
        EXPECT_EQ(titleStatus.last().first().toBool(), photo.bOpens);
        // Full screen only for a photo shown (after a refused one too).
        EXPECT_EQ(pLeft->findChild<QPushButton*>("btnFullScreen")->isHidden(), !photo.bOpens);
        if (!photo.sMessage.isEmpty()) {
            EXPECT_EQ(toastText(), photo.sMessage);
        }
        if (photo.bOpens) {
            EXPECT_EQ(pLeft->getStackedWidgetCameraView()->currentIndex(), 1);
            const int nPoints =
                pLeft->getCameraView()->getItemInfos(PublicDefsData::Shape_Point).size();
            // Of the many shapes in shapes.png three points are kept. The row with damaged shape
            // text loses all of them, and the other rows had none.
            EXPECT_EQ(nPoints, photo.sPath.endsWith(QLatin1String("shapes.png")) ? 3 : 0);
        } else {
            EXPECT_EQ(pLeft->getStackedWidgetCameraView()->currentIndex(), 0);
            // The left cell of a refused photo must not show the icon that invites the user to
            // pick a file.
            EXPECT_FALSE(pLeft->findChild<QLabel*>("labelNoCameraViewIcon")->isVisibleTo(pLeft));
            EXPECT_TRUE(pLeft->loadedPhotoPath().isEmpty());
        }
        // The buttons say why they cannot act.
        ASSERT_FALSE(saveStatus.isEmpty());
        // For a photo that is changed later nothing is blocked yet, so its message is not expected
        // here.
        EXPECT_EQ(saveStatus.last().at(0).toString(),
                  photo.fnChangeWhileOpen ? QString() : photo.sSaveBlock);
        // Save as stays allowed for a photo that opened in part, since a new file cannot damage
        // the old one.
        EXPECT_EQ(saveStatus.last().at(1).toString(), photo.bOpens ? QString() : sNotOpenBlock);

        if (photo.fnChangeWhileOpen) {
            // From here on the other program's bytes are what must survive at the path.
            before = photo.fnChangeWhileOpen();
            // The page notices before any click: Save turns off and says why.
            EXPECT_TRUE(processUntil([&] {
                // The change is noticed while events are handled, so the test runs the event loop
                // until the status arrives, without clicking anything.
                return !saveStatus.isEmpty() && saveStatus.last().at(0).toString() == sChangedBlock;
            }));
            // What was read is still in memory, so Save as remains possible after the change.
            EXPECT_TRUE(saveStatus.last().at(1).toString().isEmpty());
        }

        // Save in place, through the page and in the cell itself.
        dStart = threadOwnMs();
        page->slot_btnOfflineSave();
        EXPECT_LE(threadOwnMs() - dStart, 1000.0);
        if (photo.sSaveBlock.isEmpty()) {
            EXPECT_EQ(toastText(), QStringLiteral("图片保存成功"));
            ASSERT_EQ(refresh.size(), 1);
            const ThermalPhotoFile::PhotoFileContent saved = readPhoto(photo.sPath);
            EXPECT_EQ(saved.tempFrame, asRead.tempFrame);
            EXPECT_EQ(saved.srcImageBytes, asRead.srcImageBytes);
            // This save was allowed to change the file, so the checks further down compare with
            // the new content.
            before = readWholeFile(photo.sPath);
            // Leaves the spy empty, so the one signal expected later belongs to Save as.
            refresh.clear();
        } else {
            EXPECT_TRUE(refresh.isEmpty());
            if (photo.bOpens) {
                EXPECT_EQ(toastText(), photo.sSaveBlock);
                EXPECT_EQ(saveStatus.last().at(0).toString(), photo.sSaveBlock);
            }
            RulerParam ruler;
            // Called on the cell directly, past the page and its buttons: the cell has to refuse
            // by itself and leave the file alone.
            EXPECT_FALSE(pLeft->SavePhoto(&ruler, photo.sPath));
            EXPECT_TRUE(fileHolds(photo.sPath, before));
        }

        // Save as: a new file of what was read, never of what stands at the path now.
        sChosenDir = sOut;
        // Files of earlier rows are already in the folder, so a refused photo is judged by the
        // listing staying the same.
        const QStringList listBefore = QDir(sOut).entryList(QDir::Files);
        dStart = threadOwnMs();
        page->slot_btnOfflineSaveAs();
        EXPECT_LE(threadOwnMs() - dStart, 1000.0);
        if (photo.bOpens) {
            ASSERT_EQ(refresh.size(), 1);
            const ThermalPhotoFile::PhotoFileContent saved =
                readPhoto(refresh.last().first().toString());
            // For a photo changed while open these are the values read at the start; taking them
            // from the path again would give the other photo's frame.
            EXPECT_EQ(saved.tempFrame, asRead.tempFrame);
            EXPECT_EQ(saved.srcImageBytes, asRead.srcImageBytes);
            EXPECT_FLOAT_EQ(saved.data.fCorrectEms, asRead.data.fCorrectEms);
            refresh.clear();
        } else {
            EXPECT_TRUE(refresh.isEmpty());
            EXPECT_EQ(QDir(sOut).entryList(QDir::Files), listBefore);
        }
        // Save as must not touch the source, not even when another program has replaced it.
        EXPECT_TRUE(fileHolds(photo.sPath, before));

        // Comparison on the offline page.
        page->slot_btnOfflineContrast(true);
        page->slot_setSelectPhoto();
        dStart = threadOwnMs();
        import({photo.sPath});
        EXPECT_LE(threadOwnMs() - dStart, 1000.0);
        // False for the changed rows as well: their path now holds the other photo, so the
        // expectations of the row no longer fit.
        const bool bComparedOpens = photo.bOpens && !photo.fnChangeWhileOpen;
        if (!bComparedOpens) {
            // A file changed since is what is opened now: the other photo, sound.
            if (!photo.fnChangeWhileOpen) {
                EXPECT_EQ(toastText(), photo.sMessage);
                EXPECT_EQ(pRight->getStackedWidgetCameraView()->currentIndex(), 0);
                EXPECT_FALSE(page->getTempValueWidgetContrast()->isVisible());
            }
        } else if (!photo.sMessage.isEmpty()) {
            EXPECT_EQ(toastText(), photo.sMessage);
        }
        if (!photo.sSaveBlock.isEmpty() && !photo.fnChangeWhileOpen) {
            RulerParam ruler;
            // The right cell refuses the save under the same conditions as the left one.
            EXPECT_FALSE(pRight->SavePhoto(&ruler, photo.sPath));
        }
        page->slot_btnOfflineContrast(false);

        // Comparison on the live page.
        dStart = threadOwnMs();
        live.slot_setSelectPhotoByOnlineAnalysis({photo.sPath},
                                                 {QFileInfo(photo.sPath).fileName()});
        EXPECT_LE(threadOwnMs() - dStart, 1000.0);
        // A changed file is opened anew here and holds a sound photo, so it has to be shown.
        EXPECT_EQ(pLiveRight->getStackedWidgetCameraView()->currentIndex() == 1,
                  photo.bOpens || bool(photo.fnChangeWhileOpen));
        if (!photo.fnChangeWhileOpen && !photo.sMessage.isEmpty()) {
            QStringList texts;
            for (QLabel* pLabel : live.getToastTip()->findChildren<QLabel*>()) {
                texts << pLabel->text();
            }
            // The labels are not filtered as in the fixture's toast helper, so the message is
            // searched among them and not compared with the whole text.
            EXPECT_TRUE(texts.contains(photo.sMessage)) << texts.join('|').toStdString();
        }
        if (!photo.bOpens) {
            // The live page is shared by all rows, so frame data kept from the photo before would
            // be found here.
            EXPECT_FALSE(pLiveRight->isHaveTempData());
        }

        EXPECT_TRUE(fileHolds(photo.sPath, before));
        // Memory: the file twice and the pictures, with room for the widgets' own.
        EXPECT_LE(maxRssBytes() - nRssBefore, 2 * before.size() + 64ll * 1024 * 1024);
        // Empties the list for the next row, whose photo is then item 0 again.
        page->on_btnDeleteFileItem_clicked();
    }
}

// ---- damaged videos --------------------------------------------------------------------------

namespace {

// Writes the number with its highest byte first, as MP4 box sizes are stored: 64 MiB is 0x04000000
// and gives the bytes 4, 0, 0, 0.
QByteArray be32(quint32 n) {
    const char bytes[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    return QByteArray(bytes, 4);
}

// A 2 GiB file of a few kilobytes on disk: the head of a sound fragmented recording, then
// fragment index boxes of 64 MiB each, all holes, up to 2 GiB.
bool writeSparseVideo(const QString& sPath, const QByteArray& soundHead) {
    QFile file(sPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(soundHead) != soundHead.size()) {
        return false;
    }
    const qint64 nBox = 64ll * 1024 * 1024;
    const qint64 nTotal = 2ll * 1024 * 1024 * 1024;
    // 2 GiB is 32 boxes of 64 MiB, but with the head in front the last would pass the end, so 31
    // are written.
    for (qint64 nPos = soundHead.size(); nPos + nBox <= nTotal; nPos += nBox) {
        // Only the 8 bytes of a box head are written, the size and the type. Seeking over the rest
        // leaves a hole that reads as zeros and takes no disk space on file systems with sparse
        // files.
        if (!file.seek(nPos) || file.write(be32(quint32(nBox)) + "moof") != 8) {
            return false;
        }
    }
    // Extends the file to its full length without writing the bytes in between.
    return file.resize(nTotal);
}

// The offset just past the "moov" box of an MP4 (its first fragment starts there).
qint64 endOfMovieIndex(const QByteArray& bytes) {
    qint64 nPos = 0;
    while (nPos + 8 <= bytes.size()) {
        // The size is stored with its highest byte first and includes the 8 bytes of the head. The
        // cast to quint8 comes first because a negative char would fill the upper bits.
        const qint64 nSize = qint64(
            quint32(quint8(bytes[int(nPos)])) << 24 | quint32(quint8(bytes[int(nPos) + 1])) << 16 |
            quint32(quint8(bytes[int(nPos) + 2])) << 8 | quint32(quint8(bytes[int(nPos) + 3])));
        if (bytes.mid(int(nPos) + 4, 4) == "moov") {
            return nPos + nSize;
        }
        // A box cannot be smaller than its own head. The sizes 0 and 1 have special meanings in
        // MP4 and are not followed here; stopping also keeps the loop from standing still.
        if (nSize < 8) {
            return -1;
        }
        nPos += nSize;
    }
    return -1;
}

}  // namespace

// A video that cannot be read is said where it is opened, under its own name, and nothing of the
// video shown before it stays (picture, length, play); a recording cut short inside a fragment
// still plays. Each is opened or refused within a second of CPU.
TEST_F(OfflinePage, DamagedVideosAreSaidAndShowNothingOfAnotherFile) {
    const QString sSound = dir.filePath(QStringLiteral("sound.mp4"));
    // 75 pictures make the three seconds expected below, which is 25 a second. The green value
    // rises with the picture number, so no two pictures have the same colour.
    ASSERT_TRUE(recordPictures(sSound, 75, [](int i) {
        QImage picture(RecorderThread::kWidth, RecorderThread::kHeight, QImage::Format_RGB32);
        picture.fill(qRgb(40, 60 + i, 80));
        return picture;
    }));
    const QByteArray sound = readWholeFile(sSound);
    const qint64 nIndexEnd = endOfMovieIndex(sound);
    // The offset splits the recording below, and -1 would mean that no movie index was found.
    ASSERT_GT(nIndexEnd, 0);
    // A video whose index is written last (as most cameras and programs write it), cut by an
    // interrupted copy: the index is gone.
    ASSERT_TRUE(testclips::makeClips(dir.path(), {QSize(64, 48)}));
    const QByteArray clip = readWholeFile(dir.filePath(QStringLiteral("64x48.mp4")));

    auto write = [&](const char* name, const QByteArray& bytes) {
        const QString sPath = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(writeWholeFile(sPath, bytes));
        return sPath;
    };
    const QString sSparse = dir.filePath(QStringLiteral("sparse.mp4"));
    ASSERT_TRUE(writeSparseVideo(sSparse, sound.left(int(nIndexEnd))));
    // The first three must be refused. "twice.mp4" puts the recording from byte 24 on behind a
    // head that already has its index. "killed.mp4" keeps two thirds of the recording, and the
    // part before the cut still has to play.
    const struct {
        const char* kind;
        QString sPath;
        bool bOpens;
    } videos[] = {
        {"index written last, cut off", write("cut.mp4", clip.left(clip.size() * 2 / 3)), false},
        {"2 GiB of fragment index, sparse", sSparse, false},
        {"a second movie index", write("twice.mp4", sound.left(int(nIndexEnd)) + sound.mid(24)),
         false},
        {"recording cut inside a fragment", write("killed.mp4", sound.left(sound.size() * 2 / 3)),
         true},
    };
    QVideoViewWidget* pLeft = page->getVideoViewWidget();
    auto* pTotal = pLeft->findChild<QLabel*>(QStringLiteral("labelTimeTotal"));
    auto* pPlay = pLeft->findChild<QPushButton*>(QStringLiteral("btnPlay"));
    ASSERT_NE(pTotal, nullptr);
    ASSERT_NE(pPlay, nullptr);
    for (const auto& video : videos) {
        SCOPED_TRACE(video.kind);
        // The sound recording first: its picture, length and play button are there to lose. The
        // import makes both tiles on this thread.
        const double dImportStart = threadOwnMs();
        import({sSound, video.sPath});
        EXPECT_LE(threadOwnMs() - dImportStart, 1000.0);
        // Both files are in the list now, the sound one in row 0 and the damaged one in row 1,
        // even if the latter cannot be read.
        ASSERT_EQ(page->getFileMode(), 1);
        QListWidget* pList = page->getVideoList();
        ASSERT_EQ(pList->count(), 2);
        page->slot_listWidgetVideoFileByOffine_itemClicked(pList->item(0));
        ASSERT_EQ(pLeft->getVideoItemName(), QStringLiteral("sound.mp4"));
        ASSERT_EQ(pTotal->text(), QStringLiteral("00:00:03"));
        // Page 2 of the cell is the video view, 1 the photo view and 0 the page without a picture.
        ASSERT_EQ(pLeft->getStackedWidgetCameraView()->currentIndex(), 2);

        QSignalSpy titleStatus(page.get(), &QOfflineAnalysisWidget::signal_setOfflineTitleStatus);
        const double dStart = threadOwnMs();
        // Moves from the sound video to the damaged one, so anything the cell fails to reset would
        // still belong to sound.mp4.
        page->slot_playNext();
        EXPECT_LE(threadOwnMs() - dStart, 1000.0);
        // The name changes even when the file is refused, so the message is seen under the name of
        // the file it is about.
        EXPECT_EQ(pLeft->getVideoItemName(), QFileInfo(video.sPath).fileName());
        ASSERT_FALSE(titleStatus.isEmpty());
        EXPECT_EQ(titleStatus.last().first().toBool(), video.bOpens);
        EXPECT_EQ(pPlay->isEnabled(), video.bOpens);
        if (video.bOpens) {
            EXPECT_EQ(pLeft->getStackedWidgetCameraView()->currentIndex(), 2);
            // The remaining length depends on where the cut falls, so the check asks only that it
            // is not zero.
            EXPECT_NE(pTotal->text(), QStringLiteral("00:00:00"));
        } else {
            EXPECT_EQ(toastText(), QVideoViewWidget::unreadableFileText());
            EXPECT_EQ(pLeft->getStackedWidgetCameraView()->currentIndex(), 0);
            // The three seconds of the sound video must not stay on show beside a file that did
            // not open.
            EXPECT_EQ(pTotal->text(), QStringLiteral("00:00:00"));
        }
        // Previous still leads back to the sound one.
        page->slot_playPrevious();
        EXPECT_EQ(pLeft->getVideoItemName(), QStringLiteral("sound.mp4"));
        EXPECT_EQ(pLeft->getStackedWidgetCameraView()->currentIndex(), 2);

        // Library tile.
        const double dTileStart = threadOwnMs();
        QImage tile;
        // The library must judge a file as the page does: a first frame exists exactly for the row
        // that opens.
        EXPECT_EQ(DocumentMedia::getVideoFirstFrame(video.sPath, tile, QSize(268, 268), nullptr),
                  video.bOpens);
        EXPECT_LE(threadOwnMs() - dTileStart, 1000.0);

        // Comparison takes photos only: a video offered there is refused with the same words.
        page->slot_btnOfflineContrast(true);
        page->slot_setSelectPhoto();
        import({video.sPath});
        EXPECT_EQ(page->getVideoViewWidgetContrast()->getStackedWidgetCameraView()->currentIndex(),
                  0);
        page->slot_btnOfflineContrast(false);

        // Removes both videos of this round. sound.mp4 comes again in the next one, and a file
        // still in the list would be skipped as a duplicate, which would spoil the expected count
        // of 2.
        page->on_btnDeleteFileItem_clicked();
        page->on_btnDeleteFileItem_clicked();
    }
}
