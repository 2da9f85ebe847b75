// The language list (type 1) and the temperature-unit list (type 2) that the settings popup opens
// beside itself. A click on a row emits the choice and closes the list; activating another window
// closes it without a choice. Delete-on-close; its destruction tells the popup that it is gone.
#pragma once

#include <QDialog>
#include <QMap>

class QListWidget;
class QListWidgetItem;
class QSettingDialog;

class QSettingGeneralDialog : public QDialog {
    Q_OBJECT

public:
    enum DialogType {
        DialogType_Language = 1,
        DialogType_TempUnit = 2,
    };

    QSettingGeneralDialog(QSettingDialog* parent, int nDialogType);
    ~QSettingGeneralDialog() override;

    void initLanguageList(int nLanguageId);
    void initTempUnitList(int nTempUnitType);

signals:
    void signal_resetLanguage(int nLanguageId);
    void signal_resetTemperatureUnit(int nTemperatureUnitId);
    void signal_setOpenMenuItemDialogFlag(bool bFlag);

public slots:
    void on_listSettingMenuItemByDialog_itemClicked(QListWidgetItem* item);

protected:
    bool event(QEvent* pEvent) override;

private:
    void fillList(QMap<QListWidgetItem*, int>& mapItems, const QMap<int, QString>& mapNames,
                  int nCurrentId);

    int nDialogType = 0;
    QListWidget* m_pList = nullptr;
    QMap<QListWidgetItem*, int> m_mapLanguageItem;
    QMap<QListWidgetItem*, int> m_mapTempUnitItem;
};
