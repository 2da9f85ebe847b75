// Handles, result codes, log registries and versions of the six SDK libraries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ircam.h"
#include "ircam_log.h"
#include "ircmd.h"
#include "ircmd_log.h"
#include "irparse.h"
#include "irparse_log.h"
#include "irtemp.h"
#include "irtemp_log.h"
#include "iruart.h"
#include "iruart_log.h"
#include "iruvc.h"
#include "iruvc_log.h"

using testing::HasSubstr;
using testing::MatchesRegex;
using testing::StartsWith;

namespace {

// The two vectors grow together, so entry i of each comes from the same callback call.
struct Captured {
    std::vector<std::string> lines;
    std::vector<void*> users;
};

// Global because some of the libraries hand no user pointer to their callback. Tests reset it
// before emitting, so that counts cover only their own lines.
Captured g_captured;

// Stores a copy of the text, so the library may reuse its buffer after the call.
void capture(const char* text, void* user) {
    g_captured.lines.emplace_back(text);
    g_captured.users.emplace_back(user);
}

// Only its address matters, as a recognisable non-null user pointer.
int g_user_token;

// Runs `emit` with standard output captured; returns what reached standard output.
std::string stdout_of(const std::function<void()>& emit) {
    // The test framework allows one capture of standard output at a time, so `emit` must not call
    // this function again.
    testing::internal::CaptureStdout();
    emit();
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(Handles, CreateGivesEmptySlotsAndDeleteClearsThePointer) {
    ir_control_handle* control = nullptr;
    ASSERT_EQ(ir_control_handle_create(&control), 0);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->driver_handle, nullptr);
    EXPECT_EQ(control->open, nullptr);
    EXPECT_EQ(control->read, nullptr);
    EXPECT_EQ(control->write_without_read_return_status, nullptr);
    EXPECT_EQ(control->command_channel_get, nullptr);

    ir_video_handle* video = nullptr;
    ASSERT_EQ(ir_video_handle_create(&video), 0);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->driver_handle, nullptr);
    EXPECT_EQ(video->frame_get, nullptr);
    EXPECT_EQ(video->close, nullptr);

    // Delete takes the address of the pointer so that it can null the caller's copy. That null is
    // what lets a second delete be recognised and refused.
    EXPECT_EQ(ir_control_handle_delete(&control), 0);
    EXPECT_EQ(control, nullptr);
    EXPECT_EQ(ir_video_handle_delete(&video), 0);
    EXPECT_EQ(video, nullptr);
}

TEST(Handles, DoubleDeleteAndNullPointersAreRefused) {
    // Level 1 lets errors through to the callback. The registration holds for the whole process
    // and is undone at the end of the test.
    ircam_log_register(1, capture);
    g_captured = {};
    ir_control_handle* control = nullptr;
    ASSERT_EQ(ir_control_handle_create(&control), 0);
    EXPECT_EQ(ir_control_handle_delete(&control), 0);
    EXPECT_EQ(ir_control_handle_delete(&control), IRCAM_ERROR_EMPTY_HANDLE);
    EXPECT_EQ(ir_control_handle_delete(nullptr), IRCAM_ERROR_EMPTY_HANDLE);
    ir_video_handle* video = nullptr;
    EXPECT_EQ(ir_video_handle_delete(&video), IRCAM_ERROR_EMPTY_HANDLE);
    EXPECT_EQ(ir_video_handle_create(nullptr), IRCAM_ERROR_EMPTY_HANDLE);
    // One line for each refusal: the second delete, the null argument, the video handle that was
    // never created and the create without a target. The successful create and delete log nothing.
    ASSERT_EQ(g_captured.lines.size(), 4u);
    for (const std::string& line : g_captured.lines) {
        EXPECT_THAT(line, MatchesRegex("zezeruda error \\[ircam\\.cpp:[0-9]+/.*\\] .*\n"));
    }
    EXPECT_THAT(g_captured.lines[0], HasSubstr("] handle is empty\n"));
    ircam_log_register(1, nullptr);
}

// Before any registration, the handle library prints its errors to standard output. Checked in a
// fresh process so that no other test's registration is in force.
TEST(HandlesDeathTest, ErrorsArePrintedBeforeAnyRegistration) {
    // In this style the child starts the test program anew and runs only this test, so it does not
    // inherit registrations made in the parent, as a plain fork would.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports its verdict through the exit code, because expectations failing inside it
    // would not reach the parent. The empty pattern accepts whatever it writes to standard error.
    EXPECT_EXIT(
        {
            ir_control_handle* control = nullptr;
            std::string out = stdout_of([&] { ir_control_handle_delete(&control); });
            bool ok = out.rfind("zezeruda error [", 0) == 0 &&
                      out.find("] handle is empty\n") != std::string::npos;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// The state of each library before any registration, in a fresh process for each.
TEST(LogDeathTest, DefaultSinks) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // One library with its two emitters and whether each is expected to print by default.
    struct Row {
        const char* name;
        std::function<void()> debug;
        std::function<void()> error;
        bool debug_printed;
        bool error_printed;
    };
    // By default only zuvovovur prints debug lines, and only zezeruda and zuvovovur print errors.
    // The debug emitter of zezeruda is empty, so its debug column is false.
    const std::vector<Row> rows = {
        {"zedavovu", [] { IRCMD_DEBUG("d"); }, [] { IRCMD_ERROR("e"); }, false, false},
        {"zezeruda", [] {}, [] { IRCAM_ERROR("e"); }, false, true},
        {"vuroruru", [] { IRUVC_DEBUG("d"); }, [] { IRUVC_ERROR("e"); }, false, false},
        {"zuvovovur", [] { IRUART_DEBUG("d"); }, [] { IRUART_ERROR("e"); }, true, true},
        {"ruzururez", [] { IRTEMP_DEBUG("d"); }, [] { IRTEMP_ERROR("e"); }, false, false},
        {"dudazuvazo", [] { IRPARSE_DEBUG("d"); }, [] { IRPARSE_ERROR("e"); }, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each comparison is true when output and expectation agree: empty output gives true,
        // which differs from an expected false. An unexpected line makes both sides equal and the
        // child exits with 1.
        EXPECT_EXIT(
            {
                std::string debug = stdout_of(row.debug);
                std::string error = stdout_of(row.error);
                bool ok = (debug.empty() != row.debug_printed) &&
                          (error.empty() != row.error_printed);
                std::exit(ok ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

namespace {

// Brings the differing registration functions to one signature, so that a single loop can test all
// of them. The flags tell the loop which differences to expect.
struct LogLibrary {
    const char* name;
    // Registers level with the capture callback and the user token where the library takes them.
    std::function<void(int)> register_level;
    std::function<void()> debug;
    std::function<void()> error;
    // False means the register function takes only a level, and the lines go to standard output.
    bool takes_callback;
    // False means the callback is expected to receive a null user pointer.
    bool passes_user;
    // False goes with an empty debug emitter, so one line is expected at level 0 instead of two.
    bool has_debug;
};

// The log macros are expanded inside lambdas, which is why the expected line headers name
// operator() as the function.
std::vector<LogLibrary> log_libraries() {
    return {
        {"zedavovu", [](int l) { ircmd_log_register(l, capture, &g_user_token); },
         [] { IRCMD_DEBUG("probe %d", 1); }, [] { IRCMD_ERROR("probe %d", 2); }, true, true, true},
        {"zezeruda", [](int l) { ircam_log_register(l, capture); }, [] {},
         [] { IRCAM_ERROR("probe %d", 2); }, true, false, false},
        {"vuroruru", [](int l) { iruvc_log_register(l, capture); },
         [] { IRUVC_DEBUG("probe %d", 1); }, [] { IRUVC_ERROR("probe %d", 2); }, true, false,
         true},
        {"zuvovovur", [](int l) { iruart_log_register(l, capture, &g_user_token); },
         [] { IRUART_DEBUG("probe %d", 1); }, [] { IRUART_ERROR("probe %d", 2); }, true, true,
         true},
        {"ruzururez", [](int l) { irtemp_log_register(l); }, [] { IRTEMP_DEBUG("probe %d", 1); },
         [] { IRTEMP_ERROR("probe %d", 2); }, false, false, true},
        {"dudazuvazo", [](int l) { irparse_log_register(l); },
         [] { IRPARSE_DEBUG("probe %d", 1); }, [] { IRPARSE_ERROR("probe %d", 2); }, false, false,
         true},
    };
}

// Emits one debug and one error line and returns the lines that were printed, through the
// callback or standard output.
std::vector<std::string> emit_both(const LogLibrary& lib) {
    g_captured = {};
    std::string out = stdout_of([&] {
        lib.debug();
        lib.error();
    });
    std::vector<std::string> lines = g_captured.lines;
    if (!out.empty()) {
        std::size_t start = 0;
        while (start < out.size()) {
            std::size_t end = out.find('\n', start);
            // Keeps the newline with its line, so printed lines have the same form as captured
            // ones: "a\nb\n" becomes "a\n" and "b\n".
            lines.push_back(out.substr(start, end - start + 1));
            start = end + 1;
        }
    }
    return lines;
}

}  // namespace

TEST(Log, LevelsCallbackFormAndUserPointerOfEachLibrary) {
    for (const LogLibrary& lib : log_libraries()) {
        SCOPED_TRACE(lib.name);
        const std::string prefix = std::string(lib.name);

        // Level 0 lets both kinds through. The levels are then raised step by step on the same
        // library, each registration replacing the one before.
        lib.register_level(0);
        std::vector<std::string> lines = emit_both(lib);
        ASSERT_EQ(lines.size(), lib.has_debug ? 2u : 1u);
        if (lib.has_debug) {
            EXPECT_THAT(lines[0], MatchesRegex(prefix + " debug \\[test_sdk_base\\.cpp:[0-9]+/"
                                                        "operator\\(\\)\\] probe 1\n"));
        }
        // The error is emitted last, so back() finds it whether or not a debug line precedes it.
        EXPECT_THAT(lines.back(), MatchesRegex(prefix + " error \\[test_sdk_base\\.cpp:[0-9]+/"
                                                        "operator\\(\\)\\] probe 2\n"));
        // The callback gets every line, with the registered user pointer or a null one.
        if (lib.takes_callback) {
            // Equal counts mean that nothing went to standard output besides the callback, since
            // `lines` holds both.
            EXPECT_EQ(g_captured.lines.size(), lines.size());
            for (void* user : g_captured.users) {
                EXPECT_EQ(user, lib.passes_user ? &g_user_token : nullptr);
            }
        } else {
            EXPECT_TRUE(g_captured.lines.empty());
        }

        lib.register_level(1);
        lines = emit_both(lib);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_THAT(lines[0], HasSubstr(" error ["));

        // Level 7 and the negative level both silence errors as well as debug lines.
        lib.register_level(7);
        EXPECT_TRUE(emit_both(lib).empty());
        lib.register_level(-1);
        EXPECT_TRUE(emit_both(lib).empty());
    }
    // Leave the callbacks unregistered for the other tests.
    ircmd_log_register(7, nullptr, nullptr);
    // This library goes back to level 1 and not 7, so its errors are still printed, as they are
    // before any registration. The two libraries without a callback keep the silent level -1 from
    // the loop.
    ircam_log_register(1, nullptr);
    iruvc_log_register(7, nullptr);
    iruart_log_register(7, nullptr, nullptr);
}

TEST(Log, WithoutCallbackTheLineGoesToStandardOutputAsFormatted) {
    ircmd_log_register(0, nullptr, nullptr);
    std::string out = stdout_of([] { IRCMD_DEBUG("value %d of %s", 42, "x"); });
    EXPECT_THAT(out, MatchesRegex("zedavovu debug \\[test_sdk_base\\.cpp:[0-9]+/operator\\(\\)\\] "
                                  "value 42 of x\n"));
    ircmd_log_register(7, nullptr, nullptr);
}

TEST(Log, LongMessagesAreCutToThePrinterBuffer) {
    // Longer than the largest buffer below, so each message has to be cut.
    const std::string long_text(1000, 'x');
    struct Case {
        const char* name;
        std::function<void()> emit;
        // Size including the terminating zero, so the longest line is one shorter: 199 characters
        // for 200 and 399 for 400. The line header counts towards it.
        std::size_t buffer;
    };
    ircmd_log_register(0, capture, nullptr);
    iruart_log_register(0, capture, nullptr);
    iruvc_log_register(0, capture);
    // The first library is listed twice because its debug and error printers have different
    // buffers.
    const std::vector<Case> cases = {
        {"zedavovu debug", [&] { IRCMD_DEBUG("%s", long_text.c_str()); }, 200},
        {"zedavovu error", [&] { IRCMD_ERROR("%s", long_text.c_str()); }, 400},
        {"zuvovovur", [&] { IRUART_DEBUG("%s", long_text.c_str()); }, 400},
        {"vuroruru", [&] { IRUVC_ERROR("%s", long_text.c_str()); }, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_captured = {};
        c.emit();
        ASSERT_EQ(g_captured.lines.size(), 1u);
        EXPECT_EQ(g_captured.lines[0].size(), c.buffer - 1);
        // Compares only the first five letters, since the case names may carry an extra word:
        // "zedavovu debug" is reduced to "zedav". This shows that the start of the line survives
        // the cut.
        EXPECT_THAT(g_captured.lines[0], StartsWith(std::string(c.name).substr(0, 5)));
    }
    // Standard output is cut the same way.
    irtemp_log_register(0);
    std::string out = stdout_of([&] { IRTEMP_ERROR("%s", long_text.c_str()); });
    EXPECT_EQ(out.size(), 199u);
    irtemp_log_register(7);
    ircmd_log_register(7, nullptr, nullptr);
    iruart_log_register(7, nullptr, nullptr);
    iruvc_log_register(7, nullptr);
}

TEST(Versions, EveryLibraryReportsItsVersion) {
    EXPECT_STREQ(ircmd_version(), "zedavovu V2.2.34");
    EXPECT_STREQ(ircam_version(), "zezeruda V2.2.34");
    EXPECT_STREQ(iruvc_version(), "vuroruru V2.2.34");
    EXPECT_STREQ(iruart_version(), "zuvovovur V2.2.34");
    EXPECT_STREQ(irtemp_version(), "ruzururez V2.2.34");
    EXPECT_STREQ(irparse_version(), "dudazuvazo V2.2.34");
    // These four functions return the bare number, without the library name that starts the full
    // version string.
    for (const char* number :
         {ircmd_version_number(), ircam_version_number(), iruart_version_number(),
          iruvc_version_number()}) {
        EXPECT_STREQ(number, "V2.2.34");
    }
}
