#include "irparse.h"
#include "irparse_log.h"

// One printer of 200 characters to standard output; silent until registered.
sdklog::Registry g_irparse_log{200, 200, {false}, {false}};

extern "C" {

void irparse_log_register(int level) { sdklog::configure(g_irparse_log, level, nullptr, nullptr); }

const char* irparse_version(void) { return "dudazuvazo V2.2.34"; }

}  // extern "C"
