#include "MaskLayerDialog.h"

#include <QEvent>
#include <QPainter>

MaskLayerDialog::MaskLayerDialog(QWidget* parent) : QDialog(parent), m_pOwner(parent) {
    setObjectName(QStringLiteral("MaskLayerDialog"));
    setWindowTitle(QStringLiteral("MaskLayerDialog"));
    // With a parent the layer is a child widget; alone it is a frameless window (the window
    // system then decides what shows through).
    setWindowFlags(parent != nullptr ? Qt::Widget : Qt::Window | Qt::FramelessWindowHint);
    resize(600, 400);
    setAttribute(Qt::WA_TranslucentBackground);
    // A child would otherwise show with its parent; the layer shows only when asked.
    hide();
}

void MaskLayerDialog::setVisible(bool bVisible) {
    if (bVisible && m_pOwner) {
        QWidget* pHost = m_pOwner;
        while (pHost->parentWidget() != nullptr) {
            pHost = pHost->parentWidget();
        }
        if (parentWidget() != pHost) {
            setParent(pHost);
        }
        if (m_pHost != pHost) {
            if (m_pHost) {
                m_pHost->removeEventFilter(this);
            }
            pHost->installEventFilter(this);
            m_pHost = pHost;
        }
        setGeometry(pHost->rect());
        raise();
    }
    QDialog::setVisible(bVisible);
    if (!bVisible && m_pOwner && parentWidget() != m_pOwner) {
        // Hidden, the layer belongs to its owner again.
        if (m_pHost) {
            m_pHost->removeEventFilter(this);
            m_pHost = nullptr;
        }
        setParent(m_pOwner);
    }
}

bool MaskLayerDialog::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched == m_pHost && pEvent->type() == QEvent::Resize && parentWidget() == m_pHost) {
        setGeometry(m_pHost->rect());
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

void MaskLayerDialog::paintEvent(QPaintEvent* /*pEvent*/) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, kMaskAlpha));
}
