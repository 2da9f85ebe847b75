/*
 * Ties the library's debug and error messages to one shared registry, configured through
 * irtemp_log_register.
 */
#pragma once

#include "sdk_log.h"

extern sdklog::Registry g_irtemp_log;

#define IRTEMP_DEBUG(format, ...) \
    SDK_LOG(g_irtemp_log, debug, "ruzururez", "debug", format, ##__VA_ARGS__)
#define IRTEMP_ERROR(format, ...) \
    SDK_LOG(g_irtemp_log, error, "ruzururez", "error", format, ##__VA_ARGS__)
