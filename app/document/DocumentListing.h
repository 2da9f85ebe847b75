// The listing of a library folder: which files are listed and how (pictures and videos, sorted by
// the user's key and order), and the workers that list folders and make thumbnails off the GUI
// thread.
#pragma once

#include <QDir>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringView>
#include <QRunnable>
#include <QThreadPool>
#include <QWaitCondition>
#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QListWidgetItem;
class QDocumentItemWidget;

// One listed file of the shown folder.
struct DocumentItemInfo {
    int nIndex = 0;                                      // its key: position in the listing
    QListWidgetItem* pListWidgetItem = nullptr;          // its grid row; null until its tile exists
    QDocumentItemWidget* pDocumentItemWidget = nullptr;  // its tile; null until created
    QString sFilePath;                                   // folder + "/" + file name
    QString sFileName;                                   // QFileInfo::fileName()
    bool bIsVideo = false;
    bool bIsSelected = false;  // set by select-all; read when a tile is made later
    bool bIsHaveTempData = false;
    bool bIsTempDataTested = false;  // the radiometric test has run (pictures)

    // The name split at its last dot, as QFileInfo::completeBaseName() and suffix() split it
    // (made when asked: a large folder's listing makes no two more texts for every file).
    QStringView baseName() const {
        const int nDot = sFileName.lastIndexOf(QLatin1Char('.'));
        return QStringView(sFileName).left(nDot < 0 ? sFileName.size() : nDot);
    }
    QStringView suffix() const {
        const int nDot = sFileName.lastIndexOf(QLatin1Char('.'));
        return nDot < 0 ? QStringView() : QStringView(sFileName).mid(nDot + 1);
    }
};

namespace DocumentListing {

// Tiles made by a listing, and per scroll to the bottom of the grid.
constexpr int kFirstTiles = 40;
constexpr int kMoreTiles = 15;

enum class FileKind { Other, Picture, Video };

// By a case-sensitive search in the name: ".png" is a picture; otherwise ".mp4", ".mpeg", ".avi",
// ".wmv", ".mov", ".flv", ".mkv", ".rm" or ".rmvb" anywhere in it is a video.
FileKind fileKind(const QString& sFileName);

// The QDir key of a PublicDefsData::FileSortType; `current` for any other number.
QDir::SortFlag sortFlagOf(int nFileSortType, QDir::SortFlag current);

// QDir sort flags of a key and order: ascending is A to Z, by suffix, smallest first, oldest first.
QDir::SortFlags sortFlags(QDir::SortFlag eKey, bool bIsAscending);

using RadiometricTest = std::function<bool(const QString&)>;

// Lists the pictures and videos of `sDirPath` (regular files, hidden ones too, no symbolic links)
// in `flags` order, as QDir::entryInfoList would sort them. Records are keyed 0, 1, 2 ... in
// listing order. Pictures that would get one of the first kFirstTiles tiles are tested with
// `isRadiometric` and left out when they fail; later ones are tested when their tile is made.
// Returns false (records empty) when `cancel` became true. `pUnshownNames`, when given, receives
// the number of pictures and videos that cannot be listed because their names are not valid in
// the file-name encoding (UTF-8): no text names them, so they are counted instead.
bool listDocuments(const QString& sDirPath, QDir::SortFlags flags,
                   const RadiometricTest& isRadiometric, const std::atomic<bool>& cancel,
                   QMap<int, DocumentItemInfo>* pRecords, int* pUnshownNames = nullptr);

}  // namespace DocumentListing

// Workers of the library page. Jobs of one generation share a cancel flag; restart() cancels and
// joins everything started before it, so no older result is computed after it returns (results
// already posted are told apart by the generation they carry).
class DocumentWorkers {
public:
    using Job = std::function<void(const std::atomic<bool>& cancel)>;

    explicit DocumentWorkers(int nThreads = 2);
    ~DocumentWorkers();
    DocumentWorkers(const DocumentWorkers&) = delete;
    DocumentWorkers& operator=(const DocumentWorkers&) = delete;

    // Cancels and joins the running and queued jobs; returns the new generation.
    quint64 restart();
    quint64 generation() const { return m_nGeneration; }
    void start(Job job);

    // Frees `value` on a thread of its own, apart from the jobs (restart() never waits for it):
    // the records of a large folder take tens of milliseconds to free.
    template <typename T>
    void discard(T&& value) {
        auto pValue = std::make_shared<std::decay_t<T>>(std::forward<T>(value));
        m_discardPool.start(QRunnable::create([pValue]() mutable { pValue.reset(); }));
    }

private:
    // Jobs not yet ended, counted until each job (run or dropped from the queue) is destroyed.
    // restart() waits for this count instead of QThreadPool::waitForDone(), which also ends the
    // pool's threads: a listing would then wait for a new thread, which a busy system schedules
    // behind everything else, where an idle pooled thread is woken at once.
    struct JobCount {
        QMutex mutex;
        QWaitCondition ended;
        int nLive = 0;
    };
    struct JobToken;

    QThreadPool m_pool;
    QThreadPool m_discardPool;
    std::shared_ptr<JobCount> m_pJobs = std::make_shared<JobCount>();
    std::shared_ptr<std::atomic<bool>> m_pCancel;
    quint64 m_nGeneration = 0;
};
