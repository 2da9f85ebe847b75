#pragma once

#include "sdk_log.h"

extern sdklog::Registry g_iruvc_log;

#define IRUVC_DEBUG(format, ...) \
    SDK_LOG(g_iruvc_log, debug, "vuroruru", "debug", format, ##__VA_ARGS__)
#define IRUVC_ERROR(format, ...) \
    SDK_LOG(g_iruvc_log, error, "vuroruru", "error", format, ##__VA_ARGS__)
// As above, with the function name of the prefix given: shared code reports on behalf of the
// public operation that called it.
#define IRUVC_DEBUG_AS(function, format, ...) \
    SDK_LOG_AS(g_iruvc_log, debug, "vuroruru", "debug", function, format, ##__VA_ARGS__)
#define IRUVC_ERROR_AS(function, format, ...) \
    SDK_LOG_AS(g_iruvc_log, error, "vuroruru", "error", function, format, ##__VA_ARGS__)
