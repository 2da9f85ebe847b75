// Whole-frame statistics of a view cell, off the GUI thread: the highest and lowest temperature of
// a 256 x 192 frame in the current unit, for the isotherm ruler. Also the isotherm display of a
// photo: its picture with every pixel whose temperature lies outside a range turned grey.
#pragma once

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QThread>

#include <cstdint>
#include <vector>

class CorrectTemp;

class TempValueThread : public QObject {
    Q_OBJECT

public:
    // Created without parent and moved to a thread of its own, started at once.
    TempValueThread();
    // Quits the thread and waits for it, so no scan outlives the worker.
    ~TempValueThread() override;

    QThread* thread() const { return m_pThread; }

    // Every temperature of a frame (98304 bytes), corrected when pCorrectTemp is given, in the
    // unit id (an unknown id keeps Celsius), in buffer order.
    static std::vector<float> frameTemperatures(const uint8_t* pTempData, CorrectTemp* pCorrectTemp,
                                                int nTempUnitType);
    // Highest and lowest of frameTemperatures().
    static void scanFrame(const uint8_t* pTempData, CorrectTemp* pCorrectTemp, int nTempUnitType,
                          float* pfMax, float* pfMin);

    // Isotherm greying of a picture laid over the turned frame (width 192 * scale): a pixel whose
    // frame temperature (from `temps`, frameTemperatures() of the frame) is below fMinTemp or
    // above fMaxTemp turns grey; pixels inside the range, bounds included, or mapping outside the
    // frame keep their colour.
    static QImage isothermImage(const QImage& image, const std::vector<float>& temps,
                                float fMaxTemp, float fMinTemp);
    // The grey level of a colour: (11 red + 16 green + 5 blue) >> 5.
    static int greyLevel(QRgb rgb);

signals:
    void signal_setTempValueData(float fMaxValue, float fMinValue);

public slots:
    // Runs on the worker's thread; answers every request.
    void slot_getTempValue(uint8_t* pTempData, CorrectTemp* pCorrectTemp);

private:
    QThread* m_pThread;
    QMutex m_mutex;
};
