/*
 * Formats log lines and hands them to the registered callback or to standard output, while
 * configure decides which printers the logging macros find live.
 */
#include "sdk_log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace sdklog {

void print(Registry& registry, std::size_t buffer, const char* format, ...) {
    // 400 characters at most: keep it on the stack, zero-filled as the callers expect.
    char small[512] = {};
    std::vector<char> large;
    char* text = small;
    if (buffer > sizeof(small)) {
        large.assign(buffer, '\0');
        text = large.data();
    }
    va_list args;
    va_start(args, format);
    // The limit is the registry's size, not the array's: a buffer of 200 keeps 199 characters and
    // the terminator.
    std::vsnprintf(text, buffer, format, args);
    va_end(args);
    ir_log_callback callback = registry.callback.load(std::memory_order_acquire);
    if (callback != nullptr) {
        callback(text, registry.user.load(std::memory_order_acquire));
    } else {
        // The text may contain percent signs, so it must not serve as the format itself.
        std::printf("%s", text);
    }
    std::fflush(stdout);
}

void configure(Registry& registry, int level, ir_log_callback callback, void* user,
               bool debug_follows_error) {
    // Stored before the callback, so a print that loads the new callback also sees its user
    // pointer.
    registry.user.store(user, std::memory_order_release);
    registry.callback.store(callback, std::memory_order_release);
    bool debug = level == 0 || (level == 1 && debug_follows_error);
    bool error = level == 0 || level == 1;
    registry.debug_on.store(debug, std::memory_order_relaxed);
    registry.error_on.store(error, std::memory_order_relaxed);
}

}  // namespace sdklog
