// The offline page's photo and video lists: import, lazy tiles, opening, previous/next, the
// page's delete button and the reactions to the library's deletions and renames.
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>

#include <mutex>

#include "AppSettings.h"
#include "QCameraGraphicsView.h"
#include "QFileItemWidget.h"
#include "QIsothermalRulerWidget.h"
#include "QOfflineAnalysisWidget.h"
#include "QTempValueWidget.h"
#include "QVideoViewWidget.h"
#include "ToastTip.h"

namespace {

// Used in three ways: the tiles an import builds at once, the batch added when a list is scrolled
// to its end, and the number of tiles refilled after a removal.
constexpr int kTilesAhead = 6;
constexpr int kToastYOffset = 83;

}  // namespace

// The bundle lets one set of helpers serve both lists. It is passed by value, so its map and
// counters have to refer to the page's own members: afterPhotoRemoved() reads m_nPhotoFileCount
// right after takeRecord() has lowered it through the bundle. The last field tells the helpers
// that these are photos.
QOfflineAnalysisWidget::FileList QOfflineAnalysisWidget::photoList() {
    return {listWidgetPhotoFileByOffine,
            m_mapPhotoFileItem,
            m_nPhotoFileCount,
            m_nPhotoFileIndex,
            m_nPhotoItemLoadCount,
            m_nCurPhotoRow,
            false};
}

// The counterpart of photoList(), with the fields in the same order. The initialiser goes by
// position, so a change of that order must be made in both.
QOfflineAnalysisWidget::FileList QOfflineAnalysisWidget::videoList() {
    return {listWidgetVideoFileByOffine,
            m_mapVideoFileItem,
            m_nVideoFileCount,
            m_nVideoFileIndex,
            m_nVideoItemLoadCount,
            m_nCurVideoRow,
            true};
}

// Gives the identity by which a file is compared, so that two spellings of one path match. If
// /a/link points to /b, then /a/link/x.png and /b/x.png both give /b/x.png.
QString QOfflineAnalysisWidget::fileKeyPath(const QString& sFilePath) {
    const QFileInfo info(QDir::cleanPath(sFilePath));
    const QString sCanonical = info.canonicalFilePath();
    if (!sCanonical.isEmpty()) {
        return sCanonical;
    }
    // canonicalFilePath() is empty for a file that does not exist. The folder may still resolve,
    // so a file that was just renamed or deleted keeps the identity it had.
    const QString sDir = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (!sDir.isEmpty()) {
        return sDir + QLatin1Char('/') + info.fileName();
    }
    return QDir::cleanPath(info.absoluteFilePath());
}

// Returns 0 for a photo, 1 for a video and -1 for neither. The first two equal the values of
// m_nFileMode, and the rename slot compares them directly. The match is case sensitive, and the
// photo suffix is tested first.
int QOfflineAnalysisWidget::fileKindByName(const QString& sFileName) {
    if (sFileName.contains(QStringLiteral(".png"))) {
        return 0;
    }
    static const char* const kVideoSuffixes[] = {".mp4", ".mpeg", ".avi", ".wmv", ".mov",
                                                 ".flv", ".mkv",  ".rm",  ".rmvb"};
    for (const char* sSuffix : kVideoSuffixes) {
        if (sFileName.contains(QLatin1String(sSuffix))) {
            return 1;
        }
    }
    return -1;
}

// A linear scan, good for a single lookup such as a rename. For many paths recordsByKeyPath()
// builds a hash instead. The result is the map key, or -1 if no record has this identity.
int QOfflineAnalysisWidget::findRecordByKeyPath(const QMap<int, FileItemInfo>& map,
                                                const QString& sKeyPath) const {
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it->sKeyPath == sKeyPath) {
            return it.key();
        }
    }
    return -1;
}

// pCanonicalDirs is a cache owned by the caller and must outlive the whole batch. With 3000 paths
// from one folder, the folder is resolved at the first and found in the cache for the other 2999.
QString QOfflineAnalysisWidget::removedFileKeyPath(const QString& sFilePath,
                                                   QHash<QString, QString>* pCanonicalDirs) {
    // A removed file has no canonical path of its own; it was a regular file (the library lists
    // no links), so its identity is its folder's canonical path and its name, as fileKeyPath()
    // gives it.
    const QFileInfo info(QDir::cleanPath(sFilePath));
    const QString sDir = info.absolutePath();
    auto found = pCanonicalDirs->find(sDir);
    if (found == pCanonicalDirs->end()) {
        // An empty result is stored too, so a folder that is gone as well is not asked for again
        // with every file.
        found = pCanonicalDirs->insert(sDir, QFileInfo(sDir).canonicalFilePath());
    }
    if (found->isEmpty()) {
        return QDir::cleanPath(info.absoluteFilePath());
    }
    return *found + QLatin1Char('/') + info.fileName();
}

// Inverts a record map into identity to map key. It is a snapshot: it must be built again once
// records have been added, removed or renamed.
QHash<QString, int> QOfflineAnalysisWidget::recordsByKeyPath(const QMap<int, FileItemInfo>& map) {
    QHash<QString, int> keys;
    keys.reserve(map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        keys.insert(it->sKeyPath, it.key());
    }
    return keys;
}

// sKeyPath must already come from fileKeyPath(), since only the recording's path is normalised
// here.
bool QOfflineAnalysisWidget::isRecordingFile(const QString& sKeyPath) const {
    return g_recordingState.bIsRecording && !g_recordingState.sFilePath.isEmpty() &&
           fileKeyPath(g_recordingState.sFilePath) == sKeyPath;
}

// ---- import -------------------------------------------------------------------------------------

void QOfflineAnalysisWidget::slot_setSelectFileByOfflineAnalysis(QStringList listFilePath,
                                                                 QStringList listFileName) {
    // The same slot receives the choice of a comparison photo. That choice goes to
    // loadContrastPhoto() and never into the lists; the flag is cleared first, so the next
    // selection is an ordinary import.
    if (m_bIsSelectContrastPhoto && m_bIsContrast) {
        m_bIsSelectContrastPhoto = false;
        if (!listFilePath.isEmpty() && listFilePath.size() == listFileName.size()) {
            loadContrastPhoto(listFilePath, listFileName);
        }
        return;
    }
    m_bIsSelectContrastPhoto = false;
    // Emptied so that a message found at the end comes from an opening during this import and not
    // from an earlier one.
    m_sOpenMessage.clear();

    QStringList listNewPhotoPath, listNewPhotoName, listNewVideoPath, listNewVideoName;
    // Thousands of files may come at once: the identities known so far are one set.
    QSet<QString> setKnownKeys;
    for (const auto* pMap : {&m_mapPhotoFileItem, &m_mapVideoFileItem}) {
        for (const FileItemInfo& record : *pMap) {
            setKnownKeys.insert(record.sKeyPath);
        }
    }
    // Resolved once before the loop, because fileKeyPath() asks the file system. An empty key
    // means that no recording has to be left out.
    const QString sRecordingKey =
        g_recordingState.bIsRecording && !g_recordingState.sFilePath.isEmpty()
            ? fileKeyPath(g_recordingState.sFilePath)
            : QString();
    // Paths and names are paired by position; if the lists differ in length, the surplus entries
    // are ignored.
    const int nCount = qMin(listFilePath.size(), listFileName.size());
    for (int i = 0; i < nCount; ++i) {
        const QString& sName = listFileName[i];
        const int nKind = fileKindByName(sName);
        if (nKind < 0) {
            continue;
        }
        const QString sKey = fileKeyPath(listFilePath[i]);
        if ((!sRecordingKey.isEmpty() && sKey == sRecordingKey) || setKnownKeys.contains(sKey)) {
            continue;
        }
        // Entering the key at once also drops duplicates within this selection: of two paths to
        // the same file, only the first is imported.
        setKnownKeys.insert(sKey);
        (nKind == 0 ? listNewPhotoPath : listNewVideoPath) << QDir::cleanPath(listFilePath[i]);
        (nKind == 0 ? listNewPhotoName : listNewVideoName) << sName;
    }

    // Videos are handled before photos. When a selection holds both, the photo button's slot runs
    // last, so the page ends on the photo list.
    if (!listNewVideoPath.isEmpty()) {
        btnDeleteFileItem->show();
        addVideoFileItem(listNewVideoPath, listNewVideoName);
        on_btnVideoFileByOffine_clicked();
        if (m_bIsContrast) {
            m_pVideoViewWidgetContrast->on_btnCloseVideoView_clicked();
        }
    } else if (m_nFileMode == 0 && m_nPhotoFileCount == 0) {
        on_btnPhotoFileByOffine_clicked();
        btnDeleteFileItem->hide();
    }
    if (!listNewPhotoPath.isEmpty()) {
        btnDeleteFileItem->show();
        stackedWidgetFileByOffine->setCurrentIndex(0);
        addPhotoFileItem(listNewPhotoPath, listNewPhotoName);
        on_btnPhotoFileByOffine_clicked();
    } else if (listNewVideoPath.isEmpty() && m_nFileMode == 0 && m_nPhotoFileCount == 0) {
        btnDeleteFileItem->hide();
        stackedWidgetFileByOffine->setCurrentIndex(2);
    }
    // The opening slots leave their failure or notice text in m_sOpenMessage. It takes the place
    // of the success toast, which would otherwise cover the more important message.
    if (!m_sOpenMessage.isEmpty()) {
        showToast(m_sOpenMessage, m_pVideoViewWidget, kToastYOffset, false);
        return;
    }
    showToast(listNewPhotoPath.isEmpty() && listNewVideoPath.isEmpty() ? tr("没有新文件导入")
                                                                       : tr("导入文件成功"),
              m_pVideoViewWidget, kToastYOffset, false);
}

void QOfflineAnalysisWidget::addPhotoFileItem(QStringList listFilePath, QStringList listFileName) {
    addFileItems(photoList(), listFilePath, listFileName);
}

void QOfflineAnalysisWidget::addVideoFileItem(QStringList listFilePath, QStringList listFileName) {
    addFileItems(videoList(), listFilePath, listFileName);
}

// Makes one record per file and tiles only while the list has fewer than kTilesAhead. Ten files
// imported into an empty list give ten records and six tiles; loadFileItems() builds the other
// four when needed.
void QOfflineAnalysisWidget::addFileItems(FileList list, const QStringList& listFilePath,
                                          const QStringList& listFileName) {
    for (int i = 0; i < listFilePath.size(); ++i) {
        // Tiles are made for the first records only; the rest follow as the list is scrolled.
        // The pause comes before the record exists, so nothing that runs in it meets a record
        // half made.
        if (list.nItemLoadCount < kTilesAhead) {
            // Skipped for records that get no tile, so a large import does not pause once per
            // file.
            tilePause();
        }
        FileItemInfo record;
        // The index is both the record's map key and the number its tile carries. The counter only
        // goes up here and removals leave it alone, so the key of a removed record is not given to
        // a later file.
        record.nIndex = list.nFileIndex;
        record.sFilePath = listFilePath[i];
        record.sFileName = listFileName[i];
        record.bIsVideo = list.bIsVideo;
        record.sKeyPath = fileKeyPath(record.sFilePath);
        // The count is tested again because code that runs in the pause may have changed it. A
        // record left without a tile must have a null pItem, as that is how loadFileItems() finds
        // it.
        if (list.nItemLoadCount < kTilesAhead) {
            record.pItem = createTile(list, record);
        }
        list.mapRecords.insert(record.nIndex, record);
        ++list.nFileCount;
        ++list.nFileIndex;
    }
}

// Builds the list row and its widget and counts the tile, but does not touch the record. The
// caller has to store the returned item in pItem, or the record would be given a second tile
// later.
QListWidgetItem* QOfflineAnalysisWidget::createTile(FileList list, const FileItemInfo& record) {
    auto* pItem = new QListWidgetItem;
    pItem->setSizeHint(QSize(268, 268));
    list.pListWidget->addItem(pItem);
    auto* pTile = new QFileItemWidget(list.pListWidget);
    pTile->setFileItem(record.nIndex, record.sFileName, record.sFilePath, record.bIsVideo);
    // Qt attaches a widget only to an item that is already in the list, so addItem() has to come
    // first. The list owns both from here on.
    list.pListWidget->setItemWidget(pItem, pTile);
    ++list.nItemLoadCount;
    return pItem;
}

// Gives tiles to tileless records in key order until the list has nMinTiles in all or nMaxNew were
// added. With 20 records and 6 tiles, limits of 12 and 6 build tiles for the 7th to the 12th
// record. Walking in key order keeps the rows in import order.
void QOfflineAnalysisWidget::loadFileItems(FileList list, int nMinTiles, int nMaxNew) {
    int nNew = 0;
    for (auto it = list.mapRecords.begin(); it != list.mapRecords.end(); ++it) {
        if (nNew >= nMaxNew || list.nItemLoadCount >= nMinTiles) {
            break;
        }
        if (it->pItem == nullptr) {
            it->pItem = createTile(list, *it);
            ++nNew;
        }
    }
}

void QOfflineAnalysisWidget::loadPhotoFileItem() {
    FileList list = photoList();
    // The target is worked out before the call, from the present number of tiles, so it does not
    // move while createTile() raises the counter.
    loadFileItems(list, list.nItemLoadCount + kTilesAhead, kTilesAhead);
}

void QOfflineAnalysisWidget::loadVideoFileItem() {
    FileList list = videoList();
    loadFileItems(list, list.nItemLoadCount + kTilesAhead, kTilesAhead);
}

// Reaching the end of the scroll range asks for the next batch. The new tiles extend the range, so
// the next batch waits until the user reaches the new end.
void QOfflineAnalysisWidget::slot_photoFileItemLoadingByScrollBar(int nValue) {
    if (nValue == listWidgetPhotoFileByOffine->verticalScrollBar()->maximum()) {
        loadPhotoFileItem();
    }
}

void QOfflineAnalysisWidget::slot_videoFileItemLoadingByScrollBar(int nValue) {
    if (nValue == listWidgetVideoFileByOffine->verticalScrollBar()->maximum()) {
        loadVideoFileItem();
    }
}

// Fills the tile of one photo again from its record. A record without a tile is passed over, since
// createTile() will fill its tile when it is made.
void QOfflineAnalysisWidget::refreshPhotoFileItem(QString sFilePath) {
    const QString sKey = fileKeyPath(sFilePath);
    for (const FileItemInfo& record : m_mapPhotoFileItem) {
        if (record.sKeyPath != sKey || record.pItem == nullptr) {
            continue;
        }
        auto* pTile =
            qobject_cast<QFileItemWidget*>(listWidgetPhotoFileByOffine->itemWidget(record.pItem));
        if (pTile != nullptr) {
            pTile->setFileItem(record.nIndex, record.sFileName, record.sFilePath, false);
        }
    }
}

// ---- the two list buttons -----------------------------------------------------------------------

void QOfflineAnalysisWidget::switchRulerOff() {
    widgetIsothermalRulerByOffine->setRulerLockStatus(false);
    widgetIsothermalRulerByOffine->setRulerVisible(false, true);
}

// Switches the page to photos and opens the remembered one. On the left stack, page 0 is the photo
// list, 1 the video list, 2 the empty photo page and 3 the empty video page; on the main stack, 0
// is the page without a file and 1 the view.
void QOfflineAnalysisWidget::on_btnPhotoFileByOffine_clicked() {
    btnPhotoFileByOffine->setEnabled(false);
    btnVideoFileByOffine->setEnabled(true);
    linePhotoFileByOffine->show();
    lineVideoFileByOffine->hide();
    widgetIsothermalRulerByOffine->setRulerLockBtnEnabled(true);
    m_nFileMode = 0;
    if (m_nPhotoFileCount == 0) {
        btnDeleteFileItem->hide();
        stackedWidgetFileByOffine->setCurrentIndex(2);
        stackedWidgetOfflineAnalysis->setCurrentIndex(0);
        switchRulerOff();
        setTitleStatus(false, false);
        return;
    }
    btnDeleteFileItem->show();
    stackedWidgetFileByOffine->setCurrentIndex(0);
    // A row of -1 means that no photo has been chosen yet or that the list was emptied, so the
    // first one is taken.
    if (m_nCurPhotoRow == -1) {
        m_nCurPhotoRow = 0;
    }
    QListWidgetItem* pItem = listWidgetPhotoFileByOffine->item(m_nCurPhotoRow);
    if (pItem != nullptr) {
        listWidgetPhotoFileByOffine->setCurrentItem(pItem);
        // setCurrentItem() only moves the selection and does not emit itemClicked, so the slot is
        // called directly to open the file.
        slot_listWidgetPhotoFileByOffine_itemClicked(pItem);
    }
}

void QOfflineAnalysisWidget::on_btnVideoFileByOffine_clicked() {
    btnPhotoFileByOffine->setEnabled(true);
    btnVideoFileByOffine->setEnabled(false);
    linePhotoFileByOffine->hide();
    lineVideoFileByOffine->show();
    widgetIsothermalRulerByOffine->setRulerLockBtnEnabled(false);
    if (m_nVideoFileCount == 0) {
        m_pVideoViewWidget->setPlayPreviousNextStatus(0);
        m_nFileMode = 1;
        btnDeleteFileItem->hide();
        stackedWidgetFileByOffine->setCurrentIndex(3);
        stackedWidgetOfflineAnalysis->setCurrentIndex(0);
        switchRulerOff();
        setTitleStatus(false, true);
        return;
    }
    // Comparison is closed before m_nFileMode changes, so slot_closeVideoView() still runs under
    // the mode the page had.
    if (m_bIsContrast) {
        slot_closeVideoView();
    }
    m_nFileMode = 1;
    btnDeleteFileItem->show();
    stackedWidgetFileByOffine->setCurrentIndex(1);
    if (m_nCurVideoRow == -1) {
        m_nCurVideoRow = 0;
    }
    QListWidgetItem* pItem = listWidgetVideoFileByOffine->item(m_nCurVideoRow);
    if (pItem != nullptr) {
        listWidgetVideoFileByOffine->setCurrentItem(pItem);
        slot_listWidgetVideoFileByOffine_itemClicked(pItem);
    }
}

// ---- opening ------------------------------------------------------------------------------------

void QOfflineAnalysisWidget::slot_listWidgetPhotoFileByOffine_itemClicked(QListWidgetItem* item) {
    // A call that cannot take the lock at once is dropped and not queued. Waiting could hang the
    // page if the opening that holds the lock is further up the same call stack.
    std::unique_lock<QMutex> guard(m_mutexPhotoItem, std::try_to_lock);
    if (!guard.owns_lock()) {
        qDebug() << "slot_listWidgetPhotoFileByOffine_itemClicked:failed";
        return;
    }
    qDebug() << "slot_listWidgetPhotoFileByOffine_itemClicked:success";
    m_pVideoViewWidget->setPlayerAreaVisible(false);
    auto* pTile = qobject_cast<QFileItemWidget*>(listWidgetPhotoFileByOffine->itemWidget(item));
    if (pTile == nullptr) {
        return;
    }
    m_nCurPhotoRow = listWidgetPhotoFileByOffine->row(item);
    // This is a copy of the record, not a reference. The rename slot therefore has to update it
    // separately, and the delete slot recognises the shown photo by its nIndex.
    m_curFileItemInfo = m_mapPhotoFileItem.value(pTile->itemIndex());
    qDebug() << "选择的文件路径:" << m_curFileItemInfo.sFilePath;
    m_pTempValueWidget->clearTempValueItem();
    // The scene size and ruler parameters are reset before the read, so nothing of the previous
    // photo's setup carries over to this one.
    m_pVideoViewWidget->getCameraView()->setSceneSize(288, 384);
    m_rulerParam = RulerParam();
    PhotoDataParam data;
    const bool bIsRead = m_pVideoViewWidget->showPhoto(m_curFileItemInfo.sFilePath,
                                                       m_curFileItemInfo.sFileName, &data);
    // The view is brought up even after a failed read, so the user sees the empty cell with the
    // file's name and not the previous page.
    stackedWidgetOfflineAnalysis->setCurrentIndex(1);
    stackedWidgetOffineView->setCurrentIndex(0);
    if (!bIsRead) {
        // The cell stays empty under the file's name; nothing is offered that would write it.
        switchRulerOff();
        m_bIsShowPhoto = false;
        setTitleStatus(false, false);
        // Kept in the member as well as shown, because an import that led here shows it again in
        // place of its own success toast.
        m_sOpenMessage = m_pVideoViewWidget->readFailureText();
        showToast(m_sOpenMessage, m_pVideoViewWidget, kToastYOffset, true);
        return;
    }
    widgetIsothermalRulerByOffine->setColorizeType(
        static_cast<PublicDefsData::ColorizeType>(data.nColorizeId));
    m_bIsShowPhoto = true;
    setTitleStatus(true, false);
    // Assigned even when there is no notice, which clears the message of an earlier opening.
    m_sOpenMessage = m_pVideoViewWidget->photoNotice();
    if (!m_sOpenMessage.isEmpty()) {
        showToast(m_sOpenMessage, m_pVideoViewWidget, kToastYOffset, true);
    }
}

// Follows the photo slot, with its own lock, but leaves m_curFileItemInfo alone, so that member
// goes on describing the last photo.
void QOfflineAnalysisWidget::slot_listWidgetVideoFileByOffine_itemClicked(QListWidgetItem* item) {
    std::unique_lock<QMutex> guard(m_mutexVideoItem, std::try_to_lock);
    if (!guard.owns_lock()) {
        qDebug() << "slot_listWidgetVideoFileByOffine_itemClicked:failed";
        return;
    }
    qDebug() << "slot_listWidgetVideoFileByOffine_itemClicked:success";
    m_pVideoViewWidget->setPlayerAreaVisible(true);
    auto* pTile = qobject_cast<QFileItemWidget*>(listWidgetVideoFileByOffine->itemWidget(item));
    if (pTile == nullptr) {
        return;
    }
    m_nCurVideoRow = listWidgetVideoFileByOffine->row(item);
    stackedWidgetOfflineAnalysis->setCurrentIndex(1);
    stackedWidgetOffineView->setCurrentIndex(0);
    switchRulerOff();
    m_pTempValueWidget->clearTempValueItem();
    showVideoOfTile(pTile);
    const int nRows = listWidgetVideoFileByOffine->count();
    const int nRow = m_nCurVideoRow;
    // The code depends on the row's place: 0 for a single row, 1 for the first, 3 for the last and
    // 2 for those between. Four rows give 1, 2, 2, 3.
    m_pVideoViewWidget->setPlayPreviousNextStatus(nRows <= 1          ? 0
                                                  : nRow == 0         ? 1
                                                  : nRow == nRows - 1 ? 3
                                                                      : 2);
}

// Shared by a click and by previous/next. It shows the video and sets title and message, but
// leaves the selection and the previous/next state to its caller.
void QOfflineAnalysisWidget::showVideoOfTile(QFileItemWidget* pTile) {
    const FileItemInfo record = m_mapVideoFileItem.value(pTile->itemIndex());
    qDebug() << "选择的文件路径:" << record.sFilePath;
    const bool bIsRead = m_pVideoViewWidget->showVideo(record.sFilePath, record.sFileName,
                                                       pTile->getVideoFrameImage());
    setTitleStatus(bIsRead, bIsRead);
    m_sOpenMessage = bIsRead ? QString() : QVideoViewWidget::unreadableFileText();
    if (!bIsRead) {
        // The cell stays empty under the file's name; the other videos are a click away.
        showToast(m_sOpenMessage, m_pVideoViewWidget, kToastYOffset, true);
    }
}

// nRow must be an existing row; slot_playNext() and slot_playPrevious() check the bounds before
// they call.
void QOfflineAnalysisWidget::openVideoRow(int nRow) {
    QListWidgetItem* pItem = listWidgetVideoFileByOffine->item(nRow);
    auto* pTile = qobject_cast<QFileItemWidget*>(listWidgetVideoFileByOffine->itemWidget(pItem));
    if (pTile == nullptr) {
        return;
    }
    listWidgetVideoFileByOffine->setCurrentItem(pItem);
    showVideoOfTile(pTile);
    const int nLast = listWidgetVideoFileByOffine->count() - 1;
    m_pVideoViewWidget->setPlayPreviousNextStatus(nLast <= 0      ? 0
                                                  : nRow == 0     ? 1
                                                  : nRow == nLast ? 3
                                                                  : 2);
}

void QOfflineAnalysisWidget::slot_playNext() {
    const int nRow = listWidgetVideoFileByOffine->currentRow();
    // currentRow() is -1 when nothing is selected, so that case and the last row both end here.
    if (nRow < 0 || nRow >= listWidgetVideoFileByOffine->count() - 1) {
        return;
    }
    openVideoRow(nRow + 1);
}

void QOfflineAnalysisWidget::slot_playPrevious() {
    const int nRow = listWidgetVideoFileByOffine->currentRow();
    if (nRow <= 0) {
        return;
    }
    openVideoRow(nRow - 1);
}

// ---- removal ------------------------------------------------------------------------------------

bool QOfflineAnalysisWidget::takeRecord(FileList list, int nKey) {
    const FileItemInfo record = list.mapRecords.take(nKey);
    --list.nFileCount;
    bool bWasCurrent = false;
    if (record.pItem != nullptr) {
        // Has to be asked before takeItem(), which makes the list choose another current item.
        bWasCurrent = list.pListWidget->currentItem() == record.pItem;
        // takeItem() hands the item back to the caller, so it must be deleted here.
        delete list.pListWidget->takeItem(list.pListWidget->row(record.pItem));
        --list.nItemLoadCount;
    }
    return bWasCurrent;
}

// The removal of a single record. With 9 records and 6 tiles, taking a tiled one leaves 8 and 5,
// and one new tile brings the list back to 6.
bool QOfflineAnalysisWidget::removeRecord(FileList list, int nKey) {
    const bool bWasCurrent = takeRecord(list, nKey);
    // Keep about a screenful of tiles: the first tileless records take the freed place.
    loadFileItems(list, qMin(kTilesAhead, list.nFileCount), kTilesAhead);
    return bWasCurrent;
}

void QOfflineAnalysisWidget::setPhotoListEmpty() {
    m_nCurPhotoRow = -1;
    // With videos on screen only the remembered row is reset; the empty photo page appears when
    // the user switches to photos.
    if (m_nFileMode != 0) {
        return;
    }
    btnDeleteFileItem->hide();
    stackedWidgetFileByOffine->setCurrentIndex(2);
    stackedWidgetOfflineAnalysis->setCurrentIndex(0);
    setTitleStatus(false, false);
}

void QOfflineAnalysisWidget::setVideoListEmpty() {
    m_nCurVideoRow = -1;
    if (m_nFileMode != 1) {
        return;
    }
    m_pVideoViewWidget->setPlayPreviousNextStatus(0);
    btnDeleteFileItem->hide();
    stackedWidgetFileByOffine->setCurrentIndex(3);
    stackedWidgetOfflineAnalysis->setCurrentIndex(0);
    m_pVideoViewWidget->stopVideo();
    setTitleStatus(false, true);
}

// Must run after the records are gone and the tiles refilled, since it relies on the new count and
// on the list's new current item. bWasCurrent says whether the photo on display was among those
// removed.
void QOfflineAnalysisWidget::afterPhotoRemoved(bool bWasCurrent) {
    if (m_nPhotoFileCount == 0) {
        widgetIsothermalRulerByOffine->setRulerLockStatus(false);
        m_bIsShowPhoto = false;
        m_curFileItemInfo = FileItemInfo();
        setPhotoListEmpty();
        return;
    }
    // Taking rows shifts the others, so the remembered row is read again; with no current item, -1
    // becomes 0.
    m_nCurPhotoRow = qMax(0, listWidgetPhotoFileByOffine->currentRow());
    // Only the removal of the shown photo opens another one; the cell keeps its shapes otherwise.
    if (!bWasCurrent) {
        return;
    }
    widgetIsothermalRulerByOffine->setRulerLockStatus(false);
    m_bIsShowPhoto = false;
    // While videos are on screen no photo is opened over them. The photo button will open
    // m_nCurPhotoRow later.
    if (m_nFileMode != 0) {
        return;
    }
    QListWidgetItem* pItem = listWidgetPhotoFileByOffine->currentItem();
    if (pItem != nullptr) {
        slot_listWidgetPhotoFileByOffine_itemClicked(pItem);
    }
}

void QOfflineAnalysisWidget::afterVideoRemoved(bool bWasCurrent) {
    if (m_nVideoFileCount == 0) {
        setVideoListEmpty();
        return;
    }
    m_nCurVideoRow = qMax(0, listWidgetVideoFileByOffine->currentRow());
    // The neighbour is opened only if the current video went and the video list is showing;
    // otherwise the view stays as it is.
    if (!bWasCurrent || m_nFileMode != 1) {
        return;
    }
    QListWidgetItem* pItem = listWidgetVideoFileByOffine->currentItem();
    if (pItem != nullptr) {
        slot_listWidgetVideoFileByOffine_itemClicked(pItem);
    }
}

// Takes the current entry out of the page's list and opens its neighbour; the file on disk is not
// touched here.
void QOfflineAnalysisWidget::on_btnDeleteFileItem_clicked() {
    // Disabled until the neighbour has been opened, so a second click cannot start another removal
    // in between.
    btnDeleteFileItem->setEnabled(false);
    const bool bIsVideo = m_nFileMode == 1;
    FileList list = bIsVideo ? videoList() : photoList();
    auto* pTile = qobject_cast<QFileItemWidget*>(
        list.pListWidget->itemWidget(list.pListWidget->currentItem()));
    if (pTile != nullptr && list.mapRecords.contains(pTile->itemIndex())) {
        if (bIsVideo) {
            qDebug() << "m_nVideoFileCount count:" << m_nVideoFileCount;
            // Playback ends before the record and tile of the playing video are removed.
            m_pVideoViewWidget->stopVideo();
        }
        // This deletes the list item the tile belongs to, so pTile must not be used afterwards.
        removeRecord(list, pTile->itemIndex());
        if (bIsVideo) {
            afterVideoRemoved(true);
        } else {
            afterPhotoRemoved(true);
        }
    }
    btnDeleteFileItem->setEnabled(true);
}

void QOfflineAnalysisWidget::slot_resetAnalysisFileByDelete(QStringList listFilePath) {
    if (m_mapPhotoFileItem.isEmpty() && m_mapVideoFileItem.isEmpty()) {
        return;
    }
    // A delete of a whole folder reports thousands of paths: each costs one lookup among the
    // records' identities; the file system is asked once per folder, not once per file.
    const QHash<QString, int> photoKeys = recordsByKeyPath(m_mapPhotoFileItem);
    const QHash<QString, int> videoKeys = recordsByKeyPath(m_mapVideoFileItem);
    QHash<QString, QString> canonicalDirs;
    QVector<int> photosGone;
    QVector<int> videosGone;
    for (const QString& sPath : qAsConst(listFilePath)) {
        // The file is already gone, so its kind is judged by name alone. The kind also selects
        // which list's identities are searched.
        const int nKind = fileKindByName(QFileInfo(sPath).fileName());
        const QHash<QString, int>& keys = nKind == 1 ? videoKeys : photoKeys;
        if (nKind < 0 || keys.isEmpty()) {
            continue;
        }
        const auto found = keys.constFind(removedFileKeyPath(sPath, &canonicalDirs));
        if (found != keys.cend()) {
            (nKind == 1 ? videosGone : photosGone).append(found.value());
        }
    }

    if (!videosGone.isEmpty()) {
        FileList list = videoList();
        bool bShownGone = false;
        // The current item is compared before anything is taken, because each takeItem() may move
        // the selection to another row.
        for (int nKey : qAsConst(videosGone)) {
            const QListWidgetItem* pItem = list.mapRecords.value(nKey).pItem;
            bShownGone =
                bShownGone || (pItem != nullptr && pItem == list.pListWidget->currentItem());
        }
        if (bShownGone && m_nFileMode == 1) {
            m_pVideoViewWidget->stopVideo();
        }
        for (int nKey : qAsConst(videosGone)) {
            takeRecord(list, nKey);
        }
        // Refilled once after the whole batch, so no tile is built for a record that is about to
        // be removed.
        loadFileItems(list, qMin(kTilesAhead, list.nFileCount), kTilesAhead);
        afterVideoRemoved(bShownGone);
    }
    if (!photosGone.isEmpty()) {
        FileList list = photoList();
        // For photos the test is the record held in m_curFileItemInfo and not the list's
        // selection, so it also holds while the video list is showing.
        const bool bShownGone = m_bIsShowPhoto && photosGone.contains(m_curFileItemInfo.nIndex);
        for (int nKey : qAsConst(photosGone)) {
            takeRecord(list, nKey);
        }
        loadFileItems(list, qMin(kTilesAhead, list.nFileCount), kTilesAhead);
        afterPhotoRemoved(bShownGone);
    }
}

void QOfflineAnalysisWidget::slot_resetAnalysisFileByReName(QString sCurFilePath,
                                                            QString sCurFileName,
                                                            QString sSrcFilePath,
                                                            QString sSrcFileName) {
    Q_UNUSED(sSrcFileName);
    // The old name decides the list, because the record was filed under it.
    const int nKind = fileKindByName(QFileInfo(sSrcFilePath).fileName());
    if (nKind < 0) {
        return;
    }
    FileList list = nKind == 1 ? videoList() : photoList();
    // The old path no longer exists, so fileKeyPath() falls back to folder and name, which matches
    // the identity stored at import.
    const int nKey = findRecordByKeyPath(list.mapRecords, fileKeyPath(sSrcFilePath));
    if (nKey < 0) {
        return;
    }
    // A reference into the map: the record is changed in place and keeps its key, its tile and its
    // row.
    FileItemInfo& record = list.mapRecords[nKey];
    record.sFilePath = QDir::cleanPath(sCurFilePath);
    record.sFileName = sCurFileName;
    // The identity must follow the new path, or later deletions, renames and imports would not
    // recognise the file.
    record.sKeyPath = fileKeyPath(record.sFilePath);
    if (record.pItem != nullptr) {
        auto* pTile = qobject_cast<QFileItemWidget*>(list.pListWidget->itemWidget(record.pItem));
        if (pTile != nullptr) {
            pTile->setFileItem(record.nIndex, record.sFileName, record.sFilePath, record.bIsVideo);
        }
        // The name above the view changes only if the renamed file's list is showing and its tile
        // is the current one.
        if (m_nFileMode == nKind && list.pListWidget->currentItem() == record.pItem) {
            m_pVideoViewWidget->setVideoItemName(sCurFileName);
        }
    }
    // Map key and nIndex are the same number, so this finds whether the photo opened last was
    // renamed. Its copy in m_curFileItemInfo and the view's path must follow before the save
    // status is worked out again.
    if (nKind == 0 && m_curFileItemInfo.nIndex == nKey) {
        m_pVideoViewWidget->followPhotoRename(record.sFilePath);
        m_curFileItemInfo.sFilePath = record.sFilePath;
        m_curFileItemInfo.sFileName = record.sFileName;
        m_curFileItemInfo.sKeyPath = record.sKeyPath;
        updateSaveStatus();
    }
}
