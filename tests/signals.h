// Test signals: interleaved frames on the 16-bit scale.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/power.h"
#include "dsp/sine.h"

namespace xfm::test {

// Uniform noise in [-amplitude, amplitude), the same for the same seed.
inline std::vector<float> noise(int32_t frames, int channels, float amplitude = 20000.0f, uint32_t seed = 1)
{
    std::vector<float> samples(std::size_t(frames) * channels);
    uint32_t state = seed * 2654435761u + 1;
    for (auto &s : samples) {
        state = state * 1664525u + 1013904223u;
        s = amplitude * (float(state >> 8) / 8388608.0f - 1.0f);
    }
    return samples;
}

// Silence with one sample of the given value at frame `at` in channel `channel`.
inline std::vector<float> impulse(int32_t frames, int channels, int32_t at = 0, int channel = 0,
                                  float value = 1.0f)
{
    std::vector<float> samples(std::size_t(frames) * channels, 0.0f);
    samples[std::size_t(at) * channels + channel] = value;
    return samples;
}

// The same sine in every channel (the correctly rounded sine: the same
// signal on every target).
inline std::vector<float> sine(int32_t frames, int channels, double hertz, double sampleRate,
                               float amplitude = 10000.0f)
{
    std::vector<float> samples(std::size_t(frames) * channels);
    for (int32_t i = 0; i < frames; i++)
        for (int c = 0; c < channels; c++)
            samples[std::size_t(i) * channels + c] =
                float(amplitude * ::sine(2.0 * 3.141592653589793 * hertz * i / sampleRate));
    return samples;
}

// What makes filter histories and echo tails decay into subnormal numbers,
// and meets them again: in every channel a burst of noise, a fade of noise
// from full level down to 2^-100 over `fade` frames, silence, the burst
// again and silence, each part `part` frames long (the fade `fade`).
inline std::vector<float> quietPassages(int32_t part, int32_t fade, int channels, uint32_t seed = 3)
{
    std::vector<float> samples = noise(part, channels, 20000.0f, seed);
    const std::vector<float> faded = noise(fade, channels, 20000.0f, seed + 1);
    for (int32_t i = 0; i < fade; i++) {
        const float gain = float(powerOfTwo(-115.0 * i / fade));
        for (int c = 0; c < channels; c++)
            samples.push_back(faded[std::size_t(i) * channels + c] * gain);
    }
    samples.resize(samples.size() + std::size_t(part) * channels, 0.0f);
    const std::vector<float> again = noise(part / 8, channels, 20000.0f, seed + 2);
    samples.insert(samples.end(), again.begin(), again.end());
    samples.resize(samples.size() + std::size_t(part) * channels, 0.0f);
    return samples;
}

// The kernels take numbers below the smallest normal as zeros (see
// bench/README.md): a sample may differ from the plain arithmetic only where
// that gives less than 2^-70 in magnitude, and then by less than 2^-120
// (a zero of the other sign included).
inline bool matchesPlainArithmetic(float actual, float expected)
{
    const bool sameBits = std::bit_cast<uint32_t>(actual) == std::bit_cast<uint32_t>(expected);
    return sameBits || (std::fabs(expected) < 0x1p-70f && std::fabs(actual - expected) < 0x1p-120f);
}

}  // namespace xfm::test
