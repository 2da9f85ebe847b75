// The about box of the settings popup: the product icon, name and version.
#pragma once

#include <QDialog>

#include "AppVersion.h"

class QLabel;
class QPushButton;

class QAppAboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit QAppAboutDialog(QWidget* parent = nullptr);

public slots:
    void on_btnAboutKnow_clicked();

protected:
    void changeEvent(QEvent* pEvent) override;

private:
    void retranslateUi();

    QLabel* m_pLabelAboutAppIcon = nullptr;
    QLabel* m_pLabelAboutAppName = nullptr;
    QLabel* m_pLabelAboutAppVersion = nullptr;
    QPushButton* m_pBtnAboutKnow = nullptr;
};
