/*
 * Opens four shared libraries with dlopen, checks their major versions and fills one table of
 * function pointers, which the header's references read. load() runs this work once and publishes
 * the outcome through two atomics that loaded() and loadFailed() read without blocking.
 * loadInBackground() runs the same load() on another thread, so an overlapping foreground load()
 * waits inside call_once. The table is written before the flag is released, so a thread that sees
 * true also sees the pointers.
 */
#include "FfmpegLibraries.h"

#include <QDebug>
#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace ffmpeg {

namespace detail {
// Its pointers stay null until loadAll() has found every function, so nothing may be called
// through them before a true load().
Functions g_functions;
}  // namespace detail

namespace {

struct Library {
    const char* pName;  // "avutil" for libavutil
    const char* pVersionSymbol;
    unsigned nMajor;
    // Null until opened; when a later library fails, the ones opened before it keep their handles.
    void* pHandle;
    QString sFileForTest;
};

// In the order of their dependencies: each one's own needs are loaded before it.
Library g_libraries[] = {
    {"avutil", "avutil_version", LIBAVUTIL_VERSION_MAJOR, nullptr, {}},
    {"avcodec", "avcodec_version", LIBAVCODEC_VERSION_MAJOR, nullptr, {}},
    {"avformat", "avformat_version", LIBAVFORMAT_VERSION_MAJOR, nullptr, {}},
    {"swscale", "swscale_version", LIBSWSCALE_VERSION_MAJOR, nullptr, {}},
};

// Subscripts of g_libraries, so both must keep the same order. The names also match the first
// arguments in VEXMOR_FFMPEG_FUNCTIONS.
enum LibraryIndex { avutil, avcodec, avformat, swscale };

std::atomic<bool> g_bLoaded{false};
std::atomic<bool> g_bFinished{false};  // a load() has finished, well or not

const char* const kWhatFails = "- videos cannot be played, recorded or read";

bool loadAll() {
    for (Library& library : g_libraries) {
        const QString sFile = library.sFileForTest.isEmpty()
                                  ? libraryFile(library.pName, library.nMajor)
                                  : library.sFileForTest;
        library.pHandle = openLibrary(sFile, library.pVersionSymbol, library.nMajor, kWhatFails);
        if (library.pHandle == nullptr) {
            return false;
        }
    }
    // Filled locally and copied over whole, so a missing function leaves g_functions all null, not
    // half set. The look-up goes on after a miss, so one run logs each missing name.
    detail::Functions functions;
    bool bAll = true;
// X(avutil, av_free) sets functions.av_free from dlsym(g_libraries[0].pHandle, "av_free"), cast to
// the declared pointer type.
#define VEXMOR_FFMPEG_LOOK_UP(library, name)                                                    \
    functions.name =                                                                            \
        reinterpret_cast<decltype(functions.name)>(dlsym(g_libraries[library].pHandle, #name)); \
    if (functions.name == nullptr) {                                                            \
        qWarning().noquote() << "FFmpeg not loaded:" << g_libraries[library].pName << "has no"  \
                             << #name << kWhatFails;                                            \
        bAll = false;                                                                           \
    }
    VEXMOR_FFMPEG_FUNCTIONS(VEXMOR_FFMPEG_LOOK_UP)
#undef VEXMOR_FFMPEG_LOOK_UP
    if (bAll) {
        detail::g_functions = functions;
    }
    return bAll;
}

}  // namespace

QString libraryFile(const char* pName, unsigned nMajor) {
    return QStringLiteral("lib%1.so.%2").arg(QLatin1String(pName)).arg(nMajor);
}

void* openLibrary(const QString& sName, const char* pVersionSymbol, unsigned nMajor,
                  const char* pWhatFails) {
    const QByteArray name = sName.toLocal8Bit();
    // What a library registers (codecs, formats, devices) stays in use: it is never closed.
    void* pHandle = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
    if (pHandle == nullptr) {
        // dlerror() clears its message when read, so it is called once and the result kept.
        const char* pError = dlerror();
        qWarning().noquote() << "FFmpeg not loaded:"
                             << (pError != nullptr ? pError : name.constData()) << pWhatFails;
        return nullptr;
    }
    using Version = unsigned (*)();
    auto pVersion = reinterpret_cast<Version>(dlsym(pHandle, pVersionSymbol));
    if (pVersion == nullptr) {
        qWarning().noquote() << "FFmpeg not loaded:" << sName << "has no" << pVersionSymbol
                             << pWhatFails;
        dlclose(pHandle);
        return nullptr;
    }
    // FFmpeg packs a version as major << 16 | minor << 8 | micro: 59.27.100 is 0x3B1B64, and the
    // shift leaves 59.
    const unsigned nFound = pVersion() >> 16;
    if (nFound != nMajor) {
        qWarning().noquote() << "FFmpeg not loaded:" << sName << "is version" << nFound << "where"
                             << nMajor << "is needed" << pWhatFails;
        dlclose(pHandle);
        return nullptr;
    }
    return pHandle;
}

void setLibraryFileForTest(const char* pLibrary, const QString& sFile) {
    for (Library& library : g_libraries) {
        if (qstrcmp(library.pName, pLibrary) == 0) {
            library.sFileForTest = sFile;
        }
    }
}

bool load() {
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        // The result is stored before g_bFinished, so loadFailed(), which reads them in the
        // opposite order, cannot take a successful load for a failed one.
        g_bLoaded.store(loadAll(), std::memory_order_release);
        g_bFinished.store(true, std::memory_order_release);
    });
    return g_bLoaded.load(std::memory_order_acquire);
}

bool loaded() {
    return g_bLoaded.load(std::memory_order_acquire);
}

bool loadFailed() {
    return g_bFinished.load(std::memory_order_acquire) &&
           !g_bLoaded.load(std::memory_order_acquire);
}

namespace {

// The thread of the load in the background; the program's end waits for it (a library load
// cannot be cut short, and it is over within a second).
class BackgroundLoad {
public:
    BackgroundLoad() : m_thread([] { load(); }) {}
    ~BackgroundLoad() { m_thread.join(); }
    BackgroundLoad(const BackgroundLoad&) = delete;
    BackgroundLoad& operator=(const BackgroundLoad&) = delete;

private:
    std::thread m_thread;
};

}  // namespace

void loadInBackground() {
    // A known result, even a failure, needs no thread. If two callers pass this test together, the
    // initialisation of the static still starts one thread.
    if (g_bFinished.load(std::memory_order_acquire)) {
        return;
    }
    static BackgroundLoad s_load;
}

}  // namespace ffmpeg
