// CPU time of the SDK camera's live path per frame: the simulated bus, libuvc's threads, the SDK's
// frame_get, the stream worker, the queued hand-over and the device's conversion on the GUI
// thread, measured for the whole process while the module streams at its own 25 frames a second.
// Printed as a share of one core, and as a ratio to the device's conversion of one frame alone
// (FrameConverter) measured in the same run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <vector>

#include "AppPaths.h"
#include "CameraFrame.h"
#include "FrameConverter.h"
#include "QCameraLx48.h"
#include "usb_sim.h"

namespace {

constexpr int kFrames = 75;  // three seconds at 25 frames a second

double g_convert_ns = 0;
double g_live_ns = 0;

double process_cpu_ns() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

void BM_ConvertFrame(benchmark::State& state) {
    std::vector<uint8_t> frame(CameraFrame::kBufferSize, 0x80);
    const double start = process_cpu_ns();
    int64_t n = 0;
    for (auto _ : state) {
        auto images = FrameConverter::convertFrame(frame.data(), frame.size(),
                                                   FrameConverter::IsothermalBounds{});
        uint8_t* pTemp = CameraFrame::copyTempFrame(frame.data());
        benchmark::DoNotOptimize(images.imageSrc.constBits());
        CameraFrame::freeTempFrame(pTemp);
        ++n;
    }
    g_convert_ns = (process_cpu_ns() - start) / static_cast<double>(n);
    state.counters["cpu_ns_per_frame"] = g_convert_ns;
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
    for (auto _ : state) {
        Sink sink;
        QCameraLx48 device;
        QObject::connect(&device, &QCameraLx48::signal_cameraFrameReceived, &sink, &Sink::take,
                         Qt::QueuedConnection);
        device.InitCamera();
        if (device.OpenCamera() != 0) {
            state.SkipWithError("open failed");
            return;
        }
        // The stream settles (40 dropped frames), then the measured frames.
        sink.waitFor(1);
        const double start = process_cpu_ns();
        const int nFirst = sink.count;
        sink.waitFor(nFirst + kFrames);
        const int nFrames = sink.count - nFirst;
        g_live_ns = (process_cpu_ns() - start) / static_cast<double>(nFrames > 0 ? nFrames : 1);
        device.CloseCamera();
        device.ReleaseCamera();
        state.counters["cpu_ns_per_frame"] = g_live_ns;
    }
    AppPaths::setRootDir(QString());
}

}  // namespace

BENCHMARK(BM_ConvertFrame);
BENCHMARK(BM_LivePath25Fps)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_convert_ns > 0 && g_live_ns > 0) {
        std::printf(
            "live path: %.3f ms CPU per frame, %.1f %% of one core at 25 fps; "
            "%.2f x the device's conversion of one frame\n",
            g_live_ns / 1e6, g_live_ns * 25.0 / 1e9 * 100.0, g_live_ns / g_convert_ns);
    }
    return 0;
}
