// Printers shared by the SDK libraries. Each library owns one Registry: its callback, user pointer,
// printer buffer sizes and which of its two printers (debug, error) are live. A log line is
// formatted only when its printer is live; a message longer than the printer's buffer is cut.
#pragma once

#include <atomic>
#include <cstddef>

#include "ircam.h"

namespace sdklog {

struct Registry {
    std::size_t debug_buffer;  // characters, terminator included
    std::size_t error_buffer;
    std::atomic<bool> debug_on;
    std::atomic<bool> error_on;
    std::atomic<ir_log_callback> callback{nullptr};
    std::atomic<void*> user{nullptr};
};

// Formats into a zero-filled buffer of `buffer` characters, then hands the text to the callback
// or, without one, writes it to standard output; standard output is flushed in both cases.
void print(Registry& registry, std::size_t buffer, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Installs callback and user unconditionally, then picks the printers: level 0 debug and errors,
// level 1 errors only (debug too when debug_follows_error), any other level nothing.
void configure(Registry& registry, int level, ir_log_callback callback, void* user,
               bool debug_follows_error = false);

// File name without its directories, as the log prefix shows it.
constexpr const char* base_name(const char* path) {
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') {
            name = p + 1;
        }
    }
    return name;
}

}  // namespace sdklog

// SDK_LOG(registry, printer, "library", "level", format, ...) builds the line
// "library level [file:line/function] message\n" and formats it only when the printer is live.
#define SDK_LOG(registry, which, library, word, format, ...)                                 \
    do {                                                                                     \
        if ((registry).which##_on.load(std::memory_order_relaxed)) {                         \
            ::sdklog::print((registry), (registry).which##_buffer,                           \
                            library " " word " [%s:%d/%s] " format "\n",                      \
                            ::sdklog::base_name(__FILE__), __LINE__, __func__, ##__VA_ARGS__); \
        }                                                                                    \
    } while (0)

// SDK_LOG_AS: as SDK_LOG, with the function name of the prefix given by the caller (for shared
// code that reports on behalf of the function that called it).
#define SDK_LOG_AS(registry, which, library, word, function, format, ...)                    \
    do {                                                                                     \
        if ((registry).which##_on.load(std::memory_order_relaxed)) {                         \
            ::sdklog::print((registry), (registry).which##_buffer,                           \
                            library " " word " [%s:%d/%s] " format "\n",                      \
                            ::sdklog::base_name(__FILE__), __LINE__, (function), ##__VA_ARGS__); \
        }                                                                                    \
    } while (0)
