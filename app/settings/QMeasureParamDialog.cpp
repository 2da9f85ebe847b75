/*
 * Offers emissivities by id and reports the chosen one through a signal. The constructor fills the
 * table of names and values; initMeasureParamList then turns it into rows and remembers the id of
 * each item, which is how a click finds its value. A click on a row reports and closes, while the
 * pencil of the custom row runs a modal entry, stores the result globally and leaves the list
 * open. A flag held during that entry keeps the loss of activation from closing the list.
 */
#include "QMeasureParamDialog.h"

#include <QEvent>
#include <QListWidget>
#include <QPointer>

#include "AppSettings.h"
#include "PublicDefsData.h"
#include "QMeasureParamEditDialog.h"
#include "QMeasureParamItemWidget.h"
#include "SettingsDialogCommon.h"

QMeasureParamDialog::QMeasureParamDialog(QWidget* parent) : QDialog(parent) {
    using namespace SettingsDialogCommon;
    setObjectName(QStringLiteral("QMeasureParamDialog"));
    setWindowTitle(QStringLiteral("QMeasureParamDialog"));
    makePopupWindow(this);
    resize(266, 56);
    setFixedWidth(266);
    m_pList = buildFramedList(this, "widgetMeasureParam", 56, QMargins(8, 8, 8, 8),
                              "listMeasureParamItemByDialog", true);
    m_pList->setMinimumHeight(kRowHeight);
    setAttribute(Qt::WA_DeleteOnClose);

    m_fEmissivity = g_fEmissivity;
    const struct {
        QString sName;
        float fEmissivity;
    } materials[] = {
        {tr("自定义"), 0.98f},     {tr("人体皮肤"), 0.98f}, {tr("印刷电路板"), 0.91f},
        {tr("水泥混凝土"), 0.95f}, {tr("陶瓷"), 0.92f},     {tr("橡胶"), 0.95f},
        {tr("油漆"), 0.93f},       {tr("木材"), 0.85f},     {tr("沥青"), 0.96f},
        {tr("砖"), 0.95f},         {tr("沙"), 0.90f},       {tr("土壤"), 0.92f},
        {tr("棉布"), 0.98f},       {tr("纸"), 0.90f},       {tr("水"), 0.96f},
    };
    // Ids follow the array order, so the custom entry has to stay first to match kCustomId (0);
    // wood, for example, gets 7. QMap iterates by ascending key, which gives the rows the same
    // order.
    int nId = 0;
    for (const auto& material : materials) {
        m_mapMeasureParam.insert(nId++, {material.sName, material.fEmissivity});
    }
    // Connects the itemClicked slot through the list's object name, so the list must exist by now
    // and the two names must stay in step.
    QMetaObject::connectSlotsByName(this);
}

QMeasureParamDialog::~QMeasureParamDialog() {
    // Sent from the destructor so that the owner hears of the end however the list goes away.
    emit signal_setOpenMenuItemDialogFlag(false);
}

void QMeasureParamDialog::initMeasureParamList(int nEmissivityId) {
    for (auto it = m_mapMeasureParam.cbegin(); it != m_mapMeasureParam.cend(); ++it) {
        auto* pRow = new QMeasureParamItemWidget;
        QListWidgetItem* pItem = SettingsDialogCommon::appendRow(m_pList, pRow);
        // An id that is not in the table leaves each row unticked and sets no current item.
        const bool bIsCurrent = it.key() == nEmissivityId;
        if (bIsCurrent) {
            m_pList->setCurrentItem(pItem);
        }
        pRow->setItemData(it.value().value(0).toString(),
                          QString::asprintf("%.2f", double(it.value().value(1).toFloat())),
                          bIsCurrent, it.key());
        connect(pRow, &QMeasureParamItemWidget::signal_measureItemChanged, this,
                &QMeasureParamDialog::slot_measureItemChanged);
        m_mapItemToId.insert(pItem, it.key());
    }
    // 16 is the frame's top and bottom margin of 8 each.
    setFixedHeight(m_pList->count() * SettingsDialogCommon::kRowHeight + 16);
}

void QMeasureParamDialog::on_listMeasureParamItemByDialog_itemClicked(QListWidgetItem* item) {
    const int nId = SettingsDialogCommon::tickOnly<QMeasureParamItemWidget>(m_pList, m_mapItemToId,
                                                                            item, kCustomId);
    if (!m_mapMeasureParam.contains(nId) || nId == kCustomId) {
        // The custom row applies the custom value as it stands.
        m_fEmissivity = g_fEmissivityCustom;
        emit signal_resetEmissivityParam(kCustomId, m_fEmissivity, m_fEmissivity);
    } else {
        m_fEmissivity = m_mapMeasureParam.value(nId).value(1).toFloat();
        // The custom value travels along unchanged. Wood reports id 7, 0.85 and the present custom
        // value.
        emit signal_resetEmissivityParam(nId, m_fEmissivity, g_fEmissivityCustom);
    }
    close();
}

void QMeasureParamDialog::slot_measureItemChanged(int nMeasureParamId) {
    if (nMeasureParamId != kCustomId) {
        return;
    }
    m_bIsOpenChildDialog = true;
    // The entry runs its own event loop, in which this list can be deleted; no member may be
    // touched before the check.
    QPointer<QMeasureParamDialog> self(this);
    float fValue = 0.0f;
    const bool bAccepted =
        QMeasureParamEditDialog::runEntry(this, SettingsDialogCommon::ancestor(this, 3),
                                          PublicDefsData::MeasureMenu_Emissivity, &fValue);
    if (!self) {
        return;
    }
    if (bAccepted) {
        m_fEmissivity = fValue;
        // The new custom value becomes the only ticked row.
        QListWidgetItem* pCustomItem = m_mapItemToId.key(kCustomId, nullptr);
        SettingsDialogCommon::tickOnly<QMeasureParamItemWidget>(m_pList, m_mapItemToId, pCustomItem,
                                                                kCustomId);
        if (auto* pRow = qobject_cast<QMeasureParamItemWidget*>(m_pList->itemWidget(pCustomItem))) {
            pRow->setValueText(QString::asprintf("%.2f", double(fValue)));
        }
        // Set before the signal, so a receiver that reads the global already finds the new value.
        g_fEmissivityCustom = fValue;
        emit signal_resetEmissivityParam(kCustomId, fValue, fValue);
        // A receiver may delete the list, and the flag below would then be gone too.
        if (!self) {
            return;
        }
    }
    m_bIsOpenChildDialog = false;
}

bool QMeasureParamDialog::event(QEvent* pEvent) {
    if (pEvent->type() == QEvent::ActivationChange && !m_bIsOpenChildDialog &&
        SettingsDialogCommon::isOtherWindowActive(this)) {
        // With delete-on-close Qt defers the deletion, so the base call below still has a live
        // object.
        close();
    }
    return QDialog::event(pEvent);
}
