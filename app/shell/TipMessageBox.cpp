/*
 * Builds a frameless dialog whose QStackedWidget holds four pages and switches between them. A
 * caller picks the page with setMessageType(), fills it with setMessageInfo(),
 * setDeleteFileCount() or setRenameText(), and runs the dialog. The buttons reach their slots
 * through their object names, and the slots end the dialog by accept(), reject() or close(). After
 * a rename is accepted, getRenameText() gives the new name. Fixed texts are set again on a
 * language change, while texts passed in by the caller stay as given.
 */
#include "TipMessageBox.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExp>
#include <QRegExpValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "PopupMask.h"
#include "PopupPlacement.h"

namespace {

// The height is a floor, not a fixed size: fitHeightToText() may exceed it. With side margins of
// 32 px, the pages get 571 - 64 = 507 px for text.
constexpr int kBoxWidth = 571;
constexpr int kBoxHeight = 216;

const char* const kButtonStyle =
    "QPushButton{font-family:\"MiSans\";font-size:20px;color:#FFFFFF;background-color:#505050;"
    "border:none;border-radius:8px;padding:0 16px;}"
    "QPushButton:hover,QPushButton:pressed,QPushButton:focus{background-color:#005FFC;}";
const char* const kTitleStyle =
    "font-family:\"MiSans\";font-size:24px;font-weight:500;color:#FFFFFF;";
const char* const kMessageStyle = "font-family:\"MiSans\";font-size:16px;color:#FFFFFF;";
const char* const kRenameStyle =
    "QLineEdit{font-family:\"MiSans\";font-size:16px;color:#FFFFFF;background:transparent;"
    "border:1px solid #373737;border-radius:8px;padding:0 8px;}";

const char* const kLimitStyle = "font-family:\"MiSans\";font-size:14px;color:#FF8A00;";

// Characters no file name may hold.
const char* const kRenamePattern = "[^<>:\"/\\\\|?*]+";

}  // namespace

// setupUi() must come first, since retranslateUi() uses the widgets it creates. The information
// page shows until setMessageType() picks another.
TipMessageBox::TipMessageBox(QWidget* parent) : QDialog(parent) {
    setupUi();
    retranslateUi();
    m_pStackedWidget->setCurrentIndex(0);
}

// The object name is more than a label: connectSlotsByName() finds the slot by it, so "btnYesInfo"
// leads to on_btnYesInfo_clicked(). Renaming a button without its slot leaves it dead.
QPushButton* TipMessageBox::makeButton(const char* objectName, QWidget* pParent) {
    auto* pButton = new QPushButton(pParent);
    pButton->setObjectName(QLatin1String(objectName));
    // At least the designed 88 x 56, wider for a longer translation.
    pButton->setMinimumSize(88, 56);
    pButton->setFixedHeight(56);
    pButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    pButton->setStyleSheet(QLatin1String(kButtonStyle));
    return pButton;
}

QLabel* TipMessageBox::makeLabel(const char* objectName, bool bIsTitle, QWidget* pParent) {
    auto* pLabel = new QLabel(pParent);
    pLabel->setObjectName(QLatin1String(objectName));
    pLabel->setStyleSheet(QLatin1String(bIsTitle ? kTitleStyle : kMessageStyle));
    // Only body texts wrap. A wrapping label's height depends on its width, which is what
    // fitHeightToText() measures.
    pLabel->setWordWrap(!bIsTitle);
    // Every text of the box is plain: a file or folder name in it is shown as written.
    pLabel->setTextFormat(Qt::PlainText);
    return pLabel;
}

void TipMessageBox::setupUi() {
    setObjectName(QStringLiteral("TipMessageBox"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Lets what lies behind show at the corners that the rounded background widget leaves open.
    setAttribute(Qt::WA_TranslucentBackground);
    PopupMask::keep(this);
    PopupPlacement::keepPlaced(this);
    resize(kBoxWidth, kBoxHeight);
    setMinimumSize(kBoxWidth, kBoxHeight);

    auto* pOuter = new QGridLayout(this);
    pOuter->setContentsMargins(0, 0, 0, 0);
    auto* pBackground = new QWidget(this);
    pBackground->setObjectName(QStringLiteral("widgetMessageBox"));
    pBackground->setAttribute(Qt::WA_StyledBackground);
    pBackground->setStyleSheet(
        QStringLiteral("#widgetMessageBox{background-color:#212121;border-radius:8px;}"));
    pOuter->addWidget(pBackground);
    auto* pBackgroundLayout = new QVBoxLayout(pBackground);
    pBackgroundLayout->setContentsMargins(32, 24, 32, 24);
    m_pStackedWidget = new QStackedWidget(pBackground);
    m_pStackedWidget->setObjectName(QStringLiteral("stackedWidgetMessageBox"));
    pBackgroundLayout->addWidget(m_pStackedWidget);

    // Each page: title, body, then its buttons at the bottom right.
    auto makePage = [this](const char* objectName, QVBoxLayout** ppBody, QHBoxLayout** ppButtons) {
        // Pages get their index from the order of the makePage() calls: information 0, delete 1,
        // rename 2, question 3. setMessageType() relies on these numbers, so a new page belongs at
        // the end.
        auto* pPage = new QWidget(m_pStackedWidget);
        pPage->setObjectName(QLatin1String(objectName));
        auto* pLayout = new QVBoxLayout(pPage);
        pLayout->setContentsMargins(0, 0, 0, 0);
        pLayout->setSpacing(12);
        *ppBody = pLayout;
        *ppButtons = new QHBoxLayout();
        (*ppButtons)->setSpacing(16);
        (*ppButtons)->addStretch();
        m_pStackedWidget->addWidget(pPage);
        return pPage;
    };
    // Each makePage() call points both at the layouts of the new page, so a page must be filled
    // before the next one is made. The button row belongs to no layout until addLayout() puts it
    // below the stretch, at the bottom of the page.
    QVBoxLayout* pBody = nullptr;
    QHBoxLayout* pButtons = nullptr;

    QWidget* pPageInfo = makePage("pageInfo", &pBody, &pButtons);
    m_pLabelMessageInfoTitle = makeLabel("labelMessageInfoTitle", true, pPageInfo);
    m_pLabelMessageInfo = makeLabel("labelMessageInfo", false, pPageInfo);
    m_pBtnYesInfo = makeButton("btnYesInfo", pPageInfo);
    pBody->addWidget(m_pLabelMessageInfoTitle);
    pBody->addWidget(m_pLabelMessageInfo);
    pBody->addStretch();
    pButtons->addWidget(m_pBtnYesInfo);
    pBody->addLayout(pButtons);

    QWidget* pPageDelete = makePage("pageDelete", &pBody, &pButtons);
    m_pLabelMessageDeleteTitle = makeLabel("labelMessageDeleteTitle", true, pPageDelete);
    m_pLabelMessageDelete = makeLabel("labelMessageDelete", false, pPageDelete);
    m_pBtnCancelDelete = makeButton("btnCancelDelete", pPageDelete);
    m_pBtnYesDeleteFile = makeButton("btnYesDeleteFile", pPageDelete);
    pBody->addWidget(m_pLabelMessageDeleteTitle);
    pBody->addWidget(m_pLabelMessageDelete);
    pBody->addStretch();
    pButtons->addWidget(m_pBtnCancelDelete);
    pButtons->addWidget(m_pBtnYesDeleteFile);
    pBody->addLayout(pButtons);

    QWidget* pPageRename = makePage("pageRename", &pBody, &pButtons);
    m_pLabelMessageRenameTitle = makeLabel("labelMessageRenameTitle", true, pPageRename);
    m_pLineEditRename = new QLineEdit(pPageRename);
    m_pLineEditRename->setObjectName(QStringLiteral("lineEditRename"));
    m_pLineEditRename->setFixedHeight(40);
    m_pLineEditRename->setStyleSheet(QLatin1String(kRenameStyle));
    // Only the starting limit; setRenameText() sets it again for each name it offers.
    m_pLineEditRename->setMaxLength(kRenameMaxLength);
    // The validator stops forbidden characters as they are typed. The field is its parent and
    // deletes it.
    m_pLineEditRename->setValidator(
        new QRegExpValidator(QRegExp(QLatin1String(kRenamePattern)), m_pLineEditRename));
    m_pBtnCancelRename = makeButton("btnCancelRename", pPageRename);
    m_pBtnYesRename = makeButton("btnYesRename", pPageRename);
    // Enter in the field confirms; no button of the page answers Enter on its own behalf.
    m_pBtnCancelRename->setAutoDefault(false);
    m_pBtnYesRename->setAutoDefault(false);
    connect(m_pLineEditRename, &QLineEdit::returnPressed, this,
            &TipMessageBox::on_btnYesRename_clicked);
    // Says the limit where it bites: shown while the name is as long as the field takes, beside
    // the buttons so the box keeps its size.
    m_pLabelRenameLimit = makeLabel("labelMessageRenameLimit", false, pPageRename);
    // Replaces the white message style that makeLabel() has just set.
    m_pLabelRenameLimit->setStyleSheet(QLatin1String(kLimitStyle));
    m_pLabelRenameLimit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_pLabelRenameLimit->hide();
    // The slot takes no argument, so the new text is dropped and showRenameLimit() reads the field
    // itself.
    connect(m_pLineEditRename, &QLineEdit::textChanged, this, &TipMessageBox::showRenameLimit);
    pBody->addWidget(m_pLabelMessageRenameTitle);
    pBody->addWidget(m_pLineEditRename);
    pBody->addStretch();
    // Goes in front of the stretch that makePage() put first in the row. While the label is
    // hidden, that stretch alone keeps the buttons at the right.
    pButtons->insertWidget(0, m_pLabelRenameLimit, 1);
    pButtons->addWidget(m_pBtnCancelRename);
    pButtons->addWidget(m_pBtnYesRename);
    pBody->addLayout(pButtons);

    // This page has a title and no body text; its wording is fixed in retranslateUi().
    QWidget* pPageQuestion = makePage("pageQuestion", &pBody, &pButtons);
    m_pLabelMessageQuestionTitle = makeLabel("labelMessageQuestionTitle", true, pPageQuestion);
    m_pBtnCancelQuestion = makeButton("btnCancelQuestion", pPageQuestion);
    m_pBtnYesQuestion = makeButton("btnYesQuestion", pPageQuestion);
    pBody->addWidget(m_pLabelMessageQuestionTitle);
    pBody->addStretch();
    pButtons->addWidget(m_pBtnCancelQuestion);
    pButtons->addWidget(m_pBtnYesQuestion);
    pBody->addLayout(pButtons);

    // Must stay last: it searches the existing children by object name and connects their
    // clicked() signals to the matching on_..._clicked() slots. Connecting one of these by hand as
    // well would run its slot twice per click.
    QMetaObject::connectSlotsByName(this);
}

// Runs at construction and on each language change, so it must keep the current state: the delete
// title is rebuilt from the stored count and the limit notice from the field. The information
// page's texts come from the caller and are not touched.
void TipMessageBox::retranslateUi() {
    m_pBtnYesInfo->setText(tr("确定"));
    setDeleteFileCount(m_nDeleteFileCount);
    m_pLabelMessageDelete->setText(tr("将同时在设备上删除，删除后不可恢复"));
    m_pBtnCancelDelete->setText(tr("取消"));
    m_pBtnYesDeleteFile->setText(tr("删除"));
    m_pLabelMessageRenameTitle->setText(tr("重命名"));
    m_pBtnCancelRename->setText(tr("取消"));
    m_pBtnYesRename->setText(tr("确定"));
    showRenameLimit();
    m_pLabelMessageQuestionTitle->setText(tr("确定关闭软件？"));
    m_pBtnCancelQuestion->setText(tr("取消"));
    m_pBtnYesQuestion->setText(tr("确定"));
}

void TipMessageBox::changeEvent(QEvent* pEvent) {
    if (pEvent->type() == QEvent::LanguageChange) {
        retranslateUi();
        // The new wording may wrap to a different number of lines.
        fitHeightToText();
    }
    QDialog::changeEvent(pEvent);
}

// The enum values are not page indexes: MessageType_DeleteFile is 4 but its page is 1. An unknown
// value leaves the current page showing.
void TipMessageBox::setMessageType(int nType) {
    switch (nType) {
        case MessageType_Info:
            m_pStackedWidget->setCurrentIndex(0);
            break;
        case MessageType_Question:
            m_pStackedWidget->setCurrentIndex(3);
            break;
        case MessageType_DeleteFile:
            m_pStackedWidget->setCurrentIndex(1);
            break;
        case MessageType_Rename:
            m_pStackedWidget->setCurrentIndex(2);
            break;
        default:
            break;
    }
}

// The count is kept so that retranslateUi() can build the title again in the new language.
// Anything below 2, zero and negative numbers included, gets the wording for a single file.
void TipMessageBox::setDeleteFileCount(int nFileCount) {
    m_nDeleteFileCount = nFileCount;
    if (nFileCount < 2) {
        m_pLabelMessageDeleteTitle->setText(tr("确定删除该文件？"));
    } else {
        m_pLabelMessageDeleteTitle->setText(tr("确定删除%1文件？").arg(nFileCount));
    }
}

void TipMessageBox::setMessageInfo(QString sTitle, QString sMessage) {
    m_pLabelMessageInfoTitle->setText(sTitle);
    m_pLabelMessageInfo->setText(sMessage);
    // Lets the keyboard confirm the notice at once; the button also takes its focus colour.
    m_pBtnYesInfo->setFocus();
    fitHeightToText();
}

// To be called after a text changes. The width stays as it is and only the height follows.
void TipMessageBox::fitHeightToText() {
    // A wrapped text needs more lines in some languages than the designed height holds: the box
    // grows downwards (its top left stays) so that every line shows whole.
    QLayout* pLayout = layout();
    if (pLayout == nullptr) {
        return;
    }
    // Brings the layout up to date with the texts just set before it is measured.
    pLayout->activate();
    const int nNeeded = pLayout->hasHeightForWidth() ? pLayout->totalHeightForWidth(width())
                                                     : pLayout->totalSizeHint().height();
    // A need of 250 px gives a height of 250; a need of 180 gives 216, so a box that grew for a
    // long text shrinks again for a short one.
    const int nHeight = qMax(kBoxHeight, nNeeded);
    if (nHeight != height()) {
        resize(width(), nHeight);
    }
}

// The limit has to be set before the text, because the field cuts a text to its current maximum. A
// name of 30 characters gets a limit of 50, one of 60 gets 255, and one of 300 gets 300.
void TipMessageBox::setRenameText(QString sFileName) {
    // A longer name than may be typed is offered whole, never cut, and can still be lengthened.
    m_pLineEditRename->setMaxLength(sFileName.size() > kRenameMaxLength
                                        ? qMax(kRenameLongMaxLength, sFileName.size())
                                        : kRenameMaxLength);
    m_pLineEditRename->setText(sFileName);
    // Needed besides the textChanged connection: setting an equal text sends no signal, though the
    // limit may have changed.
    showRenameLimit();
}

// With a limit of 50 the notice shows at 50 characters and goes at 49. A name offered with 60
// characters has a limit of 255, so it shows no notice.
void TipMessageBox::showRenameLimit() {
    const int nLimit = m_pLineEditRename->maxLength();
    m_pLabelRenameLimit->setText(tr("名称最多%1个字符").arg(nLimit));
    // A key or a paste past the limit is dropped by the field: at the limit, say why.
    m_pLabelRenameLimit->setVisible(m_pLineEditRename->text().size() >= nLimit);
}

// Returns the text exactly as it stands in the field, without trimming.
QString TipMessageBox::getRenameText() const {
    return m_pLineEditRename->text();
}

// Closing a QDialog counts as rejecting it, so exec() returns Rejected even though the user
// pressed the confirm button. The result says nothing on this page.
void TipMessageBox::on_btnYesInfo_clicked() {
    close();
}

void TipMessageBox::on_btnCancelDelete_clicked() {
    reject();
}

void TipMessageBox::on_btnYesDeleteFile_clicked() {
    accept();
}

void TipMessageBox::on_btnCancelRename_clicked() {
    reject();
}

// Reached by the button and by Enter in the field. An empty name, or one such as "a:b", leaves the
// box open with the text in place so that the user can correct it.
void TipMessageBox::on_btnYesRename_clicked() {
    // A pre-filled text bypasses the validator, so check it here as well.
    QString sText = m_pLineEditRename->text();
    // validate() takes the cursor position by reference, so it needs a variable; the value is not
    // used afterwards.
    int nPos = 0;
    const QValidator* pValidator = m_pLineEditRename->validator();
    if (sText.isEmpty() || sText.size() > m_pLineEditRename->maxLength() ||
        pValidator->validate(sText, nPos) != QValidator::Acceptable) {
        return;
    }
    accept();
}

void TipMessageBox::on_btnCancelQuestion_clicked() {
    reject();
}

// Gives Accepted from exec(); the cancel button and Escape both give Rejected.
void TipMessageBox::on_btnYesQuestion_clicked() {
    accept();
}
