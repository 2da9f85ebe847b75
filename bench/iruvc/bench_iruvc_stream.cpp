// Streams frames from the simulated module through libuvc, the video layer's callback and
// frame_get, unpaced, and reports the process CPU time (every thread: the bus, libuvc's event and
// callback threads, the caller) per delivered frame beside one memcpy of a frame measured in the
// same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "ircam.h"
#include "iruvc.h"
#include "usb_sim.h"

namespace {

constexpr uint32_t kFrameBytes = 0x30400;
constexpr int kFrames = 500;

double g_memcpy_ns = 0;
double g_stream_ns = 0;

double process_cpu_ns() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint8_t> a(kFrameBytes, 1);
    std::vector<uint8_t> b(kFrameBytes);
    const double start = process_cpu_ns();
    int64_t n = 0;
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), kFrameBytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
        ++n;
    }
    g_memcpy_ns = (process_cpu_ns() - start) / static_cast<double>(n);
    state.counters["cpu_ns_per_frame"] = g_memcpy_ns;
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
    const double start = process_cpu_ns();
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            if (video->frame_get(h, nullptr, frame.data(), kFrameBytes) == 0) {
                ++delivered;
            }
        }
    }
    const double spent = process_cpu_ns() - start;
    iruvc_stop_param stop{0};
    video->stop_stream(h, &stop);
    video->close(h);
    iruvc_camera_handle_delete(h);
    ir_video_handle_delete(&video);
    g_stream_ns = delivered > 0 ? spent / delivered : 0;
    state.counters["cpu_ns_per_frame"] = g_stream_ns;
    state.counters["frames"] = delivered;
}

BENCHMARK(BM_MemcpyFrame);
BENCHMARK(BM_StreamFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_memcpy_ns > 0 && g_stream_ns > 0) {
        std::printf(
            "CPU time per delivered frame: %.0f ns; one memcpy of the frame: %.0f ns; "
            "ratio %.1f\n",
            g_stream_ns, g_memcpy_ns, g_stream_ns / g_memcpy_ns);
    }
    return 0;
}
