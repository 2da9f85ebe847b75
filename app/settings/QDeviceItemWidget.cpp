/*
 * Draws one device row from fixed-position children and decides who owns its text. Until
 * setDeviceName() is called the row shows a translated default, which follows language changes;
 * from then on the given name stays, and a language change leaves it alone.
 */
#include "QDeviceItemWidget.h"

#include <QEvent>
#include <QLabel>

QDeviceItemWidget::QDeviceItemWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("QDeviceItemWidget"));
    resize(284, 48);
    // Toggles the hint, which a fresh widget lacks; a second run would clear it again.
    setWindowFlags(windowFlags() ^ Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);

    auto* pItem = new QWidget(this);
    pItem->setObjectName(QStringLiteral("widgetDeviceItem"));
    pItem->setGeometry(0, 0, 284, 48);
    pItem->setAttribute(Qt::WA_StyledBackground);
    pItem->setStyleSheet(
        QStringLiteral("#widgetDeviceItem{background:transparent;border-radius:8px;}"));

    auto* pDot = new QWidget(pItem);
    pDot->setObjectName(QStringLiteral("widgetDeviceItemIcon"));
    // Centred in the 48 pixel row (20 + 8 + 20); the 4 pixel radius on an 8 pixel square makes it
    // a circle.
    pDot->setGeometry(1, 20, 8, 8);
    pDot->setAttribute(Qt::WA_StyledBackground);
    pDot->setStyleSheet(
        QStringLiteral("#widgetDeviceItemIcon{background-color:#11F127;border-radius:4px;}"));

    m_pLabelDeviceItem = new QLabel(pItem);
    m_pLabelDeviceItem->setObjectName(QStringLiteral("labelDeviceItem"));
    m_pLabelDeviceItem->setGeometry(17, 13, 231, 21);
    m_pLabelDeviceItem->setStyleSheet(
        QStringLiteral("font-family:\"MiSans\";font-size:16px;font-weight:500;color:#FFFFFF;"));

    retranslateUi();
}

void QDeviceItemWidget::setDeviceName(QString sDeviceName) {
    // Set for an empty name too, and nothing here clears it: the default text does not return once
    // a name was given.
    m_bHasDeviceName = true;
    m_pLabelDeviceItem->setText(sDeviceName);
}

void QDeviceItemWidget::retranslateUi() {
    // A name set by the live page is already translated by it.
    if (!m_bHasDeviceName) {
        m_pLabelDeviceItem->setText(tr("RV227 Camera"));
    }
}

// The new language reaches the row through this event, and retranslateUi() decides whether the
// text changes.
void QDeviceItemWidget::changeEvent(QEvent* pEvent) {
    if (pEvent->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
    QWidget::changeEvent(pEvent);
}
