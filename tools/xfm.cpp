// xfm: the host's part for people on the command line.
//   xfm list             the plug-ins found, with menu path and description
//   xfm presets PLUGIN   a plug-in's factory presets
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <set>

#include "driver/library.h"

namespace {

const char *const kKnownPlugins[] = {"corvane", "pulsane", "duvetta", "glistra", "framlet"};

std::vector<std::string> availablePlugins()
{
    std::vector<std::string> found;
    for (const char *name : kKnownPlugins) {
        try {
            xfm::findPlugin(name);
            found.emplace_back(name);
        } catch (const std::exception &) {
        }
    }
    return found;
}

int list()
{
    for (const auto &name : availablePlugins()) {
        xfm::Library library(xfm::findPlugin(name));
        std::cout << name << "\t" << library.info().menuPath << "\t" << library.info().description << "\n";
    }
    return 0;
}

int presets(const std::string &name)
{
    xfm::Library library(xfm::findPlugin(name));
    for (const auto &preset : library.factoryPresets())
        std::cout << preset.line << "\n";
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    CLI::App app{"Runs the xfm transform plug-ins as their host does."};
    app.require_subcommand(1);

    auto *listCommand = app.add_subcommand("list", "List the plug-ins found, with menu path and description");
    std::string plugin;
    auto *presetsCommand = app.add_subcommand("presets", "Print a plug-in's factory presets");
    presetsCommand->add_option("plugin", plugin, "Plug-in name")->required();

    CLI11_PARSE(app, argc, argv);
    try {
        if (*listCommand)
            return list();
        if (*presetsCommand)
            return presets(plugin);
    } catch (const std::exception &error) {
        std::cerr << "xfm: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
