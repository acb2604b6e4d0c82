// Settings values and waveforms as a host could hand them over: mostly the
// edges where arithmetic breaks (zero, one, the ends of the integer range,
// NaN, infinities, denormals, the documented limits), sometimes anything.
#pragma once

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "driver/instance.h"
#include "driver/presets.h"
#include "tests/fuzz/input.h"

namespace xfm::fuzz {

inline int32_t anyInteger(Input &in)
{
    static const int32_t edges[] = {INT_MIN, INT_MIN + 1, -36000, -120, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 10, 50,
                                    51, 119, 120, 121, 240, 600, 10000, 15000, 19999, 20000, 20001, 36000,
                                    40000, 50000, 60000, 150000, 150001, 600000, INT_MAX - 1, INT_MAX};
    return in.oneOf(edges);
}

inline double anyReal(Input &in)
{
    static const double edges[] = {
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::signaling_NaN(), INFINITY, -INFINITY, 0.0, -0.0,
        std::numeric_limits<double>::denorm_min(), DBL_MIN, 1e-9, 0.5, 1.0, 2.6, 20.0, 1000.0, 11025.0,
        20480.0, 22050.0, 24000.0, 60000.0, 60000.001, 1e9, 2147483648.0, 1e300, DBL_MAX, -1.0, -1e9, -DBL_MAX,
    };
    return in.oneOf(edges);
}

inline void writeAnyValue(Input &in, std::span<std::byte> settings, const SettingsField &field)
{
    writeField(settings, field, field.type == 'l' ? FieldValue(anyInteger(in)) : FieldValue(anyReal(in)));
}

// Every field anew.
inline void fillSettings(Input &in, std::span<std::byte> settings, const SettingsLayout &layout)
{
    for (const auto &field : layout.fields())
        writeAnyValue(in, settings, field);
}

// A few fields changed, the rest as they were.
inline void tweakSettings(Input &in, std::span<std::byte> settings, const SettingsLayout &layout)
{
    if (layout.fields().empty())
        return;
    for (int n = in.byte() % 4; n > 0; n--)
        writeAnyValue(in, settings, layout.fields()[in.byte() % layout.fields().size()]);
}

// The instance's settings block: every field anew, or a few changed.
inline void settleSettings(Input &in, Instance &instance, const SettingsLayout &layout)
{
    auto settings = instance.settingsBytes();
    if (in.flag())
        fillSettings(in, settings, layout);
    else
        tweakSettings(in, settings, layout);
    instance.setSettingsBytes(settings);
}

inline float anySample(Input &in)
{
    static const float edges[] = {
        std::numeric_limits<float>::quiet_NaN(), INFINITY, -INFINITY, 0.0f, -0.0f,
        std::numeric_limits<float>::denorm_min(), FLT_MIN, 1.0f, -1.0f, 32767.0f, -32767.0f, -32768.0f,
        32768.0f, 1e30f, -1e30f, FLT_MAX, -FLT_MAX,
    };
    return in.oneOf(edges);
}

// Interleaved samples: silence, noise of some level, or noise with a few
// extreme values in it.
inline std::vector<float> anyWave(Input &in, std::size_t samples)
{
    std::vector<float> wave(samples, 0.0f);
    static const float levels[] = {0.0f, 1.0f, 1000.0f, 32767.0f, 40000.0f, 1e20f};
    const float level = levels[in.byte() % (sizeof levels / sizeof levels[0])];
    uint32_t state = in.raw<uint32_t>();
    for (auto &s : wave) {
        state = state * 1664525u + 1013904223u;
        s = level * (float(state >> 8) / 8388608.0f - 1.0f);
    }
    if (!wave.empty())
        for (int n = in.byte() % 5; n > 0; n--)
            wave[in.raw<uint16_t>() % wave.size()] = anySample(in);
    return wave;
}

}  // namespace xfm::fuzz
