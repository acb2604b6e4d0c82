// What a real-time host relies on while a plug-in processes: no memory is
// allocated and no system call is made. A watch covers the calling thread
// from beginWatch() to endWatch() and counts both.
//
// Allocations are counted where the program's own malloc stands in for the
// C library's, or, under the sanitizers (whose allocator that would
// replace), through the sanitizer's allocation hooks.
//
// System calls are counted only on a WatchedThread: its system calls trap
// (a seccomp filter) into a handler that counts those made under a watch
// and then makes the call itself, so that everything goes on as it would
// (a sanitizer's report too). Only on x86-64 Linux; elsewhere, or where the
// kernel refuses the filter, systemCallsWatched() is false. A process that
// thread starts keeps the filter without the handler: it dies at its first
// system call, so a sanitizer's report from that thread comes without
// symbols (XFM_WATCH_SYSTEM_CALLS=0 turns the filter off to replay one).
#pragma once

#include <functional>
#include <thread>

namespace xfm::test {

struct WatchFindings {
    long allocations = 0;
    long systemCalls = 0;
    long firstSystemCall = -1; // its number, or -1
};

void beginWatch();
WatchFindings endWatch();

// A thread of its own whose system calls can be counted.
class WatchedThread {
public:
    WatchedThread();
    ~WatchedThread();
    WatchedThread(const WatchedThread &) = delete;
    WatchedThread &operator=(const WatchedThread &) = delete;

    // Runs work on the thread and waits for it.
    void run(const std::function<void()> &work);

    bool systemCallsWatched() const { return filtered_; }

private:
    std::thread thread_;
    bool filtered_ = false;
    struct Mailbox;
    Mailbox *mailbox_;
};

}  // namespace xfm::test
