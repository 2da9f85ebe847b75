#include "DocumentListing.h"

#include <QFileInfo>
#include <QRunnable>

#include "PublicDefsData.h"

namespace DocumentListing {

namespace {

const char* const kVideoSuffixes[] = {".mp4", ".mpeg", ".avi", ".wmv", ".mov",
                                      ".flv", ".mkv",  ".rm",  ".rmvb"};

}  // namespace

FileKind fileKind(const QString& sFileName) {
    if (sFileName.contains(QLatin1String(".png"))) {
        return FileKind::Picture;
    }
    for (const char* suffix : kVideoSuffixes) {
        if (sFileName.contains(QLatin1String(suffix))) {
            return FileKind::Video;
        }
    }
    return FileKind::Other;
}

QDir::SortFlag sortFlagOf(int nFileSortType, QDir::SortFlag current) {
    switch (nFileSortType) {
        case PublicDefsData::FileSort_Name:
            return QDir::Name;
        case PublicDefsData::FileSort_Type:
            return QDir::Type;
        case PublicDefsData::FileSort_Size:
            return QDir::Size;
        case PublicDefsData::FileSort_Time:
            return QDir::Time;
        default:
            return current;
    }
}

QDir::SortFlags sortFlags(QDir::SortFlag eKey, bool bIsAscending) {
    QDir::SortFlags flags = QDir::SortFlags(eKey) | QDir::LocaleAware;
    // QDir sorts times newest first and sizes largest first.
    const bool bNaturalIsDescending = eKey == QDir::Time || eKey == QDir::Size;
    if (bIsAscending == bNaturalIsDescending) {
        flags |= QDir::Reversed;
    }
    return flags;
}

bool listDocuments(const QString& sDirPath, QDir::SortFlags flags,
                   const RadiometricTest& isRadiometric, const std::atomic<bool>& cancel,
                   QMap<int, DocumentItemInfo>* pRecords) {
    pRecords->clear();
    QDir dir(sDirPath);
    dir.setFilter(QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    const QFileInfoList entries = dir.entryInfoList(dir.filter(), flags);
    int nCount = 0;
    for (const QFileInfo& entry : entries) {
        if (cancel.load()) {
            pRecords->clear();
            return false;
        }
        const FileKind eKind = fileKind(entry.fileName());
        if (eKind == FileKind::Other) {
            continue;
        }
        DocumentItemInfo info;
        info.sFilePath = sDirPath + QLatin1Char('/') + entry.fileName();
        info.sFileName = entry.fileName();
        info.sBaseName = entry.completeBaseName();
        info.sSuffix = entry.suffix();
        info.bIsVideo = eKind == FileKind::Video;
        if (eKind == FileKind::Picture && nCount < kFirstTiles) {
            info.bIsTempDataTested = true;
            info.bIsHaveTempData = isRadiometric(info.sFilePath);
            if (!info.bIsHaveTempData) {
                continue;
            }
        }
        info.nIndex = nCount;
        pRecords->insert(nCount, info);
        ++nCount;
    }
    return true;
}

}  // namespace DocumentListing

DocumentWorkers::DocumentWorkers(int nThreads) : m_pCancel(std::make_shared<std::atomic<bool>>()) {
    m_pool.setMaxThreadCount(nThreads);
}

DocumentWorkers::~DocumentWorkers() {
    restart();
}

quint64 DocumentWorkers::restart() {
    m_pCancel->store(true);
    m_pool.clear();
    m_pool.waitForDone();
    m_pCancel = std::make_shared<std::atomic<bool>>(false);
    return ++m_nGeneration;
}

void DocumentWorkers::start(Job job) {
    std::shared_ptr<std::atomic<bool>> pCancel = m_pCancel;
    m_pool.start(QRunnable::create([pCancel, job = std::move(job)]() {
        if (!pCancel->load()) {
            job(*pCancel);
        }
    }));
}
