// The view cell's whole-frame work: the corrected scan for the isotherm ruler (on the statistics
// worker) and the isotherm greying of a 288 x 384 photo picture (on the GUI thread), each beside a
// plain pass summing the same frame; prints both ratios in CPU time, taken within each round of
// samples that interleave the three (bench_rounds.h), as min / median / max over the rounds.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../bench_home.h"
#include "../bench_rounds.h"
#include "AppPaths.h"
#include "CorrectTemp.h"
#include "TempValueThread.h"
#include "ThermalFrameMath.h"

namespace {

// A frame of a warm scene: 20 to 45 degrees, a few thousand distinct raw values.
std::vector<uint8_t> makeFrame() {
    std::vector<uint8_t> frame(ThermalFrame::kBytes);
    for (int y = 0; y < ThermalFrame::kHeight; ++y) {
        for (int x = 0; x < ThermalFrame::kWidth; ++x) {
            const uint16_t raw = uint16_t((293.15 + x * 0.06 + y * 0.05) * 64);
            const int i = (y * ThermalFrame::kWidth + x) * 2;
            frame[i] = uint8_t(raw & 0xff);
            frame[i + 1] = uint8_t(raw >> 8);
        }
    }
    return frame;
}

void BM_PlainFrameSum(benchmark::State& state) {
    const std::vector<uint8_t> frame = makeFrame();
    for (auto _ : state) {
        double fSum = 0;
        for (int y = 0; y < ThermalFrame::kHeight; ++y) {
            for (int x = 0; x < ThermalFrame::kWidth; ++x) {
                fSum += ThermalFrame::rawToCelsius(ThermalFrame::rawAt(frame.data(), x, y));
            }
        }
        benchmark::DoNotOptimize(fSum);
    }
}

// As a live request: a snapshot of the camera's correction (shared cache, warm after the first
// frame) and the scan of the frame copy.
void BM_CorrectedWholeFrameScan(benchmark::State& state) {
    CorrectTemp correct;
    if (!correct.GetTempCorrectTable(1)) {
        state.SkipWithError("correction tables not found");
        return;
    }
    correct.SetEmissivity(0.95f);
    const std::vector<uint8_t> frame = makeFrame();
    for (auto _ : state) {
        std::unique_ptr<CorrectTemp> pSnapshot = correct.Snapshot();
        float fMax = 0, fMin = 0;
        TempValueThread::scanFrame(frame.data(), pSnapshot.get(), 0, &fMax, &fMin);
        benchmark::DoNotOptimize(fMax);
        benchmark::DoNotOptimize(fMin);
    }
}

// As setIsothermal on a photo: the frame's temperatures, then the greying of the scaled picture.
void BM_IsothermGreying288x384(benchmark::State& state) {
    const std::vector<uint8_t> frame = makeFrame();
    QImage picture(288, 384, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
        }
    }
    for (auto _ : state) {
        const std::vector<float> temps =
            TempValueThread::frameTemperatures(frame.data(), nullptr, 0);
        QImage grey = TempValueThread::isothermImage(picture, temps, 35.0f, 25.0f);
        benchmark::DoNotOptimize(grey.constBits());
    }
}

BENCHMARK(BM_PlainFrameSum);
BENCHMARK(BM_CorrectedWholeFrameScan);
BENCHMARK(BM_IsothermGreying288x384);

}  // namespace

int main(int argc, char** argv) {
    bench::ScratchHome home;
    const int nRounds = bench::roundsFromArgs(&argc, argv, 5);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    AppPaths::setDataDir(QStringLiteral(VEXMOR_SOURCE_DIR));
    benchmark::Initialize(&argc, argv);
    std::map<std::string, bench::Samples> runs = bench::runInRounds(
        {"BM_PlainFrameSum", "BM_CorrectedWholeFrameScan", "BM_IsothermGreying288x384"}, nRounds);
    const bench::Samples& plain = runs["BM_PlainFrameSum"];
    if (!plain.empty()) {
        std::printf("CPU time, min / median / max over %zu rounds:\n", plain.size());
        std::printf(
            "  corrected whole-frame scan / plain frame sum: %s\n",
            bench::ratios(runs["BM_CorrectedWholeFrameScan"], plain).spread(1.0, "%.1f").c_str());
        std::printf(
            "  isotherm greying 288 x 384 / plain frame sum: %s\n",
            bench::ratios(runs["BM_IsothermGreying288x384"], plain).spread(1.0, "%.1f").c_str());
    }
    benchmark::Shutdown();
    return 0;
}
