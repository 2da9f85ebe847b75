/*
 * Corrects temperatures one at a time or a whole frame at once. Setters and the table loader
 * change the settings under the mutex; each correction copies what it needs under that mutex and
 * computes after releasing it. The frame path remembers results per raw code in a cache tagged
 * with the tables and parameters it was made for, so a settings change is noticed by comparison at
 * the next use. Until tables are loaded, values pass through uncorrected.
 */
#include "CorrectTemp.h"

#include <QDebug>
#include <QFile>
#include <QMutexLocker>
#include <array>
#include <atomic>
#include <cstring>

#include "AppPaths.h"
#include "BoundedFileRead.h"
#include "irtemp.h"

struct CorrectTemp::Tables {
    std::array<std::vector<uint16_t>, 2> table;  // [0] lowF.bin, [1] highF.bin
};

// Identical NaN bits compare equal here, so a NaN setting does not force a new cache on every
// frame, as a float comparison would.
bool CorrectTemp::Params::operator==(const Params& other) const {
    // Bitwise, so that a change of -0.0 to 0.0 or a NaN never reuses a stale cache.
    return nTableIndex == other.nTableIndex &&
           std::memcmp(&fDistance, &other.fDistance, sizeof(float)) == 0 &&
           std::memcmp(&fEmissivity, &other.fEmissivity, sizeof(float)) == 0 &&
           std::memcmp(&fAtmosphericTemp, &other.fAtmosphericTemp, sizeof(float)) == 0;
}

// Results for every raw code under one table set and parameter set. An entry is 0 until computed,
// then kComputed | (kCorrected when the SDK succeeded) | the float's bits.
struct CorrectTemp::Cache {
    // Both flags lie above the 32 float bits, so even a result of 0.0f gives a nonzero entry and
    // is not computed again.
    static constexpr uint64_t kComputed = 1ull << 63;
    static constexpr uint64_t kCorrected = 1ull << 62;

    Cache(std::shared_ptr<const Tables> pTablesIn, const Params& paramsIn)
        : pTables(std::move(pTablesIn)),
          params(paramsIn),
          entries(new std::atomic<uint64_t>[65536]) {
        // Entries must start at 0, the "not computed" mark. Relaxed stores suffice because no
        // other thread can reach the cache until it is published under the mutex.
        for (std::size_t i = 0; i < 65536; ++i) {
            entries[i].store(0, std::memory_order_relaxed);
        }
    }
    // Owning the tables keeps their address from being reused while the cache lives, so comparing
    // pointers reliably tells table sets apart.
    std::shared_ptr<const Tables> pTables;
    Params params;
    std::unique_ptr<std::atomic<uint64_t>[]> entries;
};

namespace {

bool readTable(const QString& sPath, std::vector<uint16_t>* pTable) {
    // No table is larger than the header with the version-3 grid.
    QByteArray data;
    const BoundedRead eRead = readBoundedFile(sPath, IRTEMP_CORRECT_TABLE_WORDS * 2, &data);
    if (eRead == BoundedRead::OpenFailed) {
        qDebug() << "Unable to open file" << sPath;
        return false;
    }
    if (eRead == BoundedRead::TooLarge) {
        qDebug() << "Correction table is too large" << sPath;
        return false;
    }
    const std::size_t nWords = static_cast<std::size_t>(data.size()) / 2;
    std::vector<uint16_t> table(nWords);
    if (nWords > 0) {
        std::memcpy(table.data(), data.constData(), nWords * 2);
    }
    uint32_t nNeeded = 0;
    // The word count is checked against UINT32_MAX before it is narrowed for the SDK call. A file
    // longer than its header requires is accepted; an odd byte count is not.
    if (data.size() % 2 != 0 || nWords > UINT32_MAX ||
        correct_table_words_needed(table.data(), static_cast<uint32_t>(nWords), &nNeeded) != 0 ||
        nNeeded > nWords) {
        qDebug() << "Correction table is damaged or too short" << sPath << data.size();
        return false;
    }
    *pTable = std::move(table);
    return true;
}

}  // namespace

CorrectTemp::CorrectTemp() : QObject(nullptr) {}

CorrectTemp::~CorrectTemp() = default;

// Example: 19072 x 0.015625 = 298 K, which gives 24.85 degrees; code 0 gives -273.15.
float CorrectTemp::RawToCelsius(uint16_t nRaw) {
    return static_cast<float>(static_cast<double>(static_cast<float>(nRaw) * 0.015625f) - 273.15);
}

bool CorrectTemp::GetTempCorrectTable(int nDeviceType) {
    qDebug() << "GetTempCorrectTable";
    QString sDir;
    if (nDeviceType == 1) {
        sDir = AppPaths::correctionTableDir() + QStringLiteral("/device01");
    } else if (nDeviceType == 0) {
        sDir = AppPaths::correctionTableDir() + QStringLiteral("/device02");
    } else {
        return false;
    }
    auto pTables = std::make_shared<Tables>();
    if (!readTable(QStringLiteral("%1/%2").arg(sDir, QStringLiteral("highF.bin")),
                   &pTables->table[1]) ||
        !readTable(QStringLiteral("%1/%2").arg(sDir, QStringLiteral("lowF.bin")),
                   &pTables->table[0])) {
        return false;
    }
    // Locked only after both files are read, so corrections never wait for the disk. Snapshots
    // holding the old tables or cache keep them alive.
    QMutexLocker locker(&m_mutex);
    m_pTables = std::move(pTables);
    m_pCache.reset();
    return true;
}

bool CorrectTemp::correct(const Tables* pTables, const Params& params, float fTemp, float* pfTemp) {
    // SetTempRange stores any number, so this check is what keeps the array index within bounds.
    if (pTables != nullptr && (params.nTableIndex == 0 || params.nTableIndex == 1)) {
        const std::vector<uint16_t>& table = pTables->table[params.nTableIndex];
        if (!table.empty()) {
            const env_param env = {params.fDistance, params.fEmissivity, 0.45f,
                                   params.fAtmosphericTemp, 25.0f};
            float fOut = fTemp;
            if (enhance_distance_temp_correct(
                    &env, table.data(), static_cast<uint32_t>(table.size()), fTemp, &fOut) == 0) {
                *pfTemp = fOut;
                return true;
            }
        }
    }
    *pfTemp = fTemp;
    return false;
}

bool CorrectTemp::GetCorrectTemp(float fTemp, float* pfTemp) {
    if (pfTemp == nullptr) {
        return false;
    }
    std::shared_ptr<const Tables> pTables;
    Params params;
    {
        QMutexLocker locker(&m_mutex);
        // The shared pointer keeps these tables alive if a reload swaps them during the
        // correction.
        pTables = m_pTables;
        params = m_params;
    }
    return correct(pTables.get(), params, fTemp, pfTemp);
}

bool CorrectTemp::GetCorrectTempFrame(const uint16_t* pRaw, std::size_t nCount, float* pfTemp) {
    if (pRaw == nullptr || pfTemp == nullptr) {
        return false;
    }
    std::shared_ptr<Cache> pCache;
    {
        QMutexLocker locker(&m_mutex);
        // Setters leave the cache alone; a mismatch is found here and a new cache replaces it. A
        // value changed and restored between two frames therefore keeps the filled cache.
        if (!m_pCache || m_pCache->pTables != m_pTables || !(m_pCache->params == m_params)) {
            m_pCache = std::make_shared<Cache>(m_pTables, m_params);
        }
        pCache = m_pCache;
    }
    bool bAll = true;
    std::atomic<uint64_t>* pEntries = pCache->entries.get();
    for (std::size_t i = 0; i < nCount; ++i) {
        const uint16_t nRaw = pRaw[i];
        uint64_t nEntry = pEntries[nRaw].load(std::memory_order_relaxed);
        if (nEntry == 0) {
            float fOut = 0.0f;
            // Uses the cache's own tables and parameters, not the members, so a setter running
            // meanwhile cannot mix two settings in one cache.
            const bool bOk =
                correct(pCache->pTables.get(), pCache->params, RawToCelsius(nRaw), &fOut);
            uint32_t nBits = 0;
            std::memcpy(&nBits, &fOut, sizeof(nBits));
            // Example: a corrected 25.0f has bits 0x41C80000 and is stored as 0xC000000041C80000.
            // Two threads may compute the same code at once; both work from the same inputs, and
            // flags and value travel in one atomic word.
            nEntry = Cache::kComputed | (bOk ? Cache::kCorrected : 0) | nBits;
            pEntries[nRaw].store(nEntry, std::memory_order_relaxed);
        }
        const uint32_t nBits = static_cast<uint32_t>(nEntry);
        std::memcpy(&pfTemp[i], &nBits, sizeof(nBits));
        // The flag is cached with the value, so a code that failed once makes later frames return
        // false too. An empty frame returns true.
        bAll = bAll && (nEntry & Cache::kCorrected) != 0;
    }
    return bAll;
}

std::unique_ptr<CorrectTemp> CorrectTemp::Snapshot() {
    auto pCopy = std::make_unique<CorrectTemp>();
    QMutexLocker locker(&m_mutex);
    // The cache is made here when missing, so that every snapshot of the same settings fills one.
    if (!m_pCache || m_pCache->pTables != m_pTables || !(m_pCache->params == m_params)) {
        m_pCache = std::make_shared<Cache>(m_pTables, m_params);
    }
    // The copy needs no lock of its own, as no other thread knows it yet.
    pCopy->m_pTables = m_pTables;
    pCopy->m_params = m_params;
    pCopy->m_pCache = m_pCache;
    return pCopy;
}

// Values other than 0 and 1 are kept but turn correction off.
void CorrectTemp::SetTempRange(int nTempRange) {
    QMutexLocker locker(&m_mutex);
    m_params.nTableIndex = nTempRange;
}

void CorrectTemp::SetDistance(float fDistance) {
    QMutexLocker locker(&m_mutex);
    m_params.fDistance = fDistance;
}

void CorrectTemp::SetEmissivity(float fEmissivity) {
    QMutexLocker locker(&m_mutex);
    m_params.fEmissivity = fEmissivity;
}

void CorrectTemp::SetAtmosphericTemp(float fAtmosphericTemp) {
    QMutexLocker locker(&m_mutex);
    m_params.fAtmosphericTemp = fAtmosphericTemp;
}
