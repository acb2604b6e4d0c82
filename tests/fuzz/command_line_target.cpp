// The command-line tool's options: any argument list goes through the
// tool's own parser; what it accepts for apply and batch goes on to load the
// plug-in, configure a fresh instance and read the selection times, as the
// tool does before it opens any file. Every refusal is a CLI11 parse error
// or a ToolError (a settings block refused is left as it was); a configured
// block holds only finite reals; times are frames from 0 to 2^31 - 1; a
// batch's shard is K of N shares with 1 <= K <= N; and the command line a
// batch gives its worker processes parses back to the same options.
#include <cmath>
#include <cstring>

#include "driver/presets.h"
#include "platform/testing.h"
#include "tests/fuzz/check.h"
#include "tests/fuzz/input.h"
#include "tools/apply.h"
#include "tools/audio_file.h"
#include "tools/command_line.h"
#include "tools/fields.h"
#include "tools/manifest.h"

namespace xfm::fuzz {
namespace {

std::vector<std::string> arguments(const std::string &bytes)
{
    std::vector<std::string> args = {"xfm"};
    std::size_t begin = 0;
    while (begin <= bytes.size() && args.size() < 32) {
        std::size_t end = bytes.find('\0', begin);
        if (end == std::string::npos)
            end = bytes.size();
        args.push_back(bytes.substr(begin, end - begin));
        begin = end + 1;
    }
    return args;
}

// Parses as main() does; null when CLI11 refuses (or asks for help). The
// application must live as long as line is used.
std::unique_ptr<CLI::App> parse(tool::CommandLine &line, const std::vector<std::string> &args)
{
    auto app = tool::makeCommandLine(line);
    std::vector<const char *> argv;
    for (const auto &a : args)
        argv.push_back(a.c_str());
    try {
        app->parse(int(argv.size()), argv.data());
    } catch (const CLI::Error &) {
        return nullptr;
    }
    return app;
}

// true when the options are accepted, as batch checks them before it
// starts any worker.
bool configureInstance(const tool::CommandLine &line, const Library &library)
{
    Instance instance(library, 2);
    instance.init();
    const auto before = instance.settingsBytes();
    try {
        tool::configure(instance, line.plugin, line.options);
    } catch (const tool::ToolError &) {
        FUZZ_CHECK(instance.settingsBytes() == before, "refused options changed the settings");
        return false;
    }
    const SettingsLayout layout(library.info().paramTypes, library.info().presetMask);
    const auto settings = instance.settingsBytes();
    for (const auto &field : layout.fields())
        if (field.type == 'd')
            FUZZ_CHECK(std::isfinite(std::get<double>(readField(settings, field))), "field %zu is not finite",
                       field.index);
    FUZZ_CHECK(xfmLockedBlocks() == 0, "a block was left locked");
    return true;
}

void readTimes(const tool::RunOptions &options)
{
    for (int rate : {1, 8000, 44100, 192000, INT32_MAX})
        for (const auto &time : {options.start, options.end}) {
            if (!time)
                continue;
            try {
                const int64_t frame = tool::parseTime(*time, rate, "--start");
                FUZZ_CHECK(frame >= 0 && frame <= INT32_MAX, "'%s' at %d Hz is frame %lld", time->c_str(), rate,
                           (long long)frame);
            } catch (const tool::ToolError &) {
            }
        }
}

// A batch's --shard, as the batch reads it before it starts (outside a
// Slurm array task, which the fuzzer is not).
void readShard(const std::string &text)
{
    try {
        const tool::Shard shard = tool::parseShard(text);
        FUZZ_CHECK(shard.index >= 1 && shard.index <= shard.count, "--shard '%s' is %ld/%ld", text.c_str(),
                   shard.index, shard.count);
    } catch (const tool::ToolError &) {
    }
}

std::string describe(const tool::RunOptions &a, const tool::RunOptions &b)
{
    auto text = [](const std::optional<std::string> &o) { return o ? "'" + *o + "'" : std::string("none"); };
    return "preset " + text(a.preset) + "/" + text(b.preset) + ", start " + text(a.start) + "/" + text(b.start) +
           ", end " + text(a.end) + "/" + text(b.end) + ", subtype " + text(a.subtype) + "/" + text(b.subtype) +
           ", sets " + std::to_string(a.sets.size()) + "/" + std::to_string(b.sets.size());
}

void workerLine(const tool::CommandLine &line)
{
    const std::string input = *line.apply ? line.input : line.files.empty() ? "in.wav" : line.files.front();
    const std::string output = *line.apply ? line.output : line.outDir + "/out.wav";
    const auto args = tool::workerArguments(line.plugin, input, output, line.options);
    tool::CommandLine worker;
    const auto app = parse(worker, args);
    FUZZ_CHECK(app, "the worker's command line is refused (plug-in '%s', input '%s')",
               line.plugin.c_str(), input.c_str());
    const auto &a = worker.options, &b = line.options;
    FUZZ_CHECK(*worker.apply && worker.plugin == line.plugin && worker.input == input && worker.output == output,
               "the worker would run another plug-in or file");
    FUZZ_CHECK(a.preset == b.preset && a.sets == b.sets && a.start == b.start && a.end == b.end &&
                   a.subtype == b.subtype && a.quiet,
               "the worker would run with other options: %s", describe(a, b).c_str());
}

}  // namespace
}  // namespace xfm::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace xfm;
    fuzz::Input in(data, size);
    tool::CommandLine line;
    const auto app = fuzz::parse(line, fuzz::arguments(in.rest()));
    if (!app)
        return 0;
    if (!*line.apply && !*line.batch)
        return 0;
    const long liveBefore = xfmLiveBlocks();
    std::unique_ptr<Library> library;
    try {
        library = tool::loadPlugin(line.plugin);
    } catch (const tool::ToolError &) {
        return 0;
    }
    fuzz::readTimes(line.options);
    if (*line.batch && line.shard)
        fuzz::readShard(*line.shard);
    if (fuzz::configureInstance(line, *library))
        fuzz::workerLine(line);
    library.reset();
    FUZZ_CHECK(xfmLiveBlocks() == liveBefore, "a block was left allocated");
    return 0;
}

// Keeps every plug-in loaded, so that the tool's own loading of one is only
// another reference (an instrumented library must not be unloaded).
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static std::vector<std::unique_ptr<xfm::Library>> loaded;
    for (const auto &name : xfm::tool::knownPlugins()) {
        try {
            loaded.push_back(std::make_unique<xfm::Library>(xfm::findPlugin(name)));
        } catch (const std::exception &) {
        }
    }
    return 0;
}
