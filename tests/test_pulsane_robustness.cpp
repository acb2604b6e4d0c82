// pulsane with settings, formats and selections no dialog produces: every
// run ends normally, stays inside its buffer and leaves every sample either
// within the 16-bit range or NaN (from a smoothing design that cannot be
// stable at the sample rate). Built with the sanitizers, this also shows
// that no value leads to undefined behaviour. A program of its own, since
// these runs leave the shared smoothing filters in odd states.
#include <climits>
#include <cmath>
#include <cstring>

#include "pulsane/settings.h"
#include "tests/support.h"

namespace xfm::test {
namespace {

const Library &pulsane() { return plugin("pulsane"); }

struct Random {
    uint64_t state;
    uint32_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(state >> 32);
    }
    template <class T, std::size_t N> T pick(const T (&values)[N]) { return values[next() % N]; }
};

int32_t anyValue(Random &random)
{
    const int32_t edges[] = {INT_MIN, INT_MIN + 1, -36000, -1, 0, 1, 2, 3, 4, 5, 6, 7, 50, 51, 36000, 50000,
                             600000, INT_MAX};
    return random.next() % 3 ? random.pick(edges) : int32_t(random.next());
}

TEST(PulsaneRobustness, AnySettingsFormatAndSelection)
{
    const int16_t channelCounts[] = {1, 2, 2, 1, 0, 3, -1};
    const uint32_t sampleRates[] = {1, 2, 3, 300, 8000, 44100, 192000, 2147483648u, UINT32_MAX, 0};
    Random random{12345};
    for (int iteration = 0; iteration < 400; iteration++) {
        const int16_t channels = random.pick(channelCounts);
        const uint32_t sampleRate = random.pick(sampleRates);
        Instance instance(pulsane(), channels, sampleRate);
        int32_t fields[16];
        for (int32_t &field : fields)
            field = anyValue(random);
        fields[14] = random.next() % 2;  // previewActive: one block or several
        ModulationSettings s;
        std::memcpy(&s, fields, sizeof s);
        instance.setSettings(s);
        const int n = instance.channels();
        auto wave = noise(2500, n, 40000.0f, iteration + 1);
        instance.setWave(wave);
        int32_t start = int32_t(random.next() % 3000) - 250, end = int32_t(random.next() % 3000) - 250;
        if (iteration % 50 == 7)
            start = INT_MAX - 2, end = INT_MAX;
        instance.select(start, end);
        SCOPED_TRACE(testing::Message() << "iteration " << iteration << ": " << channels << " channels at "
                                        << sampleRate << " Hz, frames " << start << ".." << end);

        const int32_t result = instance.run();

        EXPECT_EQ(result, sampleRate == 0 ? 1 : 0);
        EXPECT_EQ(instance.settingsBlock().lockCount(), 0u);
        if (sampleRate != 0) {
            EXPECT_EQ(instance.calls.back().kind, Call::Kind::EndProgress);
        }
        for (int64_t frame = 0; frame < 2500; frame++)
            for (int c = 0; c < n; c++) {
                const float in = wave[frame * n + c], out = instance.wave()[frame * n + c];
                const bool selected = frame >= start && frame <= end && (channels == 1 || channels == 2);
                if (!selected || s.bypass != 0 || sampleRate == 0)
                    ASSERT_EQ(std::memcmp(&in, &out, sizeof in), 0) << "frame " << frame;
                else
                    ASSERT_TRUE(std::isnan(out) || std::fabs(out) <= 32767.0f) << "frame " << frame << ": " << out;
            }
    }
}

}  // namespace
}  // namespace xfm::test
