/*
 * Converts between a plug-in's raw settings block and comma-separated preset lines. SettingsLayout
 * turns the two announced strings into field offsets, which the other functions rely on.
 * applyPreset splits a line, parses its values and then writes them, while presetLine reads the
 * fields and formats them in the same order. readField and writeField do no bounds check, so the
 * block must cover the layout's size.
 */
#include "driver/presets.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace xfm {

// Fields are packed without padding, in string order. Types "ldl" give offsets 0, 4 and 12 and a
// size of 16; with the mask "yny" a preset line carries two values.
SettingsLayout::SettingsLayout(std::string_view paramTypes, std::string_view presetMask)
{
    if (paramTypes.size() != presetMask.size())
        throw PresetError("type string and preset mask differ in length");
    for (std::size_t i = 0; i < paramTypes.size(); i++) {
        char type = paramTypes[i];
        char member = presetMask[i];
        if (type != 'l' && type != 'd')
            throw PresetError(std::string("unknown parameter type '") + type + "'");
        if (member != 'y' && member != 'n')
            throw PresetError(std::string("unknown preset mask letter '") + member + "'");
        // size_ still holds the total of the earlier fields here, which is this field's offset, so
        // it may grow only afterwards.
        fields_.push_back({i, size_, type, member == 'y'});
        size_ += fields_.back().size();
        presetValueCount_ += member == 'y';
    }
}

namespace {

std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

FieldValue parseFieldValue(char type, std::string_view text)
{
    // from_chars skips no leading blanks, so they must go first.
    text = trim(text);
    const char *first = text.data();
    const char *last = text.data() + text.size();
    if (type == 'l') {
        int32_t value = 0;
        auto [end, error] = std::from_chars(first, last, value);
        // Tested before the general failure so that 3000000000 is reported as too large and not as
        // malformed.
        if (error == std::errc::result_out_of_range)
            throw PresetError("'" + std::string(text) + "' does not fit a 32-bit integer");
        // from_chars stops at the first character it cannot use. For "3.5" it reads 3 and stops at
        // the point, so only the comparison with last rejects the text.
        if (text.empty() || error != std::errc() || end != last)
            throw PresetError("'" + std::string(text) + "' is not an integer");
        return value;
    }
    double value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    if (text.empty() || error != std::errc() || end != last)
        throw PresetError("'" + std::string(text) + "' is not a number");
    // from_chars also accepts "inf" and "nan", which must not reach a settings block.
    if (!std::isfinite(value))
        throw PresetError("'" + std::string(text) + "' is not a finite number");
    return value;
}

// Without a precision, to_chars writes the shortest text that parses back to the same double, so
// values survive a round trip. Such text fits the buffer easily, hence no error check.
std::string formatFieldValue(const FieldValue &value)
{
    char buffer[64];
    std::to_chars_result result;
    if (std::holds_alternative<int32_t>(value))
        result = std::to_chars(buffer, buffer + sizeof buffer, std::get<int32_t>(value));
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(value));
    return std::string(buffer, result.ptr);
}

// Copies bytes because packed fields may be misaligned: in "ld" the double starts at offset 4.
FieldValue readField(std::span<const std::byte> settings, const SettingsField &field)
{
    if (field.type == 'l') {
        int32_t value;
        std::memcpy(&value, settings.data() + field.offset, sizeof value);
        return value;
    }
    double value;
    std::memcpy(&value, settings.data() + field.offset, sizeof value);
    return value;
}

// The field's type decides what is stored, and a value of the other kind is converted. A double
// put into an 'l' field is cut toward zero, 2.9 to 2, and must lie in the int32 range, since the
// cast is undefined outside it.
void writeField(std::span<std::byte> settings, const SettingsField &field, const FieldValue &value)
{
    if (field.type == 'l') {
        int32_t v = std::holds_alternative<int32_t>(value) ? std::get<int32_t>(value)
                                                           : static_cast<int32_t>(std::get<double>(value));
        std::memcpy(settings.data() + field.offset, &v, sizeof v);
    } else {
        double v = std::holds_alternative<double>(value) ? std::get<double>(value)
                                                         : static_cast<double>(std::get<int32_t>(value));
        std::memcpy(settings.data() + field.offset, &v, sizeof v);
    }
}

PresetLine splitPresetLine(std::string_view line)
{
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    while (true) {
        auto comma = line.find(',', begin);
        // A comma at the very end adds an empty last part, so "A,3,1," has two values, the second
        // of them empty.
        parts.push_back(line.substr(begin, comma == std::string_view::npos ? comma : comma - begin));
        if (comma == std::string_view::npos)
            break;
        begin = comma + 1;
    }
    if (parts.size() < 2 || trim(parts[0]).empty())
        throw PresetError("a preset line starts with a name and the number 3");
    if (trim(parts[1]) != "3")
        throw PresetError("the second field of a preset line must be 3, not '" +
                          std::string(trim(parts[1])) + "'");
    // The name keeps its surrounding blanks; trimming served only the tests above.
    PresetLine preset{std::string(parts[0]), {}};
    for (std::size_t i = 2; i < parts.size(); i++)
        preset.values.emplace_back(parts[i]);
    return preset;
}

void applyPreset(const SettingsLayout &layout, std::span<std::byte> settings, std::string_view line)
{
    if (settings.size() < layout.size())
        throw PresetError("settings block smaller than its layout");
    PresetLine preset = splitPresetLine(line);
    if (preset.values.size() != layout.presetValueCount())
        throw PresetError("preset '" + preset.name + "' has " + std::to_string(preset.values.size()) +
                          " values; this plug-in's presets have " +
                          std::to_string(layout.presetValueCount()));
    // Values are collected here and written after the loop, so a bad value late in the line cannot
    // leave the block half changed. The field pointers point into the layout, which stays
    // unchanged meanwhile.
    std::vector<std::pair<const SettingsField *, FieldValue>> parsed;
    std::size_t next = 0;
    for (const auto &field : layout.fields()) {
        if (!field.inPreset)
            continue;
        try {
            // The count check above keeps next within the values. It is incremented before parsing
            // can throw, so the message counts from 1.
            parsed.emplace_back(&field, parseFieldValue(field.type, preset.values[next++]));
        } catch (const PresetError &error) {
            throw PresetError("preset '" + preset.name + "', value " + std::to_string(next) + ": " +
                              error.what());
        }
    }
    for (const auto &[field, value] : parsed)
        writeField(settings, *field, value);
}

// The block must cover the layout, as no size is checked here. With types "ld", mask "yy", the
// values 5 and 0.25 and the name "Warm", the result is "Warm,3,5,0.25".
std::string presetLine(const SettingsLayout &layout, std::span<const std::byte> settings,
                       std::string_view name)
{
    // A comma would end the name early when the line is split again and shift the fields after it.
    if (name.find(',') != std::string_view::npos)
        throw PresetError("a preset name cannot contain a comma");
    std::string line(name);
    line += ",3";
    for (const auto &field : layout.fields())
        if (field.inPreset) {
            line += ',';
            line += formatFieldValue(readField(settings, field));
        }
    return line;
}

}  // namespace xfm
