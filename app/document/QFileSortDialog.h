// The sort popup of the document library: the sort key (name, type, size, modification time) and
// the order (ascending, descending), the current ones ticked. A click announces the choice, then
// asks the page to re-sort, then closes the popup; so does nothing but close a click elsewhere.
#pragma once

#include <QDialog>
#include <QMap>

#include "PublicDefsData.h"

class QFrame;
class QListWidget;
class QListWidgetItem;
class QWidget;

class QFileSortDialog : public QDialog {
    Q_OBJECT

public:
    explicit QFileSortDialog(QWidget* parent = nullptr);

    // Fills both lists, ticking `eType` and `eOrder`; called before each showing.
    void initFileSortList(PublicDefsData::FileSortType eType,
                          PublicDefsData::FileSortOrderType eOrder);

signals:
    void signal_setFileSortType(PublicDefsData::FileSortType eTypeId);
    void signal_setFileSortOrder(PublicDefsData::FileSortOrderType eTypeId);
    void signal_resetFileSort();

public slots:
    void on_listWidgetFileSortType_itemClicked(QListWidgetItem* item);
    void on_listWidgetFileSortOrder_itemClicked(QListWidgetItem* item);

protected:
    bool event(QEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    void setupUi();
    // Ticks the clicked row of `map` (returning its id) and clears the others; -1 when the row
    // is not in the map.
    int tickClickedRow(const QMap<QListWidgetItem*, int>& map, QListWidgetItem* item);
    // Widens the rows and the popup so that every text of the current language shows whole.
    void fitRowsToTexts();

    QWidget* m_pWidgetFileSort = nullptr;
    QListWidget* m_pListWidgetFileSortType = nullptr;
    QFrame* m_pLine = nullptr;
    QListWidget* m_pListWidgetFileSortOrder = nullptr;
    QMap<QListWidgetItem*, int> m_mapFileSortType;
    QMap<QListWidgetItem*, int> m_mapFileSortOrder;
    int m_nType = PublicDefsData::FileSort_Name;
    int m_nOrder = PublicDefsData::FileSortOrder_Ascending;
};
