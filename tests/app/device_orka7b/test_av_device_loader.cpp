// FFmpeg's device support is loaded when the first camera type first needs it, not with the
// program: a name that cannot be loaded, or a library that is not FFmpeg's device library, fails
// without harm and leaves a later good name free to load; once loaded, the v4l2 input is known to
// libavformat. The registration is process-wide, so this binary holds these tests alone, in order.
#include <gtest/gtest.h>

#include "AvDeviceLoader.h"
#include "loaded_libraries.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

TEST(AvDeviceLoader, LoadsOnlyWhenAskedAndSurvivesBadNames) {
    // Nothing in the device layer's link brings the library in.
    EXPECT_FALSE(libraryMapped("libavdevice"));
    EXPECT_EQ(av_find_input_format("v4l2"), nullptr);

    const QString sDefault = AvDeviceLoader::libraryName();
    EXPECT_TRUE(sDefault.startsWith(QStringLiteral("libavdevice.so."))) << sDefault.toStdString();

    struct BadName {
        const char* pName;
        const char* pWhy;
    };
    const BadName bad[] = {
        {"libvexmor-no-such-library.so.1", "missing"},
        {"libz.so.1", "not FFmpeg's device library"},
        {"libavformat.so.59", "FFmpeg, but without the device entry points"},
    };
    for (const BadName& b : bad) {
        AvDeviceLoader::setLibraryName(QString::fromLatin1(b.pName));
        EXPECT_EQ(AvDeviceLoader::libraryName(), QString::fromLatin1(b.pName));
        EXPECT_FALSE(AvDeviceLoader::registerDevices()) << b.pWhy;
        // A failure is remembered for that name, not retried at every open.
        EXPECT_FALSE(AvDeviceLoader::registerDevices()) << b.pWhy;
        EXPECT_EQ(av_find_input_format("v4l2"), nullptr) << b.pWhy;
    }
    EXPECT_FALSE(libraryMapped("libavdevice"));

    // Back to the library of the headers: it loads, and the v4l2 input is there.
    AvDeviceLoader::setLibraryName(QString());
    EXPECT_EQ(AvDeviceLoader::libraryName(), sDefault);
    EXPECT_TRUE(AvDeviceLoader::registerDevices());
    EXPECT_TRUE(libraryMapped("libavdevice"));
    EXPECT_NE(av_find_input_format("v4l2"), nullptr);

    // Registered stays registered, whatever name is set afterwards.
    AvDeviceLoader::setLibraryName(QStringLiteral("libvexmor-no-such-library.so.1"));
    EXPECT_TRUE(AvDeviceLoader::registerDevices());
    AvDeviceLoader::setLibraryName(QString());
}

}  // namespace
