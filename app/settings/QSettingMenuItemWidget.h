// One row of the settings popup: a title with an optional red notice dot, a value text and an
// optional arrow. The row keeps its type, which the popup reads back on a click.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

class QSettingMenuItemWidget : public QWidget {
    Q_OBJECT

public:
    explicit QSettingMenuItemWidget(QWidget* parent = nullptr);

    void setItemData(int nType, QString sTitle, QString sValue, bool bIsShowArrow, bool bIsShowTip);
    void setItemValue(QString sValue);
    void setItemTitle(QString sTitle);
    int getMenuItemType() const;

private:
    int m_nType = 0;
    QLabel* m_pLabelArrow = nullptr;
    QLabel* m_pLabelValue = nullptr;
    QLabel* m_pLabelTitle = nullptr;
    QLabel* m_pTipDot = nullptr;
};
