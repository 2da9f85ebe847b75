// The settings file at its 1 MiB cap, with many keys, read by SettingsFile and by QSettings' own
// INI reader, interleaved round by round on fresh copies of the same file (QSettings keeps what it
// parsed of a path, so every round names a new file). Prints the ratio of the two CPU times, and
// the time one save of a normal settings file takes, written in place and, as in the running
// program, with the write on a thread of its own. Everything lives in a scratch folder: nothing
// is written into HOME.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextCodec>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "AppPaths.h"
#include "AppSettings.h"
#include "SettingsFile.h"

namespace {

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double wallMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// A settings file just under the cap: the program's keys, then a library folder list of many
// entries and groups of many short keys.
QByteArray fileAtCap() {
    QByteArray text =
        "[software]\nlanguage=3\ntempunit=2\nfilesorttype=0\nfilesortorder=0\ncolorizetype=4\n"
        "serveraddress=https://update.vexmor.invalid\n\n[measure]\ndistance=1.5\n"
        "atmospherictemp=22\nemissivity=0.95\nemissivityid=0\nemissivitycustom=0.95\n\n"
        "[documentpath]\n";
    int nDir = 0;
    while (text.size() < 512 * 1024) {
        ++nDir;
        text += QByteArray::number(nDir) + "\\dir=/media/user/camera/DCIM/" +
                QByteArray::number(nDir) + "\n";
    }
    text += "size=" + QByteArray::number(nDir) + "\n";
    int nGroup = 0;
    while (text.size() < SettingsFile::kMaxFileBytes - 4096) {
        text += "\n[group" + QByteArray::number(++nGroup) + "]\n";
        for (int i = 0; i < 200; ++i) {
            text +=
                "key" + QByteArray::number(i) + "=value " + QByteArray::number(i * nGroup) + "\n";
        }
    }
    return text;
}

void writeFile(const QString& sPath, const QByteArray& text) {
    QFile file(sPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(sPath));
        std::abort();
    }
}

void BM_OpenAtCapAgainstQSettings(benchmark::State& state) {
    QTemporaryDir dir;
    const QByteArray text = fileAtCap();
    int nRound = 0;
    std::vector<double> ratios;
    double fOursMs = 0;
    double fQtMs = 0;
    int nKeys = 0;
    for (auto _ : state) {
        const QString sOurs = dir.filePath(QStringLiteral("ours%1.ini").arg(nRound));
        const QString sQt = dir.filePath(QStringLiteral("qt%1.ini").arg(nRound));
        ++nRound;
        state.PauseTiming();
        writeFile(sOurs, text);
        writeFile(sQt, text);
        state.ResumeTiming();

        double fStart = threadCpuMs();
        {
            SettingsFile settings(sOurs);
            benchmark::DoNotOptimize(settings.value(QStringLiteral("measure/distance")));
            nKeys = settings.allKeys().size();
        }
        const double fOurs = threadCpuMs() - fStart;

        fStart = threadCpuMs();
        {
            QSettings settings(sQt, QSettings::IniFormat);
            settings.setIniCodec(QTextCodec::codecForName("UTF-8"));
            benchmark::DoNotOptimize(settings.value(QStringLiteral("measure/distance")));
            benchmark::DoNotOptimize(settings.allKeys().size());
        }
        const double fQt = threadCpuMs() - fStart;
        fOursMs += fOurs;
        fQtMs += fQt;
        ratios.push_back(fOurs / fQt);
        QFile::remove(sOurs);
        QFile::remove(sQt);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["keys"] = nKeys;
    state.counters["ours_ms"] = fOursMs / nRound;
    state.counters["qsettings_ms"] = fQtMs / nRound;
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
    state.counters["ratio_max"] = ratios.back();
    std::printf(
        "settings file at the cap (%d bytes, %d keys): %.1f ms CPU against QSettings' "
        "%.1f ms, ratio %.2f x (median of %d interleaved rounds, worst %.2f x; goal 3 x)\n",
        text.size(), nKeys, fOursMs / nRound, fQtMs / nRound, ratios[ratios.size() / 2], nRound,
        ratios.back());
}
BENCHMARK(BM_OpenAtCapAgainstQSettings)->Unit(benchmark::kMillisecond)->Iterations(15);

// One change of a normal file (the program's keys and a few library folders): the value set and
// the whole file written and renamed into place, as a setting changed on the GUI thread is.
void BM_SaveNormalFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString sPath = dir.filePath(QStringLiteral("config.ini"));
    writeFile(sPath,
              "[software]\nlanguage=3\ntempunit=2\nfilesorttype=0\nfilesortorder=0\n"
              "colorizetype=4\nserveraddress=https://update.vexmor.invalid\n\n[measure]\n"
              "distance=1.5\natmospherictemp=22\nemissivity=0.95\nemissivityid=0\n"
              "emissivitycustom=0.95\n\n[documentpath]\n1\\dir=/media/a\n2\\dir=/home/u/b\n"
              "size=2\n");
    SettingsFile settings(sPath);
    int nValue = 0;
    std::vector<double> walls;
    std::vector<double> cpus;
    for (auto _ : state) {
        const double fWall = wallMs();
        const double fCpu = threadCpuMs();
        settings.setValue(QStringLiteral("software/colorizetype"), ++nValue % 10);
        if (!settings.sync()) {
            state.SkipWithError("save failed");
            return;
        }
        cpus.push_back(threadCpuMs() - fCpu);
        walls.push_back(wallMs() - fWall);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    state.counters["wall_median_ms"] = walls[walls.size() / 2];
    state.counters["cpu_median_ms"] = cpus[cpus.size() / 2];
    std::printf(
        "save of a normal settings file: median %.2f ms (CPU %.2f ms), worst %.2f ms, "
        "of %zu saves (goal 20 ms)\n",
        walls[walls.size() / 2], cpus[cpus.size() / 2], walls.back(), walls.size());
}
BENCHMARK(BM_SaveNormalFile)->Unit(benchmark::kMillisecond)->Iterations(50);

// What a save costs the GUI thread in the running program, where the write goes to a thread of its
// own: a setting changed through AppSettings with background writes, interleaved round by round
// with the same change written where it is made (the reference). The write of a round is waited
// for outside the measured time, as a user's saves come one at a time.
void BM_SaveOnTheGuiThread(benchmark::State& state) {
    QTemporaryDir dir;
    AppPaths::setRootDir(dir.path());
    QDir(dir.path()).mkpath(QStringLiteral("config"));
    const QString sReference = dir.filePath(QStringLiteral("reference.ini"));
    const QByteArray text =
        "[software]\nlanguage=3\ntempunit=2\nfilesorttype=0\nfilesortorder=0\ncolorizetype=4\n"
        "serveraddress=https://update.vexmor.invalid\n\n[measure]\ndistance=1.5\n"
        "atmospherictemp=22\nemissivity=0.95\nemissivityid=0\nemissivitycustom=0.95\n\n"
        "[documentpath]\n1\\dir=/media/a\n2\\dir=/home/u/b\nsize=2\n";
    writeFile(AppPaths::settingsFilePath(), text);
    writeFile(sReference, text);
    AppSettings::reloadSettings();
    AppSettings::setBackgroundWrites(true);
    SettingsFile reference(sReference);
    int nValue = 0;
    std::vector<double> background;
    std::vector<double> written;
    for (auto _ : state) {
        ++nValue;
        double fStart = wallMs();
        AppSettings::saveColorizeType(nValue % 10);
        background.push_back(wallMs() - fStart);
        state.PauseTiming();
        AppSettings::flushSettings();
        state.ResumeTiming();

        fStart = wallMs();
        reference.setValue(QStringLiteral("software/colorizetype"), nValue % 10);
        if (!reference.sync()) {
            state.SkipWithError("save failed");
            break;
        }
        written.push_back(wallMs() - fStart);
    }
    AppSettings::setBackgroundWrites(false);
    AppSettings::reloadSettings();
    AppPaths::setRootDir(QString());
    std::vector<double> ratios;
    for (size_t i = 0; i < background.size() && i < written.size(); ++i) {
        ratios.push_back(background[i] / written[i]);
    }
    if (ratios.empty()) {
        return;
    }
    std::sort(background.begin(), background.end());
    std::sort(written.begin(), written.end());
    std::sort(ratios.begin(), ratios.end());
    state.counters["gui_median_ms"] = background[background.size() / 2];
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
    std::printf(
        "save on the GUI thread with background writes: median %.3f ms, worst %.3f ms, against "
        "%.2f ms (worst %.2f ms) written in place; ratio %.3f x (median of %zu interleaved rounds; "
        "goal 20 ms)\n",
        background[background.size() / 2], background.back(), written[written.size() / 2],
        written.back(), ratios[ratios.size() / 2], ratios.size());
}
BENCHMARK(BM_SaveOnTheGuiThread)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
