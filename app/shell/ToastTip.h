// A short frameless notice over a page: a coloured text with a success or failure icon, hidden
// again after 2 s (or, when asked, as soon as another window becomes active).
#pragma once

#include <QDialog>

class QLabel;
class QTimer;
class QWidget;

class ToastTip : public QDialog {
    Q_OBJECT

public:
    enum TipType { TipType_Success = 0, TipType_Fail = 1, TipType_Plain = 2 };

    explicit ToastTip(QWidget* parent = nullptr);

    void setToastTip(QString sText, int nTipType);
    void showToastTip(bool bHideOnDeactivate);

signals:
    void signalClose();

public slots:
    void slot_dialogHide();

protected:
    bool event(QEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    void retranslateUi();
    void hideAndClear();

    QWidget* m_pWidgetToastTip = nullptr;
    QLabel* m_pLabelToastIcon = nullptr;
    QLabel* m_pLabelToastMessage = nullptr;
    QTimer* m_pTimer = nullptr;
    bool m_bHideOnDeactivate = false;
};
