#include "iruvc.h"
#include "iruvc_log.h"

// One printer of 200 characters for both levels; silent until registered.
sdklog::Registry g_iruvc_log{200, 200, {false}, {false}};

extern "C" {

void iruvc_log_register(int level, ir_log_callback callback) {
    sdklog::configure(g_iruvc_log, level, callback, nullptr);
}

const char* iruvc_version(void) {
    return "vuroruru V2.2.34";
}

const char* iruvc_version_number(void) {
    return "V2.2.34";
}

}  // extern "C"
