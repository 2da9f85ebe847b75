// The material list of the measurement menu: the custom emissivity first, then 14 materials with
// their emissivities. Choosing a material reports it and closes the list; the custom row applies
// the custom emissivity, and its pencil opens the entry of a new custom value (the list stays).
#pragma once

#include <QDialog>
#include <QMap>
#include <QVariant>
#include <QVector>

class QListWidget;
class QListWidgetItem;

class QMeasureParamDialog : public QDialog {
    Q_OBJECT

public:
    // Id of the user-defined emissivity row.
    static constexpr int kCustomId = 0;

    explicit QMeasureParamDialog(QWidget* parent = nullptr);
    ~QMeasureParamDialog() override;

    void initMeasureParamList(int nEmissivityId);

signals:
    void signal_setOpenMenuItemDialogFlag(bool bFlag);
    void signal_resetEmissivityParam(int nEmissivityId, float fEmissivity,
                                     float fEmissivityByCustom);

public slots:
    void on_listMeasureParamItemByDialog_itemClicked(QListWidgetItem* item);
    void slot_measureItemChanged(int nMeasureParamId);

protected:
    bool event(QEvent* pEvent) override;

private:
    QListWidget* m_pList = nullptr;
    float m_fEmissivity = 0.0f;
    QMap<QListWidgetItem*, int> m_mapItemToId;
    QMap<int, QVector<QVariant>> m_mapMeasureParam;  // id -> {name, emissivity (float)}
    bool m_bIsOpenChildDialog = false;
};
