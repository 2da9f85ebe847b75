// The isotherm ruler beside a view cell: the palette as a colour bar, the frame's highest and
// lowest temperature above and below it, and two handles (separate frameless windows beside the
// bar) that pick an upper and a lower bound inside that span. Switched on, it reports the bounds
// so the page can highlight the pixels between them.
#pragma once

#include <QMutex>
#include <QPoint>
#include <QWidget>

#include "PublicDefsData.h"
#include "QRulerItemWidget.h"

class QLabel;
class QLineEdit;
class QPushButton;

class QIsothermalRulerWidget : public QWidget {
    Q_OBJECT

public:
    explicit QIsothermalRulerWidget(QWidget* parent = nullptr);
    ~QIsothermalRulerWidget() override;

    void setColorizeType(PublicDefsData::ColorizeType eColorizeType);
    void setRulerVisible(bool bIsVisible, bool bIsReset);
    void setRulerLockBtnEnabled(bool bEnabled);
    // Switches the ruler on or off without reporting it.
    void setRulerLockStatus(bool bIsOpen);
    void resetTemperatureUnit();

    // Read access for the pages and tests.
    QRulerItemWidget* getUpperItem() const { return m_pUpperItem; }
    QRulerItemWidget* getLowerItem() const { return m_pLowerItem; }
    bool isRulerOn() const { return m_bIsRulerOn; }
    int getUpperOffset() const { return m_nUpperOffset; }
    int getLowerOffset() const { return m_nLowerOffset; }
    int getUpperStripHeight() const { return m_nUpperStripHeight; }
    int getLowerStripHeight() const { return m_nLowerStripHeight; }
    float getFrameMax() const { return m_fFrameMax; }
    float getFrameMin() const { return m_fFrameMin; }
    // Top-left corner of the colour bar in global coordinates, and its height.
    QPoint barTopLeft() const;
    int barHeight() const;

signals:
    void signal_setTempValueFromRuler(float fMaxTemp, float fMinTemp, bool bIsSetting = true);
    void signal_stopMove(RulerItemWidgetType eType);

public slots:
    void slot_moveApp(QPoint point);
    void slot_setRulerTempValue(float fMaxTemp, float fMinTemp, int nTempUnitType);
    void slot_valueChanged(RulerItemWidgetType eType, int nValue);
    void slot_setRulerByPhotoData(float fMaxValue, float fMinValue);
    void on_btnRulerLock_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUi();
    // The bar changed height: strips and handles follow the bounds they stand for.
    void fitToBarHeight();
    // Degrees per pixel of the bar; 0 for a flat frame or a bar without height, so nothing is
    // ever divided by zero.
    float degreesPerPixel() const;
    // Puts both handles at the bar ends with the frame extremes and collapses the strips.
    void resetHandlesToEnds();
    void setRulerRange(float fMaxTemp, float fMinTemp);
    void placeHandles();
    // Places both handles beside the bar, then shows them.
    void showHandles();
    void setStripsVisible(bool bIsVisible);
    void setUpperStrip(int nHeight);
    void setLowerStrip(int nHeight);
    void emitBounds();

    // The form.
    QWidget* widgetRuler = nullptr;
    QWidget* widgetRulerLock = nullptr;
    QPushButton* btnRulerLock = nullptr;
    QLineEdit* lineEditIsothermalRulerMaxTV = nullptr;
    QWidget* widgetRulerPart = nullptr;
    QWidget* widgetRulerBackground = nullptr;
    QLabel* labelRulerItemUpper = nullptr;
    QLabel* labelRulerItemSpace = nullptr;
    QLabel* labelRulerItemLower = nullptr;
    QLineEdit* lineEditIsothermalRulerMinTV = nullptr;

    QRulerItemWidget* m_pUpperItem = nullptr;
    QRulerItemWidget* m_pLowerItem = nullptr;
    QMutex m_mutexFrame;
    float m_fFrameMax = 0.0f;
    float m_fFrameMin = 0.0f;
    float m_fDegreesPerPixel = 0.0f;
    int m_nUpperStripHeight = 0;
    int m_nLowerStripHeight = 0;
    bool m_bIsPlaced = false;
    int m_nUpperOffset = 0;
    int m_nLowerOffset = 0;
    bool m_bIsRulerOn = false;
    bool m_bIsPhotoRangePending = false;
    float m_fPendingMax = 0.0f;
    float m_fPendingMin = 0.0f;
};
