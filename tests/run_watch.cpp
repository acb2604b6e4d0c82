/*
 * Counts heap allocations and system calls on a thread while a watch is open there. The allocation
 * functions or the sanitizer's hook, and the SIGSYS handler where it is compiled in, add to one
 * thread-local record, which beginWatch() resets and endWatch() closes and returns. WatchedThread
 * sets up trapping on its own thread before it takes work, then runs there what run() hands over.
 * As the record belongs to one thread, that work must open and close the watch itself.
 */
#include "tests/run_watch.h"

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__x86_64__) && defined(__linux__)
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#define XFM_TRAP_SYSTEM_CALLS 1
#else
#define XFM_TRAP_SYSTEM_CALLS 0
#endif

#if defined(__SANITIZE_ADDRESS__)
#define XFM_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Tested in a nested #if, because a compiler without __has_feature could not parse it in the same
// condition.
#define XFM_SANITIZED 1
#endif
#endif
#ifndef XFM_SANITIZED
#define XFM_SANITIZED 0
#endif

namespace {

// Per thread, and plain data: reading it allocates nothing and calls nothing.
struct Watch {
    bool active;
    long allocations;
    long systemCalls;
    long firstSystemCall;
};
// constinit rules out initialisation at first use, which could otherwise run inside malloc() or
// the signal handler.
thread_local constinit Watch watch = {false, 0, 0, -1};

void countAllocation()
{
    if (watch.active)
        ++watch.allocations;
}

}  // namespace

#if XFM_SANITIZED
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void *, std::size_t),
                                                          void (*)(const volatile void *));
namespace {
// Exists for its initialiser, which installs the hooks along with the program's other globals; the
// hook for frees does nothing.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(
    [](const volatile void *, std::size_t) { countAllocation(); }, [](const volatile void *) {});
}  // namespace
#else
extern "C" {
// The C library's own allocator under the replacements below. free() is not replaced, as the
// blocks still come from that heap.
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *pointer, std::size_t size);
void *__libc_memalign(std::size_t alignment, std::size_t size);

void *malloc(std::size_t size)
{
    countAllocation();
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size)
{
    countAllocation();
    return __libc_calloc(count, size);
}

void *realloc(void *pointer, std::size_t size)
{
    countAllocation();
    return __libc_realloc(pointer, size);
}

void *memalign(std::size_t alignment, std::size_t size)
{
    countAllocation();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void **pointer, std::size_t alignment, std::size_t size)
{
    countAllocation();
    *pointer = __libc_memalign(alignment, size);
    return *pointer ? 0 : 12; /* ENOMEM */
}

void *aligned_alloc(std::size_t alignment, std::size_t size)
{
    // memalign() does the counting; counting here as well would make one call show as two.
    return memalign(alignment, size);
}
}
#endif

#if XFM_TRAP_SYSTEM_CALLS
// Makes system call nr with six arguments. The filter lets through only the
// calls made by its syscall instruction, known by the address after it.
extern "C" long xfmEscapeSystemCall(long nr, long a, long b, long c, long d, long e, long f);
extern "C" const char xfmEscapeSystemCallReturn[];
// The number moves to rax and every argument down one register, in an order that reads each
// register before it is overwritten. The kernel takes the fourth argument in r10, since syscall
// itself overwrites rcx. The seventh C argument, f, lies above the return address, at 8(%rsp).
__asm__(".text\n"
        ".globl xfmEscapeSystemCall\n"
        ".hidden xfmEscapeSystemCall\n"
        ".type xfmEscapeSystemCall, @function\n"
        "xfmEscapeSystemCall:\n"
        "  movq %rdi, %rax\n"
        "  movq %rsi, %rdi\n"
        "  movq %rdx, %rsi\n"
        "  movq %rcx, %rdx\n"
        "  movq %r8, %r10\n"
        "  movq %r9, %r8\n"
        "  movq 8(%rsp), %r9\n"
        "  syscall\n"
        ".globl xfmEscapeSystemCallReturn\n"
        ".hidden xfmEscapeSystemCallReturn\n"
        "xfmEscapeSystemCallReturn:\n"
        "  ret\n"
        ".size xfmEscapeSystemCall, .-xfmEscapeSystemCall\n");

namespace {

void onTrappedSystemCall(int, siginfo_t *info, void *context)
{
    // The old count is tested, so only the first call under a watch leaves its number: calls 202
    // and then 1 give a count of 2 and a first call of 202.
    if (watch.active && watch.systemCalls++ == 0)
        watch.firstSystemCall = info->si_syscall;
    greg_t *r = static_cast<ucontext_t *>(context)->uc_mcontext.gregs;
    // The result, a negative error number included, goes into the saved rax, so the interrupted
    // code resumes as if its own call had returned it.
    r[REG_RAX] = xfmEscapeSystemCall(info->si_syscall, r[REG_RDI], r[REG_RSI], r[REG_RDX], r[REG_R10], r[REG_R8],
                                     r[REG_R9]);
}

// Every system call of the calling thread traps, but those of the escape
// and the return from the handler.
bool trapSystemCalls()
{
    // The handler must be in place before the filter: sigaction() is a system call too, and would
    // trap with nothing to catch it.
    struct sigaction action {};
    action.sa_sigaction = onTrappedSystemCall;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGSYS, &action, nullptr) != 0)
        return false;
    const auto escape = reinterpret_cast<uintptr_t>(xfmEscapeSystemCallReturn);
    const uint32_t low = uint32_t(escape), high = uint32_t(escape >> 32);
    // The filter compares 32-bit words, so the address is checked in halves: 0x7f0012345678 as
    // 0x12345678, then 0x7f00. Jumps count from the next instruction: the 5 at index 1 leads to
    // ALLOW at 7, the 2 at index 3 to TRAP at 6.
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_rt_sigreturn, 5, 0),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, instruction_pointer)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, low, 0, 2),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, instruction_pointer) + 4),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, high, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog filter = {sizeof program / sizeof program[0], program};
    // Without no_new_privs the kernel refuses a filter from an unprivileged thread.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

}  // namespace
#endif

namespace xfm::test {

void beginWatch()
{
    watch = {true, 0, 0, -1};
}

WatchFindings endWatch()
{
    watch.active = false;
    return {watch.allocations, watch.systemCalls, watch.firstSystemCall};
}

struct WatchedThread::Mailbox {
    std::mutex mutex;
    std::condition_variable changed;
    bool ready = false, stop = false;
    const std::function<void()> *work = nullptr;
};

WatchedThread::WatchedThread() : mailbox_(new Mailbox)
{
    thread_ = std::thread([this] {
        Mailbox &m = *mailbox_;
        bool filtered = false;
#if XFM_TRAP_SYSTEM_CALLS
        const char *wanted = std::getenv("XFM_WATCH_SYSTEM_CALLS");
        if (!wanted || std::strcmp(wanted, "0") != 0)
            filtered = trapSystemCalls();
#endif
        std::unique_lock lock(m.mutex);
        filtered_ = filtered;
        m.ready = true;
        m.changed.notify_all();
        for (;;) {
            m.changed.wait(lock, [&] { return m.work || m.stop; });
            if (m.stop)
                return;
            // Unlocked while the work runs; run() stays blocked until work is null again.
            lock.unlock();
            (*m.work)();
            lock.lock();
            m.work = nullptr;
            m.changed.notify_all();
        }
    });
    std::unique_lock lock(mailbox_->mutex);
    mailbox_->changed.wait(lock, [&] { return mailbox_->ready; });
}

WatchedThread::~WatchedThread()
{
    {
        // Setting stop under the mutex keeps the thread from missing it between its check and its
        // wait. The mailbox goes only after the join, as the thread uses it to the end.
        std::lock_guard lock(mailbox_->mutex);
        mailbox_->stop = true;
        mailbox_->changed.notify_all();
    }
    thread_.join();
    delete mailbox_;
}

void WatchedThread::run(const std::function<void()> &work)
{
    std::unique_lock lock(mailbox_->mutex);
    // Only the address is kept, which is enough because run() returns after the work is done.
    mailbox_->work = &work;
    mailbox_->changed.notify_all();
    mailbox_->changed.wait(lock, [&] { return !mailbox_->work; });
}

}  // namespace xfm::test
