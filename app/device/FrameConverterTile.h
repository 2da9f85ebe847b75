// The turned conversion, written once over a vector of 16-bit lanes. Each kernel file defines its
// `Isa` (the operations for its instruction set) in an anonymous namespace and then includes this
// file, so everything here has internal linkage and is built for that instruction set only.
//
// `Isa` gives: `V` (kBlocks blocks of 128 bits, kLanes = 8 kBlocks lanes of 16 bits; lane
// 8 b + w is word w of block b) and `M` (one flag a lane); `loadBlocks(p[kBlocks])` (16 bytes
// from each pointer, one per block), `load` and `store` (unaligned), `set16` (the low 16 bits of
// an int), `zero`; the lane-wise add16, sub16, mullo16, mulhiu16, srli16<n>, slli16<n>, and_,
// or_, subsu16, and cmpeq16 and cmpgt16 giving an M; the per-block packus16 and
// unpack{lo,hi}{8,16,32,64}; on flags `keep(m, a)` (a where set, else 0), `decrement(a, m)`
// (a - 1 where set), `andNot(m1, m2)` (m2 and not m1), `select(m, a, b)` (a where set, else b),
// `any(m)` and `laneBits(m)` (bit l for lane l); and `grey(bg, ra)`: (11 R + 16 G + 5 B) >> 5 of
// pixels held as words B | G << 8 and R | A << 8.
#pragma once

#include <cstdint>

#include "CameraFrame.h"
#include "FrameConverterKernel.h"

namespace FrameConverter::detail {
namespace {

// The arithmetic: u = U - 128, v = V - 128; R = Y + floor(114 v / 100), G = Y + floor(-(39 u +
// 58 v) / 100), B = Y + floor(203 u / 100) is the exact value of the formula R = Y + 1.14 v,
// G = Y - 0.39 u - 0.58 v, B = Y + 2.03 u, truncated. Where the exact value is not an integer it
// lies at least 0.01 from one, far beyond the error of double arithmetic, so the formula truncates
// the same way. Where it is an integer the formula's double arithmetic may fall just below it and
// truncate to one less: for R only at v = 50 (Y < 8) and v = 100 (Y < 15), for B only at u = 100
// (Y < 53), where 1.14 and 2.03 are held slightly below their value and Y is small enough for the
// sum to keep the difference. For G it happens on 220 of the 655 (u, v) with 39 u + 58 v a
// multiple of 100 other than u = v = 0, each for its own set of Y, which the table of
// KernelArgs holds; a vector with such a pair in it is rare and takes that detour. The tests prove
// the result equal to the formula on all 2^24 Y/U/V triples.
constexpr int kShortRv50 = 8;
constexpr int kShortRv100 = 15;
constexpr int kShortBu100 = 53;

// floor(n / 100) for n in [-26000, 39535]: n + 26000 as unsigned, divided by 4, then by 25 with a
// multiply-high (exact for dividends below 43690).
template <class I>
[[gnu::always_inline]] inline typename I::V floorDiv100(typename I::V n) {
    const auto biased = I::add16(n, I::set16(26000));
    const auto quarter = I::template srli16<2>(biased);
    const auto q = I::template srli16<4>(I::mulhiu16(quarter, I::set16(41944)));
    return I::sub16(q, I::set16(260));
}

// The three channels of the left and right pixels of kLanes YUYV pairs, in 16-bit lanes, before
// clamping.
template <class I>
struct PairColours {
    typename I::V rLeft, gLeft, bLeft;
    typename I::V rRight, gRight, bRight;
};

// For the lanes set in nLanes of the words pLeft (Y | U << 8) and pRight (Y | V << 8): -1 in
// pFixLeft and pFixRight (zero on entry) where the formula's green is one short.
[[gnu::always_inline]] inline void greenShortfall(const KernelArgs& args, const uint16_t* pLeft,
                                                  const uint16_t* pRight, uint32_t nLanes,
                                                  int16_t* pFixLeft, int16_t* pFixRight) {
    for (; nLanes != 0; nLanes &= nLanes - 1) {
        const int nLane = __builtin_ctz(nLanes);
        const int nRow = args.pGreenRow[(pLeft[nLane] & 0xFF00) | pRight[nLane] >> 8];
        if (nRow == 0) {
            continue;
        }
        const uint64_t* pBits = args.pGreenBits[nRow - 1];
        const auto fix = [pBits](uint16_t nWord) {
            const int nY = nWord & 0xFF;
            return static_cast<int16_t>(-static_cast<int>((pBits[nY >> 6] >> (nY & 63)) & 1));
        };
        pFixLeft[nLane] = fix(pLeft[nLane]);
        pFixRight[nLane] = fix(pRight[nLane]);
    }
}

// `left` holds Y | U << 8 and `right` Y | V << 8 of each pair.
template <class I>
[[gnu::always_inline]] inline PairColours<I> convertPairs(const KernelArgs& args,
                                                          typename I::V left, typename I::V right) {
    using V = typename I::V;
    using M = typename I::M;
    const V lowByte = I::set16(0xFF);
    const V c128 = I::set16(128);
    const V zero = I::zero();
    const V yLeft = I::and_(left, lowByte);
    const V yRight = I::and_(right, lowByte);
    const V u = I::sub16(I::template srli16<8>(left), c128);
    const V v = I::sub16(I::template srli16<8>(right), c128);
    const V nG = I::add16(I::mullo16(u, I::set16(-39)), I::mullo16(v, I::set16(-58)));
    const V qR = floorDiv100<I>(I::mullo16(v, I::set16(114)));
    const V qG = floorDiv100<I>(nG);
    const V qB = floorDiv100<I>(I::mullo16(u, I::set16(203)));
    // Below these values of Y the formula's R (B) is one short.
    const V shortR = I::or_(I::keep(I::cmpeq16(v, I::set16(50)), I::set16(kShortRv50)),
                            I::keep(I::cmpeq16(v, I::set16(100)), I::set16(kShortRv100)));
    const V shortB = I::keep(I::cmpeq16(u, I::set16(100)), I::set16(kShortBu100));

    PairColours<I> c;
    c.rLeft = I::decrement(I::add16(yLeft, qR), I::cmpgt16(shortR, yLeft));
    c.rRight = I::decrement(I::add16(yRight, qR), I::cmpgt16(shortR, yRight));
    c.gLeft = I::add16(yLeft, qG);
    c.gRight = I::add16(yRight, qG);
    c.bLeft = I::decrement(I::add16(yLeft, qB), I::cmpgt16(shortB, yLeft));
    c.bRight = I::decrement(I::add16(yRight, qB), I::cmpgt16(shortB, yRight));

    const M gOnInteger = I::cmpeq16(I::sub16(nG, I::mullo16(qG, I::set16(100))), zero);
    const M gFragile = I::andNot(I::cmpeq16(I::or_(u, v), zero), gOnInteger);
    if (__builtin_expect(I::any(gFragile), 0)) {
        alignas(64) uint16_t leftWords[I::kLanes];
        alignas(64) uint16_t rightWords[I::kLanes];
        alignas(64) int16_t fixLeft[I::kLanes] = {};
        alignas(64) int16_t fixRight[I::kLanes] = {};
        I::store(leftWords, left);
        I::store(rightWords, right);
        greenShortfall(args, leftWords, rightWords, I::laneBits(gFragile), fixLeft, fixRight);
        c.gLeft = I::add16(c.gLeft, I::load(fixLeft));
        c.gRight = I::add16(c.gRight, I::load(fixRight));
    }
    return c;
}

// The pixels of one side, as words B | G << 8 and R | 0xFF << 8.
template <class I>
struct SidePixels {
    typename I::V bg, ra;
};

// Clamps the channels to 0..255 and interleaves them into pixel words.
template <class I>
[[gnu::always_inline]] inline void packSides(const PairColours<I>& c, SidePixels<I>& left,
                                             SidePixels<I>& right) {
    using V = typename I::V;
    const V b = I::packus16(c.bLeft, c.bRight);  // per block: left's 8, then right's 8
    const V g = I::packus16(c.gLeft, c.gRight);
    const V r = I::packus16(c.rLeft, c.rRight);
    const V alpha = I::set16(0xFFFF);
    left.bg = I::unpacklo8(b, g);
    right.bg = I::unpackhi8(b, g);
    left.ra = I::unpacklo8(r, alpha);
    right.ra = I::unpackhi8(r, alpha);
}

// Stores the kLanes pixels of one side as one piece of an output row. Lanes 0..3 of each block
// make the first half of the piece, lanes 4..7 the second (see rowOfLane).
template <class I>
[[gnu::always_inline]] inline void storeSide(const SidePixels<I>& side, uint8_t* pOut) {
    I::store(pOut, I::unpacklo16(side.bg, side.ra));
    I::store(pOut + sizeof(typename I::V), I::unpackhi16(side.bg, side.ra));
}

// The side with the pixels outside the isotherm greyed.
template <class I>
[[gnu::always_inline]] inline SidePixels<I> highlight(const SidePixels<I>& side,
                                                      typename I::M inside) {
    using V = typename I::V;
    const V grey = I::grey(side.bg, side.ra);
    SidePixels<I> out;
    out.bg = I::select(inside, side.bg, I::or_(grey, I::template slli16<8>(grey)));
    out.ra = I::select(inside, side.ra, I::or_(grey, I::set16(0xFF00)));
    return out;
}

// The frame row that lane 8 b + w of a tile holds, counted from the tile's first row: chosen so
// that packing puts the pixels of a column in row order (storeSide).
constexpr int rowOfLane(int nLanes, int b, int w) {
    return w < 4 ? 4 * b + w : nLanes / 2 + 4 * b + (w - 4);
}

// A tile of kLanes frame rows by 8 columns of 16-bit words, turned so that vector c holds
// column c, lane l the row rowOfLane(l).
template <class I>
[[gnu::always_inline]] inline void loadTurnedTile(const uint8_t* pTopLeft, typename I::V col[8]) {
    using V = typename I::V;
    constexpr int kRowBytes = CameraFrame::kWidth * 2;
    V row[8];
    for (int w = 0; w < 8; ++w) {
        const uint8_t* pBlocks[I::kBlocks];
        for (int b = 0; b < I::kBlocks; ++b) {
            pBlocks[b] = pTopLeft + rowOfLane(I::kLanes, b, w) * kRowBytes;
        }
        row[w] = I::loadBlocks(pBlocks);
    }
    // 8 x 8 transpose of the words of each block.
    V s[8];
    for (int i = 0; i < 4; ++i) {
        s[2 * i] = I::unpacklo16(row[2 * i], row[2 * i + 1]);
        s[2 * i + 1] = I::unpackhi16(row[2 * i], row[2 * i + 1]);
    }
    V t[8];
    for (int i = 0; i < 2; ++i) {
        t[4 * i] = I::unpacklo32(s[4 * i], s[4 * i + 2]);
        t[4 * i + 1] = I::unpackhi32(s[4 * i], s[4 * i + 2]);
        t[4 * i + 2] = I::unpacklo32(s[4 * i + 1], s[4 * i + 3]);
        t[4 * i + 3] = I::unpackhi32(s[4 * i + 1], s[4 * i + 3]);
    }
    for (int i = 0; i < 4; ++i) {
        col[2 * i] = I::unpacklo64(t[i], t[i + 4]);
        col[2 * i + 1] = I::unpackhi64(t[i], t[i + 4]);
    }
}

// The turned pictures: frame pixel (x, y) becomes pixel (y, kWidth - 1 - x). The frame is walked
// in tiles of kLanes rows by 8 columns; each tile's words are turned in registers, so every
// column pair (the two pixels of a YUYV pair) yields two pieces of output rows of kLanes pixels,
// written whole. With the highlight, the temperatures are turned the same way and the greyed
// picture is made from the same registers.
template <class I, bool kHighlight>
void convertTurned(const KernelArgs& args) {
    using V = typename I::V;
    using namespace CameraFrame;
    constexpr int kRowBytes = kWidth * 2;
    // t keeps its colour when (t - low) mod 2^16, less the span and saturated at 0, equals the
    // mark: 0, or 1 when nothing is inside (the span 0xFFFF makes the difference 0 for every t).
    const V insideLow = I::set16(args.bAnyInside ? args.nInsideLow : 0);
    const V insideSpan = I::set16(args.bAnyInside ? args.nInsideSpan : 0xFFFF);
    const V insideMark = I::set16(args.bAnyInside ? 0 : 1);
    for (int y0 = 0; y0 < kHeight; y0 += I::kLanes) {
        for (int x0 = 0; x0 < kWidth; x0 += 8) {
            const std::ptrdiff_t nTileOffset = static_cast<std::ptrdiff_t>(y0) * kRowBytes + x0 * 2;
            V col[8];
            loadTurnedTile<I>(args.pYuyv + nTileOffset, col);
            V temp[8];
            if constexpr (kHighlight) {
                loadTurnedTile<I>(args.pTemp + nTileOffset, temp);
            }
            for (int c = 0; c < 8; c += 2) {
                const PairColours<I> colours = convertPairs<I>(args, col[c], col[c + 1]);
                SidePixels<I> left;
                SidePixels<I> right;
                packSides<I>(colours, left, right);
                // Frame column x lands in output row kWidth - 1 - x.
                const std::ptrdiff_t nRowLeft = kWidth - 1 - (x0 + c);
                uint8_t* pSrc = args.pSrc + nRowLeft * args.nSrcLine + y0 * 4;
                storeSide<I>(left, pSrc);
                storeSide<I>(right, pSrc - args.nSrcLine);
                if constexpr (kHighlight) {
                    const auto inside = [&](V t) {
                        return I::cmpeq16(I::subsu16(I::sub16(t, insideLow), insideSpan),
                                          insideMark);
                    };
                    uint8_t* pDest = args.pDest + nRowLeft * args.nDestLine + y0 * 4;
                    storeSide<I>(highlight<I>(left, inside(temp[c])), pDest);
                    storeSide<I>(highlight<I>(right, inside(temp[c + 1])), pDest - args.nDestLine);
                }
            }
        }
    }
}

template <class I>
void convertFrameWith(const KernelArgs& args) {
    if (args.pDest != nullptr) {
        convertTurned<I, true>(args);
    } else {
        convertTurned<I, false>(args);
    }
}

}  // namespace
}  // namespace FrameConverter::detail
