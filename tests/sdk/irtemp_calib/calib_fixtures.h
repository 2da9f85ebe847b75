// Tables and helpers shared by the calibration tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "irtemp_calib.h"

namespace calibtest {

// A strictly rising nuc_t table: entry i holds 4000 + i (1/16 K).
inline std::vector<uint16_t> rising_table(size_t len = IRTEMP_NUC_TABLE_LEN) {
    std::vector<uint16_t> table(len);
    for (size_t i = 0; i < len; ++i) {
        table[i] = static_cast<uint16_t>(4000 + i);
    }
    return table;
}

// Degrees C of a table value in 1/16 K.
inline float celsius_of(double sixteenths) {
    return static_cast<float>(sixteenths / 16.0 - 273.15);
}

// The headerless correction table whose every word is 16384 (tau 1.0, emissivity unadjusted).
inline std::vector<uint16_t> clear_air_table() {
    return std::vector<uint16_t>(4088, 16384);
}

// Runs `run` with standard output captured; returns what reached it.
inline std::string stdout_of(const std::function<void()>& run) {
    testing::internal::CaptureStdout();
    run();
    return testing::internal::GetCapturedStdout();
}

// Log level for the duration of a test; silent afterwards.
struct LogLevel {
    explicit LogLevel(int level) { irtemp_log_register(level); }
    ~LogLevel() { irtemp_log_register(2); }
};

}  // namespace calibtest
