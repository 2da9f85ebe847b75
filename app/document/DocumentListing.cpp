#include "DocumentListing.h"

#include <QCollator>
#include <QFile>
#include <QRunnable>
#include <vector>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "PublicDefsData.h"

namespace DocumentListing {

namespace {

const char* const kVideoSuffixes[] = {".mp4", ".mpeg", ".avi", ".wmv", ".mov",
                                      ".flv", ".mkv",  ".rm",  ".rmvb"};

// A picture or video of the folder, with what its sort needs.
struct Entry {
    QString sName;
    FileKind eKind = FileKind::Other;
    qint64 nSize = 0;
    qint64 nModifiedMs = 0;  // milliseconds, as QDir compares times
};

// The name's text when it has one: a name that does not decode and encode back to its bytes is
// not valid UTF-8 and no text names it (QDir leaves such names out as well).
bool nameText(const char* pName, QString* pText) {
    const char* pByte = pName;
    while (*pByte != 0 && (static_cast<unsigned char>(*pByte) & 0x80) == 0) {
        ++pByte;
    }
    if (*pByte == 0) {
        *pText = QString::fromLatin1(pName, static_cast<int>(pByte - pName));  // plain ASCII
        return true;
    }
    const QByteArray raw(pName);
    *pText = QFile::decodeName(raw);
    return QFile::encodeName(*pText) == raw;
}

// The pictures and videos of `sDirPath` that are regular files (hidden ones too, no symbolic
// links), read in one pass; names without a text are counted in `pUnshown`. Sizes and times are
// read only when `bStat`. False when the folder cannot be read or `cancel` became true.
bool readFolder(const QString& sDirPath, bool bStat, const std::atomic<bool>& cancel,
                std::vector<Entry>* pEntries, int* pUnshown) {
    DIR* pDir = ::opendir(QFile::encodeName(sDirPath).constData());
    if (pDir == nullptr) {
        return false;
    }
    bool bDone = true;
    while (const dirent* pEntry = ::readdir(pDir)) {
        if (cancel.load()) {
            bDone = false;
            break;
        }
        const char* pName = pEntry->d_name;
        Entry entry;
        const bool bHasText = nameText(pName, &entry.sName);
        // The kinds are told by ASCII parts of the name, which Latin-1 keeps byte for byte.
        entry.eKind = fileKind(bHasText ? entry.sName : QString::fromLatin1(pName));
        if (entry.eKind == FileKind::Other) {
            continue;
        }
        struct stat st {};
        const bool bStated = (bStat || pEntry->d_type == DT_UNKNOWN) &&
                             ::fstatat(::dirfd(pDir), pName, &st, AT_SYMLINK_NOFOLLOW) == 0;
        const bool bIsRegular = pEntry->d_type == DT_UNKNOWN || bStat
                                    ? bStated && S_ISREG(st.st_mode)
                                    : pEntry->d_type == DT_REG;
        if (!bIsRegular) {
            continue;
        }
        if (!bHasText) {
            ++*pUnshown;
            continue;
        }
        if (bStated) {
            entry.nSize = static_cast<qint64>(st.st_size);
            entry.nModifiedMs =
                static_cast<qint64>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
        }
        pEntries->push_back(std::move(entry));
    }
    ::closedir(pDir);
    return bDone;
}

// The suffix as QFileInfo gives it: what follows the name's last dot.
QStringView suffixOf(const QString& sName) {
    const int nDot = sName.lastIndexOf(QLatin1Char('.'));
    return nDot < 0 ? QStringView() : QStringView(sName).mid(nDot + 1);
}

// The key of `flags`: name, time or size (QDir::SortByMask), or type, a flag of its own.
QDir::SortFlags sortKeyOf(QDir::SortFlags flags) {
    return flags.testFlag(QDir::Type) ? QDir::SortFlags(QDir::Type) : flags & QDir::SortByMask;
}

// Sorts `entries` in the order QDir gives for `flags` (a key of name, type, size or time; texts
// compared as the user's locale does): by the key, equal keys by name, all of it reversed by
// QDir::Reversed. Each name's collation key is made once, where QDir asks the collator again in
// every comparison.
void sortEntries(std::vector<Entry>* pEntries, QDir::SortFlags flags) {
    const QDir::SortFlags eKey = sortKeyOf(flags);
    QCollator collator;  // the user's locale, as QString::localeAwareCompare
    const Qt::CaseSensitivity eCase =
        flags.testFlag(QDir::IgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    collator.setCaseSensitivity(eCase);
    // The C locale compares texts as they are (QCollator does the same there): no keys needed.
    const bool bPlain = collator.locale().language() == QLocale::C;
    const std::size_t nCount = pEntries->size();
    std::vector<QCollatorSortKey> names;
    std::vector<QCollatorSortKey> suffixes;
    if (!bPlain) {
        names.reserve(nCount);
        for (const Entry& entry : *pEntries) {
            names.push_back(collator.sortKey(entry.sName));
            if (eKey == QDir::Type) {
                suffixes.push_back(collator.sortKey(suffixOf(entry.sName).toString()));
            }
        }
    }
    const std::vector<Entry>& entries = *pEntries;
    // Negative when entry a comes before entry b, unreversed.
    auto compare = [&](std::size_t a, std::size_t b) {
        int nOrder = 0;
        if (eKey == QDir::Time) {
            // QDir: newest first.
            nOrder = entries[a].nModifiedMs > entries[b].nModifiedMs   ? -1
                     : entries[a].nModifiedMs < entries[b].nModifiedMs ? 1
                                                                       : 0;
        } else if (eKey == QDir::Size) {
            // QDir: largest first.
            nOrder = entries[a].nSize > entries[b].nSize   ? -1
                     : entries[a].nSize < entries[b].nSize ? 1
                                                           : 0;
        } else if (eKey == QDir::Type) {
            nOrder = bPlain ? suffixOf(entries[a].sName).compare(suffixOf(entries[b].sName), eCase)
                            : suffixes[a].compare(suffixes[b]);
        }
        if (nOrder == 0) {
            nOrder = bPlain ? entries[a].sName.compare(entries[b].sName, eCase)
                            : names[a].compare(names[b]);
        }
        if (nOrder == 0) {
            // Names the collator holds equal still have one order.
            nOrder = entries[a].sName.compare(entries[b].sName);
        }
        return nOrder;
    };
    std::vector<std::size_t> order(nCount);
    for (std::size_t i = 0; i < nCount; ++i) {
        order[i] = i;
    }
    const bool bReversed = flags.testFlag(QDir::Reversed);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int nOrder = compare(a, b);
        return bReversed ? nOrder > 0 : nOrder < 0;
    });
    std::vector<Entry> sorted;
    sorted.reserve(nCount);
    for (std::size_t i : order) {
        sorted.push_back(std::move((*pEntries)[i]));
    }
    pEntries->swap(sorted);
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

bool listDocuments(const QString& sDirPath, QDir::SortFlags flags,
                   const RadiometricTest& isRadiometric, const std::atomic<bool>& cancel,
                   QMap<int, DocumentItemInfo>* pRecords, int* pUnshownNames) {
    pRecords->clear();
    std::vector<Entry> entries;
    int nUnshown = 0;
    const QDir::SortFlags eKey = sortKeyOf(flags);
    if (!readFolder(sDirPath, eKey == QDir::Size || eKey == QDir::Time, cancel, &entries,
                    &nUnshown) &&
        cancel.load()) {
        return false;
    }
    if (pUnshownNames != nullptr) {
        *pUnshownNames = nUnshown;
    }
    sortEntries(&entries, flags);

    const QString sPrefix = sDirPath + QLatin1Char('/');
    int nCount = 0;
    for (Entry& entry : entries) {
        if (cancel.load()) {
            pRecords->clear();
            return false;
        }
        DocumentItemInfo info;
        info.sFilePath = sPrefix + entry.sName;
        info.sFileName = std::move(entry.sName);
        info.bIsVideo = entry.eKind == FileKind::Video;
        if (entry.eKind == FileKind::Picture && nCount < kFirstTiles) {
            info.bIsTempDataTested = true;
            info.bIsHaveTempData = isRadiometric(info.sFilePath);
            if (!info.bIsHaveTempData) {
                continue;
            }
        }
        info.nIndex = nCount;
        pRecords->insert(pRecords->cend(), nCount, info);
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
