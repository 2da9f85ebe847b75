/*
 * Keeps a list of temperature rows under a column header and an optional title, and sizes itself
 * to the number of rows. Two maps share the bookkeeping: one finds a row by its name, the other
 * leads from the row to its list item, and both have to change together with the list. Rows are
 * added, filled and removed through slots, while clicks and deletions go out as signals carrying
 * number and shape type. After a removal the remaining rows of a shape are renumbered, which
 * changes their names and therefore their keys. The height is derived from the maps, so it is
 * updated after they change.
 */
#include "QTempValueWidget.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>

#include "PlainToolTip.h"
#include "QTempValueItemWidget.h"

using namespace PublicDefsData;

namespace {

constexpr int kRowHeight = 40;
constexpr int kTitleHeight = 80;

}  // namespace

QTempValueWidget::QTempValueWidget(QWidget* parent, bool bIsTitle)
    : QWidget(parent), m_bIsTitle(bIsTitle) {
    // The filters, the connection and updateHeight all use widgets that setupUi creates, so it has
    // to run first.
    setupUi();
    labelTempValueAllItemStatus->installEventFilter(this);
    labelTempValueFileTitle->installEventFilter(this);
    connect(listWidgetTempValue, &QListWidget::itemClicked, this,
            &QTempValueWidget::on_listWidgetTempValue_itemClicked);
    updateHeight();
}

QTempValueWidget::~QTempValueWidget() = default;

void QTempValueWidget::setupUi() {
    setObjectName(QStringLiteral("QTempValueWidget"));
    // The 344 wide panel plus the 14 right margin of the outer layout.
    setFixedWidth(358);
    auto* pOuter = new QVBoxLayout(this);
    pOuter->setContentsMargins(0, 0, 14, 0);
    pOuter->setSpacing(0);
    widgetTempValue = new QWidget(this);
    widgetTempValue->setObjectName(QStringLiteral("widgetTempValue"));
    widgetTempValue->setFixedWidth(344);
    // A plain QWidget subject to a style sheet needs this attribute to paint the background and
    // border set below.
    widgetTempValue->setAttribute(Qt::WA_StyledBackground);
    widgetTempValue->setStyleSheet(QStringLiteral(
        "#widgetTempValue { background-color: #262626; border: 1px solid #3F3F3F; }"
        "QLabel { color: #FFFFFF; font-family: MiSans; font-size: 14px; background: "
        "transparent; border: none; }"
        "QListWidget { background: transparent; border: none; outline: none; }"
        "QListWidget::item { border: none; }"
        "QListWidget::item:hover, QListWidget::item:selected { background-color: #3F3F3F; }"));
    pOuter->addWidget(widgetTempValue);
    auto* pLayout = new QVBoxLayout(widgetTempValue);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);

    widgetTempValueTitle = new QWidget(widgetTempValue);
    widgetTempValueTitle->setObjectName(QStringLiteral("widgetTempValueTitle"));
    // Without a title the bar is hidden and has no height, but its label still exists, so
    // showTitle can run in both cases.
    widgetTempValueTitle->setFixedHeight(m_bIsTitle ? kTitleHeight : 0);
    widgetTempValueTitle->setVisible(m_bIsTitle);
    labelTempValueFileTitle = new QLabel(widgetTempValueTitle);
    labelTempValueFileTitle->setObjectName(QStringLiteral("labelTempValueFileTitle"));
    labelTempValueFileTitle->setTextFormat(Qt::PlainText);  // it holds a file name
    labelTempValueFileTitle->setGeometry(12, 28, 320, 24);
    pLayout->addWidget(widgetTempValueTitle);

    widgetTempValueTitle_2 = new QWidget(widgetTempValue);
    widgetTempValueTitle_2->setObjectName(QStringLiteral("widgetTempValueTitle_2"));
    widgetTempValueTitle_2->setFixedSize(344, kRowHeight);
    labelTempValueAllItemStatus = new QLabel(widgetTempValueTitle_2);
    labelTempValueAllItemStatus->setObjectName(QStringLiteral("labelTempValueAllItemStatus"));
    labelTempValueAllItemStatus->setGeometry(QTempValueItemWidget::kColumnX[0], 12, 16, 16);
    labelTempValueAllItemStatus->setPixmap(QTempValueItemWidget::selectIcon(false));
    labelTempValueAllItemStatus->setCursor(Qt::PointingHandCursor);
    labelTempValueIndexTitle = QTempValueItemWidget::makeColumnLabel(
        widgetTempValueTitle_2, "labelTempValueIndexTitle", QTempValueItemWidget::kColumnX[1]);
    labelTempValueIndexTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The name column reaches to the maximum's, so a longer word than "名称" stays whole.
    labelTempValueIndexTitle->setFixedWidth(QTempValueItemWidget::kColumnX[2] -
                                            QTempValueItemWidget::kColumnX[1]);
    labelMaxTempValueTitle = QTempValueItemWidget::makeColumnLabel(
        widgetTempValueTitle_2, "labelMaxTempValueTitle", QTempValueItemWidget::kColumnX[2]);
    labelAverageTempValueTitle = QTempValueItemWidget::makeColumnLabel(
        widgetTempValueTitle_2, "labelAverageTempValueTitle", QTempValueItemWidget::kColumnX[3]);
    labelMinTempValueTitle = QTempValueItemWidget::makeColumnLabel(
        widgetTempValueTitle_2, "labelMinTempValueTitle", QTempValueItemWidget::kColumnX[4]);
    pLayout->addWidget(widgetTempValueTitle_2);

    listWidgetTempValue = new QListWidget(widgetTempValue);
    listWidgetTempValue->setObjectName(QStringLiteral("listWidgetTempValue"));
    listWidgetTempValue->setFixedWidth(344);
    listWidgetTempValue->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listWidgetTempValue->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list's own selection is off because a row keeps its selected state itself and shows it
    // by its mark.
    listWidgetTempValue->setSelectionMode(QAbstractItemView::NoSelection);
    listWidgetTempValue->setFocusPolicy(Qt::NoFocus);
    listWidgetTempValue->setFrameShape(QFrame::NoFrame);
    pLayout->addWidget(listWidgetTempValue, 1);
    // Comes last because it writes texts into the labels created above.
    retranslateUi();
}

void QTempValueWidget::retranslateUi() {
    setWindowTitle(QStringLiteral("QTempValueWidget"));
    showTitle();
    labelTempValueIndexTitle->setText(tr("名称"));
    labelMaxTempValueTitle->setText(tr("最高"));
    labelAverageTempValueTitle->setText(tr("平均"));
    labelMinTempValueTitle->setText(tr("最低"));
}

void QTempValueWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
    QWidget::changeEvent(event);
}

// Counts the entries of m_mapItemToListItem, so it must run after that map has changed. With a
// title, three rows give a list of 120 and a widget of 120 + 80 + 40 = 240; with no rows the list
// is 0 high and the widget 120, or 40 without a title.
void QTempValueWidget::updateHeight() {
    // The list is exactly as high as its rows: left to its own size hint, an empty or short list
    // would squeeze the title row and the column titles into each other.
    const int nRowsHeight = int(m_mapItemToListItem.size()) * kRowHeight;
    listWidgetTempValue->setFixedHeight(nRowsHeight);
    setFixedHeight(nRowsHeight + (m_bIsTitle ? kTitleHeight : 0) + kRowHeight);
}

// Changes the mark alone; callers keep m_bIsAllSelected in step themselves.
void QTempValueWidget::setAllSelectedIcon(bool bIsAllSelected) {
    labelTempValueAllItemStatus->setPixmap(QTempValueItemWidget::selectIcon(bIsAllSelected));
}

void QTempValueWidget::slot_addTempValueItem(int nIndex, HVItemShapeType eHVItemShapeType) {
    // A row of the same name is replaced in the list as well as in the maps.
    const QString sName = QTempValueItemWidget::itemName(nIndex, eHVItemShapeType);
    if (QTempValueItemWidget* pOld = m_mapNameToItem.value(sName)) {
        takeItem(pOld);
    }
    // Giving the list as parent appends the item at the end, so a replaced row moves to the bottom
    // and starts unselected with empty temperatures.
    auto* pListItem = new QListWidgetItem(QString(), listWidgetTempValue);
    // The item has no text to take a height from, so the row's size is given explicitly; its
    // height has to match the one updateHeight counts with.
    pListItem->setSizeHint(QSize(344, kRowHeight));
    auto* pItem = new QTempValueItemWidget(nIndex, eHVItemShapeType, listWidgetTempValue);
    listWidgetTempValue->setItemWidget(pListItem, pItem);
    m_mapNameToItem.insert(pItem->getName(), pItem);
    m_mapItemToListItem.insert(pItem, pListItem);
    updateHeight();
    m_bIsHaveItem = true;
}

// Removes a row from both maps and the list and deletes it; the pointer is invalid afterwards.
// Height and numbering are left to the caller, so several rows can be taken before one update.
void QTempValueWidget::takeItem(QTempValueItemWidget* pItem) {
    QListWidgetItem* pListItem = m_mapItemToListItem.take(pItem);
    // The name is released only if it still leads to this row; another row may have taken the key
    // in the meantime.
    if (m_mapNameToItem.value(pItem->getName()) == pItem) {
        m_mapNameToItem.remove(pItem->getName());
    }
    if (pListItem != nullptr) {
        listWidgetTempValue->removeItemWidget(pListItem);
        // QListWidget hands a taken item over to the caller, hence the delete. The row number is
        // looked up here because it shifts as other items go.
        delete listWidgetTempValue->takeItem(listWidgetTempValue->row(pListItem));
    }
    delete pItem;
}

// Changes a row's number and moves its key along. The old key must go before setIndex, since
// getName returns the new name afterwards and the old entry could no longer be found through the
// row.
void QTempValueWidget::rekeyItem(QTempValueItemWidget* pItem, int nIndex) {
    if (pItem->getIndex() == nIndex) {
        return;
    }
    if (m_mapNameToItem.value(pItem->getName()) == pItem) {
        m_mapNameToItem.remove(pItem->getName());
    }
    pItem->setIndex(nIndex);
    m_mapNameToItem.insert(pItem->getName(), pItem);
}

void QTempValueWidget::slot_setTempValue(int nIndex, HVItemShapeType eHVItemShapeType,
                                         QString sMaxTempValue, QString sMinTempValue,
                                         QString sAverageTempValue) {
    QTempValueItemWidget* pItem =
        m_mapNameToItem.value(QTempValueItemWidget::itemName(nIndex, eHVItemShapeType));
    // Values for a name that has no row are dropped.
    if (pItem != nullptr) {
        pItem->setTempValue(sMaxTempValue, sMinTempValue, sAverageTempValue);
    }
}

// Toggles the clicked row. The row's state changes before the signals go out, so listeners see the
// new selection.
void QTempValueWidget::on_listWidgetTempValue_itemClicked(QListWidgetItem* item) {
    auto* pItem = qobject_cast<QTempValueItemWidget*>(listWidgetTempValue->itemWidget(item));
    if (pItem == nullptr) {
        return;
    }
    pItem->changeSelectStatus();
    emit signal_setTempValueItemIsSeleted(pItem->getIndex(), pItem->getShapeType(),
                                          pItem->isSelected());
    emit signal_setDeleteBtnEnabled();
}

bool QTempValueWidget::eventFilter(QObject* watched, QEvent* event) {
    // The shown text is cut to the label's width and font, so a change of either means cutting the
    // full title anew.
    if (watched == labelTempValueFileTitle &&
        (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)) {
        showTitle();
        return QWidget::eventFilter(watched, event);
    }
    // QLabel has no click signal, so the header's mark is made clickable here. A press flips
    // m_bIsAllSelected and gives that state to the rows whatever their own marks were. The event
    // is passed on, not consumed.
    if (watched == labelTempValueAllItemStatus && event->type() == QEvent::MouseButtonPress &&
        m_bIsHaveItem) {
        const bool bSelect = !m_bIsAllSelected;
        for (QTempValueItemWidget* pItem : m_mapNameToItem) {
            pItem->setSelected(bSelect);
            emit signal_setTempValueItemIsSeleted(pItem->getIndex(), pItem->getShapeType(),
                                                  bSelect);
        }
        emit signal_setDeleteBtnEnabled();
        m_bIsAllSelected = bSelect;
        setAllSelectedIcon(m_bIsAllSelected);
    }
    return QWidget::eventFilter(watched, event);
}

// Deletes the selected rows and reports them in one signal: number and type for a single row, a
// map for several. With P2 and L1 selected the map holds "P2" with 2 and point, and "L1" with 1
// and line. With nothing selected neither removal signal is sent.
void QTempValueWidget::slot_removeTempValueItem() {
    // Rows are collected first, because takeItem changes the map this loop walks through.
    QList<QTempValueItemWidget*> taken;
    MapIndexToTempValueItem mapRemoved;
    for (QTempValueItemWidget* pItem : m_mapNameToItem) {
        if (pItem->isSelected()) {
            taken.append(pItem);
            mapRemoved[pItem->getName()].insert(pItem->getIndex(), pItem->getShapeType());
        }
    }
    // Copied before the rows are deleted, so the signal can still name the one removed. The
    // fallback values are not sent, as the signal needs exactly one taken row.
    const int nIndex = taken.isEmpty() ? 0 : taken.first()->getIndex();
    const HVItemShapeType eType = taken.isEmpty() ? Shape_Point : taken.first()->getShapeType();
    for (QTempValueItemWidget* pItem : taken) {
        takeItem(pItem);
    }
    updateHeight();
    if (taken.size() == 1) {
        emit signal_removeTempValueItem(nIndex, eType);
    } else if (taken.size() > 1) {
        emit signal_removeMoreTempValueItem(mapRemoved);
    }
    if (m_bIsAllSelected) {
        m_bIsAllSelected = false;
        setAllSelectedIcon(false);
    }
    emit signal_setDeleteBtnEnabled();
    // Runs after the removal signals, which carry the numbers the rows had when they were deleted.
    renumberTempValueItem();
}

// Numbers the rows of each shape from 1 without gaps, keeping their order: P1, P3 and P4 become
// P1, P2 and P3. Going upwards, a row moves into a number that an earlier one has left or that was
// free.
void QTempValueWidget::renumberTempValueItem() {
    for (HVItemShapeType eType :
         {Shape_Point, Shape_Line, Shape_Rectangle, Shape_Circle, Shape_Polygon}) {
        QList<QTempValueItemWidget*> rows;
        for (QTempValueItemWidget* pItem : m_mapItemToListItem.keys()) {
            if (pItem->getShapeType() == eType) {
                rows.append(pItem);
            }
        }
        std::sort(rows.begin(), rows.end(), [](QTempValueItemWidget* a, QTempValueItemWidget* b) {
            return a->getIndex() < b->getIndex();
        });
        for (int i = 0; i < rows.size(); ++i) {
            rekeyItem(rows[i], i + 1);
        }
    }
}

// Handles a shape removed in the view: its row goes and later numbers of the same type drop by
// one. With L1 to L4, removing L2 turns L3 into L2 and L4 into L3; other types keep their numbers.
// The later rows move up even if the row itself is already gone.
void QTempValueWidget::slot_removeItemFromScene(int nIndex, HVItemShapeType eHVItemShapeType) {
    if (m_mapNameToItem.isEmpty()) {
        return;
    }
    if (QTempValueItemWidget* pItem =
            m_mapNameToItem.value(QTempValueItemWidget::itemName(nIndex, eHVItemShapeType))) {
        takeItem(pItem);
    }
    // The view closes up the numbers behind the removed one.
    QList<QTempValueItemWidget*> rows;
    // keys() returns a separate list of the rows, so the map itself is not being walked while rows
    // are gathered.
    for (QTempValueItemWidget* pItem : m_mapItemToListItem.keys()) {
        if (pItem->getShapeType() == eHVItemShapeType && pItem->getIndex() > nIndex) {
            rows.append(pItem);
        }
    }
    // In ascending order each row takes a name that is already free when its turn comes.
    std::sort(rows.begin(), rows.end(), [](QTempValueItemWidget* a, QTempValueItemWidget* b) {
        return a->getIndex() < b->getIndex();
    });
    for (QTempValueItemWidget* pItem : rows) {
        rekeyItem(pItem, pItem->getIndex() - 1);
    }
    updateHeight();
    if (m_mapNameToItem.isEmpty()) {
        emit signal_setDeleteBtnEnabled();
    }
}

void QTempValueWidget::clearTempValueItem() {
    // Walks a copy of the keys, since takeItem removes entries from the map as it goes.
    for (QTempValueItemWidget* pItem : m_mapItemToListItem.keys()) {
        takeItem(pItem);
    }
    listWidgetTempValue->clear();
    m_mapNameToItem.clear();
    m_mapItemToListItem.clear();
    m_bIsHaveItem = false;
    updateHeight();
    emit signal_setDeleteBtnEnabled();
}

bool QTempValueWidget::isHaveSelectedItem() const {
    return std::any_of(m_mapNameToItem.cbegin(), m_mapNameToItem.cend(),
                       [](const QTempValueItemWidget* pItem) { return pItem->isSelected(); });
}

// Gives one entry per row, numbered from 0 in the order of the name map, not the order shown in
// the list. The texts follow the columns: name, highest, average, lowest.
QMap<int, QStringList> QTempValueWidget::getTempValueItemData() const {
    QMap<int, QStringList> data;
    int nRow = 0;
    for (const QTempValueItemWidget* pItem : m_mapNameToItem) {
        data.insert(nRow++, QStringList{pItem->getName(), pItem->getMaxTempValue(),
                                        pItem->getAverageTempValue(), pItem->getMinTempValue()});
    }
    return data;
}

// Returns the title unchanged if it fits, otherwise cut at the right. With a closing bracket,
// "Area (IR_0001)" may become "Area (IR_0…)": the bracket's width is set aside, the rest is cut to
// what remains, and the bracket is put back.
QString QTempValueWidget::elideTitle(const QString& sTitle, const QFontMetrics& metrics,
                                     int nWidth) {
    if (metrics.horizontalAdvance(sTitle) <= nWidth) {
        return sTitle;
    }
    // A closing bracket at the end stays after the "…", so a cut file name still reads as the
    // bracketed part of the title.
    const bool bKeepClose =
        !sTitle.isEmpty() && sTitle.back().category() == QChar::Punctuation_Close;
    if (bKeepClose) {
        const QString sClose = sTitle.right(1);
        const QString sBody = sTitle.chopped(1);
        const QString sCut =
            metrics.elidedText(sBody, Qt::ElideRight, nWidth - metrics.horizontalAdvance(sClose));
        // If the body came back uncut or empty, the bracket is given up and the whole title is cut
        // in the ordinary way below.
        if (sCut != sBody && !sCut.isEmpty()) {
            return sCut + sClose;
        }
    }
    return metrics.elidedText(sTitle, Qt::ElideRight, nWidth);
}

// The full title is stored, so it can be cut again for another width or font. An empty string
// brings back the translated default.
void QTempValueWidget::setTempValueTitle(QString sTitle) {
    m_sTitle = sTitle;
    showTitle();
}

void QTempValueWidget::showTitle() {
    const QString sTitle = m_sTitle.isEmpty() ? tr("区域温度 ℃（文件名）") : m_sTitle;
    // Measured with the font the label draws with, which its style sheet sets when polished.
    labelTempValueFileTitle->ensurePolished();
    const QString sShown = elideTitle(sTitle, labelTempValueFileTitle->fontMetrics(),
                                      labelTempValueFileTitle->contentsRect().width());
    labelTempValueFileTitle->setText(sShown);
    // The whole title where it is cut; a whole one needs none (an old one would name another file).
    labelTempValueFileTitle->setToolTip(sShown == sTitle ? QString() : plainToolTip(sTitle));
}
