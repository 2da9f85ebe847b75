// One row of the measurement menu. The emissivity row shows an arrow (a click opens the material
// list); the ambient-temperature and distance rows show their value and a pencil whose press asks
// for the value entry (signal_measureItemChanged).
#pragma once

#include <QWidget>

#include "PublicDefsData.h"

class QLabel;
class QStackedWidget;

class QMeasureMenuItemWidget : public QWidget {
    Q_OBJECT

public:
    explicit QMeasureMenuItemWidget(QWidget* parent = nullptr);

    void setItemType(PublicDefsData::MeasureMenuItemType eType);
    // Shows fValue: the ambient row takes degrees Celsius and shows the current unit; the distance
    // row takes metres. Nothing for the emissivity row.
    void setItemValue(float fValue);
    PublicDefsData::MeasureMenuItemType getItemType() const { return m_eType; }

signals:
    void signal_measureItemChanged(PublicDefsData::MeasureMenuItemType eType);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    PublicDefsData::MeasureMenuItemType m_eType =
        static_cast<PublicDefsData::MeasureMenuItemType>(0);
    QLabel* m_pLabelTitle = nullptr;
    QStackedWidget* m_pStackedWidget = nullptr;
    QLabel* m_pLabelValue = nullptr;
    QLabel* m_pLabelEditIcon = nullptr;
};
