/*
 * Shorthand for printf-style messages that go to one shared registry at debug or error level.
 */
#pragma once

#include "sdk_log.h"

extern sdklog::Registry g_iruart_log;

#define IRUART_DEBUG(format, ...) \
    SDK_LOG(g_iruart_log, debug, "zuvovovur", "debug", format, ##__VA_ARGS__)
#define IRUART_ERROR(format, ...) \
    SDK_LOG(g_iruart_log, error, "zuvovovur", "error", format, ##__VA_ARGS__)
