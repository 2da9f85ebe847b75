// CPU time per frame of the MP4 recorder (RecorderThread: BGRA to YUV 4:2:0, H.264 at 4 Mbit/s,
// CRF 10, GOP 12, one B-frame, MP4) over ten seconds of the simulated camera's pictures as the
// view cell records them (240 x 320), beside the ffmpeg program encoding the same raw frames with
// the same settings (x264 choosing its own number of threads in both). The ffmpeg program runs as a
// child of the benchmark in the same run; its CPU time is the child's user and system time. Prints
// the ratio of the two.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../bench_cpu.h"
#include "CameraFrame.h"
#include "FrameConverter.h"
#include "RecorderThread.h"
#include "thermal_scene.h"

extern char** environ;

namespace {

constexpr int kFrames = 250;  // ten seconds at 25 frames a second

double g_recorderNs = 0;
double g_ffmpegNs = 0;

// The pictures a live cell hands to its recorder: the scene's frames converted as the device
// does and scaled to 240 x 320.
const std::vector<QImage>& pictures() {
    static const std::vector<QImage> images = [] {
        std::vector<QImage> out;
        std::vector<uint8_t> frame(CameraFrame::kBufferSize);
        for (int i = 0; i < kFrames; ++i) {
            vexmor::sim::render_scene_frame(static_cast<uint32_t>(i), {}, frame.data());
            const QImage turned =
                FrameConverter::convertFrame(frame.data(), frame.size(), {}).imageSrc;
            out.push_back(turned
                              .scaled(RecorderThread::kWidth, RecorderThread::kHeight,
                                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32));
        }
        return out;
    }();
    return images;
}

void BM_Recorder(benchmark::State& state) {
    QTemporaryDir dir;
    const std::vector<QImage>& images = pictures();
    // The pictures arrive 40 ms apart, as the view cell's ticks hand them over.
    int64_t nNowMs = 0;
    RecorderThread::setClock([&nNowMs] { return nNowMs; });
    struct ClockReset {
        ~ClockReset() { RecorderThread::setClock({}); }
    } reset;
    for (auto _ : state) {
        RecorderThread recorder;
        const double start = bench::processCpuNs();
        if (!recorder.StartRecord(dir.filePath("recorder.mp4"))) {
            state.SkipWithError("the recorder could not start");
            return;
        }
        for (const QImage& image : images) {
            nNowMs += RecorderThread::kFrameMs;
            recorder.slot_encodeFrame(image);
        }
        if (!recorder.StopRecord()) {
            state.SkipWithError("the recording failed");
            return;
        }
        g_recorderNs = (bench::processCpuNs() - start) / kFrames;
    }
    state.counters["cpu_ns_per_frame"] = g_recorderNs;
}

// Runs the ffmpeg program over the raw frames; the child's CPU time in ns, or a negative value
// when it could not run or failed.
double runFfmpeg(const QString& sRawPath, const QString& sOutPath) {
    const QByteArray raw = sRawPath.toLocal8Bit();
    const QByteArray outPath = sOutPath.toLocal8Bit();
    const std::string size =
        std::to_string(RecorderThread::kWidth) + "x" + std::to_string(RecorderThread::kHeight);
    const std::vector<std::string> args = {
        "ffmpeg",     "-nostdin", "-loglevel", "error",   "-y",
        "-f",         "rawvideo", "-pix_fmt",  "bgra",    "-s",
        size,         "-r",       "25",        "-i",      raw.constData(),
        "-sws_flags", "bilinear", "-c:v",      "libx264", "-b:v",
        "4000000",    "-g",       "12",        "-bf",     "1",
        "-crf",       "10",       "-pix_fmt",  "yuv420p", outPath.constData()};
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    const auto ns = [](const timeval& tv) {
        return static_cast<double>(tv.tv_sec) * 1e9 + static_cast<double>(tv.tv_usec) * 1e3;
    };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

void BM_FfmpegProgram(benchmark::State& state) {
    QTemporaryDir dir;
    const QString sRawPath = dir.filePath("frames.bgra");
    {
        FILE* pFile = std::fopen(sRawPath.toLocal8Bit().constData(), "wb");
        if (pFile == nullptr) {
            state.SkipWithError("cannot write the raw frames");
            return;
        }
        for (const QImage& image : pictures()) {
            for (int y = 0; y < image.height(); ++y) {
                std::fwrite(image.constScanLine(y), 4, static_cast<std::size_t>(image.width()),
                            pFile);
            }
        }
        std::fclose(pFile);
    }
    for (auto _ : state) {
        const double ns = runFfmpeg(sRawPath, dir.filePath("ffmpeg.mp4"));
        if (ns < 0) {
            state.SkipWithError("the ffmpeg program did not run");
            return;
        }
        g_ffmpegNs = ns / kFrames;
    }
    state.counters["cpu_ns_per_frame"] = g_ffmpegNs;
}

}  // namespace

BENCHMARK(BM_FfmpegProgram)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recorder)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_recorderNs > 0 && g_ffmpegNs > 0) {
        std::printf(
            "recorder: %.3f ms CPU per frame, the ffmpeg program %.3f ms: %.3f x the ffmpeg "
            "program\n",
            g_recorderNs / 1e6, g_ffmpegNs / 1e6, g_recorderNs / g_ffmpegNs);
    }
    benchmark::Shutdown();
    return 0;
}
