/*
 * Registers the frame and colour types with Qt once per process; a thread calling during the first
 * registration waits until it is complete.
 */
#include "DeviceMetaTypes.h"

#include <QImage>
#include <QPixmap>
#include <mutex>

void registerDeviceMetaTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<uint8_t*>("uint8_t*");
        qRegisterMetaType<BasicParameter*>("BasicParameter*");
        qRegisterMetaType<PublicDefsData::ColorizeType>("PublicDefsData::ColorizeType");
        qRegisterMetaType<int64_t>("int64_t");
        qRegisterMetaType<QImage>("QImage");
    });
}
