#include "iruart.h"
#include "iruart_log.h"

// One printer of 400 characters for both levels; debug and errors print until registered.
sdklog::Registry g_iruart_log{400, 400, {true}, {true}};

extern "C" {

void iruart_log_register(int level, ir_log_callback callback, void* user_data) {
    sdklog::configure(g_iruart_log, level, callback, user_data);
}

const char* iruart_version(void) { return "zuvovovur V2.2.34"; }

const char* iruart_version_number(void) { return "V2.2.34"; }

}  // extern "C"
