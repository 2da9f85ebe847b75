// A correction-table file of arbitrary content as both tables of a device, then corrections and
// a frame through the cache.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "AppPaths.h"
#include "CorrectTemp.h"

// The first call makes a temporary directory and points AppPaths at it; later calls reuse that
// directory and overwrite both files. The results are not checked, so a failure shows only as a
// crash or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    static QTemporaryDir* pRoot = [] {
        auto* p = new QTemporaryDir();
        QDir().mkpath(p->filePath("config/tpform/device01"));
        AppPaths::setRootDir(p->path());
        return p;
    }();
    const QByteArray content(reinterpret_cast<const char*>(pData), static_cast<int>(nSize));
    for (const char* pName : {"highF.bin", "lowF.bin"}) {
        QFile file(pRoot->filePath(QStringLiteral("config/tpform/device01/") + pName));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return 0;
        }
        // The QFile closes at the end of each pass, which flushes the content to disk before
        // GetTempCorrectTable runs.
        file.write(content);
    }
    CorrectTemp correct;
    correct.GetTempCorrectTable(1);
    float fOut = 0.0f;
    for (int nRange : {0, 1}) {
        correct.SetTempRange(nRange);
        correct.GetCorrectTemp(36.5f, &fOut);
        correct.GetCorrectTemp(-40.0f, &fOut);
        correct.GetCorrectTemp(500.0f, &fOut);
    }
    // Range 1 is still selected from the loop above. The samples include both ends of uint16_t.
    std::vector<uint16_t> raw = {0, 1, 17000, 19401, 30000, 65535};
    std::vector<float> out(raw.size());
    correct.GetCorrectTempFrame(raw.data(), raw.size(), out.data());
    return 0;
}
