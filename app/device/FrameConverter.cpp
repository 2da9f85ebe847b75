#include "FrameConverter.h"

#include <QMutexLocker>
#include <QTransform>

#include "CameraFrame.h"

#include <emmintrin.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace FrameConverter {

float rawBoundOf(float fValue, int nTempUnitType) {
    switch (nTempUnitType) {
        case 1:
            return fValue * 64.0f;
        case 2:
            return ((fValue - 32.0f) / 1.8f + 273.15f) * 64.0f;
        default:
            return (fValue + 273.15f) * 64.0f;
    }
}

void IsothermalRuler::set(float fMaxTemp, float fMinTemp, int nTempUnitType) {
    QMutexLocker locker(&m_mutex);
    m_bounds.fLow = rawBoundOf(fMinTemp, nTempUnitType);
    m_bounds.fHigh = rawBoundOf(fMaxTemp, nTempUnitType);
    m_bounds.bEnabled = true;
}

void IsothermalRuler::close() {
    QMutexLocker locker(&m_mutex);
    m_bounds.bEnabled = false;
}

IsothermalBounds IsothermalRuler::bounds() const {
    QMutexLocker locker(&m_mutex);
    return m_bounds;
}

namespace {

// The conversion works on sixteen pixels (eight YUYV pairs) at a time in 16-bit lanes. Each
// channel is Y + floor(n / 100) with n = 114 v (R), -(39 u + 58 v) (G), 203 u (B): the exact value
// of the formula above. The formula's double arithmetic can only fall on the other side of an
// integer when the exact value is an integer (n a multiple of 100; elsewhere it stays at least 0.01
// away, far beyond any rounding), so those pixels are recomputed with the formula itself. 1.14 and
// 2.03 are held slightly below their value, so R and B can only fall short for positive v and u
// (v = 50, 100 and u = 100); G can whenever 39 u + 58 v is a multiple of 100 other than u = v = 0
// (u = 58, v = -39 has n = 0 but two inexact products). The test proves the result equal on all
// 2^24 Y/U/V triples.

// floor(n / 100) for n in [-26000, 39535]: n + 26000 as unsigned, divided by 4, then by 25 with a
// multiply-high (exact for dividends below 43690).
inline __m128i floorDiv100(__m128i n) {
    const __m128i biased = _mm_add_epi16(n, _mm_set1_epi16(26000));
    const __m128i quarter = _mm_srli_epi16(biased, 2);
    const __m128i q =
        _mm_srli_epi16(_mm_mulhi_epu16(quarter, _mm_set1_epi16(static_cast<short>(41944))), 4);
    return _mm_sub_epi16(q, _mm_set1_epi16(260));
}

// Sixteen pixels as four vectors of four pixels 0xFFRRGGBB, and their channels as bytes.
struct Pixels16 {
    __m128i px[4];
    __m128i r, g, b;  // pixel i in byte i
};

// The pixels of `mask` (one 16-bit lane per pair) recomputed with the formula: rare, and kept out
// of the vector loop.
[[gnu::noinline]] void recomputePairs(const uint8_t* p, __m128i fragile, __m128i& r, __m128i& g,
                                      __m128i& b) {
    alignas(16) uint8_t rb[16];
    alignas(16) uint8_t gb[16];
    alignas(16) uint8_t bb[16];
    alignas(16) int16_t mask[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(rb), r);
    _mm_store_si128(reinterpret_cast<__m128i*>(gb), g);
    _mm_store_si128(reinterpret_cast<__m128i*>(bb), b);
    _mm_store_si128(reinterpret_cast<__m128i*>(mask), fragile);
    for (int nPair = 0; nPair < 8; ++nPair) {
        if (mask[nPair] == 0) {
            continue;
        }
        const uint8_t* pPair = p + nPair * 4;
        for (int k = 0; k < 2; ++k) {
            const Rgb rgb = yuvToRgb(pPair[k * 2], pPair[1], pPair[3]);
            rb[nPair * 2 + k] = static_cast<uint8_t>(rgb.r);
            gb[nPair * 2 + k] = static_cast<uint8_t>(rgb.g);
            bb[nPair * 2 + k] = static_cast<uint8_t>(rgb.b);
        }
    }
    r = _mm_load_si128(reinterpret_cast<const __m128i*>(rb));
    g = _mm_load_si128(reinterpret_cast<const __m128i*>(gb));
    b = _mm_load_si128(reinterpret_cast<const __m128i*>(bb));
}

// Four vectors of four pixels 0xFFrrggbb from bytes b, g, r.
inline void packPixels(__m128i b, __m128i g, __m128i r, __m128i px[4]) {
    const __m128i ff = _mm_set1_epi8(static_cast<char>(0xFF));
    const __m128i bgLo = _mm_unpacklo_epi8(b, g);
    const __m128i bgHi = _mm_unpackhi_epi8(b, g);
    const __m128i raLo = _mm_unpacklo_epi8(r, ff);
    const __m128i raHi = _mm_unpackhi_epi8(r, ff);
    px[0] = _mm_unpacklo_epi16(bgLo, raLo);
    px[1] = _mm_unpackhi_epi16(bgLo, raLo);
    px[2] = _mm_unpacklo_epi16(bgHi, raHi);
    px[3] = _mm_unpackhi_epi16(bgHi, raHi);
}

// Sixteen pixels from 32 bytes of YUYV.
[[gnu::always_inline]] inline Pixels16 convert16(const uint8_t* p) {
    const __m128i raw0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i raw1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i lowByte = _mm_set1_epi16(0x00FF);
    const __m128i y0 = _mm_and_si128(raw0, lowByte);  // pixels 0..7
    const __m128i y1 = _mm_and_si128(raw1, lowByte);  // pixels 8..15
    const __m128i uv0 = _mm_srli_epi16(raw0, 8);      // U0 V0 U1 V1 ...
    const __m128i uv1 = _mm_srli_epi16(raw1, 8);
    // One lane per pair.
    const __m128i lowWord = _mm_set1_epi32(0xFFFF);
    const __m128i c128 = _mm_set1_epi16(128);
    const __m128i u = _mm_sub_epi16(
        _mm_packs_epi32(_mm_and_si128(uv0, lowWord), _mm_and_si128(uv1, lowWord)), c128);
    const __m128i v =
        _mm_sub_epi16(_mm_packs_epi32(_mm_srli_epi32(uv0, 16), _mm_srli_epi32(uv1, 16)), c128);
    const __m128i nG = _mm_add_epi16(_mm_mullo_epi16(u, _mm_set1_epi16(-39)),
                                     _mm_mullo_epi16(v, _mm_set1_epi16(-58)));
    const __m128i qR = floorDiv100(_mm_mullo_epi16(v, _mm_set1_epi16(114)));
    const __m128i qG = floorDiv100(nG);
    const __m128i qB = floorDiv100(_mm_mullo_epi16(u, _mm_set1_epi16(203)));

    Pixels16 out;
    out.r = _mm_packus_epi16(_mm_add_epi16(y0, _mm_unpacklo_epi16(qR, qR)),
                             _mm_add_epi16(y1, _mm_unpackhi_epi16(qR, qR)));
    out.g = _mm_packus_epi16(_mm_add_epi16(y0, _mm_unpacklo_epi16(qG, qG)),
                             _mm_add_epi16(y1, _mm_unpackhi_epi16(qG, qG)));
    out.b = _mm_packus_epi16(_mm_add_epi16(y0, _mm_unpacklo_epi16(qB, qB)),
                             _mm_add_epi16(y1, _mm_unpackhi_epi16(qB, qB)));

    const __m128i zero = _mm_setzero_si128();
    const __m128i gOnInteger =
        _mm_cmpeq_epi16(_mm_sub_epi16(nG, _mm_mullo_epi16(qG, _mm_set1_epi16(100))), zero);
    const __m128i gExact = _mm_and_si128(_mm_cmpeq_epi16(u, zero), _mm_cmpeq_epi16(v, zero));
    const __m128i fragile =
        _mm_or_si128(_mm_andnot_si128(gExact, gOnInteger),
                     _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(50)),
                                               _mm_cmpeq_epi16(v, _mm_set1_epi16(100))),
                                  _mm_cmpeq_epi16(u, _mm_set1_epi16(100))));
    if (_mm_movemask_epi8(fragile) != 0) {
        recomputePairs(p, fragile, out.r, out.g, out.b);
    }
    packPixels(out.b, out.g, out.r, out.px);
    return out;
}

// The grey of the highlight, (11 R + 16 G + 5 B) >> 5, as four vectors of pixels 0xFFgggggg.
inline void greyPixels(const Pixels16& c, __m128i px[4]) {
    const __m128i zero = _mm_setzero_si128();
    const auto grey8 = [&](__m128i r, __m128i g, __m128i b) {
        const __m128i sum = _mm_add_epi16(
            _mm_add_epi16(_mm_mullo_epi16(r, _mm_set1_epi16(11)), _mm_slli_epi16(g, 4)),
            _mm_mullo_epi16(b, _mm_set1_epi16(5)));
        return _mm_srli_epi16(sum, 5);
    };
    const __m128i lo = grey8(_mm_unpacklo_epi8(c.r, zero), _mm_unpacklo_epi8(c.g, zero),
                             _mm_unpacklo_epi8(c.b, zero));
    const __m128i hi = grey8(_mm_unpackhi_epi8(c.r, zero), _mm_unpackhi_epi8(c.g, zero),
                             _mm_unpackhi_epi8(c.b, zero));
    const __m128i g = _mm_packus_epi16(lo, hi);
    packPixels(g, g, g, px);
}

// All-ones in the 32-bit lanes of the pixels whose raw temperature lies outside [low, high]
// (t < low or t > high, compared as floats like the formula), for sixteen pixels.
inline void outsideMasks(const uint8_t* pTemp, __m128 low, __m128 high, __m128i mask[4]) {
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < 2; ++i) {
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pTemp + i * 16));
        const __m128 tLo = _mm_cvtepi32_ps(_mm_unpacklo_epi16(raw, zero));
        const __m128 tHi = _mm_cvtepi32_ps(_mm_unpackhi_epi16(raw, zero));
        mask[i * 2] = _mm_castps_si128(_mm_or_ps(_mm_cmplt_ps(tLo, low), _mm_cmpgt_ps(tLo, high)));
        mask[i * 2 + 1] =
            _mm_castps_si128(_mm_or_ps(_mm_cmplt_ps(tHi, low), _mm_cmpgt_ps(tHi, high)));
    }
}

inline __m128i select(__m128i mask, __m128i ifSet, __m128i otherwise) {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, otherwise));
}

// Rows a0..a3 of four pixels become columns.
inline void transpose4(__m128i& a0, __m128i& a1, __m128i& a2, __m128i& a3) {
    const __m128i t0 = _mm_unpacklo_epi32(a0, a1);
    const __m128i t1 = _mm_unpacklo_epi32(a2, a3);
    const __m128i t2 = _mm_unpackhi_epi32(a0, a1);
    const __m128i t3 = _mm_unpackhi_epi32(a2, a3);
    a0 = _mm_unpacklo_epi64(t0, t1);
    a1 = _mm_unpackhi_epi64(t0, t1);
    a2 = _mm_unpacklo_epi64(t2, t3);
    a3 = _mm_unpackhi_epi64(t2, t3);
}

// A tile of 16 columns by 4 rows, tile[row][v] holding the row's pixels 4v..4v+3, written turned:
// frame column x0 + c becomes the output row kWidth - 1 - (x0 + c), the four frame rows its
// 16 bytes at `nColumn`.
inline void storeTurned(__m128i tile[4][4], int x0, uchar* pBits, qsizetype nBytesPerLine,
                        qsizetype nColumn) {
    for (int v = 0; v < 4; ++v) {
        transpose4(tile[0][v], tile[1][v], tile[2][v], tile[3][v]);
        for (int k = 0; k < 4; ++k) {
            uchar* pRow = pBits + (CameraFrame::kWidth - 1 - (x0 + 4 * v + k)) * nBytesPerLine;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pRow + nColumn), tile[k][v]);
        }
    }
}

// The turned picture is kHeight wide and kWidth high; its pixel (c, r) is the frame's pixel
// (x = kWidth - 1 - r, y = c). The frame is walked in tiles of 16 columns by 4 rows: the tile's
// 64 pixels are converted in registers, transposed and written as 16-byte pieces of sixteen rows
// of the turned picture (the isotherm's picture in the same pass). Columns are the outer loop, so
// each strip of sixteen output rows is written whole while the strip of input it reads stays in
// the first-level cache.
template <bool kHighlight>
void convertTurned(const uint8_t* pYuyv, const uint8_t* pTemp, const IsothermalBounds& bounds,
                   QImage& imageSrc, QImage& imageDest) {
    using namespace CameraFrame;
    constexpr int kRowBytes = kWidth * 2;
    const __m128 low = _mm_set1_ps(bounds.fLow);
    const __m128 high = _mm_set1_ps(bounds.fHigh);
    uchar* pSrc = imageSrc.bits();
    uchar* pDest = kHighlight ? imageDest.bits() : nullptr;
    const qsizetype nSrcLine = imageSrc.bytesPerLine();
    const qsizetype nDestLine = kHighlight ? imageDest.bytesPerLine() : 0;
    for (int x0 = 0; x0 < kWidth; x0 += 16) {
        for (int y0 = 0; y0 < kHeight; y0 += 4) {
            __m128i colour[4][4];
            __m128i shown[4][4];
            for (int j = 0; j < 4; ++j) {
                const std::size_t nRow = static_cast<std::size_t>(y0 + j);
                const Pixels16 c = convert16(pYuyv + nRow * kRowBytes + x0 * 2);
                for (int v = 0; v < 4; ++v) {
                    colour[j][v] = c.px[v];
                }
                if (kHighlight) {
                    __m128i outside[4];
                    __m128i grey[4];
                    outsideMasks(pTemp + (nRow * kWidth + x0) * 2, low, high, outside);
                    greyPixels(c, grey);
                    for (int v = 0; v < 4; ++v) {
                        shown[j][v] = select(outside[v], grey[v], c.px[v]);
                    }
                }
            }
            const qsizetype nColumn = static_cast<qsizetype>(y0) * 4;
            storeTurned(colour, x0, pSrc, nSrcLine, nColumn);
            if (kHighlight) {
                storeTurned(shown, x0, pDest, nDestLine, nColumn);
            }
        }
    }
}

// Pixel memory of the turned pictures, kept for reuse: a picture built on a buffer from here
// gives it back when its last copy goes away (on whichever thread), so each frame is written into
// memory that is already mapped and usually still cached, instead of fresh pages of the allocator
// that fault in one by one. Never destroyed, so a picture that outlives everything else can still
// give its buffer back.
class PictureBuffers {
public:
    static constexpr int kBytesPerLine = CameraFrame::kHeight * 4;
    static constexpr std::size_t kBytes =
        static_cast<std::size_t>(kBytesPerLine) * CameraFrame::kWidth;

    static PictureBuffers& instance() {
        static PictureBuffers* pBuffers = new PictureBuffers();
        return *pBuffers;
    }

    // A turned picture (kHeight x kWidth) in `format` on a buffer of the pool; null when memory
    // runs out.
    QImage picture(QImage::Format format) {
        uchar* pBuffer = take();
        if (pBuffer == nullptr) {
            return {};
        }
        return QImage(pBuffer, CameraFrame::kHeight, CameraFrame::kWidth, kBytesPerLine, format,
                      &PictureBuffers::giveBack, pBuffer);
    }

private:
    // Enough for the pictures of the frames a receiver typically still holds.
    static constexpr std::size_t kKeep = 8;

    uchar* take() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_free.empty()) {
                uchar* p = m_free.back();
                m_free.pop_back();
                return p;
            }
        }
        return static_cast<uchar*>(std::malloc(kBytes));
    }

    static void giveBack(void* pInfo) {
        auto* p = static_cast<uchar*>(pInfo);
        PictureBuffers& buffers = instance();
        {
            std::lock_guard<std::mutex> lock(buffers.m_mutex);
            if (buffers.m_free.size() < kKeep) {
                buffers.m_free.push_back(p);
                return;
            }
        }
        std::free(p);
    }

    std::mutex m_mutex;
    std::vector<uchar*> m_free;
};

}  // namespace

void convertYuyvPixels(const uint8_t* pYuyv, std::size_t nPixels, QRgb* pOut) {
    std::size_t i = 0;
    for (; i + 16 <= nPixels; i += 16) {
        const Pixels16 c = convert16(pYuyv + i * 2);
        for (int v = 0; v < 4; ++v) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + i + 4 * v), c.px[v]);
        }
    }
    for (; i < nPixels; ++i) {
        const uint8_t* pPair = pYuyv + (i >> 1) * 4;
        const Rgb rgb = yuvToRgb(pPair[(i & 1) * 2], pPair[1], pPair[3]);
        pOut[i] = qRgb(rgb.r, rgb.g, rgb.b);
    }
}

FrameImages convertFrame(const uint8_t* pFrame, std::size_t nSize, const IsothermalBounds& bounds) {
    using namespace CameraFrame;
    if (pFrame == nullptr || nSize != kBufferSize) {
        return {};
    }
    const uint8_t* pYuyv = pFrame + kImageOffset;
    const uint8_t* pTemp = pFrame + kTempOffset;
    if (!bounds.bEnabled) {
        QImage image = PictureBuffers::instance().picture(QImage::Format_ARGB32);
        if (image.isNull()) {
            return {};
        }
        QImage none;
        convertTurned<false>(pYuyv, pTemp, bounds, image, none);
        return {image, image};
    }
    QImage imageSrc = PictureBuffers::instance().picture(QImage::Format_RGB32);
    QImage imageDest = PictureBuffers::instance().picture(QImage::Format_RGB32);
    if (imageSrc.isNull() || imageDest.isNull()) {
        return {};
    }
    convertTurned<true>(pYuyv, pTemp, bounds, imageSrc, imageDest);
    return {imageSrc, imageDest};
}

QImage rotate270(const QImage& image) {
    QTransform transform;
    transform.rotate(270);
    return image.transformed(transform, Qt::SmoothTransformation);
}

}  // namespace FrameConverter
