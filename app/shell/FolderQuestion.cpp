/*
 * Routes a folder question to a replaceable function if one is set, else to Qt's own dialog; the
 * function sits in a local static that starts empty, which means the dialog.
 */
#include "FolderQuestion.h"

#include <QFileDialog>

namespace FolderQuestion {

namespace {

Chooser& chooser() {
    static Chooser instance;
    return instance;
}

}  // namespace

QString ask(QWidget* pParent, const QString& sCaption, const QString& sStartDir) {
    if (chooser()) {
        return chooser()(pParent, sCaption, sStartDir);
    }
    return QFileDialog::getExistingDirectory(pParent, sCaption, sStartDir,
                                             QFileDialog::ShowDirsOnly);
}

void setChooser(Chooser newChooser) {
    chooser() = std::move(newChooser);
}

}  // namespace FolderQuestion
