/* UVC video layer and the USB command channels: log and version functions. */
#ifndef VEXMOR_IRUVC_H
#define VEXMOR_IRUVC_H

#include "ircam.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Level 0: debug and errors; 1: errors only; other: silent. Silent before any registration. The
 * callback receives a null user pointer. */
void iruvc_log_register(int level, ir_log_callback callback);
const char* iruvc_version(void);
const char* iruvc_version_number(void);

#ifdef __cplusplus
}
#endif

#endif
