// The process's QApplication; makes sure one instance of the program runs per user. Two locks, each
// held by the first instance for its life, settle who is first:
// - one in the settings folder (instanceLockPath()), which guards what two programs must not
//   share, the settings and what they name; its holder writes the name of its local socket into
//   it, so a later start finds the running instance wherever that one put its socket (the
//   environment, XDG_RUNTIME_DIR among it, may differ between the two starts);
// - one beside the local socket, so that of two starts meeting at one socket name exactly one
//   listens there.
// A later start (also one at the same moment) finds a lock taken, connects to the running
// instance's socket, which brings that instance's window to the front, and then ends. A socket
// someone listens on is never taken over.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>

class QLocalServer;
class SettingsNotice;

class SingleApplication : public QApplication {
    Q_OBJECT

public:
    // `sServerName` is the local socket to meet on; empty means instanceServerName(). When no
    // private place for the socket exists, the instance runs without one (logged): the settings
    // lock still keeps a second start from running beside it.
    SingleApplication(int& argc, char** argv, const QString& sServerName = QString());
    ~SingleApplication() override;

    // True when another instance answered at construction: main() then ends with 0.
    bool isRunning() const { return m_bIsRunning; }

    // The window brought to the front when another instance starts (not owned); settings problems
    // are said in it (SettingsNotice).
    void setMainWidget(QWidget* pWidget);
    QWidget* mainWidget() const { return m_pMainWidget; }

    // The single-instance key, "Vexmor2.0", as a socket in a directory only the user can write:
    // $XDG_RUNTIME_DIR, else "vexmor-<uid>" in the temporary directory (made with mode 0700).
    // Empty when neither is a directory of the user's own with no access for others.
    static QString instanceKey();
    static QString instanceServerName();
    static QString instanceServerName(const QString& sRuntimeDir, const QString& sTempDir,
                                      uint nUid);
    // True when `sDir` is a directory (not a link) owned by `nUid` that no one else may enter.
    static bool isPrivateDir(const QString& sDir, uint nUid);
    // The lock in the settings folder: AppPaths::settingsDir() + "/instance.lock".
    static QString instanceLockPath();

public slots:
    void slot_activateWindow();

private:
    QPointer<QWidget> m_pMainWidget;
    QPointer<SettingsNotice> m_pNotice;
    bool m_bIsRunning = false;
    QLocalServer* m_pLocalServer = nullptr;
    // The two locks, held by the first instance for its life; -1 where the file could not be
    // opened.
    int m_nSettingsLockFd = -1;
    int m_nSocketLockFd = -1;
};
