// Rename and delete of library files, and the modal box they ask with.
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QScreen>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "AppSettings.h"
#include "MaskLayerDialog.h"
#include "QDocumentItemWidget.h"
#include "QDocumentWidget.h"
#include "TipMessageBox.h"
#include "ToastTip.h"

namespace {

enum class RenameResult { Renamed, Taken, Failed };

// True while `sPath` names a regular file itself (not a folder, link or device put in its place).
bool isRegularFile(const QString& sPath) {
    struct stat st {};
    return ::lstat(QFile::encodeName(sPath).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Renames `sFrom` to `sTo` without ever replacing what stands at `sTo` (also a name that a
// case-insensitive file system takes for the same one). A refusal leaves its errno in `pError`.
RenameResult renameNoReplace(const QString& sFrom, const QString& sTo, int* pError) {
    const QByteArray from = QFile::encodeName(sFrom);
    const QByteArray to = QFile::encodeName(sTo);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        return RenameResult::Renamed;
    }
    int nError = errno;
    if (nError == EINVAL || nError == ENOSYS) {
        // No such rename on this file system: rename only onto a name that is free now.
        struct stat st {};
        if (::lstat(to.constData(), &st) == 0) {
            return RenameResult::Taken;
        }
        if (::rename(from.constData(), to.constData()) == 0) {
            return RenameResult::Renamed;
        }
        nError = errno;
    }
    if (nError == EEXIST || nError == ENOTEMPTY) {
        return RenameResult::Taken;
    }
    *pError = nError;
    return RenameResult::Failed;
}

// Why the system refused to remove or rename a file, as the user is told it.
QString refusalReason(int nError) {
    switch (nError) {
        case ENOENT:
        case ENOTDIR:
            return QDocumentWidget::tr("文件路径不存在，请刷新列表");
        case EACCES:
        case EPERM:
            return QDocumentWidget::tr("没有更改该文件的权限");
        case EROFS:
            return QDocumentWidget::tr("文件所在的磁盘是只读的");
        case EBUSY:
        case ETXTBSY:
            return QDocumentWidget::tr("文件正被其他程序使用");
        case EISDIR:
            return QDocumentWidget::tr("文件已被移动或更改，请刷新列表");
        case ENAMETOOLONG:
            return QDocumentWidget::tr("文件名太长");
        default:
            return QDocumentWidget::tr("系统拒绝了此操作：%1")
                .arg(QString::fromLocal8Bit(strerror(nError)));
    }
}

// A name the page gives a file: no separator, no NUL or other control character, not "." or "..".
bool isAcceptableBaseName(const QString& sName) {
    if (sName.isEmpty() || sName == QLatin1String(".") || sName == QLatin1String("..")) {
        return false;
    }
    for (const QChar ch : sName) {
        if (ch == QLatin1Char('/') || ch.category() == QChar::Other_Control) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool QDocumentWidget::execMessageBox(TipMessageBox* pBox) {
    const QPoint pos = pageGlobalPos();
    m_pMaskLayer->resize(width() + 80, height() + 72);
    m_pMaskLayer->move(pos.x() - 80, pos.y() - 72);
    m_pMaskLayer->show();
    if (const QScreen* pScreen = screen()) {  // the screen that holds the page
        const QRect geometry = pScreen->geometry();
        const QRect available = pScreen->availableGeometry();
        pBox->move(geometry.x() + (geometry.width() - pBox->width()) / 2,
                   geometry.y() + (available.height() - pBox->height()) / 2);
    }
    const int nResult = pBox->exec();
    m_pMaskLayer->hide();
    return nResult == QDialog::Accepted;
}

bool QDocumentWidget::isRecordingFile(const QString& sFilePath) const {
    const RecordingState recording = g_recordingState;
    if (!recording.bIsRecording || recording.sFilePath.isEmpty() || sFilePath.isEmpty()) {
        return false;
    }
    const QString sCanonical = QFileInfo(sFilePath).canonicalFilePath();
    const QString sRecording = QFileInfo(recording.sFilePath).canonicalFilePath();
    if (sCanonical.isEmpty() || sRecording.isEmpty()) {
        return QDir::cleanPath(sFilePath) == QDir::cleanPath(recording.sFilePath);
    }
    return sCanonical == sRecording;
}

int QDocumentWidget::findRecordByPath(const QString& sFilePath) const {
    for (auto it = m_mapDocumentItem.cbegin(); it != m_mapDocumentItem.cend(); ++it) {
        if (it->sFilePath == sFilePath) {
            return it.key();
        }
    }
    return -1;
}

namespace {

// Removes `listPaths` in order on the delete worker, stopping at the first file that cannot be
// removed. Reports progress through `progress` now and then, and the outcome through `done`.
void deleteFiles(const QStringList& listPaths, const std::atomic<bool>& cancel,
                 const std::function<void(int)>& progress,
                 const std::function<void(QStringList, bool, QString)>& done) {
    QStringList listDeleted;
    bool bOk = true;
    QString sReason;
    QElapsedTimer sinceReport;
    sinceReport.start();
    for (const QString& sPath : listPaths) {
        if (cancel.load()) {
            break;
        }
        // Only the listed regular file is removed, never what was put in its place.
        const QByteArray path = QFile::encodeName(sPath);
        struct stat st {};
        int nError = 0;
        if (::lstat(path.constData(), &st) != 0) {
            nError = errno;
        } else if (!S_ISREG(st.st_mode)) {
            nError = EISDIR;
        } else if (::unlink(path.constData()) != 0) {
            nError = errno;
        }
        if (nError != 0) {
            qDebug() << "删除文件失败，原因：" << strerror(nError);
            sReason = refusalReason(nError);
            bOk = false;
            break;
        }
        listDeleted.append(sPath);
        if (sinceReport.elapsed() >= 50) {
            progress(listDeleted.size());
            sinceReport.restart();
        }
    }
    done(listDeleted, bOk, sReason);
}

}  // namespace

void QDocumentWidget::on_btnDeleteFile_clicked() {
    m_nSelectedCount = m_vecSelectedIndex.size();
    if (m_nSelectedCount < 1 || m_bIsDeleting) {
        return;
    }
    // The box runs an event loop in which the listing may be rebuilt: act on these paths, the
    // ones the user confirmed.
    QStringList listPaths;
    for (int nIndex : qAsConst(m_vecSelectedIndex)) {
        const auto it = m_mapDocumentItem.constFind(nIndex);
        if (it != m_mapDocumentItem.cend()) {
            listPaths.append(it->sFilePath);
        }
    }
    const QString sRecordingRefused =
        tr("删除失败，%1").arg(tr("正在录像中，文件被占用，请停止录像后再删除"));
    auto isAnyRecorded = [this, &listPaths]() {
        return std::any_of(listPaths.cbegin(), listPaths.cend(),
                           [this](const QString& sPath) { return isRecordingFile(sPath); });
    };
    if (isAnyRecorded()) {
        showToast(sRecordingRefused, ToastTip::TipType_Fail);
        return;
    }

    std::unique_ptr<TipMessageBox> pBox(new TipMessageBox(this));
    pBox->setMessageType(TipMessageBox::MessageType_DeleteFile);
    pBox->setDeleteFileCount(listPaths.size());
    if (!execMessageBox(pBox.get())) {
        return;
    }
    if (isAnyRecorded()) {  // a recording may have started while the box was open
        showToast(sRecordingRefused, ToastTip::TipType_Fail);
        return;
    }

    // The files go on the delete worker; the window stays live and shows the progress.
    m_bIsDeleting = true;
    m_nDeleteDone = 0;
    m_nDeleteTotal = listPaths.size();
    updateSelectionStatus();
    m_pDeleteWorker->start([this, listPaths](const std::atomic<bool>& cancel) {
        deleteFiles(
            listPaths, cancel,
            [this](int nDone) {
                QMetaObject::invokeMethod(
                    this,
                    [this, nDone]() {
                        m_nDeleteDone = nDone;
                        updateCountText();
                    },
                    Qt::QueuedConnection);
            },
            [this](QStringList listDeleted, bool bOk, QString sReason) {
                QMetaObject::invokeMethod(
                    this, [=]() { applyDeleted(listDeleted, bOk, sReason); }, Qt::QueuedConnection);
            });
    });
}

void QDocumentWidget::applyDeleted(const QStringList& listDeleted, bool bOk,
                                   const QString& sReason) {
    m_bIsDeleting = false;
    // The records of the deleted files go, wherever the listing has put them meanwhile; the rest
    // keep their selection and are numbered again 0 .. n-1.
    if (!listDeleted.isEmpty()) {
        relistIfListing();
    }
    const QSet<QString> setDeleted(listDeleted.cbegin(), listDeleted.cend());
    bool bAnyGone = false;
    for (auto it = m_mapDocumentItem.cbegin(); it != m_mapDocumentItem.cend(); ++it) {
        if (setDeleted.contains(it->sFilePath)) {
            bAnyGone = true;
            break;
        }
    }
    if (bAnyGone) {
        const int nRowsBefore = m_nLoadedCount;
        int nRowsGone = 0;
        QMap<int, DocumentItemInfo> kept;
        releaseAllTiles();
        for (auto it = m_mapDocumentItem.cbegin(); it != m_mapDocumentItem.cend(); ++it) {
            if (setDeleted.contains(it->sFilePath)) {
                nRowsGone += it->pListWidgetItem != nullptr ? 1 : 0;
                continue;
            }
            kept.insert(it.key(), it.value());
        }
        m_mapDocumentItem = std::move(kept);
        renumberRecords();
        rebuildRows(qMax(0, nRowsBefore - nRowsGone));
    }

    if (bOk) {
        m_pToastTip->setToastTip(tr("删除成功"), ToastTip::TipType_Success);
    } else {
        m_pToastTip->setToastTip(tr("删除失败，%1").arg(sReason), ToastTip::TipType_Fail);
    }
    emit signal_resetAnalysisFileByDelete(listDeleted);
    updateSelectionStatus();
    placeToast();
    m_pToastTip->showToastTip(true);
}

void QDocumentWidget::on_btnReName_clicked() {
    m_nSelectedCount = m_vecSelectedIndex.size();
    if (m_nSelectedCount != 1) {
        return;
    }
    const auto it = m_mapDocumentItem.constFind(m_vecSelectedIndex.first());
    if (it == m_mapDocumentItem.cend()) {
        return;
    }
    // The box runs an event loop in which the listing may be rebuilt: act on this file.
    const DocumentItemInfo source = it.value();
    const QString sRecordingRefused =
        tr("重命名失败，正在录像中，文件被占用，请停止录像后再重命名");
    if (isRecordingFile(source.sFilePath)) {
        showToast(sRecordingRefused, ToastTip::TipType_Fail);
        return;
    }
    const QString sChangedRefused = tr("重命名失败，文件已被移动或更改，请刷新列表");
    if (!isRegularFile(source.sFilePath)) {
        showToast(sChangedRefused, ToastTip::TipType_Fail);
        return;
    }
    const QString sBadNameRefused = tr("重命名失败，文件名无效");

    std::unique_ptr<TipMessageBox> pBox(new TipMessageBox(this));
    pBox->setMessageType(TipMessageBox::MessageType_Rename);
    pBox->setRenameText(source.baseName().toString());
    if (!execMessageBox(pBox.get())) {
        return;
    }
    const QString sNewBaseName = pBox->getRenameText();
    // An empty name, or the file's own: OK leaves the file as it is and says nothing.
    if (sNewBaseName.isEmpty() || sNewBaseName == source.baseName()) {
        return;
    }
    if (!isAcceptableBaseName(sNewBaseName)) {
        showToast(sBadNameRefused, ToastTip::TipType_Fail);
        return;
    }
    if (isRecordingFile(source.sFilePath)) {
        showToast(sRecordingRefused, ToastTip::TipType_Fail);
        return;
    }
    // A name is taken while another listed file has it as its base name, whatever its suffix:
    // the records as they are now, after every rename and delete so far. Names
    // that other programs gave files meanwhile are caught by the rename itself.
    const bool bTaken = std::any_of(
        m_mapDocumentItem.cbegin(), m_mapDocumentItem.cend(),
        [&sNewBaseName](const DocumentItemInfo& info) { return info.baseName() == sNewBaseName; });
    if (bTaken) {
        showToast(tr("这个名称已被使用"), ToastTip::TipType_Fail);
        return;
    }

    const QString sNewName = source.suffix().isEmpty()
                                 ? sNewBaseName
                                 : sNewBaseName + QLatin1Char('.') + source.suffix().toString();
    const QString sNewPath = QFileInfo(source.sFilePath).path() + QLatin1Char('/') + sNewName;
    if (!isRegularFile(source.sFilePath)) {  // changed while the box was open
        qDebug() << "文件不存在：" << source.sFilePath;
        showToast(sChangedRefused, ToastTip::TipType_Fail);
        return;
    }
    int nError = 0;
    switch (renameNoReplace(source.sFilePath, sNewPath, &nError)) {
        case RenameResult::Taken:
            showToast(tr("这个名称已被使用"), ToastTip::TipType_Fail);
            return;
        case RenameResult::Failed:
            qDebug() << "文件重命名失败：" << strerror(nError);
            showToast(tr("重命名失败，%1").arg(refusalReason(nError)), ToastTip::TipType_Fail);
            return;
        case RenameResult::Renamed:
            break;
    }
    qDebug() << "文件重命名成功：" << source.sFilePath << " -> " << sNewPath;
    emit signal_resetAnalysisFileByReName(sNewPath, sNewName, source.sFilePath, source.sFileName);
    // What was made for either name shows a file that no longer has it.
    forgetThumbnail(source.sFilePath);
    forgetThumbnail(sNewPath);
    relistIfListing();
    const int nIndex = findRecordByPath(source.sFilePath);
    if (nIndex < 0) {
        return;  // the listing was rebuilt meanwhile; it no longer lists the old name
    }
    DocumentItemInfo& record = m_mapDocumentItem[nIndex];
    record.sFileName = sNewName;
    record.sFilePath = sNewPath;
    if (record.pDocumentItemWidget != nullptr) {
        record.pDocumentItemWidget->resetDocumentName(sNewName);
        if (!record.pDocumentItemWidget->hasThumbnail()) {
            requestThumbnail(record);  // its answer under the old name was dropped
        }
    }
}
