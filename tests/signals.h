// Test signals: interleaved frames on the 16-bit scale.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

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

// The same sine in every channel.
inline std::vector<float> sine(int32_t frames, int channels, double hertz, double sampleRate,
                               float amplitude = 10000.0f)
{
    std::vector<float> samples(std::size_t(frames) * channels);
    for (int32_t i = 0; i < frames; i++)
        for (int c = 0; c < channels; c++)
            samples[std::size_t(i) * channels + c] =
                float(amplitude * std::sin(2.0 * 3.141592653589793 * hertz * i / sampleRate));
    return samples;
}

}  // namespace xfm::test
