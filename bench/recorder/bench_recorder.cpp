// CPU time per frame of the MP4 recorder (RecorderThread: BGRA to YUV 4:2:0, H.264 at 4 Mbit/s,
// CRF 10, GOP 12, one B-frame, MP4) over the simulated camera's pictures as the view cell records
// them (240 x 320), beside the ffmpeg program encoding the same raw frames with the same settings
// (x264 choosing its own number of threads in both). The ffmpeg program runs as a child of the
// benchmark; its CPU time is the child's user and system time, the recorder's the whole process's.
//
// Each side pays a fixed cost a run besides its cost a frame: the ffmpeg program starts a process,
// loads its libraries and sets its filters up (about a second of CPU), the recorder opens its
// encoder, and both drain the encoder at the end. So each side records the first 50 and all 250
// frames (two and ten seconds), and the cost a frame is the difference over the 200 frames between;
// the fixed cost is what the short run took beyond its frames. The four runs of a round follow each
// other (in the reverse order the next round), and the ratio of the costs a frame is taken within
// each round; min / median / max over the rounds are printed. --rounds=N sets their number.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "../bench_cpu.h"
#include "../bench_home.h"
#include "../bench_rounds.h"
#include "CameraFrame.h"
#include "FrameConverter.h"
#include "RecorderThread.h"
#include "thermal_scene.h"

extern char** environ;

namespace {

constexpr int kShortFrames = 50;  // two seconds at 25 frames a second
constexpr int kLongFrames = 250;  // ten seconds

QTemporaryDir* g_pScratch = nullptr;

// The pictures a live cell hands to its recorder: the scene's frames converted as the device
// does and scaled to 240 x 320.
const std::vector<QImage>& pictures() {
    static const std::vector<QImage> images = [] {
        std::vector<QImage> out;
        std::vector<uint8_t> frame(CameraFrame::kBufferSize);
        for (int i = 0; i < kLongFrames; ++i) {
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

// The whole process's CPU time (ns) for recording the first `nFrames` pictures; negative when the
// recorder failed.
double recordOnce(int nFrames) {
    const std::vector<QImage>& images = pictures();
    // The pictures arrive 40 ms apart, as the view cell's ticks hand them over.
    int64_t nNowMs = 0;
    RecorderThread::setClock([&nNowMs] { return nNowMs; });
    struct ClockReset {
        ~ClockReset() { RecorderThread::setClock({}); }
    } reset;
    RecorderThread recorder;
    const double fStart = bench::processCpuNs();
    if (!recorder.StartRecord(g_pScratch->filePath("recorder.mp4"))) {
        return -1;
    }
    for (int i = 0; i < nFrames; ++i) {
        // The recorder's thread encodes what is handed over; at most its bound of pictures may
        // wait for it (more would be dropped, as behind a live cell), so the hand-over keeps
        // within it. Sleeping costs no CPU.
        while (i - recorder.FrameIndex() >= RecorderThread::kMaxWaitingPictures) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        nNowMs += RecorderThread::kFrameMs;
        recorder.slot_encodeFrame(images[static_cast<std::size_t>(i)]);
    }
    if (!recorder.StopRecord()) {
        return -1;
    }
    return bench::processCpuNs() - fStart;
}

void BM_Recorder(benchmark::State& state) {
    const int nFrames = static_cast<int>(state.range(0));
    pictures();  // made before the clock starts
    double fNs = 0;
    for (auto _ : state) {
        fNs = recordOnce(nFrames);
        if (fNs < 0) {
            state.SkipWithError("the recording failed");
            return;
        }
    }
    state.counters["sample"] = fNs;
    state.counters["cpu_ms_per_frame"] = fNs / nFrames / 1e6;
}

// The first `nFrames` pictures as raw BGRA frames in a file, written once.
QString rawFrames(int nFrames) {
    const QString sPath = g_pScratch->filePath(QStringLiteral("frames%1.bgra").arg(nFrames));
    if (QFileInfo::exists(sPath)) {
        return sPath;
    }
    FILE* pFile = std::fopen(sPath.toLocal8Bit().constData(), "wb");
    if (pFile == nullptr) {
        return QString();
    }
    bool bOk = true;
    for (int i = 0; i < nFrames; ++i) {
        const QImage& image = pictures()[static_cast<std::size_t>(i)];
        for (int y = 0; y < image.height(); ++y) {
            const std::size_t nPixels = static_cast<std::size_t>(image.width());
            bOk = bOk && std::fwrite(image.constScanLine(y), 4, nPixels, pFile) == nPixels;
        }
    }
    bOk = std::fclose(pFile) == 0 && bOk;
    return bOk ? sPath : QString();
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
    const int nFrames = static_cast<int>(state.range(0));
    const QString sRawPath = rawFrames(nFrames);
    if (sRawPath.isEmpty()) {
        state.SkipWithError("cannot write the raw frames");
        return;
    }
    double fNs = 0;
    for (auto _ : state) {
        fNs = runFfmpeg(sRawPath, g_pScratch->filePath("ffmpeg.mp4"));
        if (fNs < 0) {
            state.SkipWithError("the ffmpeg program did not run");
            return;
        }
    }
    state.counters["sample"] = fNs;
    state.counters["cpu_ms_per_frame"] = fNs / nFrames / 1e6;
}

}  // namespace

BENCHMARK(BM_Recorder)
    ->Arg(kShortFrames)
    ->Arg(kLongFrames)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegProgram)
    ->Arg(kShortFrames)
    ->Arg(kLongFrames)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    bench::ScratchHome home;
    const int nRounds = bench::roundsFromArgs(&argc, argv, 5);
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    g_pScratch = &scratch;
    benchmark::Initialize(&argc, argv);
    const std::string sShort = "/" + std::to_string(kShortFrames);
    const std::string sLong = "/" + std::to_string(kLongFrames);
    std::map<std::string, bench::Samples> runs =
        bench::runInRounds({"BM_Recorder" + sShort, "BM_Recorder" + sLong,
                            "BM_FfmpegProgram" + sShort, "BM_FfmpegProgram" + sLong},
                           nRounds);
    struct Side {
        bench::Samples perFrame;  // ns a frame
        bench::Samples fixed;     // ns a run beyond its frames
    };
    const auto side = [&](const std::string& sName) {
        const bench::Samples& shortRun = runs[sName + sShort];
        const bench::Samples& longRun = runs[sName + sLong];
        Side out;
        out.perFrame = bench::combine(longRun, shortRun, [](double fLong, double fShort) {
            return (fLong - fShort) / (kLongFrames - kShortFrames);
        });
        out.fixed = bench::combine(shortRun, out.perFrame, [](double fShort, double fPerFrame) {
            return fShort - kShortFrames * fPerFrame;
        });
        return out;
    };
    const Side recorder = side("BM_Recorder");
    const Side ffmpeg = side("BM_FfmpegProgram");
    if (!recorder.perFrame.empty() && !ffmpeg.perFrame.empty()) {
        std::printf("min / median / max over %zu rounds:\n", recorder.perFrame.size());
        std::printf("  recorder:           %s ms CPU a frame, fixed %s ms a recording\n",
                    recorder.perFrame.spread(1e-6).c_str(), recorder.fixed.spread(1e-6).c_str());
        std::printf("  the ffmpeg program: %s ms CPU a frame, fixed %s ms a run\n",
                    ffmpeg.perFrame.spread(1e-6).c_str(), ffmpeg.fixed.spread(1e-6).c_str());
        std::printf("  a frame, fixed costs apart: the recorder costs %s x the ffmpeg program\n",
                    bench::ratios(recorder.perFrame, ffmpeg.perFrame).spread().c_str());
        std::printf("  whole %d-frame runs, fixed costs in:     %s x\n", kLongFrames,
                    bench::ratios(runs["BM_Recorder" + sLong], runs["BM_FfmpegProgram" + sLong])
                        .spread()
                        .c_str());
    } else {
        std::printf("no whole round: see the errors above\n");
    }
    benchmark::Shutdown();
    return 0;
}
