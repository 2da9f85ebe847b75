// The first camera type's tests need a GUI application object (images) and run offscreen.
#include <QGuiApplication>
#include <gtest/gtest.h>

// Qt's offscreen platform plugin never frees its screen objects, and the SRT library that FFmpeg's
// format library brings in keeps an allocation for the process; that is not ours to report.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libqoffscreen.so\nleak:libsrt-gnutls.so\n";
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
