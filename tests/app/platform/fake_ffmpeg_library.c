/* A stand-in for one of FFmpeg's libraries in the loader's tests: it has the version function of
 * the library it stands for and nothing else, so the loader either refuses its version or finds
 * the functions it needs missing. */
#include <libavformat/version_major.h>
#include <libavutil/version.h>

#if defined(FAKE_AVUTIL_OF_ANOTHER_VERSION)
unsigned avutil_version(void) {
    return (unsigned)(LIBAVUTIL_VERSION_MAJOR - 1) << 16;
}
#elif defined(FAKE_AVFORMAT_WITHOUT_FUNCTIONS)
unsigned avformat_version(void) {
    return (unsigned)LIBAVFORMAT_VERSION_MAJOR << 16;
}
#else
#error "say which library the stand-in is"
#endif
