// One row of the material list: a tick, the material's name and emissivity. The custom row (id 0)
// shows the custom emissivity and a pencil whose press asks for its entry.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QStackedWidget;

class QMeasureParamItemWidget : public QWidget {
    Q_OBJECT

public:
    explicit QMeasureParamItemWidget(QWidget* parent = nullptr);

    // sValue is shown for materials; the custom row shows g_fEmissivityCustom instead.
    void setItemData(QString sName, QString sValue, bool bIsSelected, int nId);
    void setTickVisible(bool bIsVisible);
    // The custom row's value text.
    void setValueText(QString sValue);

signals:
    void signal_measureItemChanged(int nIndex);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    int m_nId = 0;
    QStackedWidget* m_pStackedWidget = nullptr;
    QLabel* m_pLabelTick1 = nullptr;
    QLabel* m_pLabelName1 = nullptr;
    QLabel* m_pLabelValue1 = nullptr;
    QLabel* m_pLabelTick2 = nullptr;
    QLabel* m_pLabelName2 = nullptr;
    QLabel* m_pLabelValue2 = nullptr;
    QLabel* m_pLabelEditIcon = nullptr;
};
