// The conversion kernel for SSE2, the baseline of x86-64: eight 16-bit lanes a vector.
#include <emmintrin.h>

#include "FrameConverterKernel.h"

namespace FrameConverter::detail {
namespace {

// Limited to SSE2 instructions, so select and grey are put together from simpler steps: the byte
// blend and the byte multiply-add came with later extensions.
struct Isa {
    using V = __m128i;
    using M = __m128i;  // all ones in a set lane
    static constexpr int kBlocks = 1;
    // The 192 frame rows make 24 bands of 8.
    static constexpr int kLanes = 8;

    // With a single block, rowOfLane(8, 0, w) is simply w, so the rows of a tile are loaded in
    // their natural order.
    [[gnu::always_inline]] static V loadBlocks(const uint8_t* const (&p)[kBlocks]) {
        return _mm_loadu_si128(reinterpret_cast<const V*>(p[0]));
    }
    [[gnu::always_inline]] static V load(const void* p) {
        return _mm_loadu_si128(static_cast<const V*>(p));
    }
    [[gnu::always_inline]] static void store(void* p, V a) {
        _mm_storeu_si128(static_cast<V*>(p), a);
    }
    // The cast keeps the low 16 bits: 0xFFFF becomes all ones, and 41944 keeps the bit pattern
    // that mulhiu16 reads as unsigned.
    [[gnu::always_inline]] static V set16(int n) { return _mm_set1_epi16(static_cast<short>(n)); }
    [[gnu::always_inline]] static V zero() { return _mm_setzero_si128(); }
    [[gnu::always_inline]] static V add16(V a, V b) { return _mm_add_epi16(a, b); }
    [[gnu::always_inline]] static V sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    [[gnu::always_inline]] static V mullo16(V a, V b) { return _mm_mullo_epi16(a, b); }
    [[gnu::always_inline]] static V mulhiu16(V a, V b) { return _mm_mulhi_epu16(a, b); }
    template <int n>
    [[gnu::always_inline]] static V srli16(V a) {
        return _mm_srli_epi16(a, n);
    }
    template <int n>
    [[gnu::always_inline]] static V slli16(V a) {
        return _mm_slli_epi16(a, n);
    }
    [[gnu::always_inline]] static V and_(V a, V b) { return _mm_and_si128(a, b); }
    [[gnu::always_inline]] static V or_(V a, V b) { return _mm_or_si128(a, b); }
    [[gnu::always_inline]] static V cmpeq16(V a, V b) { return _mm_cmpeq_epi16(a, b); }
    // Compares as signed. In convertPairs the operands are thresholds of at most 53 and Y values
    // of at most 255, so the sign bit plays no part.
    [[gnu::always_inline]] static V cmpgt16(V a, V b) { return _mm_cmpgt_epi16(a, b); }
    [[gnu::always_inline]] static V subsu16(V a, V b) { return _mm_subs_epu16(a, b); }
    [[gnu::always_inline]] static V packus16(V a, V b) { return _mm_packus_epi16(a, b); }
    [[gnu::always_inline]] static V unpacklo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
    [[gnu::always_inline]] static V unpackhi8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
    [[gnu::always_inline]] static V unpacklo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
    [[gnu::always_inline]] static V unpackhi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
    [[gnu::always_inline]] static V unpacklo32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
    [[gnu::always_inline]] static V unpackhi32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
    [[gnu::always_inline]] static V unpacklo64(V a, V b) { return _mm_unpacklo_epi64(a, b); }
    [[gnu::always_inline]] static V unpackhi64(V a, V b) { return _mm_unpackhi_epi64(a, b); }
    [[gnu::always_inline]] static V keep(M mask, V a) { return and_(mask, a); }
    // Adding an all-ones lane adds -1; a clear lane adds 0.
    [[gnu::always_inline]] static V decrement(V a, M mask) { return add16(a, mask); }
    [[gnu::always_inline]] static M andNot(M a, M b) { return _mm_andnot_si128(a, b); }
    // Merges bit by bit, so each lane of the mask must be all ones or all zeros; a partly set lane
    // would mix bits of a and b.
    [[gnu::always_inline]] static V select(M mask, V a, V b) {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    }
    [[gnu::always_inline]] static bool any(M mask) { return _mm_movemask_epi8(mask) != 0; }
    // The signed pack turns a set lane, -1, into the byte 0xFF and a clear one into 0, so lane l
    // gives bit l. The zero vector fills the upper eight bytes and keeps bits 8..15 clear.
    [[gnu::always_inline]] static uint32_t laneBits(M mask) {
        return static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(mask, _mm_setzero_si128())));
    }
    // Masking ra with lowByte removes A, and G is multiplied by 16 through a shift of 4. For R =
    // 30, G = 20, B = 10 the sum is 330 + 320 + 50 = 700, and 700 >> 5 is 21.
    [[gnu::always_inline]] static V grey(V bg, V ra) {
        const V lowByte = set16(0xFF);
        const V sum =
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(ra, lowByte), set16(11)),
                                        _mm_slli_epi16(_mm_srli_epi16(bg, 8), 4)),
                          _mm_mullo_epi16(_mm_and_si128(bg, lowByte), set16(5)));
        return _mm_srli_epi16(sum, 5);
    }
};

}  // namespace
}  // namespace FrameConverter::detail

#include "FrameConverterTile.h"

// The template is instantiated here with this file's own Isa; whether the highlighted picture is
// made as well depends on args.pDest.
void FrameConverter::detail::convertSse2(const KernelArgs& args) {
    convertFrameWith<Isa>(args);
}
