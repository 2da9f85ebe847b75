#include "FrameConverter.h"

#include <QMutexLocker>
#include <QTransform>

#include "CameraFrame.h"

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

inline QRgb toQRgb(const Rgb& c) {
    return qRgb(c.r, c.g, c.b);
}

}  // namespace

FrameImages convertFrame(const uint8_t* pFrame, std::size_t nSize, const IsothermalBounds& bounds) {
    using namespace CameraFrame;
    if (pFrame == nullptr || nSize != kBufferSize) {
        return {};
    }
    const uint8_t* pYuyv = pFrame + kImageOffset;
    const uint8_t* pTemp = pFrame + kTempOffset;
    const bool bHighlight = bounds.bEnabled;

    // The turned picture is kHeight wide and kWidth high; its pixel (c, r) is the frame's pixel
    // (x = kWidth - 1 - r, y = c), so each output row walks one column of the frame.
    QImage imageSrc(kHeight, kWidth, bHighlight ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    QImage imageDest;
    if (bHighlight) {
        imageDest = QImage(kHeight, kWidth, QImage::Format_RGB32);
    }
    for (int r = 0; r < kWidth; ++r) {
        const int x = kWidth - 1 - r;
        const std::size_t nPairOffset = static_cast<std::size_t>(x >> 1) * 4;
        const int nYIndex = (x & 1) ? 2 : 0;
        auto* pSrcLine = reinterpret_cast<QRgb*>(imageSrc.scanLine(r));
        QRgb* pDestLine = bHighlight ? reinterpret_cast<QRgb*>(imageDest.scanLine(r)) : nullptr;
        for (int c = 0; c < kHeight; ++c) {
            const uint8_t* p = pYuyv + static_cast<std::size_t>(c) * (kWidth * 2) + nPairOffset;
            const Rgb rgb = yuvToRgb(p[nYIndex], p[1], p[3]);
            pSrcLine[c] = toQRgb(rgb);
            if (bHighlight) {
                const uint8_t* pT = pTemp + (static_cast<std::size_t>(c) * kWidth + x) * 2;
                const float t = static_cast<float>(pT[0] | (pT[1] << 8));
                if (t < bounds.fLow || t > bounds.fHigh) {
                    const int g = grey(rgb);
                    pDestLine[c] = qRgb(g, g, g);
                } else {
                    pDestLine[c] = pSrcLine[c];
                }
            }
        }
    }
    if (!bHighlight) {
        imageDest = imageSrc;
    }
    return {imageSrc, imageDest};
}

QImage rotate270(const QImage& image) {
    QTransform transform;
    transform.rotate(270);
    return image.transformed(transform, Qt::SmoothTransformation);
}

}  // namespace FrameConverter
