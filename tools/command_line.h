// The tool's command line: its subcommands and options, and what they hold
// once parsed. Kept apart from main() so that the parsing can be exercised
// without running a command.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/apply.h"

namespace xfm::tool {

struct CommandLine {
    std::string plugin, input, output, outDir;
    std::vector<std::string> files;
    int jobs = 1;
    RunOptions options;
    // batch's list of work and its share, resuming and report
    std::optional<std::string> manifest, shard, report;
    bool skipExisting = false;

    CLI::App *list = nullptr, *info = nullptr, *presets = nullptr, *apply = nullptr, *batch = nullptr;
};

// The application with every subcommand, storing into `line`, which must
// outlive it. Parse with CLI11 as usual (app->parse(argc, argv)).
std::unique_ptr<CLI::App> makeCommandLine(CommandLine &line);

}  // namespace xfm::tool
