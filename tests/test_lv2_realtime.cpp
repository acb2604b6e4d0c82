// What a real-time host relies on: run() allocates no memory and makes no
// system call, through every path a run can take (the first run after
// activation, gains gliding, controls changing, calls of one frame and of
// more than the plug-in hands its kernel at a time). The runs take place in
// a thread the kernel confines to read, write and exit: any other system
// call kills the thread before it reports that it finished. Allocations are counted where the program's own
// malloc stands in for the C library's (not under the sanitizers, whose
// allocator it would replace).
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "tests/lv2_host.h"
#include "tests/support.h"

#if defined(__SANITIZE_ADDRESS__)
#define XFM_COUNT_ALLOCATIONS 0
#else
#define XFM_COUNT_ALLOCATIONS 1
#endif

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

#if XFM_COUNT_ALLOCATIONS
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void *__libc_memalign(size_t alignment, size_t size);

void *malloc(size_t size)
{
    if (counting)
        ++allocations;
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size)
{
    if (counting)
        ++allocations;
    return __libc_calloc(count, size);
}

void *realloc(void *pointer, size_t size)
{
    if (counting)
        ++allocations;
    return __libc_realloc(pointer, size);
}

void *memalign(size_t alignment, size_t size)
{
    if (counting)
        ++allocations;
    return __libc_memalign(alignment, size);
}

int posix_memalign(void **pointer, size_t alignment, size_t size)
{
    if (counting)
        ++allocations;
    *pointer = __libc_memalign(alignment, size);
    return *pointer ? 0 : 12; /* ENOMEM */
}

void *aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}
}
#endif

namespace xfm::test {
namespace {

TEST(Lv2Realtime, RunAllocatesNothingAndMakesNoSystemCall)
{
    Lv2World world;
    for (const auto &uri : world.pluginUris()) {
        SCOPED_TRACE(uri);
        const int channels = uri.ends_with(":mono") ? 1 : 2;
        const uint32_t frames = 6000;
        std::vector<std::vector<float>> in(channels), out(channels);
        std::vector<float *> inputs, outputs;
        const auto samples = noise(int32_t(frames), 1, 0.5f, 3);
        for (int c = 0; c < channels; c++) {
            in[c] = samples;
            out[c].assign(frames, 0.0f);
            inputs.push_back(in[c].data());
            outputs.push_back(out[c].data());
        }
        Lv2Instance instance(world, uri);
        instance.connectAudio(inputs, outputs);
        // A gain of each plug-in and a control that takes effect at once.
        const auto presets = world.presets(uri);
        ASSERT_GE(presets.size(), 2u);

        allocations = 0;
        bool finished = false;
        std::thread confined([&] {
            if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_STRICT) != 0)
                syscall(SYS_exit, 1);
            counting = true;
            instance.runConnected(1);
            instance.set(presets[0].values);
            instance.runConnected(64);
            instance.set(presets[1].values);
            for (uint32_t done = 65; done + 64 <= 3000; done += 64)
                instance.runConnected(64);
            instance.set(presets[0].values);
            instance.runConnected(frames - 3000);
            counting = false;
            finished = true;
            syscall(SYS_exit, 0);
        });
        confined.join();
        counting = false;
        EXPECT_TRUE(finished) << "a system call in run()";
        EXPECT_EQ(allocations, 0);
    }
}

}  // namespace
}  // namespace xfm::test
