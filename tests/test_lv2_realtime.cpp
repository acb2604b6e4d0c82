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
#include <memory>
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

// Every plug-in in turn in one confined thread (the sanitizers' runtime
// allows a thread that ends without the C library's help only once).
TEST(Lv2Realtime, RunAllocatesNothingAndMakesNoSystemCall)
{
    struct Plugin {
        std::string uri;
        std::unique_ptr<Lv2Instance> instance;
        std::vector<std::vector<float>> in, out;
        std::vector<Lv2Preset> presets;
        long allocations = -1;
    };
    const uint32_t frames = 6000;
    Lv2World world;
    std::vector<Plugin> plugins;
    for (const auto &uri : world.pluginUris()) {
        Plugin &p = plugins.emplace_back();
        p.uri = uri;
        p.instance = std::make_unique<Lv2Instance>(world, uri);
        p.presets = world.presets(uri);
        ASSERT_GE(p.presets.size(), 2u) << uri;
        std::vector<float *> inputs, outputs;
        for (int c = 0; c < p.instance->channels(); c++) {
            p.in.push_back(noise(int32_t(frames), 1, 0.5f, 3 + c));
            p.out.emplace_back(frames, 0.0f);
            inputs.push_back(p.in.back().data());
            outputs.push_back(p.out.back().data());
        }
        p.instance->connectAudio(inputs, outputs);
    }

    bool finished = false;
    std::thread confined([&] {
        if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_STRICT) != 0)
            syscall(SYS_exit, 1);
        for (Plugin &p : plugins) {
            allocations = 0;
            counting = true;
            // The first run takes the ports as they are; then gains glide and
            // other controls change between runs of all sizes.
            p.instance->runConnected(1);
            p.instance->set(p.presets[0].values);
            p.instance->runConnected(64);
            p.instance->set(p.presets[1].values);
            for (uint32_t done = 65; done + 64 <= 3000; done += 64)
                p.instance->runConnected(64);
            p.instance->set(p.presets[0].values);
            p.instance->runConnected(frames - 3000);
            counting = false;
            p.allocations = allocations;
        }
        finished = true;
        syscall(SYS_exit, 0);
    });
    confined.join();
    counting = false;
    for (const Plugin &p : plugins) {
        EXPECT_NE(p.allocations, -1) << p.uri << ": a system call in run()";
        EXPECT_EQ(std::max(p.allocations, 0L), 0) << p.uri << ": allocations in run()";
    }
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace xfm::test
