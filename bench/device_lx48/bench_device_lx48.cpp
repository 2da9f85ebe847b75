// CPU time of the SDK camera's live path per frame, stage by stage, while the module streams at
// its own 25 frames a second over the simulated bus in replay mode (pre-rendered frames, so the
// simulator's own work is about a copy of each frame):
// - bus and libuvc: the threads the stream start creates (libusb events, libuvc's payload
//   assembly and frame callback; the simulator's transfers run there too);
// - SDK frame read: the stream worker (frame_get, the copy into a new frame buffer, the emit);
// - on the GUI thread, measured apart in the same run: the conversion (FrameConverter) and the
//   rest of the hand-over (temperature copy, counters, delivery); the GUI-thread receipt is the
//   GUI thread's time less the hand-over.
// Each thread's time and the times it was put on a processor (its wake-ups, near enough) come
// from /proc/self/task/<tid>/schedstat, its minor page faults from .../stat. The application's
// share of one core counts every stage less the simulator's copies (two of each frame: the replay
// copy and the payloads), measured apart. Each round takes one sample of every measure, the live
// path's among those measured apart (bench_rounds.h); min / median / max over the rounds are
// printed, --rounds=N sets their number.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMutex>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../bench_home.h"
#include "../bench_rounds.h"
#include "AppPaths.h"
#include "CameraFrame.h"
#include "FrameConverter.h"
#include "FrameHandOver.h"
#include "QCameraLx48.h"
#include "usb_sim.h"

namespace {

constexpr int kFrames = 125;  // five seconds at 25 frames a second

// What a thread, or a set of them, has used so far.
struct ThreadUse {
    double cpuNs = 0;
    double runs = 0;    // times put on a processor
    double faults = 0;  // minor page faults
};

std::vector<uint8_t> sceneFrame() {
    std::vector<uint8_t> frame(CameraFrame::kBufferSize);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
    }
    return frame;
}

void BM_ConvertFrame(benchmark::State& state) {
    const std::vector<uint8_t> frame = sceneFrame();
    for (auto _ : state) {
        auto images = FrameConverter::convertFrame(frame.data(), frame.size(),
                                                   FrameConverter::IsothermalBounds{});
        benchmark::DoNotOptimize(images.imageSrc.constBits());
    }
}

// The device slot's whole work for one frame: conversion, temperature copy, counters, delivery.
void BM_HandOver(benchmark::State& state) {
    const std::vector<uint8_t> frame = sceneFrame();
    QMutex mutex;
    FrameBackPressure counters;
    const FrameHandOver::Deliver deliver = [](const QImage& imageSrc, const QImage&,
                                              uint8_t* pTempData) {
        benchmark::DoNotOptimize(imageSrc.constBits());
        CameraFrame::freeTempFrame(pTempData);
    };
    for (auto _ : state) {
        FrameHandOver::handOverFrame(mutex, counters, frame.data(), frame.size(),
                                     FrameConverter::IsothermalBounds{}, 1, deliver);
    }
}

// What the simulator itself does for a frame in replay mode: two copies of it.
void BM_SimulatorCopies(benchmark::State& state) {
    const std::vector<uint8_t> source = sceneFrame();
    std::vector<uint8_t> frame(source.size());
    std::vector<uint8_t> payloads(source.size());
    for (auto _ : state) {
        std::memcpy(frame.data(), source.data(), source.size());
        std::memcpy(payloads.data(), frame.data(), frame.size());
        benchmark::DoNotOptimize(payloads.data());
    }
}

std::set<int> threadIds() {
    std::set<int> ids;
    for (const QString& sName :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        ids.insert(sName.toInt());
    }
    return ids;
}

// What each thread has used so far.
std::map<int, ThreadUse> threadUse() {
    std::map<int, ThreadUse> uses;
    for (int nId : threadIds()) {
        QFile schedstat(QStringLiteral("/proc/self/task/%1/schedstat").arg(nId));
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(nId));
        if (!schedstat.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QList<QByteArray> sched = schedstat.readAll().trimmed().split(' ');
        // The fields after the command name in parentheses; minflt is the 8th of them.
        const QByteArray sStat = stat.readAll();
        const QList<QByteArray> fields = sStat.mid(sStat.lastIndexOf(')') + 2).split(' ');
        ThreadUse& use = uses[nId];
        use.cpuNs = sched.value(0).toDouble();
        use.runs = sched.value(2).toDouble();
        use.faults = fields.value(7).toDouble();
    }
    return uses;
}

// What the threads `ids` used between the two readings, per frame.
ThreadUse perFrame(const std::map<int, ThreadUse>& before, const std::map<int, ThreadUse>& after,
                   const std::set<int>& ids, double fFrames) {
    ThreadUse sum;
    for (int nId : ids) {
        const auto b = before.find(nId);
        const auto a = after.find(nId);
        if (b != before.end() && a != after.end()) {
            sum.cpuNs += (a->second.cpuNs - b->second.cpuNs) / fFrames;
            sum.runs += (a->second.runs - b->second.runs) / fFrames;
            sum.faults += (a->second.faults - b->second.faults) / fFrames;
        }
    }
    return sum;
}

// A thread's or a stage's use, per frame, as the benchmark's counters "<stage>_ns",
// "<stage>_runs" and "<stage>_faults".
void setCounters(benchmark::State& state, const std::string& sStage, const ThreadUse& use) {
    state.counters[sStage + "_ns"] = use.cpuNs;
    state.counters[sStage + "_runs"] = use.runs;
    state.counters[sStage + "_faults"] = use.faults;
}

// What waking a thread costs on this machine, the floor under every stage: a thread that only
// sleeps until it is woken, woken every 10 ms (so it sleeps as long as a stage of the live path
// does between frames); its own CPU per wake-up.
void BM_IdleThreadWakeUp(benchmark::State& state) {
    std::mutex mutex;
    std::condition_variable woken;
    int64_t nPosted = 0;
    bool bDone = false;
    std::atomic<int> nThread{0};
    std::thread sleeper([&] {
        nThread = static_cast<int>(gettid());
        std::unique_lock<std::mutex> lock(mutex);
        int64_t nSeen = 0;
        while (!bDone) {
            woken.wait(lock, [&] { return bDone || nPosted != nSeen; });
            nSeen = nPosted;
        }
    });
    while (nThread.load() == 0) {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::map<int, ThreadUse> start = threadUse();
    int64_t n = 0;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++nPosted;
        }
        woken.notify_one();
        ++n;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::map<int, ThreadUse> end = threadUse();
    {
        std::lock_guard<std::mutex> lock(mutex);
        bDone = true;
    }
    woken.notify_one();
    sleeper.join();
    setCounters(
        state, "wakeup",
        perFrame(start, end, {nThread.load()}, static_cast<double>(std::max<int64_t>(1, n))));
}

// The page's side: takes each frame and ends the wait once `target` frames have arrived.
class Sink : public QObject {
public:
    int count = 0;
    int target = 0;
    QEventLoop loop;
    void take(QImage, QImage, uint8_t* pTempData) {
        ++count;
        CameraFrame::freeTempFrame(pTempData);
        if (count >= target) {
            loop.quit();
        }
    }
    // Waits in the event loop (no polling) until `n` frames have arrived in all.
    void waitFor(int n) {
        target = n;
        if (count < n) {
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
};

void BM_LivePath25Fps(benchmark::State& state) {
    QTemporaryDir root;
    AppPaths::setRootDir(root.path());
    QDir(root.path()).mkpath("cfg");
    QFile::copy(QStringLiteral(VEXMOR_SOURCE_DIR "/cfg/stream_win.conf"),
                AppPaths::streamConfigFilePath());
    usbsim_reset();  // the module paces itself at 25 frames a second
    usbsim_stream_set_replay(1, 25);
    const int nGuiThread = static_cast<int>(getpid());
    for (auto _ : state) {
        Sink sink;
        const std::set<int> before = threadIds();
        QCameraLx48 device;
        std::set<int> worker = threadIds();
        for (int nId : before) {
            worker.erase(nId);
        }
        QObject::connect(&device, &QCameraLx48::signal_cameraFrameReceived, &sink, &Sink::take,
                         Qt::QueuedConnection);
        device.InitCamera();
        if (device.OpenCamera() != 0) {
            state.SkipWithError("open failed");
            return;
        }
        // The stream settles (40 dropped frames), then the measured frames.
        sink.waitFor(1);
        std::set<int> bus = threadIds();
        for (int nId : before) {
            bus.erase(nId);
        }
        for (int nId : worker) {
            bus.erase(nId);
        }
        const std::map<int, ThreadUse> start = threadUse();
        const int nFirst = sink.count;
        sink.waitFor(nFirst + kFrames);
        const std::map<int, ThreadUse> end = threadUse();
        const double fFrames = std::max(1, sink.count - nFirst);
        setCounters(state, "bus", perFrame(start, end, bus, fFrames));
        setCounters(state, "worker", perFrame(start, end, worker, fFrames));
        setCounters(state, "gui", perFrame(start, end, {nGuiThread}, fFrames));
        device.CloseCamera();
        device.ReleaseCamera();
    }
    usbsim_reset();
    AppPaths::setRootDir(QString());
}

}  // namespace

BENCHMARK(BM_ConvertFrame)->MeasureProcessCPUTime();
BENCHMARK(BM_HandOver)->MeasureProcessCPUTime();
BENCHMARK(BM_SimulatorCopies)->MeasureProcessCPUTime();
BENCHMARK(BM_IdleThreadWakeUp)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LivePath25Fps)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    bench::ScratchHome home;
    const int nRounds = bench::roundsFromArgs(&argc, argv, 5);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::map<std::string, bench::Samples> runs =
        bench::runInRounds({"BM_ConvertFrame", "BM_HandOver", "BM_SimulatorCopies",
                            "BM_IdleThreadWakeUp", "BM_LivePath25Fps"},
                           nRounds);
    const bench::Samples& convert = runs["BM_ConvertFrame"];
    const bench::Samples& handOver = runs["BM_HandOver"];
    const bench::Samples& simulator = runs["BM_SimulatorCopies"];
    const bench::Samples& wakeUp = runs["BM_IdleThreadWakeUp:wakeup_ns"];
    const auto live = [&](const std::string& sFigure) -> const bench::Samples& {
        return runs["BM_LivePath25Fps:" + sFigure];
    };
    if (live("gui_ns").empty()) {
        std::printf("no whole round: see the errors above\n");
        benchmark::Shutdown();
        return 0;
    }
    const auto minus = [](const bench::Samples& a, const bench::Samples& b) {
        return bench::combine(a, b, [](double x, double y) { return x - y; });
    };
    const auto plus = [](const bench::Samples& a, const bench::Samples& b) {
        return bench::combine(a, b, [](double x, double y) { return x + y; });
    };
    const auto us = [](const bench::Samples& samples) { return samples.spread(1e-3, "%.1f"); };
    const auto count = [](const bench::Samples& samples) { return samples.spread(1.0, "%.1f"); };
    std::printf(
        "CPU per frame, stage by stage (us), with the stage's wake-ups and page faults a frame; "
        "min / median / max over %zu rounds:\n",
        convert.size());
    std::printf(
        "  bus and libuvc      %s us, %s wake-ups, %s faults (the simulator's copies %s us)\n",
        us(live("bus_ns")).c_str(), count(live("bus_runs")).c_str(),
        count(live("bus_faults")).c_str(), us(simulator).c_str());
    std::printf("  SDK frame read      %s us, %s wake-ups, %s faults\n",
                us(live("worker_ns")).c_str(), count(live("worker_runs")).c_str(),
                count(live("worker_faults")).c_str());
    std::printf("  conversion          %s us\n", us(convert).c_str());
    std::printf("  hand-over           %s us\n", us(minus(handOver, convert)).c_str());
    std::printf(
        "  GUI-thread receipt  %s us, %s wake-ups, %s faults (wake-ups and faults: the GUI "
        "thread's)\n",
        us(minus(live("gui_ns"), handOver)).c_str(), count(live("gui_runs")).c_str(),
        count(live("gui_faults")).c_str());
    const bench::Samples wakeUps =
        plus(plus(live("bus_runs"), live("worker_runs")), live("gui_runs"));
    std::printf(
        "  one wake-up of an idle thread here: %s us; the live path has %s a frame (%s us of CPU "
        "at that price)\n",
        us(wakeUp).c_str(), count(wakeUps).c_str(),
        us(bench::combine(wakeUp, wakeUps, [](double x, double y) { return x * y; })).c_str());
    const bench::Samples all = plus(plus(live("bus_ns"), live("worker_ns")), live("gui_ns"));
    const bench::Samples application = minus(all, simulator);
    const double fShareOfCore = 25.0 / 1e9 * 100.0;  // ns a frame at 25 fps -> % of one core
    std::printf(
        "live path: %s us CPU per frame, %s %% of one core at 25 fps; the application without "
        "the simulator %s %% (%s x the conversion of one frame)\n",
        us(all).c_str(), all.spread(fShareOfCore, "%.2f").c_str(),
        application.spread(fShareOfCore, "%.2f").c_str(),
        bench::ratios(application, convert).spread(1.0, "%.2f").c_str());
    benchmark::Shutdown();
    return 0;
}
