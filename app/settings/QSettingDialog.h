// The settings popup of the main window: measurement parameters, software update, language,
// temperature unit and about. Rows open sub-dialogs beside the popup or modal boxes over the
// window; choices are re-emitted as signals (the popup stores nothing). It hides itself when
// another window becomes active while none of its sub-dialogs is open.
#pragma once

#include <QDialog>
#include <QPointer>

class QListWidget;
class QListWidgetItem;
class QMeasureMenuDialog;
class QSettingGeneralDialog;
class QSettingMenuItemWidget;

class QSettingDialog : public QDialog {
    Q_OBJECT

public:
    enum MenuItemType {
        MenuItem_MeasureParam = 1,
        MenuItem_SoftwareUpdate = 2,
        MenuItem_Language = 4,
        MenuItem_TempUnit = 6,
        MenuItem_About = 7,
    };

    explicit QSettingDialog(QWidget* parent = nullptr);
    ~QSettingDialog() override;

    // Rebuilds the rows; the main window calls it before each showing.
    void initSettingMenu(int nLanguageId, int nTempUnitType, bool bIsNewVersion,
                         bool bIsShowMeasureParam);
    // Whether the update query was answered; the update notice says when it could not be.
    void setUpdateChecked(bool bIsChecked) { m_bIsUpdateChecked = bIsChecked; }
    // Places an open measurement menu beside the popup again (after the window moved).
    void moveChildDialog();

signals:
    void signal_resetLanguage(int nLanguageId);
    void signal_resetTemperatureUnit(int nTemperatureUnitId);
    void signal_setDistance(float fDistance);
    void signal_setAtmosphericTemp(float fAtmosphericTemp);
    void signal_setEmissivity(float fEmissivity);
    void signal_setEmissivityId(int nEmissivityId);
    void signal_setEmissivityByCustom(float fEmissivityByCustom);

public slots:
    void on_listWidgetSettingMenu_itemClicked(QListWidgetItem* item);
    void slot_resetLanguage(int nLanguageId);
    void slot_resetTemperatureUnit(int nTemperatureUnitId);
    void slot_setOpenMenuItemDialogFlag(bool bFlag);
    void slot_setOpenMenuItemDialogFlagEx(bool bFlag);
    void slot_setDistance(float fDistance);
    void slot_setAtmosphericTemp(float fAtmosphericTemp);
    void slot_setEmissivity(float fEmissivity);
    void slot_setEmissivityId(int nEmissivityId);
    void slot_setEmissivityByCustom(float fEmissivityByCustom);

protected:
    bool event(QEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    // Hiding the popup (Escape, the main window) also closes the sub-dialog open beside it.
    void hideEvent(QHideEvent* pEvent) override;

private:
    QSettingMenuItemWidget* addMenuItem(int nType, const QString& sValue, bool bIsShowArrow,
                                        bool bIsShowTip);
    void retranslateUi();
    void openMeasureMenu();
    void openGeneralDialog(int nDialogType);
    void openUpdateNotice();
    void openAboutBox();
    // Deletes open sub-dialogs without hearing from them.
    void dropSubDialogs();
    QPoint childPosition() const;

    QListWidget* m_pListWidgetSettingMenu = nullptr;
    int m_nLanguageId = 0;
    int m_nTempUnitType = 0;
    bool m_bIsNewVersion = false;
    bool m_bIsUpdateChecked = true;
    bool m_bIsOpenChildDialog = false;
    QSettingMenuItemWidget* m_pMeasureParamItem = nullptr;
    QSettingMenuItemWidget* m_pSoftwareUpdateItem = nullptr;
    QSettingMenuItemWidget* m_pLanguageItem = nullptr;
    QSettingMenuItemWidget* m_pTempUnitItem = nullptr;
    QSettingMenuItemWidget* m_pAboutItem = nullptr;
    QPointer<QMeasureMenuDialog> m_pMeasureMenuDialog;
    QPointer<QSettingGeneralDialog> m_pGeneralDialog;
};
