// The whole-frame statistics worker and the isotherm greying of a photo.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <cmath>
#include <memory>

#include "AppPaths.h"
#include "AppSettings.h"
#include "CorrectTemp.h"
#include "TempValueThread.h"
#include "view_cell_support.h"
#include "ThermalFrameMath.h"
#include "view_test_support.h"

namespace {

class TempValueWorker : public testing::Test {
protected:
    void SetUp() override { ensureViewTestApp(); }
    void TearDown() override {
        g_nTempUnitType = 0;
        AppPaths::setRootDir(QString());
    }
};

// Celsius of a raw value, worked out independently of the code under test.
double celsius(uint16_t raw) {
    return raw / 64.0 - 273.15;
}

TEST_F(TempValueWorker, ExtremesOfGeneratedFramesInEachUnit) {
    struct Frame {
        const char* name;
        std::function<uint16_t(int, int)> fn;
        uint16_t rawMax;
        uint16_t rawMin;
    };
    const Frame frames[] = {
        {"flat", [](int, int) { return uint16_t(19200); }, 19200, 19200},
        {"gradient", [](int x, int y) { return uint16_t(17000 + x * 3 + y * 5); },
         17000 + 765 + 955, 17000},
        {"hot and cold corners",
         [](int x, int y) {
             return uint16_t(x == 255 && y == 191 ? 40000 : x == 0 && y == 0 ? 1 : 18000);
         },
         40000, 1},
    };
    for (const Frame& f : frames) {
        const std::vector<uint8_t> frame = makeFrame(f.fn);
        for (int nUnit : {0, 1, 2, 9}) {
            float fMax = 0, fMin = 0;
            TempValueThread::scanFrame(frame.data(), nullptr, nUnit, &fMax, &fMin);
            auto unit = [&](double c) {
                return nUnit == 1 ? c + 273.15 : nUnit == 2 ? c * 1.8 + 32 : c;  // 9 keeps Celsius
            };
            EXPECT_NEAR(fMax, unit(celsius(f.rawMax)), 1e-3) << f.name << " unit " << nUnit;
            EXPECT_NEAR(fMin, unit(celsius(f.rawMin)), 1e-3) << f.name << " unit " << nUnit;
        }
    }
}

TEST_F(TempValueWorker, CorrectionWithTheShippedTablesReachesEveryValue) {
    AppPaths::setRootDir(QStringLiteral(VEXMOR_SOURCE_DIR));
    CorrectTemp correct;
    ASSERT_TRUE(correct.GetTempCorrectTable(1));
    correct.SetEmissivity(0.5f);
    correct.SetDistance(2.0f);
    const std::vector<uint8_t> frame =
        makeFrame([](int x, int y) { return rawOfCelsius(20.0 + x * 0.1 + y * 0.05); });
    float fMax = 0, fMin = 0;
    TempValueThread::scanFrame(frame.data(), &correct, 0, &fMax, &fMin);
    float fExpectMax = 0, fExpectMin = 0;
    ASSERT_TRUE(correct.GetCorrectTemp(
        ThermalFrame::rawToCelsius(ThermalFrame::rawAt(frame.data(), 255, 191)), &fExpectMax));
    ASSERT_TRUE(correct.GetCorrectTemp(
        ThermalFrame::rawToCelsius(ThermalFrame::rawAt(frame.data(), 0, 0)), &fExpectMin));
    EXPECT_FLOAT_EQ(fMax, fExpectMax);
    EXPECT_FLOAT_EQ(fMin, fExpectMin);
    EXPECT_GT(
        std::fabs(fMax - ThermalFrame::rawToCelsius(ThermalFrame::rawAt(frame.data(), 255, 191))),
        1.0f);  // the correction changed the value

    // A snapshot keeps the settings of its time; later changes of the original do not reach it.
    std::unique_ptr<CorrectTemp> pSnapshot = correct.Snapshot();
    correct.SetEmissivity(1.0f);
    float fSnapMax = 0, fSnapMin = 0;
    TempValueThread::scanFrame(frame.data(), pSnapshot.get(), 0, &fSnapMax, &fSnapMin);
    EXPECT_FLOAT_EQ(fSnapMax, fMax);
    TempValueThread::scanFrame(frame.data(), &correct, 0, &fSnapMax, &fSnapMin);
    EXPECT_NE(fSnapMax, fMax);
}

TEST_F(TempValueWorker, AnswersEveryRequestOnItsOwnThread) {
    TempValueThread worker;
    QSignalSpy spy(&worker, &TempValueThread::signal_setTempValueData);
    const std::vector<uint8_t> a = makeFrame([](int x, int) { return uint16_t(18000 + x); });
    const std::vector<uint8_t> b = makeFrame([](int, int y) { return uint16_t(19000 + y); });
    g_nTempUnitType = 1;
    // Two requests queued back to back: both are answered, in order.
    QMetaObject::invokeMethod(&worker, "slot_getTempValue", Qt::QueuedConnection,
                              Q_ARG(uint8_t*, const_cast<uint8_t*>(a.data())),
                              Q_ARG(CorrectTemp*, nullptr));
    QMetaObject::invokeMethod(&worker, "slot_getTempValue", Qt::QueuedConnection,
                              Q_ARG(uint8_t*, const_cast<uint8_t*>(b.data())),
                              Q_ARG(CorrectTemp*, nullptr));
    ASSERT_TRUE(processUntil([&] { return spy.count() >= 2; }));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_NEAR(spy.at(0).at(0).toFloat(), celsius(18255) + 273.15, 1e-3);
    EXPECT_NEAR(spy.at(1).at(1).toFloat(), celsius(19000) + 273.15, 1e-3);
    EXPECT_NE(worker.thread(), QThread::currentThread());
}

TEST_F(TempValueWorker, IsothermGreysOutsideTheRangeAndKeepsTheBounds) {
    // 288 x 384 picture over the turned frame (scale 1.5). Frame column 255 - y', row x'.
    const std::vector<uint8_t> frame = makeFrame([](int x, int) {
        return x >= 200 ? rawOfCelsius(50.0) : x >= 100 ? rawOfCelsius(30.0) : rawOfCelsius(10.0);
    });
    const std::vector<float> temps = TempValueThread::frameTemperatures(frame.data(), nullptr, 0);
    const float f30 = temps[100];
    const float f10 = temps[0];
    QImage image(288, 400, QImage::Format_ARGB32);  // taller than the frame: the rest stays
    image.fill(QColor(255, 0, 0));
    for (int y = 0; y < 400; ++y) {
        image.setPixel(0, y, qRgb(255, 255, 255));  // white greys to white
    }
    const QImage grey = TempValueThread::isothermImage(image, temps, f30, f10);
    struct Case {
        int y;
        bool bGrey;
    };
    // Display row y -> frame column 255 - trunc(y / 1.5).
    const Case cases[] = {
        {0, true},     // column 255: 50 degrees, above the range
        {83, true},    // column 200
        {84, false},   // column 199: 30 degrees, the upper bound itself
        {233, false},  // column 100
        {234, false},  // column 99: 10 degrees, the lower bound itself
        {383, false},  // column 0
        {384, false},  // below the frame: left as it is
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grey.pixel(10, c.y), c.bGrey ? qRgba(87, 87, 87, 255) : qRgb(255, 0, 0))
            << "row " << c.y;
        EXPECT_EQ(grey.pixel(0, c.y), qRgb(255, 255, 255)) << "row " << c.y;
    }
    // Narrower range: 10 degrees is now below it.
    const QImage narrow = TempValueThread::isothermImage(image, temps, f30, f30);
    EXPECT_EQ(narrow.pixel(10, 383), qRgba(87, 87, 87, 255));
    EXPECT_EQ(TempValueThread::greyLevel(qRgb(0, 255, 0)), 127);
    EXPECT_EQ(TempValueThread::greyLevel(qRgb(0, 0, 255)), 39);
}

}  // namespace
