// The modal notice box: an information notice, the delete confirmation, the rename input and a
// yes/no question, one page each. Callers show it with exec() over a MaskLayerDialog.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class TipMessageBox : public QDialog {
    Q_OBJECT

public:
    enum MessageType {
        MessageType_Info = 0,
        MessageType_Question = 3,
        MessageType_DeleteFile = 4,
        MessageType_Rename = 5,
    };

    // Longest file name the rename page takes, and how long a name that was offered longer than
    // that may grow (the longest name a Linux file system keeps, 255 bytes, is checked when the
    // file is renamed).
    static constexpr int kRenameMaxLength = 50;
    static constexpr int kRenameLongMaxLength = 255;

    explicit TipMessageBox(QWidget* parent = nullptr);

    void setMessageType(int nType);
    void setDeleteFileCount(int nFileCount);
    void setMessageInfo(QString sTitle, QString sMessage);
    void setRenameText(QString sFileName);
    QString getRenameText() const;

public slots:
    void on_btnYesInfo_clicked();
    void on_btnCancelDelete_clicked();
    void on_btnYesDeleteFile_clicked();
    void on_btnCancelRename_clicked();
    void on_btnYesRename_clicked();
    void on_btnCancelQuestion_clicked();
    void on_btnYesQuestion_clicked();

protected:
    void changeEvent(QEvent* pEvent) override;

private:
    void setupUi();
    void retranslateUi();
    void showRenameLimit();
    void fitHeightToText();
    QPushButton* makeButton(const char* objectName, QWidget* pParent);
    QLabel* makeLabel(const char* objectName, bool bIsTitle, QWidget* pParent);

    QStackedWidget* m_pStackedWidget = nullptr;
    QLabel* m_pLabelMessageInfoTitle = nullptr;
    QLabel* m_pLabelMessageInfo = nullptr;
    QPushButton* m_pBtnYesInfo = nullptr;
    QLabel* m_pLabelMessageDeleteTitle = nullptr;
    QLabel* m_pLabelMessageDelete = nullptr;
    QPushButton* m_pBtnCancelDelete = nullptr;
    QPushButton* m_pBtnYesDeleteFile = nullptr;
    QLabel* m_pLabelMessageRenameTitle = nullptr;
    QLineEdit* m_pLineEditRename = nullptr;
    QLabel* m_pLabelRenameLimit = nullptr;
    QPushButton* m_pBtnCancelRename = nullptr;
    QPushButton* m_pBtnYesRename = nullptr;
    QLabel* m_pLabelMessageQuestionTitle = nullptr;
    QPushButton* m_pBtnCancelQuestion = nullptr;
    QPushButton* m_pBtnYesQuestion = nullptr;
    int m_nDeleteFileCount = 1;
};
