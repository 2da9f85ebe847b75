// Corrects measured temperatures for object distance, emissivity and atmospheric temperature with
// the SDK's environment correction and the correction table of the camera type and temperature
// range. Used from the GUI thread and from the statistics workers at the same time.
#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CorrectTemp : public QObject {
    Q_OBJECT
public:
    CorrectTemp();
    ~CorrectTemp() override;

    // Loads "highF.bin" (range 1) and "lowF.bin" (range 0) of a device type (1: device01,
    // 0: device02). Both files must be read and be as long as their table header says before
    // either replaces the tables in use; otherwise false and nothing changes.
    bool GetTempCorrectTable(int nDeviceType);
    // Corrects one temperature (degrees Celsius). False, with `fTemp` written unchanged, when no
    // tables are loaded, the range has no table or the SDK cannot correct it.
    bool GetCorrectTemp(float fTemp, float* pfTemp);
    void SetTempRange(int nTempRange);
    void SetDistance(float fDistance);
    void SetEmissivity(float fEmissivity);
    void SetAtmosphericTemp(float fAtmosphericTemp);

    // Raw codes (1/64 K) to corrected degrees Celsius, one cache lookup a value: the cache holds
    // the SDK's result for every raw code under the current table and parameters, filled as codes
    // occur. A value that cannot be corrected comes out uncorrected; true when all were corrected.
    bool GetCorrectTempFrame(const uint16_t* pRaw, std::size_t nCount, float* pfTemp);

    // An independent copy of the current tables, parameters and cache, for a worker that reads it
    // while this object may change or be deleted on the GUI thread. It shares the tables and the
    // cache (both safe to share), never this object's later settings.
    std::unique_ptr<CorrectTemp> Snapshot();

    // float(raw) x 0.015625 in single precision, minus 273.15 in double, as a float.
    static float RawToCelsius(uint16_t nRaw);

private:
    struct Tables;
    struct Params {
        int nTableIndex = 0;
        float fDistance = 0.3f;
        float fEmissivity = 0.98f;
        float fAtmosphericTemp = 25.0f;
        bool operator==(const Params& other) const;
    };
    struct Cache;

    static bool correct(const Tables* pTables, const Params& params, float fTemp, float* pfTemp);

    // Guards the members below; held only to copy or swap them, never during a correction.
    QMutex m_mutex;
    std::shared_ptr<const Tables> m_pTables;
    Params m_params;
    std::shared_ptr<Cache> m_pCache;
};
