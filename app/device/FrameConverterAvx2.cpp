// The conversion kernel for AVX2, built with -mavx2 and only called where the processor has it:
// sixteen 16-bit lanes a vector.
#include <immintrin.h>

#include "FrameConverterKernel.h"

namespace FrameConverter::detail {
namespace {

// The templates of FrameConverterTile.h take this type as their argument and call its static
// functions, so there is no object and no state. AVX2's pack and unpack instructions work inside
// each 128-bit half, and loadBlocks and laneBits are arranged around that.
struct Isa {
    using V = __m256i;
    using M = __m256i;  // all ones in a set lane
    static constexpr int kBlocks = 2;
    // Has to divide the frame height, because convertTurned steps by whole tiles: 192 rows make 12
    // bands of 16.
    static constexpr int kLanes = 16;

    // The cast leaves the high half undefined, so the insert has to follow and fill it. For word 0
    // of a tile the two pointers are rows 0 and 4.
    [[gnu::always_inline]] static V loadBlocks(const uint8_t* const (&p)[kBlocks]) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p[0]));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p[1]));
        return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
    }
    [[gnu::always_inline]] static V load(const void* p) {
        return _mm256_loadu_si256(static_cast<const V*>(p));
    }
    [[gnu::always_inline]] static void store(void* p, V a) {
        _mm256_storeu_si256(static_cast<V*>(p), a);
    }
    [[gnu::always_inline]] static V set16(int n) {
        return _mm256_set1_epi16(static_cast<short>(n));
    }
    [[gnu::always_inline]] static V zero() { return _mm256_setzero_si256(); }
    [[gnu::always_inline]] static V add16(V a, V b) { return _mm256_add_epi16(a, b); }
    [[gnu::always_inline]] static V sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    [[gnu::always_inline]] static V mullo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    [[gnu::always_inline]] static V mulhiu16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
    template <int n>
    [[gnu::always_inline]] static V srli16(V a) {
        return _mm256_srli_epi16(a, n);
    }
    template <int n>
    [[gnu::always_inline]] static V slli16(V a) {
        return _mm256_slli_epi16(a, n);
    }
    [[gnu::always_inline]] static V and_(V a, V b) { return _mm256_and_si256(a, b); }
    [[gnu::always_inline]] static V or_(V a, V b) { return _mm256_or_si256(a, b); }
    [[gnu::always_inline]] static V cmpeq16(V a, V b) { return _mm256_cmpeq_epi16(a, b); }
    [[gnu::always_inline]] static V cmpgt16(V a, V b) { return _mm256_cmpgt_epi16(a, b); }
    // Stops at 0 instead of wrapping, which the isotherm test relies on. With low 100 and span 50,
    // t = 120 gives 20 - 50 = 0 (inside), while t = 99 wraps to 65535 and leaves 65485 (outside).
    [[gnu::always_inline]] static V subsu16(V a, V b) { return _mm256_subs_epu16(a, b); }
    [[gnu::always_inline]] static V packus16(V a, V b) { return _mm256_packus_epi16(a, b); }
    [[gnu::always_inline]] static V unpacklo8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
    [[gnu::always_inline]] static V unpackhi8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
    [[gnu::always_inline]] static V unpacklo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
    [[gnu::always_inline]] static V unpackhi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
    [[gnu::always_inline]] static V unpacklo32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
    [[gnu::always_inline]] static V unpackhi32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
    [[gnu::always_inline]] static V unpacklo64(V a, V b) { return _mm256_unpacklo_epi64(a, b); }
    [[gnu::always_inline]] static V unpackhi64(V a, V b) { return _mm256_unpackhi_epi64(a, b); }
    [[gnu::always_inline]] static V keep(M mask, V a) { return and_(mask, a); }
    // A set lane holds 0xFFFF, which is -1, so adding the mask subtracts one there.
    [[gnu::always_inline]] static V decrement(V a, M mask) { return add16(a, mask); }
    [[gnu::always_inline]] static M andNot(M a, M b) { return _mm256_andnot_si256(a, b); }
    // The blend takes its second operand where the mask is set, hence b before a. It decides byte
    // by byte, so both bytes of a lane must carry the same flag.
    [[gnu::always_inline]] static V select(M mask, V a, V b) {
        return _mm256_blendv_epi8(b, a, mask);
    }
    [[gnu::always_inline]] static bool any(M mask) { return !_mm256_testz_si256(mask, mask); }
    [[gnu::always_inline]] static uint32_t laneBits(M mask) {
        // Per block: the block's eight lanes in bytes 0..7.
        const auto bits = static_cast<uint32_t>(
            _mm256_movemask_epi8(_mm256_packs_epi16(mask, _mm256_setzero_si256())));
        // Block 1's flags arrive in bits 16..23, above the zero bytes packed into block 0, and
        // move down to 8..15: lane 9 comes in as bit 17 and leaves as bit 9.
        return (bits & 0xFFu) | ((bits >> 8) & 0xFF00u);
    }
    // maddubs reads the pixel bytes as unsigned and the weights as signed. The weight over A is 0,
    // so alpha drops out. The largest sum is 255 * 32 = 8160, which fits a lane and shifts down to
    // 255.
    [[gnu::always_inline]] static V grey(V bg, V ra) {
        // 5 B + 16 G and 11 R, each a sum of byte products.
        const V sum = _mm256_add_epi16(_mm256_maddubs_epi16(bg, set16(5 | 16 << 8)),
                                       _mm256_maddubs_epi16(ra, set16(11)));
        return _mm256_srli_epi16(sum, 5);
    }
};

}  // namespace
}  // namespace FrameConverter::detail

#include "FrameConverterTile.h"

void FrameConverter::detail::convertAvx2(const KernelArgs& args) {
    convertFrameWith<Isa>(args);
}
