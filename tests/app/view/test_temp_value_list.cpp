// The temperature list wired to a photo cell as the pages wire it: rows follow the shapes drawn by
// mouse and the cell's readings, selections and deletions travel to the view, names close up on
// both sides; plus the list's own order, heights and title.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <map>
#include <memory>

#include "PublicDefsData.h"
#include "QHVGraphicsItemBase.h"
#include "QTempValueItemWidget.h"
#include "QTempValueWidget.h"
#include "QVideoViewWidget.h"
#include "photo_cell_fixture.h"

using namespace PublicDefsData;

namespace {

QStringList namesOf(const QTempValueWidget& list) {
    QStringList names;
    for (QTempValueItemWidget* pItem : list.getItems()) {
        names << pItem->getName();
    }
    return names;
}

class TempList : public PhotoCellTest {
protected:
    void SetUp() override {
        PhotoCellTest::SetUp();
        m_pList = std::make_unique<QTempValueWidget>(nullptr, false);
        m_pList->show();
        QVideoViewWidget* pCell = m_pCell.get();
        QTempValueWidget* pList = m_pList.get();
        // The pages' wiring.
        QObject::connect(pCell, &QVideoViewWidget::signal_addItem, pList,
                         &QTempValueWidget::slot_addTempValueItem);
        QObject::connect(pCell, &QVideoViewWidget::signal_setTempValue, pList,
                         &QTempValueWidget::slot_setTempValue);
        QObject::connect(pCell, &QVideoViewWidget::signal_removeItemFromScene, pList,
                         &QTempValueWidget::slot_removeItemFromScene);
        QObject::connect(pList, &QTempValueWidget::signal_removeTempValueItem, pCell,
                         &QVideoViewWidget::slot_removeItem);
        QObject::connect(pList, &QTempValueWidget::signal_removeMoreTempValueItem, pCell,
                         &QVideoViewWidget::slot_removeMoreItem);
        QObject::connect(pList, &QTempValueWidget::signal_setTempValueItemIsSeleted, pCell,
                         &QVideoViewWidget::slot_setItemIsSelected);
        QObject::connect(pCell, &QVideoViewWidget::signal_setMove, pCell,
                         &QVideoViewWidget::setMoveMode);
        // The latest reading of every name, as the cell reports it.
        QObject::connect(pCell, &QVideoViewWidget::signal_setTempValue, pCell,
                         [this](int nIndex, HVItemShapeType eType, QString sMax, QString sMin,
                                QString sAverage) {
                             m_readings[QTempValueItemWidget::itemName(nIndex, eType)] =
                                 QStringList{sMax, sAverage, sMin};
                         });
    }
    void TearDown() override {
        m_pList.reset();
        PhotoCellTest::TearDown();
    }

    // The gradient photo, shown one to one.
    void openPhoto() {
        PhotoCellTest::openPhoto(gradientFrame());
        prepareOneToOne(view());
    }
    void drawPoint(QPoint p) {
        m_pCell->setDrawPointMode();
        sendPress(view(), p);
        sendRelease(view(), p);
    }
    void drawRect(QPoint from, QPoint to) {
        m_pCell->setDrawRectangleMode();
        drag(view(), from, {to});
    }
    // A click on a row of the list, where a user clicks.
    void clickRow(const QString& sName) {
        QTempValueItemWidget* pItem = m_pList->getItem(sName);
        ASSERT_NE(pItem, nullptr) << sName.toStdString();
        QListWidget* pListWidget = m_pList->getListWidget();
        for (int i = 0; i < pListWidget->count(); ++i) {
            if (pListWidget->itemWidget(pListWidget->item(i)) == pItem) {
                const QRect rect = pListWidget->visualItemRect(pListWidget->item(i));
                QTest::mouseClick(pListWidget->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  rect.center() + QPoint(60, 0));
                return;
            }
        }
        FAIL() << "no list entry for " << sName.toStdString();
    }
    QStringList viewNames(HVItemShapeType eType) {
        QStringList names;
        for (const MeasureItemInfo& info : view().getItemInfos(eType)) {
            names << QTempValueItemWidget::itemName(info.nIndex, eType);
        }
        names.sort();
        return names;
    }
    bool viewSelected(HVItemShapeType eType, int nIndex) {
        for (const MeasureItemInfo& info : view().getItemInfos(eType)) {
            if (info.nIndex == nIndex) {
                return dynamic_cast<QHVGraphicsItemBase*>(info.pItem)->getSelectedStatus();
            }
        }
        return false;
    }
    QStringList rowTexts(const QString& sName) {
        QTempValueItemWidget* pItem = m_pList->getItem(sName);
        return pItem == nullptr
                   ? QStringList()
                   : QStringList{pItem->getMaxTempValue(), pItem->getAverageTempValue(),
                                 pItem->getMinTempValue()};
    }

    std::unique_ptr<QTempValueWidget> m_pList;
    std::map<QString, QStringList> m_readings;
};

TEST_F(TempList, RowsFollowTheShapesDrawnByMouse) {
    openPhoto();
    for (int i = 0; i < 4; ++i) {
        drawPoint(QPoint(30 + i * 60, 40 + i * 90));
    }
    drawRect(QPoint(20, 20), QPoint(120, 200));
    // The fourth point replaced the oldest: the list closed up and took the new P3.
    EXPECT_EQ(namesOf(*m_pList), (QStringList{"P1", "P2", "P3", "R1"}));
    EXPECT_EQ(viewNames(Shape_Point), (QStringList{"P1", "P2", "P3"}));
    EXPECT_EQ(m_pList->getListWidget()->count(), 4);
    EXPECT_EQ(m_pList->height(), 4 * 40 + 40);
    for (const QString& sName : namesOf(*m_pList)) {
        SCOPED_TRACE(sName.toStdString());
        ASSERT_EQ(m_readings.count(sName), 1u);
        EXPECT_EQ(rowTexts(sName), m_readings[sName]);
        EXPECT_FALSE(rowTexts(sName).at(0).isEmpty());
    }
    // Each point shows the temperature under it: they differ along the gradient.
    EXPECT_NE(rowTexts("P1"), rowTexts("P3"));
    // Data for the export come in name order.
    const QMap<int, QStringList> data = m_pList->getTempValueItemData();
    ASSERT_EQ(data.size(), 4);
    EXPECT_EQ(data[0], QStringList{"P1"} + rowTexts("P1"));
    EXPECT_EQ(data[3], QStringList{"R1"} + rowTexts("R1"));
}

TEST_F(TempList, DeletingSelectedRowsRemovesTheirShapes) {
    openPhoto();
    for (int i = 0; i < 3; ++i) {
        drawPoint(QPoint(40 + i * 70, 60 + i * 100));
    }
    const QStringList secondReading = rowTexts("P2");
    QSignalSpy selected(m_pList.get(), &QTempValueWidget::signal_setTempValueItemIsSeleted);
    QSignalSpy enable(m_pList.get(), &QTempValueWidget::signal_setDeleteBtnEnabled);
    QSignalSpy one(m_pList.get(), &QTempValueWidget::signal_removeTempValueItem);
    QSignalSpy more(m_pList.get(), &QTempValueWidget::signal_removeMoreTempValueItem);

    clickRow("P1");
    clickRow("P3");
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.at(1).at(0).toInt(), 3);
    EXPECT_TRUE(selected.at(1).at(2).toBool());
    EXPECT_EQ(enable.count(), 2);
    EXPECT_TRUE(m_pList->isHaveSelectedItem());
    EXPECT_TRUE(viewSelected(Shape_Point, 1));
    EXPECT_FALSE(viewSelected(Shape_Point, 2));
    EXPECT_TRUE(viewSelected(Shape_Point, 3));

    enable.clear();
    m_pList->slot_removeTempValueItem();
    EXPECT_EQ(one.count(), 0);
    ASSERT_EQ(more.count(), 1);
    const auto removed = more.at(0).at(0).value<MapIndexToTempValueItem>();
    EXPECT_EQ(removed.size(), 2);
    EXPECT_EQ(removed.value("P1").value(1), Shape_Point);
    EXPECT_EQ(removed.value("P3").value(3), Shape_Point);
    EXPECT_EQ(enable.count(), 1);
    // The former P2 is now P1 on both sides.
    EXPECT_EQ(namesOf(*m_pList), QStringList{"P1"});
    EXPECT_EQ(viewNames(Shape_Point), QStringList{"P1"});
    EXPECT_EQ(rowTexts("P1"), secondReading);
    EXPECT_EQ(view().getItemInfos(Shape_Point).at(0).pointStart, QPointF(110, 160));
    EXPECT_EQ(m_pList->getListWidget()->count(), 1);
    EXPECT_EQ(m_pList->height(), 40 + 40);
    EXPECT_FALSE(m_pList->isHaveSelectedItem());
    // A new point takes the next name on both sides.
    drawPoint(QPoint(150, 300));
    EXPECT_EQ(namesOf(*m_pList), (QStringList{"P1", "P2"}));
    EXPECT_EQ(viewNames(Shape_Point), (QStringList{"P1", "P2"}));

    // One row: the single removal signal. None selected: only the button update.
    clickRow("P1");
    enable.clear();
    m_pList->slot_removeTempValueItem();
    ASSERT_EQ(one.count(), 1);
    EXPECT_EQ(one.at(0).at(0).toInt(), 1);
    EXPECT_EQ(namesOf(*m_pList), QStringList{"P1"});
    EXPECT_EQ(viewNames(Shape_Point), QStringList{"P1"});
    one.clear();
    more.clear();
    enable.clear();
    m_pList->slot_removeTempValueItem();
    EXPECT_EQ(one.count(), 0);
    EXPECT_EQ(more.count(), 0);
    EXPECT_EQ(enable.count(), 1);
    EXPECT_EQ(namesOf(*m_pList), QStringList{"P1"});
}

TEST_F(TempList, SelectAllByTheHeaderIcon) {
    auto* pAll = m_pList->findChild<QLabel*>("labelTempValueAllItemStatus");
    QSignalSpy selected(m_pList.get(), &QTempValueWidget::signal_setTempValueItemIsSeleted);
    QTest::mouseClick(pAll, Qt::LeftButton);
    EXPECT_EQ(selected.count(), 0);  // no rows yet
    openPhoto();
    drawPoint(QPoint(50, 50));
    drawRect(QPoint(20, 20), QPoint(120, 200));
    drawPoint(QPoint(100, 300));
    QTest::mouseClick(pAll, Qt::LeftButton);
    ASSERT_EQ(selected.count(), 3);
    for (const QTempValueItemWidget* pItem : m_pList->getItems()) {
        EXPECT_TRUE(pItem->isSelected());
    }
    EXPECT_TRUE(viewSelected(Shape_Rectangle, 1));
    QTest::mouseClick(pAll, Qt::LeftButton);
    EXPECT_FALSE(m_pList->isHaveSelectedItem());
    EXPECT_FALSE(viewSelected(Shape_Rectangle, 1));
    QTest::mouseClick(pAll, Qt::LeftButton);
    m_pList->slot_removeTempValueItem();
    EXPECT_TRUE(m_pList->getItems().isEmpty());
    EXPECT_TRUE(view().getItemInfos(Shape_Point).isEmpty());
    EXPECT_TRUE(view().getItemInfos(Shape_Rectangle).isEmpty());
    // The flag was cleared by the deletion: the next press selects again.
    drawPoint(QPoint(60, 60));
    selected.clear();
    QTest::mouseClick(pAll, Qt::LeftButton);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_TRUE(selected.at(0).at(2).toBool());
}

TEST_F(TempList, RowsOfTheListAlone) {
    QTempValueWidget& list = *m_pList;
    // Removals from the view close up the numbers of that kind only.
    for (int i = 1; i <= 3; ++i) {
        list.slot_addTempValueItem(i, Shape_Point);
        list.slot_addTempValueItem(i, Shape_Circle);
    }
    list.slot_setTempValue(3, Shape_Point, "30.0", "10.0", "20.0");
    list.slot_removeItemFromScene(1, Shape_Point);
    EXPECT_EQ(namesOf(list), (QStringList{"C1", "C2", "C3", "P1", "P2"}));
    EXPECT_EQ(rowTexts("P2"), (QStringList{"30.0", "20.0", "10.0"}));
    list.slot_removeItemFromScene(3, Shape_Circle);
    list.slot_removeItemFromScene(1, Shape_Circle);
    EXPECT_EQ(namesOf(list), (QStringList{"C1", "P1", "P2"}));
    EXPECT_EQ(list.getListWidget()->count(), 3);
    // A row added under a name that exists replaces the old row, in the list too.
    list.slot_addTempValueItem(2, Shape_Point);
    EXPECT_EQ(list.getListWidget()->count(), 3);
    EXPECT_TRUE(rowTexts("P2").at(0).isEmpty());
    // A reading for a name no row has is dropped.
    list.slot_setTempValue(3, Shape_Point, "1", "2", "3");
    EXPECT_EQ(list.getItem("P3"), nullptr);
    // Emptied by the view: the button is told.
    QSignalSpy enable(&list, &QTempValueWidget::signal_setDeleteBtnEnabled);
    list.slot_removeItemFromScene(1, Shape_Circle);
    list.slot_removeItemFromScene(1, Shape_Point);
    EXPECT_EQ(enable.count(), 0);
    list.slot_removeItemFromScene(1, Shape_Point);
    EXPECT_EQ(enable.count(), 1);
    EXPECT_EQ(list.height(), 40);
    EXPECT_EQ(list.getListWidget()->count(), 0);

    // The export order is the name order, whatever the order of creation.
    for (HVItemShapeType eType :
         {Shape_Rectangle, Shape_Polygon, Shape_Point, Shape_Line, Shape_Circle}) {
        list.slot_addTempValueItem(1, eType);
    }
    const QMap<int, QStringList> data = list.getTempValueItemData();
    QStringList order;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        order << it.value().at(0);
    }
    EXPECT_EQ(data.firstKey(), 0);
    EXPECT_EQ(order, (QStringList{"C1", "L1", "P1", "PO1", "R1"}));
    list.clearTempValueItem();
    EXPECT_EQ(list.getListWidget()->count(), 0);
    EXPECT_EQ(list.height(), 40);
}

TEST_F(TempList, RenumberingAfterDeletionsHere) {
    QTempValueWidget& list = *m_pList;
    struct Case {
        std::vector<int> deleted;  // of points 1..3
        QStringList left;
    };
    const Case cases[] = {
        {{2}, {"P1", "P2"}}, {{1}, {"P1", "P2"}}, {{1, 2}, {"P1"}},
        {{2, 3}, {"P1"}},    {{1, 2, 3}, {}},
    };
    for (const Case& c : cases) {
        list.clearTempValueItem();
        for (int i = 1; i <= 3; ++i) {
            list.slot_addTempValueItem(i, Shape_Point);
            list.slot_setTempValue(i, Shape_Point, QString::number(i), "", "");
        }
        for (int n : c.deleted) {
            list.getItem(QStringLiteral("P%1").arg(n))->setSelected(true);
        }
        list.slot_removeTempValueItem();
        EXPECT_EQ(namesOf(list), c.left);
        // The survivors keep their order: numbers and readings rise together.
        int nLast = 0;
        for (QTempValueItemWidget* pItem : list.getItems()) {
            EXPECT_GT(pItem->getMaxTempValue().toInt(), nLast);
            nLast = pItem->getMaxTempValue().toInt();
            EXPECT_EQ(list.getItem(pItem->getName()), pItem);
        }
        EXPECT_EQ(list.getListWidget()->count(), c.left.size());
    }
}

TEST_F(TempList, ColumnTitlesStandWholeInEveryLanguage) {
    QTempValueWidget list(nullptr, false);
    list.show();
    for (const QString& sKey : PublicDefsData::mapLanguageIdToKey) {
        SCOPED_TRACE(sKey.toStdString());
        QTranslator translator;
        ASSERT_TRUE(translator.load(":/translation/" + sKey));
        QCoreApplication::installTranslator(&translator);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        for (const char* pszName : {"labelTempValueIndexTitle", "labelMaxTempValueTitle",
                                    "labelAverageTempValueTitle", "labelMinTempValueTitle"}) {
            auto* pLabel = list.findChild<QLabel*>(QLatin1String(pszName));
            ASSERT_NE(pLabel, nullptr);
            EXPECT_LE(pLabel->fontMetrics().horizontalAdvance(pLabel->text()),
                      pLabel->contentsRect().width())
                << pszName << " " << pLabel->text().toStdString();
        }
        QCoreApplication::removeTranslator(&translator);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// The comparison list's title as both pages build it, in every language: a file name that fits
// is shown whole, a long one is cut to the label's room and keeps the language's closing bracket.
TEST_F(TempList, FileTitleFitsInEveryLanguage) {
    QTempValueWidget titled(nullptr, true);
    titled.show();
    auto* pTitle = titled.findChild<QLabel*>("labelTempValueFileTitle");
    ASSERT_NE(pTitle, nullptr);
    const QString sLong = QStringLiteral("20261215083000_north_wall_survey_afternoon.png");
    for (const QString& sKey : PublicDefsData::mapLanguageIdToKey) {
        QTranslator translator;
        ASSERT_TRUE(translator.load(":/translation/" + sKey));
        for (const char* pszContext : {"QOfflineAnalysisWidget", "QOnlineAnalysisWidget"}) {
            SCOPED_TRACE(sKey.toStdString() + " " + pszContext);
            const QString sPattern = translator.translate(pszContext, "区域温度 %1(%2)");
            ASSERT_FALSE(sPattern.isEmpty());
            for (const QString& sUnit : PublicDefsData::mapTempUnitToSymbol) {
                const QString sShort = sPattern.arg(sUnit, QStringLiteral("b.png"));
                titled.setTempValueTitle(sShort);
                EXPECT_EQ(pTitle->text(), sShort);
                EXPECT_TRUE(pTitle->toolTip().isEmpty());

                const QString sCut = sPattern.arg(sUnit, sLong);
                titled.setTempValueTitle(sCut);
                const QString sShown = pTitle->text();
                EXPECT_LE(pTitle->fontMetrics().horizontalAdvance(sShown),
                          pTitle->contentsRect().width());
                ASSERT_TRUE(sShown.endsWith(QString(QChar(0x2026)) + sCut.back()))
                    << sShown.toStdString();
                // The unit and the start of the name are there.
                EXPECT_TRUE(sShown.startsWith(sPattern.arg(sUnit, sLong.left(4)).chopped(1)))
                    << sShown.toStdString();
                EXPECT_EQ(pTitle->toolTip(), sCut);
            }
        }
    }
}

TEST_F(TempList, HeightsAndTitle) {
    QTempValueWidget titled(nullptr, true);
    titled.show();
    EXPECT_EQ(titled.height(), 120);
    EXPECT_EQ(m_pList->height(), 40);
    // The title row, the column titles and the rows each get their full height: the empty list
    // takes no room from the title above it.
    auto* pTitleRow = titled.findChild<QWidget*>("widgetTempValueTitle");
    auto* pHeader = titled.findChild<QWidget*>("widgetTempValueTitle_2");
    for (int nRows = 0; nRows <= 2; ++nRows) {
        SCOPED_TRACE(nRows);
        if (nRows > 0) {
            titled.slot_addTempValueItem(nRows, Shape_Line);
        }
        EXPECT_EQ(titled.height(), 120 + 40 * nRows);
        QApplication::processEvents();
        EXPECT_EQ(pTitleRow->geometry(), QRect(0, 0, 344, 80));
        EXPECT_EQ(pHeader->y(), 80);
        EXPECT_EQ(titled.getListWidget()->height(), 40 * nRows);
    }

    // The title is measured with the label's own font against the room it has: shown whole when
    // it fits, else cut with "…" before its closing bracket, the whole title as tool tip.
    auto* pTitle = titled.findChild<QLabel*>("labelTempValueFileTitle");
    ASSERT_NE(pTitle, nullptr);
    EXPECT_EQ(pTitle->text(), QString::fromUtf8("区域温度 ℃（文件名）"));
    const QString sWide = QString::fromUtf8("区域温度 ℃(") + QString(30, 'W') + ")";
    const QString sCjk = QString::fromUtf8("区域温度 ℃(") + QString(16, QChar(0x6587)) + ")";
    EXPECT_GT(pTitle->fontMetrics().horizontalAdvance(sWide), pTitle->contentsRect().width());
    EXPECT_LE(pTitle->fontMetrics().horizontalAdvance(sCjk), pTitle->contentsRect().width());
    const struct {
        QString title;
        bool whole;
    } cases[] = {
        {sWide, false},
        {sCjk, true},
        {QString(60, 'a'), false},  // no bracket: the "…" ends it
        {QString::fromUtf8("領域温度 ℃（") + QString(40, QChar(0x6587)) + QString::fromUtf8("）"),
         false},
        {QString::fromUtf8("区域温度 ℃(a.png)"), true},
        {QString::fromUtf8("区域温度 ℃(") + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(40) +
             ")",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        titled.setTempValueTitle(c.title);
        const QString sShown = pTitle->text();
        EXPECT_EQ(titled.getTempValueTitle(), c.title);
        EXPECT_LE(pTitle->fontMetrics().horizontalAdvance(sShown), pTitle->contentsRect().width());
        if (c.whole) {
            EXPECT_EQ(sShown, c.title);
            EXPECT_TRUE(pTitle->toolTip().isEmpty());  // the previous file's name is gone
            continue;
        }
        EXPECT_EQ(pTitle->toolTip(), c.title);
        const QChar last = c.title.back();
        const bool bBracket = last.category() == QChar::Punctuation_Close;
        const QString sEnd = QString(QChar(0x2026)) + (bBracket ? QString(last) : QString());
        ASSERT_TRUE(sShown.endsWith(sEnd)) << sShown.toStdString();
        const QString sKept = sShown.chopped(sEnd.size());
        EXPECT_TRUE(c.title.startsWith(sKept));
        EXPECT_FALSE(sKept.back().isHighSurrogate());  // never half a pair
        EXPECT_GT(sShown.size(), 10);                  // it uses the room, not a fraction of it
    }
    // A language change shows the stored title again.
    titled.setTempValueTitle("x.png");
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&titled, &change);
    EXPECT_EQ(pTitle->text(), "x.png");
    EXPECT_EQ(titled.findChild<QLabel*>("labelMaxTempValueTitle")->text(),
              QString::fromUtf8("最高"));
}

}  // namespace
