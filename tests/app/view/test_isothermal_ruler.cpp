// The isotherm ruler beside a photo cell wired as the pages wire it: placement from the cell's
// whole-frame answer, switching on and off, dragging the handles by mouse, the photo's stored
// bounds and the unit of the handle labels.
#include <QApplication>
#include <QCoreApplication>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

#include "QIsothermalRulerWidget.h"
#include "photo_cell_fixture.h"
#include "QRulerItemWidget.h"
#include "QVideoViewWidget.h"
#include "TempValueThread.h"

using namespace PublicDefsData;

namespace {

// Fixture that closes the loop between the two widgets: the cell's span and the photo's stored
// bounds go to the ruler's slots, and the bounds the ruler reports go back to the cell, which
// redraws its picture. A test can therefore act on one side and check the other. The helpers read
// the ruler's own state, so expected positions follow its real geometry.
class Ruler : public PhotoCellTest {
protected:
    // The base set-up comes first because it makes m_pCell, which each connection below needs.
    void SetUp() override {
        PhotoCellTest::SetUp();
        m_pRuler = std::make_unique<QIsothermalRulerWidget>();
        // Margins, the lock button, the two values and the spacing leave a bar of 532 pixels.
        m_pRuler->setGeometry(400, 100, 72, 700);
        m_pRuler->show();
        // The offline page's wiring.
        QObject::connect(m_pCell.get(), &QVideoViewWidget::signal_setIsothermalRuler,
                         m_pRuler.get(), &QIsothermalRulerWidget::slot_setRulerTempValue);
        QObject::connect(m_pCell.get(), &QVideoViewWidget::signal_setRulerByPhotoData,
                         m_pRuler.get(), &QIsothermalRulerWidget::slot_setRulerByPhotoData);
        // The lambda keeps this raw pointer, and the cell is also the context object of the
        // connection, so Qt drops the connection when the cell is destroyed and the pointer is not
        // used after that.
        QVideoViewWidget* pCell = m_pCell.get();
        QObject::connect(m_pRuler.get(), &QIsothermalRulerWidget::signal_setTempValueFromRuler,
                         pCell, [pCell](float fMax, float fMin, bool bIsSetting) {
                             // The flag decides, not the numbers: switching off reports (0, 0,
                             // false), and passing that pair on as bounds would grey the picture
                             // instead of clearing it.
                             if (bIsSetting) {
                                 pCell->setIsothermal(fMax, fMin);
                             } else {
                                 pCell->clearIsothermal();
                             }
                         });
    }
    void TearDown() override {
        // The ruler goes before the cell it is connected to, the reverse of the order in SetUp.
        m_pRuler.reset();
        PhotoCellTest::TearDown();
    }

    QIsothermalRulerWidget& ruler() { return *m_pRuler; }
    QRulerItemWidget& upper() { return *m_pRuler->getUpperItem(); }
    QRulerItemWidget& lower() { return *m_pRuler->getLowerItem(); }
    QString maxText() {
        // Looked up by object name. findChild returns null for a name that does not exist, so
        // renaming the line edit in the form crashes the tests here.
        return m_pRuler->findChild<QLineEdit*>("lineEditIsothermalRulerMaxTV")->text();
    }
    QString minText() {
        return m_pRuler->findChild<QLineEdit*>("lineEditIsothermalRulerMinTV")->text();
    }
    // One click toggles the ruler: the first switches it on, the next one off. Tests that call
    // this twice rely on it.
    void clickLock() {
        QTest::mouseClick(m_pRuler->findChild<QPushButton*>("btnRulerLock"), Qt::LeftButton);
    }
    int barTop() { return m_pRuler->barTopLeft().y(); }
    int H() { return m_pRuler->barHeight(); }
    // Where a handle at this offset is shown.
    QPoint handlePos(int nOffset) {
        // The handle's right edge touches the bar, 67 pixels being its width, and its row 15 lies
        // on the bound it marks. For offset 100 its top is at barTop() + 85, which puts row 15 at
        // barTop() + 100.
        return QPoint(m_pRuler->barTopLeft().x() - 67, barTop() - 15 + nOffset);
    }

    // A drag of a handle by the pointer: press in its middle, then moves by vertical steps.
    struct Drag {
        // Held by reference, so the handle must outlive the drag. Nothing is released on
        // destruction: a test calls release() itself.
        QRulerItemWidget& item;
        QPoint global;
        void send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
            // The local position is worked out again for each event, since the handle may have
            // moved under the pointer during the previous one.
            QMouseEvent event(type, QPointF(item.mapFromGlobal(global)), QPointF(global), button,
                              buttons, Qt::NoModifier);
            // sendEvent delivers at once and straight to the handle, wherever the pointer is. The
            // result of a step can be checked as soon as the call returns.
            QApplication::sendEvent(&item, &event);
        }
        void press() { send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton); }
        void moveBy(int nDy) {
            // The pointer adds up its steps even while the handle refuses to follow. After -120,
            // -500 and 300 it is 320 pixels above its start, wherever the handle stands.
            global.ry() += nDy;
            // A move names no button as its cause but lists the left one as held; on release it is
            // the other way round.
            send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
        }
        void release() { send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton); }
    };
    Drag startDrag(QRulerItemWidget& item) {
        // The press is at row 15, the row that handlePos() puts on the bound.
        Drag d{item, item.mapToGlobal(QPoint(30, 15))};
        d.press();
        return d;
    }

    // The photo's background as shown, and whether a display pixel is greyed.
    QImage background() {
        // QGraphicsScene lists its items from the top of the stack down, so this takes the topmost
        // pixmap. The fixed format lets two results be compared as whole images.
        for (QGraphicsItem* pItem : m_pCell->getCameraView()->getScene()->items()) {
            if (auto* pPixmap = qgraphicsitem_cast<QGraphicsPixmapItem*>(pItem)) {
                return pPixmap->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
            }
        }
        // With no pixmap in the scene the result is a null image.
        return QImage();
    }
    // Black and white count as grey too, so a test first checks that the pixel had a colour in the
    // plain picture.
    static bool isGrey(QRgb rgb) { return qRed(rgb) == qGreen(rgb) && qGreen(rgb) == qBlue(rgb); }

    std::unique_ptr<QIsothermalRulerWidget> m_pRuler;
};

TEST_F(Ruler, WholeFrameAnswerPlacesHandlesAndTheButtonSwitches) {
    // The spy exists before the photo is opened, so the count of 0 further down covers the opening
    // as well.
    QSignalSpy bounds(m_pRuler.get(), &QIsothermalRulerWidget::signal_setTempValueFromRuler);
    openPhoto(gradientFrame());
    // A drag by 100 must stay well above the lower handle, which stands at the bar's end.
    ASSERT_GT(H(), 300);
    const float fMax = ruler().getFrameMax();
    const float fMin = ruler().getFrameMin();
    EXPECT_NEAR(fMax, 71.0, 0.02);
    EXPECT_NEAR(fMin, 20.0, 0.02);
    EXPECT_EQ(maxText(), QString::number(double(fMax), 'f', 1));
    EXPECT_EQ(minText(), QString::number(double(fMin), 'f', 1));
    EXPECT_EQ(upper().getValue(), fMax);
    EXPECT_EQ(lower().getValue(), fMin);
    // Offsets count downwards from the hot end: 0 is the frame's maximum and H() its minimum.
    EXPECT_EQ(upper().pos(), handlePos(0));
    EXPECT_EQ(lower().pos(), handlePos(H()));
    EXPECT_FALSE(upper().isVisible());
    EXPECT_EQ(bounds.count(), 0);  // off: nothing reported

    const QImage plain = background();
    clickLock();
    // Switching on reports the full span at once, so the cell has bounds before any handle is
    // dragged.
    ASSERT_EQ(bounds.count(), 1);
    EXPECT_EQ(bounds.at(0).at(0).toFloat(), fMax);
    EXPECT_EQ(bounds.at(0).at(1).toFloat(), fMin);
    EXPECT_TRUE(bounds.at(0).at(2).toBool());
    EXPECT_TRUE(ruler().isRulerOn());
    EXPECT_TRUE(upper().isVisible());
    EXPECT_TRUE(lower().isVisible());
    // Escape on a handle does not close it as if it were a dialog.
    QTest::keyClick(&upper(), Qt::Key_Escape);
    EXPECT_TRUE(upper().isVisible());

    // Drag the upper bound down: the hot top of the picture turns grey.
    Drag d = startDrag(upper());
    // With about 51 degrees over the bar's 532 pixels, 100 pixels are about 9.6 degrees, so the
    // upper bound drops from 71 to about 61.4.
    d.moveBy(100);
    d.release();
    EXPECT_FALSE(isGrey(plain.pixel(100, 2)));
    EXPECT_TRUE(isGrey(background().pixel(100, 2)));
    // A pixel inside the bounds keeps its exact colour: greying touches what lies outside them.
    EXPECT_EQ(background().pixel(100, 380), plain.pixel(100, 380));

    // A new span while on moves no handle; only the line edits change.
    const float fUpperValue = upper().getValue();
    const QPoint upperPos = upper().pos();
    // The cell is given a new span and hands it on through the connected signal, as it does when a
    // frame has been measured.
    m_pCell->slot_setTempValueData(90.0f, 10.0f);
    EXPECT_EQ(maxText(), "90.0");
    EXPECT_EQ(minText(), "10.0");
    EXPECT_EQ(upper().pos(), upperPos);
    EXPECT_EQ(upper().getValue(), fUpperValue);
    EXPECT_EQ(lower().pos(), handlePos(H()));

    // Off by the button: (0, 0, false), the picture plain again, values back to the extremes.
    bounds.clear();
    clickLock();
    ASSERT_EQ(bounds.count(), 1);
    EXPECT_EQ(bounds.at(0).at(0).toFloat(), 0.0f);
    EXPECT_EQ(bounds.at(0).at(1).toFloat(), 0.0f);
    EXPECT_FALSE(bounds.at(0).at(2).toBool());
    // The span that arrived while the ruler was on takes effect now: the values are 90 and 10, not
    // the extremes the photo was opened with.
    EXPECT_EQ(upper().getValue(), 90.0f);
    EXPECT_EQ(lower().getValue(), 10.0f);
    EXPECT_EQ(upper().pos(), handlePos(0));
    EXPECT_EQ(ruler().getUpperStripHeight(), 0);
    EXPECT_FALSE(upper().isVisible());
    EXPECT_EQ(background(), plain);

    // Switching off without a signal does the same quietly.
    clickLock();
    // Drops the report of switching on, so the count below belongs to setRulerLockStatus() alone.
    bounds.clear();
    ruler().setRulerLockStatus(false);
    EXPECT_EQ(bounds.count(), 0);
    EXPECT_FALSE(ruler().isRulerOn());
    EXPECT_FALSE(lower().isVisible());
}

TEST_F(Ruler, DraggingTheHandles) {
    openPhoto(gradientFrame());
    clickLock();
    const float fMax = ruler().getFrameMax();
    const float fMin = ruler().getFrameMin();
    // Degrees per pixel, in single precision like the handle values, because the values below are
    // compared for exact equality.
    const float d = (fMax - fMin) / float(H());
    // The offsets in the table hold for this height alone: 382 is 532 - 150.
    ASSERT_EQ(H(), 532);
    QSignalSpy bounds(m_pRuler.get(), &QIsothermalRulerWidget::signal_setTempValueFromRuler);

    struct Case {
        const char* name;
        bool bUpper;
        std::vector<int> moves;  // vertical steps of one drag
        int nUpperOffset;        // expected afterwards (-1: the bar's height)
        int nLowerOffset;
    };
    const int kH = -1;
    // The cases run in order on one ruler, each starting where the last one ended, so they cannot
    // be reordered or taken out singly. In the third the upper handle goes from 100 to 200. The
    // next 200 would put it at 400, past the lower one at 382, so it stays at 200 and the steps
    // back are ignored. At an end of the bar a handle goes to that end instead: from 200, -120
    // gives 80 and -500 gives 0.
    const Case cases[] = {
        {"upper down", true, {40, 60}, 100, kH},
        {"lower up", false, {-150}, 100, 382},
        // Onto the lower handle: stopped where it was and kept stopped for the rest of the drag.
        {"upper onto lower", true, {100, 200, -50, -100}, 200, 382},
        {"upper above the top", true, {-120, -500, 300}, 0, 382},
        {"lower onto upper", false, {-400, 100}, 0, 382},
        {"lower below the bottom", false, {50, 400, -300}, 0, kH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case looks at its own reports. A refused drag may leave none, which is why the last
        // report is read behind a check.
        bounds.clear();
        Drag drag = startDrag(c.bUpper ? upper() : lower());
        for (int nDy : c.moves) {
            drag.moveBy(nDy);
        }
        drag.release();
        const int nUpper = c.nUpperOffset == kH ? H() : c.nUpperOffset;
        const int nLower = c.nLowerOffset == kH ? H() : c.nLowerOffset;
        EXPECT_EQ(ruler().getUpperOffset(), nUpper);
        EXPECT_EQ(ruler().getLowerOffset(), nLower);
        EXPECT_EQ(ruler().getUpperStripHeight(), nUpper);
        // The lower strip is measured from the bottom of the bar: offset 382 of 532 leaves 150.
        EXPECT_EQ(ruler().getLowerStripHeight(), H() - nLower);
        EXPECT_EQ(upper().pos(), handlePos(nUpper));
        EXPECT_EQ(lower().pos(), handlePos(nLower));
        // At the ends the frame's extreme itself is expected, not a product that could differ from
        // it by rounding.
        EXPECT_EQ(upper().getValue(), nUpper == 0 ? fMax : fMax - float(nUpper) * d);
        EXPECT_EQ(lower().getValue(), nLower == H() ? fMin : float(H() - nLower) * d + fMin);
        // Every reported pair is what the handles show, and the cell greys with it.
        for (const QList<QVariant>& args : bounds) {
            EXPECT_TRUE(args.at(2).toBool());
        }
        if (!bounds.isEmpty()) {
            EXPECT_EQ(bounds.last().at(0).toFloat(), upper().getValue());
            EXPECT_EQ(bounds.last().at(1).toFloat(), lower().getValue());
        }
        // The photo shows the greying of the bounds the handles show.
        const QImage shown = background();
        // Giving the cell the handles' values once more must change nothing. If a report had been
        // lost on the way, the picture would differ here.
        m_pCell->setIsothermal(upper().getValue(), lower().getValue());
        EXPECT_EQ(shown, background());
    }

    // The window moves after refused drags: each handle is re-placed where it was shown.
    const int nUpper = ruler().getUpperOffset();
    const int nLower = ruler().getLowerOffset();
    // The window moves first and the handles are then told by how much. handlePos() already reads
    // the bar's new place, so the expected positions include the shift.
    ruler().move(ruler().pos() + QPoint(37, 21));
    ruler().slot_moveApp(QPoint(37, 21));
    EXPECT_EQ(upper().pos(), handlePos(nUpper));
    EXPECT_EQ(lower().pos(), handlePos(nLower));
    // The upper handle ended the cases at offset 0, so its top is 15 pixels above the bar.
    EXPECT_EQ(barTop() - 15, upper().pos().y());
}

TEST_F(Ruler, AResizedBarKeepsTheHandlesOnTheirBounds) {
    openPhoto(gradientFrame());
    clickLock();
    Drag down = startDrag(upper());
    down.moveBy(100);
    down.release();
    Drag up = startDrag(lower());
    up.moveBy(-150);
    up.release();
    const float fUpper = upper().getValue();
    const float fLower = lower().getValue();
    ruler().resize(72, 900);
    // Lets pending layout and resize events run before the new height is read.
    QCoreApplication::processEvents();
    ASSERT_EQ(H(), 732);
    // On a resize the temperatures are kept and the pixel offsets are worked out anew, so the
    // greying of the photo does not change with the window.
    EXPECT_EQ(upper().getValue(), fUpper);
    EXPECT_EQ(lower().getValue(), fLower);
    // 100 and 150 of 532 pixels become about 137.6 and 206.4 of 732.
    EXPECT_NEAR(ruler().getUpperOffset(), 137, 1);
    EXPECT_NEAR(ruler().getLowerStripHeight(), 206, 1);
    EXPECT_EQ(ruler().getUpperStripHeight(), ruler().getUpperOffset());
    // Offset and strip height must still add up to the bar; rounding each on its own could leave a
    // pixel between them.
    EXPECT_EQ(ruler().getLowerOffset(), H() - ruler().getLowerStripHeight());
    EXPECT_EQ(upper().pos(), handlePos(ruler().getUpperOffset()));
    EXPECT_EQ(lower().pos(), handlePos(ruler().getLowerOffset()));
    // Switched off and on again, the handles stand at the ends of the new bar.
    clickLock();
    clickLock();
    EXPECT_EQ(lower().pos(), handlePos(732));
}

TEST_F(Ruler, TheFrameExtremesAreReachedExactly) {
    openPhoto(gradientFrame());
    clickLock();
    Drag down = startDrag(upper());
    down.moveBy(123);
    down.release();
    // Makes sure the handle left the maximum; otherwise reaching it again would prove nothing.
    ASSERT_NE(upper().getValue(), ruler().getFrameMax());
    QSignalSpy bounds(m_pRuler.get(), &QIsothermalRulerWidget::signal_setTempValueFromRuler);
    Drag up = startDrag(upper());
    // One pixel more than the way down, so the pointer ends just above the bar. The value must
    // then be the extreme itself, and the drag counts as stopped.
    up.moveBy(-124);
    EXPECT_EQ(upper().getValue(), ruler().getFrameMax());
    EXPECT_TRUE(upper().isStopped());
    up.release();
    // One move gives one report; releasing the button adds none.
    ASSERT_EQ(bounds.count(), 1);
    EXPECT_EQ(bounds.at(0).at(0).toFloat(), ruler().getFrameMax());

    Drag up2 = startDrag(lower());
    up2.moveBy(-77);
    up2.release();
    Drag below = startDrag(lower());
    // One pixel past the bottom, after 77 up: the same check at the cold end.
    below.moveBy(78);
    EXPECT_EQ(lower().getValue(), ruler().getFrameMin());
    EXPECT_EQ(lower().pos(), handlePos(H()));
    below.release();
}

TEST_F(Ruler, StoredPhotoBoundsApplyAtTheNextSpan) {
    struct Case {
        const char* name;
        float fMax, fMin;  // stored in the photo, Celsius
    };
    const Case cases[] = {
        {"inside", 50.0f, 30.0f},
        {"above and below the span", 200.0f, -50.0f},
        {"swapped", 30.0f, 50.0f},
        {"not a number", std::nanf(""), std::nanf("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A span that arrives while the ruler is on moves no handle, so it must be off before each
        // photo or the stored bounds would not be applied.
        ruler().setRulerLockStatus(false);
        PhotoDataParam data;
        data.bIsUseRuler = true;
        data.fMaxTempRuler = c.fMax;
        data.fMinTempRuler = c.fMin;
        QSignalSpy bounds(m_pRuler.get(), &QIsothermalRulerWidget::signal_setTempValueFromRuler);
        openPhoto(gradientFrame(), data);
        const float fMax = ruler().getFrameMax();
        const float fMin = ruler().getFrameMin();
        ASSERT_TRUE(ruler().isRulerOn());
        // Opening a photo that was saved with its ruler on switches the ruler on and reports the
        // bounds once, without a click.
        ASSERT_EQ(bounds.count(), 1);
        EXPECT_EQ(bounds.at(0).at(0).toFloat(), upper().getValue());
        EXPECT_EQ(bounds.at(0).at(1).toFloat(), lower().getValue());
        EXPECT_TRUE(upper().isVisible());
        const int nUpper = ruler().getUpperStripHeight();
        const int nLower = ruler().getLowerStripHeight();
        EXPECT_GE(nUpper, 0);
        EXPECT_GE(nLower, 0);
        EXPECT_LE(ruler().getUpperOffset(), ruler().getLowerOffset());
        EXPECT_EQ(ruler().getUpperOffset(), nUpper);
        EXPECT_EQ(ruler().getLowerOffset(), H() - nLower);
        EXPECT_EQ(upper().pos(), handlePos(nUpper));
        EXPECT_EQ(lower().pos(), handlePos(H() - nLower));
        // These comparisons also catch a stored NaN that got through, since any comparison with
        // NaN is false.
        EXPECT_GE(upper().getValue(), lower().getValue());
        EXPECT_LE(upper().getValue(), fMax);
        EXPECT_GE(lower().getValue(), fMin);
        if (std::string(c.name) == "inside") {
            const float d = (fMax - fMin) / float(H());
            // The stored bound is kept as it is, not worked back from the whole pixel the handle
            // stands on.
            EXPECT_EQ(upper().getValue(), 50.0f);
            EXPECT_EQ(lower().getValue(), 30.0f);
            // Cut down to whole pixels: 50 is about 21 degrees below 71, at 0.096 degrees a pixel
            // about 219, and 30 is about 10 above 20, so 104.
            EXPECT_EQ(nUpper, int((fMax - 50.0f) / d));
            EXPECT_EQ(nLower, int((30.0f - fMin) / d));
        }
        if (std::string(c.name) == "above and below the span") {
            EXPECT_EQ(nUpper, 0);
            EXPECT_EQ(nLower, 0);
            // Stored bounds outside the span are drawn in to the frame's extremes, so both strips
            // are empty.
            EXPECT_EQ(upper().getValue(), fMax);
            EXPECT_EQ(lower().getValue(), fMin);
        }
    }
}

TEST_F(Ruler, FlatFrameAndABarWithoutHeightStayFinite) {
    // A flat frame: no span to divide.
    PhotoDataParam data;
    data.bIsUseRuler = true;
    data.fMaxTempRuler = 30.0f;
    data.fMinTempRuler = 20.0f;
    // Each pixel reads 25 degrees, so maximum and minimum are equal and a degree-per-pixel step
    // would be zero.
    openPhoto(makeFrame([](int, int) { return rawOfCelsius(25.0); }), data);
    ASSERT_EQ(ruler().getFrameMax(), ruler().getFrameMin());
    EXPECT_EQ(ruler().getUpperStripHeight(), 0);
    EXPECT_EQ(ruler().getLowerStripHeight(), 0);
    EXPECT_EQ(upper().getValue(), ruler().getFrameMax());
    EXPECT_EQ(lower().getValue(), ruler().getFrameMin());
    Drag drag = startDrag(upper());
    // Moving the handle on a flat frame cannot change its value, as there is no other temperature
    // on the bar.
    drag.moveBy(40);
    drag.release();
    EXPECT_EQ(upper().getValue(), ruler().getFrameMax());
    EXPECT_TRUE(std::isfinite(lower().getValue()));

    // A bar squeezed to no height.
    QWidget holder;
    // Declared after its parent, so it is destroyed first and takes itself out of the holder,
    // which then does not delete it.
    QIsothermalRulerWidget squeezed(&holder);
    // 60 pixels are less than what the other parts of the ruler need, which leaves the bar
    // nothing.
    squeezed.setGeometry(0, 0, 72, 60);
    holder.resize(72, 60);
    holder.show();
    ASSERT_EQ(squeezed.barHeight(), 0);
    // The stored bounds are given before the span, since they are applied when the next span
    // arrives.
    squeezed.slot_setRulerByPhotoData(30.0f, 20.0f);
    squeezed.slot_setRulerTempValue(40.0f, 10.0f, 0);
    EXPECT_EQ(squeezed.getUpperStripHeight(), 0);
    EXPECT_EQ(squeezed.getLowerStripHeight(), 0);
    EXPECT_EQ(squeezed.getUpperItem()->getValue(), 40.0f);
    EXPECT_EQ(squeezed.getLowerItem()->getValue(), 10.0f);
    // A position 20 pixels above a bar of no height: dividing by that height would give an
    // infinity or NaN.
    squeezed.slot_valueChanged(RulerItem_Min, squeezed.barTopLeft().y() - 20);
    EXPECT_TRUE(std::isfinite(squeezed.getLowerItem()->getValue()));
}

TEST_F(Ruler, HandleLabelsFollowTheUnit) {
    upper().setValue(100.0f);
    EXPECT_EQ(upper().getText(), QString::fromUtf8("100.0\u2103"));
    g_nTempUnitType = 2;
    ruler().resetTemperatureUnit();
    EXPECT_EQ(upper().getText(), QString::fromUtf8("212.0\u2109"));
    // The value is converted along with the label: 100 * 9 / 5 + 32 = 212.
    EXPECT_FLOAT_EQ(upper().getValue(), 212.0f);
    // The second change starts from Fahrenheit and no value is set in between, so the conversion
    // has to take the previous unit into account.
    g_nTempUnitType = 1;
    ruler().resetTemperatureUnit();
    EXPECT_EQ(upper().getText(), "373.1K");  // 373.15 in single precision rounds down
}

// The opaque columns of row y of a handle's picture: first and last.
std::pair<int, int> opaqueSpan(const QImage& image, int y) {
    // A row without opaque pixels gives {-1, -1}.
    int nFirst = -1, nLast = -1;
    for (int x = 0; x < image.width(); ++x) {
        // Half opacity and more counts, so the faint pixels of a smoothed edge do not widen the
        // span.
        if (qAlpha(image.pixel(x, y)) >= 128) {
            nFirst = nFirst < 0 ? x : nFirst;
            nLast = x;
        }
    }
    return {nFirst, nLast};
}

TEST_F(Ruler, TheHandlesNotchesPointAtTheBar) {
    openPhoto(gradientFrame());
    clickLock();
    const int nBarLeft = m_pRuler->barTopLeft().x();
    for (QRulerItemWidget* pHandle : {&upper(), &lower()}) {
        // The handle stands left of the bar, touching it.
        ASSERT_EQ(pHandle->x() + pHandle->width(), nBarLeft);
        const QImage image = pHandle->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const int nMiddle = image.height() / 2;
        const auto body = opaqueSpan(image, 4);  // above the notch
        const auto middle = opaqueSpan(image, nMiddle);
        // Row 4 must have opaque pixels, otherwise the comparisons below would be made against -1.
        ASSERT_GE(body.first, 0);
        // The middle row reaches out to the bar's side, past the body; the far side is plain.
        EXPECT_GE(middle.second, image.width() - 3);
        EXPECT_GE(middle.second - body.second, 4);
        EXPECT_GE(middle.first, body.first - 1);
    }
}

TEST_F(Ruler, PaletteAndReset) {
    auto* pBar = m_pRuler->findChild<QWidget*>("widgetRulerBackground");
    ruler().setColorizeType(Colorize_IronRed);
    EXPECT_TRUE(pBar->styleSheet().contains("colorize-08-iron red.png"));
    // A number without a palette of its own leaves the bar as it was.
    ruler().setColorizeType(static_cast<ColorizeType>(12));
    EXPECT_TRUE(pBar->styleSheet().contains("colorize-08-iron red.png"));
    openPhoto(gradientFrame());
    clickLock();
    Drag drag = startDrag(upper());
    // Moves a handle off its end so that the reset below has something to undo.
    drag.moveBy(80);
    drag.release();
    ruler().setRulerVisible(true, true);
    // With nothing shown beside it the ruler names no temperature at its ends.
    EXPECT_EQ(maxText(), "");
    EXPECT_EQ(minText(), "");
    // The reset clears the values to 0 as well, puts both handles at the bar's ends and goes back
    // to the white hot palette.
    EXPECT_EQ(upper().getValue(), 0.0f);
    EXPECT_EQ(ruler().getUpperStripHeight(), 0);
    EXPECT_EQ(ruler().getLowerOffset(), H());
    EXPECT_TRUE(pBar->styleSheet().contains("colorize-01-white hot.png"));
    ruler().setRulerVisible(false, false);
    EXPECT_FALSE(upper().isVisible());
}

}  // namespace
