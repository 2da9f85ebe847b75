// One 0x30400-byte camera frame: the device's conversion (RGB and 270-degree turn, alone and with
// the isotherm), with each conversion kernel the processor runs, beside OpenCV's
// cvtColor(COLOR_YUV2RGB_YUYV) plus rotate, and CorrectTemp over the frame's temperatures with and
// without the cache. Prints each ratio to its reference in CPU time of the whole process (work on
// any thread counts, and a change of the machine's load does not stretch it as it does wall time),
// taken within each round of samples that interleave every kernel with its reference
// (bench_rounds.h), as min / median / max over the rounds; --rounds=N sets their number.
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

#include "../bench_home.h"
#include "../bench_rounds.h"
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
        AppPaths::setDataDir(QStringLiteral(VEXMOR_SOURCE_DIR));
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

}  // namespace

int main(int argc, char** argv) {
    bench::ScratchHome home;
    const int nRounds = bench::roundsFromArgs(&argc, argv, 5);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Every kernel the processor runs, the best one first.
    std::vector<FrameConverter::Kernel> kernels{FrameConverter::bestKernel()};
    for (FrameConverter::Kernel kernel : FrameConverter::kAllKernels) {
        if (kernel != kernels.front() && FrameConverter::kernelSupported(kernel)) {
            kernels.push_back(kernel);
        }
    }
    std::vector<std::string> names = {"BM_OpenCvConversion"};
    for (FrameConverter::Kernel kernel : kernels) {
        const std::string sKernel = FrameConverter::kernelName(kernel);
        for (const auto& [sName, bIsotherm] :
             {std::pair<std::string, bool>{"BM_DevicePlain/" + sKernel, false},
              std::pair<std::string, bool>{"BM_DeviceConversion/" + sKernel, true}}) {
            benchmark::RegisterBenchmark(sName.c_str(), deviceConversion, kernel, bIsotherm)
                ->MeasureProcessCPUTime();
            names.push_back(sName);
        }
    }
    names.push_back("BM_CorrectFramePerPixel");
    names.push_back("BM_CorrectFrameCached");
    std::map<std::string, bench::Samples> runs = bench::runInRounds(names, nRounds);
    const auto printRatio = [&](const std::string& sWhat, const std::string& sRun,
                                const std::string& sReference) {
        const bench::Samples& run = runs[sRun];
        if (!run.empty()) {
            std::printf("%s: %s us, %s x the reference (%s), in CPU time\n", sWhat.c_str(),
                        run.spread(1e-3).c_str(),
                        bench::ratios(run, runs[sReference]).spread(1.0, "%.3g").c_str(),
                        sReference.c_str());
        }
    };
    std::printf("min / median / max over %zu rounds:\n", runs["BM_OpenCvConversion"].size());
    std::printf("OpenCV cvtColor and rotate: %s us\n",
                runs["BM_OpenCvConversion"].spread(1e-3).c_str());
    for (FrameConverter::Kernel kernel : kernels) {
        const std::string sKernel = FrameConverter::kernelName(kernel);
        printRatio("device conversion (RGB, turn), " + sKernel, "BM_DevicePlain/" + sKernel,
                   "BM_OpenCvConversion");
        printRatio("device conversion (RGB, turn, isotherm), " + sKernel,
                   "BM_DeviceConversion/" + sKernel, "BM_OpenCvConversion");
    }
    printRatio("cached frame correction", "BM_CorrectFrameCached", "BM_CorrectFramePerPixel");
    benchmark::Shutdown();
    return 0;
}
