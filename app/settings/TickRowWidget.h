// A choice row of the settings family's lists: a tick on the current choice and its text. The
// language and unit rows and the palette rows are this row in their own sizes; ChoiceList fills a
// list with such rows.
#pragma once

#include <QMap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;

class TickRowWidget : public QWidget {
    Q_OBJECT

public:
    void setItemData(QString sName, bool bIsSelected);
    void setTickVisible(bool bIsVisible);

protected:
    struct Geometry {
        int nWidth;
        const char* frameName;
        const char* tickName;
        QPoint tickPos;
        const char* textName;
        QRect textRect;
    };
    TickRowWidget(const Geometry& geometry, QWidget* parent);

private:
    QLabel* m_pLabelTick = nullptr;
    QLabel* m_pLabelName = nullptr;
};

namespace ChoiceList {

// Appends one row per entry of mapNames in ascending id (rows made by makeRow), ticks the row of
// nCurrentId and makes it the list's current item. Returns the map of rows to ids.
QMap<QListWidgetItem*, int> fill(QListWidget* pList, const QMap<int, QString>& mapNames,
                                 int nCurrentId, const std::function<TickRowWidget*()>& makeRow);

// Makes the list the focus of its window and lets Return (or Enter) choose its current row as a
// click on that row does; Up and Down move the current row as in any list.
void chooseOnReturn(QListWidget* pList, const std::function<void(QListWidgetItem*)>& choose);

}  // namespace ChoiceList
