// GUI-thread time of the library page over a folder of 10 000 files: the listing up to its first
// 40 tiles (the folder is read on a worker, so the GUI thread pays only for taking the records
// over and making the tiles) and select-all over every file; each beside QDir::entryInfoList of
// the same folder. Times are the GUI thread's own CPU time, so waiting for the worker is not
// counted; prints both ratios.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <memory>

#include "AppPaths.h"
#include "AppSettings.h"
#include "QDocumentWidget.h"

namespace {

constexpr int kFiles = 10000;

double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Library {
    Library() {
        AppPaths::setRootDir(dir.path());
        AppSettings::createDefaultSettings();
        QDir().mkpath(AppPaths::photoDir());
        for (int i = 0; i < kFiles; ++i) {
            QFile file(AppPaths::photoDir() +
                       QStringLiteral("/clip%1.mp4").arg(i, 5, 10, QChar('0')));
            file.open(QIODevice::WriteOnly);
            file.write("not decoded here");
        }
        page = std::make_unique<QDocumentWidget>();
        page->resize(1540, 953);
        page->show();
        QApplication::processEvents();
    }
    // Lists the photo folder; returns the GUI thread's CPU time until the first tiles stand.
    double list() {
        auto* pFolders = page->findChild<QListWidget*>(QStringLiteral("listWidgetDirectory"));
        const double fStart = threadSeconds();
        page->on_listWidgetDirectory_itemClicked(pFolders->item(0));
        while (page->isListing()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return threadSeconds() - fStart;
    }

    QTemporaryDir dir;
    std::unique_ptr<QDocumentWidget> page;
};

Library& library() {
    static Library s_library;
    return s_library;
}

void BM_EntryInfoList(benchmark::State& state) {
    const QString sDir = AppPaths::photoDir();
    for (auto _ : state) {
        const double fStart = threadSeconds();
        QDir dir(sDir);
        const QFileInfoList entries = dir.entryInfoList(
            QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name | QDir::LocaleAware);
        benchmark::DoNotOptimize(entries.size());
        state.SetIterationTime(threadSeconds() - fStart);
    }
}

void BM_ListingUpToFirstTiles(benchmark::State& state) {
    for (auto _ : state) {
        state.SetIterationTime(library().list());
    }
}

void BM_SelectAll(benchmark::State& state) {
    library().list();
    for (auto _ : state) {
        const double fStart = threadSeconds();
        library().page->on_btnSeleteAll_clicked();  // select every file
        state.SetIterationTime(threadSeconds() - fStart);
        library().page->on_btnSeleteAll_clicked();  // and back, untimed
    }
}

BENCHMARK(BM_EntryInfoList)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListingUpToFirstTiles)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAll)->UseManualTime()->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const double t = run.GetAdjustedRealTime();
            const std::string name = run.benchmark_name();
            if (name.find("EntryInfoList") != std::string::npos) {
                m_fEntries = t;
            } else if (name.find("ListingUpToFirstTiles") != std::string::npos) {
                m_fListing = t;
            } else if (name.find("SelectAll") != std::string::npos) {
                m_fSelectAll = t;
            }
        }
    }
    double m_fEntries = 0;
    double m_fListing = 0;
    double m_fSelectAll = 0;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    library();  // the folder and the page, before any timing
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.m_fEntries > 0) {
        std::printf(
            "GUI-thread listing of %d files up to the first 40 tiles / entryInfoList: %.2f\n",
            kFiles, reporter.m_fListing / reporter.m_fEntries);
        std::printf("select-all over %d files / entryInfoList: %.2f\n", kFiles,
                    reporter.m_fSelectAll / reporter.m_fEntries);
    }
    library().page.reset();
    return 0;
}
