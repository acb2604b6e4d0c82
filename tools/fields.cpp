/*
 * Turns what a person types for a plug-in's settings into bytes of its settings block, and values
 * back into text. Lookups start from the catalogue's settings table, found by plug-in name.
 * assign() splits NAME=VALUE and tries the name as a control, whose value is converted to the
 * control's unit and checked against its range, then as a raw field. Controls stored beyond the
 * plug-in's own block need withExtension() to have enlarged it first; followTempo() does nothing
 * to a shorter one.
 */
#include "tools/fields.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "host/catalogue.h"
#include "tools/audio_file.h"
#include "tools/suggest.h"

namespace xfm::tool {

const SettingsTable *settingsTable(std::string_view plugin)
{
    for (int i = 0; i < xfmCatalogueCount; i++)
        if (plugin == xfmCatalogue[i].name)
            return xfmCatalogue[i].settings;
    return nullptr;
}

std::span<const FieldName> fieldNames(std::string_view plugin)
{
    const SettingsTable *table = settingsTable(plugin);
    if (!table)
        return {};
    return {table->rows, std::size_t(table->count)};
}

const std::vector<std::string> &knownPlugins()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (int i = 0; i < xfmCatalogueCount; i++)
            all.emplace_back(xfmCatalogue[i].name);
        return all;
    }();
    return names;
}

const SettingsTable *pluginControls(std::string_view plugin)
{
    const SettingsTable *table = settingsTable(plugin);
    return table && controlCount(table) > 0 ? table : nullptr;
}

std::vector<std::byte> withExtension(std::string_view plugin, std::vector<std::byte> block)
{
    if (const SettingsTable *table = settingsTable(plugin)) {
        // The max keeps a block that is already longer from being cut. Added bytes are zero until
        // the next call fills in the controls' defaults.
        block.resize(std::max(block.size(), settingsRecordSize(table)));
        startExtensionControls(table, block.data());
    }
    return block;
}

bool followsTempo(std::string_view plugin)
{
    const SettingsTable *table = settingsTable(plugin);
    return table && table->extension && table->extension->followTempo;
}

void followTempo(std::string_view plugin, std::span<std::byte> record, double beatsPerMinute)
{
    const SettingsTable *table = settingsTable(plugin);
    // followsTempo() looks up the same name, so once it holds, the table and its extension are not
    // null. The size test keeps the callback from writing past a record that was not extended.
    if (!followsTempo(plugin) || record.size() < table->extension->size)
        return;
    const MusicalTempo tempo = {beatsPerMinute, 4, 4};
    table->extension->followTempo(record.data(), &tempo);
}

double parseTempo(std::string_view text)
{
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "120bpm" is refused by the end
    // test. It also accepts "inf" and "nan", which the finite test turns away.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || !(value > 0))
        throw ToolError("--tempo '" + std::string(text) + "' is not a tempo (beats per minute above 0)");
    return value;
}

namespace {

bool sameWord(std::string_view a, std::string_view b)
{
    // The four-iterator form also compares lengths, so a prefix is no match. The casts are needed
    // because tolower() is undefined for negative char values.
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

// Keyed by the control's own unit, so a suffix can mean different things: for a control in
// milliseconds "2Hz" is 1000 / 2 = 500 and "120bpm" is 60000 / 120 = 500, while for one in hertz
// "120bpm" is 120 / 60 = 2.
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

std::string rangeText(const Setting &control)
{
    const std::string unit = controlUnitSymbol(control.unit);
    return number(control.minimum) + " .. " + number(control.maximum) + (unit.empty() ? "" : " " + unit);
}

double parseScale(const Setting &control, std::string_view text)
{
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Whatever follows the number is taken as its unit: "1.5 s" gives 1.5 and, once the space is
    // dropped, "s", which makes 1500 in a millisecond control. Without a suffix the number is
    // already in the control's unit.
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
        // A zero frequency given for a period divides to infinity, which the range test below
        // refuses for a finite maximum.
        value = view->reciprocal ? view->factor / value : value * view->factor;
    }
    // Tested after conversion, since the limits are in the control's unit; both ends are allowed.
    if (!(value >= control.minimum && value <= control.maximum))
        throw ToolError("'" + std::string(text) + "' is beyond " + rangeText(control));
    return value;
}

}  // namespace

double parseControlValue(const Setting &control, std::string_view text)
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
            // Underscores stand for spaces, so a label of several words can be typed without shell
            // quotes. Labels passed over are collected for the suggestion in the error.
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

std::string formatControlValue(const Setting &control, double value)
{
    if (control.kind == CONTROL_SWITCH)
        return value != 0 ? "on" : "off";
    // A value that equals no choice is shown as a number with its unit.
    for (int i = 0; i < control.choiceCount; i++)
        if (control.choices[i].value == value)
            return control.choices[i].label;
    const std::string unit = controlUnitSymbol(control.unit);
    return number(value) + (unit.empty() ? "" : " " + unit);
}

void assign(std::string_view plugin, const SettingsLayout &layout, std::span<std::byte> settings,
            std::string_view assignment)
{
    // Splits at the first '=', so any later one belongs to the value.
    const auto equals = assignment.find('=');
    if (equals == std::string_view::npos)
        throw ToolError("--set takes CONTROL=VALUE or FIELD=VALUE, not '" + std::string(assignment) + "'");
    const std::string name(assignment.substr(0, equals));
    const std::string_view text = assignment.substr(equals + 1);

    const SettingsTable *controls = pluginControls(plugin);
    // Controls come before raw fields: a name that is both is read in the control's units.
    if (const Setting *control = controls ? findControl(controls, name.c_str()) : nullptr) {
        // The control's offset plus its width, 8 bytes for type 'd' and 4 otherwise, must fit: a
        // 'd' at offset 24 needs 32 bytes. This refuses a control of the extension when the block
        // was not extended.
        if (std::size_t(control->field) + (control->type == 'd' ? 8 : 4) > settings.size())
            throw ToolError("control '" + name + "' lies beyond the settings of " + std::string(plugin));
        try {
            // The value is parsed before setControl() is entered, so a refused one leaves the
            // settings untouched.
            setControl(control, settings.data(), parseControlValue(*control, text));
        } catch (const ToolError &error) {
            throw ToolError("--set " + name + ": " + error.what());
        }
        return;
    }

    const auto names = fieldNames(plugin);
    std::vector<std::string> known;
    // Stops at the shorter of the two lists, so that a position in known is also a valid index
    // into the layout's fields.
    for (std::size_t i = 0; i < names.size() && i < layout.fields().size(); i++)
        known.emplace_back(names[i].name);
    const auto found = std::find(known.begin(), known.end(), name);
    if (found == known.end()) {
        // Control symbols join the list only after the search has failed. They serve the
        // suggestion and have no matching position in the layout.
        for (int i = 0; controls && i < controls->count; i++)
            if (hasControl(&controls->rows[i]))
                known.emplace_back(controls->rows[i].symbol);
        throw ToolError("unknown control or field '" + name + "' of " + std::string(plugin) +
                        didYouMean(name, known));
    }
    const SettingsField &field = layout.fields()[std::size_t(found - known.begin())];
    try {
        // A PresetError from parsing or writing is turned into a ToolError, the one type assign()
        // promises its callers.
        writeField(settings, field, parseFieldValue(field.type, text));
    } catch (const PresetError &error) {
        throw ToolError("--set " + name + ": " + error.what());
    }
}

}  // namespace xfm::tool
