// The library page inside the application's window, over folders of real files (photos written
// by the program's photo writer and short H.264 recordings of its recorder, three photos to one
// video) of 10 000 and 30 000 files, each figure beside a plain reference measured in the same run:
// - first tiles: the wall time from a click on the folder until the listing is done and the first
//   tile has painted, beside QDir::entryInfoList of the same folder with the same sort;
// - scrolling to the end by the same wheel notches, thumbnails of the last screen included: the
//   CPU time of every thread of the process and the growth of its resident memory, beside an
//   icon-mode QListWidget of the same names;
// - the longest time the GUI thread was not free for its event loop (tests/support/gui_meter.h)
//   while scrolling, selecting all, sorting by time and deleting every file, the offline page
//   connected as in the program.
// Each scroll sample runs in a child process of its own (the page's and the plain list's in turns),
// so neither inherits the other's freed memory; a child that deleted the folder has it made again.
// The folders hold hard links to a few distinct photos and videos (30 000 photos of their own
// would take some 6 GB); each name is read and decoded on its own as any file is.
// Rounds alternate the figure and its reference (bench_rounds.h); ratios are taken within each
// round and min / median / max over the rounds are printed (--rounds=N sets their number).
// Damaged photos beside a sound one, in the same process: a photo whose displayed PNG carries a
// text chunk claiming 0x7ffffff0 bytes, and a photo of about 60 MB holding 1.87 M shapes (under
// the 64 MB cap); the GUI thread's CPU time to open each in a view cell, as the offline page
// does, and to make its library tile, each beside the sound photo's (goal: <= 1 s each).
//
// The latest run's figures stand in bench/README.md.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include "../bench_cpu.h"
#include "../bench_home.h"
#include "../bench_rounds.h"
#include "AppPaths.h"
#include "AppSettings.h"
#include "AppWidget.h"
#include "DocumentListing.h"
#include "DocumentMedia.h"
#include "MainWindow.h"
#include "PublicDefsData.h"
#include "QDocumentItemWidget.h"
#include "QDocumentWidget.h"
#include "QVideoViewWidget.h"
#include "TipMessageBox.h"
#include "document_test_support.h"
#include "gui_meter.h"
#include "view_cell_support.h"
#include "view_test_support.h"

namespace {

constexpr int kPhotoSamples = 9;
constexpr int kVideoSamples = 3;

double wallSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double processSeconds() {
    return bench::processCpuNs() * 1e-9;
}

double residentMiB() {
    long nPages = 0;
    long nResident = 0;
    if (FILE* pFile = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(pFile, "%ld %ld", &nPages, &nResident) != 2) {
            nResident = 0;
        }
        std::fclose(pFile);
    }
    return static_cast<double>(nResident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

double loadAverage() {
    double fLoad = 0;
    if (FILE* pFile = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(pFile, "%lf", &fLoad) != 1) {
            fLoad = 0;
        }
        std::fclose(pFile);
    }
    return fLoad;
}

// Runs `work` in a child process (before or without this process's Qt); true when it exited 0.
bool inChild(const std::function<bool()>& work) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(work() ? 0 : 1);
    }
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    return WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
}

// The distinct files: photos of the program's writer (each picture and frame of its own) and
// recordings of its recorder.
bool makeSamples(const QString& sDir) {
    return inChild([&]() {
        int argc = 1;
        char name[] = "bench_document";
        char* argv[] = {name, nullptr};
        QApplication app(argc, argv);
        QDir().mkpath(sDir);
        for (int i = 0; i < kPhotoSamples; ++i) {
            const std::vector<uint8_t> frame =
                makeFrame([i](int x, int y) { return rawOfCelsius(18 + (x * (i + 1) + y) % 20); });
            if (!writePhotoFixture(sDir + QStringLiteral("/p%1.png").arg(i), frame,
                                   QStringLiteral("[]"), PhotoDataParam(), makeSourcePicture(i))) {
                return false;
            }
        }
        for (int i = 0; i < kVideoSamples; ++i) {
            if (!DocumentTest::recordVideo(sDir + QStringLiteral("/v%1.mp4").arg(i), 25)) {
                return false;
            }
        }
        return true;
    });
}

QString fileName(int i) {
    return i % 4 == 3 ? QStringLiteral("VX_%1.mp4").arg(i, 5, 10, QChar('0'))
                      : QStringLiteral("VX_%1.png").arg(i, 5, 10, QChar('0'));
}

// The folder of `nFiles` names, made again where a round deleted it; modification times differ
// from the name order (a hard link shares its file's time: each sample has its own).
bool makeFolder(const QString& sSamples, const QString& sDir, int nFiles) {
    QDir().mkpath(sDir);
    for (int i = 0; i < nFiles; ++i) {
        const QString sSample =
            i % 4 == 3 ? sSamples + QStringLiteral("/v%1.mp4").arg((i / 4) % kVideoSamples)
                       : sSamples + QStringLiteral("/p%1.png").arg((i * 7) % kPhotoSamples);
        const QByteArray target = QFile::encodeName(sDir + "/" + fileName(i));
        if (::link(QFile::encodeName(sSample).constData(), target.constData()) != 0 &&
            errno != EEXIST) {
            return false;
        }
    }
    return true;
}

// Wheel events (five notches each) on `pView`, at least `nAtLeast` and until `bDone` holds. Both
// sides are given the same events: as many as a grid that got one batch of 15 files a turn would
// need, each side going on until it stands at its end (turns past the end cost next to nothing).
int wheelsFor(int nFiles) {
    return (nFiles - 40 + 14) / 15 + 2;
}

int wheelToEnd(QAbstractItemView* pView, int nAtLeast, const std::function<bool()>& bDone) {
    QWidget* pViewport = pView->viewport();
    const QPoint centre = pViewport->rect().center();
    int nWheels = 0;
    while ((nWheels < nAtLeast || !bDone()) && nWheels < 100000) {
        QWheelEvent wheel(centre, pViewport->mapToGlobal(centre), QPoint(), QPoint(0, -600),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pViewport, &wheel);
        QApplication::processEvents();
        ++nWheels;
    }
    return nWheels;
}

void waitFor(const std::function<bool()>& bDone) {
    while (!bDone()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
}

// The application's window over the scratch root, its update query answered at once.
std::unique_ptr<AppWidget> makeWindow(const QString& sRoot) {
    AppPaths::setRootDir(sRoot);
    AppSettings::createOrCompleteSettings();
    g_sServerAddress = QStringLiteral("http://127.0.0.1:1");
    auto pApp = std::make_unique<AppWidget>();
    pApp->resize(1600, 1000);
    pApp->show();
    QApplication::processEvents();
    return pApp;
}

QListWidget* folderList(QDocumentWidget* pPage) {
    return pPage->findChild<QListWidget*>(QStringLiteral("listWidgetDirectory"));
}

struct ScrollFigures {
    double fScrollCpu = 0;  // s of CPU time of every thread
    double fGuiCpu = 0;     // s of the GUI thread's CPU time
    double fGrowthMiB = 0;  // resident memory after scrolling minus before listing
    double fTilesMiB = 0;   // the pictures of the tiles on screen at the end
    int nWheels = 0;
    double fStallScroll = 0;  // ms, the longest time the GUI thread was not free
    double fStallSelect = 0;
    double fStallSort = 0;
    double fStallDelete = 0;
    double fFfmpegMiB = 0;  // resident memory of loading FFmpeg (page only)
};

// In a child process: the page in the window (bPage) or the plain list over the folder, scrolled
// to the end; then select-all (both), sorting by time and deleting every file (page).
ScrollFigures measureScroll(const QString& sRoot, int nFiles, bool bPage) {
    int argc = 1;
    char name[] = "bench_document";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ScrollFigures figures;
    const QString sDir = sRoot + "/Photo";
    if (bPage) {
        std::unique_ptr<AppWidget> pWindow = makeWindow(sRoot);
        QDocumentWidget* pPage = pWindow->mainWindow()->documentWidget();
        auto* pGrid = pPage->findChild<QListWidget*>(QStringLiteral("listWidgetDocument"));
        // FFmpeg's libraries are loaded at the first video thumbnail, once for any folder.
        const double fBeforeFfmpeg = residentMiB();
        QDocumentItemWidget::makeThumbnail(sDir + "/" + fileName(3), true);
        figures.fFfmpegMiB = residentMiB() - fBeforeFfmpeg;
        const double fBefore = residentMiB();
        const double fStart = processSeconds();
        const double fGuiStart = threadSeconds();
        {
            GuiMeter meter;
            pPage->on_listWidgetDirectory_itemClicked(folderList(pPage)->item(0));
            waitFor([&] { return !pPage->isListing(); });
            QScrollBar* pBar = pGrid->verticalScrollBar();
            figures.nWheels = wheelToEnd(pGrid, wheelsFor(nFiles), [&]() {
                return pGrid->count() == nFiles && pBar->value() == pBar->maximum();
            });
            waitFor([&] { return !pPage->isMakingThumbnails(); });
            meter.beat();
            figures.fStallScroll = meter.longestMs();
        }
        figures.fScrollCpu = processSeconds() - fStart;
        figures.fGuiCpu = threadSeconds() - fGuiStart;
        figures.fGrowthMiB = residentMiB() - fBefore;
        int nOnScreen = 0;
        for (int i = nFiles - 200; i < nFiles; ++i) {
            QDocumentItemWidget* pTile = pPage->documentItemWidget(i);
            nOnScreen +=
                pTile != nullptr && pTile->geometry().intersects(pGrid->viewport()->rect()) ? 1 : 0;
        }
        figures.fTilesMiB = nOnScreen * QDocumentItemWidget::kImageWidth *
                            QDocumentItemWidget::kImageHeight * 4.0 / (1024.0 * 1024.0);
        {
            GuiMeter meter;
            pPage->on_btnSeleteAll_clicked();
            QApplication::processEvents();
            meter.beat();
            figures.fStallSelect = meter.longestMs();
        }
        pPage->on_btnSeleteAll_clicked();
        {
            GuiMeter meter;
            pPage->slot_setFileSortType(PublicDefsData::FileSort_Time);
            pPage->slot_resetFileSort();
            waitFor([&] { return !pPage->isListing() && !pPage->isMakingThumbnails(); });
            meter.beat();
            figures.fStallSort = meter.longestMs();
            pPage->slot_setFileSortType(PublicDefsData::FileSort_Name);
        }
        pPage->on_btnSeleteAll_clicked();
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&answer]() {
            if (auto* pBox = qobject_cast<TipMessageBox*>(QApplication::activeModalWidget())) {
                answer.stop();
                pBox->findChild<QPushButton*>(QStringLiteral("btnYesDeleteFile"))->click();
            }
        });
        answer.start(5);
        pPage->on_btnDeleteFile_clicked();
        {
            GuiMeter meter;
            waitFor([&] { return !pPage->isDeleting(); });
            QApplication::processEvents();
            meter.beat();
            figures.fStallDelete = meter.longestMs();
        }
    } else {
        // The page's grid in the window: 1220 x 840, rows of 160 x 252 spaced by 7.
        QListWidget list;
        list.setViewMode(QListView::IconMode);
        list.setResizeMode(QListView::Adjust);
        list.setMovement(QListView::Static);
        list.setUniformItemSizes(true);
        list.setSpacing(7);
        list.resize(1220, 840);
        list.show();
        QApplication::processEvents();
        const double fBefore = residentMiB();
        const double fStart = processSeconds();
        const double fGuiStart = threadSeconds();
        {
            GuiMeter meter;
            QDir dir(sDir);
            for (const QString& sName : dir.entryList(QDir::Files, QDir::Name)) {
                auto* pItem = new QListWidgetItem(sName);
                pItem->setSizeHint(
                    QSize(QDocumentItemWidget::kTileWidth, QDocumentItemWidget::kTileHeight));
                list.addItem(pItem);
            }
            list.setSelectionMode(QAbstractItemView::MultiSelection);
            QScrollBar* pBar = list.verticalScrollBar();
            QApplication::processEvents();
            figures.nWheels = wheelToEnd(&list, wheelsFor(nFiles), [&]() {
                return pBar->maximum() > 0 && pBar->value() == pBar->maximum();
            });
            meter.beat();
            figures.fStallScroll = meter.longestMs();
        }
        figures.fScrollCpu = processSeconds() - fStart;
        figures.fGuiCpu = threadSeconds() - fGuiStart;
        figures.fGrowthMiB = residentMiB() - fBefore;
        GuiMeter meter;
        list.selectAll();
        QApplication::processEvents();
        meter.beat();
        figures.fStallSelect = meter.longestMs();
    }
    return figures;
}

bool scrollInChild(const QString& sRoot, int nFiles, bool bPage, ScrollFigures* pFigures) {
    int fds[2];
    if (pipe(fds) != 0) {
        return false;
    }
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const ScrollFigures figures = measureScroll(sRoot, nFiles, bPage);
        const ssize_t n = write(fds[1], &figures, sizeof(figures));
        _exit(n == static_cast<ssize_t>(sizeof(figures)) ? 0 : 1);
    }
    close(fds[1]);
    const ssize_t n = read(fds[0], pFigures, sizeof(*pFigures));
    close(fds[0]);
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    return n == static_cast<ssize_t>(sizeof(*pFigures)) && WIFEXITED(nStatus) &&
           WEXITSTATUS(nStatus) == 0;
}

// The wall time from a click on the folder until the listing is done and the first tile painted.
class FirstTilePaint : public QObject {
public:
    explicit FirstTilePaint(QDocumentWidget* pPage) : m_pPage(pPage) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~FirstTilePaint() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool painted() const { return m_bPainted; }
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (!m_bPainted && pEvent->type() == QEvent::Paint && !m_pPage->isListing()) {
            QDocumentItemWidget* pTile = m_pPage->documentItemWidget(0);
            auto* pWidget = qobject_cast<QWidget*>(pWatched);
            m_bPainted = pTile != nullptr && pWidget != nullptr &&
                         (pWidget == pTile || pTile->isAncestorOf(pWidget));
        }
        return false;
    }

private:
    QDocumentWidget* m_pPage;
    bool m_bPainted = false;
};

double firstTiles(QDocumentWidget* pPage) {
    // Start from a page at rest: no listing or thumbnail of the last round still running.
    waitFor([&] { return !pPage->isListing() && !pPage->isMakingThumbnails(); });
    FirstTilePaint paint(pPage);
    const double fStart = wallSeconds();
    pPage->on_listWidgetDirectory_itemClicked(folderList(pPage)->item(0));
    waitFor([&] { return paint.painted(); });
    return wallSeconds() - fStart;
}

double entryInfoList(const QString& sDir) {
    const double fStart = wallSeconds();
    QDir dir(sDir);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden,
                                                    DocumentListing::sortFlags(QDir::Name, true));
    benchmark::DoNotOptimize(entries.size());
    return wallSeconds() - fStart;
}

// The GUI thread's CPU time to open `sPath` in a view cell and to make its library tile.
bench::Figures openAndTile(QVideoViewWidget* pCell, const QString& sPath) {
    PhotoDataParam data;
    const double fOpen = threadSeconds();
    pCell->showPhoto(sPath, QFileInfo(sPath).fileName(), &data);
    const double fTile = threadSeconds();
    const QImage tile = DocumentMedia::loadPictureThumbnail(sPath, QSize(268, 268));
    const double fEnd = threadSeconds();
    benchmark::DoNotOptimize(tile.isNull());
    return {{"", fTile - fOpen}, {"tile", fEnd - fTile}};
}

// Opens and tiles the damaged photos and the sound one in turns; prints each damaged file's
// figures and their ratio to the sound photo's.
void benchDamagedPhotos(const QString& sDir, int nRounds) {
    const QString sSound = sDir + "/sound.png";
    writePhotoFixture(sSound,
                      makeFrame([](int x, int y) { return rawOfCelsius(20 + (x + y) % 15); }),
                      QStringLiteral("[]"), PhotoDataParam());
    const QByteArray sound = readWholeFile(sSound);
    const struct {
        const char* what;
        QString sPath;
    } files[] = {
        {"sound photo", sSound},
        {"text chunk claiming 0x7ffffff0 bytes", sDir + "/claims.png"},
        {"1.87 M shapes", sDir + "/shapes.png"},
    };
    if (sound.isEmpty() || !writeWholeFile(files[1].sPath, photoWithClaimingText(sound)) ||
        !writeWholeFile(files[2].sPath, photoWithShapes(sound, 1870000))) {
        std::printf("the damaged photos could not be written\n");
        return;
    }
    QVideoViewWidget cell(0, true, true);  // the offline page's cell
    std::vector<std::function<bench::Figures()>> steps;
    for (const auto& file : files) {
        steps.push_back([&cell, &file] { return openAndTile(&cell, file.sPath); });
    }
    std::printf("damaged photos and a sound one, opened in a view cell and tiled in turns:\n");
    std::vector<std::map<std::string, bench::Samples>> samples = bench::interleave(steps, nRounds);
    std::printf("min / median / max over %d rounds (GUI-thread CPU; goal <= 1 s each):\n", nRounds);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::map<std::string, bench::Samples>& figures = samples[i];
        std::map<std::string, bench::Samples>& reference = samples[0];
        std::printf("%s (%.1f MB): open %s ms, tile %s ms", files[i].what,
                    double(QFileInfo(files[i].sPath).size()) / 1e6,
                    figures[""].spread(1e3, "%.1f").c_str(),
                    figures["tile"].spread(1e3, "%.1f").c_str());
        if (i > 0) {
            std::printf(
                "; x the sound photo: open %s, tile %s",
                bench::ratios(figures[""], reference[""]).spread(1.0, "%.2f").c_str(),
                bench::ratios(figures["tile"], reference["tile"]).spread(1.0, "%.2f").c_str());
        }
        std::printf("\n");
    }
}

// The scroll comparison's figures of one child, as a round's figures; the page's child deleted
// the folder, which is made again.
bench::Figures scrollFigures(const QString& sSamples, const QString& sRoot, int nFiles,
                             bool bPage) {
    ScrollFigures figures;
    const bool bRan = scrollInChild(sRoot, nFiles, bPage, &figures);
    if (!makeFolder(sSamples, sRoot + "/Photo", nFiles) || !bRan) {
        return {};
    }
    return {{"", figures.fScrollCpu},
            {"gui", figures.fGuiCpu},
            {"growth", figures.fGrowthMiB},
            {"tiles", figures.fTilesMiB},
            {"wheels", static_cast<double>(figures.nWheels)},
            {"stall scroll", figures.fStallScroll},
            {"stall select", figures.fStallSelect},
            {"stall sort", figures.fStallSort},
            {"stall delete", figures.fStallDelete},
            {"ffmpeg", figures.fFfmpegMiB},
            {"load", loadAverage()}};
}

const char* verdict(bool bMet) {
    return bMet ? "met" : "NOT met";
}

}  // namespace

int main(int argc, char** argv) {
    bench::ScratchHome home;
    const int nRounds = bench::roundsFromArgs(&argc, argv, 5);
    // Offscreen unless another platform is named (xcb under Xvfb and a window manager, as on a
    // user's desktop).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir root;
    const QString sSamples = root.path() + "/samples";
    if (!makeSamples(sSamples)) {
        std::printf("the sample photos and videos could not be written\n");
        return 1;
    }
    const int sizes[] = {10000, 30000};
    std::map<int, QString> roots;
    for (int nFiles : sizes) {
        roots[nFiles] = root.path() + QStringLiteral("/r%1").arg(nFiles);
        if (!makeFolder(sSamples, roots[nFiles] + "/Photo", nFiles)) {
            std::printf("the folder of %d files could not be made\n", nFiles);
            return 1;
        }
    }
    std::printf("load average at the start: %.1f\n", loadAverage());

    // Scrolling, each sample in a child process of its own, before this process starts Qt.
    std::map<int, std::vector<std::map<std::string, bench::Samples>>> scroll;
    for (int nFiles : sizes) {
        std::printf(
            "%d files: scrolling to the end, the page in the window and an icon-mode "
            "QListWidget in turns:\n",
            nFiles);
        scroll[nFiles] = bench::interleave(
            {[&, nFiles] { return scrollFigures(sSamples, roots[nFiles], nFiles, true); },
             [&, nFiles] { return scrollFigures(sSamples, roots[nFiles], nFiles, false); }},
            nRounds);
    }

    QApplication app(argc, argv);
    benchDamagedPhotos(root.path(), nRounds);
    std::map<int, std::vector<std::map<std::string, bench::Samples>>> tiles;
    for (int nFiles : sizes) {
        std::unique_ptr<AppWidget> pWindow = makeWindow(roots[nFiles]);
        QDocumentWidget* pPage = pWindow->mainWindow()->documentWidget();
        const QString sDir = AppPaths::photoDir();
        std::printf(
            "%d files: the first tile after a click on the folder, beside "
            "QDir::entryInfoList, in turns:\n",
            nFiles);
        tiles[nFiles] = bench::interleave(
            {[&] {
                 return bench::Figures{{"", firstTiles(pPage)}, {"load", loadAverage()}};
             },
             [&] {
                 return bench::Figures{{"", entryInfoList(sDir)}};
             }},
            nRounds);
    }

    std::printf(
        "\nmin / median / max over %d rounds (load average: the 1-minute figure at each "
        "sample):\n",
        nRounds);
    bool bAllMet = true;
    for (int nFiles : sizes) {
        std::map<std::string, bench::Samples>& first = tiles[nFiles][0];
        std::map<std::string, bench::Samples>& entries = tiles[nFiles][1];
        std::map<std::string, bench::Samples>& page = scroll[nFiles][0];
        std::map<std::string, bench::Samples>& plain = scroll[nFiles][1];
        if (first[""].empty() || entries[""].empty() || page[""].empty() || plain[""].empty()) {
            std::printf("%d files: a comparison did not run\n", nFiles);
            bAllMet = false;
            continue;
        }
        std::printf("== %d files (load %s)\n", nFiles, page["load"].spread(1.0, "%.1f").c_str());
        const bench::Samples firstRatio = bench::ratios(first[""], entries[""]);
        const bool bFirst = firstRatio.median() <= 2.0;
        std::printf("first tile painted: %s ms, entryInfoList %s ms: %s x; goal median <= 2: %s\n",
                    first[""].spread(1e3, "%.1f").c_str(), entries[""].spread(1e3, "%.1f").c_str(),
                    firstRatio.spread(1.0, "%.2f").c_str(), verdict(bFirst));
        const bench::Samples scrollRatio = bench::ratios(page[""], plain[""]);
        const bool bScroll = scrollRatio.median() <= 3.0;
        std::printf(
            "scroll to the end (%s wheel events, plain list %s): CPU of all threads %s ms, "
            "plain list %s ms: %s x; goal <= 3: %s\n",
            page["wheels"].spread(1.0, "%.0f").c_str(), plain["wheels"].spread(1.0, "%.0f").c_str(),
            page[""].spread(1e3, "%.0f").c_str(), plain[""].spread(1e3, "%.0f").c_str(),
            scrollRatio.spread(1.0, "%.2f").c_str(), verdict(bScroll));
        std::printf("  GUI thread alone: %s ms, plain list %s ms: %s x\n",
                    page["gui"].spread(1e3, "%.0f").c_str(),
                    plain["gui"].spread(1e3, "%.0f").c_str(),
                    bench::ratios(page["gui"], plain["gui"]).spread(1.0, "%.2f").c_str());
        const bench::Samples allowance = bench::combine(
            plain["growth"], page["tiles"],
            [](double fPlain, double fTiles) { return 3.0 * std::max(fPlain, 0.0) + fTiles; });
        const bench::Samples growthRatio = bench::ratios(page["growth"], allowance);
        const bool bMemory = growthRatio.median() <= 1.0;
        std::printf(
            "memory growth: %s MiB, plain list %s MiB, tiles on screen %s MiB: %s of 3 x plain + "
            "tiles; goal <= 1: %s (FFmpeg's libraries, loaded once before: %s MiB)\n",
            page["growth"].spread(1.0, "%.1f").c_str(), plain["growth"].spread(1.0, "%.1f").c_str(),
            page["tiles"].spread(1.0, "%.1f").c_str(), growthRatio.spread(1.0, "%.2f").c_str(),
            verdict(bMemory), page["ffmpeg"].spread(1.0, "%.1f").c_str());
        bool bStalls = true;
        for (const char* pPhase : {"scroll", "select", "sort", "delete"}) {
            const bench::Samples& stalls = page[std::string("stall ") + pPhase];
            bStalls = bStalls && stalls.max() <= 100.0;
            std::printf("  longest GUI stall while %s: %s ms", pPhase,
                        stalls.spread(1.0, "%.1f").c_str());
            if (!plain[std::string("stall ") + pPhase].empty()) {
                std::printf(" (plain list %s ms)",
                            plain[std::string("stall ") + pPhase].spread(1.0, "%.1f").c_str());
            }
            std::printf("\n");
        }
        std::printf(
            "no GUI stall over 100 ms while scrolling, selecting all, sorting, deleting: "
            "%s\n",
            verdict(bStalls));
        bAllMet = bAllMet && bFirst && bScroll && bMemory && bStalls;
    }
    std::printf("\nall goals at 10 000 and 30 000 files: %s\n", verdict(bAllMet));
    return 0;
}
