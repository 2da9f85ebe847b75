/*
 * Shows a vertical palette bar with two draggable handles that choose an upper and a lower
 * temperature bound, and signals those bounds. slot_setRulerTempValue takes in the frame's maximum
 * and minimum and, when a placement is due, sets the handles as well. A drag arrives in
 * slot_valueChanged, which turns pixels into degrees; fitToBarHeight goes the other way and
 * rebuilds strips and offsets from the temperatures the handles hold. Both offsets count down from
 * the top of the bar, and m_bIsRulerOn decides whether emitBounds sends anything.
 */
#include "QIsothermalRulerWidget.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The 50 wide content column plus the side margins of 11 set in setupUi: 50 + 11 + 11 = 72.
constexpr int kRulerWidth = 72;
// Distance from a handle's top edge to the level it marks. placeHandles and slot_valueChanged both
// subtract it, so they must use the same value.
constexpr int kHandleHalfHeight = 15;

// Indexed by the numeric value of ColorizeType, so the order must follow that enum. The texts are
// parts of resource paths and must match the image names letter for letter.
const char* const kPaletteFiles[] = {
    "01-white hot", "02-rainbow",    "03-jungle",   "04-black hot", "05-red hot",
    "06-arctic",    "07-golden red", "08-iron red", "09-shimme",    "10-medical",
};

// The palette preview stretched over the whole bar (a plain background image would show only its
// top part on a short bar); scoped to the bar so the strips inside keep their own look.
QString barStyle(const char* sFile) {
    // The selector works only while the bar's object name stays widgetRulerBackground.
    return QStringLiteral(
               "#widgetRulerBackground { border-radius: 5px; border: 0px solid #3F3F3F;"
               " border-image: url(:/group/image/group/colorize/colorize-%1.png) 0 0 0 0 stretch "
               "stretch; }")
        .arg(QString::fromLatin1(sFile));
}

const char* const kStripStyle = "background-color: #3D3D3D; border: none;";
const char* const kSpaceStyle = "background-color: transparent; border: none;";

QIcon lockIcon(bool bIsOpen) {
    return QIcon(bIsOpen ? QStringLiteral(":/icon/image/icon/isothermal_ruler_open.png")
                         : QStringLiteral(":/icon/image/icon/isothermal_ruler_close.png"));
}

QLabel* makeStrip(QWidget* parent, const char* sName, const char* sStyle) {
    auto* pLabel = new QLabel(parent);
    pLabel->setObjectName(QString::fromLatin1(sName));
    pLabel->setFixedWidth(10);
    pLabel->setStyleSheet(QString::fromLatin1(sStyle));
    return pLabel;
}

QLineEdit* makeValueEdit(QWidget* parent, const char* sName) {
    auto* pEdit = new QLineEdit(parent);
    pEdit->setObjectName(QString::fromLatin1(sName));
    pEdit->setFixedSize(50, 24);
    // Disabled because the field only displays a value; the style names the disabled state too, so
    // the text keeps its white colour.
    pEdit->setEnabled(false);
    pEdit->setAlignment(Qt::AlignCenter);
    pEdit->setStyleSheet(QStringLiteral(
        "QLineEdit, QLineEdit:disabled { color: #FFFFFF; background: transparent; border: none;"
        " font-family: MiSans; font-size: 12px; }"));
    return pEdit;
}

// A stored bound kept inside [fLow, fHigh]; a non-finite one takes the fallback end.
float clampBound(float fValue, float fLow, float fHigh, float fFallback) {
    // Tested first because NaN fails each comparison and would pass through the max and min below
    // unchanged.
    if (!std::isfinite(fValue)) {
        return fFallback;
    }
    return std::min(std::max(fValue, fLow), fHigh);
}

// Pixels of the bar for a temperature distance, cut toward zero and kept within 0..nMax.
int stripPixels(float fDegrees, float fDegreesPerPixel, int nMax) {
    const double fPixels = double(fDegrees) / double(fDegreesPerPixel);
    // A scale of zero gives infinity or NaN here, which ends as 0 pixels. Otherwise 5.1 degrees at
    // 0.25 degrees per pixel give 20.4, cut to 20.
    if (!std::isfinite(fPixels) || fPixels <= 0.0) {
        return 0;
    }
    // Compared before the cast, since converting a double that does not fit an int is undefined.
    if (fPixels >= double(nMax)) {
        return nMax;
    }
    return static_cast<int>(fPixels);
}

}  // namespace

QIsothermalRulerWidget::QIsothermalRulerWidget(QWidget* parent) : QWidget(parent) {
    setupUi();
    m_pUpperItem = new QRulerItemWidget(this, RulerItem_Max);
    m_pLowerItem = new QRulerItemWidget(this, RulerItem_Min);
    for (QRulerItemWidget* pItem : {m_pUpperItem, m_pLowerItem}) {
        connect(pItem, &QRulerItemWidget::signal_valueChanged, this,
                &QIsothermalRulerWidget::slot_valueChanged);
        // Both handles receive the stop signal, which carries the type of the handle concerned.
        connect(this, &QIsothermalRulerWidget::signal_stopMove, pItem,
                &QRulerItemWidget::slot_stopMove);
        pItem->hide();
    }
    connect(btnRulerLock, &QPushButton::clicked, this,
            &QIsothermalRulerWidget::on_btnRulerLock_clicked);
    setStripsVisible(false);
    // Installed last, because a resize of the bar leads to fitToBarHeight, which uses both
    // handles.
    widgetRulerBackground->installEventFilter(this);
}

QIsothermalRulerWidget::~QIsothermalRulerWidget() = default;

bool QIsothermalRulerWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widgetRulerBackground && event->type() == QEvent::Resize) {
        const auto* pResize = static_cast<QResizeEvent*>(event);
        // Only the height enters the scale between pixels and degrees, so a change of width alone
        // needs no new fit.
        if (pResize->size().height() != pResize->oldSize().height()) {
            fitToBarHeight();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QIsothermalRulerWidget::fitToBarHeight() {
    // Works from the handles' temperatures rather than the old pixel offsets, so repeated resizing
    // does not add up rounding errors. With a frame of 20 to 70 on 200 pixels the scale is 0.25;
    // bounds of 60 and 30 give strips of 40 each and offsets of 40 and 160.
    const int nHeight = barHeight();
    m_fDegreesPerPixel = degreesPerPixel();
    int nUpper = 0;
    int nLower = 0;
    // Without a usable scale both strips stay at 0 and the handles go to the two ends of the bar.
    if (m_fDegreesPerPixel != 0.0f) {
        nUpper = stripPixels(m_fFrameMax - m_pUpperItem->getValue(), m_fDegreesPerPixel, nHeight);
        // Limited to what the upper strip leaves free, so the two strips together do not exceed
        // the bar.
        nLower = std::min(
            stripPixels(m_pLowerItem->getValue() - m_fFrameMin, m_fDegreesPerPixel, nHeight),
            nHeight - nUpper);
    }
    setUpperStrip(nUpper);
    setLowerStrip(nLower);
    m_nUpperOffset = nUpper;
    m_nLowerOffset = nHeight - nLower;
    placeHandles();
}

void QIsothermalRulerWidget::setupUi() {
    setObjectName(QStringLiteral("QIsothermalRulerWidget"));
    setWindowTitle(QStringLiteral("QIsothermalRulerWidget"));
    setMinimumWidth(kRulerWidth);
    setMaximumWidth(kRulerWidth);
    auto* pOuter = new QVBoxLayout(this);
    pOuter->setContentsMargins(0, 0, 0, 0);
    pOuter->setSpacing(0);

    widgetRuler = new QWidget(this);
    widgetRuler->setObjectName(QStringLiteral("widgetRuler"));
    widgetRuler->setFixedWidth(kRulerWidth);
    widgetRuler->setAttribute(Qt::WA_StyledBackground);
    widgetRuler->setStyleSheet(QStringLiteral("#widgetRuler { background-color: #212121; }"));
    pOuter->addWidget(widgetRuler);
    auto* pRulerLayout = new QVBoxLayout(widgetRuler);
    pRulerLayout->setContentsMargins(11, 24, 11, 24);
    pRulerLayout->setSpacing(16);

    widgetRulerLock = new QWidget(widgetRuler);
    widgetRulerLock->setObjectName(QStringLiteral("widgetRulerLock"));
    widgetRulerLock->setFixedSize(50, 24);
    auto* pLockLayout = new QHBoxLayout(widgetRulerLock);
    pLockLayout->setContentsMargins(0, 0, 0, 0);
    btnRulerLock = new QPushButton(widgetRulerLock);
    btnRulerLock->setObjectName(QStringLiteral("btnRulerLock"));
    btnRulerLock->setFixedSize(24, 24);
    btnRulerLock->setIconSize(QSize(24, 24));
    btnRulerLock->setIcon(lockIcon(false));
    btnRulerLock->setCursor(Qt::PointingHandCursor);
    btnRulerLock->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; }"));
    pLockLayout->addWidget(btnRulerLock, 0, Qt::AlignCenter);
    pRulerLayout->addWidget(widgetRulerLock);

    lineEditIsothermalRulerMaxTV = makeValueEdit(widgetRuler, "lineEditIsothermalRulerMaxTV");
    pRulerLayout->addWidget(lineEditIsothermalRulerMaxTV);

    widgetRulerPart = new QWidget(widgetRuler);
    widgetRulerPart->setObjectName(QStringLiteral("widgetRulerPart"));
    widgetRulerPart->setFixedWidth(50);
    auto* pPartLayout = new QHBoxLayout(widgetRulerPart);
    pPartLayout->setContentsMargins(20, 0, 20, 0);
    pPartLayout->setSpacing(0);
    widgetRulerBackground = new QWidget(widgetRulerPart);
    widgetRulerBackground->setObjectName(QStringLiteral("widgetRulerBackground"));
    widgetRulerBackground->setFixedWidth(10);
    widgetRulerBackground->setAttribute(Qt::WA_StyledBackground);
    widgetRulerBackground->setStyleSheet(barStyle(kPaletteFiles[0]));
    pPartLayout->addWidget(widgetRulerBackground);
    auto* pBarLayout = new QVBoxLayout(widgetRulerBackground);
    pBarLayout->setContentsMargins(0, 0, 0, 0);
    pBarLayout->setSpacing(0);
    labelRulerItemUpper = makeStrip(widgetRulerBackground, "labelRulerItemUpper", kStripStyle);
    labelRulerItemUpper->setFixedHeight(0);
    labelRulerItemSpace = makeStrip(widgetRulerBackground, "labelRulerItemSpace", kSpaceStyle);
    // The ignored size hint and the stretch of 1 let this label take whatever height the two fixed
    // strips leave.
    labelRulerItemSpace->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    labelRulerItemLower = makeStrip(widgetRulerBackground, "labelRulerItemLower", kStripStyle);
    labelRulerItemLower->setFixedHeight(0);
    pBarLayout->addWidget(labelRulerItemUpper);
    pBarLayout->addWidget(labelRulerItemSpace, 1);
    pBarLayout->addWidget(labelRulerItemLower);
    pRulerLayout->addWidget(widgetRulerPart, 1);

    lineEditIsothermalRulerMinTV = makeValueEdit(widgetRuler, "lineEditIsothermalRulerMinTV");
    pRulerLayout->addWidget(lineEditIsothermalRulerMinTV);
}

QPoint QIsothermalRulerWidget::barTopLeft() const {
    // Global coordinates, because the handles are windows of their own and are placed on the
    // screen.
    return widgetRulerBackground->mapToGlobal(QPoint(0, 0));
}

int QIsothermalRulerWidget::barHeight() const {
    return std::max(0, widgetRulerBackground->height());
}

float QIsothermalRulerWidget::degreesPerPixel() const {
    const int nHeight = barHeight();
    const float fSpan = m_fFrameMax - m_fFrameMin;
    // Zero stands for no usable scale: a bar without height, or a span that is zero, negative or
    // not finite. Callers that divide by the result must test for it.
    if (nHeight <= 0 || !std::isfinite(fSpan) || !(fSpan > 0.0f)) {
        return 0.0f;
    }
    return fSpan / float(nHeight);
}

void QIsothermalRulerWidget::setColorizeType(PublicDefsData::ColorizeType eColorizeType) {
    const int nId = int(eColorizeType);
    // A value outside the table keeps the palette shown so far.
    if (nId < 0 || nId >= int(std::size(kPaletteFiles))) {
        return;
    }
    widgetRulerBackground->setStyleSheet(barStyle(kPaletteFiles[nId]));
}

void QIsothermalRulerWidget::setRulerLockBtnEnabled(bool bEnabled) {
    btnRulerLock->setEnabled(bEnabled);
}

void QIsothermalRulerWidget::setStripsVisible(bool bIsVisible) {
    labelRulerItemUpper->setVisible(bIsVisible);
    labelRulerItemSpace->setVisible(bIsVisible);
    labelRulerItemLower->setVisible(bIsVisible);
}

void QIsothermalRulerWidget::setUpperStrip(int nHeight) {
    // Kept beside the label's height because slot_valueChanged computes the temperature from this
    // number.
    m_nUpperStripHeight = nHeight;
    labelRulerItemUpper->setFixedHeight(nHeight);
}

void QIsothermalRulerWidget::setLowerStrip(int nHeight) {
    m_nLowerStripHeight = nHeight;
    labelRulerItemLower->setFixedHeight(nHeight);
}

void QIsothermalRulerWidget::placeHandles() {
    // The handles' own rectangles (not their frames' places, which rest on frame margins Qt may
    // have measured while a window manager was still framing them).
    const QPoint bar = barTopLeft();
    const QSize size = QRulerItemWidget::handleSize();
    // The handle's right side meets the bar's left side. With the bar top at 300 and an offset of
    // 40, the handle's top is 300 - 15 + 40 = 325.
    m_pUpperItem->setGeometry(
        QRect(QPoint(bar.x() - size.width(), bar.y() - kHandleHalfHeight + m_nUpperOffset), size));
    m_pLowerItem->setGeometry(
        QRect(QPoint(bar.x() - size.width(), bar.y() - kHandleHalfHeight + m_nLowerOffset), size));
}

void QIsothermalRulerWidget::showHandles() {
    // Placed before they are shown: a handle window comes up where it belongs, never first at a
    // stale place (the bar may have moved while the handles were hidden).
    placeHandles();
    m_pUpperItem->show();
    m_pLowerItem->show();
}

void QIsothermalRulerWidget::emitBounds() {
    if (m_bIsRulerOn) {
        emit signal_setTempValueFromRuler(m_pUpperItem->getValue(), m_pLowerItem->getValue(), true);
    }
}

void QIsothermalRulerWidget::resetHandlesToEnds() {
    // The temperatures must be set before the fit, which reads them back to compute strips and
    // offsets.
    m_pUpperItem->setValue(m_fFrameMax);
    m_pLowerItem->setValue(m_fFrameMin);
    fitToBarHeight();
}

void QIsothermalRulerWidget::slot_moveApp(QPoint point) {
    Q_UNUSED(point);
    // The point is not needed, as the bar's present place on the screen is read afresh.
    placeHandles();
}

void QIsothermalRulerWidget::slot_setRulerTempValue(float fMaxTemp, float fMinTemp,
                                                    int nTempUnitType) {
    Q_UNUSED(nTempUnitType);
    // When the lock is already held, these values are dropped instead of waited for.
    if (!m_mutexFrame.tryLock()) {
        return;
    }
    m_fFrameMax = fMaxTemp;
    m_fFrameMin = fMinTemp;
    // Handles are placed once, on the first values after a close or a new photo range. Later calls
    // renew only the span and the two end labels, so the chosen bounds stay.
    if (!m_bIsPlaced) {
        m_bIsPlaced = true;
        // A photo range is used once and then forgotten. setRulerRange also switches the ruler on,
        // so emitBounds below will announce the bounds.
        if (m_bIsPhotoRangePending) {
            m_bIsPhotoRangePending = false;
            setRulerRange(m_fPendingMax, m_fPendingMin);
        } else {
            resetHandlesToEnds();
        }
        emitBounds();
    }
    lineEditIsothermalRulerMaxTV->setText(QString::number(double(m_fFrameMax), 'f', 1));
    lineEditIsothermalRulerMinTV->setText(QString::number(double(m_fFrameMin), 'f', 1));
    m_mutexFrame.unlock();
}

void QIsothermalRulerWidget::setRulerLockStatus(bool bIsOpen) {
    if (!bIsOpen) {
        // Cleared so that the next frame places the handles at its own ends again.
        m_bIsPlaced = false;
        m_bIsRulerOn = false;
        btnRulerLock->setIcon(lockIcon(false));
        resetHandlesToEnds();
        setStripsVisible(false);
        m_pUpperItem->hide();
        m_pLowerItem->hide();
        return;
    }
    // Opening keeps the temperatures the handles already hold and only makes them visible.
    m_bIsRulerOn = true;
    btnRulerLock->setIcon(lockIcon(true));
    showHandles();
    setStripsVisible(true);
}

void QIsothermalRulerWidget::on_btnRulerLock_clicked() {
    // Slots connected directly run inside the emits below; the disabled button takes no further
    // click until they return.
    btnRulerLock->setEnabled(false);
    if (m_bIsRulerOn) {
        setRulerLockStatus(false);
        // Sent directly, because the ruler is already off and emitBounds would stay silent. The
        // zeros are fillers beside the false flag.
        emit signal_setTempValueFromRuler(0.0f, 0.0f, false);
    } else {
        setRulerLockStatus(true);
        emit signal_setTempValueFromRuler(m_pUpperItem->getValue(), m_pLowerItem->getValue(), true);
    }
    btnRulerLock->setEnabled(true);
}

void QIsothermalRulerWidget::setRulerRange(float fMaxTemp, float fMinTemp) {
    m_bIsRulerOn = true;
    btnRulerLock->setIcon(lockIcon(true));
    setStripsVisible(true);
    if (degreesPerPixel() == 0.0f) {
        // Nothing to choose between on a flat frame or a bar without height.
        m_pUpperItem->setValue(m_fFrameMax);
        m_pLowerItem->setValue(m_fFrameMin);
    } else {
        // Bounds of a photo taken of another scene may lie outside this frame's span.
        const float fUpper = clampBound(fMaxTemp, m_fFrameMin, m_fFrameMax, m_fFrameMax);
        m_pUpperItem->setValue(fUpper);
        m_pLowerItem->setValue(clampBound(fMinTemp, m_fFrameMin, fUpper, m_fFrameMin));
    }
    // Strips and offsets follow from the values just set, and showHandles needs the offsets to
    // place the windows.
    fitToBarHeight();
    showHandles();
}

void QIsothermalRulerWidget::slot_setRulerByPhotoData(float fMaxValue, float fMinValue) {
    // Only stored here, since the bounds can be fitted only against a frame's span; the next
    // slot_setRulerTempValue that gets the lock applies them. A second call before that replaces
    // the first.
    m_fPendingMax = fMaxValue;
    m_fPendingMin = fMinValue;
    m_bIsPhotoRangePending = true;
    m_bIsPlaced = false;
}

void QIsothermalRulerWidget::setRulerVisible(bool bIsVisible, bool bIsReset) {
    if (!bIsVisible) {
        m_pUpperItem->hide();
        // A request to show while the ruler is off keeps the handles hidden and returns before the
        // reset part.
        m_pLowerItem->hide();
    } else if (!m_bIsRulerOn) {
        m_pUpperItem->hide();
        m_pLowerItem->hide();
        return;
    } else {
        showHandles();
    }
    // Without a reset, hiding leaves values, strips and offsets as they are, so the handles can
    // come back unchanged.
    if (!bIsReset) {
        return;
    }
    m_pUpperItem->setValue(0.0f);
    m_pLowerItem->setValue(0.0f);
    // No frame, no span: the ends say nothing rather than an invented 0.0.
    lineEditIsothermalRulerMaxTV->clear();
    lineEditIsothermalRulerMinTV->clear();
    setColorizeType(PublicDefsData::Colorize_WhiteHot);
    m_nUpperOffset = 0;
    // The bar's full height as an offset from its top is the bottom end, where the lower handle
    // rests.
    m_nLowerOffset = barHeight();
    setUpperStrip(0);
    setLowerStrip(0);
    labelRulerItemLower->hide();
    labelRulerItemUpper->hide();
    labelRulerItemSpace->hide();
}

void QIsothermalRulerWidget::resetTemperatureUnit() {
    m_pUpperItem->resetTemperatureUnit();
    m_pLowerItem->resetTemperatureUnit();
}

void QIsothermalRulerWidget::slot_valueChanged(RulerItemWidgetType eType, int nValue) {
    const QPoint bar = barTopLeft();
    const int nHeight = barHeight();
    const int nTop = bar.y() - kHandleHalfHeight;
    // nValue is the handle's proposed top edge on the screen. With the bar top at 300, nTop is
    // 285, so a value of 325 means offset 40, the inverse of the sum in placeHandles.
    const int nProposed = nValue - nTop;  // offset from the bar top
    if (eType == RulerItem_Max) {
        qDebug() << "pos.y():" << nTop;
        // The strict comparison also refuses an offset equal to the lower handle's.
        if (nValue > nTop && nProposed < m_nLowerOffset) {
            m_nUpperOffset = nProposed;
            setUpperStrip(nProposed);
            m_fDegreesPerPixel = degreesPerPixel();
            // The strip height must be set before this line. A strip of 40 at 0.25 degrees per
            // pixel under a maximum of 70 gives 60.
            m_pUpperItem->setValue(m_fFrameMax - float(m_nUpperStripHeight) * m_fDegreesPerPixel);
            emitBounds();
        } else if (nValue <= nTop) {
            // Past the top: the handle sits at the top with the frame maximum.
            m_nUpperOffset = 0;
            setUpperStrip(0);
            m_fDegreesPerPixel = degreesPerPixel();
            // Takes the frame maximum itself, so the end value carries no rounding from the scale.
            m_pUpperItem->setValue(m_fFrameMax);
            placeHandles();
            emitBounds();
            emit signal_stopMove(RulerItem_Max);
        } else {
            // Onto the lower handle: refused, the handle stays where it was.
            emit signal_stopMove(RulerItem_Max);
        }
        return;
    }
    if (eType != RulerItem_Min) {
        return;
    }
    qDebug() << "pos.y():" << nTop + nHeight;
    // At or past the bottom the lower handle snaps to the end and takes the frame minimum.
    if (nValue >= nTop + nHeight) {
        m_nLowerOffset = nHeight;
        setLowerStrip(0);
        m_fDegreesPerPixel = degreesPerPixel();
        m_pLowerItem->setValue(m_fFrameMin);
        placeHandles();
        emitBounds();
        emit signal_stopMove(RulerItem_Min);
    } else if (m_nUpperOffset < nProposed) {
        m_nLowerOffset = nProposed;
        // The lower strip is measured from the bottom: on 200 pixels, offset 160 leaves 40, and 40
        // * 0.25 + 20 gives 30 degrees.
        setLowerStrip(nHeight - nProposed);
        m_fDegreesPerPixel = degreesPerPixel();
        m_pLowerItem->setValue(float(m_nLowerStripHeight) * m_fDegreesPerPixel + m_fFrameMin);
        emitBounds();
    } else {
        // At or above the upper handle the move is refused, with offset, strip and temperature
        // left as they were.
        emit signal_stopMove(RulerItem_Min);
    }
}
