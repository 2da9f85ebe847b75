/* Camera-module command library: log and version functions. */
#ifndef VEXMOR_IRCMD_H
#define VEXMOR_IRCMD_H

#include "ircam.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Level 0: debug and errors; 1: errors only; other: silent. Silent before any registration. */
void ircmd_log_register(int level, ir_log_callback callback, void* user_data);
const char* ircmd_version(void);
const char* ircmd_version_number(void);

#ifdef __cplusplus
}
#endif

#endif
