// What the harnesses know of each plug-in from its documented behaviour: the
// status text of a run, its block sizes, which settings fields steer a run
// as a whole, which fields XfmUpdate hands from one instance to another, and
// the limits within which the settings dialog sets fields (whatever it was
// handed, and whatever is typed or scrolled).
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace xfm::fuzz {

// A field the dialog sets only within low..high (factory presets included),
// but for copies of what it was handed (Lock Left/Right copies a stored
// left value as it is). A finite value typed beyond a box's limits is stored
// as converted, so these are the bounds of what the engines can take, not
// the boxes' limits.
struct DialogLimit {
    int field;
    double low, high;
};

struct PluginFacts {
    std::string_view name;
    const char *statusText;      // null: the plug-in calls no host service
    int32_t blockFrames[2];      // frames per block, mono and stereo, outside preview
    bool processesMono;          // duvetta leaves mono material alone
    int previewActiveField;      // field indices; -1 where the plug-in has none
    int bypassField;
    int continueBeyondField;     // corvane: the range runs on to waveEnd
    std::vector<int> copiedByUpdate;
    std::vector<DialogLimit> dialogLimits = {};
};

inline constexpr int32_t kPreviewBlockFrames = 1000;
// Sample rates at which every engine must run (and return 0).
inline constexpr uint32_t kHighestSupportedRate = 1000000;

inline constexpr double kMostDouble = std::numeric_limits<double>::max();
inline constexpr double kLeastInt32 = std::numeric_limits<int32_t>::min();
inline constexpr double kMostInt32 = std::numeric_limits<int32_t>::max();

inline const PluginFacts &pluginFacts(std::string_view name)
{
    static const std::vector<PluginFacts> facts = {
        {"corvane", "Echoing selection...", {300000, 300000}, true, 24, 25, 16,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23},
         // The delays: never below 1e-9 ms, never NaN or infinite (the
         // engine takes a longer one as its longest).
         {{2, 1e-9, kMostDouble}, {3, 1e-9, kMostDouble}}},
        {"pulsane", "Calculating Pulsane...", {400000, 200000}, true, 14, 15, -1,
         {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15},
         // Depths and phases up to 65535 steps (a dragged thumb's reach;
         // below 0 as typed), rates from 1, Smooth 0 to 50.
         {{2, kLeastInt32, 65535}, {3, kLeastInt32, 65535}, {4, 1, 655350}, {5, 1, 655350},
          {6, kLeastInt32, 65535}, {7, kLeastInt32, 65535}, {12, 0, 50}, {13, 0, 50}}},
        {"duvetta", "MS Mixing...", {600000, 600000}, false, 16, 17, -1,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15},
         // Frequencies never NaN or infinite, Q values never at or below 0
         // (setting -100); levels and gains any, as typed.
         {{6, -kMostDouble, kMostDouble}, {7, -kMostDouble, kMostDouble}, {8, -99, kMostInt32},
          {9, -99, kMostInt32}}},
        {"glistra", "Stimulating selection...", {600000, 600000}, true, 9, 10, -1, {0, 1, 2, 3, 4, 5, 6}},
        {"framlet", nullptr, {0, 0}, false, -1, -1, -1, {}},
    };
    for (const auto &f : facts)
        if (f.name == name)
            return f;
    __builtin_trap();
}

}  // namespace xfm::fuzz
