// GUI-thread cost of the statistics of fifteen large shapes (three of each kind) on one frame,
// beside one plain pass over the frame; prints the ratio of the two in CPU time, taken within each
// round of samples that interleave the two (bench_rounds.h), as min / median / max over the rounds.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../bench_home.h"
#include "../bench_rounds.h"
#include "QCameraGraphicsView.h"
#include "ThermalFrameMath.h"

namespace {

std::vector<uint8_t> makeFrame() {
    std::vector<uint8_t> frame(ThermalFrame::kBytes);
    for (int i = 0; i < ThermalFrame::kWidth * ThermalFrame::kHeight; ++i) {
        const uint16_t raw = uint16_t(18000 + (i * 7) % 2000);
        frame[i * 2] = uint8_t(raw & 0xff);
        frame[i * 2 + 1] = uint8_t(raw >> 8);
    }
    return frame;
}

// The reference: max, min and mean of every pixel, once.
void BM_PlainFramePass(benchmark::State& state) {
    const std::vector<uint8_t> frame = makeFrame();
    for (auto _ : state) {
        float fMax = -1e9f, fMin = 1e9f;
        double fSum = 0;
        for (int y = 0; y < ThermalFrame::kHeight; ++y) {
            for (int x = 0; x < ThermalFrame::kWidth; ++x) {
                const float t = ThermalFrame::rawToCelsius(ThermalFrame::rawAt(frame.data(), x, y));
                fMax = std::max(fMax, t);
                fMin = std::min(fMin, t);
                fSum += t;
            }
        }
        benchmark::DoNotOptimize(fMax);
        benchmark::DoNotOptimize(fMin);
        benchmark::DoNotOptimize(fSum);
    }
}

void BM_FifteenLargeShapes(benchmark::State& state) {
    QCameraGraphicsView view;
    for (int i = 1; i <= 3; ++i) {
        const double o = i * 4.0;
        view.addPointItem(i, QPointF(100 + o, 100 + o), true);
        view.addLineItem(i, QPointF(o, o), QPointF(288 - o, 384 - o), true);
        view.addRectItem(i, QRectF(o, o, 280 - o, 370 - o), true);
        view.addEllipseItem(i, QPointF(144, 192), 140 - i, true);
        view.addPolygonItem(i, QPolygonF({{o, o}, {288 - o, o}, {288 - o, 384 - o}, {o, 380}}),
                            true);
    }
    const std::vector<uint8_t> frame = makeFrame();
    for (auto _ : state) {
        view.setTempFrame(frame.data());
    }
}

BENCHMARK(BM_PlainFramePass);
BENCHMARK(BM_FifteenLargeShapes);

}  // namespace

int main(int argc, char** argv) {
    bench::ScratchHome home;
    const int nRounds = bench::roundsFromArgs(&argc, argv, 5);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::map<std::string, bench::Samples> runs =
        bench::runInRounds({"BM_PlainFramePass", "BM_FifteenLargeShapes"}, nRounds);
    const bench::Samples& plain = runs["BM_PlainFramePass"];
    const bench::Samples& shapes = runs["BM_FifteenLargeShapes"];
    if (!shapes.empty()) {
        std::printf(
            "fifteen large shapes / one plain frame pass, CPU time, min / median / max over %zu "
            "rounds: %s (%s us against %s us)\n",
            shapes.size(), bench::ratios(shapes, plain).spread(1.0, "%.2f").c_str(),
            shapes.spread(1e-3).c_str(), plain.spread(1e-3).c_str());
    }
    benchmark::Shutdown();
    return 0;
}
