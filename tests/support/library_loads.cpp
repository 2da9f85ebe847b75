#include "library_loads.h"

#include <dlfcn.h>

#include <mutex>

namespace {

struct Noted {
    std::mutex mutex;
    std::vector<LibraryLoad> loads;
};

// Never destroyed: a thread may still load a library while the process ends.
Noted& noted() {
    static Noted* s_pNoted = new Noted;
    return *s_pNoted;
}

}  // namespace

std::vector<LibraryLoad> libraryLoads() {
    Noted& n = noted();
    std::lock_guard<std::mutex> lock(n.mutex);
    return n.loads;
}

// This binary's definition takes the program's calls; the system's (or a sanitizer's, which
// hands on to the system's) comes next in the search order.
extern "C" void* dlopen(const char* pFile, int nMode) noexcept {
    using Open = void* (*)(const char*, int);
    static const Open s_open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
    if (pFile != nullptr) {
        Noted& n = noted();
        std::lock_guard<std::mutex> lock(n.mutex);
        n.loads.push_back({pFile, std::this_thread::get_id()});
    }
    return s_open(pFile, nMode);
}
