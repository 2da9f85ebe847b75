#pragma once

#include "sdk_log.h"

extern sdklog::Registry g_ircmd_log;

#define IRCMD_DEBUG(format, ...) \
    SDK_LOG(g_ircmd_log, debug, "zedavovu", "debug", format, ##__VA_ARGS__)
#define IRCMD_ERROR(format, ...) \
    SDK_LOG(g_ircmd_log, error, "zedavovu", "error", format, ##__VA_ARGS__)
// The same, naming `function` in the prefix in place of the calling function.
#define IRCMD_DEBUG_AS(function, format, ...) \
    SDK_LOG_AS(g_ircmd_log, debug, "zedavovu", "debug", function, format, ##__VA_ARGS__)
#define IRCMD_ERROR_AS(function, format, ...) \
    SDK_LOG_AS(g_ircmd_log, error, "zedavovu", "error", function, format, ##__VA_ARGS__)
