#include "MaskLayerDialog.h"

#include <QPainter>

MaskLayerDialog::MaskLayerDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MaskLayerDialog"));
    setWindowTitle(QStringLiteral("MaskLayerDialog"));
    resize(600, 400);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

void MaskLayerDialog::paintEvent(QPaintEvent* /*pEvent*/) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), QColor(0, 0, 0, kMaskAlpha));
}
