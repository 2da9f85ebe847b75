#include "QDocumentImportTip.h"

#include <QApplication>
#include <QEvent>
#include <QSpacerItem>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>

#include "PopupMask.h"
#include "PopupPlacement.h"

QDocumentImportTip::QDocumentImportTip(QWidget* parent) : QDialog(parent) {
    // The window kind first: the sizes below are then the native window's from its creation on.
    setWindowFlags(windowFlags() ^ Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setupUi();
    initWidget();
}

void QDocumentImportTip::setupUi() {
    setObjectName(QStringLiteral("QDocumentImportTip"));
    setFixedWidth(kTipWidth);
    setMinimumHeight(0);
    resize(kTipWidth, kDesignHeight);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pTbDocumentImportTip = new QTextBrowser(this);
    m_pTbDocumentImportTip->setObjectName(QStringLiteral("tbDocumentImportTip"));
    m_pTbDocumentImportTip->setMinimumSize(kTipWidth, 66);
    m_pTbDocumentImportTip->setMaximumWidth(kTipWidth);
    m_pTbDocumentImportTip->setStyleSheet(QStringLiteral(
        "QTextBrowser{background-color:#262626;border-radius:8px;border:1px solid #3F3F3F;"
        "font-family:\"MiSans\";font-size:14px;color:#FFFFFF;line-height:16px;padding:10px;}"));
    pLayout->addWidget(m_pTbDocumentImportTip);
    pLayout->addItem(new QSpacerItem(20, 51, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void QDocumentImportTip::initWidget() {
    PopupMask::keep(this);
    PopupPlacement::keepPlaced(this);
    m_pTbDocumentImportTip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTbDocumentImportTip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTimer = new QTimer(this);
    m_pTimer->setObjectName(QStringLiteral("timerDocumentImportTip"));
    connect(m_pTimer, &QTimer::timeout, this, &QDocumentImportTip::slot_onTimer);
    retranslateUi();
}

void QDocumentImportTip::retranslateUi() {
    setWindowTitle(QStringLiteral("QDocumentImportTip"));
    m_pTbDocumentImportTip->setPlainText(tr("请连接设备，并选择设备图库文件夹例如“DCIM”"));
    fitToText();
}

void QDocumentImportTip::fitToText() {
    // The style sheet's font, border and padding apply from the polish on.
    ensurePolished();
    // The browser as wide as the window lays it out; its text is laid out inside the border and
    // padding (the document keeps its own margin inside that width), as the browser will lay it
    // out once shown.
    layout()->activate();
    QTextBrowser* pBrowser = m_pTbDocumentImportTip;
    const QRect inside = pBrowser->contentsRect();
    const int nFrameWidth = pBrowser->width() - inside.width();
    const int nFrameHeight = pBrowser->height() - inside.height();
    QTextDocument* pDocument = pBrowser->document();
    pDocument->setTextWidth(pBrowser->width() - nFrameWidth);
    // The bubble holds the whole text (nothing left to scroll); the window below it stays empty.
    const int nHeight = qCeil(pDocument->size().height()) + nFrameHeight;
    pBrowser->setFixedHeight(nHeight);
    resize(kTipWidth, qMax(kDesignHeight, nHeight));
    layout()->activate();
    PopupMask::update(this);
}

void QDocumentImportTip::showTip() {
    // Sized and masked before it is shown: the window system gets the tip's final shape with its
    // first map, never a window of another height whose room below the bubble is not yet masked
    // (black where nothing composites it).
    fitToText();
    show();
    m_bIsShowTip = true;
    m_pTimer->start(kShowMs);
}

void QDocumentImportTip::hideTip() {
    m_pTimer->stop();
    hide();
    m_bIsShowTip = false;
}

void QDocumentImportTip::slot_onTimer() {
    hideTip();
}

bool QDocumentImportTip::event(QEvent* pEvent) {
    if (pEvent->type() == QEvent::WindowDeactivate && QApplication::activeWindow() != this) {
        hideTip();
    }
    return QDialog::event(pEvent);
}

void QDocumentImportTip::changeEvent(QEvent* pEvent) {
    if (pEvent->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
    QDialog::changeEvent(pEvent);
}
