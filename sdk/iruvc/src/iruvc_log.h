#pragma once

#include "sdk_log.h"

extern sdklog::Registry g_iruvc_log;

#define IRUVC_DEBUG(format, ...) \
    SDK_LOG(g_iruvc_log, debug, "vuroruru", "debug", format, ##__VA_ARGS__)
#define IRUVC_ERROR(format, ...) \
    SDK_LOG(g_iruvc_log, error, "vuroruru", "error", format, ##__VA_ARGS__)
