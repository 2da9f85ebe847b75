// A 184 x 40 row of the sort popup: a tick and the text of one sort key or order.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

class QFileSortItemWidget : public QWidget {
    Q_OBJECT

public:
    explicit QFileSortItemWidget(QWidget* parent = nullptr);

    void setFileSortItem(QString sText, int nTypeId, bool bIsSelected);
    void setTickVisible(bool bIsVisible);
    int typeId() const { return m_nTypeId; }

private:
    QWidget* m_pWidgetFileSortItem = nullptr;
    QLabel* m_pLabelFileSortTick = nullptr;
    QLabel* m_pLabelFileSortType = nullptr;
    int m_nTypeId = 0;
};
