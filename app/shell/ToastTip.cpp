/*
 * Shows a single line of text that takes itself away again. A caller first prepares it with
 * setToastTip(), which hides any notice still showing and fits the width to the text, then calls
 * showToastTip() to show it and start the timer. It ends by the timer or, if asked for, by losing
 * activation; both ways go through hideAndClear().
 */
#include "ToastTip.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include "PopupMask.h"
#include "PopupPlacement.h"

namespace {

constexpr int kToastHeight = 44;
constexpr int kToastDurationMs = 2000;

// nExtraWidth is what the toast needs beside its text: 12 + 28 + 8 + 12 = 60 px for margins, icon
// and spacing, or 12 + 12 = 24 px without an icon. Change it together with the layout in the
// constructor.
struct TipStyle {
    const char* icon;  // empty: no icon
    const char* color;
    int nExtraWidth;
};

// Indexed by TipType, so the rows must keep the order of that enum.
const TipStyle kTipStyles[] = {
    {":/icon/image/icon/frame_success.png", "#11F127", 60},
    {":/icon/image/icon/frame_fail.png", "#FF8A00", 60},
    {"", "#FFFFFF", 24},
};

}  // namespace

ToastTip::ToastTip(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ToastTip"));
    setWindowFlags(windowFlags() ^ Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    PopupMask::keep(this);
    PopupPlacement::keepPlaced(this);
    setFixedHeight(kToastHeight);

    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    m_pWidgetToastTip = new QWidget(this);
    m_pWidgetToastTip->setObjectName(QStringLiteral("widgetToastTip"));
    m_pWidgetToastTip->setAttribute(Qt::WA_StyledBackground);
    m_pWidgetToastTip->setStyleSheet(QStringLiteral(
        "#widgetToastTip{background-color:#262626;border-radius:8px;border:1px solid #3F3F3F;}"));
    pLayout->addWidget(m_pWidgetToastTip);

    auto* pInner = new QHBoxLayout(m_pWidgetToastTip);
    pInner->setContentsMargins(12, 0, 12, 0);
    pInner->setSpacing(8);
    m_pLabelToastIcon = new QLabel(m_pWidgetToastTip);
    m_pLabelToastIcon->setObjectName(QStringLiteral("labelToastIcon"));
    m_pLabelToastIcon->setFixedSize(28, 28);
    m_pLabelToastIcon->setScaledContents(true);
    pInner->addWidget(m_pLabelToastIcon);
    m_pLabelToastMessage = new QLabel(m_pWidgetToastTip);
    m_pLabelToastMessage->setObjectName(QStringLiteral("labelToastMessage"));
    m_pLabelToastMessage->setTextFormat(Qt::PlainText);  // a name or a reason, never markup
    pInner->addWidget(m_pLabelToastMessage);

    // A QTimer repeats by default; hideAndClear() stops it after the first timeout.
    m_pTimer = new QTimer(this);
    m_pTimer->setObjectName(QStringLiteral("timerToastTip"));
    connect(m_pTimer, &QTimer::timeout, this, &ToastTip::slot_dialogHide);

    retranslateUi();
}

void ToastTip::setToastTip(QString sText, int nTipType) {
    // Otherwise the timer of an earlier notice could hide the new one too soon.
    m_pTimer->stop();
    hide();
    m_pLabelToastMessage->clear();

    // A type outside the enum, such as 7 or -1, is shown as plain text.
    const TipStyle& style =
        kTipStyles[(nTipType >= TipType_Success && nTipType <= TipType_Plain) ? nTipType
                                                                              : TipType_Plain];
    const bool bHasIcon = style.icon[0] != '\0';
    if (bHasIcon) {
        m_pLabelToastIcon->setPixmap(QPixmap(QString::fromLatin1(style.icon)));
    }
    m_pLabelToastIcon->setVisible(bHasIcon);
    m_pLabelToastMessage->setStyleSheet(
        QStringLiteral("font-family:\"MiSans\";font-size:16px;line-height:24px;color:%1;")
            .arg(QLatin1String(style.color)));

    m_pLabelToastMessage->setText(sText);
    // Must follow the style and the text, since both decide the width read next. A text 100 px
    // wide with an icon gives a toast of 160 x 44.
    m_pLabelToastMessage->adjustSize();
    setFixedSize(m_pLabelToastMessage->width() + style.nExtraWidth, kToastHeight);
}

// Starting a running timer restarts it, so a repeated call gives the full time again.
void ToastTip::showToastTip(bool bHideOnDeactivate) {
    m_bHideOnDeactivate = bHideOnDeactivate;
    m_pTimer->start(kToastDurationMs);
    show();
}

void ToastTip::slot_dialogHide() {
    m_bHideOnDeactivate = true;
    hideAndClear();
}

void ToastTip::hideAndClear() {
    m_pTimer->stop();
    hide();
    m_pLabelToastMessage->clear();
}

// Activation changes are also reported when the toast itself becomes active, hence the check of
// the active window. That is null when another program takes over, which hides the toast too.
bool ToastTip::event(QEvent* pEvent) {
    if (pEvent->type() == QEvent::ActivationChange && m_bHideOnDeactivate &&
        QApplication::activeWindow() != this) {
        hideAndClear();
    }
    return QDialog::event(pEvent);
}

void ToastTip::changeEvent(QEvent* pEvent) {
    if (pEvent->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
    QDialog::changeEvent(pEvent);
}

// The message is not set again here: it came from the caller as finished text.
void ToastTip::retranslateUi() {
    setWindowTitle(QStringLiteral("ToastTip"));
}
