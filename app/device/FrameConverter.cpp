#include "FrameConverter.h"

#include <QMutexLocker>
#include <QTransform>

#include "CameraFrame.h"
#include "FrameConverterKernel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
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

// Where the formula's green is one short of its exact value Y - (39 u + 58 v) / 100: for each
// (U, V) with such a Y, a row of 256 bits over Y. Only pairs whose exact value is an integer can
// be short (see FrameConverterTile.h) and only they are looked up: 655 of them, each row made
// from the formula itself at the first use.
class GreenShortfalls {
public:
    static const GreenShortfalls& instance() {
        static const GreenShortfalls* pTable = new GreenShortfalls();
        return *pTable;
    }

    // As KernelArgs takes them.
    const uint16_t* rows() const { return m_row.data(); }
    const uint64_t (*bits() const)[4] {
        return reinterpret_cast<const uint64_t(*)[4]>(m_bits.data());
    }

private:
    GreenShortfalls() : m_row(65536, 0) {
        for (int nU = 0; nU < 256; ++nU) {
            for (int nV = 0; nV < 256; ++nV) {
                const int n = -(39 * (nU - 128) + 58 * (nV - 128));
                if (n % 100 != 0 || (nU == 128 && nV == 128)) {
                    continue;  // the kernels look up no other pair
                }
                const int q = n / 100;
                std::array<uint64_t, 4> row{};
                for (int nY = 0; nY < 256; ++nY) {
                    const int nExact = std::clamp(nY + q, 0, 255);
                    if (yuvToRgb(nY, nU, nV).g != nExact) {
                        row[nY >> 6] |= uint64_t{1} << (nY & 63);
                    }
                }
                if (row != std::array<uint64_t, 4>{}) {
                    m_bits.push_back(row);
                    m_row[nU << 8 | nV] = static_cast<uint16_t>(m_bits.size());
                }
            }
        }
    }

    std::vector<uint16_t> m_row;  // 1 + index into m_bits, 0 for none
    std::vector<std::array<uint64_t, 4>> m_bits;
    static_assert(sizeof(std::array<uint64_t, 4>) == sizeof(uint64_t[4]), "rows of bits");
};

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

// The raw values t (0..65535) that lie inside [fLow, fHigh] compared as floats (neither
// t < fLow nor t > fHigh; a NaN bound excludes nothing), as the kernels take them.
void setInsideRange(const IsothermalBounds& bounds, detail::KernelArgs& args) {
    int nLowest = 0;  // the first t not below fLow
    if (bounds.fLow > 65535.0f) {
        nLowest = 65536;
    } else if (bounds.fLow > 0.0f) {
        nLowest = static_cast<int>(std::ceil(bounds.fLow));
    }
    int nHighest = 65535;  // the last t not above fHigh
    if (bounds.fHigh < 0.0f) {
        nHighest = -1;
    } else if (bounds.fHigh < 65535.0f) {
        nHighest = static_cast<int>(std::floor(bounds.fHigh));
    }
    args.bAnyInside = nLowest <= nHighest;
    args.nInsideLow = static_cast<uint16_t>(args.bAnyInside ? nLowest : 0);
    args.nInsideSpan = static_cast<uint16_t>(args.bAnyInside ? nHighest - nLowest : 0);
}

std::atomic<int> g_nForcedKernel{-1};

detail::ConvertFn kernelFunction(Kernel kernel) {
    switch (kernel) {
        case Kernel::Avx512:
            return &detail::convertAvx512;
        case Kernel::Avx2:
            return &detail::convertAvx2;
        case Kernel::Sse2:
            break;
    }
    return &detail::convertSse2;
}

}  // namespace

const char* kernelName(Kernel kernel) {
    switch (kernel) {
        case Kernel::Avx512:
            return "AVX-512";
        case Kernel::Avx2:
            return "AVX2";
        case Kernel::Sse2:
            break;
    }
    return "SSE2";
}

bool kernelSupported(Kernel kernel) {
    __builtin_cpu_init();  // in case this runs before the constructors that would do it
    switch (kernel) {
        case Kernel::Avx512:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
        case Kernel::Avx2:
            return __builtin_cpu_supports("avx2");
        case Kernel::Sse2:
            break;
    }
    return true;
}

Kernel bestKernel() {
    static const Kernel best = [] {
        for (Kernel kernel : {Kernel::Avx512, Kernel::Avx2}) {
            if (kernelSupported(kernel)) {
                return kernel;
            }
        }
        return Kernel::Sse2;
    }();
    return best;
}

Kernel activeKernel() {
    const int nForced = g_nForcedKernel.load(std::memory_order_relaxed);
    return nForced < 0 ? bestKernel() : static_cast<Kernel>(nForced);
}

bool useKernel(Kernel kernel) {
    if (!kernelSupported(kernel)) {
        return false;
    }
    g_nForcedKernel.store(static_cast<int>(kernel), std::memory_order_relaxed);
    return true;
}

FrameImages convertFrame(const uint8_t* pFrame, std::size_t nSize, const IsothermalBounds& bounds) {
    using namespace CameraFrame;
    if (pFrame == nullptr || nSize != kBufferSize) {
        return {};
    }
    detail::KernelArgs args{};
    args.pYuyv = pFrame + kImageOffset;
    args.pTemp = pFrame + kTempOffset;
    const GreenShortfalls& greenShortfalls = GreenShortfalls::instance();
    args.pGreenRow = greenShortfalls.rows();
    args.pGreenBits = greenShortfalls.bits();
    const detail::ConvertFn convert = kernelFunction(activeKernel());
    if (!bounds.bEnabled) {
        QImage image = PictureBuffers::instance().picture(QImage::Format_ARGB32);
        if (image.isNull()) {
            return {};
        }
        args.pSrc = image.bits();
        args.nSrcLine = image.bytesPerLine();
        convert(args);
        return {image, image};
    }
    QImage imageSrc = PictureBuffers::instance().picture(QImage::Format_RGB32);
    QImage imageDest = PictureBuffers::instance().picture(QImage::Format_RGB32);
    if (imageSrc.isNull() || imageDest.isNull()) {
        return {};
    }
    args.pSrc = imageSrc.bits();
    args.nSrcLine = imageSrc.bytesPerLine();
    args.pDest = imageDest.bits();
    args.nDestLine = imageDest.bytesPerLine();
    setInsideRange(bounds, args);
    convert(args);
    return {imageSrc, imageDest};
}

QImage rotate270(const QImage& image) {
    QTransform transform;
    transform.rotate(270);
    return image.transformed(transform, Qt::SmoothTransformation);
}

}  // namespace FrameConverter
