#include "tools/fields.h"

#include <array>

namespace xfm::tool {

namespace {

constexpr FieldName kCorvane[] = {
    {"decayLeft", "share of the echo fed back per repeat, left (15000 = 100 %)"},
    {"decayRight", "the same, right channel"},
    {"delayLeft", "delay in milliseconds, left"},
    {"delayRight", "delay in milliseconds, right"},
    {"initialVolumeLeft", "share of the input fed into the delay line, left (15000 = 100 %)"},
    {"initialVolumeRight", "the same, right channel"},
    {"eqCut0", "cut of the 31 Hz band in 1/1000 dB"},
    {"eqCut1", "cut of the 62 Hz band in 1/1000 dB"},
    {"eqCut2", "cut of the 125 Hz band in 1/1000 dB"},
    {"eqCut3", "cut of the 250 Hz band in 1/1000 dB"},
    {"eqCut4", "cut of the 500 Hz band in 1/1000 dB"},
    {"eqCut5", "cut of the 1000 Hz band in 1/1000 dB"},
    {"eqCut6", "cut of the 2000 Hz band in 1/1000 dB"},
    {"eqCut7", "cut of the 4000 Hz band in 1/1000 dB"},
    {"eqCut8", "cut of the 8000 Hz band in 1/1000 dB"},
    {"eqCut9", "cut of the 16000 Hz band in 1/1000 dB"},
    {"continueBeyondSelection", "1: the echo runs on past the selection"},
    {"enableEq", "1: every repeat passes the equalizer"},
    {"effectOnly", "1: the echo without the dry signal"},
    {"lockLeftRight", "1: the dialog keeps left and right equal"},
    {"monoEcho", "1: both channels output the average echo"},
    {"echoBounce", "1: each delay line is fed from the other channel's echo"},
    {"swapEchoChannels", "1: each channel outputs the other channel's echo"},
    {"phaseInvert", "1: the (right) echo is negated"},
    {"previewActive", "1 while a preview plays (1000-frame blocks)"},
    {"bypass", "1: audio passes unchanged"},
};

constexpr FieldName kPulsane[] = {
    {"absoluteAmplitude", "1: the level is an absolute gain instead of a swing"},
    {"lockLeftRight", "1: the dialog keeps left and right equal"},
    {"amplitudeLeft", "modulation depth, left (50000 = 100 %)"},
    {"amplitudeRight", "the same, right channel"},
    {"frequencyLeft", "rate in 1/30000 Hz, left"},
    {"frequencyRight", "the same, right channel"},
    {"phaseLeft", "starting phase in 1/100 degree, left"},
    {"phaseRight", "the same, right channel"},
    {"waveformLeft", "1 sine, 2 triangle, 3 square, 4 saw up, 5 saw down, 6 beat; left"},
    {"waveformRight", "the same, right channel"},
    {"negativeLeft", "1: the level only dips, left"},
    {"negativeRight", "the same, right channel"},
    {"smoothLeft", "smoothing 0 to 50, left"},
    {"smoothRight", "the same, right channel"},
    {"previewActive", "1 while a preview plays (1000-frame blocks)"},
    {"bypass", "1: audio passes unchanged"},
};

constexpr FieldName kDuvetta[] = {
    {"levelLeft", "weight of the left input in the left output (20000 = 1.0)"},
    {"levelRight", "weight of the right input in the right output"},
    {"levelMid", "weight of the mid (L+R) term (10000 = 0, 20000 = +100 %)"},
    {"levelSide", "weight of the side (L-R) term (10000 = 0, 20000 = +100 %)"},
    {"gainMid", "mid equalizer peak gain ((value - 120) / 10 dB)"},
    {"gainSide", "side equalizer peak gain ((value - 120) / 10 dB)"},
    {"freqMid", "mid equalizer centre frequency in Hz"},
    {"freqSide", "side equalizer centre frequency in Hz"},
    {"qMid", "mid equalizer Q (value / 100 + 1)"},
    {"qSide", "side equalizer Q (value / 100 + 1)"},
    {"enableEq", "1: mid and side equalizers on"},
    {"lockLeftRight", "1: the dialog keeps left and right equal"},
    {"muteLeft", "1: left-input term silenced"},
    {"muteRight", "1: right-input term silenced"},
    {"muteMid", "1: mid term silenced"},
    {"muteSide", "1: side term silenced"},
    {"previewActive", "1 while a preview plays (1000-frame blocks)"},
    {"bypass", "1: audio passes unchanged"},
};

constexpr FieldName kGlistra[] = {
    {"mixLeft", "harmonics mixed in, left (20000 = 100 %)"},
    {"mixRight", "the same, right channel"},
    {"driveLeft", "shaper drive, left (20000 = 100 %)"},
    {"driveRight", "the same, right channel"},
    {"cutoffLeft", "high-pass cutoff, left (value / 2 + 5000 Hz)"},
    {"cutoffRight", "the same, right channel"},
    {"stereoSpread", "delay of the right side chain (20000 = 40 ms)"},
    {"lockLeftRight", "1: the dialog keeps left and right equal"},
    {"effectOnly", "1: output only the generated harmonics"},
    {"previewActive", "1 while a preview plays (1000-frame blocks)"},
    {"bypass", "1: audio passes unchanged"},
};

constexpr FieldName kFramlet[] = {
    {"reserved0", "not used"},
    {"reserved1", "not used"},
};

}  // namespace

std::span<const FieldName> fieldNames(std::string_view plugin)
{
    if (plugin == "corvane")
        return kCorvane;
    if (plugin == "pulsane")
        return kPulsane;
    if (plugin == "duvetta")
        return kDuvetta;
    if (plugin == "glistra")
        return kGlistra;
    if (plugin == "framlet")
        return kFramlet;
    return {};
}

const std::vector<std::string> &knownPlugins()
{
    static const std::vector<std::string> names = {"corvane", "pulsane", "duvetta", "glistra", "framlet"};
    return names;
}

}  // namespace xfm::tool
