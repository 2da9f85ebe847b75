// A helper object that follows the events of one window for as long as the window lives: a child
// of the window, made at most once per window and kind (told apart by object name).
#pragma once

#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>

class WindowFollower : public QObject {
public:
    // Attaches a new T (a WindowFollower made from the window) to pWindow unless a follower named
    // sName is attached already.
    template <typename T>
    static void attachOnce(QWidget* pWindow, const QString& sName) {
        if (pWindow->findChild<QObject*>(sName, Qt::FindDirectChildrenOnly) == nullptr) {
            (new T(pWindow))->setObjectName(sName);
        }
    }

protected:
    explicit WindowFollower(QWidget* pWindow) : QObject(pWindow), m_pWindow(pWindow) {
        pWindow->installEventFilter(this);
    }

    // Every event of the window, before the window handles it.
    virtual void windowEvent(QEvent* pEvent) = 0;

    bool eventFilter(QObject* pWatched, QEvent* pEvent) final {
        if (pWatched == m_pWindow) {
            windowEvent(pEvent);
        }
        return false;
    }

    QWidget* const m_pWindow;
};
