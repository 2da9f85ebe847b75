/*
 * Builds fixed-size list rows from a geometry record and turns a list of them into a single-choice
 * picker. ChoiceList::fill creates the rows, ticks the current one and returns the item-to-id map
 * with which a later choice is looked up, while chooseOnReturn adds choosing by keyboard through
 * an event filter on the same list. The tick and the list's current item are separate states: fill
 * sets both, but arrow keys move the current item alone.
 */
#include "TickRowWidget.h"

#include <QKeyEvent>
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

namespace {

class ReturnChooser : public QObject {
public:
    ReturnChooser(QListWidget* pList, std::function<void(QListWidgetItem*)> choose)
        : QObject(pList), m_pList(pList), m_choose(std::move(choose)) {}

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        // Returning false leaves the event to the list itself, so arrows and other keys keep their
        // usual effect.
        if (pWatched != m_pList || pEvent->type() != QEvent::KeyPress) {
            return false;
        }
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        const bool bIsReturn = pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter;
        // Enter on the keypad carries KeypadModifier, so that bit is masked out; Return with Ctrl,
        // Shift or Alt is left to the list.
        const bool bIsPlain = (pKey->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (!bIsReturn || !bIsPlain || m_pList->currentItem() == nullptr) {
            return false;
        }
        m_choose(m_pList->currentItem());
        return true;
    }

private:
    QListWidget* m_pList;
    std::function<void(QListWidgetItem*)> m_choose;
};

}  // namespace

void chooseOnReturn(QListWidget* pList, const std::function<void(QListWidgetItem*)>& choose) {
    pList->setFocusPolicy(Qt::StrongFocus);
    pList->setFocus();
    // The filter is a child of the list and is deleted with it.
    pList->installEventFilter(new ReturnChooser(pList, choose));
}

QMap<QListWidgetItem*, int> fill(QListWidget* pList, const QMap<int, QString>& mapNames,
                                 int nCurrentId, const std::function<TickRowWidget*()>& makeRow) {
    QMap<QListWidgetItem*, int> mapItems;
    for (auto it = mapNames.cbegin(); it != mapNames.cend(); ++it) {
        TickRowWidget* pRow = makeRow();
        QListWidgetItem* pItem = SettingsDialogCommon::appendRow(pList, pRow);
        const bool bIsCurrent = it.key() == nCurrentId;
        // When nCurrentId is not among the names, no row is ticked and this loop sets no current
        // item.
        if (bIsCurrent) {
            pList->setCurrentItem(pItem);
        }
        pRow->setItemData(it.value(), bIsCurrent);
        mapItems.insert(pItem, it.key());
    }
    return mapItems;
}

}  // namespace ChoiceList
