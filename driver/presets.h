// The host's side of settings: the block layout a plug-in announces through
// its type and preset-membership strings, and preset lines
// ("Name,3,value,value,...") read into and written from a settings block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace xfm {

struct PresetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SettingsField {
    std::size_t index;
    std::size_t offset;
    char type;  // 'l' 32-bit integer, 'd' 64-bit real
    bool inPreset;
    std::size_t size() const { return type == 'l' ? 4 : 8; }
};

using FieldValue = std::variant<int32_t, double>;

class SettingsLayout {
public:
    // Throws PresetError when the strings differ in length or hold other letters.
    SettingsLayout(std::string_view paramTypes, std::string_view presetMask);

    const std::vector<SettingsField> &fields() const { return fields_; }
    std::size_t size() const { return size_; }
    std::size_t presetValueCount() const { return presetValueCount_; }

private:
    std::vector<SettingsField> fields_;
    std::size_t size_ = 0;
    std::size_t presetValueCount_ = 0;
};

// A value of a field's type from text: a decimal integer in the int32 range
// for 'l', a finite decimal number for 'd'. Throws PresetError otherwise.
FieldValue parseFieldValue(char type, std::string_view text);
std::string formatFieldValue(const FieldValue &value);

FieldValue readField(std::span<const std::byte> settings, const SettingsField &field);
void writeField(std::span<std::byte> settings, const SettingsField &field, const FieldValue &value);

struct PresetLine {
    std::string name;
    std::vector<std::string> values;
};

// Splits a line into its name and value texts; throws PresetError when the
// line has no name or its second field is not 3.
PresetLine splitPresetLine(std::string_view line);

// Writes the preset's values into the block's preset fields. The whole line
// is checked first (count, types, ranges): a bad line leaves the block as it
// was and throws PresetError naming the fault.
void applyPreset(const SettingsLayout &layout, std::span<std::byte> settings, std::string_view line);

// The preset line that stores the block's preset fields under this name.
std::string presetLine(const SettingsLayout &layout, std::span<const std::byte> settings,
                       std::string_view name);

}  // namespace xfm
