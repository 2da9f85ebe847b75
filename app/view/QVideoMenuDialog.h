// The floating capture bar over the live view cell: photo, record (with the recording time above
// it), shutter and temperature range. It only emits requests; the cell forwards them to the page
// and drives the recording time.
#pragma once

#include <QDialog>
#include <QMutex>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

class QVideoMenuDialog : public QDialog {
    Q_OBJECT

public:
    explicit QVideoMenuDialog(QWidget* parent = nullptr);
    ~QVideoMenuDialog() override;

    int getTempRange() const { return m_nTempRange; }
    void setTempRange(int nRange);
    void setTempRangeText(int nTempUnitType);
    void setRecordBtnEnabled(bool bIsEnabled);
    void showRecordTime();
    void setRecordTime(int nSeconds);
    // Back to idle without a click: the recording could not start.
    void resetRecordStatus();

    bool isRecording() const { return m_bIsRecording; }
    // "00:00:00" from seconds: hours, minutes and seconds with at least two digits each.
    static QString formatTime(qint64 nSeconds);
    // Text of the range button: "<low>-\n<high><symbol>".
    static QString tempRangeText(int nTempRange, int nTempUnitType);

signals:
    void signal_takePhoto();
    void signal_record(bool bIsRecording);
    void signal_openShutter();
    void signal_switchRange(int nRange);

public slots:
    void slot_btnTakePhoto_clicked();
    void slot_btnRecord_clicked();
    void slot_btnOpenShutter_clicked();
    void slot_btnSwitchRange_clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void setTexts();
    void setRecordIcon(bool bIsRecording);
    void updateMask();
    // Runs one click's work under the guard shared by the four buttons; a click that meets one
    // still being handled (in its 100 ms wait) is only logged, with ":2".
    bool guardedClick(const char* sSlotName, const std::function<void()>& work);

    bool m_bIsRecording = false;
    QString m_sRecordTime;
    int m_nTempRange = 1;
    QMutex m_mutex;

    QWidget* widgetVideoMenu = nullptr;
    QPushButton* btnTakePhoto = nullptr;
    QPushButton* btnRecord = nullptr;
    QPushButton* btnOpenShutter = nullptr;
    QPushButton* btnSwitchRange = nullptr;
    QWidget* widgetRecordTime = nullptr;
    QLabel* labelRecordTime = nullptr;
};
