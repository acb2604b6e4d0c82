#include "tools/fields.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "corvane/controls.h"
#include "duvetta/controls.h"
#include "glistra/controls.h"
#include "pulsane/controls.h"
#include "tools/audio_file.h"
#include "tools/suggest.h"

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

const PluginControls *pluginControls(std::string_view plugin)
{
    for (const PluginControls *controls : {&corvaneControls, &pulsaneControls, &duvettaControls, &glistraControls})
        if (plugin == controls->plugin)
            return controls;
    return nullptr;
}

namespace {

bool sameWord(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// How a value in another unit becomes one in the control's: as a factor, or
// as the factor over the value (a period from a frequency and back).
struct UnitView {
    ControlUnit unit;
    const char *suffix;
    double factor;
    bool reciprocal;
};

constexpr UnitView kUnitViews[] = {
    {UNIT_PERCENT, "%", 1, false},
    {UNIT_MILLISECONDS, "ms", 1, false},
    {UNIT_MILLISECONDS, "s", 1000, false},
    {UNIT_MILLISECONDS, "Hz", 1000, true},
    {UNIT_MILLISECONDS, "bpm", 60000, true},
    {UNIT_HERTZ, "Hz", 1, false},
    {UNIT_HERTZ, "kHz", 1000, false},
    {UNIT_HERTZ, "bpm", 1.0 / 60, false},
    {UNIT_DECIBELS, "dB", 1, false},
    {UNIT_DEGREES, "deg", 1, false},
};

std::string number(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

std::string rangeText(const Control &control)
{
    const std::string unit = controlUnitSymbol(control.unit);
    return number(control.minimum) + " .. " + number(control.maximum) + (unit.empty() ? "" : " " + unit);
}

double parseScale(const Control &control, std::string_view text)
{
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    std::string_view suffix = text.substr(std::size_t(end - text.data()));
    while (!suffix.empty() && suffix.front() == ' ')
        suffix.remove_prefix(1);
    if (error != std::errc() || !std::isfinite(value))
        throw ToolError("'" + std::string(text) + "' is not a number");
    if (!suffix.empty()) {
        const auto view = std::find_if(std::begin(kUnitViews), std::end(kUnitViews), [&](const UnitView &v) {
            return v.unit == control.unit && sameWord(v.suffix, suffix);
        });
        if (view == std::end(kUnitViews))
            throw ToolError("'" + std::string(suffix) + "' is not a unit of " + control.symbol);
        value = view->reciprocal ? view->factor / value : value * view->factor;
    }
    if (!(value >= control.minimum && value <= control.maximum))
        throw ToolError("'" + std::string(text) + "' is beyond " + rangeText(control));
    return value;
}

}  // namespace

double parseControlValue(const Control &control, std::string_view text)
{
    switch (control.kind) {
    case CONTROL_SWITCH:
        for (auto [word, value] : {std::pair{"on", 1}, {"off", 0}, {"1", 1}, {"0", 0}, {"true", 1}, {"false", 0},
                                   {"yes", 1}, {"no", 0}})
            if (sameWord(text, word))
                return value;
        throw ToolError("'" + std::string(text) + "' is not on or off");
    case CONTROL_CHOICE: {
        std::vector<std::string> labels;
        for (int i = 0; i < control.choiceCount; i++) {
            const ControlChoice &choice = control.choices[i];
            std::string label = choice.label, spaced = std::string(text);
            std::replace(spaced.begin(), spaced.end(), '_', ' ');
            if (sameWord(spaced, label) || text == std::to_string(choice.value))
                return choice.value;
            labels.push_back(label);
        }
        throw ToolError("'" + std::string(text) + "' is not a choice of " + control.symbol +
                        didYouMean(text, labels));
    }
    case CONTROL_SCALE:
        break;
    }
    return parseScale(control, text);
}

std::string formatControlValue(const Control &control, double value)
{
    if (control.kind == CONTROL_SWITCH)
        return value != 0 ? "on" : "off";
    for (int i = 0; i < control.choiceCount; i++)
        if (control.choices[i].value == value)
            return control.choices[i].label;
    const std::string unit = controlUnitSymbol(control.unit);
    return number(value) + (unit.empty() ? "" : " " + unit);
}

void assign(std::string_view plugin, const SettingsLayout &layout, std::span<std::byte> settings,
            std::string_view assignment)
{
    const auto equals = assignment.find('=');
    if (equals == std::string_view::npos)
        throw ToolError("--set takes CONTROL=VALUE or FIELD=VALUE, not '" + std::string(assignment) + "'");
    const std::string name(assignment.substr(0, equals));
    const std::string_view text = assignment.substr(equals + 1);

    const PluginControls *controls = pluginControls(plugin);
    if (const Control *control = controls ? findControl(controls, name.c_str()) : nullptr) {
        if (std::size_t(control->field) + (control->type == 'd' ? 8 : 4) > settings.size())
            throw ToolError("control '" + name + "' lies beyond the settings of " + std::string(plugin));
        try {
            setControl(control, settings.data(), parseControlValue(*control, text));
        } catch (const ToolError &error) {
            throw ToolError("--set " + name + ": " + error.what());
        }
        return;
    }

    const auto names = fieldNames(plugin);
    std::vector<std::string> known;
    for (std::size_t i = 0; i < names.size() && i < layout.fields().size(); i++)
        known.emplace_back(names[i].name);
    const auto found = std::find(known.begin(), known.end(), name);
    if (found == known.end()) {
        for (int i = 0; controls && i < controls->count; i++)
            known.emplace_back(controls->controls[i].symbol);
        throw ToolError("unknown control or field '" + name + "' of " + std::string(plugin) +
                        didYouMean(name, known));
    }
    const SettingsField &field = layout.fields()[std::size_t(found - known.begin())];
    try {
        writeField(settings, field, parseFieldValue(field.type, text));
    } catch (const PresetError &error) {
        throw ToolError("--set " + name + ": " + error.what());
    }
}

}  // namespace xfm::tool
