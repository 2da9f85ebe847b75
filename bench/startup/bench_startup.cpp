// Time from process start to the first shown main window, without a camera, beside the smallest Qt
// Widgets program showing one window; both are started from here, on an Xvfb server of this
// benchmark's own, and a window counts as shown once it is viewable on the server.
//
// The two programs take turns (minimal, Vexmor, then Vexmor, minimal, ...), so a change of the
// machine's load falls on both alike; the ratio is taken within each round and min / median / max
// over the rounds are printed (--rounds=N sets their number). A first round, not counted, lets
// Vexmor write its first settings and fills the page cache. Both run as a user whose HOME and XDG
// folders are this benchmark's own scratch folders, removed at its end, from a copy of the program
// directory, so the runs write nothing into the user's folders or the build tree.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "../bench_home.h"
#include "../bench_rounds.h"
#include "x11_session.h"

namespace {

x11session::XvfbServer* g_pServer = nullptr;
std::string g_sAppCopy;

// CPU time (ns) that the threads of process `pid` have used so far (those still running: the
// programs measured here end none of theirs before their first window shows).
double processCpuNs(pid_t pid) {
    double fNs = 0;
    const std::string sTasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(sTasks, error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        double fTaskNs = 0;
        if (schedstat >> fTaskNs) {
            fNs += fTaskNs;
        }
    }
    return fNs;
}

// Sees top-level windows being mapped on the server through its events (no polling of the
// window tree, which would load the server the programs talk to).
class MapWatcher {
public:
    explicit MapWatcher(const std::string& sDisplay)
        : m_pConn(xcb_connect(sDisplay.c_str(), nullptr)), m_titles(sDisplay) {
        if (xcb_connection_has_error(m_pConn) != 0) {
            return;
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_pConn)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t* pError = xcb_request_check(
            m_pConn,
            xcb_change_window_attributes_checked(m_pConn, m_root, XCB_CW_EVENT_MASK, &mask));
        if (pError != nullptr) {
            std::free(pError);
            m_root = 0;
            return;
        }
    }
    ~MapWatcher() { xcb_disconnect(m_pConn); }
    MapWatcher(const MapWatcher&) = delete;
    MapWatcher& operator=(const MapWatcher&) = delete;

    bool ok() const { return m_root != 0 && m_titles.ok(); }

    // Waits until a window titled `sTitle` is mapped (true), or the process `pid` has ended or
    // 60 s have passed (false, a safety net against a program that never shows its window).
    bool waitForWindow(const std::string& sTitle, pid_t pid) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            while (xcb_generic_event_t* pEvent = xcb_poll_for_event(m_pConn)) {
                const bool bMapped = (pEvent->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const xcb_window_t window =
                    reinterpret_cast<xcb_map_notify_event_t*>(pEvent)->window;
                std::free(pEvent);
                if (bMapped && m_titles.title(window) == sTitle) {
                    return true;
                }
            }
            if (xcb_connection_has_error(m_pConn) != 0 || waitpid(pid, nullptr, WNOHANG) != 0) {
                return false;
            }
            pollfd pfd{xcb_get_file_descriptor(m_pConn), POLLIN, 0};
            poll(&pfd, 1, 100);
        }
        return false;
    }

private:
    xcb_connection_t* m_pConn;
    xcb_window_t m_root = 0;
    x11session::X11Driver m_titles;  // reads a mapped window's title
};

struct Start {
    double fSeconds = -1;  // wall time from the start to the shown window; negative: not shown
    double fCpuNs = 0;     // the program's CPU time by then
};

// Starts `sProgram` and waits until its window titled `sTitle` is mapped.
Start startAndWait(const std::string& sProgram, const std::string& sTitle) {
    MapWatcher watcher(g_pServer->display());
    Start result;
    if (!watcher.ok()) {
        return result;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", g_pServer->display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        unsetenv("LD_LIBRARY_PATH");
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execl(sProgram.c_str(), sProgram.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid > 0 && watcher.waitForWindow(sTitle, pid)) {
        result.fSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.fCpuNs = processCpuNs(pid);
    }
    // Unless the wait above has already reaped it.
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return result;
}

void run(benchmark::State& state, const std::string& sProgram, const std::string& sTitle) {
    Start last;
    for (auto _ : state) {
        last = startAndWait(sProgram, sTitle);
        if (last.fSeconds < 0) {
            state.SkipWithError("the window did not show");
            return;
        }
        state.SetIterationTime(last.fSeconds);
    }
    state.counters["cpu_ms"] = last.fCpuNs / 1e6;
}

void BM_MinimalQtWindow(benchmark::State& state) {
    run(state, BENCH_REFERENCE_PROGRAM, "Startup reference");
}

void BM_VexmorMainWindow(benchmark::State& state) {
    run(state, g_sAppCopy, "Vexmor 2.0");
}

BENCHMARK(BM_MinimalQtWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VexmorMainWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::ScratchHome home;
    const int nRounds = bench::roundsFromArgs(&argc, argv, 10);
    benchmark::Initialize(&argc, argv);
    x11session::XvfbServer server;
    if (!server.start()) {
        std::fprintf(stderr, "no X server: %s\n", server.error().c_str());
        return 1;
    }
    const std::string sAppDir = home.path() + "/app";
    std::filesystem::copy(VEXMOR_RUNTIME_DIR, sAppDir, std::filesystem::copy_options::recursive);
    g_sAppCopy = sAppDir + "/vexmor";
    g_pServer = &server;
    std::map<std::string, bench::Samples> runs =
        bench::runInRounds({"BM_MinimalQtWindow", "BM_VexmorMainWindow"}, nRounds);
    const bench::Samples& minimal = runs["BM_MinimalQtWindow"];
    const bench::Samples& vexmor = runs["BM_VexmorMainWindow"];
    const bench::Samples& minimalCpu = runs["BM_MinimalQtWindow:cpu_ms"];
    const bench::Samples& vexmorCpu = runs["BM_VexmorMainWindow:cpu_ms"];
    if (!vexmor.empty()) {
        std::printf("start to first shown window, min / median / max over %zu rounds:\n",
                    vexmor.size());
        std::printf("  wall time: vexmor %s ms, minimal Qt window %s ms, ratio %s (goal <= 2)\n",
                    vexmor.spread(1e-6, "%.0f").c_str(), minimal.spread(1e-6, "%.0f").c_str(),
                    bench::ratios(vexmor, minimal).spread(1.0, "%.2f").c_str());
        std::printf("  the program's CPU time by then: vexmor %s ms, minimal %s ms, ratio %s\n",
                    vexmorCpu.spread(1.0, "%.0f").c_str(), minimalCpu.spread(1.0, "%.0f").c_str(),
                    bench::ratios(vexmorCpu, minimalCpu).spread(1.0, "%.2f").c_str());
    } else {
        std::printf("no whole round: see the errors above\n");
    }
    benchmark::Shutdown();
    return 0;
}
