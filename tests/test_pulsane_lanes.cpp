// pulsane's control values in vectors, both widths (two lanes, and four for
// processors with AVX), against the scalar arithmetic of a sample: the
// plug-in on any one machine takes only one of the widths, so each is held
// here to the bits of the plain per-channel steps, on counters the engines
// meet and on those that take the slow paths (counters beyond the int32
// cycle range, sines decided by the library near multiples of pi and far
// out).
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "pulsane/waveforms.h"
#include "tests/support.h"

namespace xfm::test {
namespace {

// The control value of one channel at counter c, as modulateSample works it
// out, with s > 0 the sine's sign at the frame's angle.
double scalarControl(int32_t waveform, double c, double angle, double period, bool absolute)
{
    const double m = absolute ? 1 : 2;
    const double o = absolute ? 0 : 1;
    const bool positive = sinePositive(angle);
    if (waveform == WAVEFORM_SQUARE)
        return positive ? 1 : absolute ? 0 : -1;
    double q = c / period;
    double pos = (q - wholeCycles(q)) * period - 1;
    switch (waveform) {
    case WAVEFORM_TRIANGLE: {
        double t = positive ? pos : period - pos;
        double y = 2 * t / period;
        if (y > 1)
            y = 0;
        return m * y - o;
    }
    case WAVEFORM_SAW_UP:
        return pos * m / period - o;
    case WAVEFORM_SAW_DOWN:
        return (period - pos) * m / period - o;
    default:
        return beatPattern[beatIndex(16 * pos / period)];
    }
}

struct Frames {
    std::vector<double> counters, angles, absolutes;  // left and right of each frame
};

double mask(bool set)
{
    uint64_t bits = set ? ~uint64_t{0} : 0;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// n frames (one more slot pair for the padding an odd count needs): counters
// around the ordinary range, then the slow paths.
Frames frames(int n, double periodLeft, double periodRight, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double periods[2] = {periodLeft, periodRight};
    Frames f;
    for (int i = 0; i <= n; i++)
        for (int lane = 0; lane < 2; lane++) {
            const double period = periods[lane];
            double c;
            switch (i % 8) {
            case 0: c = std::floor(unit(random) * 4 * period); break;      // whole counters
            case 1: c = unit(random) * 3 * period; break;                  // after a phase restart
            case 2: c = -std::floor(unit(random) * period); break;         // below zero
            case 3: c = (0.5 + unit(random)) * 2147483648.0 * period; break;  // beyond the int32 cycles
            case 4: c = std::floor(unit(random) * 8) * period / 2; break;  // half cycles: sine near 0
            default: c = i; break;
            }
            double omega = 2 * 3.141592653589793 / period;
            double angle = omega * c;
            if (i % 16 == 13)
                angle = 3.0e6 * (1 + unit(random));  // beyond the reduced range
            f.counters.push_back(c);
            f.angles.push_back(angle);
            f.absolutes.push_back(mask(random() % 3 == 0));
        }
    return f;
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(PulsaneLanes, BothWidthsGiveTheScalarControlValues)
{
    const struct {
        const char *name;
        ControlValues *controlValues;
    } widths[] = {{"two lanes", controlValuesTwoLanes}, {"four lanes", controlValuesFourLanes}};
    const bool avx = __builtin_cpu_supports("avx");
    for (const auto &width : widths) {
        if (width.controlValues == controlValuesFourLanes && !avx)
            continue;  // this processor cannot run it
        for (int32_t waveform :
             {WAVEFORM_TRIANGLE, WAVEFORM_SQUARE, WAVEFORM_SAW_UP, WAVEFORM_SAW_DOWN, WAVEFORM_BEAT})
            for (int n : {256, 255, 1}) {
                const double periodLeft = 7350, periodRight = 22050.0 / 7;
                Frames f = frames(n, periodLeft, periodRight, uint32_t(waveform * 1000 + n));
                std::vector<double> values = f.counters;
                width.controlValues(waveform, values.data(), f.angles.data(), f.absolutes.data(), n, periodLeft,
                                    periodRight);
                for (int i = 0; i < 2 * n; i++) {
                    const double period = i % 2 ? periodRight : periodLeft;
                    const bool absolute = !sameBits(f.absolutes[i], 0.0);
                    const double expected = scalarControl(waveform, f.counters[i], f.angles[i], period, absolute);
                    if (!sameBits(values[i], expected)) {
                        ADD_FAILURE() << width.name << ", waveform " << waveform << ", " << n << " frames: lane "
                                      << i << " (counter " << f.counters[i] << ", angle " << f.angles[i]
                                      << ") is " << values[i] << ", not " << expected;
                        break;
                    }
                }
            }
    }
}

}  // namespace
}  // namespace xfm::test
