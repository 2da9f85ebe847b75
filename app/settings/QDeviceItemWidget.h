// A row of the live page's device list: a green dot and the camera's name.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

class QDeviceItemWidget : public QWidget {
    Q_OBJECT

public:
    explicit QDeviceItemWidget(QWidget* parent = nullptr);

    void setDeviceName(QString sDeviceName);

protected:
    void changeEvent(QEvent* pEvent) override;

private:
    void retranslateUi();

    QLabel* m_pLabelDeviceItem = nullptr;
    bool m_bHasDeviceName = false;
};
