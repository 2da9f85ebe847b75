// Calibration records and tables as untrusted input: curve coefficients, KT/BT parameters,
// calibration points and multi-point references taken from the fuzzer's bytes.
//
// The NUC tables the calibration works on come from a bank filled once from a few curves (linear,
// steep, negative, huge and overflowing coefficients, in both gains): filling a table from wild
// coefficients refills thousands of entries at each of its thousands of curve steps, and did so
// for every input. The fill itself is fuzzed by irtemp_nuc_fill_fuzz.
//
// The input's first byte chooses the one operation it runs (the conversions, one of the three
// table rebuilds, the KT/BT references or one of the six second calibrations): every operation
// walks whole tables, and an input that ran them all spent its time repeating the same scans. The
// rest of the input is read in the same order whichever operation it runs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "irtemp_calib.h"

// The sanitizer keeps freed blocks in a quarantine (256 MB by default) so that a use after free
// is caught, and serves every new block from fresh memory until the quarantine is full. An input
// here allocates and frees at most about 50 KB of tables, so a bounded run spent most of its time
// in page faults on fresh memory. A quarantine of 16 MB still holds everything freed during the
// last few hundred inputs, the one being run included, and lets freed pages be used again.
// (ASAN_OPTIONS, when it names the same option, wins over this.)
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}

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

// One filled table with its 16384-entry form (each entry twice), as the second calibration takes.
struct FilledTable {
    std::vector<uint16_t> table;
    std::vector<uint16_t> full;
};

// Curves of the bank, {c0, c1, c2}: those the corpus began with.
constexpr std::array<nuc_factor, 7> kBankCurves = {{
    {0, 0, 0},
    {-16192, 0x04000000, 0},               // linear
    {0x0007C0C0, 0x04000001, 0},           // linear, another offset
    {-16192, 0x5F948400, 0x5F734B76},      // steep
    {INT32_MIN, INT32_MAX, INT32_MIN},     // negative
    {0x765F9484, 0x425F734B, 0x0F966D24},  // huge
    {-16192, 0, 4},                        // quadratic
}};

// Factory arrays of the calibration: KT/BT of 1201 entries, their 3601-entry long forms, and the
// correction table; none of them depends on the input.
struct FactoryArrays {
    std::vector<uint16_t> kt = std::vector<uint16_t>(IRTEMP_KTBT_LEN);
    std::vector<int16_t> bt = std::vector<int16_t>(IRTEMP_KTBT_LEN);
    std::vector<uint16_t> long_kt = std::vector<uint16_t>(IRTEMP_KTBT_LONG_LEN, 16384);
    std::vector<int16_t> long_bt = std::vector<int16_t>(IRTEMP_KTBT_LONG_LEN, 0);
    std::vector<uint16_t> correct = std::vector<uint16_t>(4088, 16384);
    // The long KT array with its gains scaled by s / 64, for every scale byte s.
    std::vector<std::vector<uint16_t>> scaled_long_kt;
    FactoryArrays() {
        for (int i = 0; i < IRTEMP_KTBT_LEN; ++i) {
            kt[i] = static_cast<uint16_t>(8000 + 20 * i);
            bt[i] = static_cast<int16_t>(600 - i);
            long_kt[i] = kt[i];
            long_bt[i] = bt[i];
        }
        for (int scale = 0; scale < 256; ++scale) {
            std::vector<uint16_t> scaled(IRTEMP_KTBT_LONG_LEN);
            for (int i = 0; i < IRTEMP_KTBT_LONG_LEN; ++i) {
                scaled[i] = static_cast<uint16_t>(long_kt[i] * scale / 64);
            }
            scaled_long_kt.push_back(std::move(scaled));
        }
    }
};

// Buffers every input writes, allocated once.
struct Scratch {
    std::vector<uint16_t> kt;
    std::vector<int16_t> bt;
    std::vector<uint16_t> table = std::vector<uint16_t>(IRTEMP_NUC_TABLE_LEN);
    std::vector<uint16_t> full = std::vector<uint16_t>(IRTEMP_NUC_TABLE_FULL_LEN);
    std::vector<uint16_t> rebuilt = std::vector<uint16_t>(IRTEMP_NUC_TABLE_LEN);
    std::vector<uint16_t> new_kt = std::vector<uint16_t>(IRTEMP_KTBT_LEN);
    std::vector<int16_t> new_bt = std::vector<int16_t>(IRTEMP_KTBT_LEN);
    std::vector<uint16_t> result_kt = std::vector<uint16_t>(IRTEMP_KTBT_LONG_LEN);
    std::vector<int16_t> result_bt = std::vector<int16_t>(IRTEMP_KTBT_LONG_LEN);
};

// [gain][curve]: gain 1 the low-gain fill, 0 the high-gain one.
const std::vector<FilledTable>& bank(int gain) {
    static const std::array<std::vector<FilledTable>, 2> tables = [] {
        std::array<std::vector<FilledTable>, 2> out;
        for (int g = 0; g < 2; ++g) {
            for (const nuc_factor& curve : kBankCurves) {
                FilledTable filled{std::vector<uint16_t>(IRTEMP_NUC_TABLE_LEN),
                                   std::vector<uint16_t>(IRTEMP_NUC_TABLE_FULL_LEN)};
                if (g == 1) {
                    generate_low_gain_nuc_t(&curve, filled.table.data());
                } else {
                    generate_high_gain_nuc_t(&curve, filled.table.data());
                }
                for (size_t i = 0; i < filled.full.size(); ++i) {
                    filled.full[i] = filled.table[i >> 1];
                }
                out[g].push_back(std::move(filled));
            }
        }
        return out;
    }();
    return tables[gain];
}

// Operations an input may choose.
enum Operation : uint8_t {
    kConversions,
    kRebuild8192,
    kRebuildLens,
    kOnePointCorrect,
    kMultiPointKtBt,
    kDoublePoint,
    kDoublePointLens,
    kUserDefined,
    kUserDefinedLens,
    kUserDefinedVersion,
    kDoublePointVersion,
    kOperationCount
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    irtemp_log_register(2);
    const uint8_t op = in.take<uint8_t>() % kOperationCount;

    const nuc_factor factor{in.take<int32_t>(), in.take<int32_t>(), in.take<int32_t>()};
    const uint8_t table_choice = in.take<uint8_t>();
    const FilledTable& filled = bank(table_choice & 1)[(table_choice >> 1) % kBankCurves.size()];
    static const FactoryArrays factory;
    static Scratch scratch;
    // Copies of the tables an operation may change: the rebuilds and the KT/BT record take them
    // through non-const pointers.
    std::vector<uint16_t>& table = scratch.table;
    if (op <= kOnePointCorrect) {
        table = filled.table;
    }
    std::vector<uint16_t>& kt = scratch.kt;
    std::vector<int16_t>& bt = scratch.bt;
    if (op == kConversions || op == kMultiPointKtBt) {
        kt = factory.kt;
        bt = factory.bt;
    }
    uint16_t out = 0;

    const float reverse_temp = in.take<float>();
    const float nuc_temp = in.take<float>();
    const double env_temp = in.take<double>();
    const quant_env_param quant{in.take<int32_t>(), in.take<int32_t>(), in.take<int32_t>(),
                                in.take<int32_t>()};
    const uint8_t gain = in.take<uint8_t>();
    const uint16_t recalc_nuc = in.take<uint16_t>();
    const uint16_t reverse_nuc = in.take<uint16_t>();
    const ktbt_param ktbt{in.take<int16_t>(), in.take<int16_t>(), in.take<uint16_t>(),
                          kt.data(),          bt.data(),          in.take<uint16_t>()};
    const uint16_t ktbt_nuc = in.take<uint16_t>();
    if (op == kConversions) {
        reverse_calc_NUC_with_nuc_t(table.data(), reverse_temp, &out);
        calculate_nuc_with_nuc_factor(&factor, nuc_temp, &out);
        reverse_calc_NUC_with_env_correct(&factor, env_temp, &out);
        env_factor env{};
        if (calculate_new_KE_and_BE(&quant, &factor, gain, &env) == 0) {
            recalc_NUC_with_env_correct(&env, recalc_nuc, &out);
            reverse_calc_NUC_without_env_correct(&env, reverse_nuc, &out);
        }
        calculate_org_KE_and_BE_with_nuc_t(&quant, table.data(), gain, &env);
        ktbt_correct_process(&ktbt, ktbt_nuc, &out);
        return 0;
    }

    // Calibration points for the three rebuilds.
    const uint16_t count = in.take<uint8_t>() % 8;
    std::vector<multi_point_nuc> points(count);
    for (auto& p : points) {
        p.output_nuc = in.take<uint16_t>();
        p.setting_nuc = in.take<uint16_t>();
    }
    std::vector<uint16_t>& rebuilt = scratch.rebuilt;
    if (op == kRebuild8192) {
        multi_point_calc_new_nuc_table(table.data(), points.data(), count, rebuilt.data());
        return 0;
    }
    if (op == kRebuildLens) {
        multi_point_calc_new_nuc_table_in_change_lens(table.data(), points.data(), count,
                                                      rebuilt.data());
        return 0;
    }
    if (op == kOnePointCorrect) {
        if (count >= 3) {
            multi_point_calc_one_point_correct(table.data(), points.data(), 3, rebuilt.data());
        }
        return 0;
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
    if (op == kMultiPointKtBt) {
        multi_point_calc_new_kt_bt(&mp, kt.data(), bt.data(), scratch.new_kt.data(),
                                   scratch.new_bt.data());
        return 0;
    }

    // Second calibration, lens change and user-defined points over a 16384-entry table (the
    // record chooses 8192 or 16384), 1201-entry factory arrays and 3601-entry new arrays.
    std::vector<uint16_t>& full = scratch.full;
    full = filled.full;
    const std::vector<uint16_t>& correct = factory.correct;
    multi_point_param second{};
    auto take_env = [&in](env_param* env) {
        *env = env_param{in.take<float>(), in.take<float>(), in.take<float>(), in.take<float>(),
                         in.take<float>()};
    };
    take_env(&second.high_env);
    take_env(&second.low_env);
    second_calib_param& scp = second.second_calib_param;
    scp.K_Temp = in.take<int16_t>();
    scp.B_Temp = in.take<int16_t>();
    scp.Address_CA = in.take<uint16_t>();
    scp.ktbt_array_len = in.take<uint16_t>() % (IRTEMP_KTBT_LEN + 1);
    scp.ktbt_index_len = in.take<uint16_t>() % (IRTEMP_KTBT_LEN + 1);
    scp.nuc_t_len = in.take<uint8_t>() & 1 ? IRTEMP_NUC_TABLE_FULL_LEN : IRTEMP_NUC_TABLE_LEN;
    scp.high_vtemp = in.take<uint16_t>();
    scp.low_vtemp = in.take<uint16_t>();
    scp.actual_high_temp = in.take<float>();
    scp.actual_low_temp = in.take<float>();
    scp.target_high_celsius = in.take<float>();
    scp.target_low_celsius = in.take<float>();
    second.cur_vtemp = in.take<uint16_t>();
    const uint32_t mode = in.take<uint8_t>() % 10;
    const std::vector<uint16_t>& long_kt = factory.long_kt;
    const std::vector<int16_t>& long_bt = factory.long_bt;
    multi_point_calib_array tables{long_kt.data(), long_bt.data(), full.data(), correct.data(),
                                   static_cast<uint32_t>(correct.size())};
    // New arrays: the factory ones with their gains scaled by a factor from the input.
    const uint8_t scale = in.take<uint8_t>();
    std::vector<uint16_t>& result_kt = scratch.result_kt;
    std::vector<int16_t>& result_bt = scratch.result_bt;
    result_bt = long_bt;
    result_kt = factory.scaled_long_kt[scale];
    two_point_calib_result result{result_kt.data(), result_bt.data()};
    const lens_change_coef coef{
        {in.take<double>(), in.take<double>(), in.take<double>(), in.take<double>()},
        {in.take<double>(), in.take<double>(), in.take<double>(), in.take<double>()}};
    multi_point_nuc point{};
    switch (op) {
        case kDoublePoint:
            advanced_ktbt_recal_double_point_calculate(&second, mode, &tables, &result);
            return 0;
        case kDoublePointLens:
            new_ktbt_recal_double_point_calculate_in_change_lens(&second, &coef, &tables, &result);
            return 0;
        case kUserDefined: {
            multi_point_one_env_param one{second.high_env, scp, second.cur_vtemp};
            multi_point_temp temp{scp.actual_high_temp, scp.target_high_celsius};
            multi_point_calc_user_defined_nuc(&one, mode, &tables, &result, &temp, &point);
            return 0;
        }
        case kUserDefinedLens: {
            multi_point_one_env_param one{second.high_env, scp, second.cur_vtemp};
            multi_point_temp temp{scp.actual_low_temp, scp.target_low_celsius};
            multi_point_calc_user_defined_nuc_in_change_lens(&one, &tables, &result, &temp, &point);
            return 0;
        }
        default:
            break;
    }

    multi_point_calib_input_param input{};
    two_point_calib_result_version3 result3{};
    for (int a = 0; a < 3; ++a) {
        input.kt_array[a] = long_kt.data();
        input.bt_array[a] = long_bt.data();
        result3.new_kt_array[a] = result_kt.data();
        result3.new_bt_array[a] = result_bt.data();
    }
    input.nuc_table = full.data();
    input.correct_table = correct.data();
    input.correct_table_len = static_cast<uint32_t>(correct.size());
    multi_point_temp temp{scp.actual_high_temp, scp.target_high_celsius};
    multi_point_calib_handle handle{&second, &input, &temp, &point, 1, in.take<uint8_t>() % 4u};
    if (op == kUserDefinedVersion) {
        multi_point_calc_user_defined_nuc_with_version(&handle, 2, &result3);
    } else {
        new_ktbt_recal_double_point_calculate_with_version(&handle, 2, &result3);
    }
    return 0;
}
