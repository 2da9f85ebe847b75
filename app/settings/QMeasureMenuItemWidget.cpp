/*
 * Lays out one menu row as a title on the left and a two-page stack on the right, and lets the
 * row's type choose the page. setItemType has to run before setItemValue, because the stored type
 * decides how a number is written. The ambient and distance rows take their first value from the
 * global settings, and later ones arrive through setItemValue. A press on the pencil is caught by
 * an event filter and leaves as a signal with the type, so the row itself changes no setting.
 */
#include "QMeasureMenuItemWidget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QStackedWidget>

#include "AppSettings.h"
#include "SettingsDialogCommon.h"

QMeasureMenuItemWidget::QMeasureMenuItemWidget(QWidget* parent) : QWidget(parent) {
    using namespace SettingsDialogCommon;
    setObjectName(QStringLiteral("QMeasureMenuItemWidget"));
    setFixedSize(328, kRowHeight);
    const QString sTextStyle = textStyleSheet(16);

    auto* pName = new QWidget(this);
    pName->setObjectName(QStringLiteral("widgetMeasureMenuItemName"));
    pName->setGeometry(16, 2, 181, 36);
    auto* pNameLayout = new QHBoxLayout(pName);
    pNameLayout->setContentsMargins(0, 0, 0, 0);
    m_pLabelTitle = new QLabel(pName);
    m_pLabelTitle->setObjectName(QStringLiteral("labelMeasureMenuType"));
    m_pLabelTitle->setStyleSheet(sTextStyle);
    pNameLayout->addWidget(m_pLabelTitle);
    pNameLayout->addStretch();

    // setItemType picks a page by index, so the order of the addWidget calls below matters: 0 is
    // the arrow, 1 the value with its pencil.
    m_pStackedWidget = new QStackedWidget(this);
    m_pStackedWidget->setObjectName(QStringLiteral("stackedWidgetMeasureMenu"));
    m_pStackedWidget->setGeometry(210, 2, 118, 36);

    auto* pPageArrow = new QWidget(m_pStackedWidget);
    pPageArrow->setObjectName(QStringLiteral("pageType1"));
    QLabel* pArrow = makeLabel(pPageArrow, "labelMeasureMenuItemIcon", QRect(82, 6, 24, 24));
    pArrow->setPixmap(QPixmap(QStringLiteral(":/icon/image/icon/setting_item.png")));
    m_pStackedWidget->addWidget(pPageArrow);

    auto* pPageValue = new QWidget(m_pStackedWidget);
    pPageValue->setObjectName(QStringLiteral("pageType2"));
    auto* pValueLayout = new QHBoxLayout(pPageValue);
    pValueLayout->setSpacing(6);
    pValueLayout->setContentsMargins(0, 6, 8, 6);
    // The stretch in front keeps value and pencil at the right edge, so a longer value grows to
    // the left.
    pValueLayout->addStretch();
    m_pLabelValue = new QLabel(pPageValue);
    m_pLabelValue->setObjectName(QStringLiteral("labelMeasureEditValue"));
    m_pLabelValue->setFixedHeight(24);
    m_pLabelValue->setStyleSheet(sTextStyle);
    pValueLayout->addWidget(m_pLabelValue);
    m_pLabelEditIcon = new QLabel(pPageValue);
    m_pLabelEditIcon->setObjectName(QStringLiteral("labelMeasureEditIcon"));
    m_pLabelEditIcon->setFixedSize(24, 24);
    m_pLabelEditIcon->setPixmap(QPixmap(QStringLiteral(":/icon/image/icon/measure.png")));
    m_pLabelEditIcon->setCursor(Qt::PointingHandCursor);
    // QLabel has no signal for a mouse press, so the row watches the label's events itself.
    m_pLabelEditIcon->installEventFilter(this);
    pValueLayout->addWidget(m_pLabelEditIcon);
    m_pStackedWidget->addWidget(pPageValue);
}

void QMeasureMenuItemWidget::setItemType(PublicDefsData::MeasureMenuItemType eType) {
    // Stored before the switch, since setItemValue below reads it.
    m_eType = eType;
    switch (eType) {
        case PublicDefsData::MeasureMenu_Emissivity:
            m_pLabelTitle->setText(tr("发射率"));
            m_pStackedWidget->setCurrentIndex(0);
            break;
        case PublicDefsData::MeasureMenu_AtmosphericTemp:
            m_pLabelTitle->setText(tr("环境温度"));
            m_pStackedWidget->setCurrentIndex(1);
            setItemValue(g_fAtmosphericTemp);
            break;
        case PublicDefsData::MeasureMenu_Distance:
            m_pLabelTitle->setText(tr("距离"));
            m_pStackedWidget->setCurrentIndex(1);
            setItemValue(g_fDistance);
            break;
        default:
            break;
    }
}

void QMeasureMenuItemWidget::setItemValue(float fValue) {
    using namespace SettingsDialogCommon;
    if (m_eType == PublicDefsData::MeasureMenu_AtmosphericTemp) {
        // The unit is read on each call, so a row already shown keeps its old unit until a value
        // is set again.
        const int nUnit = g_nTempUnitType;
        m_pLabelValue->setText(QStringLiteral("%1%2")
                                   .arg(ambientDisplayValue(fValue, nUnit))
                                   .arg(tempUnitSymbol(nUnit)));
    } else if (m_eType == PublicDefsData::MeasureMenu_Distance) {
        // Six significant digits hide the float's rounding error and drop trailing zeros: 0.3f
        // gives "0.3m", 5.0f gives "5m".
        m_pLabelValue->setText(QStringLiteral("%1m").arg(QString::number(fValue, 'g', 6)));
    }
}

bool QMeasureMenuItemWidget::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched == m_pLabelEditIcon && pEvent->type() == QEvent::MouseButtonPress) {
        // The press belongs to the pencil alone: passed on, it would also pick the row.
        emit signal_measureItemChanged(m_eType);
        return true;
    }
    return QWidget::eventFilter(pWatched, pEvent);
}
