/*
 * Builds each row as a stack of two pages and lets the id given to setItemData choose between
 * them: a non-zero id shows the caller's value, id 0 shows the global custom emissivity and the
 * pencil. The id is kept, because later tick changes and the pencil's signal depend on it. A press
 * on the pencil is caught by an event filter and leaves the row as a signal carrying that id.
 */
#include "QMeasureParamItemWidget.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QStackedWidget>

#include "AppSettings.h"
#include "SettingsDialogCommon.h"

QMeasureParamItemWidget::QMeasureParamItemWidget(QWidget* parent) : QWidget(parent) {
    using namespace SettingsDialogCommon;
    setObjectName(QStringLiteral("QMeasureParamItemWidget"));
    setFixedSize(250, kRowHeight);
    const QString sTextStyle = textStyleSheet(14);

    m_pStackedWidget = new QStackedWidget(this);
    m_pStackedWidget->setObjectName(QStringLiteral("stackedWidgetMeasureParamItem"));
    m_pStackedWidget->setGeometry(0, 0, 250, kRowHeight);

    auto* pMaterial = new QWidget(m_pStackedWidget);
    pMaterial->setObjectName(QStringLiteral("pageMeasureParamItemType1"));
    m_pLabelTick1 = makeTick(pMaterial, "labelMeasureParamItemIcon1", QPoint(8, 8));
    m_pLabelName1 = makeLabel(pMaterial, "labelMeasureParamItemTypeName1", QRect(40, 8, 140, 24));
    m_pLabelValue1 = makeLabel(pMaterial, "labelMeasureParamItemValue1", QRect(192, 8, 50, 24));
    m_pStackedWidget->addWidget(pMaterial);

    auto* pCustom = new QWidget(m_pStackedWidget);
    pCustom->setObjectName(QStringLiteral("pageMeasureParamItemType2"));
    m_pLabelTick2 = makeTick(pCustom, "labelMeasureParamItemIcon2", QPoint(8, 8));
    m_pLabelName2 = makeLabel(pCustom, "labelMeasureParamItemTypeName2", QRect(40, 8, 120, 24));
    m_pLabelValue2 = makeLabel(pCustom, "labelMeasureParamItemValue2", QRect(164, 8, 50, 24));
    m_pLabelEditIcon = makeLabel(pCustom, "labelMeasureParamItemEditIcon", QRect(222, 10, 20, 20));
    m_pLabelEditIcon->setPixmap(QPixmap(QStringLiteral(":/icon/image/icon/measure2.png")));
    m_pLabelEditIcon->setCursor(Qt::PointingHandCursor);
    // QLabel has no click signal, so the row filters the label's events and sees the press before
    // the label does.
    m_pLabelEditIcon->installEventFilter(this);
    m_pStackedWidget->addWidget(pCustom);

    for (QLabel* pLabel : {m_pLabelName1, m_pLabelValue1, m_pLabelName2, m_pLabelValue2}) {
        pLabel->setStyleSheet(sTextStyle);
    }
    m_pLabelValue1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pLabelValue2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void QMeasureParamItemWidget::setItemData(QString sName, QString sValue, bool bIsSelected,
                                          int nId) {
    // Stored first, because setTickVisible() below picks the tick by m_nId.
    m_nId = nId;
    if (nId != 0) {
        m_pStackedWidget->setCurrentIndex(0);
        m_pLabelName1->setText(sName);
        m_pLabelValue1->setText(sValue);
    } else {
        m_pStackedWidget->setCurrentIndex(1);
        m_pLabelName2->setText(sName);
        // Two decimals are shown: 0.9 reads "0.90" and 0.957 reads "0.96".
        setValueText(QString::asprintf("%.2f", double(g_fEmissivityCustom)));
    }
    setTickVisible(bIsSelected);
}

// Touches just the tick of the page in use. Before setItemData has run, m_nId is 0 and the custom
// page's tick is the one changed.
void QMeasureParamItemWidget::setTickVisible(bool bIsVisible) {
    (m_nId != 0 ? m_pLabelTick1 : m_pLabelTick2)->setVisible(bIsVisible);
}

// Writes to the custom page alone; on a material row the visible value stays as it was.
void QMeasureParamItemWidget::setValueText(QString sValue) {
    m_pLabelValue2->setText(sValue);
}

bool QMeasureParamItemWidget::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched == m_pLabelEditIcon && pEvent->type() == QEvent::MouseButtonPress) {
        // The press belongs to the pencil alone: passed on, it would also pick the row.
        emit signal_measureItemChanged(m_nId);
        return true;
    }
    return QWidget::eventFilter(pWatched, pEvent);
}
