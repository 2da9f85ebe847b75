// The library page over a folder of 10 000 files, each figure beside a plain reference measured in
// the same run:
// - the time from a click on the folder to its first 40 tiles, beside QDir::entryInfoList of the
//   folder with the same sort, by name and by modification time (wall time: the user waits for
//   both);
// - scrolling to the end by wheel events: the GUI thread's CPU time and the growth of the resident
//   memory, beside a plain QListWidget of the same 10 000 names scrolled by the same wheel events;
//   and select-all over every file beside the plain list's selectAll().
// The scroll figures of the page and of the plain list are taken in child processes, so neither
// inherits the other's freed memory.
// Each figure and its reference take turns in rounds (bench_rounds.h): a page child and a plain
// list child a round, and the four first-tiles measures a round; the ratios are taken within each
// round and min / median / max over the rounds are printed (--rounds=N sets their number). FFmpeg's
// libraries, which the page loads once for its first video thumbnail whatever the folder, are
// loaded before the page's baseline and reported apart.
// Damaged photos beside a sound one, in the same process: a photo whose displayed PNG carries a
// text chunk claiming 0x7ffffff0 bytes, and a photo of about 60 MB holding 1.87 M shapes (under
// the 64 MB cap); the GUI thread's CPU time to open each in a view cell, as the offline page
// does, and to make its library tile, each beside the sound photo's (goal: <= 1 s each).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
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

#include "../bench_home.h"
#include "../bench_rounds.h"
#include "AppPaths.h"
#include "DocumentMedia.h"
#include "AppSettings.h"
#include "DocumentListing.h"
#include "PublicDefsData.h"
#include "QDocumentItemWidget.h"
#include "QDocumentWidget.h"
#include "QVideoViewWidget.h"
#include "view_cell_support.h"
#include "view_test_support.h"

namespace {

constexpr int kFiles = 10000;

double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double wallSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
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

QString fileName(int i) {
    return QStringLiteral("clip%1.mp4").arg(i, 5, 10, QChar('0'));
}

// The folder of 10 000 files (not decoded: thumbnails stay empty), with modification times that
// differ from the name order.
void makeFolder(const QString& sDir) {
    QDir().mkpath(sDir);
    for (int i = 0; i < kFiles; ++i) {
        const QByteArray path = (sDir + "/" + fileName(i)).toLocal8Bit();
        QFile file(QString::fromLocal8Bit(path));
        file.open(QIODevice::WriteOnly);
        file.write("not decoded here");
        file.close();
        const time_t when = 1700000000 + static_cast<time_t>((i * 7919) % kFiles);
        utimbuf times{when, when};
        utime(path.constData(), &times);
    }
}

// Wheel events (five notches each) on `pView` until `bDone` holds.
int wheelToEnd(QAbstractItemView* pView, const std::function<bool()>& bDone) {
    QWidget* pViewport = pView->viewport();
    const QPoint centre = pViewport->rect().center();
    int nWheels = 0;
    while (!bDone() && nWheels < 100000) {
        QWheelEvent wheel(centre, pViewport->mapToGlobal(centre), QPoint(), QPoint(0, -600),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pViewport, &wheel);
        QApplication::processEvents();
        ++nWheels;
    }
    return nWheels;
}

struct ScrollFigures {
    double fScrollCpu = 0;  // s of GUI-thread CPU time
    double fGrowthMiB = 0;  // resident memory after scrolling minus before listing
    double fSelectAll = 0;  // s of GUI-thread CPU time
    int nWheels = 0;
    int nWidgets = 0;       // tile widgets made (page only)
    double fFfmpegMiB = 0;  // resident memory of loading FFmpeg (page only)
};

// In a child process: the page (bPage) or the plain list over the folder, scrolled to the end.
ScrollFigures measureScroll(const QString& sRoot, bool bPage) {
    int argc = 1;
    char name[] = "bench_document";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ScrollFigures figures;
    if (bPage) {
        AppPaths::setRootDir(sRoot);
        auto page = std::make_unique<QDocumentWidget>();
        page->resize(1540, 953);
        page->show();
        QApplication::processEvents();
        auto* pFolders = page->findChild<QListWidget*>(QStringLiteral("listWidgetDirectory"));
        auto* pGrid = page->findChild<QListWidget*>(QStringLiteral("listWidgetDocument"));
        // FFmpeg's libraries are loaded at the first video thumbnail, once for any folder: that
        // step is measured on its own, before the baseline of the listing's growth.
        const double fBeforeFfmpeg = residentMiB();
        QDocumentItemWidget::makeThumbnail(sRoot + "/Photo/" + fileName(0), true);
        figures.fFfmpegMiB = residentMiB() - fBeforeFfmpeg;
        const double fBefore = residentMiB();
        const double fStart = threadSeconds();
        page->on_listWidgetDirectory_itemClicked(pFolders->item(0));
        while (page->isListing()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        QScrollBar* pBar = pGrid->verticalScrollBar();
        figures.nWheels = wheelToEnd(
            pGrid, [&]() { return pGrid->count() == kFiles && pBar->value() == pBar->maximum(); });
        figures.fScrollCpu = threadSeconds() - fStart;
        figures.fGrowthMiB = residentMiB() - fBefore;
        figures.nWidgets = page->tileWidgetCount();
        const double fSelect = threadSeconds();
        page->on_btnSeleteAll_clicked();
        QApplication::processEvents();
        figures.fSelectAll = threadSeconds() - fSelect;
    } else {
        QListWidget list;
        list.resize(1240, 865);  // the page's grid in a 1540 x 953 page
        list.show();
        QApplication::processEvents();
        const double fBefore = residentMiB();
        const double fStart = threadSeconds();
        QDir dir(sRoot + "/Photo");
        for (const QString& sName : dir.entryList(QDir::Files, QDir::Name)) {
            list.addItem(sName);
        }
        list.setSelectionMode(QAbstractItemView::MultiSelection);
        QScrollBar* pBar = list.verticalScrollBar();
        QApplication::processEvents();
        figures.nWheels = wheelToEnd(
            &list, [&]() { return pBar->maximum() > 0 && pBar->value() == pBar->maximum(); });
        figures.fScrollCpu = threadSeconds() - fStart;
        figures.fGrowthMiB = residentMiB() - fBefore;
        const double fSelect = threadSeconds();
        list.selectAll();
        QApplication::processEvents();
        figures.fSelectAll = threadSeconds() - fSelect;
    }
    return figures;
}

bool scrollInChild(const QString& sRoot, bool bPage, ScrollFigures* pFigures) {
    int fds[2];
    if (pipe(fds) != 0) {
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const ScrollFigures figures = measureScroll(sRoot, bPage);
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

// The page, in the benchmark process, for the time to the first tiles.
struct Library {
    explicit Library(const QString& sRoot) {
        AppPaths::setRootDir(sRoot);
        AppSettings::createDefaultSettings();
        page = std::make_unique<QDocumentWidget>();
        page->resize(1540, 953);
        page->show();
        QApplication::processEvents();
    }
    // Lists the photo folder with `eSort`; returns the wall time until the first tiles stand.
    double list(PublicDefsData::FileSortType eSort) {
        page->slot_setFileSortType(eSort);
        page->slot_resetFileSort();
        // Start from a page at rest: no listing or thumbnail of the last round still running.
        while (page->isListing() || page->isMakingThumbnails()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        auto* pFolders = page->findChild<QListWidget*>(QStringLiteral("listWidgetDirectory"));
        const double fStart = wallSeconds();
        page->on_listWidgetDirectory_itemClicked(pFolders->item(0));
        while (page->isListing() || page->documentItemWidget(0) == nullptr) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        return wallSeconds() - fStart;
    }
    std::unique_ptr<QDocumentWidget> page;
};

Library* g_pLibrary = nullptr;

void BM_EntryInfoList(benchmark::State& state, QDir::SortFlag eKey) {
    const QString sDir = AppPaths::photoDir();
    // Ascending, as the page lists by default.
    const QDir::SortFlags flags = DocumentListing::sortFlags(eKey, true);
    for (auto _ : state) {
        const double fStart = wallSeconds();
        QDir dir(sDir);
        const QFileInfoList entries =
            dir.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, flags);
        benchmark::DoNotOptimize(entries.size());
        state.SetIterationTime(wallSeconds() - fStart);
    }
}

void BM_FirstTiles(benchmark::State& state, PublicDefsData::FileSortType eSort) {
    for (auto _ : state) {
        state.SetIterationTime(g_pLibrary->list(eSort));
    }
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

// The scroll comparison's figures of one child, as a round's figures.
bench::Figures scrollFigures(const QString& sRoot, bool bPage) {
    ScrollFigures figures;
    if (!scrollInChild(sRoot, bPage, &figures)) {
        return {};
    }
    return {{"", figures.fScrollCpu},
            {"growth", figures.fGrowthMiB},
            {"select", figures.fSelectAll},
            {"wheels", static_cast<double>(figures.nWheels)},
            {"widgets", static_cast<double>(figures.nWidgets)},
            {"ffmpeg", figures.fFfmpegMiB}};
}

}  // namespace

int main(int argc, char** argv) {
    bench::ScratchHome home;
    const int nRounds = bench::roundsFromArgs(&argc, argv, 5);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    makeFolder(root.path() + "/Photo");

    // Scrolling, each sample in a child process of its own, the page's and the plain list's in
    // turns, before this process starts Qt.
    std::printf("scrolling to the end, the page and a plain QListWidget in turns:\n");
    const std::vector<std::map<std::string, bench::Samples>> scroll =
        bench::interleave({[&] { return scrollFigures(root.path(), true); },
                           [&] { return scrollFigures(root.path(), false); }},
                          nRounds);
    std::map<std::string, bench::Samples> page = scroll[0];
    std::map<std::string, bench::Samples> plain = scroll[1];

    QApplication app(argc, argv);
    benchDamagedPhotos(root.path(), nRounds);
    Library library(root.path());
    g_pLibrary = &library;
    // The first listing of the process also makes the page's pool of tile widgets; the rounds
    // measure a listing as the user meets it afterwards.
    library.list(PublicDefsData::FileSort_Name);
    benchmark::Initialize(&argc, argv);
    for (const char* pSort : {"name", "time"}) {
        const bool bName = std::strcmp(pSort, "name") == 0;
        benchmark::RegisterBenchmark((std::string("BM_EntryInfoList/") + pSort).c_str(),
                                     BM_EntryInfoList, bName ? QDir::Name : QDir::Time)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            (std::string("BM_FirstTiles/") + pSort).c_str(), BM_FirstTiles,
            bName ? PublicDefsData::FileSort_Name : PublicDefsData::FileSort_Time)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    std::printf("the first tiles after a click on the folder, beside QDir::entryInfoList:\n");
    std::map<std::string, bench::Samples> tiles =
        bench::runInRounds({"BM_EntryInfoList/name", "BM_FirstTiles/name", "BM_EntryInfoList/time",
                            "BM_FirstTiles/time"},
                           nRounds);

    std::printf("min / median / max over %d rounds:\n", nRounds);
    for (const char* pSort : {"name", "time"}) {
        const bench::Samples& entries = tiles[std::string("BM_EntryInfoList/") + pSort];
        const bench::Samples& first = tiles[std::string("BM_FirstTiles/") + pSort];
        if (!first.empty()) {
            std::printf(
                "first 40 tiles of %d files by %s: %s ms, entryInfoList %s ms: %s x (goal <= 2)\n",
                kFiles, pSort, first.spread(1e-6, "%.1f").c_str(),
                entries.spread(1e-6, "%.1f").c_str(),
                bench::ratios(first, entries).spread(1.0, "%.2f").c_str());
        }
    }
    if (!page[""].empty() && !plain[""].empty()) {
        std::printf(
            "scroll to the end by %s wheel events (plain list: %s): GUI CPU %s ms, plain "
            "QListWidget %s ms: %s x (goal <= 3)\n",
            page["wheels"].spread(1.0, "%.0f").c_str(), plain["wheels"].spread(1.0, "%.0f").c_str(),
            page[""].spread(1e3, "%.0f").c_str(), plain[""].spread(1e3, "%.0f").c_str(),
            bench::ratios(page[""], plain[""]).spread(1.0, "%.2f").c_str());
        std::printf(
            "memory growth: %s MiB, plain QListWidget %s MiB: %s x (goal <= 3); %s tile widgets "
            "made; FFmpeg's libraries, loaded once before: %s MiB\n",
            page["growth"].spread(1.0, "%.1f").c_str(), plain["growth"].spread(1.0, "%.1f").c_str(),
            bench::ratios(page["growth"], plain["growth"]).spread(1.0, "%.2f").c_str(),
            page["widgets"].spread(1.0, "%.0f").c_str(),
            page["ffmpeg"].spread(1.0, "%.1f").c_str());
        std::printf("select-all over %d files: %s ms, plain QListWidget::selectAll %s ms: %s x\n",
                    kFiles, page["select"].spread(1e3, "%.2f").c_str(),
                    plain["select"].spread(1e3, "%.2f").c_str(),
                    bench::ratios(page["select"], plain["select"]).spread(1.0, "%.2f").c_str());
    } else {
        std::printf("the scroll comparison did not run\n");
    }
    library.page.reset();
    benchmark::Shutdown();
    return 0;
}
