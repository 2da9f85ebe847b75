// Helpers of the settings dialogs' widget tests: real clicks on list rows, window activation on the
// offscreen platform, acting inside a modal box, and the process-wide values each test starts from.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <ostream>

#include <QLabel>

#include "AppSettings.h"
#include "QMeasureMenuDialog.h"
#include "QMeasureParamEditDialog.h"

// Failure messages show texts as text.
inline void PrintTo(const QString& s, std::ostream* pOut) {
    *pOut << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* pOut) {
    *pOut << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace SettingsTest {

template <typename T>
T* child(const QObject* pParent, const char* name) {
    T* p = pParent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(p, nullptr) << name;
    return p;
}

// A mouse click on row nRow's widget; the press and release travel up to the list as they would
// from the screen.
inline void clickRow(QListWidget* pList, int nRow) {
    QWidget* pRow = pList->itemWidget(pList->item(nRow));
    ASSERT_NE(pRow, nullptr) << "row " << nRow;
    QTest::mouseClick(pRow, Qt::LeftButton, Qt::NoModifier, QPoint(pRow->width() / 2, 20));
}

// Makes pWindow the active window as a window manager would, and delivers what follows.
inline void activate(QWidget* pWindow) {
    pWindow->activateWindow();
    for (int i = 0; i < 10 && QApplication::activeWindow() != pWindow; ++i) {
        QApplication::processEvents();
    }
    QApplication::processEvents();
}

// Runs deferred deletions and the other posted events.
inline void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Calls act with the modal box of type T as soon as its exec() runs. When act leaves the box open,
// the test fails and the box is rejected, so a failed check never hangs the test.
template <typename T>
void whenModal(std::function<void(T*)> act, int nTries = 20) {
    QTimer::singleShot(0, [act, nTries] {
        auto* pBox = qobject_cast<T*>(QApplication::activeModalWidget());
        if (pBox == nullptr) {
            if (nTries > 0) {
                whenModal<T>(act, nTries - 1);
            } else {
                ADD_FAILURE() << "no modal " << T::staticMetaObject.className();
            }
            return;
        }
        QPointer<T> box(pBox);
        act(pBox);
        if (box && box->isVisible()) {
            ADD_FAILURE() << "modal box left open";
            box->reject();
        }
    });
}

// Records the measurement values that pSource (the menu or the popup) emits, in order.
template <typename T>
void recordMeasureSignals(T* pSource, QStringList* pEvents) {
    QObject::connect(pSource, &T::signal_setEmissivityId,
                     [pEvents](int n) { *pEvents << QString("id %1").arg(n); });
    QObject::connect(pSource, &T::signal_setEmissivity,
                     [pEvents](float f) { *pEvents << QString("e %1").arg(f); });
    QObject::connect(pSource, &T::signal_setEmissivityByCustom,
                     [pEvents](float f) { *pEvents << QString("custom %1").arg(f); });
    QObject::connect(pSource, &T::signal_setAtmosphericTemp,
                     [pEvents](float f) { *pEvents << QString("ambient %1").arg(f, 0, 'f', 2); });
    QObject::connect(pSource, &T::signal_setDistance,
                     [pEvents](float f) { *pEvents << QString("distance %1").arg(f); });
}

// Presses the pencil of the measurement menu's row nRow; act runs inside the value entry.
inline void editMenuRow(QMeasureMenuDialog* pMenu, int nRow,
                        std::function<void(QMeasureParamEditDialog*)> act) {
    auto* pList = child<QListWidget>(pMenu, "listWidgetMeasureMenu");
    whenModal<QMeasureParamEditDialog>(act);
    QTest::mousePress(child<QLabel>(pList->itemWidget(pList->item(nRow)), "labelMeasureEditIcon"),
                      Qt::LeftButton);
}

// The process-wide values of a fresh start.
inline void resetSettingsValues() {
    g_nLanguageId = 13;
    g_nTempUnitType = 0;
    g_nEmissivityId = 0;
    g_fEmissivity = 0.98f;
    g_fEmissivityCustom = 0.98f;
    g_fAtmosphericTemp = 25.0f;
    g_fDistance = 0.3f;
}

}  // namespace SettingsTest
