// Small helpers shared by the forms of the two analysis pages.
#pragma once

#include <QGridLayout>
#include <QLatin1String>
#include <QWidget>

namespace AnalysisForm {

// Gives a widget its form name and returns it.
template <typename T>
T* named(T* pWidget, const char* sName) {
    pWidget->setObjectName(QLatin1String(sName));
    return pWidget;
}

// A page named sName that shows pCentre in its middle.
inline QWidget* centredPage(const char* sName, QWidget* pCentre) {
    auto* pPage = named(new QWidget, sName);
    auto* pLayout = new QGridLayout(pPage);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(pCentre, 0, 0, Qt::AlignCenter);
    return pPage;
}

}  // namespace AnalysisForm
