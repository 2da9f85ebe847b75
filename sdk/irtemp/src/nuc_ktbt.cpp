// NUC tables, the KT/BT correction, environment factors in the NUC domain, temperature to NUC
// lookups and the one- and two-point recalibration of a gain/offset pair.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "irtemp_calib.h"
#include "irtemp_calib_internal.h"
#include "irtemp_internal.h"
#include "irtemp_log.h"

using irtemp::clamp;
using irtemp::nearest_entry;
using irtemp::shift_right;
using irtemp::truncate_to;

namespace {

// Length of the half-resolution table, in which one entry covers two NUC counts.
// reverse_calc_NUC_with_nuc_t assumes this length, so a full-length table has to go through the
// variant that takes a length.
constexpr int kNucTableLen = IRTEMP_NUC_TABLE_LEN;

// ((c2 * T + c1) * T) >> 21 for a whole-kelvin T.
int64_t curve_half(const nuc_factor* f, int64_t kelvin) {
    // The other curve evaluations here divide by 2^20. One more shift halves the result, which
    // turns a NUC value into a position in the half-resolution table. c0 is not part of this
    // value.
    return shift_right((static_cast<int64_t>(f->c2) * kelvin + f->c1) * kelvin, 21);
}

// Finds the NUC value for a Celsius temperature by searching the table for the entry closest to
// it; the position of that entry is the answer. With doubled set, the position is multiplied by
// two, so index 100 means NUC 200. Callers must have checked both pointers, because the table is
// read at once.
int reverse_lookup(const uint16_t* table, int64_t len, float temp, bool doubled, uint16_t* nuc,
                   bool check_top) {
    // Table entries are in 1/16 K, so 26.85 degrees Celsius becomes 300 K and a target of about
    // 4800. The sum is formed in double and narrowed once at the end.
    const float target = static_cast<float>((static_cast<double>(temp) + 273.15) * 16.0);
    // Just the two end entries are compared, so hi and lo are the ends of the table in either
    // direction of slope, not the result of a scan.
    const uint16_t hi = table[0] > table[len - 1] ? table[0] : table[len - 1];
    const uint16_t lo = table[0] > table[len - 1] ? table[len - 1] : table[0];
    IRTEMP_DEBUG("NUC_MAX=%d,NUC_MIN=%d", hi, lo);
    IRTEMP_DEBUG("nuc_table[0]=%d", table[0]);
    IRTEMP_DEBUG("target_temp=%f", target);
    // A hi of 0 means that both ends are 0, as in a table that was not filled. The variant with an
    // explicit length asks for this check; the fixed-length one does not.
    if (check_top && hi == 0) {
        IRTEMP_ERROR("NUC value is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    const int64_t index = nearest_entry(table, len, target);
    // A negative index is the search's failure result. The output is set to 0 here, so it is
    // defined even on this error path.
    if (index < 0) {
        *nuc = 0;
        IRTEMP_ERROR("reverse calculate failed");
        return IRTEMP_ERROR_PARAM;
    }
    IRTEMP_DEBUG("index=%d", static_cast<int>(index));
    *nuc = static_cast<uint16_t>(doubled ? index * 2 : index);
    return IRTEMP_SUCCESS;
}

// Gives the one position at which ktbt_correct_process reads both kt_array and bt_array, so gain
// and offset belong to the same vtemp. The last argument is the highest index of an array with
// IRTEMP_KTBT_LEN entries.
int32_t ktbt_index(const ktbt_param* p) {
    return irtemp::ktbt_array_index(p->vtemp, p->K_Temp, p->B_Temp, p->Address_CA, 8192, 4095,
                                    IRTEMP_KTBT_LEN - 1);
}

// Checks shared by the four KE/BE operations.
struct EnvScale {
    // Fixed-point value of 1.0 in this scale; check_env_scale uses it as the upper limit for tau
    // as well as for ems.
    int32_t ems_max;
    // Lower limit for ta and tu, shared by both gain modes. The upper limit is the one that
    // depends on the gain.
    int32_t t_min;
    int32_t t_max_high;
    int32_t t_max_low;
    const char* ems_message;
    const char* tau_message;
    const char* high_message;
    const char* low_message;
};

// Scale with 1.0 stored as 128 and temperatures in whole kelvin, so high gain accepts 230 to 430 K
// and low gain 230 to 873 K.
constexpr EnvScale kOrgScale{128,
                             230,
                             430,
                             873,
                             "EMS is invalid",
                             "TAU is invalid",
                             "Ta or Tu is invalid in high gain mode",
                             "Ta or Tu is invalid in low gain mode"};
// The same limits in finer units: 1.0 is 16384 and temperatures are in 1/16 K. 230 * 16 = 3680,
// 430 * 16 = 6880 and 873 * 16 = 13968, so a changed limit in one scale needs its counterpart in
// the other.
constexpr EnvScale kNewScale{16384,
                             3680,
                             6880,
                             13968,
                             "new EMS is invalid",
                             "new TAU is invalid",
                             "new Ta or Tu is invalid in high gain mode",
                             "new Ta or Tu is invalid in low gain mode"};

// Has to run before any factor is computed: the lower limit of 1 on ems and tau keeps their
// product, the divisor in KE and Bt, away from zero.
int check_env_scale(const quant_env_param* p, uint8_t gain_mode, const EnvScale& s) {
    IRTEMP_CHECK(p->ems >= 1 && p->ems <= s.ems_max, s.ems_message);
    IRTEMP_CHECK(p->tau >= 1 && p->tau <= s.ems_max, s.tau_message);
    if (gain_mode == 1) {
        IRTEMP_CHECK(
            p->ta >= s.t_min && p->ta <= s.t_max_high && p->tu >= s.t_min && p->tu <= s.t_max_high,
            s.high_message);
    } else if (gain_mode == 0) {
        IRTEMP_CHECK(
            p->ta >= s.t_min && p->ta <= s.t_max_low && p->tu >= s.t_min && p->tu <= s.t_max_low,
            s.low_message);
    }
    return IRTEMP_SUCCESS;
}

// KE and BE from the Q14 factors A, Bt, the gain and the NUC values of ta and tu; refuses a pair
// that does not fit the record's 32-bit fields.
int store_env_factor(int64_t ke, int64_t a, int64_t bt, int64_t nuc_ta, int64_t nuc_tu,
                     env_factor* out) {
    // A and Bt carry 14 fraction bits and the NUC values none, so adding 8192, half of 2^14,
    // rounds the sum to a whole NUC. In the finer scale Bt stays below 2^42 and a NUC value is at
    // most 2^14, so the products fit easily in 64 bits.
    const int64_t be = shift_right(bt * nuc_ta + a * nuc_tu + 8192, 14);
    // KE needs no lower limit because its numerator and divisor are positive. In the finer scale a
    // small ems * tau is what fails: a product of 2048 gives 2^42 / 2^11 = 2^31, one more than the
    // field can hold. The output is written after this test, so a refused pair leaves it
    // unchanged.
    if (ke > INT32_MAX || be > INT32_MAX || be < INT32_MIN) {
        IRTEMP_ERROR("KE or BE is out of range");
        return IRTEMP_ERROR_PARAM;
    }
    out->KE = static_cast<int32_t>(ke);
    out->BE = static_cast<int32_t>(be);
    return IRTEMP_SUCCESS;
}

int64_t org_factor_a(int64_t ems) {
    // (1 - e) / e with 14 fraction bits, where 128 stands for 1.0. An ems of 128 gives 0, and 64
    // gives 64 * 16384 / 64 = 16384, which is 1.0.
    return ((128 - ems) * 16384) / ems;
}
int64_t org_factor_bt(int64_t ems, int64_t tau) {
    // (1 - t) / (e * t) with 14 fraction bits. The divisor holds two factors of 128 and the
    // numerator one, so 7 more bits join the 14 to make the shift of 21. An ems of 128 with tau 64
    // gives 2^27 / 2^13 = 16384, or 1.0.
    return ((128 - tau) << 21) / (ems * tau);
}
int64_t new_factor_a(int64_t ems) {
    // Same ratio as org_factor_a with 16384 as 1.0, so an ems of 8192 gives 16384.
    return ((16384 - ems) * 16384) / ems;
}
int64_t new_factor_bt(int64_t ems, int64_t tau) {
    // The shift grows to 14 + 14 = 28 because 1.0 is now 2^14. An ems of 16384 with tau 8192 gives
    // 2^41 / 2^27 = 16384, the same 1.0 as in the coarser scale.
    return ((16384 - tau) * (int64_t{1} << 28)) / (ems * tau);
}

// Table lookup for the two functions that work from a quantised parameter record. It widens the
// result for the 64-bit products that follow, caps it at 16384, and leaves the output alone if the
// lookup fails.
int nuc_with_table(const uint16_t* nuc_table, double celsius, int64_t* nuc) {
    uint16_t value = 0;
    if (reverse_calc_NUC_with_nuc_t(nuc_table, static_cast<float>(celsius), &value) != 0) {
        return IRTEMP_ERROR_NUC_LOOKUP;
    }
    *nuc = value > 16384 ? 16384 : value;
    return IRTEMP_SUCCESS;
}

}  // namespace

namespace irtemp {

// Builds KE and BE from floating-point conditions with temperatures in Celsius. tau is read from
// the correction table, ta and tu are turned into NUC values through the NUC table, and the rest
// is the same arithmetic as in calculate_new_KE_and_BE_with_nuc_t. The separate error codes tell a
// tau failure from a lookup failure.
int calc_env_factor_with_dist_and_env_temp(const env_param* param, const uint16_t* correct_table,
                                           const uint16_t* nuc_table, env_factor* out) {
    if (param == nullptr || correct_table == nullptr || nuc_table == nullptr || out == nullptr) {
        IRTEMP_ERROR("input param is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    // Written so that a NaN fails every range.
    IRTEMP_CHECK(param->ems > 0 && param->ems <= 1, "new EMS is invalid");
    IRTEMP_CHECK(param->hum >= 0 && param->hum <= 1, "hum is out of range");
    IRTEMP_CHECK(param->dist >= 0, "dist is invalid");
    IRTEMP_CHECK(param->ta >= -273.15 && param->ta <= 100.0f, "ta is invalid");
    IRTEMP_CHECK(param->tu >= -273.15 && param->tu <= 100.0f, "tu is invalid");
    // The fraction is cut off, so 0.95 becomes 15564 rather than 15565. The range check above
    // limits the result to 16384, which fits in 16 bits.
    const auto quant_ems = static_cast<uint16_t>(param->ems * 16384.0f);
    IRTEMP_DEBUG("quant_ems=%d", quant_ems);
    // An emissivity below 1/16384 vanishes in the Q14 scale and would divide by zero.
    IRTEMP_CHECK(quant_ems > 0, "new EMS is invalid");
    uint16_t tau = 0;
    if (read_tau(correct_table, param->hum, param->ta, param->dist, &tau) != 0) {
        IRTEMP_ERROR("read_tau failed");
        return IRTEMP_ERROR_ENV_TAU;
    }
    // tau divides both KE and Bt, so a zero is refused even when the read itself reported success.
    if (tau == 0) {
        IRTEMP_ERROR("read_tau failed");
        return IRTEMP_ERROR_ENV_TAU;
    }
    int64_t nuc_ta = 0;
    int64_t nuc_tu = 0;
    uint16_t value = 0;
    if (reverse_calc_NUC_with_nuc_t(nuc_table, param->ta, &value) != 0) {
        IRTEMP_ERROR("reverse_calc_NUC_with_nuc_t failed");
        return IRTEMP_ERROR_NUC_LOOKUP;
    }
    // Doubling the table position may step past the top of the NUC range, so the value is capped
    // before it enters BE.
    nuc_ta = value > IRTEMP_NUC_MAX ? IRTEMP_NUC_MAX : value;
    if (reverse_calc_NUC_with_nuc_t(nuc_table, param->tu, &value) != 0) {
        IRTEMP_ERROR("reverse_calc_NUC_with_nuc_t failed");
        return IRTEMP_ERROR_NUC_LOOKUP;
    }
    nuc_tu = value > IRTEMP_NUC_MAX ? IRTEMP_NUC_MAX : value;
    // 1 / (t * e) with 14 fraction bits: the divisor carries 28 bits and the result needs 14 more,
    // hence 2^42. With tau 16384 and quant_ems 8192 this is 2^42 / 2^27 = 32768, or 2.0. The cast
    // keeps the product of two 16-bit values out of int, where it could overflow.
    const int64_t ke = (int64_t{1} << 42) / (static_cast<int64_t>(tau) * quant_ems);
    return store_env_factor(ke, new_factor_a(quant_ems), new_factor_bt(quant_ems, tau), nuc_ta,
                            nuc_tu, out);
}

}  // namespace irtemp

extern "C" {

// Describes the high gain sweep from 253 K to 423 K and leaves the filling of the table to
// sweep_curve. Temperature advances in 1/64 K and the stored values are in 1/16 K.
int generate_high_gain_nuc_t(const nuc_factor* factor, uint16_t* nuc_table) {
    if (factor == nullptr || nuc_table == nullptr) {
        IRTEMP_ERROR("data is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    irtemp::CurveSweep s{};
    // The bounds are table positions, so they come from curve_half at the same two temperatures
    // that t_first and t_last express in finer steps. The two pairs have to be changed together.
    s.start = curve_half(factor, 253);
    s.end = curve_half(factor, 423);
    s.t_first = 16192;  // 253 K in 1/64 K
    s.t_last = 27072;   // 423 K
    // With T in 1/64 K the square carries 12 extra bits and the linear term 6. Added to the 21 of
    // curve_half, that gives 33 and 27.
    s.idx_shift_sq = 33;
    s.idx_shift_lin = 27;
    // Converts the 1/64 K step to the 1/16 K of the table: 16192 * 1 >> 2 = 4048, which is also
    // low_value, or 253 * 16.
    s.value_mul = 1;
    s.value_shift = 2;
    s.low_value = 4048;
    s.high_value = 6768;
    s.start_inclusive = false;
    irtemp::sweep_curve(factor, s, nuc_table);
    return IRTEMP_SUCCESS;
}

// Low gain counterpart for 273 K to 823 K. The wider span uses a coarser step of 1/8 K, while the
// stored values stay in 1/16 K so that both tables are read the same way.
int generate_low_gain_nuc_t(const nuc_factor* factor, uint16_t* nuc_table) {
    if (factor == nullptr || nuc_table == nullptr) {
        IRTEMP_ERROR("data is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    irtemp::CurveSweep s{};
    s.start = curve_half(factor, 273);
    s.end = curve_half(factor, 823);
    s.t_first = 2184;  // 273 K in 1/8 K
    s.t_last = 6584;   // 823 K
    // Steps of 1/8 K add 6 bits to the square and 3 to the linear term, giving 21 + 6 = 27 and 21
    // + 3 = 24.
    s.idx_shift_sq = 27;
    s.idx_shift_lin = 24;
    // Here the step is coarser than the table unit, so it is multiplied instead of shifted down:
    // 2184 * 2 = 4368, or 273 * 16.
    s.value_mul = 2;
    s.value_shift = 0;
    s.low_value = 4368;
    s.high_value = 13168;
    s.start_inclusive = true;
    irtemp::sweep_curve(factor, s, nuc_table);
    return IRTEMP_SUCCESS;
}

int get_NUC_value(const uint16_t* src, uint32_t frame_size, temp_point point, uint16_t* nuc) {
    if (src == nullptr) {
        IRTEMP_ERROR("src is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    if (nuc == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    // The 5 x 5 square around the point, averaged without its largest and smallest value.
    uint16_t square[25];
    // Coordinates are reduced to 16 bits. A negative one such as -1 turns into 65535, which lies
    // beyond the largest accepted frame side of 32767 and is refused by the square read.
    const temp_point centre{point.x & 0xFFFF, point.y & 0xFFFF};
    // Near a border the square is still complete, because positions outside the frame are filled
    // with the centre's value. The average can therefore count on 25 entries.
    const int rc = get_pixel_square_array(src, frame_size, centre, 5, square);
    if (rc != IRTEMP_SUCCESS) {
        return rc;
    }
    return get_array_average_value(square, 25, nuc);
}

// Applies the gain and offset found for the present vtemp to one NUC value and bounds the result
// to 0..IRTEMP_NUC_MAX.
int ktbt_correct_process(const ktbt_param* param, uint16_t nuc, uint16_t* out) {
    if (param == nullptr || out == nullptr) {
        IRTEMP_ERROR("data is null");
        return IRTEMP_ERROR_PARAM;
    }
    if (param->kt_array == nullptr || param->bt_array == nullptr) {
        IRTEMP_ERROR("kt_array or bt_array is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    const int32_t index = ktbt_index(param);
    // The gain has 14 fraction bits and 8192 rounds the product to nearest. The cast widens the
    // product before it can overflow.
    const int64_t scaled = static_cast<int64_t>(param->kt_array[index]) * nuc + 8192;
    // The offset joins after the shift because it is in whole NUC counts. A gain of 16384 and an
    // offset of 20 turn NUC 5000 into 5020.
    const int64_t value = shift_right(scaled, 14) + param->bt_array[index];
    *out = static_cast<uint16_t>(clamp<int64_t>(value, 0, IRTEMP_NUC_MAX));
    return IRTEMP_SUCCESS;
}

// Corrects the NUC value first and then uses half of it as the table position, since an entry
// covers two counts: 5021 reads entry 2510. The correction's upper limit is what bounds that
// index. The result has the table's unit, 1/16 K for tables from the two generators.
int temp_measure_with_NUC_value(const ktbt_param* param, const uint16_t* nuc_table, uint16_t nuc,
                                uint16_t* temp) {
    if (param == nullptr || nuc_table == nullptr || temp == nullptr) {
        IRTEMP_ERROR("ktbt correct param or nuc_table or temp data is in valid.");
        return IRTEMP_ERROR_PARAM;
    }
    uint16_t corrected = 0;
    if (ktbt_correct_process(param, nuc, &corrected) != 0) {
        IRTEMP_ERROR("ktbt correct process failed");
        return IRTEMP_ERROR_KTBT_CORRECT;
    }
    *temp = nuc_table[corrected >> 1];
    return IRTEMP_SUCCESS;
}

// Works in the coarse scale and takes the NUC values of ta and tu from the curve itself, so no
// table has to exist yet.
int calculate_KE_and_BE(const quant_env_param* param, const nuc_factor* factor, uint8_t gain_mode,
                        env_factor* out) {
    if (param == nullptr || factor == nullptr || out == nullptr) {
        IRTEMP_ERROR("data is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    const int rc = check_env_scale(param, gain_mode, kOrgScale);
    if (rc != 0) {
        return rc;
    }
    // Evaluates the curve at whole kelvin. 1 << 19 is half of 2^20 and rounds the shift to
    // nearest; c0 is already in NUC counts and is added afterwards. The clamp comes before the
    // narrowing to 64 bits.
    auto nuc = [factor](int64_t t) {
        using irtemp::wide_int;
        const wide_int v =
            irtemp::shift_right_wide((wide_int{factor->c2} * t + factor->c1) * t + (1 << 19), 20) +
            factor->c0;
        return static_cast<int64_t>(clamp<wide_int>(v, 0, IRTEMP_NUC_MAX));
    };
    const int64_t ems = param->ems;
    const int64_t tau = param->tau;
    // The numerator is 16383 * 16384, slightly less than the 2^28 of
    // calculate_org_KE_and_BE_with_nuc_t. With ems and tau both 128, KE is 16383 here and 16384
    // there, so results of the two should not be compared bit for bit.
    return store_env_factor(268419072 / (ems * tau), org_factor_a(ems), org_factor_bt(ems, tau),
                            nuc(param->ta), nuc(param->tu), out);
}

int calculate_new_KE_and_BE(const quant_env_param* param, const nuc_factor* factor,
                            uint8_t gain_mode, env_factor* out) {
    if (param == nullptr || factor == nullptr || out == nullptr) {
        IRTEMP_ERROR("data is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    const int rc = check_env_scale(param, gain_mode, kNewScale);
    if (rc != 0) {
        return rc;
    }
    // The temperature is in 1/16 K, so the linear term drops 4 bits and the square 8 before the
    // common shift of 20. For 300 K, t is 4800 and t * t / 256 = 90000, which is 300 squared. The
    // terms are shifted separately, and regrouping them could change the last count.
    auto nuc = [factor](int64_t t) {
        using irtemp::shift_right_wide;
        using irtemp::wide_int;
        const wide_int v =
            shift_right_wide(shift_right_wide(wide_int{t} * factor->c1, 4) + (1 << 19) +
                                 shift_right_wide(wide_int{factor->c2} * t * t, 8),
                             20) +
            factor->c0;
        return static_cast<int64_t>(clamp<wide_int>(v, 0, IRTEMP_NUC_MAX));
    };
    const int64_t ems = param->ems;
    const int64_t tau = param->tau;
    return store_env_factor((int64_t{1} << 42) / (ems * tau), new_factor_a(ems),
                            new_factor_bt(ems, tau), nuc(param->ta), nuc(param->tu), out);
}

// Coarse scale with ta and tu looked up in a table instead of on the curve. They arrive in whole
// kelvin and go to Celsius because the lookup expects that and adds 273.15 again.
int calculate_org_KE_and_BE_with_nuc_t(const quant_env_param* param, const uint16_t* nuc_table,
                                       uint8_t gain_mode, env_factor* out) {
    if (param == nullptr || nuc_table == nullptr || out == nullptr) {
        IRTEMP_ERROR(" env_param or nuc_table or env_factor is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    const int rc = check_env_scale(param, gain_mode, kOrgScale);
    if (rc != 0) {
        return rc;
    }
    int64_t nuc_ta = 0;
    int64_t nuc_tu = 0;
    if (nuc_with_table(nuc_table, param->ta - 273.15, &nuc_ta) != 0 ||
        nuc_with_table(nuc_table, param->tu - 273.15, &nuc_tu) != 0) {
        IRTEMP_ERROR("reverse calculate NUC value failed");
        return IRTEMP_ERROR_NUC_LOOKUP;
    }
    const int64_t ems = param->ems;
    const int64_t tau = param->tau;
    // 2^28 is 14 fraction bits plus the 7 bits of each divisor factor, so ems and tau of 128 give
    // exactly 16384, or 1.0.
    return store_env_factor((int64_t{1} << 28) / (ems * tau), org_factor_a(ems),
                            org_factor_bt(ems, tau), nuc_ta, nuc_tu, out);
}

// Fine-scale version with table lookups. The temperatures lose their fraction on the way: 4800 and
// 4815 both look up 300 K. calculate_new_KE_and_BE keeps the fraction, so the two can give
// different BE values for the same input.
int calculate_new_KE_and_BE_with_nuc_t(const quant_env_param* param, const uint16_t* nuc_table,
                                       uint8_t gain_mode, env_factor* out) {
    if (param == nullptr || nuc_table == nullptr || out == nullptr) {
        IRTEMP_ERROR(" env_param or nuc_table or env_factor is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    const int rc = check_env_scale(param, gain_mode, kNewScale);
    if (rc != 0) {
        return rc;
    }
    int64_t nuc_ta = 0;
    int64_t nuc_tu = 0;
    // Whole kelvin of the 1/16 K temperatures.
    if (nuc_with_table(nuc_table, static_cast<double>(shift_right(param->ta, 4)) - 273.15,
                       &nuc_ta) != 0 ||
        nuc_with_table(nuc_table, static_cast<double>(shift_right(param->tu, 4)) - 273.15,
                       &nuc_tu) != 0) {
        IRTEMP_ERROR("reverse calculate NUC value failed");
        return IRTEMP_ERROR_NUC_LOOKUP;
    }
    const int64_t ems = param->ems;
    const int64_t tau = param->tau;
    return store_env_factor((int64_t{1} << 42) / (ems * tau), new_factor_a(ems),
                            new_factor_bt(ems, tau), nuc_ta, nuc_tu, out);
}

// Computes nuc * KE - BE with KE in 1/16384. With KE 32768 and BE 1000, NUC 3000 becomes 6000 -
// 1000 = 5000.
int recalc_NUC_with_env_correct(const env_factor* factor, uint16_t nuc, uint16_t* out) {
    if (factor == nullptr || out == nullptr) {
        IRTEMP_ERROR("env_factor is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    // Full-width difference: a negative one reads as 0, a large one as the top NUC value.
    const int64_t d = shift_right(static_cast<int64_t>(nuc) * factor->KE, 14) - factor->BE;
    *out = static_cast<uint16_t>(clamp<int64_t>(d, 0, IRTEMP_NUC_MAX));
    return IRTEMP_SUCCESS;
}

// Inverse of recalc_NUC_with_env_correct: with KE 32768 and BE 1000, NUC 5000 goes back to 6000 /
// 2 = 3000. Both directions drop fractions, so a round trip need not be exact: with KE 20000 and
// BE 0, NUC 1 maps to 1 and back to 0.
int reverse_calc_NUC_without_env_correct(const env_factor* factor, uint16_t nuc, uint16_t* out) {
    if (factor == nullptr || out == nullptr) {
        IRTEMP_ERROR("env_factor is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    // KE is the divisor below. Zero cannot be divided by, and a negative value would reverse the
    // sign that the next step tests.
    if (factor->KE <= 0) {
        IRTEMP_ERROR("KE is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    // BE is widened before the addition so that a value near the 32-bit limit cannot overflow. A
    // negative sum is turned into NUC 0 before the division.
    const int64_t scaled = (static_cast<int64_t>(factor->BE) + nuc) * 16384;
    const int64_t value = scaled < 0 ? 0 : scaled / factor->KE;
    *out = static_cast<uint16_t>(value > IRTEMP_NUC_MAX ? IRTEMP_NUC_MAX : value);
    return IRTEMP_SUCCESS;
}

// Evaluates the curve for a temperature in Celsius. A result that does not fit the output is an
// error here, whereas reverse_calc_NUC_with_env_correct clamps it to the NUC range.
int calculate_nuc_with_nuc_factor(const nuc_factor* factor, float temp, uint16_t* out) {
    if (factor == nullptr || out == nullptr) {
        IRTEMP_ERROR("data is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    const float t = static_cast<float>(temp + 273.15);
    // The polynomial is summed in single precision, so its last digits can differ from those of
    // the integer and double versions of the same curve.
    const float p = static_cast<float>(factor->c2) * t * t + static_cast<float>(factor->c1) * t;
    const double value = static_cast<double>(p) / 1048576.0 + factor->c0;
    if (!truncate_to(value, out)) {
        IRTEMP_ERROR("NUC value is out of range");
        return IRTEMP_ERROR_PARAM;
    }
    return IRTEMP_SUCCESS;
}

// Takes kelvin, unlike the neighbouring functions that take Celsius. 524288 is half of 1048576, so
// the later truncation of a positive value rounds to nearest.
int reverse_calc_NUC_with_env_correct(const nuc_factor* factor, double temp_kelvin, uint16_t* out) {
    if (factor == nullptr || out == nullptr) {
        IRTEMP_ERROR("nuc_factor is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    const double t = temp_kelvin;
    const double value =
        (static_cast<double>(factor->c2) * t * t + static_cast<double>(factor->c1) * t + 524288.0) /
            1048576.0 +
        factor->c0;
    // An infinite temperature multiplied by a zero coefficient gives NaN, and converting NaN to an
    // integer is undefined, so it has to be stopped before the cast.
    if (std::isnan(value)) {
        IRTEMP_ERROR("NUC value is out of range");
        return IRTEMP_ERROR_PARAM;
    }
    // A curve value below 0 reads as NUC 0, one above the top as 16383.
    *out = static_cast<uint16_t>(std::trunc(clamp(value, 0.0, double{IRTEMP_NUC_MAX})));
    return IRTEMP_SUCCESS;
}

int reverse_calc_NUC_with_nuc_t(const uint16_t* nuc_table, float temp, uint16_t* nuc) {
    if (nuc_table == nullptr || nuc == nullptr) {
        IRTEMP_ERROR("data is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    return reverse_lookup(nuc_table, kNucTableLen, temp, true, nuc, false);
}

// The length decides what a position means: in the half-resolution table it is doubled, in the
// full one it is the NUC value itself.
int reverse_calc_NUC_with_nuc_t_table_len(const uint16_t* nuc_table, float temp,
                                          uint16_t nuc_table_len, uint16_t* nuc) {
    if (nuc_table == nullptr || nuc == nullptr) {
        IRTEMP_ERROR("data is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    // Another length is refused because the number of NUC counts per entry is known for these two
    // alone.
    if (nuc_table_len != IRTEMP_NUC_TABLE_LEN && nuc_table_len != IRTEMP_NUC_TABLE_FULL_LEN) {
        IRTEMP_ERROR("nuc_table_len is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    return reverse_lookup(nuc_table, nuc_table_len, temp, nuc_table_len == IRTEMP_NUC_TABLE_LEN,
                          nuc, true);
}

// Kn is an input here although it sits in the output record: the caller sets it first, and the
// function adds the Bn that makes the line pass through *value at the vtemp belonging to
// info->end.
int calculate_Kn_and_Bn(const ktbt_param* param, const kt_info* info, const uint32_t* value,
                        kn_bn_param* kn_bn) {
    if (param == nullptr || info == nullptr || value == nullptr || kn_bn == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    if (info->start == info->end) {
        IRTEMP_ERROR("kt_info is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    if (param->K_Temp == 0) {
        IRTEMP_ERROR("K_Temp is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    // The vtemp whose array position is the end index.
    const int64_t position =
        static_cast<int64_t>(info->end) + 1 + param->Address_CA - param->B_Temp;
    // K_Temp has 14 fraction bits, so the position is scaled up before the division to keep
    // precision. A position of 1000 with K_Temp 8192, or 0.5, gives a vtemp of 2000.
    const int64_t v = position * 16384 / param->K_Temp;
    // Bn is in 1/1024 units like the product v * Kn. For a value of 500, v 2000 and Kn 100 it is
    // 512000 - 200000 = 312000.
    const int64_t bn = static_cast<int64_t>(*value) * 1024 - v * kn_bn->Kn;
    if (bn > INT32_MAX || bn < INT32_MIN) {
        IRTEMP_ERROR("Bn is out of range");
        return IRTEMP_ERROR_PARAM;
    }
    kn_bn->Bn = static_cast<int32_t>(bn);
    return IRTEMP_SUCCESS;
}

// Finds the part of a table between its flat ends. For 7, 7, 8, 9, 9 with from 0, to 4 and limit
// 4, start is 2, the first entry that differs, and end is 3, where the last flat run begins. A
// scan that meets no change leaves its field as the caller set it.
int find_start_and_end_addr(const uint16_t* table, kt_search_range range, uint16_t limit,
                            kt_info* out) {
    if (table == nullptr || out == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    // Looks one entry ahead, so the table has to reach index limit itself.
    for (uint32_t i = range.from; i < limit; ++i) {
        if (table[i] != table[i + 1]) {
            out->start = static_cast<uint16_t>(i + 1);
            break;
        }
    }
    // Stops at 1 because the comparison reads entry i - 1.
    for (uint32_t i = range.to; i >= 1; --i) {
        if (table[i - 1] != table[i]) {
            out->end = static_cast<uint16_t>(i);
            break;
        }
    }
    return IRTEMP_SUCCESS;
}

// Makes a pair to apply on top of the existing one: the gain is fixed at 1024, or 1.0, and the
// offset moves the old result at x onto y. With K 1024, B 0, x 5000 and y 5010, the new B is
// 10240, which is 10 in 1/1024 units.
int single_point_recalibrate_KB(const kb_param* kb, uint32_t x, double y, kb_param* out) {
    if (kb == nullptr || out == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    const int64_t bracket = static_cast<int64_t>(x) * kb->K + kb->B;
    int32_t b = 0;
    // The output is written once the offset is known to fit, so it keeps its old content on
    // failure, and it may be the same record as kb.
    if (!truncate_to(1024.0 * y - static_cast<double>(bracket), &b)) {
        IRTEMP_ERROR("B is out of range");
        return IRTEMP_ERROR_PARAM;
    }
    out->K = 1024;
    out->B = b;
    return IRTEMP_SUCCESS;
}

// Makes a pair that maps the old results at two points onto y[0] and y[1]. With K 1024, B 0, x of
// 2000 and 1000 and y of 3000 and 1000, the gain is 2048 and the offset -1024000; x 1000 then
// gives (2048000 - 1024000) / 1024 = 1000.
int double_point_recalibrate_KB(const kb_param* kb, const uint32_t x[2], const double y[2],
                                kb_param* out) {
    if (kb == nullptr || x == nullptr || y == nullptr || out == nullptr) {
        IRTEMP_ERROR("data is NULL");
        return IRTEMP_ERROR_PARAM;
    }
    // Difference of the two old results in 1/1024 units; B cancels out. The cast to a signed type
    // lets x[0] be the smaller one without wrapping around.
    const int64_t denominator = (static_cast<int64_t>(x[0]) - x[1]) * kb->K;
    if (denominator == 0) {
        IRTEMP_ERROR("x0 equals x1 or K is 0");
        return IRTEMP_ERROR_PARAM;
    }
    int32_t k = 0;
    int32_t b = 0;
    // 2^20 is one factor of 1024 for the scale of the denominator and one for the scale of the new
    // gain.
    if (!truncate_to(1048576.0 * (y[0] - y[1]) / static_cast<double>(denominator), &k)) {
        IRTEMP_ERROR("K is out of range");
        return IRTEMP_ERROR_PARAM;
    }
    // (K * x0 + B) * K' can pass 64 bits.
    const __int128 product = static_cast<__int128>(static_cast<int64_t>(kb->K) * x[0] + kb->B) * k;
    // The offset is derived from the gain after its fraction was cut off, so the first point
    // absorbs that loss and stays matched closely, while the second carries the remaining error.
    if (!truncate_to(1024.0 * y[0] - static_cast<double>(product / 1024), &b)) {
        IRTEMP_ERROR("B is out of range");
        return IRTEMP_ERROR_PARAM;
    }
    out->K = k;
    out->B = b;
    return IRTEMP_SUCCESS;
}

}  // extern "C"
