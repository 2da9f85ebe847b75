// A thread for tests that is joined when its scope ends, however the scope ends.
//
// A failed ASSERT_* returns from the test body; a plain std::thread still joinable at that point
// ends the whole test process with std::terminate, hiding every later test's result. Give each
// test thread a ScopedThread instead, and, where the thread may wait on something the test
// controls, an unblock action that the guard runs before it joins (stop the camera, close the
// port, release the virtual clock ...), so an early return never hangs either.
#pragma once

#include <functional>
#include <thread>
#include <utility>

namespace test_support {

class ScopedThread {
public:
    ScopedThread() = default;
    template <typename F>
    explicit ScopedThread(F&& body) : m_thread(std::forward<F>(body)) {}
    ScopedThread(ScopedThread&&) = default;
    ScopedThread& operator=(ScopedThread&& other) {
        if (this != &other) {
            finish();
            m_thread = std::move(other.m_thread);
            m_unblock = std::move(other.m_unblock);
        }
        return *this;
    }
    ScopedThread(const ScopedThread&) = delete;
    ScopedThread& operator=(const ScopedThread&) = delete;
    ~ScopedThread() { finish(); }

    // What to do before joining when the scope ends early, so the thread can return.
    void setUnblock(std::function<void()> unblock) { m_unblock = std::move(unblock); }

    bool joinable() const { return m_thread.joinable(); }
    void join() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    std::thread::id id() const { return m_thread.get_id(); }

private:
    void finish() {
        if (!m_thread.joinable()) {
            return;
        }
        if (m_unblock) {
            m_unblock();
        }
        m_thread.join();
    }

    std::thread m_thread;
    std::function<void()> m_unblock;
};

}  // namespace test_support
