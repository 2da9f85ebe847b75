// Streams frames from the simulated module through libuvc, the video layer's callback and
// frame_get, unpaced, and reports the process CPU time (every thread: the bus, libuvc's event and
// callback threads, the caller) per delivered frame beside one memcpy of a frame, with their ratio
// taken within each round of samples that interleave the two (bench_rounds.h), as min / median /
// max over the rounds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../bench_cpu.h"
#include "../bench_home.h"
#include "../bench_rounds.h"
#include "ircam.h"
#include "iruvc.h"
#include "usb_sim.h"

namespace {

constexpr uint32_t kFrameBytes = 0x30400;
constexpr int kFrames = 500;

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint8_t> a(kFrameBytes, 1);
    std::vector<uint8_t> b(kFrameBytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), kFrameBytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}

void BM_StreamFrames(benchmark::State& state) {
    usbsim_reset();
    usbsim_stream_set_interval_us(1, 0);
    ir_video_handle* video = nullptr;
    ir_video_handle_create(&video);
    iruvc_handle* h = iruvc_camera_handle_create(video);
    ir_open_request request{USBSIM_MODULE_PID, USBSIM_MODULE_VID, 0};
    if (video->open(h, &request) != 0) {
        state.SkipWithError("open failed");
        return;
    }
    char format[] = "YUY2";
    iruvc_stream_param p{};
    p.format = format;
    p.width = 256;
    p.height = 386;
    p.frame_size = kFrameBytes;
    p.fps = 25;
    p.wait_count = 2000;
    if (video->start_stream(h, &p) != 0) {
        state.SkipWithError("start failed");
        return;
    }
    std::vector<uint8_t> frame(kFrameBytes);
    int delivered = 0;
    const double start = bench::processCpuNs();
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            if (video->frame_get(h, nullptr, frame.data(), kFrameBytes) == 0) {
                ++delivered;
            }
        }
    }
    const double spent = bench::processCpuNs() - start;
    iruvc_stop_param stop{0};
    video->stop_stream(h, &stop);
    video->close(h);
    iruvc_camera_handle_delete(h);
    ir_video_handle_delete(&video);
    if (delivered == 0) {
        state.SkipWithError("no frame delivered");
        return;
    }
    state.counters["sample"] = spent / delivered;
    state.counters["frames"] = delivered;
}

BENCHMARK(BM_MemcpyFrame)->MeasureProcessCPUTime();
BENCHMARK(BM_StreamFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::ScratchHome home;
    const int nRounds = bench::roundsFromArgs(&argc, argv, 5);
    benchmark::Initialize(&argc, argv);
    std::map<std::string, bench::Samples> runs =
        bench::runInRounds({"BM_MemcpyFrame", "BM_StreamFrames"}, nRounds);
    const bench::Samples& stream = runs["BM_StreamFrames"];
    const bench::Samples& copy = runs["BM_MemcpyFrame"];
    if (!stream.empty()) {
        std::printf(
            "CPU time, min / median / max over %zu rounds: per delivered frame %s ns; one memcpy "
            "of the frame %s ns; ratio %s\n",
            stream.size(), stream.spread(1.0, "%.0f").c_str(), copy.spread(1.0, "%.0f").c_str(),
            bench::ratios(stream, copy).spread(1.0, "%.1f").c_str());
    }
    benchmark::Shutdown();
    return 0;
}
