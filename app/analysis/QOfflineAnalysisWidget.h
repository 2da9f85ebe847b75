// The offline analysis page: photos and videos sent over from the document library, listed as
// tiles; the opened file in an analysis cell, or two photos side by side in comparison mode; the
// isotherm ruler and a readout list per cell; save in place, save as and CSV export.
#pragma once

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "ThermalPhotoFile.h"

class QFileItemWidget;
class QFrame;
class QHBoxLayout;
class QIsothermalRulerWidget;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTempValueWidget;
class QVBoxLayout;
class QVideoViewWidget;
class ToastTip;
class QFileSystemWatcher;

// One entry of the photo or video list.
struct FileItemInfo {
    int nIndex = -1;    // the record's key
    QString sFilePath;  // "/"-separated, cleaned
    QString sFileName;  // as the library gave it
    bool bIsVideo = false;
    QListWidgetItem* pItem = nullptr;  // its tile, null while none was made
    QString sKeyPath;  // the identity that duplicates, deletions and renames compare
};

class QOfflineAnalysisWidget : public QWidget {
    Q_OBJECT

public:
    explicit QOfflineAnalysisWidget(QWidget* parent = nullptr);
    ~QOfflineAnalysisWidget() override;

    void setPageActive(bool bIsActive);

    // The short pause before each tile is made (10 ms of events without user input); tests
    // replace it. An empty function restores it.
    static void setTilePauseHook(std::function<void()> hook);

    // The identity of a file for the lists: its canonical path, or, once it is gone, its
    // folder's canonical path and its name (the cleaned absolute path when that is gone too).
    static QString fileKeyPath(const QString& sFilePath);
    // -1 skipped, 0 photo, 1 video: a name containing ".png", else one of the video suffixes.
    static int fileKindByName(const QString& sFileName);

    // Read access for the window and tests.
    QVideoViewWidget* getVideoViewWidget() const { return m_pVideoViewWidget; }
    QVideoViewWidget* getVideoViewWidgetContrast() const { return m_pVideoViewWidgetContrast; }
    QTempValueWidget* getTempValueWidget() const { return m_pTempValueWidget; }
    QTempValueWidget* getTempValueWidgetContrast() const { return m_pTempValueWidgetContrast; }
    QIsothermalRulerWidget* getRuler() const { return widgetIsothermalRulerByOffine; }
    ToastTip* getToastTip() const { return m_pToastTip; }
    QListWidget* getPhotoList() const { return listWidgetPhotoFileByOffine; }
    QListWidget* getVideoList() const { return listWidgetVideoFileByOffine; }
    const QMap<int, FileItemInfo>& getPhotoRecords() const { return m_mapPhotoFileItem; }
    const QMap<int, FileItemInfo>& getVideoRecords() const { return m_mapVideoFileItem; }
    const FileItemInfo& getCurFileItemInfo() const { return m_curFileItemInfo; }
    const RulerParam& getRulerParam() const { return m_rulerParam; }
    int getFileMode() const { return m_nFileMode; }
    bool isContrast() const { return m_bIsContrast; }
    bool isSelectContrastPhoto() const { return m_bIsSelectContrastPhoto; }
    bool isShowPhoto() const { return m_bIsShowPhoto; }

signals:
    void signal_moveApp(QPoint point);
    void signal_deleteTVItem();
    void signal_setMoveByOffline();
    void signal_closeVideoView();
    void signal_setSelectPhoto();
    void signal_setOfflineTitleStatus(bool bIsEnabeld, bool bIsVideo);
    // Why Save and Save as cannot act on the photo shown; empty where they can.
    void signal_setOfflineSaveStatus(QString sSaveBlock, QString sSaveAsBlock);
    void signal_refreshDocument(QString sFilePath);

public slots:
    void slot_moveApp(QPoint point);
    void slot_setSelectFileByOfflineAnalysis(QStringList listFilePath, QStringList listFileName);
    void slot_btnOfflineMove();
    void slot_btnOfflineTrack();
    void slot_btnOfflinePoint();
    void slot_btnOfflineLine();
    void slot_btnOfflineRectangle();
    void slot_btnOfflineCircle();
    void slot_btnOfflinePolygon();
    void slot_btnOfflineEnlarge();
    void slot_btnOfflineZoomout();
    void slot_btnOfflineTurn();
    void slot_btnOfflineFlipHorizontal();
    void slot_btnOfflineFlipVertically();
    void slot_btnOfflineSave();
    void slot_btnOfflineSaveAs();
    void slot_btnOfflineExportCVS();
    void slot_btnOfflineContrast(bool bIsOpen);
    void slot_scaleLeft(int nIndex);
    void slot_scaleRight(int nIndex);
    void slot_fullScreenByVideo(int nPageIndex, QString sName);
    void slot_closeVideoView();
    void slot_setMoveByOffline();
    void slot_setSelectPhoto();
    void slot_setTempValueFromRuler(float fMaxTemp, float fMinTemp, bool bIsSetting);
    void slot_setRulerLockStutasByPhotoData(bool bIsLock);
    void slot_playPrevious();
    void slot_playNext();
    void slot_resetTemperatureUnit(int nTemperatureUnitId);
    void slot_resetAnalysisFileByDelete(QStringList listFilePath);
    void slot_resetAnalysisFileByReName(QString sCurFilePath, QString sCurFileName,
                                        QString sSrcFilePath, QString sSrcFileName);
    void on_btnDeleteFileItem_clicked();
    void on_btnPhotoFileByOffine_clicked();
    void on_btnVideoFileByOffine_clicked();
    void slot_photoFileItemLoadingByScrollBar(int nValue);
    void slot_videoFileItemLoadingByScrollBar(int nValue);
    void slot_listWidgetPhotoFileByOffine_itemClicked(QListWidgetItem* item);
    void slot_listWidgetVideoFileByOffine_itemClicked(QListWidgetItem* item);
    void on_btnDeleteTVItemByOffine_clicked();
    void slot_setDeleteBtnEnabled();
    void slot_setOtherStopDrawPolygon();
    void slot_setOtherStopDrawPolygonByContrast();

protected:
    void changeEvent(QEvent* event) override;

private:
    // One of the two lists with its members.
    struct FileList {
        QListWidget* pListWidget;
        QMap<int, FileItemInfo>& mapRecords;
        int& nFileCount;
        int& nFileIndex;
        int& nItemLoadCount;
        int& nCurRow;
        bool bIsVideo;
    };
    FileList photoList();
    FileList videoList();

    void setupUi();
    void retranslateUi();
    void init();
    static void tilePause();
    void setupFileList(QListWidget* pList);
    void resetTitles();
    // The mode on the left cell, and on the right one in comparison mode.
    void setDrawingMode(void (QVideoViewWidget::*pSetMode)());
    void showToast(const QString& sText, QWidget* pOver, int nYOffset, bool bHideOnDeactivate);
    // The tool bar's state, and with it what Save and Save as can do for the photo chosen.
    void setTitleStatus(bool bIsEnable, bool bIsVideo);
    void updateSaveStatus();
    void loadContrastPhoto(const QStringList& listFilePath, const QStringList& listFileName);
    void leaveContrastLayout();

    void addPhotoFileItem(QStringList listFilePath, QStringList listFileName);
    void addVideoFileItem(QStringList listFilePath, QStringList listFileName);
    void addFileItems(FileList list, const QStringList& listFilePath,
                      const QStringList& listFileName);
    void loadPhotoFileItem();
    void loadVideoFileItem();
    // Gives tiles to the first tileless records (in key order) until the list holds nMinTiles
    // tiles or every record has one; at most nMaxNew new tiles.
    void loadFileItems(FileList list, int nMinTiles, int nMaxNew);
    QListWidgetItem* createTile(FileList list, const FileItemInfo& record);
    void refreshPhotoFileItem(QString sFilePath);
    // Removes the record (and its tile); true when it was the list's current item.
    bool removeRecord(FileList list, int nKey);
    // The same without giving the freed place to tileless records (many removals in a row).
    bool takeRecord(FileList list, int nKey);
    void afterPhotoRemoved(bool bWasCurrent);
    void afterVideoRemoved(bool bWasCurrent);
    void setPhotoListEmpty();
    void setVideoListEmpty();
    void switchRulerOff();
    void openVideoRow(int nRow);
    int findRecordByKeyPath(const QMap<int, FileItemInfo>& map, const QString& sKeyPath) const;
    static QHash<QString, int> recordsByKeyPath(const QMap<int, FileItemInfo>& map);
    // fileKeyPath() of a file that was just removed, each folder resolved once through
    // `pCanonicalDirs` (folder -> its canonical path).
    static QString removedFileKeyPath(const QString& sFilePath,
                                      QHash<QString, QString>* pCanonicalDirs);
    bool isRecordingFile(const QString& sKeyPath) const;
    // Opens the video of a tile in the left cell; a video that cannot be read is said.
    void showVideoOfTile(QFileItemWidget* pTile);

    // The form.
    QHBoxLayout* horizontalLayoutMain = nullptr;
    QWidget* widgetOffineFileMenu = nullptr;
    QLabel* labelOffineAnalysis = nullptr;
    QPushButton* btnDeleteFileItem = nullptr;
    QPushButton* btnPhotoFileByOffine = nullptr;
    QPushButton* btnVideoFileByOffine = nullptr;
    QFrame* linePhotoFileByOffine = nullptr;
    QFrame* lineVideoFileByOffine = nullptr;
    QStackedWidget* stackedWidgetFileByOffine = nullptr;
    QWidget* pagePhotoFileByOffine = nullptr;
    QListWidget* listWidgetPhotoFileByOffine = nullptr;
    QWidget* pageVideoFileByOffine = nullptr;
    QListWidget* listWidgetVideoFileByOffine = nullptr;
    QWidget* pageNoPhotoFileByOffine = nullptr;
    QLabel* labelNoPhotoFileByOffine = nullptr;
    QWidget* pageNoVideoFileByOffine = nullptr;
    QLabel* labelNoVideoFileByOffine = nullptr;
    QStackedWidget* stackedWidgetOfflineAnalysis = nullptr;
    QWidget* pageNoFileByOffline = nullptr;
    QLabel* labelNoFileByOffine = nullptr;
    QLabel* labelTip1ByOffine = nullptr;
    QLabel* labelTip2ByOffine = nullptr;
    QWidget* pageOfflineAnalysis = nullptr;
    QStackedWidget* stackedWidgetOffineView = nullptr;
    QWidget* pageOffineView = nullptr;
    QWidget* widgetOffineGV = nullptr;
    QHBoxLayout* horizontalLayoutOffineViewGV = nullptr;
    QIsothermalRulerWidget* widgetIsothermalRulerByOffine = nullptr;
    QWidget* widgetTemperatureValueByOffine = nullptr;
    QLabel* labelOffineTempValShowTitle = nullptr;
    QPushButton* btnDeleteTVItemByOffine = nullptr;
    QScrollArea* saOffineTempValueShow = nullptr;
    QWidget* sawcOffineTempValueShow = nullptr;
    QVBoxLayout* verticalLayoutTempValueShowByOffine = nullptr;

    int m_nFileMode = 0;
    int m_nPhotoFileCount = 0;
    int m_nVideoFileCount = 0;
    int m_nPhotoFileIndex = 0;
    int m_nVideoFileIndex = 0;
    int m_nPhotoItemLoadCount = 0;
    int m_nVideoItemLoadCount = 0;
    int m_nCurPhotoRow = -1;
    int m_nCurVideoRow = -1;
    QMap<int, FileItemInfo> m_mapPhotoFileItem;
    QMap<int, FileItemInfo> m_mapVideoFileItem;
    QVideoViewWidget* m_pVideoViewWidget = nullptr;
    QVideoViewWidget* m_pVideoViewWidgetContrast = nullptr;
    QTempValueWidget* m_pTempValueWidget = nullptr;
    QTempValueWidget* m_pTempValueWidgetContrast = nullptr;
    bool m_bIsFileMenuCollapsed = false;
    bool m_bIsTempValueCollapsed = false;
    bool m_bIsContrast = false;
    bool m_bIsSelectContrastPhoto = false;
    FileItemInfo m_curFileItemInfo;
    ToastTip* m_pToastTip = nullptr;
    // Watches the file of the photo shown, so Save turns off as soon as another program changes it.
    QFileSystemWatcher* m_pPhotoWatcher = nullptr;
    // What opening a file last said (a file that could not be read, a part of a photo not read);
    // an import that opened it says this rather than that it imported.
    QString m_sOpenMessage;
    QString m_sContrastFileName;
    bool m_bIsShowPhoto = false;
    RulerParam m_rulerParam;
    int m_nRulerParamUnit = 0;  // unit of m_rulerParam's bounds
    QMutex m_mutexPhotoItem;
    QMutex m_mutexVideoItem;
};
