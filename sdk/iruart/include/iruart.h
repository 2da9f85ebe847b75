/* Serial command channel: log and version functions. */
#ifndef VEXMOR_IRUART_H
#define VEXMOR_IRUART_H

#include "ircam.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Level 0: debug and errors; 1: errors only; other: silent. Debug and errors are printed before
 * any registration. */
void iruart_log_register(int level, ir_log_callback callback, void* user_data);
const char* iruart_version(void);
const char* iruart_version_number(void);

#ifdef __cplusplus
}
#endif

#endif
