// One cell of an analysis page: a live camera stream, a radiometric photo or a video file, with
// the drawing of measurement shapes by mouse, the temperature under the pointer, video playback,
// recording of the live view, the photo files, the whole-frame statistics for the isotherm ruler
// and (live cell only) the floating capture menu.
#pragma once

#include <QImage>
#include <QMap>
#include <QMutex>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QPolygonF>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

#include "CorrectTemp.h"
#include "PhotoDocument.h"
#include "PublicDefsData.h"
#include "QCameraGraphicsView.h"
#include "ThermalPhotoFile.h"

class QLabel;
class QPushButton;
class QSlider;
class QStackedWidget;
class QVideoMenuDialog;
class QVideoPlayer;
class TempValueThread;

class QVideoViewWidget : public QWidget {
    Q_OBJECT

public:
    QVideoViewWidget(int nIndex, bool bIsHideVideoMenu, bool bIsPlayer);
    ~QVideoViewWidget() override;

    QCameraGraphicsView* getCameraView() const { return gvCameraView; }
    QCameraGraphicsView* getVideoView() const { return gvVideoView; }
    QStackedWidget* getStackedWidgetCameraView() const { return stackedWidgetCameraView; }
    uint8_t* getTempData() const { return m_pTempData; }
    bool isHaveTempData() const { return m_bIsHaveTempData; }
    // The photo the cell shows as read from its file; empty when it shows none (nothing, a video,
    // the live stream, or a file that could not be read). Only this photo can be saved.
    QString loadedPhotoPath() const { return m_photo.isOpen() ? m_photo.path() : QString(); }
    const PhotoDocument& photoDocument() const { return m_photo; }
    // The program renamed the file of the photo shown: the cell follows it when it is still the
    // file opened.
    void followPhotoRename(const QString& sNewPath) { m_photo.followRename(sNewPath); }
    // What the pages and the cell say of a file that holds no readable photo.
    static QString unreadableFileText() { return tr("文件无法读取"); }
    // Why the last photo could not be shown (after showPhoto or setSelectPhoto returned false).
    QString readFailureText() const { return m_sReadFailureText; }
    // What the shown photo lacks of its file (a part that could not be read); empty when whole.
    QString photoNotice() const;
    // Why a save in place (or to a new file) cannot run now; empty when it can.
    QString saveBlockText(bool bInPlace) const;
    // Why the last SavePhoto failed; empty when the file system refused (the page says so).
    QString saveFailureText() const { return m_sSaveFailureText; }
    QVideoMenuDialog* getVideoMenu() const { return m_pVideoMenuDialog; }
    QVideoPlayer* getVideoPlayer() const { return m_pVideoPlayer; }
    CorrectTemp* getPhotoCorrectTemp() const { return m_pPhotoCorrectTemp.get(); }
    int getDrawMode() const { return m_nDrawMode; }
    int getItemIndex(PublicDefsData::HVItemShapeType eType) const { return m_nItemIndex[eType]; }
    QString getVideoItemName() const { return m_sVideoItemName; }
    int getPlayStatus() const { return m_nPlayStatus; }
    bool isRecording() const { return m_bIsRecording; }
    int recordTimerId() const { return m_nRecordTimerId; }
    bool isGettingTempValue() const { return m_bIsGettingTempValue; }

    int getTempRange() const;
    void resetTemperatureUnit(int nTempUnitType);
    void setTempRange(int nRange);
    void setCloseBtnVisible(bool bIsVisible);
    void setScaleLeftBtnVisible(bool bIsVisible);
    void setScaleRightBtnVisible(bool bIsVisible);
    void setFullScreenBtnVisible(bool bIsVisible);
    void setScaleBtnIcon(int nDirection, bool bIsCollapsed);
    void setPlayerAreaVisible(bool bIsVisible);
    void setPlayPreviousNextStatus(int nStatus);
    // The title: the whole name is kept; the label shows as much as its width holds.
    void setVideoItemName(QString sName);
    void clearVideoView();
    void stopVideo();

    void setMoveMode();
    void setDrawPointMode();
    void setDrawLineMode();
    void setDrawRectangleMode();
    void setDrawCircleMode();
    void setDrawPolygonMode();
    void setTrackMode();

    void setCorrectTemp(CorrectTemp* pCorrectTemp);
    // False when the picture was not taken (one was being handled).
    bool setCameraImage(QImage imageDest, QImage imageSrc);
    // Takes ownership of a 98304-byte block (freed with CameraFrame::freeTempFrame).
    void setCameraTempData(uint8_t* pTempData, CorrectTemp* pCorrectTemp);
    // Live cell: the temperature under the pointer (mode 6) read from the block of the frame just
    // shown; the block stays the caller's.
    void showLiveCursorTemp(const uint8_t* pTempData, CorrectTemp* pCorrectTemp);

    // False when the file could not be read; the cell is then left empty.
    bool showPhoto(QString sFilePath, QString sFileName, PhotoDataParam* pData);
    bool setSelectPhoto(QStringList listFilePath, QStringList listFileName, PhotoDataParam* pData);
    // Shows a video ready to play; false (and the cell says the file could not be read) when it
    // cannot be opened.
    bool showVideo(QString sFilePath, QString sFileName, QImage imageFirstFrame);
    void setIsothermal(float fMaxTemp, float fMinTemp);
    void clearIsothermal();
    void showVideoMenu(bool bIsShow);

    // Photo files. The readers fill `pTempData` (98304 bytes) and the fields of `pData` that the
    // file holds; the cell's frame flag is false on entry and true after a successful read.
    bool GetImageData(QString sPath, QByteArray& srcImageBytes, uint8_t* pTempData,
                      QString& sItemJson, PhotoDataParam* pData);
    bool LoadImageData(QString sPath, QImage& imageSrc, uint8_t* pTempData, QString& sItemJson,
                       PhotoDataParam* pData);
    // Save-as: a destination other than the source is a new file and never replaces one (the next
    // free "_N" name is taken; `pWrittenPath` tells which). Save in place replaces the file
    // atomically. False on any failure, the old file unchanged.
    bool SavePhoto(RulerParam* pRuler, QString sSrcPath, QString sDestPath,
                   QString* pWrittenPath = nullptr);
    bool SavePhoto(RulerParam* pRuler, QString sPath);

    // Temperature at a sensor pixel (kept inside the frame), corrected when a correction is
    // given, in the current unit.
    static float getTempValueByPoint(const uint8_t* pTempData, QPoint point,
                                     CorrectTemp* pCorrectTemp);
    static float convertTempUnit(int nFromUnit, int nToUnit, float fValue);
    static QString formatTime(int64_t nSeconds);
    // Radius of a circle centred on `start` through `point`, cut to the nearest scene edge.
    static int circleRadius(QPoint start, QPoint point, double fSceneWidth, double fSceneHeight);
    // The rectangle spanned by two corners, both included; empty when they share a row or column.
    static QRect spannedRect(QPoint start, QPoint point);
    static bool isPolygonHasPixel(const QPolygonF& polygon);

signals:
    void signal_scaleLeft(int nIndex);
    void signal_scaleRight(int nIndex);
    void signal_closeVideoView();
    void signal_fullScreen(int nPageIndex, QString sName);
    void signal_setSelectPhoto();
    void signal_setMove();
    void signal_addItem(int nIndex, PublicDefsData::HVItemShapeType eHVItemShapeType);
    void signal_removeItem(int nIndex, PublicDefsData::HVItemShapeType eHVItemShapeType);
    void signal_removeMoreItem(MapIndexToTempValueItem mapIndexToTempValueItem);
    void signal_setItemIsSelected(int nIndex, PublicDefsData::HVItemShapeType eHVItemShapeType,
                                  bool bIsSelected);
    void signal_setTempValue(int nIndex, PublicDefsData::HVItemShapeType eHVItemShapeType,
                             QString sMaxTempValue, QString sMinTempValue,
                             QString sAverageTempValue);
    void signal_removeItemFromScene(int nIndex, PublicDefsData::HVItemShapeType eHVItemShapeType);
    void signal_getTempValue(uint8_t* pTempData, CorrectTemp* pCorrectTemp);
    void signal_setIsothermalRuler(float fMaxValue, float fMinValue, int nTempUnitType);
    void signal_setRulerByPhotoData(float fMaxValue, float fMinValue);
    void signal_setRulerLockStutasByPhotoData(bool bIsLock);
    void signal_playPrevious();
    void signal_playNext();
    void signal_encodeFrame(QImage image);
    void signal_takePhoto();
    void signal_recordFinish(bool bIsSuccess);
    void signal_openShutter();
    void signal_switchRange(int nRange);
    void signal_setOtherStopDrawPolygon();

public slots:
    void slot_setTempValueByPhoto();
    void slot_addItem(int nIndex, PublicDefsData::HVItemShapeType eHVItemShapeType);
    void slot_removeItemFromScene(int nIndex, PublicDefsData::HVItemShapeType eHVItemShapeType);
    void slot_removeItem(int nIndex, PublicDefsData::HVItemShapeType eHVItemShapeType);
    void slot_removeMoreItem(MapIndexToTempValueItem mapIndexToTempValueItem);
    void slot_setItemIsSelected(int nIndex, PublicDefsData::HVItemShapeType eHVItemShapeType,
                                bool bIsSelected);
    void slot_setTempValue(int nIndex, PublicDefsData::HVItemShapeType eHVItemShapeType,
                           QString sMaxTempValue, QString sMinTempValue, QString sAverageTempValue);
    void slot_setTempValueData(float fMaxValue, float fMinValue);
    void slot_moveApp(QPoint point);
    void on_btnCloseVideoView_clicked();
    void on_btnFullScreen_clicked();
    void on_btnScaleLeft_clicked();
    void on_btnScaleRight_clicked();
    void slot_mouseMovePoint(QPoint point, PublicDefsData::MouseOutViewType eMouseOutViewType);
    void slot_mousePressed(QPoint point);
    void slot_mouseReleased_Left(QPoint point);
    void slot_mouseReleased_Right(QPoint point);
    void slot_btnPlayPrevious_clicked();
    void slot_btnPlayNext_clicked();
    void slot_btnPlay_clicked();
    void on_btnPlaySpeed_clicked();
    void slot_sliderMoved(int nValue);
    void slot_sliderPressed();
    void slot_sliderReleased();
    void slot_setVideoTime(int64_t nTimeStamp);
    void slot_sendVideoFrameData(QPixmap pixMap, int nCurrentTime);
    void slot_sendPlayFinish();
    void slot_takePhoto();
    void slot_record(bool bIsRecording);
    void slot_openShutter();
    void slot_switchRange(int nRange);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void init();
    void resetDrawing();
    // Modes 1 to 5: cross cursor, shapes not editable while drawing.
    void enterDrawMode(int nMode);
    void finishPolygon();
    void endDrawing();
    void resetItemCounters();
    void showVideoItemName();
    void setPhotoTempData(uint8_t* pTempData);
    void showCursorTemp(QPoint point, bool bClamp, CorrectTemp* pCorrectTemp,
                        const uint8_t* pTempData);
    // Whole-frame statistics: one request at a time; a request meeting an outstanding one is kept
    // (the latest only) and sent after the answer.
    void requestFrameTempValue(const uint8_t* pTempData, CorrectTemp* pCorrectTemp);
    void sendTempValueRequest(const uint8_t* pTempData, std::unique_ptr<CorrectTemp> pSnapshot);
    // The shown material changed: an outstanding answer belongs to the old one and is dropped.
    void discardTempValueRequests();
    void startRecord();
    void stopRecord();
    // The recorder's set-up failed after the click: the recording ends as a failed start does.
    void recordSetUpFailed();
    // The stopped recording's file is finished (or failed and removed).
    void recordFinished(bool bIsSuccess);
    // A recording that could not start: its claimed file goes unless something was written into
    // it, the flags are cleared, the menu is idle again and the failure is reported.
    void abandonRecord(const QString& sPath);
    void setPhotoCorrectTemp(std::unique_ptr<CorrectTemp> pCorrectTemp);
    QImage scaledSrcImage() const;
    void showEmptyCell();
    void showUnreadableCell(const QString& sFileName);
    static QString blockText(PhotoDocument::SaveBlock eBlock);
    void setEmptyPageText(bool bIsUnreadable);
    bool readPhoto(const QString& sPath, ThermalPhotoFile::PhotoFileContent& content,
                   uint8_t* pTempData, PhotoDataParam* pData);
    // Reads and decodes a photo into the cell (LoadImageData's work), keeping what was parsed.
    bool loadPhoto(const QString& sPath, QImage& imageSrc, uint8_t* pTempData,
                   PhotoDocument& document, PhotoDataParam* pData);

    // Constructor arguments.
    int m_nIndex;
    bool m_bIsHideVideoMenu;
    bool m_bIsPlayer;

    QString m_sVideoItemName;
    int m_nDrawMode = 0;
    bool m_bIsDrawing = false;
    QPoint m_pointStart;
    QPoint m_pointPolygonLast;
    QPolygonF m_vPolygonPoint;
    int m_nPolygonPointCount = 0;
    int m_nItemIndex[5] = {1, 1, 1, 1, 1};
    QPoint m_pointMouse;
    PublicDefsData::MouseOutViewType m_eMouseOutViewType = PublicDefsData::MouseOut_Inside;
    float m_fScale = 1.5f;
    QMutex m_mutexFrame;

    TempValueThread* m_pTempValueThread = nullptr;
    uint8_t* m_pTempDataCopy = nullptr;               // frame of the outstanding request
    std::unique_ptr<CorrectTemp> m_pCorrectSnapshot;  // its correction, read by the worker
    bool m_bIsGettingTempValue = false;
    bool m_bDropTempValueAnswer = false;
    std::vector<uint8_t> m_vecPendingTempData;  // request waiting for the outstanding one
    std::unique_ptr<CorrectTemp> m_pPendingSnapshot;
    bool m_bHasPendingRequest = false;
    QMutex m_mutexTempValue;

    uint8_t* m_pTempData = nullptr;
    bool m_bIsHaveTempData = false;
    QVideoPlayer* m_pVideoPlayer = nullptr;
    QString m_sVideoFilePath;
    int m_nPlayStatus = 0;
    int m_nSeekPosition = 0;
    int m_nPlaySpeed = 1;
    QImage m_imageFirstFrame;
    int m_nRecordTimerId = 0;
    int64_t m_nRecordTime = 0;  // as the video holds it, in whole 40 ms slots
    bool m_bIsRecording = false;
    bool m_bIsFinishingRecord = false;  // stopped; the recorder is still finishing the file
    QString m_sRecordFilePath;
    QString m_sPlaySpeed;
    QString m_sTimeTotal;
    QVideoMenuDialog* m_pVideoMenuDialog = nullptr;
    QImage m_imageSrc;
    // The photo shown, as read from its file; closed when the cell shows none.
    PhotoDocument m_photo;
    QString m_sReadFailureText;
    QString m_sSaveFailureText;
    // The empty page stands for a file that could not be read (no "+": nothing is asked for).
    bool m_bIsUnreadableShown = false;
    bool m_bIsFullScreenOffered = true;  // as the page set it (setFullScreenBtnVisible)
    QPointer<CorrectTemp> m_pDeviceCorrectTemp;
    std::unique_ptr<CorrectTemp> m_pPhotoCorrectTemp;
    QMutex m_mutexPlayer;

    // The form.
    QWidget* widgetVideoViewTitle = nullptr;
    QLabel* labelVideoItemName = nullptr;
    QPushButton* btnCloseVideoView = nullptr;
    QWidget* widgetScaleLeft = nullptr;
    QWidget* widgetScaleRight = nullptr;
    QPushButton* btnScaleLeft = nullptr;
    QPushButton* btnScaleRight = nullptr;
    QStackedWidget* stackedWidgetCameraView = nullptr;
    QWidget* pagePhotoView = nullptr;
    QWidget* widgetNoCameraView = nullptr;
    QLabel* labelNoCameraViewIcon = nullptr;
    QLabel* labelNoCameraViewText = nullptr;
    QWidget* pageCameraView = nullptr;
    QCameraGraphicsView* gvCameraView = nullptr;
    QWidget* pageVideoView = nullptr;
    QCameraGraphicsView* gvVideoView = nullptr;
    QWidget* widgetFullScreen = nullptr;
    QWidget* widgetFullScreenArea = nullptr;
    QPushButton* btnFullScreen = nullptr;
    QWidget* widgetPlayerArea = nullptr;
    QLabel* labelTimeCurrent = nullptr;
    QSlider* sliderVideoPlayer = nullptr;
    QLabel* labelTimeTotal = nullptr;
    QPushButton* btnPlayPrevious = nullptr;
    QPushButton* btnPlay = nullptr;
    QPushButton* btnPlayNext = nullptr;
    QPushButton* btnPlaySpeed = nullptr;
};
