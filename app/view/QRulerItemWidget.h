// One draggable handle of the isotherm ruler: a small frameless window beside the colour bar that
// shows the bound it stands for. It moves only vertically; every proposed position goes to the
// ruler first, which may stop the handle for the rest of the drag.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QSize>

class QLabel;
class QWidget;

enum RulerItemWidgetType {
    RulerItem_Max = 0,
    RulerItem_Min = 1,
};

class QRulerItemWidget : public QDialog {
    Q_OBJECT

public:
    QRulerItemWidget(QWidget* parent, RulerItemWidgetType eType);
    ~QRulerItemWidget() override;

    void setValue(float fValue);
    float getValue() const { return m_fValue; }
    // Converts the value from the unit it was set in to the current unit and relabels it.
    void resetTemperatureUnit();

    RulerItemWidgetType getType() const { return m_eType; }
    // The handle's one size: 67 wide, 30 high, the value's row in its middle.
    static QSize handleSize();
    QString getText() const;
    bool isStopped() const { return m_bIsStop; }

signals:
    void signal_valueChanged(RulerItemWidgetType eType, int nValue);

public slots:
    void slot_stopMove(RulerItemWidgetType eType);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Escape would close the handle as a dialog; only the ruler shows and hides it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setupUi();
    void showValue();

    QWidget* widgetRulerItem = nullptr;
    QLabel* labelRulerItemValue = nullptr;
    RulerItemWidgetType m_eType;
    float m_fValue = 0.0f;
    int m_nTempUnitType = 0;
    QPoint m_pointLastGlobal;
    bool m_bIsStop = false;
};

Q_DECLARE_METATYPE(RulerItemWidgetType)
