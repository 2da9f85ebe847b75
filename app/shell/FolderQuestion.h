// The one way the program asks the user for a folder (a directory chooser showing folders only).
// Each caller says where the question starts; tests replace the dialog with their own answer.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace FolderQuestion {

using Chooser =
    std::function<QString(QWidget* pParent, const QString& sCaption, const QString& sStartDir)>;

// The chosen folder, empty when the user cancelled.
QString ask(QWidget* pParent, const QString& sCaption, const QString& sStartDir);

// For tests: every question goes to `chooser`; an empty function restores the dialog.
void setChooser(Chooser chooser);

}  // namespace FolderQuestion
