// The drive of fuzz_lv2 (tests/lv2_drive.h) on every test run: each plug-in
// through the same host sessions, their choices drawn from a seeded
// generator, so that a failure here is one the fuzzer would report, and
// comes back with the same seed. Besides, what a host may write into the
// control ports, and the sequences that once gave non-finite output.
#include <sys/syscall.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "lv2/effect.h"

#include "tests/lv2_drive.h"
#include "tests/run_watch.h"
#include "tests/support.h"

namespace xfm::test {
namespace {

// Sessions per plug-in; XFM_LV2_SESSIONS asks for more (or fewer).
int sessions()
{
    const char *wanted = std::getenv("XFM_LV2_SESSIONS");
    return wanted && std::atoi(wanted) > 0 ? std::atoi(wanted) : 48;
}

// A session's choices: as many bytes as a fuzzer's input may have.
std::vector<uint8_t> seededChoices(uint64_t seed)
{
    std::mt19937_64 generator(seed);
    std::vector<uint8_t> bytes(64 + generator() % 1985);
    for (auto &b : bytes)
        b = uint8_t(generator());
    return bytes;
}

TEST(Lv2Drive, TheWatchSeesAllocationsAndSystemCalls)
{
    WatchedThread thread;
    WatchFindings quiet, busy;
    thread.run([&] {
        beginWatch();
        quiet = endWatch();
        beginWatch();
        syscall(SYS_getpid);
        void *volatile memory = std::malloc(64);
        std::free(memory);
        busy = endWatch();
    });
    EXPECT_EQ(quiet.allocations, 0);
    EXPECT_EQ(quiet.systemCalls, 0);
    EXPECT_GE(busy.allocations, 1);
    if (!thread.systemCallsWatched())
        GTEST_SKIP() << "system calls cannot be watched here";
    EXPECT_GE(busy.systemCalls, 1);
    EXPECT_EQ(busy.firstSystemCall, SYS_getpid);
}

// One instance straight from the bundle's descriptors, its controls set by
// symbol (the rest at 0) and run over noise in blocks: whether every output
// sample was finite.
bool runsFinite(const char *uri, double sampleRate, const std::map<std::string, float> &values,
                const std::vector<uint32_t> &blocks)
{
    const int plugin = findLv2Plugin(uri);
    const Lv2Effect &effect = lv2Effects[plugin];
    const LV2_Descriptor *d = &effect.descriptor;
    LV2_Handle handle = d->instantiate(d, sampleRate, "/", nullptr);
    if (!handle)
        return false;
    const int channels = effect.channels, ports = lv2PortCount(&effect);
    std::vector<float> controls(std::size_t(ports), 0.0f);
    for (int port = 2 * channels; port < ports; port++) {
        const auto found = values.find(lv2PortControl(&effect, port)->symbol);
        if (found != values.end())
            controls[std::size_t(port)] = found->second;
        d->connect_port(handle, uint32_t(port), &controls[std::size_t(port)]);
    }
    d->activate(handle);
    std::mt19937 generator(1);
    bool finite = true;
    for (uint32_t frames : blocks) {
        std::vector<float> audio(std::size_t(channels) * frames + 1);
        for (float &x : audio)
            x = float(generator() % 20001) / 10000.0f - 1.0f;
        for (int c = 0; c < channels; c++) {
            d->connect_port(handle, uint32_t(c), audio.data() + std::size_t(c) * frames);
            d->connect_port(handle, uint32_t(channels + c), audio.data() + std::size_t(c) * frames);
        }
        d->run(handle, frames);
        for (std::size_t i = 0; i < std::size_t(channels) * frames; i++)
            finite &= bool(std::isfinite(audio[i]));
    }
    d->cleanup(handle);
    return finite;
}

// The output of one instance at 8 kHz over noise, in blocks of 512 frames,
// each block after setting the controls it lists (those never set are 0).
std::vector<float> outputOf(const Lv2Effect &effect, const std::vector<std::map<std::string, float>> &blocks)
{
    const LV2_Descriptor *d = &effect.descriptor;
    LV2_Handle handle = d->instantiate(d, 8000, "/", nullptr);
    const int channels = effect.channels, ports = lv2PortCount(&effect);
    std::vector<float> controls(std::size_t(ports), 0.0f), output;
    for (int port = 2 * channels; port < ports; port++)
        d->connect_port(handle, uint32_t(port), &controls[std::size_t(port)]);
    d->activate(handle);
    std::mt19937 generator(7);
    for (const auto &values : blocks) {
        for (int port = 2 * channels; port < ports; port++)
            if (auto found = values.find(lv2PortControl(&effect, port)->symbol); found != values.end())
                controls[std::size_t(port)] = found->second;
        std::vector<float> audio(std::size_t(channels) * 512);
        for (float &x : audio)
            x = float(generator() % 20001) / 10000.0f - 1.0f;
        for (int c = 0; c < channels; c++) {
            d->connect_port(handle, uint32_t(c), audio.data() + 512 * c);
            d->connect_port(handle, uint32_t(channels + c), audio.data() + 512 * c);
        }
        d->run(handle, 512);
        output.insert(output.end(), audio.begin(), audio.end());
    }
    d->cleanup(handle);
    return output;
}

bool sameBits(const std::vector<float> &a, const std::vector<float> &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// A host may write anything into a control port: a value beyond the range
// acts as the nearer end, NaN leaves the control as it was.
TEST(Lv2Controls, BeyondTheRangeIsTheNearerEndAndNaNChangesNothing)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (int plugin = 0; plugin < lv2EffectCount; plugin++) {
        const Lv2Effect &effect = lv2Effects[plugin];
        for (int port = 2 * effect.channels; port < lv2PortCount(&effect); port++) {
            const Setting &c = *lv2PortControl(&effect, port);
            if (c.kind != CONTROL_SCALE)
                continue;
            const std::string where = std::string(effect.descriptor.URI) + " " + c.symbol;
            const float low = float(c.minimum), high = float(c.maximum), middle = float((c.minimum + c.maximum) / 2);
            const auto atHigh = outputOf(effect, {{{c.symbol, middle}}, {{c.symbol, high}}});
            const auto atLow = outputOf(effect, {{{c.symbol, middle}}, {{c.symbol, low}}});
            for (float beyond : {high + 1 + std::fabs(high), 1e30f, inf})
                EXPECT_TRUE(sameBits(outputOf(effect, {{{c.symbol, middle}}, {{c.symbol, beyond}}}), atHigh))
                    << where << " = " << beyond;
            for (float beyond : {low - 1 - std::fabs(low), -1e30f, -inf})
                EXPECT_TRUE(sameBits(outputOf(effect, {{{c.symbol, middle}}, {{c.symbol, beyond}}}), atLow))
                    << where << " = " << beyond;
            EXPECT_TRUE(sameBits(outputOf(effect, {{{c.symbol, middle}}, {{c.symbol, nan}}}),
                                 outputOf(effect, {{{c.symbol, middle}}, {{c.symbol, middle}}})))
                << where << " = NaN";
        }
    }
}

// corvane at 100 % decay, the shortest delay and the 62 to 500 Hz bands cut
// by 15 dB: a loop gain slightly above one, whose echo overflowed within a
// second. It now holds at the kernel's feed limit.
TEST(Lv2Finite, CorvaneWithALoopGainAboveOne)
{
    const std::map<std::string, float> values = {
        {"decay_left", 100}, {"decay_right", 100}, {"delay_left", 1e-9f}, {"delay_right", 1e-9f},
        {"volume_left", 100}, {"volume_right", 100}, {"enable_eq", 1}, {"eq_62", -15},
        {"eq_125", -15}, {"eq_250", -15}, {"eq_500", -15}};
    const std::vector<uint32_t> blocks = {1024, 100, 8192, 64, 8192, 8192, 8192, 8192, 8192, 8192, 64};
    for (const char *uri : {"corvane:mono", "corvane:stereo"})
        for (double rate : {8000.0, 22050.0, 44100.0})
            EXPECT_TRUE(runsFinite(uri, rate, values, blocks)) << uri << " at " << rate << " Hz";
}

// pulsane's smoothing filter reaches a cutoff of 240 Hz within the controls'
// ranges; at sample rates up to twice that its design is unstable, and the
// bundle refuses them.
TEST(Lv2Finite, PulsaneOnlyAtRatesWhereItsSmoothingIsStable)
{
    const std::map<std::string, float> values = {
        {"depth_left", 100}, {"depth_right", 100}, {"rate_left", 20}, {"rate_right", 20},
        {"waveform_left", 2}, {"waveform_right", 2}, {"smooth_left", 0}, {"smooth_right", 0}};
    const std::vector<uint32_t> blocks = {4096, 4096, 4096};
    for (const char *uri : {"pulsane:mono", "pulsane:stereo"}) {
        const LV2_Descriptor *d = &lv2Effects[findLv2Plugin(uri)].descriptor;
        for (double rate : {1.0, 100.0, 480.0})
            EXPECT_EQ(d->instantiate(d, rate, "/", nullptr), nullptr) << uri << " at " << rate << " Hz";
        for (double rate : {481.0, 1000.0, 8000.0})
            EXPECT_TRUE(runsFinite(uri, rate, values, blocks)) << uri << " at " << rate << " Hz";
    }
}

class Lv2DriveSessions : public ::testing::TestWithParam<int> {};

TEST_P(Lv2DriveSessions, HoldEveryProperty)
{
    WatchedThread thread;
    Lv2DriveOptions options;
    options.plugin = GetParam();
    options.trace = std::getenv("XFM_FUZZ_TRACE") != nullptr;
    for (uint64_t seed = 1; seed <= uint64_t(sessions()); seed++) {
        const auto choices = seededChoices(seed * 1000 + uint64_t(GetParam()));
        std::string failure;
        thread.run([&] { failure = driveLv2(choices.data(), choices.size(), options); });
        ASSERT_EQ(failure, "") << "seed " << seed * 1000 + uint64_t(GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(Plugins, Lv2DriveSessions, ::testing::Range(0, lv2PluginCount()),
                         [](const ::testing::TestParamInfo<int> &info) {
                             std::string name = lv2PluginUri(info.param) + 8; // after "urn:xfm:"
                             for (char &c : name)
                                 if (c == ':')
                                     c = '_';
                             return name;
                         });

}  // namespace
}  // namespace xfm::test
