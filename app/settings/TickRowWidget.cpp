#include "TickRowWidget.h"

#include <QLabel>
#include <QListWidget>

#include "SettingsDialogCommon.h"

TickRowWidget::TickRowWidget(const Geometry& geometry, QWidget* parent) : QWidget(parent) {
    using namespace SettingsDialogCommon;
    setFixedSize(geometry.nWidth, kRowHeight);
    QWidget* pFrame = makeRowFrame(this, geometry.frameName);
    m_pLabelTick = makeTick(pFrame, geometry.tickName, geometry.tickPos);
    m_pLabelName = makeLabel(pFrame, geometry.textName, geometry.textRect);
    m_pLabelName->setFixedHeight(geometry.textRect.height());
    m_pLabelName->setStyleSheet(textStyleSheet(14));
}

void TickRowWidget::setItemData(QString sName, bool bIsSelected) {
    m_pLabelName->setText(sName);
    setTickVisible(bIsSelected);
}

void TickRowWidget::setTickVisible(bool bIsVisible) {
    m_pLabelTick->setVisible(bIsVisible);
}

namespace ChoiceList {

QMap<QListWidgetItem*, int> fill(QListWidget* pList, const QMap<int, QString>& mapNames,
                                 int nCurrentId, const std::function<TickRowWidget*()>& makeRow) {
    QMap<QListWidgetItem*, int> mapItems;
    for (auto it = mapNames.cbegin(); it != mapNames.cend(); ++it) {
        TickRowWidget* pRow = makeRow();
        QListWidgetItem* pItem = SettingsDialogCommon::appendRow(pList, pRow);
        const bool bIsCurrent = it.key() == nCurrentId;
        if (bIsCurrent) {
            pList->setCurrentItem(pItem);
        }
        pRow->setItemData(it.value(), bIsCurrent);
        mapItems.insert(pItem, it.key());
    }
    return mapItems;
}

}  // namespace ChoiceList
