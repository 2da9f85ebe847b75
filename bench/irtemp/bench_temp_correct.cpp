// Corrects every pixel of a 256 x 192 frame with enhance_distance_temp_correct and reports the
// cost per pixel beside a plain loop of as many pow() calls, in CPU time, with their ratio taken
// within each round of samples that interleave the two (bench_rounds.h), as min / median / max
// over the rounds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "../bench_home.h"
#include "../bench_rounds.h"
#include "irtemp.h"

namespace {

// Both timed loops, the item counts and the per-pixel scale in main use this count, so the 256 and
// 192 written out in make_frame must multiply to the same number.
constexpr int kPixels = 256 * 192;

std::vector<uint16_t> load_table() {
    std::ifstream in(VEXMOR_SOURCE_DIR "/config/tpform/device01/highF.bin", std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint16_t> words(raw.size() / 2);
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Joins two bytes with the low one first, so 0x34 0x12 becomes 0x1234. The casts to
        // uint8_t come first because a signed char of 0x80 or more would otherwise spread its sign
        // into the high byte. An odd last byte is left out by the halved size.
        words[i] = static_cast<uint16_t>(static_cast<uint8_t>(raw[2 * i]) |
                                         (static_cast<uint8_t>(raw[2 * i + 1]) << 8));
    }
    return words;
}

// A plausible scene: 20 to 45 degrees C with a warm spot.
std::vector<float> make_frame() {
    std::vector<float> frame(kPixels);
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 256; ++x) {
            const float dx = static_cast<float>(x - 128) / 64.0f;
            const float dy = static_cast<float>(y - 96) / 48.0f;
            // The peak at x = 128, y = 96 is 20 + 25 = 45. At x = 192 on the same row dx is 1,
            // which gives 20 + 25/e, about 29.2.
            frame[y * 256 + x] = 20.0f + 25.0f * std::exp(-(dx * dx + dy * dy));
        }
    }
    return frame;
}

void BM_CorrectFrame(benchmark::State& state) {
    // Table and frame are built ahead of the state loop, so file reading and exp() stay out of the
    // measured time.
    const std::vector<uint16_t> table = load_table();
    const std::vector<float> frame = make_frame();
    std::vector<float> out(kPixels);
    const env_param env{2.0f, 0.95f, 0.45f, 25.0f, 25.0f};
    irtemp_log_register(2);  // silent: nothing may be formatted
    for (auto _ : state) {
        for (int i = 0; i < kPixels; ++i) {
            // The length passed is in 16-bit words, not bytes.
            enhance_distance_temp_correct(&env, table.data(), static_cast<uint32_t>(table.size()),
                                          frame[i], &out[i]);
        }
        // With the clobber below, this makes the compiler treat the results as used, so it cannot
        // drop the stores.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

void BM_PowReference(benchmark::State& state) {
    const std::vector<float> frame = make_frame();
    std::vector<float> out(kPixels);
    for (auto _ : state) {
        for (int i = 0; i < kPixels; ++i) {
            // The double constant makes this the double pow(): 25 degrees C becomes 298.15 K, and
            // its fourth root is about 4.155.
            out[i] = static_cast<float>(std::pow(frame[i] + 273.15, 0.25));
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

BENCHMARK(BM_CorrectFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PowReference)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::ScratchHome home;
    const int nRounds = bench::roundsFromArgs(&argc, argv, 5);
    benchmark::Initialize(&argc, argv);
    // The names must match the functions registered with BENCHMARK, since the samples are looked
    // up by them.
    std::map<std::string, bench::Samples> runs =
        bench::runInRounds({"BM_CorrectFrame", "BM_PowReference"}, nRounds);
    // operator[] adds an empty entry for a missing name, and adding to a map leaves earlier
    // references valid.
    const bench::Samples& correct = runs["BM_CorrectFrame"];
    const bench::Samples& reference = runs["BM_PowReference"];
    if (!correct.empty()) {
        // Turns a frame's time into a pixel's: 4,915,200 ns / 49,152 prints as 100.0.
        const double fPerPixel = 1.0 / kPixels;
        std::printf("CPU time, min / median / max over %zu rounds:\n", correct.size());
        std::printf("  enhance_distance_temp_correct: %s ns per pixel\n",
                    correct.spread(fPerPixel, "%.1f").c_str());
        std::printf("  plain pow() loop:              %s ns per pixel\n",
                    reference.spread(fPerPixel, "%.1f").c_str());
        // Needs no pixel scale, because both loops cover kPixels and the count cancels out.
        std::printf("  ratio correction / pow:        %s\n",
                    bench::ratios(correct, reference).spread(1.0, "%.1f").c_str());
    }
    benchmark::Shutdown();
    return 0;
}
