// Says a settings problem (AppSettings::SettingsProblem) to the user once, in the program's window:
// an information box over the window, shown when the window is on screen. Problems met before the
// window exists (while the settings are read at start-up) are said when it first shows.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "AppSettings.h"

#include "TipMessageBox.h"

class SettingsNotice : public QObject {
    Q_OBJECT

public:
    // Receives the settings problems for `pWindow` (not owned) until this object goes.
    explicit SettingsNotice(QWidget* pWindow);
    ~SettingsNotice() override;

    // The title and the text said for a problem, in the installed language.
    static QString titleText();
    static QString messageText(AppSettings::SettingsProblem eProblem);

    // The box now shown, if any (tests).
    TipMessageBox* shownBox() const { return m_pBox; }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

private:
    void showWaiting();

    QPointer<QWidget> m_pWindow;
    QPointer<TipMessageBox> m_pBox;
    QList<AppSettings::SettingsProblem> m_waiting;
};
