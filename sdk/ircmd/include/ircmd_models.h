/* The device-model table of the command library: the model names that a module reports as device
 * information item 1, one row per device-model code. Code 0 is "unknown" (no row matched); codes
 * 1 to 9 are the rows below, in order. The names are neutral placeholders of this project, not
 * the names of any real product; the command library, its tests and the simulated module all read
 * this one table, so a name changes here and nowhere else.
 *
 * What the codes change (each command names its own rows):
 *   1, 2      status polling budget raised to 7000 at detection, extra polling time 5000
 *   3, 7, 8   second orientation/stream-source command set
 *   5, 6      gains 0 and 1 only; current device status through a short frame
 *   6         preview start, preview information, bypass of algorithm modules
 *   7         output frame rates 25 and 50 */
#ifndef VEXMOR_IRCMD_MODELS_H
#define VEXMOR_IRCMD_MODELS_H

#define IRCMD_DEVICE_MODEL_UNKNOWN 0
#define IRCMD_DEVICE_MODEL_COUNT 9
/* Item 1 of the device information is 30 bytes; every name is shorter, so it is NUL-terminated. */
#define IRCMD_DEVICE_MODEL_NAME_BYTES 30

#if defined(__GNUC__)
#define IRCMD_MODELS_MAYBE_UNUSED __attribute__((unused))
#else
#define IRCMD_MODELS_MAYBE_UNUSED
#endif

/* Row i (0-based) is device-model code i + 1. Internal linkage: every user gets the same text. */
static const char* const
    ircmd_device_model_names[IRCMD_DEVICE_MODEL_COUNT] IRCMD_MODELS_MAYBE_UNUSED = {
        "VXM-A1 thermal core", /* 1 */
        "VXM-A2 thermal core", /* 2 */
        "VXM-B3 thermal core", /* 3 */
        "VXM-C4 thermal core", /* 4 */
        "VXM-D5 thermal core", /* 5 */
        "VXM-D6 thermal core", /* 6 */
        "VXM-B7 thermal core", /* 7 */
        "VXM-B8 thermal core", /* 8 */
        "VXM-C9 thermal core", /* 9 */
};

#endif
