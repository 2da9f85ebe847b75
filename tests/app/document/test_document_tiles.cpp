// The library's tile (selection by press and double click, selector on hover, the name on two
// lines), the sort popup (ticks, the order of its signals, hiding) and the import tip (5 s; shown
// at its final shape, its whole text in its bubble, in every language).
#include <gtest/gtest.h>

#include "qt_test_app.h"

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <ostream>
#include <sys/stat.h>
#include <thread>

#include "DocumentListing.h"
#include "DocumentNameLayout.h"
#include "QDocumentImportTip.h"
#include "QDocumentItemWidget.h"
#include "QFileSortDialog.h"
#include "QFileSortItemWidget.h"
#include "event_wait.h"
#include "first_map.h"
#include "language_tour.h"
#include "shown_text.h"

namespace {

testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new QtTestApp);

// Records the tile's signals in the order they come.
struct TileRecorder {
    explicit TileRecorder(QDocumentItemWidget* pTile) {
        QObject::connect(pTile, &QDocumentItemWidget::singal_documentItemSelected,
                         [this](int nIndex, bool bIsSelected) {
                             events << QStringLiteral("selected(%1,%2)")
                                           .arg(nIndex)
                                           .arg(bIsSelected ? "true" : "false");
                         });
        QObject::connect(
            pTile, &QDocumentItemWidget::singal_documentItemDoubleClicked,
            [this](int nIndex) { events << QStringLiteral("doubleClicked(%1)").arg(nIndex); });
    }
    QStringList events;
};

TEST(DocumentItemWidget, PressTogglesAndDoubleClickSelectsThenAsks) {
    QDocumentItemWidget tile;
    tile.setItemIndex(7);
    tile.show();
    TileRecorder recorder(&tile);
    auto* pSelector = tile.findChild<QLabel*>("labelDocumentIsSelected");
    ASSERT_NE(pSelector, nullptr);
    EXPECT_FALSE(pSelector->isVisible());

    QTest::mousePress(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(80, 100));
    QTest::mouseRelease(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(80, 100));
    EXPECT_TRUE(tile.isSelected());
    QTest::mousePress(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(80, 100));
    EXPECT_FALSE(tile.isSelected());
    EXPECT_EQ(recorder.events, QStringList({"selected(7,true)", "selected(7,false)"}));

    // A double click on an unselected tile: the press of its first click selects, then the
    // tile asks for analysis (the platform sends press, release, double click, release).
    recorder.events.clear();
    QTest::mouseClick(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(80, 100));
    QTest::mouseDClick(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(80, 100));
    EXPECT_TRUE(tile.isSelected());
    EXPECT_EQ(recorder.events, QStringList({"selected(7,true)", "doubleClicked(7)"}));

    // On a selected tile the first press deselects, the double click selects again.
    recorder.events.clear();
    QTest::mouseClick(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(80, 100));
    QTest::mouseDClick(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(80, 100));
    EXPECT_TRUE(tile.isSelected());
    EXPECT_EQ(recorder.events, QStringList({"selected(7,false)", "doubleClicked(7)"}));

    // Presses on the name reach the tile too.
    recorder.events.clear();
    auto* pName = tile.findChild<QLabel*>("labelDocumentName2Part");
    QTest::mousePress(pName, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(recorder.events, QStringList({"selected(7,false)"}));

    // setSelectedStatus announces itself as well.
    recorder.events.clear();
    tile.setSelectedStatus(true);
    EXPECT_EQ(recorder.events, QStringList({"selected(7,true)"}));
    EXPECT_TRUE(pSelector->isVisible());
}

TEST(DocumentItemWidget, SelectorShowsOnHoverAndStaysWhenSelected) {
    QDocumentItemWidget tile;
    tile.show();
    auto* pSelector = tile.findChild<QLabel*>("labelDocumentIsSelected");
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&tile, &enter);
    EXPECT_TRUE(pSelector->isVisible());
    QApplication::sendEvent(&tile, &leave);
    EXPECT_FALSE(pSelector->isVisible());
    tile.setSelectedStatus(true);
    QApplication::sendEvent(&tile, &enter);
    QApplication::sendEvent(&tile, &leave);
    EXPECT_TRUE(pSelector->isVisible());
    tile.setSelectedStatus(false);
    EXPECT_FALSE(pSelector->isVisible());
}

TEST(DocumentItemWidget, BadgesAndThumbnail) {
    QDocumentItemWidget tile;
    auto* pVideo = tile.findChild<QLabel*>("labelDocumentVideo");
    auto* pTemp = tile.findChild<QLabel*>("labelTempIcon");
    auto* pLine1 = tile.findChild<QLabel*>("labelDocumentName1Part");
    auto* pImage = tile.findChild<QLabel*>("labelDocumentImage");
    tile.setDocumentImage("/d/v.mp4", true);
    EXPECT_TRUE(pVideo->isVisibleTo(&tile));
    tile.setDocumentImage("/d/p.png", false);
    EXPECT_FALSE(pVideo->isVisibleTo(&tile));

    tile.setDocumentName("p.png", true);
    EXPECT_TRUE(pTemp->isVisibleTo(&tile));
    EXPECT_EQ(pLine1->width(), 140);
    tile.setDocumentName("p.png", false);
    EXPECT_FALSE(pTemp->isVisibleTo(&tile));
    EXPECT_EQ(pLine1->width(), 160);

    QImage thumbnail(160, 212, QImage::Format_RGB32);
    thumbnail.fill(Qt::green);
    tile.setThumbnail(thumbnail);
    EXPECT_TRUE(tile.hasThumbnail());
    EXPECT_EQ(pImage->pixmap(Qt::ReturnByValue).size(), QSize(160, 212));
    tile.clearThumbnail();
    EXPECT_FALSE(tile.hasThumbnail());
    EXPECT_TRUE(pImage->pixmap(Qt::ReturnByValue).isNull());
}

// Each label of a tile paints exactly as a plain label of the same text or picture, font, colours,
// size and alignment does; a name is plain text, never markup.
TEST(DocumentItemWidget, LabelsPaintAsPlainLabels) {
    QDocumentItemWidget tile;
    QImage thumbnail(120, 212, QImage::Format_RGB32);
    thumbnail.fill(QColor(40, 160, 90));
    const struct {
        const char* pName;
        bool bTemp;
        bool bVideo;
        bool bRenamed;
        bool bSelected;
    } cases[] = {
        {"VX_00001.png", true, false, false, false},
        {"<b>bold</b> &amp; <i>x</i>.mp4", false, true, false, true},
        {"a_rather_long_thermal_survey_name_of_the_north_wall.png", true, false, false, false},
        {"renamed_to_something_long_enough_to_wrap.png", false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        const QString sName = QString::fromUtf8(c.pName);
        tile.setDocumentImage("/d/" + sName, c.bVideo);
        tile.setThumbnail(thumbnail);
        tile.setDocumentName(sName, c.bTemp);
        if (c.bRenamed) {
            tile.resetDocumentName(sName);
        }
        tile.setSelectedStatus(c.bSelected);
        int nCompared = 0;
        for (QLabel* pLabel : tile.findChildren<QLabel*>()) {
            SCOPED_TRACE(pLabel->objectName().toStdString());
            QLabel reference;
            reference.setTextFormat(Qt::PlainText);
            reference.setFont(pLabel->font());
            reference.setPalette(pLabel->palette());
            reference.setAlignment(pLabel->alignment());
            reference.setScaledContents(pLabel->hasScaledContents());
            reference.setAutoFillBackground(pLabel->autoFillBackground());
            reference.resize(pLabel->size());
            const QPixmap picture = pLabel->pixmap(Qt::ReturnByValue);
            if (!picture.isNull()) {
                reference.setPixmap(picture);
            } else {
                reference.setText(pLabel->text());
            }
            EXPECT_TRUE(paintedImage(pLabel) == paintedImage(&reference));
            nCompared += pLabel->text().isEmpty() && picture.isNull() ? 0 : 1;
        }
        EXPECT_GE(nCompared, 3);  // the picture, the name and at least one badge or line
    }
}

// Checks the two lines of `sName` against the new tile's rule: the first line is the longest
// prefix whose advance plus 1.5 px a character fits `nWidth1`; the second is the rest, or the
// rest cut so that it fits `nWidth2` with "..." and its allowance.
void expectNewTileLines(const QFontMetrics& metrics, int nWidth1, int nWidth2, const QString& sName,
                        const QString& sLine1, const QString& sLine2) {
    auto width = [&](const QString& s, int n) { return metrics.horizontalAdvance(s) + n + n / 2; };
    if (width(sName, sName.size()) <= nWidth1 || width(sName.left(1), 1) > nWidth1) {
        EXPECT_EQ(sLine1, sName);
        EXPECT_EQ(sLine2, "");
        return;
    }
    // The first line is as long as fits, unless that would end inside the extension: then it
    // ends before the dot.
    int nFits = 1;
    while (width(sName.left(nFits + 1), nFits + 1) <= nWidth1) {
        ++nFits;
    }
    const int nDot = sName.lastIndexOf('.');
    const int k = nDot > 0 && nFits > nDot ? nDot : nFits;
    EXPECT_EQ(sLine1, sName.left(k));
    const QString sRest = sName.mid(k);
    if (width(sRest, sRest.size()) <= nWidth2) {
        EXPECT_EQ(sLine2, sRest);
        return;
    }
    // Cut with "...", or with "…" followed by the extension when some of the name could stay
    // before it.
    const QString sExtension = QChar(0x2026) + sName.mid(sName.lastIndexOf('.'));
    const QString sAfter = sLine2.endsWith(sExtension) ? sExtension : QStringLiteral("...");
    ASSERT_TRUE(sLine2.endsWith(sAfter)) << sLine2.toStdString();
    const QString sCut = sLine2.chopped(sAfter.size());
    EXPECT_TRUE(sRest.startsWith(sCut));
    EXPECT_LT(sCut.size(), sRest.size());
    EXPECT_TRUE(sAfter == "..." || !sCut.isEmpty());
    if (!sCut.isEmpty()) {
        const int n = sCut.size() + (sAfter == "..." ? 0 : sAfter.size());
        EXPECT_LE(metrics.horizontalAdvance(sLine2) + n + 1 + n / 2, nWidth2);
    }
}

TEST(DocumentItemWidget, NamesAreWhiteInsideTheGrid) {
    QListWidget grid;
    auto* pItem = new QListWidgetItem(&grid);
    auto* pTile = new QDocumentItemWidget(&grid);
    grid.setItemWidget(pItem, pTile);
    for (const char* name : {"labelDocumentName1Part", "labelDocumentName2Part"}) {
        auto* pLabel = pTile->findChild<QLabel*>(name);
        EXPECT_EQ(pLabel->palette().color(pLabel->foregroundRole()), QColor(Qt::white)) << name;
    }
}

TEST(DocumentItemWidget, NamesOnTwoLinesCutWithEllipsisWholeInTheToolTip) {
    QDocumentItemWidget tile;
    auto* pLine1 = tile.findChild<QLabel*>("labelDocumentName1Part");
    auto* pLine2 = tile.findChild<QLabel*>("labelDocumentName2Part");
    tile.setDocumentName("a.png", false);
    const QFontMetrics metrics = pLine1->fontMetrics();  // the style sheet's 13 px font
    EXPECT_EQ(pLine1->font().pixelSize(), 13);
    EXPECT_EQ(pLine1->text(), "a.png");
    EXPECT_EQ(pLine2->text(), "");
    EXPECT_EQ(pLine1->toolTip(), "a.png");

    const QString sLong = QStringLiteral("热成像") + QString(80, QLatin1Char('m')) + ".png";
    const QStringList names{"20260101120000.png", "20260101120000_12.png",
                            QStringLiteral("热成像照片热成像照片热成像照片热成像照片.png"), sLong,
                            "a\\b.png"};
    for (const QString& sName : names) {
        for (bool bBadge : {false, true}) {
            SCOPED_TRACE(sName.toStdString() + (bBadge ? " badge" : ""));
            tile.setDocumentName(sName, bBadge);
            EXPECT_EQ(pLine1->width(), bBadge ? 140 : 160);
            expectNewTileLines(metrics, pLine1->width(), 160, sName, pLine1->text(),
                               pLine2->text());
            EXPECT_EQ(pLine1->toolTip(), sName);
            EXPECT_EQ(pLine2->toolTip(), sName);
        }
    }
    tile.setDocumentName(sLong, false);
    EXPECT_TRUE(pLine2->text().endsWith(QString::fromUtf8("….png")));

    // Names of every length around the first line's width: wherever the line would break, the
    // extension stays whole on the second line, on a new tile and on a renamed one, cut or not.
    int nBrokenBeforeDot = 0;
    for (int nDigits = 8; nDigits <= 30; ++nDigits) {
        const QString sName = QString(nDigits, QLatin1Char('4')) + ".png";
        for (bool bBadge : {false, true}) {
            SCOPED_TRACE(sName.toStdString() + (bBadge ? " badge" : ""));
            tile.setDocumentName(sName, bBadge);
            expectNewTileLines(metrics, pLine1->width(), 160, sName, pLine1->text(),
                               pLine2->text());
            for (int nRenamed = 0; nRenamed < 2; ++nRenamed) {
                if (!pLine2->text().isEmpty()) {
                    EXPECT_FALSE(pLine1->text().contains('.')) << pLine1->text().toStdString();
                    EXPECT_TRUE(pLine2->text().endsWith(".png")) << pLine2->text().toStdString();
                    nBrokenBeforeDot += pLine2->text() == ".png" ? 1 : 0;
                }
                tile.resetDocumentName(sName);
            }
        }
    }
    EXPECT_GT(nBrokenBeforeDot, 0);  // some first line had room for part of the extension

    // After a rename: a short name sizes the first line to itself, a long one to 140, and the
    // second line keeps a 12 px margin.
    tile.resetDocumentName("x.png");
    EXPECT_EQ(pLine1->text(), "x.png");
    EXPECT_EQ(pLine2->text(), "");
    EXPECT_EQ(pLine1->width(), metrics.horizontalAdvance("x.png"));
    tile.resetDocumentName(sLong);
    EXPECT_EQ(pLine1->width(), 140);
    EXPECT_TRUE(sLong.startsWith(pLine1->text()));
    EXPECT_TRUE(pLine2->text().endsWith(QString::fromUtf8("….png")));
    EXPECT_TRUE(sLong.mid(pLine1->text().size()).startsWith(pLine2->text().chopped(5)));
    EXPECT_LE(metrics.horizontalAdvance(pLine2->text()) + 12, 160);
    EXPECT_EQ(pLine2->toolTip(), sLong);
}

TEST(DocumentNameLayout, OfflineTileNameIsWholeOrCutToFit) {
    QFont font;
    font.setPixelSize(14);
    const QFontMetrics metrics(font);
    for (const QString& sName : {QStringLiteral("a.png"), QStringLiteral("20260101120000.mp4"),
                                 QString(40, QLatin1Char('w')) + ".png"}) {
        for (int nWidth : {40, 100, 168}) {
            SCOPED_TRACE(sName.toStdString() + " " + std::to_string(nWidth));
            const QString sShown = DocumentNameLayout::elideFileName(metrics, nWidth, sName);
            const int n = sName.size();
            if (metrics.horizontalAdvance(sName) + n + n / 2 <= nWidth) {
                EXPECT_EQ(sShown, sName);
                continue;
            }
            ASSERT_TRUE(sShown.endsWith("..."));
            const QString sCut = sShown.chopped(3);
            EXPECT_TRUE(sName.startsWith(sCut));
            EXPECT_LE(metrics.horizontalAdvance(sShown), nWidth);
        }
    }
}

QFileSortItemWidget* rowWidget(QListWidget* pList, int nRow) {
    return qobject_cast<QFileSortItemWidget*>(pList->itemWidget(pList->item(nRow)));
}

QVector<bool> ticks(QListWidget* pList) {
    QVector<bool> visible;
    for (int i = 0; i < pList->count(); ++i) {
        visible << rowWidget(pList, i)
                       ->findChild<QLabel*>("labelFileSortTick")
                       ->isVisibleTo(rowWidget(pList, i));
    }
    return visible;
}

void clickRow(QListWidget* pList, int nRow) {
    const QRect rect = pList->visualItemRect(pList->item(nRow));
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

TEST(FileSortDialog, TicksTheStoredChoicesAndAnnouncesEachClickThenCloses) {
    QFileSortDialog popup;
    auto* pTypes = popup.findChild<QListWidget*>("listWidgetFileSortType");
    auto* pOrders = popup.findChild<QListWidget*>("listWidgetFileSortOrder");
    ASSERT_TRUE(pTypes && pOrders);
    popup.initFileSortList(PublicDefsData::FileSort_Time, PublicDefsData::FileSortOrder_Descending);
    EXPECT_EQ(ticks(pTypes), QVector<bool>({false, false, false, true}));
    EXPECT_EQ(ticks(pOrders), QVector<bool>({false, true}));
    const QStringList texts{"按文件名", "按文件类型", "按大小", "按修改时间"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rowWidget(pTypes, i)->findChild<QLabel*>("labelFileSortType")->text(), texts[i]);
    }

    QStringList events;
    QObject::connect(&popup, &QFileSortDialog::signal_setFileSortType,
                     [&](PublicDefsData::FileSortType e) { events << QString("type %1").arg(e); });
    QObject::connect(
        &popup, &QFileSortDialog::signal_setFileSortOrder,
        [&](PublicDefsData::FileSortOrderType e) { events << QString("order %1").arg(e); });
    QObject::connect(&popup, &QFileSortDialog::signal_resetFileSort, [&]() { events << "reset"; });

    popup.show();
    clickRow(pTypes, 2);
    EXPECT_EQ(events, QStringList({"type 2", "reset"}));
    EXPECT_EQ(ticks(pTypes), QVector<bool>({false, false, true, false}));
    EXPECT_FALSE(popup.isVisible());

    // The ticked row again still announces the choice.
    events.clear();
    popup.show();
    clickRow(pOrders, 1);
    EXPECT_EQ(events, QStringList({"order 1", "reset"}));
    EXPECT_FALSE(popup.isVisible());

    // Losing activation hides it without a word.
    events.clear();
    popup.show();
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&popup, &deactivate);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_TRUE(events.isEmpty());
}

TEST(DocumentImportTip, ShowsForFiveSecondsOrUntilItLosesActivation) {
    QDocumentImportTip tip;
    auto* pTimer = tip.findChild<QTimer*>();
    auto* pText = tip.findChild<QTextBrowser*>("tbDocumentImportTip");
    ASSERT_TRUE(pTimer && pText);
    EXPECT_EQ(pText->toPlainText(), "请连接设备，并选择设备图库文件夹例如“DCIM”");
    EXPECT_FALSE(tip.isShowTip());
    EXPECT_EQ(tip.width(), 284);

    tip.showTip();
    EXPECT_TRUE(tip.isVisible());
    EXPECT_TRUE(tip.isShowTip());
    EXPECT_TRUE(pTimer->isActive());
    EXPECT_EQ(pTimer->interval(), 5000);
    EXPECT_EQ(pText->minimumHeight(), pText->maximumHeight());
    EXPECT_GE(pText->minimumHeight(), 20);
    QMetaObject::invokeMethod(pTimer, "timeout");
    EXPECT_FALSE(tip.isVisible());
    EXPECT_FALSE(tip.isShowTip());
    EXPECT_FALSE(pTimer->isActive());

    tip.showTip();
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&tip, &deactivate);
    EXPECT_FALSE(tip.isVisible());
    EXPECT_FALSE(tip.isShowTip());
    EXPECT_FALSE(pTimer->isActive());
}

// What the window system is given of the tip: the window's shape, the bubble's height and the
// width its text is laid out at.
struct TipLook {
    WindowShape shape;
    int nBubbleHeight = 0;
    qreal fTextWidth = 0;

    bool operator==(const TipLook& other) const {
        return shape == other.shape && nBubbleHeight == other.nBubbleHeight &&
               fTextWidth == other.fTextWidth;
    }
};

void PrintTo(const TipLook& look, std::ostream* pOut) {
    PrintTo(look.shape, pOut);
    *pOut << ", bubble " << look.nBubbleHeight << " high, text " << look.fTextWidth << " wide";
}

TipLook tipLook(QWidget* pTip) {
    auto* pText = pTip->findChild<QTextBrowser*>("tbDocumentImportTip");
    return TipLook{windowShape(pTip), pText->height(), pText->document()->textWidth()};
}

// Shows pTip and expects it to come up in the state it settles in, its bubble holding the whole
// text and its mask holding nothing but the bubble.
void expectTipShownWhole(QDocumentImportTip* pTip) {
    auto* pText = pTip->findChild<QTextBrowser*>("tbDocumentImportTip");
    ASSERT_NE(pText, nullptr);
    FirstMapLook<TipLook> first(pTip, tipLook);
    pTip->move(40, 60);
    pTip->showTip();
    ASSERT_TRUE(processUntil(
        [&] { return pTip->windowHandle() != nullptr && pTip->windowHandle()->isExposed(); }));
    QCoreApplication::processEvents();
    ASSERT_TRUE(first.seen());
    EXPECT_EQ(first.look(), tipLook(pTip));

    const QString sText = pText->toPlainText();
    EXPECT_EQ(pText->verticalScrollBar()->maximum(), 0) << sText.toStdString();
    EXPECT_LE(pText->document()->size().height(), pText->viewport()->height())
        << sText.toStdString();
    EXPECT_EQ(pTip->mask().boundingRect(), QRect(0, 0, pTip->width(), pText->height()));
    pTip->hide();
}

// The tip comes up sized to its text in every language: made in the language or told of the
// change while it waited, shown more than once.
TEST(DocumentImportTip, ComesUpAtItsFinalShapeHoldingItsWholeTextInEveryLanguage) {
    QDocumentImportTip waiting;
    forEachLanguage([&](const QString&) {
        QDocumentImportTip made;
        for (QDocumentImportTip* pTip : {&made, &waiting, &made}) {
            expectTipShownWhole(pTip);
        }
    });
}

// The listing's own time sort gives exactly QDir's order, ties (equal times) included, both ways.
// The listing sorts by each key and order as QDir::entryInfoList does, in several locales, and
// lists what QDir lists: regular files (hidden ones too), never a link, folder or pipe.
TEST(DocumentListing, EveryKeyAndOrderIsQDirsOrderInEachLocale) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1700000000);
    // Names that collate differently by locale (case, accents, digits, Han, punctuation), with
    // equal sizes and times that the name must break; a suffix after ".png" sorts by type apart.
    const struct {
        const char* pName;
        int nSize;
        int nSeconds;  // after base
    } files[] = {
        {"b.png", 3, 5},
        {"B.png", 3, 5},
        {"a.mp4", 1, 5},
        {"a10.png", 5, 1},
        {"a9.png", 5, 1},
        {"\xc3\xa9.avi", 2, 9},
        {"e.mkv", 2, 9},
        {"Z.mov", 4, 3},
        {"\xe4\xb8\xad.png", 1, 3},
        {"\xe6\x97\xa5.mp4", 4, 1},
        {"_x.png", 3, 3},
        {".h.png", 2, 5},
        {"x.png.bak", 4, 3},
        {"f.txt", 2, 2},
        {"clip.MP4", 2, 2},
    };
    for (const auto& file : files) {
        QFile out(dir.filePath(QString::fromUtf8(file.pName)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(file.nSize, 'x'));
        ASSERT_TRUE(
            out.setFileTime(base.addSecs(file.nSeconds), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QFile::link(dir.filePath("b.png"), dir.filePath("link.png")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.mp4")).constData(), 0600), 0);

    for (const char* pLocale : {"C", "en_US", "de_DE", "zh_CN"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(pLocale)));
        for (QDir::SortFlag eKey : {QDir::Name, QDir::Type, QDir::Size, QDir::Time}) {
            for (bool bAscending : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << pLocale << " key " << eKey << " ascending " << bAscending);
                const QDir::SortFlags flags = DocumentListing::sortFlags(eKey, bAscending);
                QStringList expected;
                QStringList listed;
                // A thread of its own: QString::localeAwareCompare keeps the collator of the
                // locale that was the default at its first use in a thread.
                std::thread([&]() {
                    for (const QFileInfo& entry :
                         QDir(dir.path())
                             .entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, flags)) {
                        if (DocumentListing::fileKind(entry.fileName()) !=
                            DocumentListing::FileKind::Other) {
                            expected << entry.fileName();
                        }
                    }
                    QMap<int, DocumentItemInfo> records;
                    const std::atomic<bool> cancel{false};
                    if (DocumentListing::listDocuments(
                            dir.path(), flags, [](const QString&) { return true; }, cancel,
                            &records)) {
                        for (const DocumentItemInfo& info : records) {
                            listed << info.sFileName;
                        }
                    }
                }).join();
                EXPECT_EQ(listed, expected);
                EXPECT_EQ(listed.size(), 13);
            }
        }
    }
    QLocale::setDefault(QLocale::system());
}

// What the page hands to discard() is freed on another thread, and restart() does not wait for
// it; the workers' end does.
TEST(DocumentWorkers, DiscardFreesOnAnotherThreadWithoutHoldingRestart) {
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool bOpen = false;
        std::thread::id freedOn;
        bool bFreed = false;
    };
    auto pGate = std::make_shared<Gate>();
    // Its end waits for the gate, so a restart() that waited for it would never return.
    struct Held {
        std::shared_ptr<Gate> pGate;
        Held(std::shared_ptr<Gate> p) : pGate(std::move(p)) {}
        Held(Held&&) = default;
        ~Held() {
            if (!pGate) {
                return;  // moved from
            }
            std::unique_lock<std::mutex> lock(pGate->mutex);
            pGate->changed.wait(lock, [this] { return pGate->bOpen; });
            pGate->freedOn = std::this_thread::get_id();
            pGate->bFreed = true;
        }
    };
    {
        DocumentWorkers workers;
        workers.discard(Held(pGate));
        workers.restart();
        {
            std::lock_guard<std::mutex> lock(pGate->mutex);
            EXPECT_FALSE(pGate->bFreed);
            pGate->bOpen = true;
        }
        pGate->changed.notify_all();
    }
    EXPECT_TRUE(pGate->bFreed);
    EXPECT_NE(pGate->freedOn, std::this_thread::get_id());
}

// A restart waits for the jobs but keeps the pool's thread: the next job runs on a thread that is
// already there (one the system wakes at once) and restart() still returns after every older job.
TEST(DocumentWorkers, RestartWaitsForTheJobsAndKeepsTheirThread) {
    static thread_local int nJobsOnThisThread = 0;
    DocumentWorkers workers(1);
    std::atomic<int> nFirst{0};
    std::atomic<bool> bFirstEnded{false};
    workers.start([&](const std::atomic<bool>& cancel) {
        nFirst = ++nJobsOnThisThread;
        while (!cancel.load()) {
            std::this_thread::yield();  // runs until the restart cancels it
        }
        bFirstEnded = true;
    });
    while (nFirst.load() == 0) {
        std::this_thread::yield();
    }
    std::atomic<bool> bQueuedRan{false};
    workers.start([&](const std::atomic<bool>&) { bQueuedRan = true; });
    workers.restart();
    EXPECT_TRUE(bFirstEnded.load());
    EXPECT_FALSE(bQueuedRan.load());  // dropped from the queue
    std::atomic<int> nSecond{0};
    workers.start([&](const std::atomic<bool>&) { nSecond = ++nJobsOnThisThread; });
    while (nSecond.load() == 0) {
        std::this_thread::yield();
    }
    EXPECT_EQ(nFirst.load(), 1);
    EXPECT_EQ(nSecond.load(), 2);
}

}  // namespace
