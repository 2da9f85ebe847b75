// The toast (sizes by type, hiding after 2 s on its timer, reuse) and the message box (pages,
// delete count, answers, and the rename validator).
#include <gtest/gtest.h>

#include "qt_test_app.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QValidator>

#include "TipMessageBox.h"
#include "ToastTip.h"
#include "shown_text.h"

namespace {

// Drives a toast and a message box through their public calls and through child widgets found by
// object name, then reads back text, size, visibility and dialog result. The environment
// registered here is owned by GoogleTest, which sets it up before the first test. Each test builds
// its own widgets on the stack, so they share only what belongs to the application, such as focus
// and the clipboard. The toast's timeout and deactivation are sent by hand, so the 2 s are not
// waited for.
testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new QtTestApp);

// The check is non-fatal because ASSERT_* needs a function returning void. A missing name is
// reported with that name, and the null pointer still goes back to the caller.
template <typename T>
T* child(QObject* pParent, const char* name) {
    T* p = pParent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(p, nullptr) << name;
    return p;
}

TEST(ToastTip, SizeFollowsTextAndType) {
    ToastTip toast(nullptr);
    auto* pMessage = child<QLabel>(&toast, "labelToastMessage");
    auto* pIcon = child<QLabel>(&toast, "labelToastIcon");
    struct Case {
        int nType;
        // Width the toast adds to its message label: 60 for the two types with an icon, 24 for the
        // one without.
        int nExtra;
        bool bIcon;
        const char* color;
    } cases[] = {{0, 60, true, "#11F127"}, {1, 60, true, "#FF8A00"}, {2, 24, false, "#FFFFFF"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nType);
        toast.setToastTip("拍照成功", c.nType);
        EXPECT_EQ(pMessage->text(), "拍照成功");
        // The width is compared with the label's own, not with a fixed number, since the label's
        // depends on the font in use.
        EXPECT_EQ(toast.size(), QSize(pMessage->width() + c.nExtra, 44));
        EXPECT_EQ(toast.minimumSize(), toast.maximumSize());
        // The toast is not shown here, so isVisible() would be false for each type; isVisibleTo()
        // tells whether the icon would appear with the toast.
        EXPECT_EQ(pIcon->isVisibleTo(&toast), c.bIcon);
        if (c.bIcon) {
            EXPECT_FALSE(pIcon->pixmap(Qt::ReturnByValue).isNull());
        }
        EXPECT_TRUE(pMessage->styleSheet().contains(c.color));
    }
    // A longer text makes a wider toast.
    toast.setToastTip("short", 2);
    // Kept as a number, because the next setToastTip() resizes the same toast.
    const int nShort = toast.width();
    toast.setToastTip("a considerably longer notice text", 2);
    EXPECT_GT(toast.width(), nShort);
}

// A toast or a message box that names a file shows the name as written, even one that looks like
// markup; a plain text looks as it did.
TEST(Notifications, TextsAreShownAsWritten) {
    // Unclosed tags with a bare ampersand, an entity that would be decoded to "a < b.png", a
    // leading tag, and a plain text for comparison.
    const char* const texts[] = {"删除失败，<b>roof & a<i.png", "a &lt; b.png", "<br>site",
                                 "拍照成功"};
    ToastTip toast(nullptr);
    TipMessageBox box;
    box.setMessageType(TipMessageBox::MessageType_Info);
    auto* pToast = child<QLabel>(&toast, "labelToastMessage");
    auto* pTitle = child<QLabel>(&box, "labelMessageInfoTitle");
    auto* pMessage = child<QLabel>(&box, "labelMessageInfo");
    for (const char* pText : texts) {
        SCOPED_TRACE(pText);
        const QString sText = QString::fromUtf8(pText);
        toast.setToastTip(sText, ToastTip::TipType_Fail);
        box.setMessageInfo(sText, sText + " 0");
        for (QLabel* pLabel : {pToast, pTitle, pMessage}) {
            // The message carries the extra " 0" and the other two labels do not, so a common
            // prefix is what all three can be checked for.
            EXPECT_TRUE(pLabel->text().startsWith(sText));
            EXPECT_TRUE(paintsAsPlainText(pLabel));
        }
    }
}

TEST(ToastTip, HidesWhenItsTwoSecondsRunOut) {
    ToastTip toast(nullptr);
    auto* pTimer = toast.findChild<QTimer*>();
    ASSERT_NE(pTimer, nullptr);
    toast.setToastTip("保存成功", 0);
    // Setting the text starts no count; only showing the toast does.
    EXPECT_FALSE(pTimer->isActive());
    toast.showToastTip(false);
    EXPECT_TRUE(toast.isVisible());
    EXPECT_TRUE(pTimer->isActive());
    EXPECT_EQ(pTimer->interval(), 2000);

    // A second notice stops the first one's count; showing it starts a fresh 2 s.
    toast.setToastTip("保存失败", 1);
    EXPECT_FALSE(toast.isVisible());
    EXPECT_FALSE(pTimer->isActive());
    toast.showToastTip(false);
    EXPECT_TRUE(pTimer->isActive());

    // The timer running out hides and empties the toast.
    QMetaObject::invokeMethod(pTimer, "timeout");
    EXPECT_FALSE(toast.isVisible());
    // Emitting the signal by hand does not stop a QTimer that still has time left, so an inactive
    // timer here means the toast's own handling of the timeout stopped it.
    EXPECT_FALSE(pTimer->isActive());
    EXPECT_TRUE(child<QLabel>(&toast, "labelToastMessage")->text().isEmpty());
}

TEST(ToastTip, HidesOnDeactivationOnlyWhenAsked) {
    ToastTip toast(nullptr);
    toast.setToastTip("x", 2);
    toast.showToastTip(false);
    // Sent straight to the toast, so the result does not hang on a window system really changing
    // the active window. sendEvent() leaves ownership with the caller, which lets the same event
    // serve twice.
    QEvent change(QEvent::ActivationChange);
    QApplication::sendEvent(&toast, &change);
    EXPECT_TRUE(toast.isVisible());
    toast.showToastTip(true);
    QApplication::sendEvent(&toast, &change);
    EXPECT_FALSE(toast.isVisible());
}

TEST(TipMessageBox, PagesFollowTheMessageType) {
    TipMessageBox box(nullptr);
    auto* pStack = child<QStackedWidget>(&box, "stackedWidgetMessageBox");
    EXPECT_EQ(box.size(), QSize(571, 216));
    EXPECT_EQ(box.minimumSize(), QSize(571, 216));
    // The page a new box shows before a type is set.
    EXPECT_EQ(pStack->currentWidget()->objectName(), "pageInfo");
    // One box takes the rows in turn, each starting from the page the row before left. Type 0
    // comes last to show the way back from pageRename to pageInfo.
    const struct {
        int nType;
        const char* page;
    } cases[] = {{3, "pageQuestion"}, {4, "pageDelete"}, {5, "pageRename"},
                 {1, "pageRename"},   {7, "pageRename"}, {0, "pageInfo"}};
    for (const auto& c : cases) {
        box.setMessageType(c.nType);
        EXPECT_EQ(pStack->currentWidget()->objectName(), c.page) << c.nType;
    }
}

TEST(TipMessageBox, DeleteTitleCountsFiles) {
    TipMessageBox box(nullptr);
    auto* pTitle = child<QLabel>(&box, "labelMessageDeleteTitle");
    box.setDeleteFileCount(1);
    EXPECT_EQ(pTitle->text(), "确定删除该文件？");
    box.setDeleteFileCount(3);
    EXPECT_EQ(pTitle->text(), "确定删除3文件？");
    // Zero after three: the title returns to the wording without a number and keeps nothing of the
    // earlier count.
    box.setDeleteFileCount(0);
    EXPECT_EQ(pTitle->text(), "确定删除该文件？");
    EXPECT_EQ(child<QLabel>(&box, "labelMessageDelete")->text(),
              "将同时在设备上删除，删除后不可恢复");
    EXPECT_EQ(child<QLabel>(&box, "labelMessageQuestionTitle")->text(), "确定关闭软件？");
}

TEST(TipMessageBox, ButtonsAnswerTheQuestion) {
    // The rename page's confirming button is left out, as its answer depends on the text in the
    // field; RenameAcceptsOnlyAUsableName covers it.
    const struct {
        const char* button;
        int nResult;
    } cases[] = {{"btnYesQuestion", QDialog::Accepted},
                 {"btnCancelQuestion", QDialog::Rejected},
                 {"btnYesDeleteFile", QDialog::Accepted},
                 {"btnCancelDelete", QDialog::Rejected},
                 {"btnCancelRename", QDialog::Rejected}};
    for (const auto& c : cases) {
        TipMessageBox box(nullptr);
        // A new QDialog's result is 0, the same as Rejected, so without this the cancel rows would
        // pass even if the click did nothing.
        box.setResult(-1);
        // Shown with show(), since exec() would reset the result and block before the click.
        box.show();
        // No type is set, so these buttons sit on pages that are not the current one; click()
        // works on them all the same, as it asks only that the button be enabled.
        child<QPushButton>(&box, c.button)->click();
        EXPECT_EQ(box.result(), c.nResult) << c.button;
        EXPECT_FALSE(box.isVisible()) << c.button;
    }
    TipMessageBox box(nullptr);
    box.setMessageInfo("标题", "内容");
    EXPECT_EQ(child<QLabel>(&box, "labelMessageInfoTitle")->text(), "标题");
    EXPECT_EQ(child<QLabel>(&box, "labelMessageInfo")->text(), "内容");
    box.show();
    child<QPushButton>(&box, "btnYesInfo")->click();
    EXPECT_FALSE(box.isVisible());
}

TEST(TipMessageBox, RenameValidatorTable) {
    TipMessageBox box(nullptr);
    auto* pEdit = child<QLineEdit>(&box, "lineEditRename");
    ASSERT_NE(pEdit->validator(), nullptr);
    EXPECT_EQ(pEdit->maxLength(), 50);
    const struct {
        QString text;
        bool bAcceptable;
    } cases[] = {
        {"20240101120000", true}, {"热像 照片-1.v2", true}, {"a b_c(1)", true}, {"", false},
        {"a<b", false},           {"a>b", false},           {"a:b", false},     {"a\"b", false},
        {"a/b", false},           {"a\\b", false},          {"a|b", false},     {"a?b", false},
        {"a*b", false},           {QString(50, 'x'), true},
    };
    for (const auto& c : cases) {
        // validate() takes its text by non-const reference and may change it, so it gets a copy.
        QString text = c.text;
        int nPos = 0;
        // Intermediate counts as refused just like Invalid, which is what the empty text needs: it
        // need only not be Acceptable.
        EXPECT_EQ(pEdit->validator()->validate(text, nPos) == QValidator::Acceptable, c.bAcceptable)
            << qPrintable(c.text);
    }
    // Typing: forbidden characters never reach the field and it stops at 50 characters.
    pEdit->clear();
    pEdit->setFocus();
    // The first six characters lose ":" and "*" and leave "abcd"; of the 60 "y" only 46 then fit,
    // which makes 50.
    for (QChar ch : QString("ab:c*d") + QString(60, 'y')) {
        // Key code 0 with a text: the field sees just the character, and no key that could act as
        // a shortcut.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(pEdit, &press);
    }
    EXPECT_EQ(pEdit->text(), QString("abcd") + QString(46, 'y'));
}

TEST(TipMessageBox, RenameSaysTheLimitWhereItBites) {
    TipMessageBox box(nullptr);
    box.setMessageType(TipMessageBox::MessageType_Rename);
    // Two short of the limit, so the first key typed below makes 49 and the second 50.
    box.setRenameText(QString(48, 'x'));
    box.show();
    auto* pEdit = child<QLineEdit>(&box, "lineEditRename");
    auto* pLimit = child<QLabel>(&box, "labelMessageRenameLimit");
    ASSERT_NE(pLimit, nullptr);
    const QSize boxSize = box.size();
    pEdit->setFocus();
    // The cursor goes to the end with nothing selected, so the keys add to the name instead of
    // replacing it.
    pEdit->end(false);
    // Below the limit nothing is said; the 50th character reaches it and the keys after it,
    // which the field drops, leave the note shown.
    QTest::keyClicks(pEdit, "y");
    EXPECT_FALSE(pLimit->isVisible());
    QTest::keyClicks(pEdit, "yzzz");
    EXPECT_EQ(pEdit->text(), QString(48, 'x') + "yy");
    EXPECT_TRUE(pLimit->isVisible());
    EXPECT_EQ(pLimit->text(), QString::fromUtf8("名称最多50个字符"));
    // Beside the buttons, inside the box, which keeps its size.
    QApplication::processEvents();
    // Pending layout work has been run by now; measured earlier, the sizes and positions could
    // still be those from before the note appeared.
    EXPECT_EQ(box.size(), boxSize);
    // Both rectangles are mapped to the box's coordinates, as positions relative to different
    // parents could not be compared.
    const QRect limit(pLimit->mapTo(&box, QPoint(0, 0)), pLimit->size());
    const QRect cancel(child<QPushButton>(&box, "btnCancelRename")->mapTo(&box, QPoint(0, 0)),
                       child<QPushButton>(&box, "btnCancelRename")->size());
    EXPECT_TRUE(box.rect().contains(limit));
    EXPECT_LE(limit.right(), cancel.left());
    // The whole note fits its label and is not cut off.
    EXPECT_LE(pLimit->fontMetrics().horizontalAdvance(pLimit->text()), pLimit->width());
    // Back to 49 characters, so the note goes.
    QTest::keyClick(pEdit, Qt::Key_Backspace);
    EXPECT_FALSE(pLimit->isVisible());
    // A paste cut to the limit says so too.
    QApplication::clipboard()->setText(QString(70, 'p'));
    // With everything selected the paste replaces the old name, and the 70 characters are cut to
    // 50.
    pEdit->selectAll();
    pEdit->paste();
    EXPECT_EQ(pEdit->text(), QString(50, 'p'));
    EXPECT_TRUE(pLimit->isVisible());
    // A longer name offered whole has the longer limit, not yet reached.
    box.setRenameText(QString(120, 'n'));
    EXPECT_FALSE(pLimit->isVisible());
}

TEST(TipMessageBox, RenameAcceptsOnlyAUsableName) {
    const struct {
        QString text;
        int nResult;
    } cases[] = {{"", -1}, {"bad:name", -1}, {"new name", QDialog::Accepted}};
    for (const auto& c : cases) {
        TipMessageBox box(nullptr);
        box.setMessageType(TipMessageBox::MessageType_Rename);
        box.setRenameText(c.text);
        // Neither Accepted nor Rejected, so a result still at -1 shows that the click gave no
        // answer.
        box.setResult(-1);
        box.show();
        child<QPushButton>(&box, "btnYesRename")->click();
        EXPECT_EQ(box.result(), c.nResult) << qPrintable(c.text);
        // A refused text also stays in the field as it was, ready to be corrected.
        EXPECT_EQ(box.getRenameText(), c.text);
    }
}

TEST(TipMessageBox, RenameOffersALongNameWholeAndEnterConfirms) {
    const QString sLong = QString(120, 'n');
    TipMessageBox box(nullptr);
    box.setMessageType(TipMessageBox::MessageType_Rename);
    box.setRenameText(sLong);
    // The 50-character limit on typing does not cut a name offered by the program.
    EXPECT_EQ(box.getRenameText(), sLong);
    box.setResult(-1);
    box.show();
    auto* pEdit = child<QLineEdit>(&box, "lineEditRename");
    pEdit->setFocus();
    QTest::keyClick(pEdit, Qt::Key_Return);
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_EQ(box.getRenameText(), sLong);

    // Enter on a refused text does not answer the box.
    TipMessageBox refused(nullptr);
    refused.setMessageType(TipMessageBox::MessageType_Rename);
    // A null string leaves the field empty, which the validator refuses.
    refused.setRenameText(QString());
    refused.setResult(-1);
    refused.show();
    // The keypad's Enter here, the main Return key above: Qt gives them separate key codes.
    QTest::keyClick(child<QLineEdit>(&refused, "lineEditRename"), Qt::Key_Enter);
    EXPECT_EQ(refused.result(), -1);
    EXPECT_TRUE(refused.isVisible());
}

}  // namespace
