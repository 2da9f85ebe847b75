/*
 * Builds one fixed-size row of labels and keeps its number, derived name and selection state in
 * step with what the labels show. Shape type and number together give the name, which is also the
 * key under which the list widget finds the row. Temperatures arrive as finished text and are read
 * back from the labels, so no separate copy is held here. A change of selection goes through one
 * setter, which redraws the mark and then reports the new state by signal.
 */
#include "QTempValueItemWidget.h"

#include <QLabel>
#include <QPixmap>

using namespace PublicDefsData;

namespace {

struct ShapeLook {
    const char* prefix;
    const char* icon;
};

// Indexed by HVItemShapeType.
const ShapeLook kShapeLooks[] = {
    {"P", ":/icon/image/icon/item_point.png"},     {"L", ":/icon/image/icon/item_line.png"},
    {"R", ":/icon/image/icon/item_rectangle.png"}, {"C", ":/icon/image/icon/item_circle.png"},
    {"PO", ":/icon/image/icon/item_polygon.png"},
};

// A type outside the table gives null, so callers must test the result before using it. The
// pointer leads into the constant table and is not to be freed.
const ShapeLook* shapeLook(HVItemShapeType eType) {
    const int n = int(eType);
    return n >= 0 && n < int(std::size(kShapeLooks)) ? &kShapeLooks[n] : nullptr;
}

}  // namespace

QTempValueItemWidget::QTempValueItemWidget(int nIndex, HVItemShapeType eHVItemShapeType,
                                           QWidget* parent)
    : QWidget(parent), m_eHVItemShapeType(eHVItemShapeType) {
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // The labels must exist before setIndex writes the name and icon into them.
    setupUi();
    setIndex(nIndex);
}

QTempValueItemWidget::~QTempValueItemWidget() = default;

void QTempValueItemWidget::setupUi() {
    setObjectName(QStringLiteral("QTempValueItemWidget"));
    setFixedSize(344, 40);
    widgetTempValueItem = new QWidget(this);
    widgetTempValueItem->setObjectName(QStringLiteral("widgetTempValueItem"));
    widgetTempValueItem->setGeometry(0, 0, 344, 40);
    widgetTempValueItem->setStyleSheet(
        QStringLiteral("QLabel { color: #FFFFFF; font-family: MiSans; font-size: 14px; background: "
                       "transparent; }"));
    labelTempValueItemStatus = new QLabel(widgetTempValueItem);
    labelTempValueItemStatus->setObjectName(QStringLiteral("labelTempValueItemStatus"));
    labelTempValueItemStatus->setGeometry(kColumnX[0], 12, 16, 16);
    // Set directly to match the initial unselected state, so building a row sends no selection
    // signal.
    labelTempValueItemStatus->setPixmap(selectIcon(false));
    widgetTempValueItemIndex = new QWidget(widgetTempValueItem);
    widgetTempValueItemIndex->setObjectName(QStringLiteral("widgetTempValueItemIndex"));
    widgetTempValueItemIndex->setGeometry(kColumnX[1], 10, 50, 20);
    labelTempValueItemIndexIcon = new QLabel(widgetTempValueItemIndex);
    labelTempValueItemIndexIcon->setObjectName(QStringLiteral("labelTempValueItemIndexIcon"));
    labelTempValueItemIndexIcon->setGeometry(0, 2, 16, 16);
    labelTempValueItemIndex = new QLabel(widgetTempValueItemIndex);
    labelTempValueItemIndex->setObjectName(QStringLiteral("labelTempValueItemIndex"));
    labelTempValueItemIndex->setGeometry(20, 0, 30, 20);
    labelMaxTempValue = makeColumnLabel(widgetTempValueItem, "labelMaxTempValue", kColumnX[2]);
    labelAverageTempValue =
        makeColumnLabel(widgetTempValueItem, "labelAverageTempValue", kColumnX[3]);
    labelMinTempValue = makeColumnLabel(widgetTempValueItem, "labelMinTempValue", kColumnX[4]);
}

QString QTempValueItemWidget::itemName(int nIndex, HVItemShapeType eHVItemShapeType) {
    const ShapeLook* pLook = shapeLook(eHVItemShapeType);
    return pLook == nullptr ? QString()
                            : QString::fromLatin1(pLook->prefix) + QString::number(nIndex);
}

// A new number changes the name, so whoever keys rows by name has to drop the old key first, as
// rekeyItem in the list widget does.
void QTempValueItemWidget::setIndex(int nIndex) {
    m_nIndex = nIndex;
    m_sName = itemName(nIndex, m_eHVItemShapeType);
    labelTempValueItemIndex->setText(m_sName);
    const ShapeLook* pLook = shapeLook(m_eHVItemShapeType);
    labelTempValueItemIndexIcon->setPixmap(
        pLook == nullptr ? QPixmap() : QPixmap(QString::fromLatin1(pLook->icon)));
}

// The arguments run highest, lowest, average, while the columns run highest, average, lowest; all
// three are strings, so a swap would compile unnoticed.
void QTempValueItemWidget::setTempValue(QString sMaxTempValue, QString sMinTempValue,
                                        QString sAverageTempValue) {
    labelMaxTempValue->setText(sMaxTempValue);
    labelMinTempValue->setText(sMinTempValue);
    labelAverageTempValue->setText(sAverageTempValue);
}

// Emits even when the state is unchanged, and only after state and mark are updated, so a listener
// that asks the row gets the new value.
void QTempValueItemWidget::setSelected(bool bIsSelected) {
    m_bIsSelected = bIsSelected;
    labelTempValueItemStatus->setPixmap(selectIcon(bIsSelected));
    emit signal_setTempValueItemIsSelected(m_nIndex, m_eHVItemShapeType, bIsSelected);
}

void QTempValueItemWidget::changeSelectStatus() {
    setSelected(!m_bIsSelected);
}

QString QTempValueItemWidget::getMaxTempValue() const {
    return labelMaxTempValue->text();
}

QString QTempValueItemWidget::getAverageTempValue() const {
    return labelAverageTempValue->text();
}

QString QTempValueItemWidget::getMinTempValue() const {
    return labelMinTempValue->text();
}

QPixmap QTempValueItemWidget::selectIcon(bool bIsSelected) {
    return QPixmap(bIsSelected ? QStringLiteral(":/icon/image/icon/item_select.png")
                               : QStringLiteral(":/icon/image/icon/item_noselect.png"));
}

QLabel* QTempValueItemWidget::makeColumnLabel(QWidget* parent, const char* sName, int nX) {
    auto* pLabel = new QLabel(parent);
    pLabel->setObjectName(QString::fromLatin1(sName));
    // A top of 12 centres the 16 high label in a 40 high row; the column at 118 ends at 168, 28
    // before the next one at 196.
    pLabel->setGeometry(nX, 12, 50, 16);
    pLabel->setAlignment(Qt::AlignCenter);
    return pLabel;
}
