// Rounds that interleave each benchmark with its reference, and the spread of their samples.
//
// The load of a machine that other work shares changes while a benchmark runs. Taking all samples
// of one side and then all of the other lets such a change fall on one side only; here each round
// takes one sample of every side, in an order reversed from one round to the next (A B, B A, ...),
// a ratio is taken within each round, and each figure is reported as min / median / max over the
// rounds. A first round warms caches and one-time loads up and is not counted.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

// The samples of one figure, one a round.
class Samples {
public:
    void add(double fValue) { m_values.push_back(fValue); }
    bool empty() const { return m_values.empty(); }
    std::size_t size() const { return m_values.size(); }
    double at(std::size_t i) const { return m_values[i]; }
    double min() const { return sorted().front(); }
    double max() const { return sorted().back(); }
    double median() const {
        const std::vector<double> values = sorted();
        const std::size_t n = values.size();
        return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }
    // "min / median / max", each value times `fScale` printed with `pFormat`.
    std::string spread(double fScale = 1.0, const char* pFormat = "%.3g") const {
        if (m_values.empty()) {
            return "no samples";
        }
        std::string sText;
        for (double fValue : {min(), median(), max()}) {
            char text[64];
            std::snprintf(text, sizeof(text), pFormat, fValue * fScale);
            sText += sText.empty() ? text : std::string(" / ") + text;
        }
        return sText;
    }

private:
    std::vector<double> sorted() const {
        std::vector<double> values = m_values;
        std::sort(values.begin(), values.end());
        return values;
    }
    std::vector<double> m_values;
};

// Combines the samples of the same rounds, round by round: f(a[i], b[i]).
inline Samples combine(const Samples& a, const Samples& b,
                       const std::function<double(double, double)>& f) {
    Samples out;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        out.add(f(a.at(i), b.at(i)));
    }
    return out;
}

// The ratio a / b of each round.
inline Samples ratios(const Samples& a, const Samples& b) {
    return combine(a, b, [](double x, double y) { return x / y; });
}

// The number of rounds: --rounds=N on the command line (taken out of argv, so call this before
// benchmark::Initialize), else `nDefault`.
inline int roundsFromArgs(int* pArgc, char** argv, int nDefault) {
    int nRounds = nDefault;
    int nOut = 1;
    for (int i = 1; i < *pArgc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            nRounds = std::max(1, std::atoi(argv[i] + 9));
        } else {
            argv[nOut++] = argv[i];
        }
    }
    *pArgc = nOut;
    argv[nOut] = nullptr;
    return nRounds;
}

// The figures one step of a round gives, by name; the step's main figure has the empty name.
using Figures = std::map<std::string, double>;

// Runs `steps` in a warm-up round and then `nRounds` counted rounds, each step once a round, the
// order reversed from one round to the next. A step returns its figures, none (or a NaN) when it
// failed; then no further round runs and the samples hold the whole rounds before it. Returns each
// step's samples of each of its figures, in the order of `steps`.
inline std::vector<std::map<std::string, Samples>> interleave(
    const std::vector<std::function<Figures()>>& steps, int nRounds) {
    std::vector<std::map<std::string, Samples>> samples(steps.size());
    for (int nRound = 0; nRound <= nRounds; ++nRound) {
        if (nRound == 0) {
            std::printf("-- warm-up round, not counted\n");
        } else {
            std::printf("-- round %d of %d\n", nRound, nRounds);
        }
        std::fflush(stdout);
        std::vector<Figures> figures(steps.size());
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const std::size_t i = nRound % 2 == 0 ? k : steps.size() - 1 - k;
            figures[i] = steps[i]();
            const bool bFailed =
                figures[i].empty() || std::any_of(figures[i].begin(), figures[i].end(),
                                                  [](const Figures::value_type& figure) {
                                                      return std::isnan(figure.second);
                                                  });
            if (bFailed) {
                std::printf("-- a step failed: no further rounds\n");
                return samples;
            }
        }
        if (nRound > 0) {
            for (std::size_t i = 0; i < steps.size(); ++i) {
                for (const auto& [sName, fValue] : figures[i]) {
                    samples[i][sName].add(fValue);
                }
            }
        }
    }
    return samples;
}

// Prints the runs as the console reporter does (the machine's description once) and keeps the
// figures of the last run: its main figure is its counter "sample" where the benchmark sets one,
// else its time per iteration in ns as the benchmark measures it (manual or real time where it
// asks for them, else CPU time: the whole process's where it measures the process, its own
// thread's otherwise); its other counters are figures under their own names.
class RoundsReporter : public benchmark::ConsoleReporter {
public:
    explicit RoundsReporter(std::size_t nNameWidth) : ConsoleReporter(OO_None) {
        m_nNameWidth = nNameWidth;
    }
    bool ReportContext(const Context& context) override {
        if (!m_bContextShown) {
            m_bContextShown = true;
            ConsoleReporter::ReportContext(context);
        }
        name_field_width_ = std::max(name_field_width_, m_nNameWidth);
        return true;
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) {
                continue;
            }
            m_last.clear();
            if (run.error_occurred) {
                continue;
            }
            const std::string& sType = run.run_name.time_type;
            const bool bWall = sType.find("manual_time") != std::string::npos ||
                               sType.find("real_time") != std::string::npos;
            const double fTime = bWall ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            m_last[""] = fTime / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            for (const auto& [sName, counter] : run.counters) {
                m_last[sName == "sample" ? std::string() : sName] = counter.value;
            }
        }
    }
    // The figures of the last run, none where it failed or none ran; read once, then cleared.
    Figures takeLast() {
        Figures last;
        last.swap(m_last);
        return last;
    }

private:
    std::size_t m_nNameWidth = 0;
    bool m_bContextShown = false;
    Figures m_last;
};

// Runs the registered benchmarks `names` (their names as registered, without the suffixes Google
// Benchmark adds such as "/iterations:1" or "/process_time") in rounds as interleave() does, each
// sample one run of that benchmark alone. Returns the samples of each one's main figure under its
// name, and of each of its counters under "<name>:<counter>".
inline std::map<std::string, Samples> runInRounds(const std::vector<std::string>& names,
                                                  int nRounds) {
    std::size_t nWidth = 0;
    for (const std::string& sName : names) {
        nWidth = std::max(nWidth, sName.size() + 30);
    }
    RoundsReporter reporter(nWidth);
    std::vector<std::function<Figures()>> steps;
    for (const std::string& sName : names) {
        std::string sPattern = "^";
        for (char c : sName) {
            if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr) {
                sPattern += '\\';
            }
            sPattern += c;
        }
        sPattern +=
            "(/((iterations|repeats|threads|min_time|min_warmup_time):[0-9.]+|"
            "(real|manual|process)_time))*$";
        steps.push_back([&reporter, sPattern] {
            benchmark::RunSpecifiedBenchmarks(&reporter, sPattern);
            return reporter.takeLast();
        });
    }
    const std::vector<std::map<std::string, Samples>> samples = interleave(steps, nRounds);
    std::map<std::string, Samples> byName;
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (const auto& [sFigure, figureSamples] : samples[i]) {
            byName[sFigure.empty() ? names[i] : names[i] + ":" + sFigure] = figureSamples;
        }
    }
    return byName;
}

}  // namespace bench
