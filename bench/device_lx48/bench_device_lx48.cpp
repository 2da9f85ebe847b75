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
// copy and the payloads), measured apart.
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
#include <thread>
#include <vector>

#include "../bench_cpu.h"
#include "AppPaths.h"
#include "CameraFrame.h"
#include "FrameConverter.h"
#include "FrameHandOver.h"
#include "QCameraLx48.h"
#include "usb_sim.h"

namespace {

constexpr int kFrames = 125;  // five seconds at 25 frames a second

double g_convertNs = 0;
double g_handOverNs = 0;
double g_simulatorNs = 0;
// What a thread, or a set of them, has used so far.
struct ThreadUse {
    double cpuNs = 0;
    double runs = 0;    // times put on a processor
    double faults = 0;  // minor page faults
};
struct LiveStages {
    ThreadUse bus;     // threads created by the stream start
    ThreadUse worker;  // the stream worker
    ThreadUse gui;     // the GUI thread
};
LiveStages g_live;

std::vector<uint8_t> sceneFrame() {
    std::vector<uint8_t> frame(CameraFrame::kBufferSize);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
    }
    return frame;
}

void BM_ConvertFrame(benchmark::State& state) {
    const std::vector<uint8_t> frame = sceneFrame();
    const double start = bench::processCpuNs();
    int64_t n = 0;
    for (auto _ : state) {
        auto images = FrameConverter::convertFrame(frame.data(), frame.size(),
                                                   FrameConverter::IsothermalBounds{});
        benchmark::DoNotOptimize(images.imageSrc.constBits());
        ++n;
    }
    g_convertNs = (bench::processCpuNs() - start) / static_cast<double>(n);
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
    const double start = bench::processCpuNs();
    int64_t n = 0;
    for (auto _ : state) {
        FrameHandOver::handOverFrame(mutex, counters, frame.data(), frame.size(),
                                     FrameConverter::IsothermalBounds{}, 1, deliver);
        ++n;
    }
    g_handOverNs = (bench::processCpuNs() - start) / static_cast<double>(n);
}

// What the simulator itself does for a frame in replay mode: two copies of it.
void BM_SimulatorCopies(benchmark::State& state) {
    const std::vector<uint8_t> source = sceneFrame();
    std::vector<uint8_t> frame(source.size());
    std::vector<uint8_t> payloads(source.size());
    const double start = bench::processCpuNs();
    int64_t n = 0;
    for (auto _ : state) {
        std::memcpy(frame.data(), source.data(), source.size());
        std::memcpy(payloads.data(), frame.data(), frame.size());
        benchmark::DoNotOptimize(payloads.data());
        ++n;
    }
    g_simulatorNs = (bench::processCpuNs() - start) / static_cast<double>(n);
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

// What waking a thread costs on this machine, the floor under every stage: a thread that only
// sleeps until it is woken, woken every 10 ms (so it sleeps as long as a stage of the live path
// does between frames); its own CPU per wake-up.
ThreadUse g_wakeUp;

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
    g_wakeUp = perFrame(start, end, {nThread.load()}, static_cast<double>(std::max<int64_t>(1, n)));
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
        g_live.bus = perFrame(start, end, bus, fFrames);
        g_live.worker = perFrame(start, end, worker, fFrames);
        g_live.gui = perFrame(start, end, {nGuiThread}, fFrames);
        device.CloseCamera();
        device.ReleaseCamera();
    }
    usbsim_reset();
    AppPaths::setRootDir(QString());
}

}  // namespace

BENCHMARK(BM_ConvertFrame);
BENCHMARK(BM_HandOver);
BENCHMARK(BM_SimulatorCopies);
BENCHMARK(BM_IdleThreadWakeUp)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LivePath25Fps)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_live.gui.cpuNs > 0 && g_convertNs > 0) {
        const auto us = [](double ns) { return ns / 1e3; };
        std::printf(
            "CPU per frame, stage by stage (us), with the stage's wake-ups and page faults:\n");
        std::printf(
            "  bus and libuvc          %8.1f  %5.1f  %6.1f (the simulator's copies %.1f us)\n",
            us(g_live.bus.cpuNs), g_live.bus.runs, g_live.bus.faults, us(g_simulatorNs));
        std::printf("  SDK frame read          %8.1f  %5.1f  %6.1f\n", us(g_live.worker.cpuNs),
                    g_live.worker.runs, g_live.worker.faults);
        std::printf("  conversion              %8.1f\n", us(g_convertNs));
        std::printf("  hand-over               %8.1f\n", us(g_handOverNs - g_convertNs));
        std::printf(
            "  GUI-thread receipt      %8.1f  %5.1f  %6.1f (wake-ups and faults: the GUI "
            "thread's)\n",
            us(g_live.gui.cpuNs - g_handOverNs), g_live.gui.runs, g_live.gui.faults);
        const double fWakeUps = g_live.bus.runs + g_live.worker.runs + g_live.gui.runs;
        std::printf(
            "  one wake-up of an idle thread here: %.1f us; the live path has %.1f a frame "
            "(%.1f us of CPU at that price)\n",
            us(g_wakeUp.cpuNs), fWakeUps, us(g_wakeUp.cpuNs) * fWakeUps);
        const double fAll = g_live.bus.cpuNs + g_live.worker.cpuNs + g_live.gui.cpuNs;
        const double fApplication = fAll - g_simulatorNs;
        std::printf(
            "live path: %.1f us CPU per frame, %.2f %% of one core at 25 fps; the application "
            "without the simulator %.2f %% (%.2f x the conversion of one frame)\n",
            us(fAll), fAll * 25.0 / 1e9 * 100.0, fApplication * 25.0 / 1e9 * 100.0,
            fApplication / g_convertNs);
    }
    benchmark::Shutdown();
    return 0;
}
