// A 184 x 40 row of the sort popup: a tick and the text of one sort key or order. The popup
// widens its rows when a translated text needs more room.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

class QFileSortItemWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRowWidth = 184;
    static constexpr int kRowHeight = 40;
    static constexpr int kTextLeft = 36;  // after the tick
    static constexpr int kTextRight = 7;

    explicit QFileSortItemWidget(QWidget* parent = nullptr);

    void setFileSortItem(QString sText, int nTypeId, bool bIsSelected);
    void setTickVisible(bool bIsVisible);
    int typeId() const { return m_nTypeId; }
    // Advance of the row's text in its own font.
    int textWidth() const;
    // Row and text label widened (or back) to `nWidth`.
    void setRowWidth(int nWidth);

private:
    QWidget* m_pWidgetFileSortItem = nullptr;
    QLabel* m_pLabelFileSortTick = nullptr;
    QLabel* m_pLabelFileSortType = nullptr;
    int m_nTypeId = 0;
};
