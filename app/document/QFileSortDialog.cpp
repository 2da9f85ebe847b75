/*
 * Shows a frameless popup with two lists, one for the sort key and one for the direction, and
 * reports the user's choice through signals. Both lists are filled from static tables, and each
 * list has a map from its items to the ids they stand for. A click moves the tick, stores the id,
 * emits the choice and then the request to sort again, and hides the popup. The stored ids let the
 * rows be rebuilt with the same ticks when the language changes.
 */
#include "QFileSortDialog.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPair>
#include <QVector>

#include "PopupMask.h"
#include "PopupPlacement.h"
#include "QFileSortItemWidget.h"

namespace {

const char* const kListStyle =
    "QListWidget{background:transparent;border:none;outline:none;}"
    "QListWidget::item{border:none;border-radius:8px;}"
    "QListWidget::item:hover,QListWidget::item:selected{background-color:#373737;}";

// Holds the untranslated text, since the tables are built before a language is known; fillList
// translates it on each fill. The context in QT_TRANSLATE_NOOP must stay the class name that
// QFileSortDialog::tr looks up.
struct SortRow {
    int nId;
    const char* text;
};

const SortRow kTypeRows[] = {
    {PublicDefsData::FileSort_Name, QT_TRANSLATE_NOOP("QFileSortDialog", "按文件名")},
    {PublicDefsData::FileSort_Type, QT_TRANSLATE_NOOP("QFileSortDialog", "按文件类型")},
    {PublicDefsData::FileSort_Size, QT_TRANSLATE_NOOP("QFileSortDialog", "按大小")},
    {PublicDefsData::FileSort_Time, QT_TRANSLATE_NOOP("QFileSortDialog", "按修改时间")},
};
const SortRow kOrderRows[] = {
    {PublicDefsData::FileSortOrder_Ascending, QT_TRANSLATE_NOOP("QFileSortDialog", "升序")},
    {PublicDefsData::FileSortOrder_Descending, QT_TRANSLATE_NOOP("QFileSortDialog", "降序")},
};

// Rebuilds one list from its table; N is deduced, so a table can grow without a count to update
// here.
template <size_t N>
void fillList(QListWidget* pList, QMap<QListWidgetItem*, int>& map, const SortRow (&rows)[N],
              int nSelected) {
    // The map's keys are the items that pList->clear() deletes, so both are emptied together and
    // no dangling pointer stays behind.
    map.clear();
    pList->clear();
    for (const SortRow& row : rows) {
        // Passing the list as parent also appends the item, so rows appear in table order.
        auto* pItem = new QListWidgetItem(pList);
        pItem->setSizeHint(QSize(184, 40));
        auto* pWidget = new QFileSortItemWidget(pList);
        pWidget->setFileSortItem(QFileSortDialog::tr(row.text), row.nId, row.nId == nSelected);
        pList->setItemWidget(pItem, pWidget);
        map.insert(pItem, row.nId);
    }
}

}  // namespace

QFileSortDialog::QFileSortDialog(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setupUi();
    // Needs the lists made by setupUi. These defaults, by name and ascending, emit no signal.
    initFileSortList(PublicDefsData::FileSort_Name, PublicDefsData::FileSortOrder_Ascending);
    PopupMask::keep(this);
    PopupPlacement::keepPlaced(this);
}

void QFileSortDialog::setupUi() {
    setObjectName(QStringLiteral("QFileSortDialog"));
    setWindowTitle(QStringLiteral("QFileSortDialog"));
    setFixedSize(200, 272);

    m_pWidgetFileSort = new QWidget(this);
    m_pWidgetFileSort->setObjectName(QStringLiteral("widgetFileSort"));
    m_pWidgetFileSort->setGeometry(0, 0, 200, 272);
    m_pWidgetFileSort->setAttribute(Qt::WA_StyledBackground);
    m_pWidgetFileSort->setStyleSheet(QStringLiteral(
        "#widgetFileSort{background-color:#262626;border-radius:8px;border:1px solid #3F3F3F;}"));

    auto makeList = [this](const char* objectName, const QRect& geometry) {
        auto* pList = new QListWidget(m_pWidgetFileSort);
        pList->setObjectName(QLatin1String(objectName));
        pList->setGeometry(geometry);
        pList->setStyleSheet(QLatin1String(kListStyle));
        pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pList->setFrameShape(QFrame::NoFrame);
        return pList;
    };
    m_pListWidgetFileSortType = makeList("listWidgetFileSortType", QRect(8, 8, 184, 160));
    m_pLine = new QFrame(m_pWidgetFileSort);
    m_pLine->setObjectName(QStringLiteral("line"));
    m_pLine->setGeometry(10, 176, 184, 2);
    m_pLine->setFrameShape(QFrame::NoFrame);
    m_pLine->setStyleSheet(QStringLiteral("background-color:#474747;"));
    m_pListWidgetFileSortOrder = makeList("listWidgetFileSortOrder", QRect(8, 184, 184, 80));

    // Connects the on_<object name>_itemClicked slots by matching the lists' object names, so it
    // must run after both lists exist. Renaming a list or its slot on one side only would break
    // the click at run time, not at compile time.
    QMetaObject::connectSlotsByName(this);
}

void QFileSortDialog::initFileSortList(PublicDefsData::FileSortType eType,
                                       PublicDefsData::FileSortOrderType eOrder) {
    m_nType = eType;
    m_nOrder = eOrder;
    fillList(m_pListWidgetFileSortType, m_mapFileSortType, kTypeRows, eType);
    fillList(m_pListWidgetFileSortOrder, m_mapFileSortOrder, kOrderRows, eOrder);
    // Runs after both fills, because the width depends on the texts of both lists.
    fitRowsToTexts();
}

// Measures the rows of both lists first, then gives them all the width of the widest one, so the
// two lists and the line between them stay aligned.
void QFileSortDialog::fitRowsToTexts() {
    // The designed 200 px, or wider so that the longest text of this language shows whole.
    QVector<QPair<QListWidgetItem*, QFileSortItemWidget*>> rows;
    int nTextWidth = 0;
    for (QListWidget* pList : {m_pListWidgetFileSortType, m_pListWidgetFileSortOrder}) {
        for (int i = 0; i < pList->count(); ++i) {
            auto* pRow = qobject_cast<QFileSortItemWidget*>(pList->itemWidget(pList->item(i)));
            if (pRow != nullptr) {
                rows.append(qMakePair(pList->item(i), pRow));
                nTextWidth = qMax(nTextWidth, pRow->textWidth());
            }
        }
    }
    const int nRowWidth =
        qMax(int(QFileSortItemWidget::kRowWidth),
             QFileSortItemWidget::kTextLeft + nTextWidth + QFileSortItemWidget::kTextRight);
    // Adds the 8 px margin on either side: rows of 210 px make a dialog 226 px wide.
    const int nWidth = nRowWidth + 16;
    for (const auto& row : qAsConst(rows)) {
        row.first->setSizeHint(QSize(nRowWidth, QFileSortItemWidget::kRowHeight));
        row.second->setRowWidth(nRowWidth);
    }
    // Only the width adapts. The height is 8 + 160 + 16 + 80 + 8 = 272, with room for four and two
    // rows of 40 px; the scroll bars are off, so another row needs new heights here and in
    // setupUi.
    setFixedSize(nWidth, 272);
    m_pWidgetFileSort->setGeometry(0, 0, nWidth, 272);
    m_pListWidgetFileSortType->setGeometry(8, 8, nRowWidth, 160);
    m_pLine->setGeometry(10, 176, nRowWidth, 2);
    m_pListWidgetFileSortOrder->setGeometry(8, 184, nRowWidth, 80);
}

// Visits every row rather than stopping at the match, because the former choice must lose its tick
// too. Returns the clicked row's id, or -1 when the item isn't in the map.
int QFileSortDialog::tickClickedRow(const QMap<QListWidgetItem*, int>& map, QListWidgetItem* item) {
    int nClickedId = -1;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        auto* pWidget =
            qobject_cast<QFileSortItemWidget*>(it.key()->listWidget()->itemWidget(it.key()));
        const bool bIsClicked = it.key() == item;
        if (pWidget != nullptr) {
            pWidget->setTickVisible(bIsClicked);
        }
        if (bIsClicked) {
            nClickedId = it.value();
        }
    }
    return nClickedId;
}

void QFileSortDialog::on_listWidgetFileSortType_itemClicked(QListWidgetItem* item) {
    const int nId = tickClickedRow(m_mapFileSortType, item);
    if (nId >= 0) {
        m_nType = nId;
        // Goes out before signal_resetFileSort, so a directly connected receiver has the new type
        // by the time it is told to sort. Clicking the row already ticked emits both signals
        // again.
        emit signal_setFileSortType(static_cast<PublicDefsData::FileSortType>(nId));
    }
    emit signal_resetFileSort();
    hide();
}

void QFileSortDialog::on_listWidgetFileSortOrder_itemClicked(QListWidgetItem* item) {
    // Works on the order map alone, so the tick in the type list stays.
    const int nId = tickClickedRow(m_mapFileSortOrder, item);
    if (nId >= 0) {
        m_nOrder = nId;
        emit signal_setFileSortOrder(static_cast<PublicDefsData::FileSortOrderType>(nId));
    }
    emit signal_resetFileSort();
    hide();
}

bool QFileSortDialog::event(QEvent* pEvent) {
    // Hides the popup once another window becomes active, like a menu; the stored choice survives
    // for the next showing.
    if (pEvent->type() == QEvent::WindowDeactivate && QApplication::activeWindow() != this) {
        hide();
    }
    return QDialog::event(pEvent);
}

void QFileSortDialog::changeEvent(QEvent* pEvent) {
    if (pEvent->type() == QEvent::LanguageChange) {
        // Row texts are translated only while filling, so a new language needs a refill, which
        // also fits the width to the new texts. Passing the stored ids keeps the user's ticks.
        initFileSortList(static_cast<PublicDefsData::FileSortType>(m_nType),
                         static_cast<PublicDefsData::FileSortOrderType>(m_nOrder));
    }
    QDialog::changeEvent(pEvent);
}
