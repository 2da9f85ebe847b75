// Popups masked to what they paint: the region of an image's opaque pixels, the painted region of
// a window with rounded panels, and a mask that follows the window's size and layout.
#include <gtest/gtest.h>

#include "qt_test_app.h"

#include <QImage>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "PopupMask.h"
#include "event_wait.h"
#include "TipMessageBox.h"
#include "ToastTip.h"

namespace {

testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new QtTestApp);

// Bound of the waits for the window system: a safety net against a hang only.
constexpr int kSafetyNetMs = 30000;

// A frameless translucent window filled by a panel with rounded corners of 8 pixels.
struct RoundedPopup {
    QWidget window;
    QWidget* pPanel = nullptr;

    RoundedPopup() {
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        window.setAttribute(Qt::WA_TranslucentBackground);
        auto* pLayout = new QVBoxLayout(&window);
        pLayout->setContentsMargins(0, 0, 0, 0);
        pLayout->setSpacing(0);
        pPanel = new QWidget(&window);
        pPanel->setObjectName(QStringLiteral("panel"));
        pPanel->setAttribute(Qt::WA_StyledBackground);
        pPanel->setStyleSheet(QStringLiteral(
            "#panel{background:#262626;border-radius:8px;border:1px solid #3F3F3F;}"));
        pLayout->addWidget(pPanel);
        pLayout->addStretch(1);
        window.resize(200, 100);
    }
};

// The mask of a window filled by a rounded panel of `panel`: the corners are out, the panel's
// body (a radius in from each corner) is in, and nothing outside the panel.
void expectRoundedPanel(const QRegion& mask, const QRect& panel, int nRadius = 8) {
    EXPECT_FALSE(mask.contains(panel.topLeft()));
    EXPECT_FALSE(mask.contains(panel.topRight()));
    EXPECT_FALSE(mask.contains(panel.bottomLeft()));
    EXPECT_FALSE(mask.contains(panel.bottomRight()));
    EXPECT_TRUE(mask.contains(panel.adjusted(nRadius, 0, -nRadius, 0)));
    EXPECT_TRUE(mask.contains(panel.adjusted(0, nRadius, 0, -nRadius)));
    EXPECT_TRUE((mask - panel).isEmpty());
}

TEST(PopupMask, OpaqueRegionTakesPixelsOfAtLeastHalfAlpha) {
    const int alpha[3][6] = {
        {0, 127, 128, 255, 128, 0},
        {255, 255, 255, 255, 255, 255},
        {200, 0, 0, 130, 0, 255},
    };
    QImage image(6, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 6; ++x) {
            image.setPixel(x, y, qRgba(0, 0, 0, alpha[y][x]));
        }
    }
    QRegion expected;
    for (const QRect& r : {QRect(2, 0, 3, 1), QRect(0, 1, 6, 1), QRect(0, 2, 1, 1),
                           QRect(3, 2, 1, 1), QRect(5, 2, 1, 1)}) {
        expected += r;
    }
    EXPECT_EQ(PopupMask::opaqueRegion(image), expected);
    // Premultiplied images count the same.
    EXPECT_EQ(PopupMask::opaqueRegion(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)),
              expected);

    QImage empty(4, 4, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    EXPECT_TRUE(PopupMask::opaqueRegion(empty).isEmpty());
}

TEST(PopupMask, KeptMaskFollowsShowResizeAndLayout) {
    RoundedPopup popup;
    popup.pPanel->setFixedHeight(60);
    PopupMask::keep(&popup.window);
    PopupMask::keep(&popup.window);  // once is enough; twice changes nothing
    popup.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup.window, kSafetyNetMs));
    // Shown: the panel without its corners; the stretch below it is empty.
    expectRoundedPanel(popup.window.mask(), QRect(0, 0, 200, 60));

    popup.window.resize(300, 120);
    EXPECT_TRUE(processUntil([&] { return popup.window.mask().boundingRect().width() == 300; }));
    expectRoundedPanel(popup.window.mask(), QRect(0, 0, 300, 60));

    // The panel grows inside the window: a new layout, the same window size.
    popup.pPanel->setFixedHeight(90);
    EXPECT_TRUE(processUntil([&] { return popup.window.mask().boundingRect().height() == 90; }));
    expectRoundedPanel(popup.window.mask(), QRect(0, 0, 300, 90));
}

TEST(PopupMask, WindowThatPaintsNothingKeepsNoMask) {
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(50, 50);
    window.setMask(QRegion(0, 0, 10, 10));
    PopupMask::update(&window);
    EXPECT_TRUE(window.mask().isEmpty());
}

TEST(PopupMask, NotificationsShowOnlyTheirRoundedPanels) {
    TipMessageBox box;
    box.setMessageType(TipMessageBox::MessageType_Question);
    ToastTip toast(nullptr);
    toast.setToastTip(QStringLiteral("保存成功"), ToastTip::TipType_Success);
    for (QWidget* pWindow : {static_cast<QWidget*>(&box), static_cast<QWidget*>(&toast)}) {
        SCOPED_TRACE(pWindow->objectName().toStdString());
        pWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow, kSafetyNetMs));
        expectRoundedPanel(pWindow->mask(), pWindow->rect());
        pWindow->hide();
    }
}

}  // namespace
