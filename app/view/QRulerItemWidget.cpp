#include "QRulerItemWidget.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include "AppSettings.h"
#include "PopupMask.h"
#include "PopupPlacement.h"
#include "PublicDefsData.h"
#include "QVideoViewWidget.h"

namespace {

constexpr int kHandleWidth = 67;
constexpr int kHandleHeight = 30;

}  // namespace

QRulerItemWidget::QRulerItemWidget(QWidget* parent, RulerItemWidgetType eType)
    : QDialog(parent), m_eType(eType), m_nTempUnitType(g_nTempUnitType.load()) {
    qRegisterMetaType<RulerItemWidgetType>("RulerItemWidgetType");
    // The window kind before any size: the native window is then made once, at the handle's size.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setupUi();
    PopupMask::keep(this);
    PopupPlacement::keepPlaced(this);
}

QSize QRulerItemWidget::handleSize() {
    return QSize(kHandleWidth, kHandleHeight);
}

QRulerItemWidget::~QRulerItemWidget() = default;

void QRulerItemWidget::setupUi() {
    setObjectName(QStringLiteral("QRulerItemWidget"));
    setWindowTitle(QStringLiteral("QRulerItemWidget"));
    // One size, told to the window manager as the least and the most it may give the window.
    setFixedSize(handleSize());
    widgetRulerItem = new QWidget(this);
    widgetRulerItem->setObjectName(QStringLiteral("widgetRulerItem"));
    widgetRulerItem->setGeometry(0, 0, kHandleWidth, kHandleHeight);
    widgetRulerItem->setAttribute(Qt::WA_StyledBackground);
    widgetRulerItem->setStyleSheet(
        QStringLiteral("#widgetRulerItem { background-image: url(:/icon/image/icon/ruleritem.png);"
                       " background-repeat: no-repeat; background-position: center; }"));
    labelRulerItemValue = new QLabel(widgetRulerItem);
    labelRulerItemValue->setObjectName(QStringLiteral("labelRulerItemValue"));
    labelRulerItemValue->setGeometry(1, 4, 58, 21);
    labelRulerItemValue->setAlignment(Qt::AlignCenter);
    labelRulerItemValue->setStyleSheet(QStringLiteral(
        "color: #FFFFFF; font-family: MiSans; font-size: 16px; background: transparent;"));
    labelRulerItemValue->setText(QString::fromUtf8("0\u2103"));
}

void QRulerItemWidget::setValue(float fValue) {
    m_fValue = fValue;
    m_nTempUnitType = g_nTempUnitType.load();
    showValue();
}

void QRulerItemWidget::resetTemperatureUnit() {
    const int nUnit = g_nTempUnitType.load();
    m_fValue = QVideoViewWidget::convertTempUnit(m_nTempUnitType, nUnit, m_fValue);
    m_nTempUnitType = nUnit;
    showValue();
}

QString QRulerItemWidget::getText() const {
    return labelRulerItemValue->text();
}

void QRulerItemWidget::showValue() {
    labelRulerItemValue->setText(
        QStringLiteral("%1%2").arg(QString::number(double(m_fValue), 'f', 1),
                                   PublicDefsData::mapTempUnitToSymbol.value(m_nTempUnitType)));
}

void QRulerItemWidget::slot_stopMove(RulerItemWidgetType eType) {
    if (eType == m_eType) {
        m_bIsStop = true;
    }
}

void QRulerItemWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_bIsStop = false;
        m_pointLastGlobal = event->globalPos();
    }
    QDialog::mousePressEvent(event);
}

void QRulerItemWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) {
        QDialog::mouseMoveEvent(event);
        return;
    }
    const int nDy = event->globalPos().y() - m_pointLastGlobal.y();
    m_pointLastGlobal = event->globalPos();
    // A stopped handle stays stopped until the next press: further proposals of this drag would
    // move the bound while the handle stands still.
    if (m_bIsStop) {
        return;
    }
    // The window's own place, not its frame's: Qt can hold frame margins a window manager
    // reported while it was still framing the window.
    const QRect current = geometry();
    const int nProposedY = current.y() + nDy;
    emit signal_valueChanged(m_eType, nProposedY);
    qDebug() << "mouseMoveEvent" << nProposedY << " move:" << QPoint(0, nDy);
    if (!m_bIsStop) {
        setGeometry(QRect(QPoint(current.x(), nProposedY), handleSize()));
    }
}

void QRulerItemWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
