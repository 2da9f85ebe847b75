// The measurement menu beside the settings popup: emissivity (opens the material list), ambient
// temperature and distance (their pencils open the value entry). Each new value is emitted; the
// settings popup passes it on. Delete-on-close; closes when another window becomes active while no
// sub-dialog of its own is open.
#pragma once

#include <QDialog>
#include <QPointer>

#include "PublicDefsData.h"

class QListWidget;
class QListWidgetItem;
class QMeasureMenuItemWidget;
class QMeasureParamDialog;

class QMeasureMenuDialog : public QDialog {
    Q_OBJECT

public:
    explicit QMeasureMenuDialog(QWidget* parent = nullptr);
    ~QMeasureMenuDialog() override;

signals:
    void signal_setOpenMenuItemDialogFlag(bool bFlag);
    void signal_setDistance(float fDistance);
    void signal_setAtmosphericTemp(float fAtmosphericTemp);
    void signal_setEmissivity(float fEmissivity);
    void signal_setEmissivityId(int nEmissivityId);
    void signal_setEmissivityByCustom(float fEmissivityByCustom);

public slots:
    void on_listWidgetMeasureMenu_itemClicked(QListWidgetItem* item);
    void slot_measureItemChanged(PublicDefsData::MeasureMenuItemType eType);
    void slot_setOpenMenuItemDialogFlag(bool bFlag);
    void slot_resetEmissivityParam(int nEmissivityId, float fEmissivity, float fEmissivityByCustom);

protected:
    bool event(QEvent* pEvent) override;

private:
    void openAtmosphericTempDialog();
    void openDistanceDialog();
    // Runs the entry of eType; on acceptance emits the value and shows it in pRow.
    void openEntry(PublicDefsData::MeasureMenuItemType eType, QMeasureMenuItemWidget* pRow);
    // Deletes an open material list without hearing from it.
    void dropMaterialList();

    QListWidget* m_pList = nullptr;
    QMeasureMenuItemWidget* m_pEmissivityItem = nullptr;
    QMeasureMenuItemWidget* m_pAtmosphericTempItem = nullptr;
    QMeasureMenuItemWidget* m_pDistanceItem = nullptr;
    QPointer<QMeasureParamDialog> m_pMeasureParamDialog;
    bool m_bIsOpenChildDialog = false;
};
