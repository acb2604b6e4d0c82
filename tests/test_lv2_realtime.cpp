// What a real-time host relies on: run() allocates no memory and makes no
// system call, through every path a run can take (the first run after
// activation, gains gliding, controls changing, calls of one frame and of
// more than the plug-in hands its kernel at a time, and for the plug-ins
// that follow the host's tempo, positions on their transport input: tempo
// changes that glide a delay, a stopped transport, a relocation). The runs take place in
// a thread the kernel confines to read, write and exit: any other system
// call kills the thread before it reports that it finished. Allocations are
// counted as tests/run_watch.h counts them.
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>
#include <thread>

#include "tests/lv2_host.h"
#include "tests/run_watch.h"
#include "tests/support.h"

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
    auto position = [](uint32_t frame, double beatsPerMinute, double speed, double barBeat) {
        Lv2Position p = rollingPosition(frame, beatsPerMinute, barBeat, 3);
        p.speed = speed;
        return p;
    };
    const std::vector<Lv2Position> start = {position(0, 120, 1, 0.5)},
                                   changes = {position(5, 96, 1, 1.25), position(40, 200, 1, 2.5)},
                                   stop = {position(0, 200, 0, 3)}, relocate = {position(63, 80, 1, 0)};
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
        if (p.instance->hasTransport())
            p.instance->set("tempo_sync", 1);
    }

    bool finished = false;
    std::thread confined([&] {
        if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_STRICT) != 0)
            syscall(SYS_exit, 1);
        for (Plugin &p : plugins) {
            beginWatch();
            // The first run takes the ports as they are; then gains glide and
            // other controls change between runs of all sizes.
            p.instance->queue(start);
            p.instance->runConnected(1);
            p.instance->set(p.presets[0].values);
            p.instance->queue(changes);
            p.instance->runConnected(64);
            p.instance->set(p.presets[1].values);
            for (uint32_t done = 65; done + 64 <= 3000; done += 64) {
                if (done == 65 + 64 * 10)
                    p.instance->queue(stop);
                if (done == 65 + 64 * 20)
                    p.instance->queue(relocate);
                p.instance->runConnected(64);
            }
            p.instance->set(p.presets[0].values);
            p.instance->queue(changes);
            p.instance->runConnected(frames - 3000);
            p.allocations = endWatch().allocations;
        }
        finished = true;
        syscall(SYS_exit, 0);
    });
    confined.join();
    for (const Plugin &p : plugins) {
        EXPECT_NE(p.allocations, -1) << p.uri << ": a system call in run()";
        EXPECT_EQ(std::max(p.allocations, 0L), 0) << p.uri << ": allocations in run()";
    }
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace xfm::test
