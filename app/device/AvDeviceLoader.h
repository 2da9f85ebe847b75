// FFmpeg's device support (libavdevice: the v4l2 input the first camera type streams through) is
// loaded only when a camera of that type is first opened, not at start-up: the library and the
// many libraries it needs in turn would slow every start of the program, and most runs never use
// it. The library is the one of the headers' major version ("libavdevice.so.59" for FFmpeg 5.1).
// A library that cannot be loaded, or one of another version, is logged and reported, never fatal:
// the camera's open fails as any other stream that cannot start.
#pragma once

#include <QString>

namespace AvDeviceLoader {

// Loads the library once and registers its input devices with libavformat, so that
// av_find_input_format("v4l2") finds the v4l2 input. True when they are registered (now or by an
// earlier call). Any thread may call it.
bool registerDevices();

// The library loaded: the headers' SONAME unless a test set another one.
QString libraryName();

// Tests: the library to load in place of the headers' SONAME (empty restores it). A name that
// was not loaded yet is tried afresh at the next registerDevices().
void setLibraryName(const QString& sName);

}  // namespace AvDeviceLoader
