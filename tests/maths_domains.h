// The finite domains on which the engines and dialogs call the maths
// functions of dsp/: every integer step of a setting, at the usual sample
// rates where a rate enters, each argument formed as the code forms it.
// test_dsp_maths.cpp hashes the results on every target, and
// test_dsp_maths_reference.cpp holds each to MPFR natively.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dsp/logarithm.h"
#include "dsp/power.h"
#include "dsp/sine.h"

namespace xfm::test {

enum class MathsFunction { sine, cosine, powerOfTen, powerOfTwo, logarithmTen };

struct MathsDomain {
    std::string name;
    MathsFunction function;
    std::vector<double> (*arguments)();
    uint64_t hash; // of the results' bits, FNV-1a

    // The values become their results.
    void evaluate(std::vector<double> &values) const
    {
        for (double &v : values) {
            switch (function) {
            case MathsFunction::sine: v = ::sine(v); break;
            case MathsFunction::cosine: v = ::cosine(v); break;
            case MathsFunction::powerOfTen: v = ::powerOfTen(v); break;
            case MathsFunction::powerOfTwo: v = ::powerOfTwo(v); break;
            case MathsFunction::logarithmTen: v = ::logarithmTen(v); break;
            }
        }
    }
};

namespace domains {

inline const std::vector<uint32_t> &usualRates()
{
    static const std::vector<uint32_t> rates = {8000,  11025, 16000,  22050,  32000,  44100,
                                                48000, 88200, 96000, 176400, 192000, 384000};
    return rates;
}

// corvane's band weights, 10^(cut / 15000 * -0.75) - 1, cuts 0 to 15 dB.
inline std::vector<double> corvaneWeights()
{
    std::vector<double> y;
    for (int32_t cut = 0; cut <= 15000; cut++)
        y.push_back(cut * (1.0 / 15000) * -0.75);
    return y;
}

// duvetta's peak gains, 10^(k 0.6), k = (gain - 120) / 120, gains 0 to 240.
inline std::vector<double> duvettaPeaks()
{
    std::vector<double> y;
    for (int32_t gain = 0; gain <= 240; gain++)
        y.push_back(((double)gain - 120.0) * 0.008333333333333333 * 0.6000000000000001);
    return y;
}

// duvetta's frequency bar, 20 Hz 2^(position / 2800), positions 0 to 28000
// (the dialog's octaves per position, one ulp above 1 / 2800).
inline std::vector<double> duvettaBar()
{
    std::vector<double> y;
    for (int32_t position = 0; position <= 28000; position++)
        y.push_back(position * 0.0003571428571428572);
    return y;
}

inline double duvettaBarFrequency(int32_t position)
{
    return 20.0 * ::powerOfTwo(position * 0.0003571428571428572);
}

// And back, the bar position of a frequency: log10(f 0.05), for the
// frequencies of every position and the whole hertz from 20 to 20480.
inline std::vector<double> duvettaBarBack()
{
    std::vector<double> x = {2.0}; // the dialog's log10(2)
    for (int32_t position = 0; position <= 28000; position++)
        x.push_back(duvettaBarFrequency(position) * (1 / 20.0));
    for (int32_t hertz = 20; hertz <= 20480; hertz++)
        x.push_back(hertz * (1 / 20.0));
    return x;
}

// glistra's shaper, sin(pi D): D = 0.3 + 3e-05 drive in mono, with the
// single-precision constants in stereo, drives 0 to 100 %.
inline std::vector<double> glistraShaper()
{
    std::vector<double> x;
    for (int32_t drive = 0; drive <= 20000; drive++) {
        x.push_back(3.141592653589793 * (0.3 + 3e-05 * drive));
        x.push_back(3.141592653589793 * (0.30000001192092896 + 3.0000001192092897e-05 * drive));
    }
    return x;
}

// corvane's band designs, 2 pi f / rate, the bands below half the rate.
inline std::vector<double> corvaneBands()
{
    static const int16_t bands[] = {31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    std::vector<double> x;
    for (uint32_t rate : usualRates())
        for (int16_t f : bands)
            if (2 * int32_t(f) < int32_t(rate))
                x.push_back(2.0 * 3.141592653589793 * f / int32_t(rate));
    return x;
}

// glistra's high-pass designs, 2 pi fc / rate: fc = cutoff 0.5 + 5000 in
// single precision, every cutoff step, limited by the mono and the stereo
// ceilings.
inline std::vector<double> glistraHighPass()
{
    std::vector<double> x;
    for (uint32_t rate : usualRates()) {
        const float ceilings[] = {float(rate / 2), float(rate * 0.4761905074119568)};
        for (float ceiling : ceilings)
            for (int32_t cutoff = 0; cutoff <= 20000; cutoff++) {
                float hz = float(cutoff) * 0.5f + 5000.0f;
                if (!(hz < ceiling))
                    hz = ceiling;
                x.push_back(2.0 * 3.141592653589793 * hz / rate);
            }
    }
    return x;
}

// duvetta's equalizer designs, f 2 pi / rate, f from every bar position
// below half the rate.
inline std::vector<double> duvettaBands()
{
    std::vector<double> x;
    for (uint32_t rate : usualRates())
        for (int32_t position = 0; position <= 28000; position++) {
            const double f = duvettaBarFrequency(position);
            if (f < rate * 0.5)
                x.push_back(f * 6.283185307179586 / rate);
        }
    return x;
}

}  // namespace domains

inline const std::vector<MathsDomain> &mathsDomains()
{
    static const std::vector<MathsDomain> list = {
        {"corvane band weights", MathsFunction::powerOfTen, domains::corvaneWeights, 0x5aac975552aeae1au},
        {"duvetta peak gains", MathsFunction::powerOfTen, domains::duvettaPeaks, 0x8311ddd925d2b93bu},
        {"duvetta frequency bar", MathsFunction::powerOfTwo, domains::duvettaBar, 0x723c94e6d1ec065au},
        {"duvetta frequency bar back", MathsFunction::logarithmTen, domains::duvettaBarBack, 0x76b6501a491284b5u},
        {"glistra shaper scales", MathsFunction::sine, domains::glistraShaper, 0x7c1dbfa8d234f208u},
        {"corvane band sines", MathsFunction::sine, domains::corvaneBands, 0xe743ac0ad541dfa5u},
        {"corvane band cosines", MathsFunction::cosine, domains::corvaneBands, 0xd912de04bf3fbe3du},
        {"glistra high-pass sines", MathsFunction::sine, domains::glistraHighPass, 0xfcd1442cea9b828du},
        {"glistra high-pass cosines", MathsFunction::cosine, domains::glistraHighPass, 0x9ddffbc1273f3538u},
        {"duvetta band sines", MathsFunction::sine, domains::duvettaBands, 0xe054ecff8f8f33afu},
        {"duvetta band cosines", MathsFunction::cosine, domains::duvettaBands, 0x6abba06f8a2b14a0u},
    };
    return list;
}

}  // namespace xfm::test
