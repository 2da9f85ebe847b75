// Calibration records and tables as untrusted input: curve coefficients, KT/BT parameters,
// calibration points and multi-point references taken from the fuzzer's bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "irtemp_calib.h"

namespace {

struct Bytes {
    const uint8_t* data;
    size_t size;
    template <typename T>
    T take() {
        T value{};
        const size_t n = size < sizeof(T) ? size : sizeof(T);
        std::memcpy(&value, data, n);
        data += n;
        size -= n;
        return value;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    irtemp_log_register(2);

    const nuc_factor factor{in.take<int32_t>(), in.take<int32_t>(), in.take<int32_t>()};
    std::vector<uint16_t> table(IRTEMP_NUC_TABLE_LEN);
    if (in.take<uint8_t>() & 1) {
        generate_low_gain_nuc_t(&factor, table.data());
    } else {
        generate_high_gain_nuc_t(&factor, table.data());
    }
    uint16_t out = 0;
    reverse_calc_NUC_with_nuc_t(table.data(), in.take<float>(), &out);
    calculate_nuc_with_nuc_factor(&factor, in.take<float>(), &out);
    reverse_calc_NUC_with_env_correct(&factor, in.take<double>(), &out);
    const quant_env_param quant{in.take<int32_t>(), in.take<int32_t>(), in.take<int32_t>(),
                                in.take<int32_t>()};
    env_factor env{};
    const uint8_t gain = in.take<uint8_t>();
    if (calculate_new_KE_and_BE(&quant, &factor, gain, &env) == 0) {
        recalc_NUC_with_env_correct(&env, in.take<uint16_t>(), &out);
        reverse_calc_NUC_without_env_correct(&env, in.take<uint16_t>(), &out);
    }
    calculate_org_KE_and_BE_with_nuc_t(&quant, table.data(), gain, &env);

    std::vector<uint16_t> kt(IRTEMP_KTBT_LEN);
    std::vector<int16_t> bt(IRTEMP_KTBT_LEN);
    for (int i = 0; i < IRTEMP_KTBT_LEN; ++i) {
        kt[i] = static_cast<uint16_t>(8000 + 20 * i);
        bt[i] = static_cast<int16_t>(600 - i);
    }
    const ktbt_param ktbt{in.take<int16_t>(), in.take<int16_t>(), in.take<uint16_t>(),
                          kt.data(),          bt.data(),          in.take<uint16_t>()};
    ktbt_correct_process(&ktbt, in.take<uint16_t>(), &out);

    // Calibration points for the three rebuilds.
    const uint16_t count = in.take<uint8_t>() % 8;
    std::vector<multi_point_nuc> points(count);
    for (auto& p : points) {
        p.output_nuc = in.take<uint16_t>();
        p.setting_nuc = in.take<uint16_t>();
    }
    std::vector<uint16_t> rebuilt(IRTEMP_NUC_TABLE_LEN);
    std::vector<multi_point_nuc> copy = points;
    multi_point_calc_new_nuc_table(table.data(), copy.data(), count, rebuilt.data());
    copy = points;
    multi_point_calc_new_nuc_table_in_change_lens(table.data(), copy.data(), count, rebuilt.data());
    if (count >= 3) {
        copy = points;
        multi_point_calc_one_point_correct(table.data(), copy.data(), 3, rebuilt.data());
    }

    // Multi-point KT/BT references.
    multi_point_ktbt_param mp{};
    mp.direction = in.take<uint8_t>() % 3;
    mp.calib_point_num = in.take<uint8_t>() % 21;
    mp.ref_point = in.take<uint8_t>() % 21;
    mp.ktbt_len = IRTEMP_KTBT_LEN;
    mp.ref_position = in.take<uint16_t>();
    mp.Address_CA = in.take<uint16_t>();
    for (int i = 0; i < IRTEMP_MULTI_POINT_MAX; ++i) {
        mp.H[i] = in.take<uint16_t>();
        mp.L[i] = in.take<uint16_t>();
        mp.point_vtemp[i] = in.take<uint16_t>();
        mp.point_temp[i] = in.take<float>();
    }
    std::vector<uint16_t> new_kt(IRTEMP_KTBT_LEN);
    std::vector<int16_t> new_bt(IRTEMP_KTBT_LEN);
    multi_point_calc_new_kt_bt(&mp, kt.data(), bt.data(), new_kt.data(), new_bt.data());
    return 0;
}
