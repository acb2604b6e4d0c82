// The names a person uses for each plug-in's settings, from its settings
// table (host/settings_table.h): its controls, in the units its dialog shows
// (host/controls.h), and its raw settings fields. The host interface carries
// only the fields' types; these names are the command line's.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/presets.h"
#include "host/controls.h"

namespace xfm::tool {

// A row of a settings table: the field's name and meaning, and its control.
using FieldName = Setting;

// A plug-in's settings table, or null for an unknown plug-in.
const SettingsTable *settingsTable(std::string_view plugin);

// A plug-in's fields in settings order; empty for an unknown plug-in.
std::span<const FieldName> fieldNames(std::string_view plugin);

// The names of the plug-ins the tool knows (the catalogue's), in menu order.
const std::vector<std::string> &knownPlugins();

// A plug-in's settings table when it has controls, or null.
const SettingsTable *pluginControls(std::string_view plugin);

// A control's value as a person writes it: a number in the control's unit,
// optionally followed by that unit or one it converts from (a delay in ms,
// s, Hz or bpm; a frequency in Hz, kHz or bpm); a switch as on/off, 1/0,
// true/false or yes/no; a choice by its label or number. Throws ToolError
// for anything else and for a number beyond the control's range.
double parseControlValue(const Setting &control, std::string_view text);

// "60 %", "200 ms", "Triangle", "on".
std::string formatControlValue(const Setting &control, double value);

// NAME=VALUE onto the settings: a control by its symbol, in its units, or a
// raw field by its name. Throws ToolError naming the fault, leaving the
// settings as they were.
void assign(std::string_view plugin, const SettingsLayout &layout, std::span<std::byte> settings,
            std::string_view assignment);

}  // namespace xfm::tool
