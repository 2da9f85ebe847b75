#include "ircmd.h"
#include "ircmd_log.h"

// Silent until registered; debug lines use 200 characters, error lines 400.
sdklog::Registry g_ircmd_log{200, 400, {false}, {false}};

extern "C" {

void ircmd_log_register(int level, ir_log_callback callback, void* user_data) {
    sdklog::configure(g_ircmd_log, level, callback, user_data);
}

const char* ircmd_version(void) { return "zedavovu V2.2.34"; }

const char* ircmd_version_number(void) { return "V2.2.34"; }

}  // extern "C"
