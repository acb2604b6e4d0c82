/*
 * Builds the parser for the tool's subcommands and binds their options to fields of the caller's
 * CommandLine. No command runs here: after a parse, the stored subcommand pointers tell which one
 * was given and the fields hold its arguments. The subcommands share fields such as the plug-in
 * name and the run options, which works because exactly one subcommand is accepted per run. The
 * bindings refer to the CommandLine itself, so it must stay in place until parsing is over.
 */
#include "tools/command_line.h"

#include <thread>

namespace xfm::tool {

namespace {

void addRunOptions(CLI::App &command, RunOptions &options)
{
    command.add_option("--preset", options.preset, "Factory preset to start from (see 'xfm presets')");
    // Each --set takes one value and is repeated for more. Without this limit it would go on
    // taking words, and in "batch corvane --set delay_left=250ms a.wav b.wav" the two files would
    // be read as assignments.
    command.add_option("--set", options.sets,
                       "CONTROL=VALUE in its unit (delay_left=250ms) or raw FIELD=VALUE, after the preset "
                       "(see 'xfm info')")
        ->allow_extra_args(false);
    command.add_option("--tempo", options.tempo,
                       "Host tempo in beats per minute for the note-value controls (corvane delay_left_note, "
                       "pulsane rate_left_note, ...; a bar is 4/4); switches tempo_sync on");
    command.add_option("--start", options.start, "Start of the selection: frames, or seconds with 's' (1.5s)");
    command.add_option("--end", options.end, "End of the selection (exclusive), same forms; default: file end");
    command.add_option("--subtype", options.subtype, "Output sample format: pcm16, pcm24, pcm32, float, double, vorbis");
    command.add_flag("-q,--quiet", options.quiet, "No progress display");
}

}  // namespace

std::unique_ptr<CLI::App> makeCommandLine(CommandLine &line)
{
    auto app = std::make_unique<CLI::App>("Runs the xfm transform plug-ins over audio files as their host does.");
    app->require_subcommand(1);
    app->set_version_flag("--version", "xfm " XFM_VERSION);
    // hardware_concurrency() may return 0 when the count is not known, hence the floor of 1. Set
    // before parsing, this is the default that --jobs replaces.
    line.jobs = int(std::max(1u, std::thread::hardware_concurrency()));

    line.list = app->add_subcommand("list", "List the plug-ins found, with menu path and description");
    line.info = app->add_subcommand("info", "Show a plug-in's controls with units, ranges and defaults, and its settings fields");
    line.info->add_option("plugin", line.plugin, "Plug-in name")->required();
    line.presets = app->add_subcommand("presets", "Print a plug-in's factory presets");
    line.presets->add_option("plugin", line.plugin, "Plug-in name")->required();

    line.apply = app->add_subcommand("apply", "Run a plug-in over a file's selection and write the result");
    line.apply->add_option("plugin", line.plugin, "Plug-in name")->required();
    line.apply->add_option("input", line.input, "Audio file to read")->required();
    line.apply->add_option("output", line.output, "Audio file to write")->required();
    addRunOptions(*line.apply, line.options);
    // Given by batch to its workers only, so not shown.
    line.apply->add_option("--worker-of", line.options.workerOf)->group("");

    line.batch = app->add_subcommand("batch", "Run a plug-in over many files, in parallel worker processes");
    line.batch->add_option("plugin", line.plugin, "Plug-in name")->required();
    auto files = line.batch->add_option("files", line.files, "Audio files to read");
    line.batch->add_option("-o,--output-dir", line.outDir,
                           "Directory for the results (and the base of relative outputs a manifest names)");
    // Files and a manifest exclude each other, so a batch has a single source of work.
    line.batch->add_option("--manifest", line.manifest,
                           "File listing the inputs instead, one a line (INPUT, or INPUT<tab>OUTPUT; '#' "
                           "comments); '-' for standard input")
        ->excludes(files);
    line.batch->add_option("--shard", line.shard,
                           "K/N: only the K-th of N shares of the files (1 <= K <= N); 'slurm': the share of "
                           "this Slurm array task");
    line.batch->add_flag("--skip-existing", line.skipExisting,
                         "Leave outputs that are already there (they are complete): resumes a stopped run");
    line.batch->add_option("--report", line.report, "Append one JSON line per input to this file");
    line.batch->add_option("-j,--jobs", line.jobs, "Worker processes at a time")->check(CLI::PositiveNumber);
    addRunOptions(*line.batch, line.options);
    // Runs once batch has been parsed, for rules that involve more than one option.
    // CLI::RequiredError is a parse error, so it reaches the caller the same way as a missing
    // plug-in name.
    line.batch->callback([&line] {
        if (line.files.empty() && !line.manifest)
            throw CLI::RequiredError("files or --manifest");
        // Files on the command line carry no output names, so they need a directory. A manifest
        // may name its own outputs; shareOfWork() checks that entry by entry.
        if (!line.files.empty() && line.outDir.empty())
            throw CLI::RequiredError("--output-dir");
    });
    return app;
}

}  // namespace xfm::tool
