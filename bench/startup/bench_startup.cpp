// Time from process start to the first shown main window, without a camera, beside the smallest Qt
// Widgets program showing one window; both are started from here in the same run, on an Xvfb
// server of this benchmark's own, and a window counts as shown once it is viewable on the server.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "x11_session.h"

namespace {

x11session::XvfbServer* g_pServer = nullptr;
QTemporaryDir* g_pScratch = nullptr;
double g_fMeanSeconds[2] = {0.0, 0.0};

// Starts `sProgram` and returns the seconds until a window titled `sTitle` is viewable.
double startAndWait(const std::string& sProgram, const std::string& sTitle) {
    x11session::X11Driver x11(g_pServer->display());
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", g_pServer->display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("XDG_RUNTIME_DIR", g_pScratch->filePath("xdg").toLocal8Bit().constData(), 1);
        unsetenv("LD_LIBRARY_PATH");
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execl(sProgram.c_str(), sProgram.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    double fSeconds = -1.0;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
        if (x11.findWindow(sTitle) != 0) {
            fSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return fSeconds;
}

void run(benchmark::State& state, int nWhich, const std::string& sProgram,
         const std::string& sTitle) {
    double fTotal = 0.0;
    int nRuns = 0;
    for (auto _ : state) {
        const double fSeconds = startAndWait(sProgram, sTitle);
        if (fSeconds < 0) {
            state.SkipWithError("the window did not show");
            return;
        }
        state.SetIterationTime(fSeconds);
        fTotal += fSeconds;
        ++nRuns;
    }
    g_fMeanSeconds[nWhich] = nRuns > 0 ? fTotal / nRuns : 0.0;
}

void BM_MinimalQtWindow(benchmark::State& state) {
    run(state, 0, BENCH_REFERENCE_PROGRAM, "Startup reference");
}

void BM_VexmorMainWindow(benchmark::State& state) {
    // A copy of the program directory, so the runs write nothing into the build tree.
    run(state, 1, g_pScratch->filePath("app/vexmor").toStdString(), "Vexmor 2.0");
}

BENCHMARK(BM_MinimalQtWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VexmorMainWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    x11session::XvfbServer server;
    if (!server.start()) {
        std::fprintf(stderr, "no X server: %s\n", server.error().c_str());
        return 1;
    }
    QTemporaryDir scratch;
    // The runtime folder must be the user's alone (0700): Qt refuses one that others may read,
    // falls back to a shared one, and the single-instance check there could find another
    // running Vexmor and hand over to it instead of showing a window.
    const QString sRuntimeDir = scratch.filePath("xdg");
    if (!QDir().mkpath(sRuntimeDir) ||
        !QFile::setPermissions(sRuntimeDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner)) {
        std::fprintf(stderr, "cannot make the runtime folder %s\n", qPrintable(sRuntimeDir));
        return 1;
    }
    std::filesystem::copy(VEXMOR_RUNTIME_DIR, scratch.filePath("app").toStdString(),
                          std::filesystem::copy_options::recursive);
    g_pServer = &server;
    g_pScratch = &scratch;
    benchmark::RunSpecifiedBenchmarks();
    if (g_fMeanSeconds[0] > 0 && g_fMeanSeconds[1] > 0) {
        std::printf(
            "start to first shown window: vexmor %.0f ms, minimal Qt window %.0f ms, "
            "ratio %.2f (goal <= 2)\n",
            g_fMeanSeconds[1] * 1000, g_fMeanSeconds[0] * 1000,
            g_fMeanSeconds[1] / g_fMeanSeconds[0]);
    }
    benchmark::Shutdown();
    return 0;
}
