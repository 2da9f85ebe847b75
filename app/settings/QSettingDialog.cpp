/*
 * Fills the popup's list with rows, sends a click to a sub-dialog or a modal box according to the
 * row's type, and passes the choices on as signals. Opening a sub-dialog first deletes the one
 * already open, so the two kinds are not shown together. m_bIsOpenChildDialog ties the parts
 * together: it is raised when a sub-dialog opens and lowered through the sub-dialog's signal or
 * when the popup hides, and while it is up a change of active window does not hide the popup. The
 * rows exist only after initSettingMenu has run.
 */
#include "QSettingDialog.h"

#include <QEvent>
#include <QHideEvent>
#include <QListWidget>

#include "MaskLayerDialog.h"
#include "PublicDefsData.h"
#include "QAppAboutDialog.h"
#include "QMeasureMenuDialog.h"
#include "QSettingGeneralDialog.h"
#include "QSettingMenuItemWidget.h"
#include "SettingsDialogCommon.h"
#include "TipMessageBox.h"

QSettingDialog::QSettingDialog(QWidget* parent) : QDialog(parent) {
    using namespace SettingsDialogCommon;
    setObjectName(QStringLiteral("QSettingDialog"));
    setWindowTitle(QStringLiteral("QSettingDialog"));
    makePopupWindow(this);
    resize(344, 202);
    m_pListWidgetSettingMenu = buildFramedList(
        this, "widgetSettingMenu", 60, QMargins(10, 8, 10, 8), "listWidgetSettingMenu", false);
    // Connects on_listWidgetSettingMenu_itemClicked by the list's object name, so it has to run
    // after the list has been built and named.
    QMetaObject::connectSlotsByName(this);
}

QSettingDialog::~QSettingDialog() {
    // Done while this is still a QSettingDialog. Left to the base class's cleanup of children, a
    // sub-dialog's closing signal could arrive when this class's members are already gone.
    dropSubDialogs();
}

// The sub-dialogs' signals are cut off before deletion, so m_bIsOpenChildDialog keeps its value
// here and each caller that needs it changed sets it. The QPointers turn null by themselves.
void QSettingDialog::dropSubDialogs() {
    SettingsDialogCommon::deleteQuietly(m_pMeasureMenuDialog, this);
    SettingsDialogCommon::deleteQuietly(m_pGeneralDialog, this);
}

// The title stays empty until retranslateUi() runs, which keeps the translated titles in one
// place.
QSettingMenuItemWidget* QSettingDialog::addMenuItem(int nType, const QString& sValue,
                                                    bool bIsShowArrow, bool bIsShowTip) {
    auto* pRow = new QSettingMenuItemWidget;
    pRow->setItemData(nType, QString(), sValue, bIsShowArrow, bIsShowTip);
    SettingsDialogCommon::appendRow(m_pListWidgetSettingMenu, pRow);
    return pRow;
}

void QSettingDialog::initSettingMenu(int nLanguageId, int nTempUnitType, bool bIsNewVersion,
                                     bool bIsShowMeasureParam) {
    m_nLanguageId = nLanguageId;
    m_nTempUnitType = nTempUnitType;
    m_bIsNewVersion = bIsNewVersion;
    // The old row pointers are stale after this. Four of them are assigned again below; the
    // measurement row is optional, so it is nulled for retranslateUi() to skip.
    m_pListWidgetSettingMenu->clear();
    m_pMeasureParamItem = nullptr;
    if (bIsShowMeasureParam) {
        m_pMeasureParamItem = addMenuItem(MenuItem_MeasureParam, QString(), true, false);
    }
    m_pSoftwareUpdateItem = addMenuItem(MenuItem_SoftwareUpdate, QString(), false, bIsNewVersion);
    m_pLanguageItem = addMenuItem(
        MenuItem_Language, PublicDefsData::mapLanguageIdToName.value(nLanguageId), true, false);
    m_pTempUnitItem = addMenuItem(
        MenuItem_TempUnit, PublicDefsData::mapTempUnitToSymbol.value(nTempUnitType), true, false);
    m_pAboutItem = addMenuItem(MenuItem_About, QString(), false, false);
    retranslateUi();
    // The 20 covers the frame's 8 px margins above and below the list plus 4 px to spare: four
    // rows give 4 * kRowHeight + 20.
    setFixedHeight(m_pListWidgetSettingMenu->count() * SettingsDialogCommon::kRowHeight + 20);
}

void QSettingDialog::retranslateUi() {
    setWindowTitle(QStringLiteral("QSettingDialog"));
    const struct {
        QSettingMenuItemWidget* pRow;
        QString sTitle;
    } rows[] = {{m_pMeasureParamItem, tr("测量参数")},
                {m_pSoftwareUpdateItem, tr("软件更新")},
                {m_pLanguageItem, tr("语言")},
                {m_pTempUnitItem, tr("温度单位")},
                {m_pAboutItem, tr("关于")}};
    for (const auto& row : rows) {
        // Null when the measurement row is left out, and for every row when a language change
        // arrives before the first initSettingMenu().
        if (row.pRow != nullptr) {
            row.pRow->setItemTitle(row.sTitle);
        }
    }
}

void QSettingDialog::changeEvent(QEvent* pEvent) {
    if (pEvent->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
    QDialog::changeEvent(pEvent);
}

void QSettingDialog::hideEvent(QHideEvent* pEvent) {
    // A spontaneous hide comes from the window system, for example on minimising, and leaves the
    // sub-dialogs alone. Otherwise the flag is lowered by hand, since dropSubDialogs() silences
    // the signal that would do it.
    if (!pEvent->spontaneous() && (m_pMeasureMenuDialog || m_pGeneralDialog)) {
        dropSubDialogs();
        m_bIsOpenChildDialog = false;
    }
    QDialog::hideEvent(pEvent);
}

bool QSettingDialog::event(QEvent* pEvent) {
    // The test also holds when no window of the application is active, so switching to another
    // program hides the popup too.
    if (pEvent->type() == QEvent::ActivationChange && !m_bIsOpenChildDialog &&
        SettingsDialogCommon::isOtherWindowActive(this)) {
        hide();
    }
    return QDialog::event(pEvent);
}

// Right of the popup with the tops level: a popup at x = 100 and 344 wide puts the child at 444 +
// kChildGap.
QPoint QSettingDialog::childPosition() const {
    return QPoint(pos().x() + width() + SettingsDialogCommon::kChildGap, pos().y());
}

// Follows with the measurement menu alone; an open language or unit list keeps its position.
void QSettingDialog::moveChildDialog() {
    if (m_pMeasureMenuDialog) {
        m_pMeasureMenuDialog->move(childPosition());
        m_pMeasureMenuDialog->show();
    }
}

void QSettingDialog::on_listWidgetSettingMenu_itemClicked(QListWidgetItem* item) {
    auto* pRow = qobject_cast<QSettingMenuItemWidget*>(m_pListWidgetSettingMenu->itemWidget(item));
    if (pRow == nullptr) {
        return;
    }
    switch (pRow->getMenuItemType()) {
        case MenuItem_MeasureParam:
            openMeasureMenu();
            break;
        case MenuItem_SoftwareUpdate:
            openUpdateNotice();
            break;
        case MenuItem_Language:
            openGeneralDialog(QSettingGeneralDialog::DialogType_Language);
            break;
        case MenuItem_TempUnit:
            openGeneralDialog(QSettingGeneralDialog::DialogType_TempUnit);
            break;
        case MenuItem_About:
            openAboutBox();
            break;
        default:
            break;
    }
}

void QSettingDialog::openMeasureMenu() {
    dropSubDialogs();
    auto* pMenu = new QMeasureMenuDialog(this);
    m_pMeasureMenuDialog = pMenu;
    // Raised before show(): the menu may take the activation at once, and event() would then hide
    // the popup and the menu with it.
    m_bIsOpenChildDialog = true;
    connect(pMenu, &QMeasureMenuDialog::signal_setOpenMenuItemDialogFlag, this,
            &QSettingDialog::slot_setOpenMenuItemDialogFlagEx);
    connect(pMenu, &QMeasureMenuDialog::signal_setDistance, this,
            &QSettingDialog::slot_setDistance);
    connect(pMenu, &QMeasureMenuDialog::signal_setAtmosphericTemp, this,
            &QSettingDialog::slot_setAtmosphericTemp);
    connect(pMenu, &QMeasureMenuDialog::signal_setEmissivity, this,
            &QSettingDialog::slot_setEmissivity);
    connect(pMenu, &QMeasureMenuDialog::signal_setEmissivityId, this,
            &QSettingDialog::slot_setEmissivityId);
    connect(pMenu, &QMeasureMenuDialog::signal_setEmissivityByCustom, this,
            &QSettingDialog::slot_setEmissivityByCustom);
    pMenu->move(childPosition());
    pMenu->show();
}

void QSettingDialog::openGeneralDialog(int nDialogType) {
    dropSubDialogs();
    auto* pDialog = new QSettingGeneralDialog(this, nDialogType);
    m_pGeneralDialog = pDialog;
    m_bIsOpenChildDialog = true;
    // The list is filled before the move below, because filling fixes the dialog's height. With
    // the popup at y = 300 and 220 high, a list 96 high lands at 300 + 220 - 96 = 424. Any type
    // other than language is treated as the temperature unit.
    if (nDialogType == QSettingGeneralDialog::DialogType_Language) {
        pDialog->initLanguageList(m_nLanguageId);
        connect(pDialog, &QSettingGeneralDialog::signal_resetLanguage, this,
                &QSettingDialog::slot_resetLanguage);
    } else {
        pDialog->initTempUnitList(m_nTempUnitType);
        connect(pDialog, &QSettingGeneralDialog::signal_resetTemperatureUnit, this,
                &QSettingDialog::slot_resetTemperatureUnit);
    }
    connect(pDialog, &QSettingGeneralDialog::signal_setOpenMenuItemDialogFlag, this,
            &QSettingDialog::slot_setOpenMenuItemDialogFlag);
    // Bottom edges level with the popup's.
    pDialog->move(childPosition().x(), pos().y() + height() - pDialog->height());
    pDialog->show();
}

// The new-version flag is tested first, so a known new version is announced even if the query is
// marked as unanswered.
void QSettingDialog::openUpdateNotice() {
    QWidget* pMainWindow = parentWidget();
    // exec() runs its own event loop, in which the mask or the box may be destroyed. The QPointer
    // is then null and the delete below does nothing.
    QPointer<MaskLayerDialog> mask(new MaskLayerDialog(pMainWindow));
    SettingsDialogCommon::showMaskOver(mask, pMainWindow);
    QPointer<TipMessageBox> box(new TipMessageBox(pMainWindow));
    box->setMessageType(TipMessageBox::MessageType_Info);
    // A query that got no answer says so: it never reads as "up to date".
    const QString sMessage = m_bIsNewVersion ? tr("当前软件有新版本，请到官网下载最新版本！")
                             : m_bIsUpdateChecked
                                 ? tr("当前软件是最新版本，无需更新！")
                                 : tr("无法检查更新，请检查网络连接后重启软件再试！");
    box->setMessageInfo(tr("软件更新"), sMessage);
    // Centred at the height its text gave it.
    SettingsDialogCommon::centreOnScreenOf(box, this);
    box->exec();
    delete box;
    delete mask;
}

// Neither modal box raises m_bIsOpenChildDialog, so unless it is already up, the popup hides once
// the box becomes the active window.
void QSettingDialog::openAboutBox() {
    QWidget* pMainWindow = parentWidget();
    QPointer<MaskLayerDialog> mask(new MaskLayerDialog(pMainWindow));
    SettingsDialogCommon::showMaskOver(mask, pMainWindow);
    QPointer<QAppAboutDialog> about(new QAppAboutDialog(pMainWindow));
    SettingsDialogCommon::centreOnScreenOf(about, this);
    about->exec();
    delete about;
    delete mask;
}

// The child flag stays set until the list is gone (its destruction clears it and activates the
// popup): while the chosen list closes, whatever window becomes active must not hide the popup.
void QSettingDialog::slot_resetLanguage(int nLanguageId) {
    // The click that opened the list made its row the current one, so the current item is the row
    // whose value changes. Without such a row nothing is stored or emitted.
    auto* pRow = qobject_cast<QSettingMenuItemWidget*>(
        m_pListWidgetSettingMenu->itemWidget(m_pListWidgetSettingMenu->currentItem()));
    if (pRow == nullptr) {
        return;
    }
    pRow->setItemValue(PublicDefsData::mapLanguageIdToName.value(nLanguageId));
    // Kept so that the list, when opened again, starts on the new choice.
    m_nLanguageId = nLanguageId;
    // Emitted last: a receiver that rebuilds the menu in response replaces pRow, which is no
    // longer needed by then.
    emit signal_resetLanguage(nLanguageId);
}

void QSettingDialog::slot_resetTemperatureUnit(int nTemperatureUnitId) {
    auto* pRow = qobject_cast<QSettingMenuItemWidget*>(
        m_pListWidgetSettingMenu->itemWidget(m_pListWidgetSettingMenu->currentItem()));
    if (pRow == nullptr) {
        return;
    }
    pRow->setItemValue(PublicDefsData::mapTempUnitToSymbol.value(nTemperatureUnitId));
    m_nTempUnitType = nTemperatureUnitId;
    emit signal_resetTemperatureUnit(nTemperatureUnitId);
}

// Activation is requested while the flag still has its old value, so a change delivered during the
// call does not hide the popup.
void QSettingDialog::slot_setOpenMenuItemDialogFlag(bool bFlag) {
    activateWindow();
    m_bIsOpenChildDialog = bFlag;
}

// Also forgets the menu, whatever bFlag says: from here on moveChildDialog() and dropSubDialogs()
// leave it alone.
void QSettingDialog::slot_setOpenMenuItemDialogFlagEx(bool bFlag) {
    activateWindow();
    m_bIsOpenChildDialog = bFlag;
    m_pMeasureMenuDialog = nullptr;
}

// This slot and the four below pass the value on unchanged. The menu is created anew at each
// opening, so outside receivers can stay connected to the popup instead.
void QSettingDialog::slot_setDistance(float fDistance) {
    emit signal_setDistance(fDistance);
}

void QSettingDialog::slot_setAtmosphericTemp(float fAtmosphericTemp) {
    emit signal_setAtmosphericTemp(fAtmosphericTemp);
}

void QSettingDialog::slot_setEmissivity(float fEmissivity) {
    emit signal_setEmissivity(fEmissivity);
}

void QSettingDialog::slot_setEmissivityId(int nEmissivityId) {
    emit signal_setEmissivityId(nEmissivityId);
}

void QSettingDialog::slot_setEmissivityByCustom(float fEmissivityByCustom) {
    emit signal_setEmissivityByCustom(fEmissivityByCustom);
}
