// The body of the application window: the navigation column (library, live analysis, offline
// analysis, settings), the stack of the three pages and the settings popup. It relays the pages'
// tool-bar states to the frameless window, hands files chosen in the library to the page that asked
// for them, applies language and unit changes, owns camera detection and shows the new-version dot.
#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QStringList>

#include "PublicDefsData.h"

class CameraDetection;
class QDocumentWidget;
class QHBoxLayout;
class QLabel;
class QOfflineAnalysisWidget;
class QOnlineAnalysisWidget;
class QPushButton;
class QSettingDialog;
class QStackedWidget;
class QTranslator;
class QVBoxLayout;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    enum PageIndex { Page_Document = 0, Page_OnlineAnalysis = 1, Page_OfflineAnalysis = 2 };

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Registers for device events, announces a camera already plugged in and asks the update
    // service; the frameless window calls it once during its set-up.
    void registerDeviceNotification();
    // The update query's answer decides the dot on the settings button.
    void checkAppUpdate();

    void setVideoMenuVisible(bool bIsVisible);

    QDocumentWidget* documentWidget() const { return m_pDocumentWidget; }
    QOnlineAnalysisWidget* onlineAnalysisWidget() const { return m_pOnlineAnalysisWidget; }
    QOfflineAnalysisWidget* offlineAnalysisWidget() const { return m_pOfflineAnalysisWidget; }
    QSettingDialog* settingDialog() const { return m_pSettingDialog; }
    CameraDetection* cameraDetection() const { return m_pCameraDetection; }
    int currentPage() const;
    int importTarget() const { return m_nImportTarget; }
    bool isNewVersion() const { return m_bIsNewVersion; }
    // The update query: not ended yet, answered (newer or not), or failed.
    enum class UpdateCheck { Pending, Answered, Failed };
    UpdateCheck updateCheck() const { return m_eUpdateCheck; }

signals:
    void signal_showToolBar(int nIndex);
    void signal_setCameraStatus(bool bIsInsert, QString sCameraName,
                                PublicDefsData::DeviceType eDeviceType, QString sDevicePath);
    void signal_setSelectPhotoByOnlineAnalysis(QStringList listFilePath, QStringList listFileName);
    void signal_setSelectPhotoByOfflineAnalysis(QStringList listFilePath, QStringList listFileName);
    void signal_resetTemperatureUnit(int nTemperatureUnitId);
    void signal_setOnlineTitleStatus(bool bIsEnabeld);
    void signal_setOfflineTitleStatus(bool bIsEnabeld, bool bIsVideo);
    void signal_setOfflineSaveStatus(QString sSaveBlock, QString sSaveAsBlock);

public slots:
    void on_btnDocument_clicked();
    void on_btnOnlineAnalysis_clicked();
    void on_btnOfflineAnalysis_clicked();
    void on_btnSetting_clicked();
    void slot_moveApp(QPoint point);
    void slot_documentImportAnalysis(QStringList listFilePath, QStringList listFileName);
    void slot_closeVideoView();
    void slot_setSelectPhotoByOnlineAnalysis();
    void slot_setSelectPhotoByOffineAnalysis();
    void slot_resetLanguage(int nLanguageId);
    void slot_resetTemperatureUnit(int nTemperatureUnitId);
    void slot_setOnlineTitleStatus(bool bIsEnabeld);
    void slot_setOffineTitleStatus(bool bIsEnabeld, bool bIsVideo);
    void slot_setShowMeasureParam(bool bIsShowMeasureParam);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void showPage(int nIndex);
    // Where the settings popup goes for a horizontal offset from the settings button's left.
    QPoint settingDialogPos(int nDx) const;

    QTranslator* m_pTranslator = nullptr;
    int m_nImportTarget = 0;  // 0 offline page, 1 live page
    bool m_bIsNewVersion = false;
    UpdateCheck m_eUpdateCheck = UpdateCheck::Pending;
    bool m_bIsShowMeasureParam = false;

    QWidget* m_pCentralWidget = nullptr;
    QWidget* m_pWidgetActionList = nullptr;
    QPushButton* m_pBtnDocument = nullptr;
    QPushButton* m_pBtnOnlineAnalysis = nullptr;
    QPushButton* m_pBtnOfflineAnalysis = nullptr;
    QWidget* m_pWidgetSetting = nullptr;
    QPushButton* m_pBtnSetting = nullptr;
    QLabel* m_pLabelUpdateTipIcon = nullptr;
    QStackedWidget* m_pStackedWidgetOperate = nullptr;
    QDocumentWidget* m_pDocumentWidget = nullptr;
    QOnlineAnalysisWidget* m_pOnlineAnalysisWidget = nullptr;
    QOfflineAnalysisWidget* m_pOfflineAnalysisWidget = nullptr;
    QSettingDialog* m_pSettingDialog = nullptr;
    CameraDetection* m_pCameraDetection = nullptr;
};
