// The live analysis page: the one connected camera in a view cell, a comparison cell beside it for
// a saved photo, the device list, the palette chooser and the tool-bar commands of the window's
// online tool bar. The page opens the announced camera, shows a loading animation until its first
// frame, hands every frame to the live cell and carries the capture menu's commands (shutter,
// range, photo, recording result) and the measurement parameters.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>

#include "CameraFrame.h"
#include "PublicDefsData.h"

class CorrectTemp;
class DeviceBase;
class QHBoxLayout;
class QIsothermalRulerWidget;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTempValueWidget;
class QTimer;
class QVBoxLayout;
class QVideoViewWidget;
class ToastTip;

class QOnlineAnalysisWidget : public QWidget {
    Q_OBJECT

public:
    explicit QOnlineAnalysisWidget(QWidget* parent = nullptr);
    ~QOnlineAnalysisWidget() override;

    void setPageActive(bool bIsActive);
    void setVideoMenuVisible(bool bIsVisible);

    // Material emissivities by id (the material list of the measurement parameters).
    static float emissivityOfMaterial(int nEmissivityId, bool* pbFound = nullptr);

    // Read access for the window and tests.
    QVideoViewWidget* getVideoViewWidget() const { return m_pVideoViewWidget; }
    QVideoViewWidget* getVideoViewWidgetContrast() const { return m_pVideoViewWidgetContrast; }
    QTempValueWidget* getTempValueWidget() const { return m_pTempValueWidget; }
    QTempValueWidget* getTempValueWidgetContrast() const { return m_pTempValueWidgetContrast; }
    QIsothermalRulerWidget* getIsothermalRuler() const { return widgetIsothermalRuler; }
    DeviceBase* getDevice() const { return m_pDevice; }
    CorrectTemp* getCorrectTemp() const { return m_pCorrectTemp; }
    ToastTip* getToastTip() const { return m_pToastTip; }
    bool isHaveDevice() const { return m_bIsHaveDevice; }
    bool isStreaming() const { return m_bIsStreaming; }
    bool isContrast() const { return m_bIsContrast; }
    bool isUseRuler() const { return m_bIsUseRuler; }
    float getRulerMaxTemp() const { return m_fRulerMaxTemp; }
    float getRulerMinTemp() const { return m_fRulerMinTemp; }
    int getFrameCount() const { return m_nFrameCount; }
    // A photo asked for before the shown frame had its temperatures waits for the next frame
    // that brings them; the timer ends that wait.
    bool isPhotoPending() const { return m_bIsPhotoPending; }
    int photoWaitTimerId() const;

signals:
    void signal_moveApp(QPoint point);
    void signal_openCamera(QString sCameraName);
    void signal_setTVData(QString sData);
    void signal_deleteTVItem();
    void signal_setMoveByOnline();
    void signal_closeVideoView();
    void signal_setSelectPhoto();
    void signal_setOnlineTitleStatus(bool bIsEnabeld);
    void signal_refreshDocument(QString sFilePath);
    void signal_setShowMeasureParam(bool bIsShowMeasureParam);

public slots:
    void slot_setWindowStatus(bool bIsMin);
    void slot_moveApp(QPoint point);
    // `sDevicePath` names the device that arrived or left; a removal of a device that is not the
    // opened camera leaves the stream alone (an empty path is the opened camera's removal).
    void slot_setCameraStatus(bool bIsInsert, QString sCameraName,
                              PublicDefsData::DeviceType eDeviceType,
                              QString sDevicePath = QString());
    void slot_btnOnlineMove();
    void slot_btnOnlineTrack();
    void slot_btnOnlinePoint();
    void slot_btnOnlineLine();
    void slot_btnOnlineRectangle();
    void slot_btnOnlineCircle();
    void slot_btnOnlinePolygon();
    void slot_btnOnlineEnlarge();
    void slot_btnOnlineZoomout();
    void slot_btnOnlineContrast(bool bIsOpen);
    void slot_scaleLeft(int nIndex);
    void slot_scaleRight(int nIndex);
    void slot_fullScreenByVideo(int nPageIndex, QString sName);
    void slot_closeVideoView();
    void slot_setMoveByOnline();
    void slot_setSelectPhoto();
    void slot_setSelectPhotoByOnlineAnalysis(QStringList listFilePath, QStringList listFileName);
    void slot_setColorizeTypeByDevice(PublicDefsData::ColorizeType eTypeId);
    void slot_setColorizeType(PublicDefsData::ColorizeType eTypeId);
    void slot_resetColorize(QString sColorizeType);
    void slot_setTempRange(int nGain);
    void slot_setDistance(float fDistance);
    void slot_setAtmosphericTemp(float fAtmosphericTemp);
    void slot_setEmissivity(float fEmissivity);
    void slot_setEmissivityId(int nEmissivityId);
    void slot_setEmissivityByCustom(float fEmissivityByCustom);
    void slot_setTempValueFromRuler(float fMaxTemp, float fMinTemp, bool bIsSetting);
    void slot_resetTemperatureUnit(int nTemperatureUnitId);
    void slot_showCameraStream(QImage imageSrc, QImage imageDest, uint8_t* pTempData);
    void slot_showVideoTimer();
    void on_btnDeleteTVItem_clicked();
    void slot_setDeleteBtnEnabled();
    void slot_takePhoto();
    void slot_recordFinish(bool bIsSuccess);
    void slot_openShutter();
    void slot_switchRange(int nRange);
    void slot_setOtherStopDrawPolygon();
    void slot_setOtherStopDrawPolygonByContrast();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void init();
    void initWidget();
    // The eight connections between a readout list and its cell.
    void connectTempValueWidget(QTempValueWidget* pList, QVideoViewWidget* pCell);
    void setColorizeText();
    void rebuildTempValueTitles();
    // The name shown for a camera type, in the current language.
    static QString cameraLabel(PublicDefsData::DeviceType eDeviceType);
    // The open camera's name in the device list and on the live cell, in the current language.
    void retranslateCameraLabel();
    // Places the toast centred over `pOver`, 83 pixels below its top, and shows it.
    void showToast(const QString& sText, QWidget* pOver = nullptr, bool bHideOnDeactivate = true);

    int openCamera(QString sCameraName);
    void closeCamera();
    template <typename Camera>
    void connectCameraFailed(Camera* pCamera, void (Camera::*signal)());
    // The no-device state after an opening that failed (or a stream that could not start).
    void failOpening();
    // The camera is gone: no-device state, capture menu hidden, ruler off.
    void enterNoDevice();
    // A running recording of the live cell ends as a stop click ends it.
    void finishRecording();
    float getEmissivityById();
    // The kept isotherm bounds in the current unit.
    float rulerBoundInCurrentUnit(float fValue) const;
    // Writes the shown frame's picture and temperatures as a new photo, then tells the user.
    void writePhoto();
    // A waiting photo that can no longer be taken is reported as failed.
    void failPendingPhoto();

    PublicDefsData::DeviceType m_eDeviceType = PublicDefsData::Device_RV227;
    DeviceBase* m_pDevice = nullptr;
    QString m_sCameraName;
    bool m_bIsHaveDevice = false;
    bool m_bIsReceivedFrame = false;
    int m_nFrameCount = 0;
    QTimer* m_pVideoTimer = nullptr;
    QVideoViewWidget* m_pVideoViewWidget = nullptr;
    QVideoViewWidget* m_pVideoViewWidgetContrast = nullptr;
    bool m_bIsDeviceListCollapsed = false;
    bool m_bIsTempValueCollapsed = false;
    QTempValueWidget* m_pTempValueWidget = nullptr;
    QTempValueWidget* m_pTempValueWidgetContrast = nullptr;
    bool m_bIsContrast = false;
    bool m_bIsPageActive = false;
    ToastTip* m_pToastTip = nullptr;
    QString m_sContrastFileName;
    bool m_bIsStreaming = false;
    bool m_bIsUseRuler = false;
    float m_fRulerMaxTemp = 0.0f;
    float m_fRulerMinTemp = 0.0f;
    int m_nRulerTempUnit = 0;  // unit the kept bounds are in
    CorrectTemp* m_pCorrectTemp = nullptr;
    bool m_bIsWindowMin = false;
    // The temperatures of the frame whose picture the live cell shows (what a photo keeps and
    // the pointer reads); none before the first frame of the open camera.
    CameraFrame::TempFramePtr m_pNewestTempData;
    bool m_bIsPhotoPending = false;       // a photo waits for the next frame with temperatures
    QTimer* m_pPhotoWaitTimer = nullptr;  // bounds that wait
    int m_nCameraRange = 1;               // range the camera was last set to
    unsigned m_nOpenGeneration = 0;       // tells a stale device report from the current one

    // The form.
    QHBoxLayout* horizontalLayoutMain = nullptr;
    QWidget* widgetDeviceList = nullptr;
    QWidget* widgetOnlineAnalysisTitle = nullptr;
    QLabel* labelOnlineAnalysis = nullptr;
    QStackedWidget* stackedWidgetDeviceList = nullptr;
    QWidget* pageNoDeviceTip = nullptr;
    QLabel* labelNoDeviceTip = nullptr;
    QWidget* pageDeviceList = nullptr;
    QListWidget* listWidgetDeviceList = nullptr;
    QStackedWidget* stackedWidgetOnlineAnalysis = nullptr;
    QWidget* pageNoDevice = nullptr;
    QWidget* widgetNoDeviceTip = nullptr;
    QLabel* labelNoDeviceIcon = nullptr;
    QLabel* labelNoDeviceTip1 = nullptr;
    QLabel* labelNoDeviceTip2 = nullptr;
    QWidget* pageOnlineAnalysis = nullptr;
    QStackedWidget* stackedWidgetVideo = nullptr;
    QWidget* pageVideoLoading = nullptr;
    QWidget* widgetVideoLoading = nullptr;
    QLabel* labelVideoLoadingIcon = nullptr;
    QLabel* labelVideoLoadingText = nullptr;
    QWidget* pageVideoShow = nullptr;
    QWidget* pageAnalysisByOnline = nullptr;
    QWidget* widgetVideoGV = nullptr;
    QHBoxLayout* horizontalLayoutVideoGV = nullptr;
    QIsothermalRulerWidget* widgetIsothermalRuler = nullptr;
    QWidget* widgetTemperatureValue = nullptr;
    QWidget* widgetOnlineColorize = nullptr;
    QLabel* labelOnlineColorizeTitle = nullptr;
    QWidget* widgetOnlineColorizeChange = nullptr;
    QLabel* labelOnlineColorizeText = nullptr;
    QLabel* labelOnlineColorizeIcon = nullptr;
    QWidget* widgetOnlineTempValueShow = nullptr;
    QWidget* widgetOnlineTempValShow = nullptr;
    QLabel* labelOnlineTempValShowTitle = nullptr;
    QPushButton* btnDeleteTVItem = nullptr;
    QScrollArea* saOnlineTempValueShow = nullptr;
    QWidget* sawcTempValueShow = nullptr;
    QVBoxLayout* verticalLayoutTempValueShow = nullptr;
};
