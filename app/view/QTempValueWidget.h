// The readout list beside a view cell: one row per measurement shape of the cell with its name and
// its highest, average and lowest temperature. Rows follow the cell's shapes as they are added,
// replaced and removed; rows selected here highlight their shapes and can be deleted, which asks
// the cell to remove the shapes too. Names close up within each kind as the view's do.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "PublicDefsData.h"
#include "QCameraGraphicsView.h"

class QFontMetrics;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTempValueItemWidget;

class QTempValueWidget : public QWidget {
    Q_OBJECT

public:
    // bIsTitle: the comparison list, which shows its own title row.
    QTempValueWidget(QWidget* parent, bool bIsTitle);
    ~QTempValueWidget() override;

    void clearTempValueItem();
    // Rows in name order: {0: [name, highest, average, lowest], 1: ...}.
    QMap<int, QStringList> getTempValueItemData() const;
    bool isHaveSelectedItem() const;
    void setTempValueTitle(QString sTitle);

    // Rows in name order, for the pages and tests.
    QList<QTempValueItemWidget*> getItems() const { return m_mapNameToItem.values(); }
    QTempValueItemWidget* getItem(const QString& sName) const {
        return m_mapNameToItem.value(sName);
    }
    QListWidget* getListWidget() const { return listWidgetTempValue; }
    // The whole title, however much of it the label shows.
    QString getTempValueTitle() const { return m_sTitle; }

    // The title as given; the label shows as much of it as its width holds, cut with "…" (before
    // a closing bracket at its end, which stays).
    static QString elideTitle(const QString& sTitle, const QFontMetrics& metrics, int nWidth);

signals:
    void signal_removeTempValueItem(int nIndex, PublicDefsData::HVItemShapeType eHVItemShapeType);
    void signal_removeMoreTempValueItem(MapIndexToTempValueItem mapIndexToTempValueItem);
    void signal_setTempValueItemIsSeleted(int nIndex,
                                          PublicDefsData::HVItemShapeType eHVItemShapeType,
                                          bool bIsSelected);
    void signal_setDeleteBtnEnabled();

public slots:
    void slot_addTempValueItem(int nIndex, PublicDefsData::HVItemShapeType eHVItemShapeType);
    void slot_removeTempValueItem();
    void slot_setTempValue(int nIndex, PublicDefsData::HVItemShapeType eHVItemShapeType,
                           QString sMaxTempValue, QString sMinTempValue, QString sAverageTempValue);
    void slot_removeItemFromScene(int nIndex, PublicDefsData::HVItemShapeType eHVItemShapeType);
    void on_listWidgetTempValue_itemClicked(QListWidgetItem* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void showTitle();
    void updateHeight();
    void setAllSelectedIcon(bool bIsAllSelected);
    // Takes a row out of the list and both maps and deletes it.
    void takeItem(QTempValueItemWidget* pItem);
    // Gives a row a new number and files it under its new name. Callers move rows in ascending
    // order of their numbers, toward smaller numbers, so no row that has yet to move is
    // overwritten.
    void rekeyItem(QTempValueItemWidget* pItem, int nIndex);
    // Numbers of each kind closed up to 1..n in their old order.
    void renumberTempValueItem();

    // The form.
    QWidget* widgetTempValue = nullptr;
    QWidget* widgetTempValueTitle = nullptr;
    QLabel* labelTempValueFileTitle = nullptr;
    QWidget* widgetTempValueTitle_2 = nullptr;
    QLabel* labelTempValueAllItemStatus = nullptr;
    QLabel* labelTempValueIndexTitle = nullptr;
    QLabel* labelMaxTempValueTitle = nullptr;
    QLabel* labelAverageTempValueTitle = nullptr;
    QLabel* labelMinTempValueTitle = nullptr;
    QListWidget* listWidgetTempValue = nullptr;

    QMap<QString, QTempValueItemWidget*> m_mapNameToItem;
    QMap<QTempValueItemWidget*, QListWidgetItem*> m_mapItemToListItem;
    bool m_bIsTitle;
    bool m_bIsAllSelected = false;
    QString m_sTitle;
    bool m_bIsHaveItem = false;
};
