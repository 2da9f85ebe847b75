/* Temperature library: log and version functions. */
#ifndef VEXMOR_IRTEMP_H
#define VEXMOR_IRTEMP_H

#ifdef __cplusplus
extern "C" {
#endif

/* Level 0: debug and errors; 1: errors only; other: silent. Lines go to standard output. */
void irtemp_log_register(int level);
const char* irtemp_version(void);

#ifdef __cplusplus
}
#endif

#endif
