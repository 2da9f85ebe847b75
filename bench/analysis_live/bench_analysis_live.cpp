// CPU of the whole process while the simulated module streams at its own 25 frames a second:
// - device only: the SDK camera with a receiver that frees each frame (the device's own road);
// - page: the same camera announced to the live page, which shows every frame on the live cell
//   and hands every 25th frame's temperatures to it (statistics worker included).
// Each is printed as a share of one core, and the page's road as a ratio to the device's taken
// within each round of samples that interleave the two (bench_rounds.h), as min / median / max over
// the rounds; --rounds=N sets their number.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "../bench_cpu.h"
#include "../bench_home.h"
#include "../bench_rounds.h"
#include "AppPaths.h"
#include "CameraFrame.h"
#include "QCameraLx48.h"
#include "QOnlineAnalysisWidget.h"
#include "usb_sim.h"

namespace {

constexpr int kFrames = 125;  // five seconds at 25 frames a second

// Runs the event loop until `consumed()` has grown by `n`; returns the process CPU per frame.
double measure(const std::function<int()>& consumed, int n) {
    QEventLoop loop;
    QTimer poll;
    const int nStart = consumed();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (consumed() >= nStart + n) {
            loop.quit();
        }
    });
    poll.start(5);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    const double fStart = bench::processCpuNs();
    loop.exec();
    const int nDone = std::max(1, consumed() - nStart);
    return (bench::processCpuNs() - fStart) / nDone;
}

// Waits in the event loop until the stream has settled (`ready()` holds).
void settle(const std::function<bool()>& ready) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (ready()) {
            loop.quit();
        }
    });
    poll.start(5);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
}

class Scratch {
public:
    Scratch() {
        AppPaths::setRootDir(m_root.path());
        QDir(m_root.path()).mkpath("cfg");
        QFile::copy(QStringLiteral(VEXMOR_SOURCE_DIR "/cfg/stream_win.conf"),
                    AppPaths::streamConfigFilePath());
        const QString sTables = AppPaths::correctionTableDir() + "/device01";
        QDir().mkpath(sTables);
        for (const char* pFile : {"highF.bin", "lowF.bin"}) {
            QFile::copy(QStringLiteral(VEXMOR_SOURCE_DIR "/config/tpform/device01/") + pFile,
                        sTables + "/" + pFile);
        }
        usbsim_reset();
        usbsim_stream_set_replay(1, 25);
    }
    ~Scratch() {
        usbsim_reset();
        AppPaths::setRootDir(QString());
    }

private:
    QTemporaryDir m_root;
};

class FreeingSink : public QObject {
public:
    int count = 0;
    void take(QImage, QImage, uint8_t* pTempData) {
        ++count;
        CameraFrame::freeTempFrame(pTempData);
    }
};

void BM_DeviceOnly(benchmark::State& state) {
    Scratch scratch;
    for (auto _ : state) {
        FreeingSink sink;
        QCameraLx48 device;
        QObject::connect(&device, &QCameraLx48::signal_cameraFrameReceived, &sink,
                         &FreeingSink::take, Qt::QueuedConnection);
        device.InitCamera();
        if (device.OpenCamera() != 0) {
            state.SkipWithError("open failed");
            return;
        }
        settle([&] { return sink.count > 5; });
        state.counters["sample"] = measure([&] { return sink.count; }, kFrames);
        device.CloseCamera();
        device.ReleaseCamera();
    }
}

void BM_DeviceToLiveCell(benchmark::State& state) {
    Scratch scratch;
    for (auto _ : state) {
        QOnlineAnalysisWidget page;
        page.resize(1540, 953);
        page.show();
        page.setPageActive(true);
        page.slot_setCameraStatus(true, QStringLiteral("camera"), PublicDefsData::Device_Lx48);
        auto* pCamera = qobject_cast<QCameraLx48*>(page.getDevice());
        if (pCamera == nullptr) {
            state.SkipWithError("open failed");
            return;
        }
        settle([&] { return page.isStreaming() && page.getFrameCount() > 5; });
        state.counters["sample"] =
            measure([&] { return pCamera->frameCounters().consumedCount(); }, kFrames);
        page.slot_setCameraStatus(false, QStringLiteral("camera"), PublicDefsData::Device_Lx48);
    }
}

}  // namespace

BENCHMARK(BM_DeviceOnly)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceToLiveCell)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    bench::ScratchHome home;
    const int nRounds = bench::roundsFromArgs(&argc, argv, 5);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::map<std::string, bench::Samples> runs =
        bench::runInRounds({"BM_DeviceOnly", "BM_DeviceToLiveCell"}, nRounds);
    const bench::Samples& device = runs["BM_DeviceOnly"];
    const bench::Samples& page = runs["BM_DeviceToLiveCell"];
    if (!page.empty()) {
        const double fShareOfCore = 25.0 / 1e9 * 100.0;  // ns a frame at 25 fps -> % of one core
        std::printf("min / median / max over %zu rounds:\n", page.size());
        std::printf("device only: %s us CPU per frame, %s %% of one core at 25 fps\n",
                    device.spread(1e-3, "%.1f").c_str(),
                    device.spread(fShareOfCore, "%.2f").c_str());
        std::printf(
            "device -> page -> live cell: %s us CPU per frame, %s %% of one core at 25 fps\n",
            page.spread(1e-3, "%.1f").c_str(), page.spread(fShareOfCore, "%.2f").c_str());
        std::printf("ratio to the device-only road: %s\n",
                    bench::ratios(page, device).spread(1.0, "%.2f").c_str());
    } else {
        std::printf("no whole round: see the errors above\n");
    }
    benchmark::Shutdown();
    return 0;
}
