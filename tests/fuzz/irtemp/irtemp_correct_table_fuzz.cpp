// A correction table of arbitrary content and length, with an arbitrary environment and
// temperature, through the forward and reverse corrections and the table readers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "irtemp.h"
#include "irtemp_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Layout: env_param (20 bytes), temperature (4 bytes), then the table's words.
    if (size < 24) {
        return 0;
    }
    env_param env;
    float temp = 0;
    std::memcpy(&env, data, sizeof(env));
    std::memcpy(&temp, data + 20, sizeof(temp));
    const std::size_t words = (size - 24) / 2;
    // An exactly sized heap copy, so any read past the table's end is caught.
    std::vector<uint16_t> table(words);
    if (words > 0) {
        std::memcpy(table.data(), data + 24, words * 2);
    }
    const uint16_t* t = words > 0 ? table.data() : nullptr;
    const uint32_t length = static_cast<uint32_t>(words);
    float out = 0;
    enhance_distance_temp_correct(&env, t, length, temp, &out);
    env_param reverse_env = env;
    reverse_enhance_distance_temp_correct(&reverse_env, t, length, temp, &out);

    // The readers without a length only see tables that hold what their header says.
    uint32_t needed = 0;
    if (correct_table_words_needed(t, length, &needed) == 0 && needed <= length) {
        uint16_t tau = 0;
        read_compatible_tau_with_target_temp_and_dist(t, temp, env.dist, &tau);
        read_compatible_ems_with_target_temp_and_org_ems(t, temp, env.ems, &out);
        recalc_tau_under_influence_of_hum(t, &reverse_env, temp, tau, &tau);
        if (length >= 128 + 3584) {
            read_tau_with_target_temp_and_dist(t, temp, env.dist, &tau);
            read_tau(t, env.hum, env.ta, env.dist, &tau);
        }
    }
    const uint16_t raw_tau = static_cast<uint16_t>(data[8] | (data[9] << 8));
    temp_correct(env.ems, raw_tau, env.ta, temp, &out);
    reverse_temp_correct(env.ems, raw_tau, env.ta, temp, &out);
    return 0;
}
