/*
 * Shows one of two id-to-text maps as a list with the current id marked, and turns a click or
 * Return into a signal with the chosen id before closing. The type given at construction decides
 * which item map a choice is looked up in, so the init method called must match it. Closing
 * deletes the dialog, and the destructor's signal lets the popup lower its child flag.
 */
#include "QSettingGeneralDialog.h"

#include <QEvent>
#include <QListWidget>

#include "PublicDefsData.h"
#include "QSettingDialog.h"
#include "QSettingGeneralItemWidget.h"
#include "SettingsDialogCommon.h"

QSettingGeneralDialog::QSettingGeneralDialog(QSettingDialog* parent, int nDialogType)
    : QDialog(parent), nDialogType(nDialogType) {
    using namespace SettingsDialogCommon;
    setObjectName(QStringLiteral("QSettingGeneralDialog"));
    setWindowTitle(QStringLiteral("QSettingGeneralDialog"));
    makePopupWindow(this);
    resize(200, 56);
    setFixedWidth(200);
    m_pList = buildFramedList(this, "widgetSettingMenuItemByDialog", 56, QMargins(8, 8, 8, 8),
                              "listSettingMenuItemByDialog", true);
    setAttribute(Qt::WA_DeleteOnClose);
    ChoiceList::chooseOnReturn(m_pList, [this](QListWidgetItem* pItem) {
        on_listSettingMenuItemByDialog_itemClicked(pItem);
    });
    QMetaObject::connectSlotsByName(this);
}

QSettingGeneralDialog::~QSettingGeneralDialog() {
    // Reaches the popup only if the connection still exists; a list removed through
    // deleteQuietly() is cut off first and leaves the flag alone.
    emit signal_setOpenMenuItemDialogFlag(false);
}

void QSettingGeneralDialog::fillList(QMap<QListWidgetItem*, int>& mapItems,
                                     const QMap<int, QString>& mapNames, int nCurrentId) {
    mapItems = ChoiceList::fill(m_pList, mapNames, nCurrentId,
                                [] { return new QSettingGeneralItemWidget; });
    // The 16 is the frame's 8 px margins above and below: two rows give 2 * kRowHeight + 16.
    setFixedHeight(m_pList->count() * SettingsDialogCommon::kRowHeight + 16);
}

void QSettingGeneralDialog::initLanguageList(int nLanguageId) {
    fillList(m_mapLanguageItem, PublicDefsData::mapLanguageIdToName, nLanguageId);
}

void QSettingGeneralDialog::initTempUnitList(int nTempUnitType) {
    fillList(m_mapTempUnitItem, PublicDefsData::mapTempUnitToSymbol, nTempUnitType);
}

void QSettingGeneralDialog::on_listSettingMenuItemByDialog_itemClicked(QListWidgetItem* item) {
    if (nDialogType == DialogType_Language) {
        emit signal_resetLanguage(
            SettingsDialogCommon::tickOnly<TickRowWidget>(m_pList, m_mapLanguageItem, item, 0));
    } else if (nDialogType == DialogType_TempUnit) {
        emit signal_resetTemperatureUnit(
            SettingsDialogCommon::tickOnly<TickRowWidget>(m_pList, m_mapTempUnitItem, item, 0));
    }
    // Delete-on-close defers the deletion to the event loop, so the object remains valid until
    // this slot returns.
    close();
}

bool QSettingGeneralDialog::event(QEvent* pEvent) {
    if (pEvent->type() == QEvent::ActivationChange &&
        SettingsDialogCommon::isOtherWindowActive(this)) {
        close();
    }
    return QDialog::event(pEvent);
}
