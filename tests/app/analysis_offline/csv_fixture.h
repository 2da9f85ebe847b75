// The test frame: raw values that encode the sensor pixel, so a cell read from the wrong pixel (a
// flipped, transposed or shifted table) shows a value several degrees off.
#pragma once

#include <cstdint>
#include <vector>

inline uint16_t fixtureRaw(int x, int y) {
    return static_cast<uint16_t>(1000 + 128 * x + 166 * y);  // 2 K per column, ~2.6 K per row
}

inline std::vector<uint8_t> makeFixtureFrame() {
    std::vector<uint8_t> frame(256 * 192 * 2);
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 256; ++x) {
            const uint16_t raw = fixtureRaw(x, y);
            frame[(y * 256 + x) * 2] = static_cast<uint8_t>(raw & 0xff);
            frame[(y * 256 + x) * 2 + 1] = static_cast<uint8_t>(raw >> 8);
        }
    }
    return frame;
}

// The pixel's temperature in the unit id, computed apart from the code under test.
inline double fixtureTemp(int x, int y, int nUnit) {
    const double fCelsius = fixtureRaw(x, y) / 64.0 - 273.15;
    return nUnit == 1 ? fCelsius + 273.15 : nUnit == 2 ? fCelsius * 1.8 + 32 : fCelsius;
}
