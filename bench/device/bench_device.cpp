// One 0x30400-byte camera frame: the device's conversion (RGB and 270-degree turn, alone and with
// the isotherm), with each conversion kernel the processor runs, beside OpenCV's
// cvtColor(COLOR_YUV2RGB_YUYV) plus rotate, and CorrectTemp over the frame's temperatures with and
// without the cache. Prints each ratio to its reference measured in the same run, in CPU time of
// the whole process (work on any thread counts, and a change of the machine's load between a
// reference and a kernel does not skew the ratio as it would in wall time).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <map>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "AppPaths.h"
#include "CameraFrame.h"
#include "CorrectTemp.h"
#include "FrameConverter.h"

namespace {

const std::vector<uint8_t>& frame() {
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> bytes(CameraFrame::kBufferSize);
        std::mt19937 random(11);
        for (auto& byte : bytes) {
            byte = static_cast<uint8_t>(random());
        }
        // Plausible temperatures, 10..50 degrees C.
        for (std::size_t i = CameraFrame::kTempOffset; i < CameraFrame::kBufferSize; i += 2) {
            const uint16_t raw = static_cast<uint16_t>(18130 + random() % 2560);
            bytes[i] = static_cast<uint8_t>(raw & 0xFF);
            bytes[i + 1] = static_cast<uint8_t>(raw >> 8);
        }
        return bytes;
    }();
    return data;
}

// The device's conversion with the given kernel, with the isotherm or without.
void deviceConversion(benchmark::State& state, FrameConverter::Kernel kernel, bool bIsotherm) {
    FrameConverter::IsothermalRuler ruler;
    ruler.set(40.0f, 20.0f, 0);
    if (!bIsotherm) {
        ruler.close();
    }
    const auto bounds = ruler.bounds();
    if (!FrameConverter::useKernel(kernel)) {
        state.SkipWithError("the processor lacks this kernel");
        return;
    }
    for (auto _ : state) {
        auto images = FrameConverter::convertFrame(frame().data(), frame().size(), bounds);
        benchmark::DoNotOptimize(images.imageDest.constBits());
    }
    FrameConverter::useKernel(FrameConverter::bestKernel());
}

void BM_OpenCvConversion(benchmark::State& state) {
    cv::Mat yuyv(CameraFrame::kHeight, CameraFrame::kWidth, CV_8UC2,
                 const_cast<uint8_t*>(frame().data()));
    cv::Mat rgb;
    cv::Mat turned;
    for (auto _ : state) {
        cv::cvtColor(yuyv, rgb, cv::COLOR_YUV2RGB_YUYV);
        cv::rotate(rgb, turned, cv::ROTATE_90_COUNTERCLOCKWISE);
        benchmark::DoNotOptimize(turned.data);
    }
}

std::vector<uint16_t> rawFrame() {
    std::vector<uint16_t> raw(CameraFrame::kWidth * CameraFrame::kHeight);
    std::memcpy(raw.data(), frame().data() + CameraFrame::kTempOffset, CameraFrame::kTempSize);
    return raw;
}

CorrectTemp& correction() {
    static CorrectTemp* pCorrect = [] {
        AppPaths::setRootDir(QStringLiteral(VEXMOR_SOURCE_DIR));
        auto* p = new CorrectTemp();
        if (!p->GetTempCorrectTable(1)) {
            std::fprintf(stderr, "correction tables not found\n");
        }
        p->SetTempRange(1);
        return p;
    }();
    return *pCorrect;
}

void BM_CorrectFramePerPixel(benchmark::State& state) {
    const std::vector<uint16_t> raw = rawFrame();
    std::vector<float> out(raw.size());
    CorrectTemp& correct = correction();
    for (auto _ : state) {
        for (std::size_t i = 0; i < raw.size(); ++i) {
            correct.GetCorrectTemp(CorrectTemp::RawToCelsius(raw[i]), &out[i]);
        }
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_CorrectFrameCached(benchmark::State& state) {
    const std::vector<uint16_t> raw = rawFrame();
    std::vector<float> out(raw.size());
    CorrectTemp& correct = correction();
    for (auto _ : state) {
        correct.GetCorrectTempFrame(raw.data(), raw.size(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
}

BENCHMARK(BM_OpenCvConversion)->MeasureProcessCPUTime();
BENCHMARK(BM_CorrectFramePerPixel)->MeasureProcessCPUTime();
BENCHMARK(BM_CorrectFrameCached)->MeasureProcessCPUTime();

// Keeps the CPU time per iteration of every run for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                // Names carry "/process_time" (the whole process's CPU time is measured).
                std::string sName = run.benchmark_name();
                const std::string sSuffix = "/process_time";
                if (sName.size() > sSuffix.size() &&
                    sName.compare(sName.size() - sSuffix.size(), sSuffix.size(), sSuffix) == 0) {
                    sName.resize(sName.size() - sSuffix.size());
                }
                m_times[sName] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatio(const char* pWhat, const char* pRun, const char* pReference) const {
        const auto run = m_times.find(pRun);
        const auto reference = m_times.find(pReference);
        if (run != m_times.end() && reference != m_times.end() && reference->second > 0) {
            std::printf("%s: %.4g x the reference (%s), in CPU time\n", pWhat,
                        run->second / reference->second, pReference);
        }
    }

private:
    std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Every kernel the processor runs, the best one first.
    std::vector<FrameConverter::Kernel> kernels{FrameConverter::bestKernel()};
    for (FrameConverter::Kernel kernel : FrameConverter::kAllKernels) {
        if (kernel != kernels.front() && FrameConverter::kernelSupported(kernel)) {
            kernels.push_back(kernel);
        }
    }
    for (FrameConverter::Kernel kernel : kernels) {
        const std::string sKernel = FrameConverter::kernelName(kernel);
        benchmark::RegisterBenchmark(("BM_DevicePlain/" + sKernel).c_str(), deviceConversion,
                                     kernel, false)
            ->MeasureProcessCPUTime();
        benchmark::RegisterBenchmark(("BM_DeviceConversion/" + sKernel).c_str(), deviceConversion,
                                     kernel, true)
            ->MeasureProcessCPUTime();
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (FrameConverter::Kernel kernel : kernels) {
        const std::string sKernel = FrameConverter::kernelName(kernel);
        reporter.printRatio(("device conversion (RGB, turn), " + sKernel).c_str(),
                            ("BM_DevicePlain/" + sKernel).c_str(), "BM_OpenCvConversion");
        reporter.printRatio(("device conversion (RGB, turn, isotherm), " + sKernel).c_str(),
                            ("BM_DeviceConversion/" + sKernel).c_str(), "BM_OpenCvConversion");
    }
    reporter.printRatio("cached frame correction", "BM_CorrectFrameCached",
                        "BM_CorrectFramePerPixel");
    benchmark::Shutdown();
    return 0;
}
