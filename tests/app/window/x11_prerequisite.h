// What a test on an X server of its own does when something it needs (Xvfb, openbox, nm) is not
// installed: elsewhere it is skipped with the reason; on CI (CI=true), where every prerequisite is
// installed, it fails, so that nothing vanishes from a CI run unnoticed.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

namespace x11prerequisite {

inline bool required() {
    return qgetenv("CI") == QByteArrayLiteral("true");
}

}  // namespace x11prerequisite

// Ends the current test (or its SetUp) for the missing prerequisite `why`.
#define VEXMOR_MISSING_PREREQUISITE(why)                                                \
    do {                                                                                \
        if (x11prerequisite::required()) {                                              \
            FAIL() << (why) << " (CI=true: every prerequisite of this test is needed)"; \
        }                                                                               \
        GTEST_SKIP() << (why);                                                          \
    } while (0)
