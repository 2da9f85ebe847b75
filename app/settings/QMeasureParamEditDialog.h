// The modal value entry of the measurement parameters: custom emissivity (page 0), ambient
// temperature in the current unit (page 1) and distance (page 2). Yes (or Return) accepts a value
// inside the page's range and refuses anything else, empty or unparsable text included, with the
// page's red hint for two seconds; the validators show the same hint when they refuse a keystroke.
// The text is judged as the user typed it: nothing rewrites it when the entry loses focus. The
// ambient range is checked on the whole numbers the page shows for its ends.
#pragma once

#include <QDialog>

#include "PublicDefsData.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;

class QMeasureParamEditDialog : public QDialog {
    Q_OBJECT

public:
    // How long a hint stays after the last refusal.
    static constexpr int kCueMilliseconds = 2000;

    explicit QMeasureParamEditDialog(QWidget* parent = nullptr);

    // Shows the page of eType and pre-fills it from the process-wide values.
    void setMeasureMenuItemType(PublicDefsData::MeasureMenuItemType eType);

    float getEmissivity() const { return m_fEmissivity; }
    float getAtmosphericTemp() const { return m_fAtmosphericTemp; }  // degrees Celsius
    float getDistance() const { return m_fDistance; }                // metres

    // Runs the entry of eType as a child of pOwner over a dimming layer on pMainWindow (may be
    // null), centred on pOwner's screen. Returns true with *pValue set when the user accepted a
    // value; false when cancelled or when pOwner was destroyed meanwhile.
    static bool runEntry(QWidget* pOwner, QWidget* pMainWindow,
                         PublicDefsData::MeasureMenuItemType eType, float* pValue);

public slots:
    void on_btnYesEmissivity_clicked();
    void on_btnCancelEmissivity_clicked();
    void on_btnYesAtmosphericTemp_clicked();
    void on_btnCancelAtmosphericTemp_clicked();
    void on_btnYesDistance_clicked();
    void on_btnCancelDistance_clicked();
    void slot_timerTimeout();
    void slot_cueChanged(PublicDefsData::MeasureMenuItemType eType);

private:
    struct Page {
        QLabel* pTitle = nullptr;
        QLineEdit* pLineEdit = nullptr;
        QLabel* pError = nullptr;
        QPushButton* pCancel = nullptr;
        QPushButton* pYes = nullptr;
    };
    struct PageNames {
        const char* page;
        const char* title;
        const char* edit;
        int nEditX;
        const char* error;
        const char* cancel;
        const char* yes;
    };
    Page makePage(const PageNames& names);
    void showPage(int nIndex);
    void retranslateUi();
    // The text of pLineEdit as a finite float, or false.
    static bool readValue(const QLineEdit* pLineEdit, float* pValue);
    void showCue(PublicDefsData::MeasureMenuItemType eType);
    QLabel* errorLabel(int nType) const;

    QStackedWidget* m_pStackedWidget = nullptr;
    Page m_pageEmissivity;
    Page m_pageAtmosphericTemp;
    Page m_pageDistance;
    int m_nMeasureMenuItemType = 0;
    int m_nTempUnitType = 0;  // the unit of the ambient page, fixed at construction
    QTimer* m_pTimer = nullptr;
    QString m_sAmbientHint;  // the ambient page's range text
    float m_fAtmosphericTempMin = -10.0f;
    float m_fAtmosphericTempMax = 50.0f;
    float m_fDistance = 0.0f;
    float m_fEmissivity = 0.0f;
    float m_fAtmosphericTemp = 0.0f;
};
