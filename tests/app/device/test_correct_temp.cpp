// Temperature correction with the per-device tables, and its whole-frame cache.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "AppPaths.h"
#include "CorrectTemp.h"
#include "irtemp.h"
#include "scoped_thread.h"

namespace {

// A file that cannot be opened gives an empty vector. The byte count is halved rounding down, so
// an odd last byte is dropped: 101 bytes become 50 words and the copy takes 100.
std::vector<uint16_t> fileWords(const QString& sPath) {
    QFile file(sPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray data = file.readAll();
    std::vector<uint16_t> words(static_cast<std::size_t>(data.size()) / 2);
    std::memcpy(words.data(), data.constData(), words.size() * 2);
    return words;
}

// Reference result taken straight from the SDK, where 0 means success; on failure the input
// temperature comes back, as CorrectTemp is expected to do. The tests set only distance,
// emissivity and fTa on CorrectTemp, so 0.45f and 25.0f must match what it uses for the other two,
// or the bitwise comparisons can fail.
float direct(const std::vector<uint16_t>& table, float fDistance, float fEmissivity, float fTa,
             float fTemp, bool* pbOk) {
    const env_param env = {fDistance, fEmissivity, 0.45f, fTa, 25.0f};
    float fOut = fTemp;
    *pbOk = enhance_distance_temp_correct(&env, table.data(), static_cast<uint32_t>(table.size()),
                                          fTemp, &fOut) == 0;
    return *pbOk ? fOut : fTemp;
}

// Stricter than EXPECT_FLOAT_EQ, which tolerates 4 ULPs: here 0.0f and -0.0f differ, while two
// NaNs with the same bits are equal.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// An application directory of its own with copies of the shipped tables.
class CorrectTempTest : public testing::Test {
protected:
    // Tests delete and truncate tables, so they work on copies and leave the source tree alone. A
    // failed ASSERT here makes GoogleTest skip the test body.
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        for (const char* pDevice : {"device01", "device02"}) {
            const QString sDir = m_root.filePath(QStringLiteral("config/tpform/") + pDevice);
            ASSERT_TRUE(QDir().mkpath(sDir));
            for (const char* pFile : {"highF.bin", "lowF.bin"}) {
                ASSERT_TRUE(QFile::copy(
                    QStringLiteral(VEXMOR_SOURCE_DIR "/config/tpform/") + pDevice + "/" + pFile,
                    sDir + "/" + pFile));
            }
        }
        AppPaths::setRootDir(m_root.path());
    }
    // The root set in SetUp outlives the fixture object, whose temporary directory is deleted with
    // m_root; without this reset later tests would look in a directory that is gone.
    void TearDown() override { AppPaths::setRootDir(QString()); }
    QString table(const char* pDevice, const char* pFile) const {
        return m_root.filePath(QStringLiteral("config/tpform/") + pDevice + "/" + pFile);
    }
    QTemporaryDir m_root;
};

}  // namespace

TEST_F(CorrectTempTest, NothingLoadedPassesTemperaturesThrough) {
    CorrectTemp correct;
    float fOut = 0.0f;
    EXPECT_FALSE(correct.GetCorrectTemp(36.5f, &fOut));
    EXPECT_FLOAT_EQ(fOut, 36.5f);
    const uint16_t raw[2] = {19401, 0};
    float out[2];
    EXPECT_FALSE(correct.GetCorrectTempFrame(raw, 2, out));
    EXPECT_TRUE(sameBits(out[0], CorrectTemp::RawToCelsius(19401)));
    EXPECT_FALSE(correct.GetTempCorrectTable(2));
}

TEST_F(CorrectTempTest, RangeSelectsTheTableOfTheDevice) {
    const auto high = fileWords(table("device01", "highF.bin"));
    const auto low = fileWords(table("device01", "lowF.bin"));
    // Also catches both files being unreadable, since two empty vectors would be equal.
    ASSERT_NE(high, low);
    CorrectTemp correct;
    ASSERT_TRUE(correct.GetTempCorrectTable(1));
    correct.SetDistance(3.0f);
    correct.SetEmissivity(0.9f);
    correct.SetAtmosphericTemp(20.0f);
    bool bOk = false;
    const float temps[] = {-10.0f, 25.0f, 36.5f, 120.0f};
    int nDiffering = 0;
    for (float fTemp : temps) {
        float fHigh = 0.0f;
        float fLow = 0.0f;
        // Both tables come from the single load above, so switching the range needs no reload: 1
        // picks highF.bin and 0 picks lowF.bin.
        correct.SetTempRange(1);
        EXPECT_TRUE(correct.GetCorrectTemp(fTemp, &fHigh));
        EXPECT_TRUE(sameBits(fHigh, direct(high, 3.0f, 0.9f, 20.0f, fTemp, &bOk))) << fTemp;
        EXPECT_TRUE(bOk);
        correct.SetTempRange(0);
        EXPECT_TRUE(correct.GetCorrectTemp(fTemp, &fLow));
        EXPECT_TRUE(sameBits(fLow, direct(low, 3.0f, 0.9f, 20.0f, fTemp, &bOk))) << fTemp;
        EXPECT_TRUE(bOk);
        // The tables may agree at some temperatures, so one differing result out of the four is
        // enough.
        nDiffering += sameBits(fHigh, fLow) ? 0 : 1;
    }
    EXPECT_GT(nDiffering, 0);  // the two tables really give different results
    // A range without a table passes temperatures through.
    correct.SetTempRange(5);
    float fOut = 0.0f;
    EXPECT_FALSE(correct.GetCorrectTemp(36.5f, &fOut));
    EXPECT_FLOAT_EQ(fOut, 36.5f);

    // Device type 0 reads device02; an unknown type changes nothing.
    const auto low2 = fileWords(table("device02", "lowF.bin"));
    ASSERT_TRUE(correct.GetTempCorrectTable(0));
    // The range is still 5 from the step above and has to be put back to one with a table.
    // Distance, emissivity and atmospheric temperature are not set again, so the comparison below
    // also shows that they survive a load.
    correct.SetTempRange(0);
    EXPECT_FALSE(correct.GetTempCorrectTable(2));
    EXPECT_TRUE(correct.GetCorrectTemp(36.5f, &fOut));
    EXPECT_TRUE(sameBits(fOut, direct(low2, 3.0f, 0.9f, 20.0f, 36.5f, &bOk)));
}

TEST_F(CorrectTempTest, FailedCorrectionGivesTheUncorrectedValueAndFalse) {
    CorrectTemp correct;
    ASSERT_TRUE(correct.GetTempCorrectTable(1));
    correct.SetTempRange(1);
    // The table is already loaded, so the false below comes from the correction itself and not
    // from a missing table.
    correct.SetEmissivity(0.0f);  // outside what the SDK accepts
    float fOut = 0.0f;
    EXPECT_FALSE(correct.GetCorrectTemp(36.5f, &fOut));
    EXPECT_FLOAT_EQ(fOut, 36.5f);
    const uint16_t raw[1] = {19401};
    EXPECT_FALSE(correct.GetCorrectTempFrame(raw, 1, &fOut));
    EXPECT_TRUE(sameBits(fOut, CorrectTemp::RawToCelsius(19401)));
}

TEST_F(CorrectTempTest, DamagedOrMissingFilesLeaveTheTablesInUse) {
    CorrectTemp correct;
    ASSERT_TRUE(correct.GetTempCorrectTable(1));
    correct.SetTempRange(1);
    float fBefore = 0.0f;
    ASSERT_TRUE(correct.GetCorrectTemp(36.5f, &fBefore));

    // device02: a good highF.bin but a missing lowF.bin must not replace device01's high table.
    QFile::remove(table("device02", "lowF.bin"));
    EXPECT_FALSE(correct.GetTempCorrectTable(0));
    // A table cut shorter than its header says, an odd length, an empty file.
    const QByteArray whole = [&] {
        // Read from device01 because device02's copy has just been removed.
        QFile f(table("device01", "lowF.bin"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // A table longer than the largest the format has (a whole table with two bytes more).
    ASSERT_EQ(whole.size(), IRTEMP_CORRECT_TABLE_WORDS * 2);
    for (const QByteArray& bad : {whole.left(whole.size() - 2), whole.left(101), QByteArray(),
                                  whole + QByteArray(2, '\0')}) {
        QFile f(table("device02", "lowF.bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bad);
        f.close();
        EXPECT_FALSE(correct.GetTempCorrectTable(0)) << bad.size();
    }
    // A huge (sparse) file is refused before it is read.
    {
        QFile f(table("device02", "lowF.bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(whole);
        // The file still begins with a whole valid table, so only its size can give it away. The
        // shift needs qint64, as 3 << 30 (3221225472) does not fit an int.
        ASSERT_TRUE(f.resize(qint64(3) << 30));
    }
    EXPECT_FALSE(correct.GetTempCorrectTable(0));
    float fAfter = 0.0f;
    EXPECT_TRUE(correct.GetCorrectTemp(36.5f, &fAfter));
    EXPECT_TRUE(sameBits(fBefore, fAfter));
}

TEST_F(CorrectTempTest, FrameCacheEqualsDirectCallsOnEveryRawCode) {
    CorrectTemp correct;
    ASSERT_TRUE(correct.GetTempCorrectTable(1));
    correct.SetTempRange(1);
    // A frame holding every raw code from -40 to 400 degrees C and random codes beyond.
    std::vector<uint16_t> frame(256 * 192);
    std::mt19937 random(3);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        // Raw codes count 1/64 K: 14921 / 64 - 273.15 is about -40.0, and 28160 = 440 x 64 codes
        // reach 43080, just under 400. The remaining 20992 pixels take the low 16 bits of a
        // generator with a fixed seed, so each run sees the same frame.
        frame[i] = i < 28160 ? static_cast<uint16_t>(14921 + i) : static_cast<uint16_t>(random());
    }
    std::vector<float> out(frame.size());
    for (int nPass = 0; nPass < 2; ++nPass) {
        if (nPass == 1) {
            correct.SetDistance(2.5f);  // a new parameter set must not reuse the old results
            correct.SetAtmosphericTemp(10.0f);
        }
        correct.GetCorrectTempFrame(frame.data(), frame.size(), out.data());
        int nMismatch = 0;
        for (std::size_t i = 0; i < frame.size(); ++i) {
            float fDirect = 0.0f;
            correct.GetCorrectTemp(CorrectTemp::RawToCelsius(frame[i]), &fDirect);
            // Counted rather than expected one by one, as a broken cache could otherwise print up
            // to 49152 failures per pass.
            nMismatch += sameBits(out[i], fDirect) ? 0 : 1;
        }
        EXPECT_EQ(nMismatch, 0) << "pass " << nPass;
    }
}

TEST_F(CorrectTempTest, ParameterChangesWhileAWorkerCorrects) {
    CorrectTemp correct;
    ASSERT_TRUE(correct.GetTempCorrectTable(1));
    std::vector<uint16_t> frame(256 * 192);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] = static_cast<uint16_t>(17000 + i % 4000);
    }
    std::atomic<bool> bStop{false};
    std::atomic<int> nFrames{0};
    // The lambda captures by reference, so everything it uses is declared before the worker and
    // outlives it. Only the CorrectTemp object is changed from both sides; the output buffer
    // belongs to the worker.
    test_support::ScopedThread worker([&] {
        std::vector<float> out(frame.size());
        float fOut = 0.0f;
        while (!bStop.load()) {
            correct.GetCorrectTempFrame(frame.data(), frame.size(), out.data());
            correct.GetCorrectTemp(30.0f, &fOut);
            ++nFrames;
        }
    });
    // An ASSERT failing in the loop below returns before bStop is set there, and the worker would
    // then spin on; this callback gives it another way to stop.
    worker.setUnblock([&] { bStop = true; });
    for (int i = 0; i < 200; ++i) {
        correct.SetDistance(0.3f + (i % 10) * 0.4f);
        correct.SetEmissivity(0.5f + (i % 5) * 0.1f);
        correct.SetTempRange(i % 2);
        if (i % 50 == 0) {
            // Loads at i = 0, 50, 100 and 150, alternating device types 1, 0, 1, 0, so tables are
            // replaced while frames are being corrected.
            ASSERT_TRUE(correct.GetTempCorrectTable(i % 100 == 0 ? 1 : 0));
        }
    }
    // The 200 changes may finish before the worker has even started; waiting for three rounds
    // makes sure it really ran.
    while (nFrames.load() < 3) {
        std::this_thread::yield();
    }
    bStop = true;
    worker.join();
}
