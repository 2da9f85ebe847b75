// The document library page: the library folders on the left (the built-in photo folder first,
// then the folders the user imported) and the files of the clicked folder as a grid of tiles on
// the right, with refresh, sorting, select-all, rename, delete and the hand-over of chosen files
// to analysis.
//
// A folder is listed on a worker (entries, kinds, radiometric tests); the grid gets its first 40
// rows when the listing arrives and 15 more each time its scroll bar reaches the bottom. Tile
// widgets exist only for the rows in and near the view: they come from a pool and go back to it
// as the grid scrolls, so a folder of any size costs a bounded number of widgets. The records
// hold what each file shows and whether it is selected; select-all, refresh and delete work on
// the records and touch only the few tiles there are. Thumbnails are made on workers for the
// rows on screen once the view rests on them (a request for a row scrolled past is dropped) and
// kept in a bounded cache. A new listing or the page's destruction
// cancels and joins the workers; results of an older listing are dropped. Deleting runs on a
// worker of its own, file after file, and stops at the first file that cannot be removed.
//
// Paths keep "/" as separator; the file being recorded is found by its canonical path and is
// never renamed or deleted.
#pragma once

#include <QCache>
#include <QHash>
#include <QDir>
#include <QImage>
#include <QMap>
#include <QPair>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

#include "DocumentListing.h"
#include "PublicDefsData.h"

class MaskLayerDialog;
class QAction;
class QDocumentImportTip;
class QDocumentItemWidget;
class QFileSortDialog;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTimer;
class TipMessageBox;
class ToastTip;

class QDocumentWidget : public QWidget {
    Q_OBJECT

public:
    explicit QDocumentWidget(QWidget* parent = nullptr);
    ~QDocumentWidget() override;

    // True from the start of a listing until its records and first tiles are in place.
    bool isListing() const { return m_bIsListing; }
    // True while thumbnails asked of the workers have not come back, or the tiles are about to
    // follow the view (which asks for the thumbnails of the rows it shows).
    bool isMakingThumbnails() const;
    // True while selected files are being deleted.
    bool isDeleting() const { return m_bIsDeleting; }
    // The tile that shows record `nIndex` now (null while the record is far from the view), and
    // how many tile widgets the page has made.
    QDocumentItemWidget* documentItemWidget(int nIndex) const;
    int tileWidgetCount() const { return m_nTileWidgetCount; }
    // Unticks every file: a page that asks for a file starts from no choice, so what the user
    // ticks now is what is handed over (never a tick kept from an earlier pick).
    void clearSelection();

    // What makes a tile's thumbnail on a worker (QDocumentItemWidget::makeThumbnail unless a test
    // watches the work): the file, whether it is a video, and a flag that stops the decode.
    using ThumbnailMaker =
        std::function<QImage(const QString& sFilePath, bool bIsVideo, const std::atomic<bool>*)>;
    void setThumbnailMaker(ThumbnailMaker maker) { m_thumbnailMaker = std::move(maker); }

signals:
    void signal_documentImportAnalysis(QStringList listFilePath, QStringList listFileName);
    void signal_resetAnalysisFileByDelete(QStringList listFilePath);
    void signal_resetAnalysisFileByReName(QString sCurFilePath, QString sCurFileName,
                                          QString sSrcFilePath, QString sSrcFileName);

public slots:
    void slot_moveApp(QPoint point);
    void slot_refreshDocument(QString sFilePath);
    void on_btnImportFile_clicked();
    void on_listWidgetDirectory_itemClicked(QListWidgetItem* item);
    void on_btnDocumentImportAnalysis_clicked();
    void on_btnRefresh_clicked();
    void on_btnReName_clicked();
    void on_btnDeleteFile_clicked();
    void on_btnSeleteAll_clicked();
    void on_btnRanking_clicked();
    void slot_documentItemLoadingByScrollBar(int nValue);
    void slot_documentItemSelected(int nIndex, bool bIsSelected);
    void slot_documentItemDoubleClicked(int nIndex);
    void slot_setFileSortType(PublicDefsData::FileSortType eTypeId);
    void slot_setFileSortOrder(PublicDefsData::FileSortOrderType eTypeId);
    void slot_resetFileSort();
    void slot_deleteDirPath();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    // Form, set-up and texts.
    void setupUi();
    void retranslateUi();
    void initWidget();
    void initDirectory();
    void updateLanguageText();
    void setDocumentPathText(QString sText);

    // Listing and tiles.
    bool loadDocument(QString sDirPath);
    // Called after this page renamed or deleted files: a listing in flight may have read the
    // folder before, and would bring back the old names. It is started again.
    void relistIfListing();
    void clearListing();
    void applyListing(quint64 nGeneration, QMap<int, DocumentItemInfo> records, int nUnshownNames);
    void appendRows(int nEnd);
    void rebuildRows(int nRows);
    void loadMoreDocument();
    // A wheel about to scroll `nDistance` (in scroll-bar units) down: the rows it would pass
    // beyond the bottom are added first.
    void growForWheel(int nDistance);
    void renumberRecords();

    // Tiles over the rows in and near the view, taken from a pool and given back.
    void scheduleTileUpdate();
    void updateTiles();
    QDocumentItemWidget* acquireTile();
    void bindTile(DocumentItemInfo& info);
    void releaseTile(DocumentItemInfo& info);
    void releaseAllTiles();

    // Thumbnails, asked for the rows on screen once the view has rested on them; a request whose
    // row has left the screen is dropped, before its worker decodes anything or between two
    // reads of a video.
    void requestThumbnail(const DocumentItemInfo& info);
    void requestVisibleThumbnails(int nFirst, int nLast);
    void dropThumbnailRequests(int nFirst, int nLast);
    void dropAllThumbnailRequests();
    void applyThumbnail(quint64 nGeneration, quint64 nRequest, int nIndex, QString sFilePath,
                        QImage image, bool bTested, bool bIsHaveTempData);
    // Drops what is cached or asked for `sFilePath`: the name now shows another file.
    void forgetThumbnail(const QString& sFilePath);

    // Selection, count label and buttons.
    void updateSelectionStatus();
    void updateCountText();
    void setFileButtonsEnabled(bool bRename, bool bDelete);

    // Folders.
    void importDirectory(const QString& sDirPath);
    void updateDirectoryTexts();
    void writeDirectories();
    void dirContextMenu(const QPoint& globalPos);

    // Rename and delete.
    bool execMessageBox(TipMessageBox* pBox);
    bool isRecordingFile(const QString& sFilePath) const;
    int findRecordByPath(const QString& sFilePath) const;
    void applyDeleted(const QStringList& listDeleted, bool bOk, const QString& sReason);

    // Toasts of the page.
    void showToast(const QString& sText, int nType);
    void placeToast();
    void placeSortPopup();
    QPoint pageGlobalPos() const;

    // Form.
    QWidget* m_pWidgetDocumentMeun = nullptr;
    QLabel* m_pLabelDocument = nullptr;
    QLabel* m_pLabelImportTip = nullptr;
    QLabel* m_pLabelImport = nullptr;
    QListWidget* m_pListWidgetDirectory = nullptr;
    QStackedWidget* m_pStackedWidgetDocument = nullptr;
    QWidget* m_pPageNoDocument = nullptr;
    QLabel* m_pLabelNoneDirectory = nullptr;
    QLabel* m_pLabelTip1 = nullptr;
    QLabel* m_pLabelTip2 = nullptr;
    QPushButton* m_pBtnImportFile = nullptr;
    QWidget* m_pPageDocumentList = nullptr;
    QLabel* m_pLabelDocumentPath = nullptr;
    QPushButton* m_pBtnDocumentImportAnalysis = nullptr;
    QPushButton* m_pBtnRefresh = nullptr;
    QPushButton* m_pBtnReName = nullptr;
    QPushButton* m_pBtnDeleteFile = nullptr;
    QPushButton* m_pBtnSeleteAll = nullptr;
    QPushButton* m_pBtnRanking = nullptr;
    QListWidget* m_pListWidgetDocument = nullptr;
    QLabel* m_pLabelDocumentCount = nullptr;

    // State.
    QVector<QPair<QListWidgetItem*, QString>> m_vecDirectory;
    QMap<int, DocumentItemInfo> m_mapDocumentItem;
    QVector<int> m_vecSelectedIndex;
    int m_nLoadedCount = 0;
    bool m_bIsSelectAll = false;
    int m_nDocumentCount = 0;
    int m_nSelectedCount = 0;
    int m_nUnshownNames = 0;  // files of the folder whose names cannot be shown (not UTF-8)
    ToastTip* m_pToastTip = nullptr;
    QDir::SortFlag m_nSortFlag = QDir::Name;
    bool m_bIsAscending = true;
    QDir::SortFlag m_nCurSortFlag = QDir::Name;
    bool m_bIsCurAscending = true;
    QDocumentImportTip* m_pImportTip = nullptr;
    QFileSortDialog* m_pFileSortDialog = nullptr;
    QMenu* m_pDirMenu = nullptr;
    QAction* m_pDeleteDirAction = nullptr;
    QListWidgetItem* m_pCurDirItem = nullptr;
    QString m_sCurDirPath;
    QListWidgetItem* m_pMenuDirItem = nullptr;
    QListWidgetItem* m_pClickedDirItem = nullptr;
    MaskLayerDialog* m_pMaskLayer = nullptr;

    // Workers and thumbnails.
    std::unique_ptr<DocumentWorkers> m_pWorkers;
    quint64 m_nListingGeneration = 0;
    bool m_bIsListing = false;
    QTimer* m_pTileTimer = nullptr;
    QTimer* m_pThumbnailTimer = nullptr;  // asks for the rows on screen once the view rests
    int m_nVisibleFirst = 0;              // rows on screen at the last placing of the tiles
    int m_nVisibleLast = -1;
    QCache<QString, QImage> m_thumbnailCache;
    struct ThumbnailRequest {
        quint64 nRequest = 0;
        int nIndex = 0;  // the record it was asked for
        std::shared_ptr<std::atomic<bool>> pDropped;
    };
    QHash<QString, ThumbnailRequest> m_hashThumbnailPending;  // path -> its request in flight
    quint64 m_nThumbnailRequest = 0;  // number of the last thumbnail asked for
    ThumbnailMaker m_thumbnailMaker;
    // Path -> number of the last request made before the path was renamed away or onto: answers
    // to those requests show another file.
    QHash<QString, quint64> m_hashThumbnailForgotten;
    int m_nWindowFirst = 0;  // records with a tile: [first, last]
    int m_nWindowLast = -1;
    QVector<QDocumentItemWidget*> m_vecFreeTiles;  // made, hidden, ready for another record
    int m_nTileWidgetCount = 0;

    // Deleting files (its own worker: a new listing does not stop a delete under way).
    std::unique_ptr<DocumentWorkers> m_pDeleteWorker;
    bool m_bIsDeleting = false;
    int m_nDeleteDone = 0;
    int m_nDeleteTotal = 0;
};
