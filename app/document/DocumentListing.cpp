#include "DocumentListing.h"

#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QRunnable>
#include <QVector>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "PublicDefsData.h"

namespace DocumentListing {

namespace {

const char* const kVideoSuffixes[] = {".mp4", ".mpeg", ".avi", ".wmv", ".mov",
                                      ".flv", ".mkv",  ".rm",  ".rmvb"};

// Modification time in milliseconds, as QDir compares it.
qint64 modifiedMs(const QFileInfo& entry) {
    struct stat st {};
    if (::lstat(QFile::encodeName(entry.filePath()).constData(), &st) != 0) {
        return 0;
    }
    return static_cast<qint64>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

// The entries of `dir` in the order QDir gives for `flags`. QDir sorts by time through a
// local-time conversion in every comparison, seconds for a large folder; the same order comes
// from the name order (QDir's tie-break, reversed with the rest) and a stable sort by the time
// read once per file.
QFileInfoList sortedEntries(const QDir& dir, QDir::SortFlags flags) {
    if ((flags & QDir::SortByMask) != QDir::Time) {
        return dir.entryInfoList(dir.filter(), flags);
    }
    const QDir::SortFlags nameFlags = (flags & ~QDir::SortFlags(QDir::SortByMask)) | QDir::Name;
    const QFileInfoList byName = dir.entryInfoList(dir.filter(), nameFlags);
    QVector<QPair<qint64, int>> keys;
    keys.reserve(byName.size());
    for (int i = 0; i < byName.size(); ++i) {
        keys.append(qMakePair(modifiedMs(byName.at(i)), i));
    }
    const bool bOldestFirst = flags.testFlag(QDir::Reversed);  // QDir: newest first unreversed
    std::stable_sort(keys.begin(), keys.end(),
                     [bOldestFirst](const QPair<qint64, int>& a, const QPair<qint64, int>& b) {
                         return bOldestFirst ? a.first < b.first : a.first > b.first;
                     });
    QFileInfoList sorted;
    sorted.reserve(byName.size());
    for (const auto& key : qAsConst(keys)) {
        sorted.append(byName.at(key.second));
    }
    return sorted;
}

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

int countUnshownNames(const QString& sDirPath, const std::atomic<bool>& cancel) {
    DIR* pDir = ::opendir(QFile::encodeName(sDirPath).constData());
    if (pDir == nullptr) {
        return 0;
    }
    int nUnshown = 0;
    while (const dirent* pEntry = ::readdir(pDir)) {
        if (cancel.load()) {
            break;
        }
        const char* pName = pEntry->d_name;
        const char* pByte = pName;
        while (*pByte != 0 && (static_cast<unsigned char>(*pByte) & 0x80) == 0) {
            ++pByte;
        }
        if (*pByte == 0) {
            continue;  // plain ASCII always has a text
        }
        const QByteArray raw(pName);
        if (QFile::encodeName(QFile::decodeName(raw)) == raw) {
            continue;  // listed by QDir
        }
        // The kinds are told by ASCII parts of the name, which Latin-1 keeps byte for byte.
        if (fileKind(QString::fromLatin1(raw)) == FileKind::Other) {
            continue;
        }
        bool bIsRegular = pEntry->d_type == DT_REG;
        if (pEntry->d_type == DT_UNKNOWN) {
            struct stat st {};
            bIsRegular = ::fstatat(::dirfd(pDir), pName, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISREG(st.st_mode);
        }
        nUnshown += bIsRegular ? 1 : 0;
    }
    ::closedir(pDir);
    return nUnshown;
}

bool listDocuments(const QString& sDirPath, QDir::SortFlags flags,
                   const RadiometricTest& isRadiometric, const std::atomic<bool>& cancel,
                   QMap<int, DocumentItemInfo>* pRecords, int* pUnshownNames) {
    pRecords->clear();
    if (pUnshownNames != nullptr) {
        *pUnshownNames = countUnshownNames(sDirPath, cancel);
    }
    QDir dir(sDirPath);
    dir.setFilter(QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    const QFileInfoList entries = sortedEntries(dir, flags);

    int nCount = 0;
    for (const QFileInfo& entry : entries) {
        if (cancel.load()) {
            pRecords->clear();
            return false;
        }
        const QString sName = entry.fileName();
        const FileKind eKind = fileKind(sName);
        if (eKind == FileKind::Other) {
            continue;
        }
        // The base name and suffix as QFileInfo gives them (split at the last dot), taken from
        // the name once: a folder of thousands of files is listed in about the time QDir takes.
        const int nDot = sName.lastIndexOf(QLatin1Char('.'));
        DocumentItemInfo info;
        info.sFilePath = sDirPath + QLatin1Char('/') + sName;
        info.sFileName = sName;
        info.sBaseName = nDot < 0 ? sName : sName.left(nDot);
        info.sSuffix = nDot < 0 ? QString() : sName.mid(nDot + 1);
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

// Held by each job while it exists; its end counts the job out.
struct DocumentWorkers::JobToken {
    explicit JobToken(std::shared_ptr<JobCount> pJobs) : m_pJobs(std::move(pJobs)) {
        const QMutexLocker locker(&m_pJobs->mutex);
        ++m_pJobs->nLive;
    }
    ~JobToken() {
        const QMutexLocker locker(&m_pJobs->mutex);
        if (--m_pJobs->nLive == 0) {
            m_pJobs->ended.wakeAll();
        }
    }
    JobToken(const JobToken&) = delete;
    JobToken& operator=(const JobToken&) = delete;

private:
    std::shared_ptr<JobCount> m_pJobs;
};

DocumentWorkers::DocumentWorkers(int nThreads) : m_pCancel(std::make_shared<std::atomic<bool>>()) {
    m_pool.setMaxThreadCount(nThreads);
    m_discardPool.setMaxThreadCount(1);
}

DocumentWorkers::~DocumentWorkers() {
    restart();
}

quint64 DocumentWorkers::restart() {
    m_pCancel->store(true);
    m_pool.clear();  // queued jobs are destroyed unrun
    {
        const QMutexLocker locker(&m_pJobs->mutex);
        while (m_pJobs->nLive > 0) {
            m_pJobs->ended.wait(&m_pJobs->mutex);
        }
    }
    m_pCancel = std::make_shared<std::atomic<bool>>(false);
    return ++m_nGeneration;
}

void DocumentWorkers::start(Job job) {
    std::shared_ptr<std::atomic<bool>> pCancel = m_pCancel;
    auto pToken = std::make_shared<JobToken>(m_pJobs);
    m_pool.start(QRunnable::create([pCancel, pToken, job = std::move(job)]() {
        if (!pCancel->load()) {
            job(*pCancel);
        }
    }));
}
