#pragma once

#include "sdk_log.h"

extern sdklog::Registry g_ircam_log;

// The handle library has error messages only.
#define IRCAM_ERROR(format, ...) \
    SDK_LOG(g_ircam_log, error, "zezeruda", "error", format, ##__VA_ARGS__)
