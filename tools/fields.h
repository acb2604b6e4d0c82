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

// The settings block with the record of the plug-in's controls beyond it
// (host/settings_table.h) after it, those at their defaults; the block
// alone for a plug-in without them.
std::vector<std::byte> withExtension(std::string_view plugin, std::vector<std::byte> block);

// Whether the plug-in has controls that follow a tempo.
bool followsTempo(std::string_view plugin);

// Writes into the block what the controls beyond it make of a tempo in
// beats per minute, in 4/4 (a delay as long as its note value).
void followTempo(std::string_view plugin, std::span<std::byte> record, double beatsPerMinute);

// A tempo as a person writes it: beats per minute, finite and above 0.
// Throws ToolError for anything else.
double parseTempo(std::string_view text);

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
