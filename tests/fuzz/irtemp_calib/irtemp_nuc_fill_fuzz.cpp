// The NUC table fill from arbitrary curve coefficients in either gain, and a reverse lookup in the
// table it made. A fill walks thousands of curve steps and may refill thousands of entries at each,
// so this target runs few inputs a second; the rest of the calibration code is fuzzed, on tables
// filled once, by irtemp_calib_fuzz.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "irtemp_calib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    irtemp_log_register(2);
    uint8_t bytes[17] = {};
    std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    nuc_factor factor{};
    std::memcpy(&factor.c0, bytes, 4);
    std::memcpy(&factor.c1, bytes + 4, 4);
    std::memcpy(&factor.c2, bytes + 8, 4);
    float temp = 0.0f;
    std::memcpy(&temp, bytes + 13, 4);
    std::vector<uint16_t> table(IRTEMP_NUC_TABLE_LEN);
    if (bytes[12] & 1) {
        generate_low_gain_nuc_t(&factor, table.data());
    } else {
        generate_high_gain_nuc_t(&factor, table.data());
    }
    uint16_t nuc = 0;
    reverse_calc_NUC_with_nuc_t(table.data(), temp, &nuc);
    return 0;
}
