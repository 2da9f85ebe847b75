// Helpers of the temperature-library tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "irtemp.h"

namespace irtemp_test {

// Words of a file, little-endian.
inline std::vector<uint16_t> load_words(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> raw((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
    std::vector<uint16_t> words(raw.size() / 2);
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] = static_cast<uint16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
    }
    return words;
}

inline std::vector<uint16_t> shipped_table(const std::string& name) {
    return load_words(std::string(VEXMOR_SOURCE_DIR) + "/config/tpform/" + name);
}

// A table with header: version `version`, the rest of the header zero, the grid filled with
// `fill`, sized for its version.
inline std::vector<uint16_t> header_table(uint16_t version, uint16_t fill) {
    uint32_t needed = 0;
    std::vector<uint16_t> probe(IRTEMP_CORRECT_TABLE_HEADER_WORDS, 0);
    probe[1] = version;
    probe[2] = probe[3] = 0xFFFF;
    correct_table_words_needed(probe.data(), static_cast<uint32_t>(probe.size()), &needed);
    std::vector<uint16_t> table(needed, fill);
    std::copy(probe.begin(), probe.end(), table.begin());
    return table;
}

// Standard output of `emit` with the library's printers at `level`; silent again afterwards.
inline std::string log_of(int level, const std::function<void()>& emit) {
    irtemp_log_register(level);
    testing::internal::CaptureStdout();
    emit();
    std::string out = testing::internal::GetCapturedStdout();
    irtemp_log_register(2);
    return out;
}

}  // namespace irtemp_test
