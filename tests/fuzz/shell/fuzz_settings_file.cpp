// Any bytes as config/config.ini: completing the file and loading every value must not crash,
// every loaded value must land inside its range, and the text written back must read the same.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "AppPaths.h"
#include "AppSettings.h"

namespace {

void check(bool bOk) {
    if (!bOk) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir* s_pDir = new QTemporaryDir();
    AppPaths::setRootDir(s_pDir->path());
    // A fresh settings folder for each input: the copies that damaged inputs set aside
    // (config.ini.unusable_N) would otherwise pile up until no free name is left.
    QDir(s_pDir->path() + QStringLiteral("/config")).removeRecursively();
    QDir(s_pDir->path()).mkpath(QStringLiteral("config"));
    {
        QFile file(AppPaths::settingsFilePath());
        if (!file.open(QIODevice::WriteOnly)) {
            return 0;
        }
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    AppSettings::reloadSettings();

    AppSettings::loadFileSortSettings();
    AppSettings::loadColorizeAndTempUnit();
    AppSettings::loadServerAddress();
    AppSettings::loadMeasureParam();
    const QStringList dirs = AppSettings::readDocumentPaths();
    check(dirs.size() <= 1024);
    check(g_nTempUnitType >= 0 && g_nTempUnitType <= 2);
    check(g_eColorizeType >= 0 && g_eColorizeType <= 9);
    check(g_eFileSortType >= 0 && g_eFileSortType <= 3);
    check(g_eFileSortOrderType >= 0 && g_eFileSortOrderType <= 1);
    check(g_fDistance >= 0.3f && g_fDistance <= 5.0f);
    check(g_fAtmosphericTemp >= -10.0f && g_fAtmosphericTemp <= 50.0f);
    check(g_fEmissivity >= 0.01f && g_fEmissivity <= 1.0f);
    check(g_fEmissivityCustom >= 0.01f && g_fEmissivityCustom <= 1.0f);
    check(g_nEmissivityId >= 0);
    check(!g_sServerAddress.isEmpty());

    // Completing keeps the file readable and adds every key.
    AppSettings::completeSettings();
    auto settings = AppSettings::openSettings();
    if (settings->status() == SettingsFile::NoError) {
        for (const AppSettings::DefaultEntry& entry : AppSettings::defaultEntries()) {
            check(settings->contains(QLatin1String(entry.key)));
        }
    }

    // What is written reads back as the same keys and values.
    SettingsFile parsed(QString{});
    parsed.parse(QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size)));
    SettingsFile again(QString{});
    again.parse(parsed.serialize());
    const QStringList keys = parsed.allKeys();
    check(again.allKeys() == keys);
    for (const QString& sKey : keys) {
        // Compared as text, as a NaN float is not equal to itself.
        const QVariant before = parsed.value(sKey);
        const QVariant after = again.value(sKey);
        check(before.isValid() == after.isValid() && before.userType() == after.userType() &&
              before.toString() == after.toString());
    }
    return 0;
}
