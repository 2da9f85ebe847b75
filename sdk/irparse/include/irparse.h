/* Pixel-format library: log and version functions. */
#ifndef VEXMOR_IRPARSE_H
#define VEXMOR_IRPARSE_H

#ifdef __cplusplus
extern "C" {
#endif

/* Level 0: debug and errors; 1: errors only; other: silent. Lines go to standard output. */
void irparse_log_register(int level);
const char* irparse_version(void);

#ifdef __cplusplus
}
#endif

#endif
