// The process's QApplication; makes sure one instance of the program runs per user. A later start
// connects to the running instance's local socket, which brings that instance's window to the
// front, and then ends.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>

class QLocalServer;

class SingleApplication : public QApplication {
    Q_OBJECT

public:
    // `sServerName` is the local socket to meet on; empty means instanceServerName().
    SingleApplication(int& argc, char** argv, const QString& sServerName = QString());
    ~SingleApplication() override;

    // True when another instance answered at construction: main() then ends with 0.
    bool isRunning() const { return m_bIsRunning; }

    // The window brought to the front when another instance starts (not owned).
    void setMainWidget(QWidget* pWidget) { m_pMainWidget = pWidget; }
    QWidget* mainWidget() const { return m_pMainWidget; }

    // The single-instance key, "Vexmor2.0", as a socket in the user's own runtime directory.
    static QString instanceKey();
    static QString instanceServerName();

public slots:
    void slot_activateWindow();

private:
    QPointer<QWidget> m_pMainWidget;
    bool m_bIsRunning = false;
    QLocalServer* m_pLocalServer = nullptr;
};
