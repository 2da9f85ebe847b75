/*
 * Builds one row of a list from a background widget, a tick picture and a text label.
 * setFileSortItem() fills the row and keeps its id for typeId(), while setTickVisible() changes
 * the tick alone. To widen a row, measure it with textWidth() and pass a width to setRowWidth(),
 * which keeps the row, background and label in step.
 */
#include "QFileSortItemWidget.h"

#include <QLabel>
#include <QPixmap>

QFileSortItemWidget::QFileSortItemWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("QFileSortItemWidget"));
    setFixedSize(kRowWidth, kRowHeight);
    setWindowFlags(windowFlags() ^ Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);

    m_pWidgetFileSortItem = new QWidget(this);
    m_pWidgetFileSortItem->setObjectName(QStringLiteral("widgetFileSortItem"));
    m_pWidgetFileSortItem->setGeometry(0, 0, kRowWidth, kRowHeight);
    m_pWidgetFileSortItem->setAttribute(Qt::WA_StyledBackground);
    m_pWidgetFileSortItem->setStyleSheet(
        QStringLiteral("#widgetFileSortItem{background:transparent;border-radius:8px;}"));

    m_pLabelFileSortTick = new QLabel(m_pWidgetFileSortItem);
    m_pLabelFileSortTick->setObjectName(QStringLiteral("labelFileSortTick"));
    m_pLabelFileSortTick->setGeometry(8, 10, 20, 20);
    m_pLabelFileSortTick->setScaledContents(true);
    m_pLabelFileSortTick->setPixmap(QPixmap(QStringLiteral(":/icon/image/icon/yes.png")));

    m_pLabelFileSortType = new QLabel(m_pWidgetFileSortItem);
    m_pLabelFileSortType->setObjectName(QStringLiteral("labelFileSortType"));
    // At the default width the text has 184 - 36 - 7 = 141 pixels.
    m_pLabelFileSortType->setGeometry(kTextLeft, 8, kRowWidth - kTextLeft - kTextRight, 24);
    m_pLabelFileSortType->setStyleSheet(
        QStringLiteral("font-family:\"MiSans\";font-size:14px;color:#FFFFFF;"));
}

void QFileSortItemWidget::setFileSortItem(QString sText, int nTypeId, bool bIsSelected) {
    m_pLabelFileSortType->setText(sText);
    m_nTypeId = nTypeId;
    setTickVisible(bIsSelected);
}

void QFileSortItemWidget::setTickVisible(bool bIsVisible) {
    m_pLabelFileSortTick->setVisible(bIsVisible);
}

int QFileSortItemWidget::textWidth() const {
    // The font comes from the style sheet, which is applied on polishing; before that the metrics
    // would be those of the default font.
    m_pLabelFileSortType->ensurePolished();
    return m_pLabelFileSortType->fontMetrics().horizontalAdvance(m_pLabelFileSortType->text());
}

// `nWidth` includes the margins: a text of 200 pixels needs 200 + 36 + 7 = 243.
void QFileSortItemWidget::setRowWidth(int nWidth) {
    setFixedSize(nWidth, kRowHeight);
    m_pWidgetFileSortItem->setGeometry(0, 0, nWidth, kRowHeight);
    m_pLabelFileSortType->setGeometry(kTextLeft, 8, nWidth - kTextLeft - kTextRight, 24);
}
