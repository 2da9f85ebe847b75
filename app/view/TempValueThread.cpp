/*
 * Converts raw frames to temperatures, finds their extremes on a worker thread and greys picture
 * pixels outside a temperature range. A request enters the slot, which runs scanFrame on top of
 * frameTemperatures and replies by signal. The greying works on temperatures computed beforehand,
 * so its limits must be in the same unit as that vector. The conversion and picture functions are
 * static and touch no member, so they run on whichever thread calls them.
 */
#include "TempValueThread.h"

#include <QMutexLocker>

#include <algorithm>

#include "AppSettings.h"
#include "CorrectTemp.h"
#include "DeviceMetaTypes.h"
#include "ThermalFrameMath.h"

namespace {
constexpr int kPixels = ThermalFrame::kWidth * ThermalFrame::kHeight;
}  // namespace

// The object has no parent because Qt refuses to move a child object to another thread. The
// pointer types are registered before the thread starts, since queued calls need them to carry
// their arguments.
TempValueThread::TempValueThread() : QObject(nullptr), m_pThread(new QThread) {
    registerDeviceMetaTypes();
    qRegisterMetaType<CorrectTemp*>("CorrectTemp*");
    moveToThread(m_pThread);
    m_pThread->start(QThread::InheritPriority);
}

TempValueThread::~TempValueThread() {
    m_pThread->quit();
    m_pThread->wait();
    // Destroying a QThread that still runs aborts the program, so the wait must come first.
    delete m_pThread;
}

std::vector<float> TempValueThread::frameTemperatures(const uint8_t* pTempData,
                                                      CorrectTemp* pCorrectTemp,
                                                      int nTempUnitType) {
    std::vector<float> temps(kPixels);
    if (pCorrectTemp != nullptr) {
        std::vector<uint16_t> raw(kPixels);
        for (int i = 0; i < kPixels; ++i) {
            // The low byte comes first: bytes 0x00 0x4B give 0x4B00 = 19200, and 19200 / 64 -
            // 273.15 is 26.85 Celsius.
            raw[i] = static_cast<uint16_t>(pTempData[i * 2] | (pTempData[i * 2 + 1] << 8));
        }
        // Values that cannot be corrected come out uncorrected.
        pCorrectTemp->GetCorrectTempFrame(raw.data(), raw.size(), temps.data());
    } else {
        for (int i = 0; i < kPixels; ++i) {
            temps[i] = ThermalFrame::rawToCelsius(
                static_cast<uint16_t>(pTempData[i * 2] | (pTempData[i * 2 + 1] << 8)));
        }
    }
    if (nTempUnitType != 0) {
        for (float& t : temps) {
            t = ThermalFrame::celsiusToUnit(t, nTempUnitType);
        }
    }
    return temps;
}

void TempValueThread::scanFrame(const uint8_t* pTempData, CorrectTemp* pCorrectTemp,
                                int nTempUnitType, float* pfMax, float* pfMin) {
    const std::vector<float> temps = frameTemperatures(pTempData, pCorrectTemp, nTempUnitType);
    const auto extremes = std::minmax_element(temps.begin(), temps.end());
    *pfMin = *extremes.first;
    *pfMax = *extremes.second;
}

// The weights add up to 32, so the shift by 5 keeps white at 255; pure red gives 2805 >> 5 = 87.
int TempValueThread::greyLevel(QRgb rgb) {
    return (11 * qRed(rgb) + 16 * qGreen(rgb) + 5 * qBlue(rgb)) >> 5;
}

QImage TempValueThread::isothermImage(const QImage& image, const std::vector<float>& temps,
                                      float fMaxTemp, float fMinTemp) {
    // The pixel lookup below indexes temps without a further check, so a vector of another size
    // leaves the picture as it is.
    if (image.isNull() || temps.size() != static_cast<std::size_t>(kPixels)) {
        return image;
    }
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    const float fScale = static_cast<float>(result.width()) / ThermalFrame::kRotatedWidth;
    if (!(fScale > 0.0f)) {
        return result;
    }
    // Column and row of the turned frame for each image column and row, worked out once.
    std::vector<int> vecRotX(result.width());
    for (int x = 0; x < result.width(); ++x) {
        vecRotX[x] = static_cast<int>(static_cast<float>(x) / fScale);
    }
    for (int y = 0; y < result.height(); ++y) {
        const int nRotY = static_cast<int>(static_cast<float>(y) / fScale);
        // The quarter turn: at scale 2, picture row 100 is turned row 50 and so sensor column 205.
        // Picture columns map straight to sensor rows.
        const int nSensorX = ThermalFrame::kWidth - 1 - nRotY;
        auto* pLine = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const int nSensorY = vecRotX[x];
            // The scale comes from the width alone, so a picture taller than 256 * scale has rows
            // that fall off the frame.
            if (!ThermalFrame::isInFrame(nSensorX, nSensorY)) {
                continue;
            }
            const float t = temps[static_cast<std::size_t>(nSensorY) * ThermalFrame::kWidth +
                                  static_cast<std::size_t>(nSensorX)];
            if (t < fMinTemp || t > fMaxTemp) {
                const int g = greyLevel(pLine[x]);
                pLine[x] = qRgba(g, g, g, 255);
            }
        }
    }
    return result;
}

void TempValueThread::slot_getTempValue(uint8_t* pTempData, CorrectTemp* pCorrectTemp) {
    // Only this thread takes the lock, so scans run one after another and each is answered.
    QMutexLocker locker(&m_mutex);
    float fMax = 0.0f;
    float fMin = 0.0f;
    if (pTempData != nullptr) {
        scanFrame(pTempData, pCorrectTemp, g_nTempUnitType.load(), &fMax, &fMin);
    }
    // Released before the signal, so directly connected receivers don't run under this
    // non-recursive mutex.
    locker.unlock();
    emit signal_setTempValueData(fMax, fMin);
}
