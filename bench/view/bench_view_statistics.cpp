// GUI-thread cost of the statistics of fifteen large shapes (three of each kind) on one frame,
// beside one plain pass over the frame; prints the ratio of the two.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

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

// Remembers each benchmark's time per iteration so the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const double t = run.GetAdjustedRealTime();
            if (run.benchmark_name().find("PlainFramePass") != std::string::npos) {
                m_fPlain = t;
            } else if (run.benchmark_name().find("FifteenLargeShapes") != std::string::npos) {
                m_fShapes = t;
            }
        }
    }
    double m_fPlain = 0;
    double m_fShapes = 0;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.m_fPlain > 0) {
        std::printf("fifteen large shapes / one plain frame pass: %.1f\n",
                    reporter.m_fShapes / reporter.m_fPlain);
    }
    return 0;
}
