// Types that travel through queued connections between the camera, playback and GUI threads.
#pragma once

#include <QMetaType>
#include <cstdint>

#include "CameraFrame.h"
#include "PublicDefsData.h"

Q_DECLARE_METATYPE(uint8_t*)
Q_DECLARE_METATYPE(BasicParameter*)
Q_DECLARE_METATYPE(PublicDefsData::ColorizeType)

// Registers them (and int64_t) under the names the signals use; safe to call more than once.
void registerDeviceMetaTypes();
