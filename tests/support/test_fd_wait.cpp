// The wait on file descriptors sleeps until what another thread or process does wakes it, takes
// in what woke it so that it does not spin, and ends on a process's end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "event_wait.h"
#include "scoped_thread.h"
#include "wake_sources.h"

namespace {

using test_support::ScopedThread;

// A pipe whose reading end wakes a wait; take() reads out what was written.
struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0); }
    ~Pipe() {
        close(fds[0]);
        close(fds[1]);
    }
    void signal() const { EXPECT_EQ(write(fds[1], "x", 1), 1); }
    WakeFd wake() const {
        const int fd = fds[0];
        return WakeFd{fd, [fd] {
                          char buffer[64];
                          bool bAny = false;
                          while (read(fd, buffer, sizeof buffer) > 0) {
                              bAny = true;
                          }
                          return bAny;
                      }};
    }
};

// The wait takes what woke it before it sleeps again: a burst of wakes costs a few looks, not a
// spin, and what another thread does after the first look still wakes it.
TEST(FdWait, SleepsUntilAnotherThreadActsWithoutSpinning) {
    Pipe wakes;
    Pipe go;  // tells the thread to act, once the wait has looked once
    for (int i = 0; i < 5; ++i) {
        wakes.signal();  // written before the wait: taken in at once, not looked at each time
    }
    std::atomic<bool> bDone{false};
    ScopedThread actor([&] {
        pollfd pfd{go.fds[0], POLLIN, 0};
        poll(&pfd, 1, kWaitSafetyNetMs);
        bDone = true;
        wakes.signal();
    });
    actor.setUnblock([&] { go.signal(); });
    int nLooks = 0;
    EXPECT_TRUE(fdWaitUntil({wakes.wake()}, [&] {
        if (++nLooks == 1) {
            go.signal();
        }
        return bDone.load();
    }));
    EXPECT_LE(nLooks, 4);
}

// A source that has already read what would wake the wait (as an X client library reads events
// along with a reply) is emptied before the wait sleeps; its descriptor never becomes readable.
TEST(FdWait, TakesWhatASourceHoldsBeforeSleeping) {
    Pipe quiet;
    bool bHeld = false;  // an event read into the source's buffer by the first look
    bool bSeen = false;
    const WakeFd buffered{quiet.fds[0], [&] {
                              const bool bAny = bHeld;
                              bSeen = bSeen || bHeld;
                              bHeld = false;
                              return bAny;
                          }};
    int nLooks = 0;
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(fdWaitUntil({buffered}, [&] {
        bHeld = bHeld || ++nLooks == 1;
        return bSeen;
    }));
    EXPECT_LT(timer.elapsed(), kWaitSafetyNetMs / 2);
}

// A process's end ends a wait whose condition it leaves false, at once; a process gone before it
// was watched counts as ended.
TEST(FdWait, AProcessEndEndsTheWait) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        _exit(0);
    }
    ProcessEnd end(child);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(fdWaitUntil({end.wake()}, [] { return false; }));
    EXPECT_LT(timer.elapsed(), kWaitSafetyNetMs / 2);
    EXPECT_TRUE(end.ended());
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    EXPECT_TRUE(ProcessEnd(child).ended());
}

// A folder made after the watch began is watched itself: a file written into it wakes the wait,
// whichever folders on the way were made meanwhile.
TEST(FdWait, AFolderWatchFollowsFoldersMadeLater) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string sTop = dir.path().toStdString();
    const std::string sFolder = sTop + "/a/b";
    const std::string sFile = sFolder + "/photo.png";
    FolderWatch watch;
    ASSERT_TRUE(watch.ok());
    watch.add(sFolder);
    Pipe go;  // the file is written once the wait has seen its folder
    ScopedThread maker([&] {
        mkdir((sTop + "/a").c_str(), 0700);
        mkdir(sFolder.c_str(), 0700);
        pollfd pfd{go.fds[0], POLLIN, 0};
        poll(&pfd, 1, kWaitSafetyNetMs);
        if (FILE* pFile = std::fopen(sFile.c_str(), "w")) {
            std::fputs("whole", pFile);
            std::fclose(pFile);
        }
    });
    maker.setUnblock([&] { go.signal(); });
    bool bAsked = false;
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(fdWaitUntil({watch.wake()}, [&] {
        struct stat st {};
        if (!bAsked && stat(sFolder.c_str(), &st) == 0) {
            bAsked = true;
            go.signal();
        }
        return stat(sFile.c_str(), &st) == 0 && st.st_size == 5;
    }));
    EXPECT_LT(timer.elapsed(), kWaitSafetyNetMs / 2) << "woken by the safety net only";
}

}  // namespace
