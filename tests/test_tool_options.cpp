// The tool's options, parsed and checked without files: what --set accepts,
// and the command line a batch hands each worker process.
#include <unistd.h>

#include <algorithm>

#include "corvane/settings.h"
#include "tests/support.h"
#include "tools/apply.h"
#include "tools/audio_file.h"
#include "tools/command_line.h"

namespace xfm::test {
namespace {

struct Parsed {
    tool::CommandLine line;
    std::unique_ptr<CLI::App> app;
};

std::unique_ptr<Parsed> parse(const std::vector<std::string> &args)
{
    auto parsed = std::make_unique<Parsed>();
    parsed->app = tool::makeCommandLine(parsed->line);
    std::vector<const char *> argv;
    for (const auto &a : args)
        argv.push_back(a.c_str());
    parsed->app->parse(int(argv.size()), argv.data());
    return parsed;
}

// Values and file names may begin with '-' (a negative start, a file
// "-take2.wav"): the worker must still read them as values and names.
TEST(ToolOptions, WorkerCommandLineReadsBackAsGiven)
{
    tool::RunOptions plain;
    tool::RunOptions everything;
    everything.preset = "bpm 120";
    everything.sets = {"delayLeft=2.5", "decayLeft=-3", "eqCut0=1"};
    everything.start = "1.5s";
    everything.end = "250ms";
    everything.subtype = "float";
    tool::RunOptions dashes;
    dashes.preset = "-odd name";
    dashes.sets = {"-x=1"};
    dashes.start = "-1";
    dashes.end = "--end";
    dashes.subtype = "-q";
    tool::RunOptions empty;
    empty.preset = "";
    empty.sets = {"", "="};
    empty.start = "";
    empty.end = "";

    const std::tuple<const char *, const char *, const tool::RunOptions *> cases[] = {
        {"in.wav", "out/in.wav", &plain},
        {"in.wav", "out/in.wav", &everything},
        {"-take2.wav", "out/-take2.wav", &dashes},
        {"--", "out/--", &plain},
        {"in.wav", "out/in.wav", &empty},
    };
    for (const auto &[in, out, options] : cases) {
        auto args = tool::workerArguments("corvane", in, out, *options);
        SCOPED_TRACE(testing::PrintToString(args));
        std::unique_ptr<Parsed> worker;
        ASSERT_NO_THROW(worker = parse(args));
        const auto &line = worker->line;
        EXPECT_TRUE(*line.apply);
        EXPECT_EQ(line.plugin, "corvane");
        EXPECT_EQ(line.input, in);
        EXPECT_EQ(line.output, out);
        EXPECT_EQ(line.options.preset, options->preset);
        EXPECT_EQ(line.options.sets, options->sets);
        EXPECT_EQ(line.options.start, options->start);
        EXPECT_EQ(line.options.end, options->end);
        EXPECT_EQ(line.options.subtype, options->subtype);
        EXPECT_TRUE(line.options.quiet);
        EXPECT_EQ(line.options.workerOf, getpid()) << "the batch puts the output in place";
    }
}

// A real field takes only a finite number; an integer field only an integer
// within 32 bits. A refused value leaves the settings as they were.
TEST(ToolOptions, SetRefusesWhatTheFieldCannotHold)
{
    const auto plugins = builtPlugins();
    if (std::find(plugins.begin(), plugins.end(), "corvane") == plugins.end())
        GTEST_SKIP() << "needs corvane (integer and real fields)";
    Instance instance(plugin("corvane"));
    instance.init();
    const auto defaults = instance.settingsBytes();
    for (const char *set : {"delayLeft=nan", "delayLeft=-nan", "delayLeft=inf", "delayLeft=-infinity",
                            "delayLeft=1e999", "delayLeft=", "delayLeft=0x10", "decayLeft=1.5",
                            "decayLeft=2147483648", "decayLeft=-2147483649", "decayLeft=1e3"}) {
        tool::RunOptions options;
        options.sets = {set};
        EXPECT_THROW(tool::configure(instance, "corvane", options), tool::ToolError) << set;
        EXPECT_EQ(instance.settingsBytes(), defaults) << set;
    }
    tool::RunOptions options;
    options.sets = {"delayLeft=-0.5", "decayLeft=-2147483648"};
    tool::configure(instance, "corvane", options);
    EXPECT_EQ(instance.settings<EchoSettings>().delayLeft, -0.5);
    EXPECT_EQ(instance.settings<EchoSettings>().decayLeft, INT32_MIN);
}

}  // namespace
}  // namespace xfm::test
