// Rebuild of a NUC table from calibration points: piecewise-linear between the points, a quadratic
// least-squares fit (lens change), the 16384-entry table form, and the one-point correction that
// replaces only the region of the table around the user's point.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "irtemp_calib.h"
#include "irtemp_calib_internal.h"
#include "irtemp_log.h"

namespace irtemp {

// Fits y = a*x*x + b*x + c. The three outputs are written only when the fit succeeds, so after an
// error they keep whatever the caller put there.
int ordinary_least_squares(const double* x, const double* y, int32_t n, double* a, double* b,
                           double* c) {
    if (x == nullptr || y == nullptr || a == nullptr || b == nullptr || c == nullptr || n < 3) {
        IRTEMP_ERROR("data is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    // Works on a copy, so x keeps its pairing with y. The sort is needed because std::unique drops
    // only neighbouring repeats. Four points at x = 1, 2, 1, 2 count as two distinct values and
    // are refused, since many parabolas would fit them.
    std::vector<double> sorted(x, x + n);
    std::sort(sorted.begin(), sorted.end());
    if (std::unique(sorted.begin(), sorted.end()) - sorted.begin() < 3) {
        IRTEMP_ERROR("fewer than three distinct x values");
        return IRTEMP_ERROR_PARAM;
    }
    // The normal equations of the raw powers are too ill-conditioned for 14-bit abscissae; they
    // are solved on centred and scaled abscissae and the coefficients mapped back.
    double mean = 0;
    for (int32_t i = 0; i < n; ++i) {
        mean += x[i];
    }
    mean /= n;
    // The largest distance from the mean becomes the unit, so every u lies between -1 and 1. It
    // cannot be zero, because at least three x values differ. For x = 1000, 2000 and 6000 the mean
    // and the scale are both 3000, and u is -2/3, -1/3 and 1.
    double scale = 0;
    for (int32_t i = 0; i < n; ++i) {
        scale = std::max(scale, std::fabs(x[i] - mean));
    }
    // Normal equations with the right-hand side in column 3. Rows and columns run from the square
    // down to the constant, hence the exponent 4 - r - col: m[0][0] sums the fourth powers and
    // m[2][2] counts the points.
    long double m[3][4] = {};
    for (int32_t i = 0; i < n; ++i) {
        const long double u = (x[i] - mean) / scale;
        const long double pw[5] = {1, u, u * u, u * u * u, u * u * u * u};
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 3; ++col) {
                m[r][col] += pw[4 - r - col];
            }
            m[r][3] += pw[2 - r] * y[i];
        }
    }
    // Gauss-Jordan elimination: each pass clears column p in both other rows, so the matrix ends
    // up diagonal and needs no back substitution. Swapping in the largest remaining entry avoids
    // dividing by a tiny one.
    for (int p = 0; p < 3; ++p) {
        int pivot = p;
        for (int r = p + 1; r < 3; ++r) {
            if (std::fabs(m[r][p]) > std::fabs(m[pivot][p])) {
                pivot = r;
            }
        }
        std::swap(m[p], m[pivot]);
        if (std::fabs(m[p][p]) < 1e-12L) {
            IRTEMP_ERROR("the fit is singular");
            return IRTEMP_ERROR_PARAM;
        }
        for (int r = 0; r < 3; ++r) {
            if (r != p) {
                const long double f = m[r][p] / m[p][p];
                // Starts at p because the pivot row already holds zeros in the earlier columns.
                for (int col = p; col < 4; ++col) {
                    m[r][col] -= f * m[p][col];
                }
            }
        }
    }
    // Each unknown is now one division. Putting u = (x - mean) / scale back into the polynomial
    // gives the coefficients for x. With alpha = 9, beta = gamma = 0 and mean = scale = 3000, a is
    // 0.000001, b is -0.006 and c is 9, which is again 0 at x = 3000.
    const long double alpha = m[0][3] / m[0][0];
    const long double beta = m[1][3] / m[1][1];
    const long double gamma = m[2][3] / m[2][2];
    const long double s2 = static_cast<long double>(scale) * scale;
    *a = static_cast<double>(alpha / s2);
    *b = static_cast<double>(beta / scale - 2 * alpha * mean / s2);
    *c = static_cast<double>(gamma - beta * mean / scale + alpha * mean * mean / s2);
    // The coefficients and the fitted values are logged at error level although the fit succeeded,
    // so these messages do not mean failure.
    IRTEMP_ERROR("a=%0.12f,\nb=%f,\nc=%f\n\n", *a, *b, *c);
    // "The fitted equation is", in the GBK encoding of the library's original messages.
    IRTEMP_ERROR("\xc4\xe2\xba\xcf\xb7\xbd\xb3\xcc\xce\xaa\xa3\xba   y=%9.6fx*x+%9.6fx+%9.6f\n", *a,
                 *b, *c);
    for (int32_t i = 0; i < n; ++i) {
        IRTEMP_ERROR("y=%.10lf\n", *a * x[i] * x[i] + *b * x[i] + *c);
    }
    return IRTEMP_SUCCESS;
}

}  // namespace irtemp

namespace {

using irtemp::nuc_table_is_hot;
using irtemp::reverse_table;

// Piecewise draws a line between neighbouring points and passes through each; least_squares fits
// one parabola that may miss them all.
enum class Mapping { piecewise, least_squares };

// The settings in which the rebuilds differ, so that rebuild_nuc_table can serve them all.
// bound_shift and b_factor must agree: a table with one entry per two NUC steps needs shift 1 and
// factor 0.5, one with an entry per step needs 0 and 1.
struct RebuildForm {
    size_t len;       // table entries
    int bound_shift;  // segment bounds are setting >> bound_shift
    float b_factor;   // b[k] = (output[k] - setting[k] * slope[k]) * b_factor
    Mapping mapping;
};

constexpr RebuildForm kTable8192{IRTEMP_NUC_TABLE_LEN, 1, 0.5f, Mapping::piecewise};
constexpr RebuildForm kTable16384{IRTEMP_NUC_TABLE_FULL_LEN, 0, 1.0f, Mapping::piecewise};
// With least_squares, build_positions reads neither bound_shift nor b_factor; it halves the points
// itself.
constexpr RebuildForm kTableLens{IRTEMP_NUC_TABLE_LEN, 1, 0.5f, Mapping::least_squares};

// Points must be NUC values (at most 16384, which a hot-mode flip of 0 gives) whose setting and
// output columns hold no value twice: an equal pair would give a zero or undefined slope.
bool points_are_valid(const multi_point_nuc* points, uint16_t count, const RebuildForm& form) {
    // A parabola needs three points, a line two.
    const uint16_t minimum = form.mapping == Mapping::least_squares ? 3 : 2;
    if (count < minimum) {
        IRTEMP_ERROR("calib point num is invalid");
        return false;
    }
    std::vector<uint16_t> settings(count);
    std::vector<uint16_t> outputs(count);
    for (uint16_t i = 0; i < count; ++i) {
        if (points[i].setting_nuc > 16384 || points[i].output_nuc > 16384) {
            IRTEMP_ERROR("NUC value is invalid");
            return false;
        }
        settings[i] = points[i].setting_nuc;
        outputs[i] = points[i].output_nuc;
    }
    std::sort(settings.begin(), settings.end());
    std::sort(outputs.begin(), outputs.end());
    if (std::adjacent_find(settings.begin(), settings.end()) != settings.end() ||
        std::adjacent_find(outputs.begin(), outputs.end()) != outputs.end()) {
        IRTEMP_ERROR("two calib points have the same setting_nuc or output_nuc");
        return false;
    }
    return true;
}

// Positions X(i) on the output side of every table index i on the setting side.
bool build_positions(const multi_point_nuc* points, uint16_t count, const RebuildForm& form,
                     float* x) {
    const size_t len = form.len;
    if (form.mapping == Mapping::least_squares) {
        std::vector<double> xs(count);
        std::vector<double> ys(count);
        for (uint16_t j = 0; j < count; ++j) {
            // Converts NUC values to table indices, two steps per entry. Multiplying keeps the
            // half that a shift would lose: 4001 becomes 2000.5.
            xs[j] = points[j].setting_nuc * 0.5;
            ys[j] = points[j].output_nuc * 0.5;
        }
        double a = 0;
        double b = 0;
        double c = 0;
        if (irtemp::ordinary_least_squares(xs.data(), ys.data(), count, &a, &b, &c) != 0) {
            return false;
        }
        irtemp::quadratic_positions(len, a, b, c, x);
        return true;
    }
    // Needs the points sorted by setting, with both columns free of repeats; rebuild_nuc_table
    // sees to that, which makes every slope positive and finite.
    for (int k = 0; k + 1 < count; ++k) {
        const multi_point_nuc& p0 = points[k];
        const multi_point_nuc& p1 = points[k + 1];
        const float slope = static_cast<float>(p1.output_nuc - p0.output_nuc) /
                            static_cast<float>(p1.setting_nuc - p0.setting_nuc);
        // The slope is the same in NUC values and in indices, but the intercept has to be scaled.
        // From (4000, 4200) to (8000, 8600) the slope is 1.1 and b is (4200 - 4400) * 0.5 = -100,
        // so index 2000 maps to 2200 - 100 = 2100, half of 4200.
        const float b = (p0.output_nuc - p0.setting_nuc * slope) * form.b_factor;
        IRTEMP_DEBUG("k=%f,b=%f", slope, b);
        // The first segment is extended down to index 0 and the last up to the table end, and each
        // other one starts where its predecessor stopped, so no index is left unset. Settings
        // 4000, 8000 and 12000 with shift 1 give the ranges 0 to 4000 and 4000 to len.
        const size_t begin = k == 0 ? 0 : static_cast<size_t>(p0.setting_nuc >> form.bound_shift);
        const size_t end =
            k + 2 == count ? len : static_cast<size_t>(p1.setting_nuc >> form.bound_shift);
        irtemp::line_positions(begin, end, len, slope, b, x);
    }
    return true;
}

// nuc_table is not const because a hot table is reversed in place for the calculation and turned
// back before returning, so nobody else may read it meanwhile. points is changed for good: its
// columns come back sorted and, for a hot table, mirrored. Validation and allocation come first,
// so their errors leave both untouched.
int rebuild_nuc_table(uint16_t* nuc_table, multi_point_nuc* points, uint16_t count,
                      uint16_t* new_nuc_table, const RebuildForm& form) {
    if (nuc_table == nullptr || points == nullptr || new_nuc_table == nullptr) {
        IRTEMP_ERROR("input param is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    if (!points_are_valid(points, count, form)) {
        return IRTEMP_ERROR_PARAM;
    }
    const size_t len = form.len;
    std::unique_ptr<float[]> x(new (std::nothrow) float[len]);
    if (!x) {
        IRTEMP_ERROR("arr_x or arr_y is invalid");
        return IRTEMP_ERROR_NO_MEMORY;
    }
    const bool hot = nuc_table_is_hot(nuc_table, IRTEMP_NUC_TABLE_LEN);
    if (hot) {
        for (uint16_t i = 0; i < count; ++i) {
            // Mirrors the points to match the reversed table: 6000 becomes 10384, and 0 becomes
            // 16384, the reason that value passes validation. Values that differed still differ
            // afterwards.
            points[i].output_nuc = static_cast<uint16_t>(16384 - points[i].output_nuc);
            points[i].setting_nuc = static_cast<uint16_t>(16384 - points[i].setting_nuc);
        }
        reverse_table(nuc_table, len);
    }
    uint16_t min_value = 0;
    uint16_t max_value = 0;
    irtemp::value_range(nuc_table, len, &min_value, &max_value);
    IRTEMP_DEBUG("max value=%d,min value=%d", max_value, min_value);
    // Each column is sorted on its own: the pairs are not kept together.
    std::vector<uint16_t> settings(count);
    std::vector<uint16_t> outputs(count);
    for (uint16_t i = 0; i < count; ++i) {
        settings[i] = points[i].setting_nuc;
        outputs[i] = points[i].output_nuc;
    }
    // The smallest setting is thus matched with the smallest output: (3000, 5000) and (2000, 6000)
    // become (2000, 5000) and (3000, 6000).
    std::sort(settings.begin(), settings.end());
    std::sort(outputs.begin(), outputs.end());
    // Written back because build_positions reads the points, not these vectors.
    for (uint16_t i = 0; i < count; ++i) {
        points[i].setting_nuc = settings[i];
        points[i].output_nuc = outputs[i];
        IRTEMP_DEBUG("setting_nuc=%d,output_nuc=%d", settings[i], outputs[i]);
    }
    int rc = IRTEMP_SUCCESS;
    if (build_positions(points, count, form, x.get())) {
        irtemp::resample_values<uint16_t>(nuc_table, len, x.get(), min_value, max_value,
                                          new_nuc_table);
        // The result was computed in the reversed order and has to return to the direction of the
        // caller's table.
        if (hot) {
            reverse_table(new_nuc_table, len);
        }
    } else {
        rc = IRTEMP_ERROR_PARAM;
    }
    // Runs after success and failure alike, so the caller gets the table back in its own order.
    if (hot) {
        reverse_table(nuc_table, len);
    }
    return rc;
}

}  // namespace

namespace irtemp {

// Both tables must hold IRTEMP_NUC_TABLE_FULL_LEN entries, not IRTEMP_NUC_TABLE_LEN as in the two
// exported forms below.
int multi_point_calc_new_nuc_table_with_version3(uint16_t* nuc_table, multi_point_nuc* points,
                                                 uint16_t count, uint16_t* new_nuc_table) {
    return rebuild_nuc_table(nuc_table, points, count, new_nuc_table, kTable16384);
}

}  // namespace irtemp

extern "C" {

int multi_point_calc_new_nuc_table(uint16_t* nuc_table, multi_point_nuc* points, uint16_t count,
                                   uint16_t* new_nuc_table) {
    return rebuild_nuc_table(nuc_table, points, count, new_nuc_table, kTable8192);
}

int multi_point_calc_new_nuc_table_in_change_lens(uint16_t* nuc_table, multi_point_nuc* points,
                                                  uint16_t count, uint16_t* new_nuc_table) {
    return rebuild_nuc_table(nuc_table, points, count, new_nuc_table, kTableLens);
}

// For version 2 new_nuc_table needs room for IRTEMP_NUC_TABLE_FULL_LEN entries, otherwise for
// IRTEMP_NUC_TABLE_LEN. Any rebuild error is reported as IRTEMP_ERROR_TABLE_REBUILD, and
// handle->nuc is reordered as in rebuild_nuc_table.
int multi_point_calc_new_nuc_table_with_version(multi_point_calib_handle* handle, uint32_t version,
                                                uint16_t* new_nuc_table) {
    if (handle == nullptr || new_nuc_table == nullptr) {
        IRTEMP_ERROR("input param is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    if (version > 2) {
        IRTEMP_ERROR("version is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    // version also decides which structure calib_array is taken to be, with no check possible, so
    // the two must match. A null calib_array is passed on as a null table, which the rebuild
    // refuses.
    if (version == 2) {
        const auto* input = static_cast<const multi_point_calib_input_param*>(handle->calib_array);
        if (irtemp::multi_point_calc_new_nuc_table_with_version3(
                input != nullptr ? input->nuc_table : nullptr, handle->nuc, handle->count,
                new_nuc_table) != 0) {
            IRTEMP_ERROR("multi_point_calc_new_nuc_table_with_version3 failed");
            return IRTEMP_ERROR_TABLE_REBUILD;
        }
        return IRTEMP_SUCCESS;
    }
    const auto* array = static_cast<const multi_point_calib_array*>(handle->calib_array);
    if (multi_point_calc_new_nuc_table(array != nullptr ? array->nuc_table : nullptr, handle->nuc,
                                       handle->count, new_nuc_table) != 0) {
        IRTEMP_ERROR("multi_point_calc_new_nuc_table failed");
        return IRTEMP_ERROR_TABLE_REBUILD;
    }
    return IRTEMP_SUCCESS;
}

// Points 0 and 1 are the bracket and point 2 is the user's. A full table is rebuilt through all
// three, but only the region holding the user's point is taken from it. After the rebuild has run,
// points stays sorted and, for a hot table, mirrored.
int multi_point_calc_one_point_correct(uint16_t* nuc_table, multi_point_nuc* points, int16_t count,
                                       uint16_t* new_nuc_table) {
    if (nuc_table == nullptr || points == nullptr || new_nuc_table == nullptr) {
        IRTEMP_ERROR("input param is invalid");
        return IRTEMP_ERROR_PARAM;
    }
    if (count != 3) {
        IRTEMP_ERROR("temp num is in valid.");
        return IRTEMP_ERROR_PARAM;
    }
    for (int i = 0; i < 3; ++i) {
        if (points[i].setting_nuc > 16384 || points[i].output_nuc > 16384) {
            IRTEMP_ERROR("NUC value is invalid");
            return IRTEMP_ERROR_PARAM;
        }
    }
    const bool hot = nuc_table_is_hot(nuc_table, IRTEMP_NUC_TABLE_LEN);
    // The bracket points as the rising table sees them, checked before anything is changed.
    auto rising = [hot](uint16_t v) { return hot ? 16384 - static_cast<int32_t>(v) : v; };
    // Taken now because the rebuild sorts points, after which the entries no longer tell bracket
    // from user point.
    const int32_t a = rising(points[0].setting_nuc);
    const int32_t b = rising(points[1].setting_nuc);
    const int32_t c = rising(points[2].setting_nuc);
    if (a >= b) {
        IRTEMP_ERROR(
            "the sencond temperature point must greater than the first temperature "
            "point.%d %d",
            a, b);
        return IRTEMP_ERROR_PARAM;
    }
    // Every entry is written by the rebuild before it is read.
    std::unique_ptr<uint16_t[]> working(new uint16_t[IRTEMP_NUC_TABLE_LEN]);
    // Mirroring here as well means the inner rebuild receives a rising table and does not flip it
    // again, so working comes back in rising order, the order a, b and c refer to.
    if (hot) {
        for (int i = 0; i < 3; ++i) {
            points[i].output_nuc = static_cast<uint16_t>(rising(points[i].output_nuc));
            points[i].setting_nuc = static_cast<uint16_t>(rising(points[i].setting_nuc));
        }
        reverse_table(nuc_table, IRTEMP_NUC_TABLE_LEN);
    }
    if (multi_point_calc_new_nuc_table(nuc_table, points, 3, working.get()) != 0) {
        if (hot) {
            reverse_table(nuc_table, IRTEMP_NUC_TABLE_LEN);
        }
        IRTEMP_ERROR("multi_point_calc_new_nuc_table failed");
        return IRTEMP_ERROR_TABLE_REBUILD;
    }
    size_t begin = 0;
    size_t end = 0;
    // Picks the region by the user's setting. For a = 4000 and b = 8000, a setting of 2000 selects
    // entries 0 to 1999, 6000 selects 2000 to 3999, and 10000 everything from 4000 on. Equality
    // with a or b does not get this far, as the rebuild rejects repeated settings.
    if (c <= a) {
        end = static_cast<size_t>(a >> 1);
    } else if (c < b) {
        begin = static_cast<size_t>(a >> 1);
        end = static_cast<size_t>(b >> 1);
    } else {
        begin = static_cast<size_t>(b >> 1);
        end = IRTEMP_NUC_TABLE_LEN;
    }
    // The original values go in first, so whatever lies outside the region is kept.
    std::copy(nuc_table, nuc_table + IRTEMP_NUC_TABLE_LEN, new_nuc_table);
    end = std::min<size_t>(end, IRTEMP_NUC_TABLE_LEN);
    // The region can be empty: with a = 1 and c = 0, end is 0 and the original table is returned
    // unchanged.
    if (begin < end) {
        std::copy(working.get() + begin, working.get() + end, new_nuc_table + begin);
    }
    if (hot) {
        reverse_table(new_nuc_table, IRTEMP_NUC_TABLE_LEN);
        reverse_table(nuc_table, IRTEMP_NUC_TABLE_LEN);
    }
    return IRTEMP_SUCCESS;
}

}  // extern "C"
