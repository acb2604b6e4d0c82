// xfm: plays the host's part for audio files, so the plug-ins can be used
// from the command line. See "xfm --help" and "xfm COMMAND --help".
#include <CLI/CLI.hpp>

#include <iomanip>
#include <iostream>
#include <new>

#include "driver/instance.h"
#include "driver/presets.h"
#include "platform/testing.h"
#include "tools/apply.h"
#include "tools/audio_file.h"
#include "tools/batch.h"
#include "tools/command_line.h"
#include "tools/fields.h"

namespace xfm::tool {
namespace {

// Loads the known plug-ins one after another, since the menu path and description come from the
// library itself. The try block sits inside the loop, so a plug-in that fails to load does not end
// the list or change the status.
int listPlugins()
{
    for (const auto &name : knownPlugins()) {
        try {
            Library library(findPlugin(name));
            std::cout << name << "\t" << library.info().menuPath << "\t" << library.info().description << "\n";
        } catch (const std::exception &) {
            // not built or not on the path: not listed
        }
    }
    return 0;
}

// The controls in their units, then the raw settings fields.
int showInfo(const std::string &plugin)
{
    // Declared before the instance, so it is destroyed after it.
    auto library = loadPlugin(plugin);
    const XfmQueryInfo &info = library->info();
    Instance instance(*library);
    // The settings are read only after init(), so the "default" columns of both tables show what
    // the plug-in itself sets up.
    instance.init();
    SettingsLayout layout(info.paramTypes, info.presetMask);
    // Two views of the same settings: the raw field table reads block, while control values are
    // read from settings, which also serves the controls of extension tables.
    const auto block = instance.settingsBytes();
    const auto settings = withExtension(plugin, block);
    auto names = fieldNames(plugin);
    // A field without an entry in names shows as "?" instead of being read past the end.
    auto fieldName = [&](std::size_t index) { return index < names.size() ? names[index].name : "?"; };

    std::cout << info.menuPath << " — " << info.description << "\n"
              << "settings: " << info.settingsSize << " bytes\n";
    // A plug-in without a control table skips this part and still gets its raw fields listed.
    if (const SettingsTable *controls = pluginControls(plugin)) {
        std::cout << "\ncontrols (--set NAME=VALUE, the value in the unit shown or with its own unit: a delay\n"
                     "also in s, Hz or bpm, a frequency also in kHz or bpm):\n"
                  << std::left << std::setw(18) << "name" << std::setw(14) << "default" << std::setw(20) << "field"
                  << "meaning and range\n";
        // Follows the chain from the plug-in's own table through its extensions; the inner loop
        // prints the rows of one table.
        for (const SettingsTable *table = controls; table; table = table->extension)
        for (int i = 0; i < table->count; i++) {
            const Setting &control = table->rows[i];
            if (!hasControl(&control))
                continue;
            // Stays empty for a control that is neither a switch nor a scale and has no choices.
            std::string range;
            if (control.kind == CONTROL_SWITCH)
                range = "on or off";
            for (int c = 0; c < control.choiceCount; c++)
                range += (c ? ", " : "") + std::string(control.choices[c].label);
            // Assigned rather than appended, so a scale shows its two limits in place of any
            // choice labels.
            if (control.kind == CONTROL_SCALE)
                range = formatControlValue(control, control.minimum) + " .. " +
                        formatControlValue(control, control.maximum);
            // A control beyond the block (tempo sync) has no field in it.
            std::string field = table == controls ? "?" : "-";
            // Fields are matched by offset, and only for rows of the first table. A row there
            // without a field at its offset keeps "?", a row from an extension keeps "-".
            for (const auto &f : layout.fields())
                if (table == controls && f.offset == control.field)
                    field = fieldName(f.index);
            // setw() holds for one item only, so it is repeated for each padded column, while
            // std::left stays in force from the heading.
            std::cout << std::setw(18) << control.symbol << std::setw(14)
                      << formatControlValue(control, controlValue(&control, settings.data())) << std::setw(20) << field
                      << control.label << (control.stereo ? " (stereo)" : "") << ": " << range << "\n";
        }
    }
    // std::left is set again because the controls heading, which also sets it, may have been
    // skipped.
    std::cout << "\nfields (--set FIELD=VALUE, raw settings):\n" << std::left << std::setw(26) << "field"
              << std::setw(8) << "type" << std::setw(10) << "default" << std::setw(8) << "preset" << "meaning\n";
    for (const auto &field : layout.fields()) {
        // The same bound as in fieldName(): a field without an entry gets an empty meaning.
        const char *meaning = field.index < names.size() ? names[field.index].meaning : "";
        std::cout << std::setw(26) << fieldName(field.index) << std::setw(8) << (field.type == 'l' ? "int32" : "real")
                  << std::setw(10) << formatFieldValue(readField(block, field)) << std::setw(8)
                  << (field.inPreset ? "yes" : "no") << meaning << "\n";
    }
    return 0;
}

// Prints the preset lines as the library holds them, one to a row; a plug-in with no factory
// presets prints nothing and still returns 0.
int showPresets(const std::string &plugin)
{
    auto library = loadPlugin(plugin);
    for (const auto &preset : library->factoryPresets())
        std::cout << preset.line << "\n";
    return 0;
}

}  // namespace
}  // namespace xfm::tool

// Runs the chosen command and returns its status as the exit code. Exceptions that reach this
// level end as one message on stderr and exit code 1.
int main(int argc, char **argv)
{
    using namespace xfm::tool;

    CommandLine line;
    auto app = makeCommandLine(line);
    // On a parse error or a request for help this macro returns from main() itself, so nothing
    // below it runs.
    CLI11_PARSE(*app, argc, argv);
    installInterruptHandler();
    xfmFillNewBlocks(0);  // a test aid of the platform stand-in, not wanted here
    try {
        int status = 0;
        if (*line.list)
            status = listPlugins();
        else if (*line.info)
            status = showInfo(line.plugin);
        else if (*line.presets)
            status = showPresets(line.plugin);
        else if (*line.apply)
            status = applyFile(*loadPlugin(line.plugin), line.plugin, line.input, line.output, line.options);
        else if (*line.batch)
            status = batchCommand(line);
        // Printed for a single file only; a batch that ends with the same status gets no message
        // here.
        if (status == kCancelled && *line.apply)
            std::cerr << "xfm: cancelled; nothing was written\n";
        return status;
    } catch (const std::bad_alloc &) {
        // This handler has to stand before the one for std::exception, the base class, which would
        // otherwise catch bad_alloc first.
        std::cerr << "xfm: out of memory\n";
        return 1;
    } catch (const std::exception &error) {
        std::cerr << "xfm: " << error.what() << "\n";
        return 1;
    }
}
