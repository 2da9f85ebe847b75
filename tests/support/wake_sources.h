// Descriptors that wake fdWaitUntil (event_wait.h) when another process acts: a process's end
// (pidfd) and files written or renamed into a folder (inotify).
#pragma once

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <poll.h>

#include <string>
#include <vector>

#include "event_wait.h"

// The end of a running child process, through a pidfd (readable once the process has ended).
class ProcessEnd {
public:
    ProcessEnd() = default;
    explicit ProcessEnd(pid_t pid) { watch(pid); }
    ~ProcessEnd() { reset(); }
    ProcessEnd(const ProcessEnd&) = delete;
    ProcessEnd& operator=(const ProcessEnd&) = delete;

    // A process that is gone already (reaped before the pidfd was opened) counts as ended.
    void watch(pid_t pid) {
        reset();
        m_fd = pid > 0 ? static_cast<int>(syscall(SYS_pidfd_open, pid, 0)) : -1;
        m_bGone = m_fd < 0;
    }

    bool ended() const {
        if (m_bGone) {
            return true;
        }
        pollfd pfd{m_fd, POLLIN, 0};
        return poll(&pfd, 1, 0) > 0;
    }

    WakeFd wake() const { return WakeFd{m_fd, nullptr}; }

private:
    void reset() {
        if (m_fd >= 0) {
            close(m_fd);
        }
        m_fd = -1;
        m_bGone = false;
    }

    int m_fd = -1;
    bool m_bGone = false;
};

// Files closed after writing, made or renamed into the folders watched; a folder that does not
// exist yet is watched for through the folders above it, and watched itself once it is made.
class FolderWatch {
public:
    FolderWatch() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~FolderWatch() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool ok() const { return m_fd >= 0; }

    void add(const std::string& sFolder) {
        m_folders.push_back(sFolder);
        watchFolders();
    }

    WakeFd wake() {
        return WakeFd{m_fd, [this] {
                          bool bAny = false;
                          alignas(inotify_event) char buffer[4096];
                          while (read(m_fd, buffer, sizeof buffer) > 0) {
                              bAny = true;
                          }
                          if (bAny) {
                              watchFolders();  // a folder on the way may have been made
                          }
                          return bAny;
                      }};
    }

private:
    static bool isFolder(const std::string& sPath) {
        struct stat st {};
        return stat(sPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    static std::string deepestExisting(const std::string& sFolder) {
        std::string sPath = sFolder;
        while (!sPath.empty() && !isFolder(sPath)) {
            const size_t nSlash = sPath.find_last_of('/');
            sPath = nSlash == std::string::npos || nSlash == 0 ? std::string("/")
                                                               : sPath.substr(0, nSlash);
        }
        return sPath;
    }

    // Watches each folder, or the deepest folder above it that exists; a folder made between the
    // look and the watch is found by looking again after the watch.
    void watchFolders() {
        for (const std::string& sFolder : m_folders) {
            std::string sWatched;
            for (;;) {
                const std::string sDeepest = deepestExisting(sFolder);
                if (sDeepest == sWatched) {
                    break;
                }
                const uint32_t mask = sDeepest == sFolder ? IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE
                                                          : IN_CREATE | IN_MOVED_TO;
                inotify_add_watch(m_fd, sDeepest.c_str(), mask | IN_MASK_ADD);
                sWatched = sDeepest;
            }
        }
    }

    int m_fd = -1;
    std::vector<std::string> m_folders;
};
