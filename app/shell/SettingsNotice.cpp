/*
 * Problems are queued as they arrive and shown one box at a time. The receiver, the window's Show
 * event and the closing of a box each schedule showWaiting() through a zero timer, and it takes
 * one entry only when the window is visible and no box is open.
 */
#include "SettingsNotice.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include "TipMessageBox.h"

SettingsNotice::SettingsNotice(QWidget* pWindow) : QObject(pWindow), m_pWindow(pWindow) {
    if (pWindow != nullptr) {
        pWindow->installEventFilter(this);
    }
    AppSettings::setProblemReceiver([this](AppSettings::SettingsProblem eProblem) {
        m_waiting << eProblem;
        // Said from the event loop: a problem may be met in the middle of a page's work.
        QTimer::singleShot(0, this, &SettingsNotice::showWaiting);
    });
}

SettingsNotice::~SettingsNotice() {
    // The receiver captures a bare this, so it must be taken back before the object goes.
    AppSettings::setProblemReceiver({});
}

QString SettingsNotice::titleText() {
    return QCoreApplication::translate("SettingsNotice", "设置");
}

QString SettingsNotice::messageText(AppSettings::SettingsProblem eProblem) {
    switch (eProblem) {
        case AppSettings::SettingsProblem::CannotRead:
            return QCoreApplication::translate(
                "SettingsNotice",
                "无法完整读取设置文件，已使用默认设置。原文件会在下次保存前另存一份。");
        case AppSettings::SettingsProblem::CannotWrite:
            return QCoreApplication::translate("SettingsNotice",
                                               "无法保存设置。更改已保留，可以保存时会自动写入。");
    }
    return QString();
}

bool SettingsNotice::eventFilter(QObject* pObject, QEvent* pEvent) {
    if (pObject == m_pWindow && pEvent->type() == QEvent::Show && !m_waiting.isEmpty()) {
        QTimer::singleShot(0, this, &SettingsNotice::showWaiting);
    }
    // The base returns false, so the window still gets its event.
    return QObject::eventFilter(pObject, pEvent);
}

void SettingsNotice::showWaiting() {
    // Returning here leaves the queue intact for a later call.
    if (m_pWindow == nullptr || !m_pWindow->isVisible() || m_waiting.isEmpty() ||
        m_pBox != nullptr) {
        return;  // said when the window shows, or when the box now shown is closed
    }
    const AppSettings::SettingsProblem eProblem = m_waiting.takeFirst();
    m_pBox = new TipMessageBox(m_pWindow);
    // Closing must delete the box: that clears m_pBox and emits destroyed, which brings up the
    // next problem.
    m_pBox->setAttribute(Qt::WA_DeleteOnClose);
    m_pBox->setMessageType(TipMessageBox::MessageType_Info);
    m_pBox->setMessageInfo(titleText(), messageText(eProblem));
    connect(m_pBox, &QObject::destroyed, this,
            [this] { QTimer::singleShot(0, this, &SettingsNotice::showWaiting); });
    const QRect window = m_pWindow->frameGeometry();
    // A 300x200 box over an 800x600 window at (100,100) has centre (499,399) and goes to
    // (349,299).
    m_pBox->move(window.center() - QPoint(m_pBox->width() / 2, m_pBox->height() / 2));
    m_pBox->open();
}
