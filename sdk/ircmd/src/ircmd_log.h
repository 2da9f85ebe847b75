#pragma once

#include "sdk_log.h"

extern sdklog::Registry g_ircmd_log;

#define IRCMD_DEBUG(format, ...) \
    SDK_LOG(g_ircmd_log, debug, "zedavovu", "debug", format, ##__VA_ARGS__)
#define IRCMD_ERROR(format, ...) \
    SDK_LOG(g_ircmd_log, error, "zedavovu", "error", format, ##__VA_ARGS__)
