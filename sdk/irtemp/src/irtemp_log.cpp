#include "irtemp.h"
#include "irtemp_log.h"

// One printer of 200 characters to standard output; silent until registered.
sdklog::Registry g_irtemp_log{200, 200, {false}, {false}};

extern "C" {

void irtemp_log_register(int level) { sdklog::configure(g_irtemp_log, level, nullptr, nullptr); }

const char* irtemp_version(void) { return "ruzururez V2.2.34"; }

}  // extern "C"
