// The capture menu: debounced buttons, the record button's states, the recording time and the
// range texts.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRegion>
#include <QSignalSpy>
#include <QTest>

#include "AppSettings.h"
#include "EventLoopWait.h"
#include "QVideoMenuDialog.h"
#include "view_test_support.h"

namespace {

class VideoMenu : public testing::Test {
protected:
    void SetUp() override {
        ensureViewTestApp();
        m_pMenu = new QVideoMenuDialog;
        m_pMenu->show();
    }
    void TearDown() override {
        EventLoopWait::setHook({});
        delete m_pMenu;
        g_nTempUnitType = 0;
    }
    QPushButton* button(const char* name) {
        return m_pMenu->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QString recordTimeText() {
        return m_pMenu->findChild<QLabel*>(QStringLiteral("labelRecordTime"))->text();
    }

    QVideoMenuDialog* m_pMenu = nullptr;
};

TEST_F(VideoMenu, ASecondClickWhileTheFirstIsHandledIsIgnored) {
    struct Case {
        const char* button;
        const char* signal;
    };
    const Case cases[] = {
        {"btnTakePhoto", SIGNAL(signal_takePhoto())},
        {"btnOpenShutter", SIGNAL(signal_openShutter())},
        {"btnSwitchRange", SIGNAL(signal_switchRange(int))},
        {"btnRecord", SIGNAL(signal_record(bool))},
    };
    for (const Case& c : cases) {
        QPushButton* pButton = button(c.button);
        ASSERT_NE(pButton, nullptr) << c.button;
        QSignalSpy spy(m_pMenu, c.signal);
        int nWaits = 0;
        // The 100 ms wait of the first click is where a second click lands. The second one goes
        // to another button too: one guard covers all four.
        EventLoopWait::setHook([&](int nMs) {
            EXPECT_EQ(nMs, 100);
            if (++nWaits == 1) {
                m_pMenu->slot_btnTakePhoto_clicked();
                m_pMenu->slot_btnOpenShutter_clicked();
                m_pMenu->slot_btnSwitchRange_clicked();
                m_pMenu->slot_btnRecord_clicked();
            }
        });
        QTest::mouseClick(pButton, Qt::LeftButton);
        EXPECT_EQ(spy.count(), 1) << c.button;
        EXPECT_EQ(nWaits, 1) << c.button;
    }
    // Range switched once; the recording started once and its button waits for the cell.
    EXPECT_EQ(m_pMenu->getTempRange(), 0);
    EXPECT_TRUE(m_pMenu->isRecording());
    EXPECT_FALSE(button("btnRecord")->isEnabled());
    EXPECT_TRUE(button("btnTakePhoto")->isEnabled());
    EXPECT_TRUE(button("btnSwitchRange")->isEnabled());
}

// A mask made of the given panels, each with its corners (radius 8) cut off.
void expectPanels(const QRegion& mask, std::initializer_list<QRect> panels) {
    QRegion all;
    for (const QRect& panel : panels) {
        all += panel;
        EXPECT_TRUE(mask.contains(panel.adjusted(8, 0, -8, 0)));
        EXPECT_TRUE(mask.contains(panel.adjusted(0, 8, 0, -8)));
        for (const QPoint& corner :
             {panel.topLeft(), panel.topRight(), panel.bottomLeft(), panel.bottomRight()}) {
            EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
        }
    }
    EXPECT_TRUE((mask - all).isEmpty());
}

TEST_F(VideoMenu, RecordButtonAndRecordingTime) {
    EventLoopWait::setHook([](int) {});
    QSignalSpy spy(m_pMenu, &QVideoMenuDialog::signal_record);
    QWidget* pTimeArea = m_pMenu->findChild<QWidget*>(QStringLiteral("widgetRecordTime"));
    QWidget* pMenuArea = m_pMenu->findChild<QWidget*>(QStringLiteral("widgetVideoMenu"));
    ASSERT_NE(pTimeArea, nullptr);
    ASSERT_NE(pMenuArea, nullptr);
    EXPECT_FALSE(pTimeArea->isVisible());
    // The translucent window keeps only the rounded panels it shows, so no window system paints
    // the empty area above the buttons or the panels' corners.
    expectPanels(m_pMenu->mask(), {pMenuArea->geometry()});

    // Not recording: the time is left alone.
    m_pMenu->setRecordTime(5);
    EXPECT_EQ(recordTimeText(), "00:00:00");

    QTest::mouseClick(button("btnRecord"), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_FALSE(button("btnRecord")->isEnabled());  // the cell enables it after two seconds
    m_pMenu->showRecordTime();
    EXPECT_TRUE(pTimeArea->isVisible());
    expectPanels(m_pMenu->mask(), {pMenuArea->geometry(), pTimeArea->geometry()});
    m_pMenu->setRecordTime(3725);
    EXPECT_EQ(recordTimeText(), "01:02:05");
    m_pMenu->setRecordBtnEnabled(true);

    QTest::mouseClick(button("btnRecord"), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_FALSE(spy.at(1).at(0).toBool());
    EXPECT_FALSE(pTimeArea->isVisible());
    expectPanels(m_pMenu->mask(), {pMenuArea->geometry()});
    EXPECT_EQ(recordTimeText(), "00:00:00");
    EXPECT_TRUE(button("btnRecord")->isEnabled());
    EXPECT_FALSE(m_pMenu->isRecording());

    // A recording that could not start puts the menu back to idle.
    QTest::mouseClick(button("btnRecord"), Qt::LeftButton);
    m_pMenu->resetRecordStatus();
    EXPECT_FALSE(m_pMenu->isRecording());
    EXPECT_TRUE(button("btnRecord")->isEnabled());
}

TEST_F(VideoMenu, TimeTexts) {
    const std::pair<qint64, const char*> cases[] = {
        {0, "00:00:00"},    {9, "00:00:09"},     {59, "00:00:59"},      {61, "00:01:01"},
        {3600, "01:00:00"}, {86399, "23:59:59"}, {360000, "100:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QVideoMenuDialog::formatTime(c.first), QString::fromLatin1(c.second)) << c.first;
    }
}

TEST_F(VideoMenu, RangeTextsForEachRangeAndUnit) {
    struct Case {
        int nRange;
        int nUnit;
        const char* text;
    };
    const Case cases[] = {
        {1, 0, "-20~\n150℃"}, {1, 1, "253~\n423K"}, {1, 2, "-4~\n302℉"},
        {0, 0, "150~\n550℃"}, {0, 1, "423~\n823K"}, {0, 2, "302~\n1022℉"},
    };
    for (const Case& c : cases) {
        g_nTempUnitType = c.nUnit;
        m_pMenu->setTempRange(c.nRange);
        EXPECT_EQ(button("btnSwitchRange")->text(), QString::fromUtf8(c.text))
            << c.nRange << " " << c.nUnit;
    }
    // A unit change re-labels the current range.
    m_pMenu->setTempRangeText(0);
    EXPECT_EQ(button("btnSwitchRange")->text(), QString::fromUtf8("150~\n550℃"));
    // The switch shows the new range at once, in the current unit.
    EventLoopWait::setHook([](int) {});
    QSignalSpy spy(m_pMenu, &QVideoMenuDialog::signal_switchRange);
    QTest::mouseClick(button("btnSwitchRange"), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
    EXPECT_EQ(button("btnSwitchRange")->text(), QString::fromUtf8("-4~\n302℉"));
    // Both lines stand whole on the button, the widest (1022℉) included.
    m_pMenu->setTempRange(0);
    QPushButton* pRange = button("btnSwitchRange");
    for (const QString& sLine : pRange->text().split('\n')) {
        EXPECT_LE(pRange->fontMetrics().horizontalAdvance(sLine), pRange->width())
            << sLine.toStdString();
    }
}

}  // namespace
