// Which threads loaded which shared libraries. A test binary that lists library_loads.cpp among
// its sources has a dlopen() of its own: every load the program asks for passes through it, is
// noted with the thread that asked, and goes on to the system's. A test checks on which thread a
// costly load happened instead of timing it, which a busy machine cannot disturb.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

struct LibraryLoad {
    std::string sName;  // as the program named it
    std::thread::id thread;
};

// Every load since the process began, in order.
std::vector<LibraryLoad> libraryLoads();

// Each of the libraries (a part of the name, "libavutil") was loaded, and never on the calling
// thread.
inline void expectLoadedOnlyAwayFromThisThread(const std::vector<std::string>& libraries) {
    const std::vector<LibraryLoad> loads = libraryLoads();
    for (const std::string& sLibrary : libraries) {
        int nLoads = 0;
        for (const LibraryLoad& load : loads) {
            if (load.sName.find(sLibrary) == std::string::npos) {
                continue;
            }
            ++nLoads;
            EXPECT_NE(load.thread, std::this_thread::get_id())
                << load.sName << " was loaded on this thread";
        }
        EXPECT_GT(nLoads, 0) << sLibrary << " was never loaded";
    }
}
