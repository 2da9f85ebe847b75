/*
 * Offers the palettes as a one-shot popup. The constructor builds the frame, the list and the
 * id-to-name map; initColorizeList() then turns that map into rows and keeps the item-to-id map
 * that a choice is resolved with. Mouse and Return choices meet in one slot, which moves the tick,
 * emits the signals and closes. Closing also destroys the dialog, so a caller must take its
 * results from the signals.
 */
#include "QColorizeDialog.h"

#include <QEvent>
#include <QListWidget>

#include "QColorizeItemWidget.h"
#include "SettingsDialogCommon.h"

QColorizeDialog::QColorizeDialog(QWidget* parent) : QDialog(parent) {
    using namespace SettingsDialogCommon;
    setObjectName(QStringLiteral("QColorizeDialog"));
    setWindowTitle(QStringLiteral("QColorizeDialog"));
    makePopupWindow(this);
    resize(344, 416);
    // Close means delete: the dialog has to live on the heap, and a pointer to it must not be used
    // after it closes.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* pFrame = new QWidget(this);
    pFrame->setObjectName(QStringLiteral("widgetColorizeType"));
    pFrame->setGeometry(0, 0, 344, 416);
    pFrame->setAttribute(Qt::WA_StyledBackground);
    // The sheet is built from the object name, so the name has to be set first.
    pFrame->setStyleSheet(frameStyleSheet(pFrame->objectName()));
    m_pListWidgetColorize = new QListWidget(pFrame);
    m_pListWidgetColorize->setObjectName(QStringLiteral("listWidgetColorize"));
    // Leaves 8 pixels on every side: 8 + 328 + 8 = 344 and 8 + 400 + 8 = 416. The 328 is also the
    // width the rows are made with.
    m_pListWidgetColorize->setGeometry(8, 8, 328, 400);
    m_pListWidgetColorize->setStyleSheet(listStyleSheet());
    m_pListWidgetColorize->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pListWidgetColorize->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // QMap keeps its entries sorted by key, so iterating goes by palette id, whatever order is
    // written here.
    m_mapColorizeName = {
        {PublicDefsData::Colorize_WhiteHot, tr("白热")},
        {PublicDefsData::Colorize_Rainbow, tr("彩虹")},
        {PublicDefsData::Colorize_Jungle, tr("丛林")},
        {PublicDefsData::Colorize_BlackHot, tr("黑热")},
        {PublicDefsData::Colorize_RedHot, tr("红热")},
        {PublicDefsData::Colorize_Arctic, tr("极光")},
        {PublicDefsData::Colorize_GoldenRed, tr("金光")},
        {PublicDefsData::Colorize_IronRed, tr("铁红")},
        {PublicDefsData::Colorize_Shimmer, tr("微光")},
        {PublicDefsData::Colorize_Medical, tr("医疗")},
    };
    ChoiceList::chooseOnReturn(m_pListWidgetColorize, [this](QListWidgetItem* pItem) {
        on_listWidgetColorize_itemClicked(pItem);
    });
    // Connects the click slot through the object name listWidgetColorize; the list must exist and
    // carry that name by now.
    QMetaObject::connectSlotsByName(this);
}

void QColorizeDialog::initColorizeList(int eCurrentType) {
    m_mapItemToColorize = ChoiceList::fill(m_pListWidgetColorize, m_mapColorizeName, eCurrentType,
                                           [] { return new QColorizeItemWidget; });
}

QMap<int, QString> QColorizeDialog::getColorizeMap() const {
    return m_mapColorizeName;
}

// The id signal is held back for a negative id, while the name signal and the close still follow;
// value() gives an empty string for an id without an entry.
void QColorizeDialog::on_listWidgetColorize_itemClicked(QListWidgetItem* item) {
    const int nId = SettingsDialogCommon::tickOnly<TickRowWidget>(m_pListWidgetColorize,
                                                                  m_mapItemToColorize, item, -1);
    if (nId >= 0) {
        emit signal_setColorizeType(static_cast<PublicDefsData::ColorizeType>(nId));
    }
    emit signal_resetColorize(m_mapColorizeName.value(nId));
    close();
}

bool QColorizeDialog::event(QEvent* pEvent) {
    // ActivationChange arrives on gaining as well as on losing activation, hence the second test.
    // The deletion that close() triggers is deferred to the event loop, so the base call below
    // still has its object.
    if (pEvent->type() == QEvent::ActivationChange &&
        SettingsDialogCommon::isOtherWindowActive(this)) {
        close();
    }
    return QDialog::event(pEvent);
}

void QColorizeDialog::changeEvent(QEvent* pEvent) {
    if (pEvent->type() == QEvent::LanguageChange) {
        setWindowTitle(QStringLiteral("QColorizeDialog"));
    }
    QDialog::changeEvent(pEvent);
}
