/*
 * Declares the library's shared log registry and wraps its debug and error output in macros.
 */
#pragma once

#include "sdk_log.h"

extern sdklog::Registry g_irparse_log;

#define IRPARSE_DEBUG(format, ...) \
    SDK_LOG(g_irparse_log, debug, "dudazuvazo", "debug", format, ##__VA_ARGS__)
#define IRPARSE_ERROR(format, ...) \
    SDK_LOG(g_irparse_log, error, "dudazuvazo", "error", format, ##__VA_ARGS__)
