// Writes the Turtle files of the LV2 bundle: the manifest, one description
// per plug-in with its ports, and its factory presets. Everything comes from
// the settings tables (host/settings_table.h) and from the plug-in libraries
// themselves, loaded as the host loads them: the defaults XfmInit writes and
// the preset lines XfmDefaultPresets registers. Each default and preset value
// is checked to come back, through its 32-bit port, as exactly the field
// value it stands for; the build fails otherwise.
//
//   make_ttl OUTPUT_DIRECTORY BINARY_FILE_NAME
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/instance.h"
#include "driver/library.h"
#include "driver/presets.h"
#include "lv2/effect.h"

namespace xfm::lv2 {
namespace {

namespace fs = std::filesystem;

const char *const kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// A float as a Turtle decimal that any reader takes back to the same float:
// the shortest digits when they lie well inside the float's rounding
// interval (a reader that rounds to a double first then lands on it too),
// nine significant digits otherwise. Decimals, never exponents.
std::string floatLiteral(float value)
{
    char buffer[64];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    std::string text(buffer, end);
    double read = 0;
    std::from_chars(text.data(), text.data() + text.size(), read);
    const double ulp = std::nextafter(value, INFINITY) - double(value);
    if (std::fabs(read - double(value)) > ulp * (0.5 - 1.0 / 65536)) {
        const int decimals = std::clamp(8 - int(std::floor(std::log10(std::fabs(value)))), 1, 48);
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, double(value));
        text = buffer;
    }
    if (text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

// The LV2 unit of each ControlUnit, in its order.
constexpr const char *kUnitUris[] = {nullptr, "units:pc", "units:ms", "units:hz", "units:db", "units:degree"};
static_assert(std::size(kUnitUris) == UNIT_DEGREES + 1, "a URI for every unit");

std::string slug(std::string_view name)
{
    std::string out;
    for (char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += char(std::tolower(static_cast<unsigned char>(c)));
        else if (!out.empty() && out.back() != '-')
            out += '-';
    }
    while (!out.empty() && out.back() == '-')
        out.pop_back();
    return out;
}

// A settings block as the plug-in library fills it.
struct Settings {
    std::string name;
    std::vector<std::byte> bytes;
};

struct PluginData {
    const Library *library;
    Settings defaults;
    std::vector<Settings> presets;
    std::vector<std::size_t> presetFields; // offsets of the fields a preset line holds
};

// A preset field is a control port, or acts only in the host's dialog or on
// its selection.
bool coveredByControl(const SettingsTable &table, std::size_t offset)
{
    for (int i = 0; i < table.count; i++)
        if (table.rows[i].field == offset)
            return hasControl(&table.rows[i]) || table.rows[i].hostOnly;
    return false;
}

PluginData loadPlugin(const std::string &name, const SettingsTable &table)
{
    static std::map<std::string, std::unique_ptr<Library>> libraries;
    auto &library = libraries[name];
    if (!library)
        library = std::make_unique<Library>(findPlugin(name));
    const XfmQueryInfo &info = library->info();
    if (std::size_t(info.settingsSize) != table.size)
        throw Failure(name + ": the settings table describes a block of another size");
    SettingsLayout layout(info.paramTypes, info.presetMask);
    Instance instance(*library);
    if (!instance.init())
        throw Failure(name + ": XfmInit failed");
    PluginData data{library.get(), {"defaults", instance.settingsBytes()}, {}, {}};
    // The controls beyond the block start where their table says.
    data.defaults.bytes.resize(std::max(data.defaults.bytes.size(), settingsRecordSize(&table)));
    startExtensionControls(&table, data.defaults.bytes.data());
    for (const auto &field : layout.fields()) {
        if (!field.inPreset)
            continue;
        if (!coveredByControl(table, field.offset))
            throw Failure(name + ": preset field " + std::to_string(field.index) + " has no control");
        data.presetFields.push_back(field.offset);
    }
    for (const auto &preset : library->factoryPresets()) {
        Settings settings{splitPresetLine(preset.line).name, data.defaults.bytes};
        applyPreset(layout, settings.bytes, preset.line);
        data.presets.push_back(std::move(settings));
    }
    return data;
}

// The port value that carries the control's field, checked to come back as
// exactly that field.
float portValue(const std::string &plugin, const Setting &control, const Settings &settings)
{
    const float value = float(controlValue(&control, settings.bytes.data()));
    std::vector<std::byte> back = settings.bytes;
    setControl(&control, back.data(), lv2PortValue(value));
    const std::size_t size = control.type == 'd' ? 8 : 4;
    if (std::memcmp(back.data() + control.field, settings.bytes.data() + control.field, size) != 0) {
        std::ostringstream message;
        message.precision(17);
        message << plugin << ", " << settings.name << ": " << control.symbol << " = "
                << controlValue(&control, settings.bytes.data()) << " does not survive a 32-bit port";
        throw Failure(message.str());
    }
    return value;
}

// A mono plug-in's only channel is the left one of the settings: its
// controls go without the word.
std::string portName(const Lv2Effect &effect, const Setting &control)
{
    std::string name = control.label;
    if (effect.channels == 1 && name.ends_with(" left"))
        name.resize(name.size() - 5);
    return name;
}

// The transport input of a plug-in that follows the host's tempo: optional,
// so a host without one runs it as any other.
void writeTransportPort(std::ostream &out, int port)
{
    out << "    lv2:port [\n"
        << "        a lv2:InputPort, atom:AtomPort ;\n"
        << "        atom:bufferType atom:Sequence ;\n"
        << "        atom:supports time:Position ;\n"
        << "        lv2:designation lv2:control ;\n"
        << "        lv2:portProperty lv2:connectionOptional ;\n"
        << "        lv2:index " << port << " ;\n"
        << "        lv2:symbol \"transport\" ;\n"
        << "        lv2:name \"Transport\"\n    ]";
}

void writePort(std::ostream &out, const Lv2Effect &effect, int port, const Settings &defaults)
{
    if (port == lv2TransportPort(&effect)) {
        writeTransportPort(out, port);
        return;
    }
    out << "    lv2:port [\n";
    const Setting *control = lv2PortControl(&effect, port);
    if (!control) {
        const bool output = port >= effect.channels;
        const char *const side = effect.channels == 1 ? "" : port % 2 ? "_right" : "_left";
        const char *const name = effect.channels == 1 ? "" : port % 2 ? " right" : " left";
        out << "        a lv2:" << (output ? "OutputPort" : "InputPort") << ", lv2:AudioPort ;\n"
            << "        lv2:index " << port << " ;\n"
            << "        lv2:symbol \"" << (output ? "out" : "in") << side << "\" ;\n"
            << "        lv2:name \"" << (output ? "Output" : "Input") << name << "\"\n    ]";
        return;
    }
    const std::string plugin = effect.plugin;
    out << "        a lv2:InputPort, lv2:ControlPort ;\n"
        << "        lv2:index " << port << " ;\n"
        << "        lv2:symbol " << quoted(control->symbol) << " ;\n"
        << "        lv2:name " << quoted(portName(effect, *control)) << " ;\n"
        << "        lv2:default " << floatLiteral(portValue(plugin, *control, defaults)) << " ;\n"
        << "        lv2:minimum " << floatLiteral(float(control->minimum)) << " ;\n"
        << "        lv2:maximum " << floatLiteral(float(control->maximum));
    std::vector<std::string> properties;
    if (control->kind == CONTROL_SWITCH)
        properties.push_back("lv2:toggled");
    if (control->integer || control->kind == CONTROL_CHOICE)
        properties.push_back("lv2:integer");
    if (control->kind == CONTROL_CHOICE)
        properties.push_back("lv2:enumeration");
    if (control->logarithmic)
        properties.push_back("pprops:logarithmic");
    if (!properties.empty()) {
        out << " ;\n        lv2:portProperty ";
        for (std::size_t i = 0; i < properties.size(); i++)
            out << (i ? ", " : "") << properties[i];
    }
    if (const char *unit = kUnitUris[control->unit])
        out << " ;\n        units:unit " << unit;
    for (int i = 0; i < control->choiceCount; i++)
        out << (i ? " , [\n" : " ;\n        lv2:scalePoint [\n") << "            rdfs:label "
            << quoted(control->choices[i].label) << " ;\n            rdf:value "
            << floatLiteral(float(control->choices[i].value)) << "\n        ]";
    out << "\n    ]";
}

std::string presetUri(const Lv2Effect &effect, const Settings &preset, int index)
{
    return std::string(effect.descriptor.URI) + ":preset:" + std::to_string(index + 1) + "-" + slug(preset.name);
}

void writeFile(const fs::path &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush())
        throw Failure("cannot write " + path.string());
}

void writeBundle(const fs::path &directory, const std::string &binary)
{
    std::ostringstream manifest;
    manifest << kPrefixes;
    std::map<std::string, std::ostringstream> descriptions, presets;
    for (int e = 0; e < lv2EffectCount; e++) {
        const Lv2Effect &effect = lv2Effects[e];
        const std::string plugin = effect.plugin;
        const PluginData data = loadPlugin(plugin, *effect.settings);
        const std::string uri = effect.descriptor.URI;
        const std::string descriptionFile = plugin + ".ttl", presetFile = plugin + "-presets.ttl";

        manifest << "<" << uri << ">\n    a lv2:Plugin ;\n    lv2:binary <" << binary << "> ;\n"
                 << "    rdfs:seeAlso <" << descriptionFile << "> .\n\n";

        auto &description = descriptions[descriptionFile];
        if (description.tellp() == 0)
            description << kPrefixes;
        description << "<" << uri << ">\n    a lv2:Plugin, lv2:" << effect.lv2Class << " ;\n"
                    << "    doap:name " << quoted(effect.name) << " ;\n"
                    << "    rdfs:comment " << quoted(data.library->info().description) << " ;\n"
                    << "    lv2:optionalFeature lv2:hardRTCapable"
                    << (lv2TransportPort(&effect) >= 0 ? ", urid:map" : "") << " ;\n";
        const int ports = lv2PortCount(&effect) + (lv2TransportPort(&effect) >= 0);
        for (int port = 0; port < ports; port++) {
            writePort(description, effect, port, data.defaults);
            description << (port + 1 < ports ? " ;\n" : " .\n\n");
        }

        auto &presetText = presets[presetFile];
        if (presetText.tellp() == 0)
            presetText << kPrefixes;
        for (std::size_t p = 0; p < data.presets.size(); p++) {
            const Settings &preset = data.presets[p];
            const std::string presetId = presetUri(effect, preset, int(p));
            manifest << "<" << presetId << ">\n    a pset:Preset ;\n    lv2:appliesTo <" << uri << "> ;\n"
                     << "    rdfs:seeAlso <" << presetFile << "> .\n\n";
            presetText << "<" << presetId << ">\n    a pset:Preset ;\n    lv2:appliesTo <" << uri << "> ;\n"
                       << "    rdfs:label " << quoted(preset.name);
            // Like a preset recalled in the host, it leaves the other controls
            // (duvetta's mutes) as they are.
            for (int port = 2 * effect.channels; port < lv2PortCount(&effect); port++) {
                const Setting &control = *lv2PortControl(&effect, port);
                if (std::find(data.presetFields.begin(), data.presetFields.end(), control.field) ==
                    data.presetFields.end())
                    continue;
                presetText << " ;\n    lv2:port [\n        lv2:symbol " << quoted(control.symbol)
                           << " ;\n        pset:value " << floatLiteral(portValue(plugin, control, preset))
                           << "\n    ]";
            }
            presetText << " .\n\n";
        }
    }
    fs::create_directories(directory);
    writeFile(directory / "manifest.ttl", manifest.str());
    for (const auto &[file, text] : descriptions)
        writeFile(directory / file, text.str());
    for (const auto &[file, text] : presets)
        writeFile(directory / file, text.str());
}

}  // namespace
}  // namespace xfm::lv2

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_ttl OUTPUT_DIRECTORY BINARY_FILE_NAME\n";
        return 2;
    }
    try {
        xfm::lv2::writeBundle(argv[1], argv[2]);
        return 0;
    } catch (const std::exception &error) {
        std::cerr << "make_ttl: " << error.what() << "\n";
        return 1;
    }
}
