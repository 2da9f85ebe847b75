// What FrameConverter.cpp hands to the conversion kernels, one per instruction set, each in a file
// of its own built for that instruction set (FrameConverterSse2.cpp, FrameConverterAvx2.cpp,
// FrameConverterAvx512.cpp). Declarations and plain records only: a kernel file must not pull in a
// function that another file could also emit, or the linker might keep the copy built for the
// larger instruction set.
#pragma once

#include <cstddef>
#include <cstdint>

namespace FrameConverter::detail {

// One conversion of a whole frame into its turned pictures (192 x 256, four bytes a pixel,
// 0xFFRRGGBB in memory order B, G, R, A).
struct KernelArgs {
    const uint8_t* pYuyv;  // 256 x 192 YUYV, 512 bytes a row
    const uint8_t* pTemp;  // 256 x 192 raw temperatures, u16 little-endian
    uint8_t* pSrc;         // plain colours
    std::ptrdiff_t nSrcLine;
    uint8_t* pDest;  // with the highlight; null for the plain conversion
    std::ptrdiff_t nDestLine;
    // A raw temperature t keeps its colour when (t - nInsideLow) mod 2^16 <= nInsideSpan and
    // bAnyInside; everything else is greyed.
    uint16_t nInsideLow;
    uint16_t nInsideSpan;
    bool bAnyInside;
    // Where the formula's green is one short of Y + floor(exact value): for the (U, V) of a pair,
    // pGreenRow[U << 8 | V] is 0 (never) or 1 + the index of its bits over Y in pGreenBits. Only
    // read for pairs whose exact green is an integer.
    const uint16_t* pGreenRow;
    const uint64_t (*pGreenBits)[4];
};

using ConvertFn = void (*)(const KernelArgs&);

void convertSse2(const KernelArgs& args);
void convertAvx2(const KernelArgs& args);
void convertAvx512(const KernelArgs& args);

}  // namespace FrameConverter::detail
