// xfm: plays the host's part for audio files, so the plug-ins can be used
// from the command line. See "xfm --help" and "xfm COMMAND --help".
#include <CLI/CLI.hpp>

#include <iomanip>
#include <iostream>
#include <thread>

#include "driver/instance.h"
#include "driver/presets.h"
#include "tools/apply.h"
#include "tools/audio_file.h"
#include "tools/fields.h"

namespace xfm::tool {
namespace {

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

int showInfo(const std::string &plugin)
{
    auto library = loadPlugin(plugin);
    const XfmQueryInfo &info = library->info();
    Instance instance(*library);
    instance.init();
    SettingsLayout layout(info.paramTypes, info.presetMask);
    auto settings = instance.settingsBytes();
    auto names = fieldNames(plugin);

    std::cout << info.menuPath << " — " << info.description << "\n"
              << "settings: " << info.settingsSize << " bytes\n\n"
              << std::left << std::setw(26) << "field" << std::setw(8) << "type" << std::setw(10) << "default"
              << std::setw(8) << "preset" << "meaning\n";
    for (const auto &field : layout.fields()) {
        const char *name = field.index < names.size() ? names[field.index].name : "?";
        const char *meaning = field.index < names.size() ? names[field.index].meaning : "";
        std::cout << std::setw(26) << name << std::setw(8) << (field.type == 'l' ? "int32" : "real")
                  << std::setw(10) << formatFieldValue(readField(settings, field)) << std::setw(8)
                  << (field.inPreset ? "yes" : "no") << meaning << "\n";
    }
    return 0;
}

int showPresets(const std::string &plugin)
{
    auto library = loadPlugin(plugin);
    for (const auto &preset : library->factoryPresets())
        std::cout << preset.line << "\n";
    return 0;
}

void addRunOptions(CLI::App &command, RunOptions &options)
{
    command.add_option("--preset", options.preset, "Factory preset to start from (see 'xfm presets')");
    command.add_option("--set", options.sets, "FIELD=VALUE, after the preset (see 'xfm info')")
        ->allow_extra_args(false);
    command.add_option("--start", options.start, "Start of the selection: frames, or seconds with 's' (1.5s)");
    command.add_option("--end", options.end, "End of the selection (exclusive), same forms; default: file end");
    command.add_option("--subtype", options.subtype, "Output sample format: pcm16, pcm24, pcm32, float, double, vorbis");
    command.add_flag("-q,--quiet", options.quiet, "No progress display");
}

}  // namespace
}  // namespace xfm::tool

int main(int argc, char **argv)
{
    using namespace xfm::tool;

    CLI::App app{"Runs the xfm transform plug-ins over audio files as their host does."};
    app.require_subcommand(1);

    std::string plugin, input, output, outDir;
    std::vector<std::string> files;
    int jobs = int(std::max(1u, std::thread::hardware_concurrency()));
    RunOptions options;

    auto *list = app.add_subcommand("list", "List the plug-ins found, with menu path and description");
    auto *info = app.add_subcommand("info", "Show a plug-in's settings fields, defaults and preset membership");
    info->add_option("plugin", plugin, "Plug-in name")->required();
    auto *presets = app.add_subcommand("presets", "Print a plug-in's factory presets");
    presets->add_option("plugin", plugin, "Plug-in name")->required();

    auto *apply = app.add_subcommand("apply", "Run a plug-in over a file's selection and write the result");
    apply->add_option("plugin", plugin, "Plug-in name")->required();
    apply->add_option("input", input, "Audio file to read")->required();
    apply->add_option("output", output, "Audio file to write")->required();
    addRunOptions(*apply, options);

    auto *batchCommand = app.add_subcommand("batch", "Run a plug-in over many files, in parallel worker processes");
    batchCommand->add_option("plugin", plugin, "Plug-in name")->required();
    batchCommand->add_option("files", files, "Audio files to read")->required();
    batchCommand->add_option("-o,--output-dir", outDir, "Directory for the results")->required();
    batchCommand->add_option("-j,--jobs", jobs, "Worker processes at a time")->check(CLI::PositiveNumber);
    addRunOptions(*batchCommand, options);

    CLI11_PARSE(app, argc, argv);
    installInterruptHandler();
    try {
        int status = 0;
        if (*list)
            status = listPlugins();
        else if (*info)
            status = showInfo(plugin);
        else if (*presets)
            status = showPresets(plugin);
        else if (*apply)
            status = applyFile(*loadPlugin(plugin), plugin, input, output, options);
        else if (*batchCommand)
            status = batch(plugin, std::vector<std::filesystem::path>(files.begin(), files.end()), outDir, jobs,
                           options);
        if (status == kCancelled)
            std::cerr << "xfm: cancelled; nothing was written\n";
        return status;
    } catch (const std::exception &error) {
        std::cerr << "xfm: " << error.what() << "\n";
        return 1;
    }
}
