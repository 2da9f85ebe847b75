#include "AvDeviceLoader.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <dlfcn.h>

extern "C" {
#include <libavdevice/version_major.h>
}

namespace AvDeviceLoader {

namespace {

#define VEXMOR_STRINGIFY_(x) #x
#define VEXMOR_STRINGIFY(x) VEXMOR_STRINGIFY_(x)
const char* const kDefaultLibrary = "libavdevice.so." VEXMOR_STRINGIFY(LIBAVDEVICE_VERSION_MAJOR);
#undef VEXMOR_STRINGIFY
#undef VEXMOR_STRINGIFY_

using RegisterAll = void (*)();
using Version = unsigned (*)();

enum class State { NotTried, Registered, Failed };

QMutex g_mutex;
QString g_sLibrary;  // empty: kDefaultLibrary
State g_state = State::NotTried;

QString currentName() {
    return g_sLibrary.isEmpty() ? QString::fromLatin1(kDefaultLibrary) : g_sLibrary;
}

bool load(const QString& sName) {
    const QByteArray name = sName.toLocal8Bit();
    // The registration points libavformat at the library's tables, so it stays loaded for good.
    void* pHandle = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
    if (pHandle == nullptr) {
        const char* pError = dlerror();
        qWarning().noquote() << "FFmpeg device support not loaded:"
                             << (pError != nullptr ? pError : name.constData())
                             << "- the first camera type cannot be opened";
        return false;
    }
    auto pVersion = reinterpret_cast<Version>(dlsym(pHandle, "avdevice_version"));
    auto pRegisterAll = reinterpret_cast<RegisterAll>(dlsym(pHandle, "avdevice_register_all"));
    if (pVersion == nullptr || pRegisterAll == nullptr) {
        qWarning().noquote() << "FFmpeg device support not loaded:" << sName
                             << "is not FFmpeg's device library"
                             << "- the first camera type cannot be opened";
        dlclose(pHandle);
        return false;
    }
    const unsigned nMajor = pVersion() >> 16;
    if (nMajor != LIBAVDEVICE_VERSION_MAJOR) {
        qWarning().noquote() << "FFmpeg device support not loaded:" << sName << "is version"
                             << nMajor << "where" << LIBAVDEVICE_VERSION_MAJOR
                             << "is needed - the first camera type cannot be opened";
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
