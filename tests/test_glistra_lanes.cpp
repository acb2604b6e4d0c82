// glistra's shaper and mix in vectors, both widths (two lanes, and four for
// processors with AVX), against the scalar arithmetic: the plug-in on any
// one machine takes only one of the widths, so each is held here to the
// bits of the plain per-sample steps, mono and stereo, for every length of
// a chunk's tail, with effect only on and off, on values beyond the
// shaper's threshold, far below it and not finite.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "dsp/sine.h"
#include "glistra/shaper.h"
#include "glistra/stimulator.h"
#include "tests/support.h"

namespace xfm::test {
namespace {

float scalarShaped(const SideChain &chain, double y, double dry)
{
    const double u = y / 32768;
    const double v = u > chain.threshold ? 1.0 - u : ::sine(chain.piDrive * u) * chain.sineScale - u;
    return float(dry + chain.mix * v * 32768.0);
}

TEST(GlistraLanes, BothWidthsGiveTheScalarBits)
{
    SideChain chains[2];
    sideChainStereo(&chains[0], 14000, 20000, 9000, 44100);
    sideChainStereo(&chains[1], 7000, 3000, 12000, 44100);
    const ShaperConstants constants = {{chains[0].sineScale, chains[1].sineScale},
                                       {chains[0].threshold, chains[1].threshold},
                                       {chains[0].mix, chains[1].mix}};
    std::mt19937 random(5);
    std::uniform_real_distribution<double> wide(-200000.0, 60000.0);
    for (int channels : {1, 2})
        for (int32_t count = 1; count <= 9; count++)
            for (int32_t effect : {0, 1}) {
                const int32_t samples = channels * count;
                std::vector<double> y(std::size_t(samples) + 4, 0.0), sines(y.size(), 0.0);
                std::vector<float> input(static_cast<std::size_t>(samples));
                for (int32_t i = 0; i < samples; i++) {
                    y[std::size_t(i)] = i % 7 == 3 ? std::numeric_limits<double>::quiet_NaN() : wide(random);
                    input[std::size_t(i)] = float(wide(random) * 0.1);
                    const SideChain &c = chains[channels == 2 ? i % 2 : 0];
                    sines[std::size_t(i)] = ::sine(c.piDrive * (y[std::size_t(i)] / 32768));
                }
                for (Shape *shape : {shapeTwoLanes, shapeFourLanes}) {
                    __builtin_cpu_init();
                    if (shape == shapeFourLanes && !__builtin_cpu_supports("avx"))
                        continue;
                    const ShaperConstants mono = {{constants.sineScale[0], constants.sineScale[0]},
                                                  {constants.threshold[0], constants.threshold[0]},
                                                  {constants.mix[0], constants.mix[0]}};
                    std::vector<float> out = input;
                    const volatile int32_t effectOnly = effect;
                    shape(channels == 2 ? &constants : &mono, y.data(), sines.data(), out.data(), samples, channels,
                          &effectOnly);
                    for (int32_t i = 0; i < samples; i++) {
                        const SideChain &c = chains[channels == 2 ? i % 2 : 0];
                        const float expected = scalarShaped(c, y[std::size_t(i)], effect ? 0.0 : input[std::size_t(i)]);
                        ASSERT_EQ(std::memcmp(&out[std::size_t(i)], &expected, sizeof expected), 0)
                            << (shape == shapeTwoLanes ? "two" : "four") << " lanes, " << channels << " channels, "
                            << count << " frames, effect only " << effect << ", sample " << i;
                    }
                }
            }
}

}  // namespace
}  // namespace xfm::test
