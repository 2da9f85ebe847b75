#include "QDocumentImportTip.h"

#include <QApplication>
#include <QEvent>
#include <QSpacerItem>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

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
    setFixedWidth(284);
    setMinimumHeight(0);
    resize(284, 120);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pTbDocumentImportTip = new QTextBrowser(this);
    m_pTbDocumentImportTip->setObjectName(QStringLiteral("tbDocumentImportTip"));
    m_pTbDocumentImportTip->setMinimumSize(284, 66);
    m_pTbDocumentImportTip->setMaximumWidth(284);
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
}

void QDocumentImportTip::showTip() {
    show();
    m_bIsShowTip = true;
    // The document is laid out at the browser's width once shown.
    const int nHeight = static_cast<int>(m_pTbDocumentImportTip->document()->size().height() + 20);
    m_pTbDocumentImportTip->setMinimumHeight(nHeight);
    m_pTbDocumentImportTip->setMaximumHeight(nHeight);
    // The bubble takes that height and the window its mask now, before the window system is
    // next told anything: the tip never comes up with the room below a bubble of another height
    // unmasked (black where nothing composites it).
    layout()->activate();
    PopupMask::update(this);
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
