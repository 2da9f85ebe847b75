// The hint bubble under the library's folder panel title: connect the device and choose its
// gallery folder. It hides itself after 5 s or when it loses activation.
#pragma once

#include <QDialog>

class QTextBrowser;
class QTimer;

class QDocumentImportTip : public QDialog {
    Q_OBJECT

public:
    static constexpr int kShowMs = 5000;

    explicit QDocumentImportTip(QWidget* parent = nullptr);

    // Shows the tip and starts its 5 s.
    void showTip();
    bool isShowTip() const { return m_bIsShowTip; }

public slots:
    void slot_onTimer();

protected:
    bool event(QEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    void setupUi();
    void initWidget();
    void retranslateUi();
    // Gives the bubble the height of its text and the window its size and mask.
    void fitToText();
    void hideTip();

    static constexpr int kTipWidth = 284;
    static constexpr int kDesignHeight = 120;

    QTextBrowser* m_pTbDocumentImportTip = nullptr;
    QTimer* m_pTimer = nullptr;
    bool m_bIsShowTip = false;
};
