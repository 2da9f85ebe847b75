// The conversion kernel for AVX-512 (F and BW), built with those options and only called where
// the processor has them: thirty-two 16-bit lanes a vector, flags in mask registers.
#include <immintrin.h>

#include "FrameConverterKernel.h"

namespace FrameConverter::detail {
namespace {

// Flags are plain integers here, not vectors, so keep, decrement, andNot, select, any and laneBits
// work on mask bits where a vector mask would need lane arithmetic. The shared templates name
// flags only as `M` and never look inside them.
struct Isa {
    using V = __m512i;
    using M = __mmask32;  // bit l for lane l
    static constexpr int kBlocks = 4;
    // The 192 frame rows make 6 bands of 32, with no partial tile left over.
    static constexpr int kLanes = 32;

    // Blocks 1 to 3 are undefined after the cast until the inserts fill them. For word 0 of a tile
    // the pointers are rows 0, 4, 8 and 12, and for word 4 rows 16, 20, 24 and 28.
    [[gnu::always_inline]] static V loadBlocks(const uint8_t* const (&p)[kBlocks]) {
        const auto block = [&p](int b) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p[b]));
        };
        V a = _mm512_castsi128_si512(block(0));
        a = _mm512_inserti32x4(a, block(1), 1);
        a = _mm512_inserti32x4(a, block(2), 2);
        return _mm512_inserti32x4(a, block(3), 3);
    }
    [[gnu::always_inline]] static V load(const void* p) { return _mm512_loadu_si512(p); }
    [[gnu::always_inline]] static void store(void* p, V a) { _mm512_storeu_si512(p, a); }
    [[gnu::always_inline]] static V set16(int n) {
        return _mm512_set1_epi16(static_cast<short>(n));
    }
    [[gnu::always_inline]] static V zero() { return _mm512_setzero_si512(); }
    [[gnu::always_inline]] static V add16(V a, V b) { return _mm512_add_epi16(a, b); }
    [[gnu::always_inline]] static V sub16(V a, V b) { return _mm512_sub_epi16(a, b); }
    [[gnu::always_inline]] static V mullo16(V a, V b) { return _mm512_mullo_epi16(a, b); }
    [[gnu::always_inline]] static V mulhiu16(V a, V b) { return _mm512_mulhi_epu16(a, b); }
    template <int n>
    [[gnu::always_inline]] static V srli16(V a) {
        return _mm512_srli_epi16(a, n);
    }
    template <int n>
    [[gnu::always_inline]] static V slli16(V a) {
        return _mm512_slli_epi16(a, n);
    }
    [[gnu::always_inline]] static V and_(V a, V b) { return _mm512_and_si512(a, b); }
    [[gnu::always_inline]] static V or_(V a, V b) { return _mm512_or_si512(a, b); }
    [[gnu::always_inline]] static M cmpeq16(V a, V b) { return _mm512_cmpeq_epi16_mask(a, b); }
    [[gnu::always_inline]] static M cmpgt16(V a, V b) { return _mm512_cmpgt_epi16_mask(a, b); }
    [[gnu::always_inline]] static V subsu16(V a, V b) { return _mm512_subs_epu16(a, b); }
    // Reads the lanes as signed and clamps them to 0..255, so a channel of -5 becomes 0 and one of
    // 300 becomes 255. This is the only clamping the colours get.
    [[gnu::always_inline]] static V packus16(V a, V b) { return _mm512_packus_epi16(a, b); }
    [[gnu::always_inline]] static V unpacklo8(V a, V b) { return _mm512_unpacklo_epi8(a, b); }
    [[gnu::always_inline]] static V unpackhi8(V a, V b) { return _mm512_unpackhi_epi8(a, b); }
    [[gnu::always_inline]] static V unpacklo16(V a, V b) { return _mm512_unpacklo_epi16(a, b); }
    [[gnu::always_inline]] static V unpackhi16(V a, V b) { return _mm512_unpackhi_epi16(a, b); }
    // GCC 12's plain forms of these four pass an uninitialised vector and warn about it.
    [[gnu::always_inline]] static V unpacklo32(V a, V b) {
        // All sixteen 32-bit lanes are enabled, so nothing is zeroed and the result is the
        // ordinary unpack.
        return _mm512_maskz_unpacklo_epi32(0xFFFF, a, b);
    }
    [[gnu::always_inline]] static V unpackhi32(V a, V b) {
        return _mm512_maskz_unpackhi_epi32(0xFFFF, a, b);
    }
    [[gnu::always_inline]] static V unpacklo64(V a, V b) {
        // A 64-bit unpack has eight lanes, so 0xFF enables them all.
        return _mm512_maskz_unpacklo_epi64(0xFF, a, b);
    }
    [[gnu::always_inline]] static V unpackhi64(V a, V b) {
        return _mm512_maskz_unpackhi_epi64(0xFF, a, b);
    }
    [[gnu::always_inline]] static V keep(M mask, V a) { return _mm512_maskz_mov_epi16(mask, a); }
    // The mask cannot be added as a number, so this is a masked subtraction; the first argument
    // supplies the lanes whose bit is clear, leaving them at a.
    [[gnu::always_inline]] static V decrement(V a, M mask) {
        return _mm512_mask_sub_epi16(a, mask, a, set16(1));
    }
    // The first operand is the inverted one: a = 0b0011 and b = 0b0110 give 0b0100. convertPairs
    // uses this to leave out lanes where u and v are both 0.
    [[gnu::always_inline]] static M andNot(M a, M b) { return static_cast<M>(~a & b); }
    // The blend takes its last operand where the bit is set, so a and b are passed in reverse.
    [[gnu::always_inline]] static V select(M mask, V a, V b) {
        return _mm512_mask_blend_epi16(mask, b, a);
    }
    [[gnu::always_inline]] static bool any(M mask) { return mask != 0; }
    [[gnu::always_inline]] static uint32_t laneBits(M mask) { return mask; }
    // The weight word holds 5 in its low byte for B and 16 in its high byte for G; 11 has a zero
    // high byte, which cancels A. The sum is at most 8160, so the result stays within 0..255, as
    // highlight needs when it copies the grey into both bytes.
    [[gnu::always_inline]] static V grey(V bg, V ra) {
        // 5 B + 16 G and 11 R, each a sum of byte products.
        const V sum = _mm512_add_epi16(_mm512_maddubs_epi16(bg, set16(5 | 16 << 8)),
                                       _mm512_maddubs_epi16(ra, set16(11)));
        return _mm512_srli_epi16(sum, 5);
    }
};

}  // namespace
}  // namespace FrameConverter::detail

#include "FrameConverterTile.h"

void FrameConverter::detail::convertAvx512(const KernelArgs& args) {
    convertFrameWith<Isa>(args);
}
