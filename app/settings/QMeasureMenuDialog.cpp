/*
 * Shows three measuring parameters and passes the chosen values on as signals, without storing
 * them itself. Emissivity opens a list beside the menu when its row is clicked; temperature and
 * distance start from a signal of their row and run through openEntry(). A shared flag,
 * m_bIsOpenChildDialog, tells event() that another window took the activation on the menu's
 * behalf; without it the menu would close, and so delete itself, as soon as a child opened.
 */
#include "QMeasureMenuDialog.h"

#include <QDebug>
#include <QEvent>
#include <QListWidget>

#include "AppSettings.h"
#include "QMeasureMenuItemWidget.h"
#include "QMeasureParamDialog.h"
#include "QMeasureParamEditDialog.h"
#include "SettingsDialogCommon.h"

namespace {

// The material list opens this far above the menu's top edge.
constexpr int kMaterialListRaise = 380;

}  // namespace

QMeasureMenuDialog::QMeasureMenuDialog(QWidget* parent) : QDialog(parent) {
    using namespace SettingsDialogCommon;
    setObjectName(QStringLiteral("QMeasureMenuDialog"));
    setWindowTitle(QStringLiteral("QMeasureMenuDialog"));
    makePopupWindow(this);
    resize(340, 136);
    m_pList = buildFramedList(this, "widgetMeasureMenu", 60, QMargins(8, 8, 8, 8),
                              "listWidgetMeasureMenu", false);
    // Closing deletes the menu, which is why openEntry() watches its own lifetime.
    setAttribute(Qt::WA_DeleteOnClose);

    auto addRow = [this](PublicDefsData::MeasureMenuItemType eType) {
        auto* pRow = new QMeasureMenuItemWidget;
        pRow->setItemType(eType);
        appendRow(m_pList, pRow);
        return pRow;
    };
    m_pEmissivityItem = addRow(PublicDefsData::MeasureMenu_Emissivity);
    m_pAtmosphericTempItem = addRow(PublicDefsData::MeasureMenu_AtmosphericTemp);
    m_pDistanceItem = addRow(PublicDefsData::MeasureMenu_Distance);
    // The emissivity row is left out because its list opens from the item click, which
    // connectSlotsByName() wires through the name listWidgetMeasureMenu.
    for (QMeasureMenuItemWidget* pRow : {m_pAtmosphericTempItem, m_pDistanceItem}) {
        connect(pRow, &QMeasureMenuItemWidget::signal_measureItemChanged, this,
                &QMeasureMenuDialog::slot_measureItemChanged);
    }
    QMetaObject::connectSlotsByName(this);
}

QMeasureMenuDialog::~QMeasureMenuDialog() {
    // An open material list goes first, so its farewell never reaches a half-destroyed menu.
    dropMaterialList();
    // Connections still stand in this destructor, as QObject's own has not run yet, so listeners
    // learn that the menu is gone however it was destroyed.
    emit signal_setOpenMenuItemDialogFlag(false);
}

void QMeasureMenuDialog::dropMaterialList() {
    SettingsDialogCommon::deleteQuietly(m_pMeasureParamDialog, this);
}

void QMeasureMenuDialog::on_listWidgetMeasureMenu_itemClicked(QListWidgetItem* item) {
    auto* pRow = qobject_cast<QMeasureMenuItemWidget*>(m_pList->itemWidget(item));
    // itemWidget() gives null for an item without a widget, and the cast passes null on; both
    // cases end here, as do the two rows that report through their own signal.
    if (pRow == nullptr || pRow->getItemType() != PublicDefsData::MeasureMenu_Emissivity) {
        return;
    }
    // Removing the earlier list first keeps at most one open.
    dropMaterialList();
    auto* pDialog = new QMeasureParamDialog(this);
    m_pMeasureParamDialog = pDialog;
    // Must be set before show(): the new window takes the activation, and event() would otherwise
    // close the menu under it.
    m_bIsOpenChildDialog = true;
    // Filled before the connects below, so a signal emitted while filling would not reach the
    // menu.
    pDialog->initMeasureParamList(g_nEmissivityId);
    connect(pDialog, &QMeasureParamDialog::signal_resetEmissivityParam, this,
            &QMeasureMenuDialog::slot_resetEmissivityParam);
    connect(pDialog, &QMeasureParamDialog::signal_setOpenMenuItemDialogFlag, this,
            &QMeasureMenuDialog::slot_setOpenMenuItemDialogFlag);
    // With the menu at (500, 600) and 340 wide, the list goes to x = 840 plus the gap and y = 600
    // - 380 = 220.
    pDialog->move(pos().x() + width() + SettingsDialogCommon::kChildGap,
                  pos().y() - kMaterialListRaise);
    pDialog->show();
}

void QMeasureMenuDialog::slot_measureItemChanged(PublicDefsData::MeasureMenuItemType eType) {
    if (eType == PublicDefsData::MeasureMenu_AtmosphericTemp) {
        openAtmosphericTempDialog();
    } else if (eType == PublicDefsData::MeasureMenu_Distance) {
        openDistanceDialog();
    }
}

void QMeasureMenuDialog::openAtmosphericTempDialog() {
    openEntry(PublicDefsData::MeasureMenu_AtmosphericTemp, m_pAtmosphericTempItem);
}

void QMeasureMenuDialog::openDistanceDialog() {
    openEntry(PublicDefsData::MeasureMenu_Distance, m_pDistanceItem);
}

// Runs one entry and, when it returns true, emits the value and shows it in the row; on false both
// are left as they were. The two callers pass temperature or distance, so the else branch means
// distance.
void QMeasureMenuDialog::openEntry(PublicDefsData::MeasureMenuItemType eType,
                                   QMeasureMenuItemWidget* pRow) {
    m_bIsOpenChildDialog = true;
    // Becomes null if the menu is destroyed while the entry runs or a receiver handles the signal.
    // The row is gone with the menu then, so neither it nor the flag may be touched.
    QPointer<QMeasureMenuDialog> self(this);
    float fValue = 0.0f;
    // The main window is the settings popup's parent.
    QWidget* pMainWindow = SettingsDialogCommon::ancestor(this, 2);
    if (QMeasureParamEditDialog::runEntry(this, pMainWindow, eType, &fValue)) {
        if (eType == PublicDefsData::MeasureMenu_AtmosphericTemp) {
            emit signal_setAtmosphericTemp(fValue);
        } else {
            emit signal_setDistance(fValue);
        }
        if (self) {
            pRow->setItemValue(fValue);
        }
    }
    if (self) {
        m_bIsOpenChildDialog = false;
    }
}

void QMeasureMenuDialog::slot_resetEmissivityParam(int nEmissivityId, float fEmissivity,
                                                   float fEmissivityByCustom) {
    qDebug() << "slot_resetEmissivityParam,nEmissivityId:" << nEmissivityId
             << ",fEmissivity:" << fEmissivity;
    // The id goes out before the two values, so a receiver of the later signals can already know
    // which material they belong to.
    emit signal_setEmissivityId(nEmissivityId);
    emit signal_setEmissivity(fEmissivity);
    emit signal_setEmissivityByCustom(fEmissivityByCustom);
}

void QMeasureMenuDialog::slot_setOpenMenuItemDialogFlag(bool bFlag) {
    // The menu asks for the activation back before the flag may drop; in the other order, an
    // activation change in between could find another window active and close the menu.
    activateWindow();
    m_bIsOpenChildDialog = bFlag;
}

bool QMeasureMenuDialog::event(QEvent* pEvent) {
    // The flag is tested before the active window, so losing the activation to the menu's own
    // child does not close it.
    if (pEvent->type() == QEvent::ActivationChange && !m_bIsOpenChildDialog &&
        SettingsDialogCommon::isOtherWindowActive(this)) {
        close();
    }
    return QDialog::event(pEvent);
}
