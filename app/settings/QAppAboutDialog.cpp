/*
 * Builds the about box once in its constructor and leaves the texts out until retranslateUi()
 * fills them, so construction and a later language change share one path. The button is tied to
 * its slot by object name rather than by an explicit connect, which makes the names part of the
 * wiring. Closing is the one action the box offers by itself, and it reports nothing back to the
 * caller.
 */
#include "QAppAboutDialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "PopupMask.h"
#include "PopupPlacement.h"

QAppAboutDialog::QAppAboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("QAppAboutDialog"));
    // The XOR toggles the bit: a fresh QDialog has no frameless hint, so this sets it, while
    // running the line twice would bring the frame back. On Windows the translucent background
    // below depends on a frameless window.
    setWindowFlags(windowFlags() ^ Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    PopupMask::keep(this);
    PopupPlacement::keepPlaced(this);
    resize(442, 328);

    auto* pLayout = new QGridLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    // The dialog itself is translucent, so this widget supplies the visible background, and its
    // rounded corners let what lies behind show through. The stylesheet selects it by object name,
    // which keeps the background off the labels inside.
    auto* pInfo = new QWidget(this);
    pInfo->setObjectName(QStringLiteral("widgetAboutAppInfo"));
    pInfo->setFixedSize(442, 328);
    pInfo->setAttribute(Qt::WA_StyledBackground);
    pInfo->setStyleSheet(
        QStringLiteral("#widgetAboutAppInfo{background-color:#262626;border-radius:8px;}"));
    pLayout->addWidget(pInfo);

    m_pLabelAboutAppIcon = new QLabel(pInfo);
    m_pLabelAboutAppIcon->setObjectName(QStringLiteral("labelAboutAppIcon"));
    m_pLabelAboutAppIcon->setGeometry(189, 56, 64, 64);
    m_pLabelAboutAppIcon->setFixedSize(64, 64);
    m_pLabelAboutAppIcon->setPixmap(QPixmap(QStringLiteral(":/group/image/group/Group 31.png")));

    m_pLabelAboutAppName = new QLabel(pInfo);
    m_pLabelAboutAppName->setObjectName(QStringLiteral("labelAboutAppName"));
    m_pLabelAboutAppName->setGeometry(33, 136, 381, 27);
    m_pLabelAboutAppName->setFixedHeight(27);
    m_pLabelAboutAppName->setAlignment(Qt::AlignCenter);
    m_pLabelAboutAppName->setStyleSheet(
        QStringLiteral("font-family:\"MiSans\";font-size:20px;font-weight:500;color:#FFFFFF;"));

    m_pLabelAboutAppVersion = new QLabel(pInfo);
    m_pLabelAboutAppVersion->setObjectName(QStringLiteral("labelAboutAppVersion"));
    m_pLabelAboutAppVersion->setGeometry(33, 172, 381, 24);
    m_pLabelAboutAppVersion->setFixedHeight(24);
    m_pLabelAboutAppVersion->setAlignment(Qt::AlignCenter);
    m_pLabelAboutAppVersion->setStyleSheet(
        QStringLiteral("font-family:\"MiSans\";font-size:14px;font-weight:400;color:#959595;"));

    m_pBtnAboutKnow = new QPushButton(pInfo);
    m_pBtnAboutKnow->setObjectName(QStringLiteral("btnAboutKnow"));
    // Keeps a 24 pixel margin on three sides: 24 + 394 + 24 = 442 across, and 248 + 56 + 24 = 328
    // down.
    m_pBtnAboutKnow->setGeometry(24, 248, 394, 56);
    m_pBtnAboutKnow->setFixedSize(394, 56);
    m_pBtnAboutKnow->setStyleSheet(
        QStringLiteral("QPushButton{font-family:\"MiSans\";font-size:20px;color:#FFFFFF;"
                       "background-color:#323232;border:none;border-radius:8px;}"
                       "QPushButton:hover,QPushButton:pressed{background-color:#005FFC;}"));

    // Matches on_btnAboutKnow_clicked to the child named btnAboutKnow, so it must follow the
    // button's creation and naming; renaming one without the other leaves the button dead.
    QMetaObject::connectSlotsByName(this);
    retranslateUi();
}

void QAppAboutDialog::retranslateUi() {
    m_pLabelAboutAppName->setText(tr("Vexmor 2.0"));
    m_pLabelAboutAppVersion->setText(tr("当前版本号：%1").arg(QLatin1String(kAppVersion)));
    m_pBtnAboutKnow->setText(tr("我知道了"));
}

// Qt sends LanguageChange when a translator is installed or removed, and the texts are then looked
// up again.
void QAppAboutDialog::changeEvent(QEvent* pEvent) {
    if (pEvent->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
    QDialog::changeEvent(pEvent);
}

void QAppAboutDialog::on_btnAboutKnow_clicked() {
    close();
}
