#include "AvDeviceLoader.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <dlfcn.h>

#include "FfmpegLibraries.h"

extern "C" {
#include <libavdevice/version_major.h>
}

namespace AvDeviceLoader {

namespace {

using RegisterAll = void (*)();

enum class State { NotTried, Registered, Failed };

QMutex g_mutex;
QString g_sLibrary;  // empty: the library of the headers' major version
State g_state = State::NotTried;

QString currentName() {
    return g_sLibrary.isEmpty() ? ffmpeg::libraryFile("avdevice", LIBAVDEVICE_VERSION_MAJOR)
                                : g_sLibrary;
}

bool load(const QString& sName) {
    const char* const pWhatFails = "- the first camera type cannot be opened";
    // The devices register with the formats library the rest of the program calls.
    if (!ffmpeg::load()) {
        return false;
    }
    void* pHandle =
        ffmpeg::openLibrary(sName, "avdevice_version", LIBAVDEVICE_VERSION_MAJOR, pWhatFails);
    if (pHandle == nullptr) {
        return false;
    }
    auto pRegisterAll = reinterpret_cast<RegisterAll>(dlsym(pHandle, "avdevice_register_all"));
    if (pRegisterAll == nullptr) {
        qWarning().noquote() << "FFmpeg not loaded:" << sName << "has no avdevice_register_all"
                             << pWhatFails;
        dlclose(pHandle);
        return false;
    }
    pRegisterAll();
    return true;
}

}  // namespace

bool registerDevices() {
    QMutexLocker locker(&g_mutex);
    if (g_state == State::NotTried) {
        g_state = load(currentName()) ? State::Registered : State::Failed;
    }
    return g_state == State::Registered;
}

QString libraryName() {
    QMutexLocker locker(&g_mutex);
    return currentName();
}

void setLibraryName(const QString& sName) {
    QMutexLocker locker(&g_mutex);
    if (sName == g_sLibrary) {
        return;
    }
    g_sLibrary = sName;
    // Devices once registered stay registered; a failed name is not held against another one.
    if (g_state == State::Failed) {
        g_state = State::NotTried;
    }
}

}  // namespace AvDeviceLoader
