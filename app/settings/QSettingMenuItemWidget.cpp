/*
 * Lays out a row of fixed width, with the title and dot in a small layout on the left and the
 * value and arrow at fixed positions on the right. The setters write straight into the labels, and
 * the type is only stored and handed back, never interpreted here.
 */
#include "QSettingMenuItemWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

#include "SettingsDialogCommon.h"

QSettingMenuItemWidget::QSettingMenuItemWidget(QWidget* parent) : QWidget(parent) {
    using namespace SettingsDialogCommon;
    setObjectName(QStringLiteral("QSettingMenuItemWidget"));
    setFixedSize(324, kRowHeight);
    QWidget* pFrame = makeRowFrame(this, "widgetSettingMenuItem");
    const QString sTextStyle = textStyleSheet(16);

    m_pLabelArrow = makeLabel(pFrame, "labelSettingMenuItemIcon", QRect(284, 8, 24, 24));
    m_pLabelArrow->setPixmap(QPixmap(QStringLiteral(":/icon/image/icon/setting_item.png")));

    m_pLabelValue = makeLabel(pFrame, "labelSettingMenuItemType", QRect(190, 8, 90, 24));
    m_pLabelValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pLabelValue->setStyleSheet(sTextStyle);

    // Title and dot share a layout so that the dot sits 2 px after the title's end, however long
    // the translated text is.
    auto* pName = new QWidget(pFrame);
    pName->setObjectName(QStringLiteral("widgetSettingMenuItemName"));
    pName->setGeometry(6, 2, 180, 36);
    pName->setMinimumWidth(150);
    auto* pLayout = new QHBoxLayout(pName);
    pLayout->setSpacing(2);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLabelTitle = new QLabel(pName);
    m_pLabelTitle->setObjectName(QStringLiteral("labelSettingMenuType"));
    m_pLabelTitle->setStyleSheet(sTextStyle);
    m_pTipDot = new QLabel(pName);
    m_pTipDot->setObjectName(QStringLiteral("labelSettingTipIcon"));
    m_pTipDot->setFixedSize(8, 8);
    m_pTipDot->setAttribute(Qt::WA_StyledBackground);
    // A radius of 4 on the 8 by 8 label makes it a circle.
    m_pTipDot->setStyleSheet(
        QStringLiteral("#labelSettingTipIcon{background-color:#ff0000;border-radius:4px;}"));
    pLayout->addWidget(m_pLabelTitle);
    pLayout->addWidget(m_pTipDot);
    // Takes up the spare width, which keeps title and dot packed to the left.
    pLayout->addStretch();
}

void QSettingMenuItemWidget::setItemData(int nType, QString sTitle, QString sValue,
                                         bool bIsShowArrow, bool bIsShowTip) {
    m_nType = nType;
    m_pLabelTitle->setText(sTitle);
    m_pLabelValue->setText(sValue);
    // Hiding the arrow does not shift the value: its label ends at 190 + 90 = 280, and the arrow's
    // place from 284 on stays empty.
    m_pLabelArrow->setVisible(bIsShowArrow);
    m_pTipDot->setVisible(bIsShowTip);
}

void QSettingMenuItemWidget::setItemValue(QString sValue) {
    m_pLabelValue->setText(sValue);
}

void QSettingMenuItemWidget::setItemTitle(QString sTitle) {
    m_pLabelTitle->setText(sTitle);
}

int QSettingMenuItemWidget::getMenuItemType() const {
    return m_nType;
}
