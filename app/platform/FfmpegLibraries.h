// FFmpeg's libraries (formats, codecs, utilities, scaling) are loaded when the program first plays,
// records, streams or reads a video, not with the program: they and the hundred-odd libraries they
// need in turn would take a good part of every start, and many runs never touch a video. The
// functions the program calls are reached through `ffmpeg::name(...)`, with the declarations of
// the headers the program was built with; the libraries loaded are those of the headers' major
// versions ("libavformat.so.59" for FFmpeg 5.1).
//
// Every piece of code that opens something through them first calls ffmpeg::load() and gives up
// as on any other failure to open when it is false; the calls are only valid after a true load().
// A freeing path that can run when nothing was ever opened asks ffmpeg::loaded() first.
#pragma once

#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

// The functions called, with the library that defines each.
#define VEXMOR_FFMPEG_FUNCTIONS(X)              \
    X(avutil, av_dict_free)                     \
    X(avutil, av_dict_set)                      \
    X(avutil, av_frame_alloc)                   \
    X(avutil, av_frame_free)                    \
    X(avutil, av_frame_get_buffer)              \
    X(avutil, av_frame_make_writable)           \
    X(avutil, av_frame_unref)                   \
    X(avutil, av_free)                          \
    X(avutil, av_freep)                         \
    X(avutil, av_malloc)                        \
    X(avutil, av_opt_set)                       \
    X(avutil, av_rescale_q)                     \
    X(avutil, av_strdup)                        \
    X(avcodec, av_packet_alloc)                 \
    X(avcodec, av_packet_free)                  \
    X(avcodec, av_packet_rescale_ts)            \
    X(avcodec, av_packet_unref)                 \
    X(avcodec, avcodec_alloc_context3)          \
    X(avcodec, avcodec_find_decoder)            \
    X(avcodec, avcodec_find_encoder)            \
    X(avcodec, avcodec_flush_buffers)           \
    X(avcodec, avcodec_free_context)            \
    X(avcodec, avcodec_open2)                   \
    X(avcodec, avcodec_parameters_from_context) \
    X(avcodec, avcodec_parameters_to_context)   \
    X(avcodec, avcodec_receive_frame)           \
    X(avcodec, avcodec_receive_packet)          \
    X(avcodec, avcodec_send_frame)              \
    X(avcodec, avcodec_send_packet)             \
    X(avformat, av_find_input_format)           \
    X(avformat, av_interleaved_write_frame)     \
    X(avformat, av_read_frame)                  \
    X(avformat, av_write_trailer)               \
    X(avformat, avformat_alloc_context)         \
    X(avformat, avformat_alloc_output_context2) \
    X(avformat, avformat_close_input)           \
    X(avformat, avformat_find_stream_info)      \
    X(avformat, avformat_free_context)          \
    X(avformat, avformat_new_stream)            \
    X(avformat, avformat_open_input)            \
    X(avformat, avformat_seek_file)             \
    X(avformat, avformat_write_header)          \
    X(avformat, avio_alloc_context)             \
    X(avformat, avio_closep)                    \
    X(avformat, avio_context_free)              \
    X(avformat, avio_open)                      \
    X(swscale, sws_freeContext)                 \
    X(swscale, sws_getCachedContext)            \
    X(swscale, sws_getContext)                  \
    X(swscale, sws_scale)

namespace ffmpeg {

// Loads the libraries and looks up every function once for the process; true when all are there
// (now or from an earlier call). A library that cannot be loaded, is of another major version or
// lacks a function is logged once and leaves every later call false. Any thread may call it.
bool load();

// True once a load() has succeeded: a freeing path that may run before any load asks this first.
bool loaded();

// True once a load() has finished and failed (false while none has finished).
bool loadFailed();

// Starts a load() on a thread of its own and returns at once: a page that will soon need FFmpeg
// calls it when it opens, so that the libraries (a few hundred milliseconds of the processor) are
// in place before a click needs them, and the GUI thread never waits for them. A load() that
// comes while this one runs waits for its result. Only the first call starts anything; the
// thread is joined when the program ends. Any thread may call it.
void loadInBackground();

// Tests: the file to load in place of the library `pLibrary` ("avutil", "avcodec", "avformat" or
// "swscale"); it takes effect only if set before the first load().
void setLibraryFileForTest(const char* pLibrary, const QString& sFile);

// The file of FFmpeg's library `pName` ("avformat") of major version `nMajor`:
// "libavformat.so.59".
QString libraryFile(const char* pName, unsigned nMajor);

// Opens `sName` for good and checks that `pVersionSymbol` (an FFmpeg `*_version` function) gives
// the major version `nMajor`; nullptr, with a warning that says what is then unavailable
// (`sWhatFails`), when the library is missing, is not FFmpeg's or is of another version.
void* openLibrary(const QString& sName, const char* pVersionSymbol, unsigned nMajor,
                  const char* pWhatFails);

namespace detail {
struct Functions {
#define VEXMOR_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
    VEXMOR_FFMPEG_FUNCTIONS(VEXMOR_FFMPEG_POINTER)
#undef VEXMOR_FFMPEG_POINTER
};
extern Functions g_functions;
}  // namespace detail

// ffmpeg::avformat_open_input(...) and so on: the loaded function, called with the parameter types
// of its declaration.
#define VEXMOR_FFMPEG_REFERENCE(library, name) \
    inline decltype(&::name)& name = detail::g_functions.name;
VEXMOR_FFMPEG_FUNCTIONS(VEXMOR_FFMPEG_REFERENCE)
#undef VEXMOR_FFMPEG_REFERENCE

}  // namespace ffmpeg
