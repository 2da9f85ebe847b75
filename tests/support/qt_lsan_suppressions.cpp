// Leak-checker suppressions for test binaries that start a Qt GUI application: Qt 5.15's offscreen
// platform plugin never frees its screen when the application ends, and the SRT library that
// FFmpeg's format library brings in (pages load it in the background) keeps an allocation of its
// own for the process. Add this file to the SOURCES
// of such a test (a hook in a static library would be dropped by the linker).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libqoffscreen.so\n"
           "leak:QScreen::QScreen\n"
           "leak:QPlatformScreen::QPlatformScreen\n"
           "leak:QWindowSystemInterface::handleScreenAdded\n"
           "leak:libsrt-gnutls.so\n";
}
