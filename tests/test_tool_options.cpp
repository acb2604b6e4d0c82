// The tool's options, parsed and checked without files: what --set accepts,
// controls in their units and raw fields, and the command line a batch
// hands each worker process.
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "corvane/settings.h"
#include "driver/presets.h"
#include "tests/support.h"
#include "tools/apply.h"
#include "tools/audio_file.h"
#include "tools/command_line.h"
#include "tools/fields.h"

namespace xfm::test {
namespace {

// Checks how option text becomes plugin settings, and how a batch passes those options on. One
// test builds a worker's arguments, parses them again and compares the result with the options it
// started from. The others hand RunOptions to tool::configure on an initialised instance: accepted
// values are read back as a single field through configuredField, and refused ones must throw
// ToolError and leave the settings bytes equal to a snapshot taken after init. Tests that need a
// plugin look in builtPlugins() first and skip, or pass over, what this build lacks.
struct Parsed {
    tool::CommandLine line;
    // Declared after line so that it is destroyed first: the app is made over line and fills it
    // during the parse.
    std::unique_ptr<CLI::App> app;
};

std::unique_ptr<Parsed> parse(const std::vector<std::string> &args)
{
    // On the heap so that line keeps its address when the result is handed back, since the app was
    // made from that very object.
    auto parsed = std::make_unique<Parsed>();
    parsed->app = tool::makeCommandLine(parsed->line);
    // These pointers borrow the strings in args, which outlive the parse. CLI11 takes the first
    // one as the program's name, so args must start with that and not with an option. A parse
    // error leaves here as an exception.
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
    everything.tempo = "96.5";
    // Each value here looks like an option, "--end" even like a long one, so passing a value as a
    // bare separate word could make the parser take it for an option.
    tool::RunOptions dashes;
    dashes.preset = "-odd name";
    dashes.sets = {"-x=1"};
    dashes.start = "-1";
    dashes.end = "--end";
    dashes.subtype = "-q";
    dashes.tempo = "-1";
    // Empty text must come back as it was given, and the two entries in sets must stay two, in
    // order.
    tool::RunOptions empty;
    empty.preset = "";
    empty.sets = {"", "="};
    empty.start = "";
    empty.end = "";

    // The options are held by pointer, so they must outlive the table. The input named "--" is the
    // usual end-of-options mark, which must still arrive as a file name.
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
        // An assertion, because the checks below dereference worker, which stays null when the
        // parse throws.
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
        EXPECT_EQ(line.options.tempo, options->tempo);
        // None of the cases sets quiet, so it is workerArguments that adds it.
        EXPECT_TRUE(line.options.quiet);
        // The arguments are built in this process, so the batch the worker is told of has this
        // process's id.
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
    // One instance serves the whole loop, so each case relies on the refusals before it having
    // changed nothing.
    const auto defaults = instance.settingsBytes();
    // The integer cases sit one step outside the range: 2147483648 is INT32_MAX + 1 and
    // -2147483649 is INT32_MIN - 1. 1e999 overflows a double, whose largest value is about
    // 1.8e308. 1e3 is a whole number but is not written as an integer, so decayLeft refuses it.
    for (const char *set : {"delayLeft=nan", "delayLeft=-nan", "delayLeft=inf", "delayLeft=-infinity",
                            "delayLeft=1e999", "delayLeft=", "delayLeft=0x10", "decayLeft=1.5",
                            "decayLeft=2147483648", "decayLeft=-2147483649", "decayLeft=1e3"}) {
        tool::RunOptions options;
        options.sets = {set};
        EXPECT_THROW(tool::configure(instance, "corvane", options), tool::ToolError) << set;
        EXPECT_EQ(instance.settingsBytes(), defaults) << set;
    }
    tool::RunOptions options;
    // The accepted side of the same limits: INT32_MIN itself fits. The negative delay shows that a
    // raw field is held to its type.
    options.sets = {"delayLeft=-0.5", "decayLeft=-2147483648"};
    tool::configure(instance, "corvane", options);
    EXPECT_EQ(instance.settings<EchoSettings>().delayLeft, -0.5);
    EXPECT_EQ(instance.settings<EchoSettings>().decayLeft, INT32_MIN);
}

// The field of that name of a fresh instance the options configured.
double configuredField(const char *name, const tool::RunOptions &options, const char *field)
{
    Instance instance(plugin(name));
    instance.init();
    tool::configure(instance, name, options);
    const XfmQueryInfo &info = instance.library().info();
    SettingsLayout layout(info.paramTypes, info.presetMask);
    const auto names = tool::fieldNames(name);
    // The names and the layout's fields run in the same order, so the position found here also
    // picks the field to read below. A name list out of step with the layout would read the wrong
    // field.
    const auto named = std::find_if(names.begin(), names.end(),
                                    [&](const tool::FieldName &n) { return std::strcmp(n.name, field) == 0; });
    if (named == names.end())
        throw std::runtime_error(std::string("no field ") + field + " of " + name);
    const FieldValue value = readField(instance.settingsBytes(), layout.fields()[std::size_t(named - names.begin())]);
    // Both kinds come back as double, which holds every 32-bit integer exactly, so callers can
    // compare integer fields without a tolerance.
    return std::holds_alternative<int32_t>(value) ? std::get<int32_t>(value) : std::get<double>(value);
}

// A control in its unit, or in another unit it converts from, sets its field
// to the value the dialog would store.
TEST(ToolOptions, SetTakesControlsInTheirUnits)
{
    struct Case {
        const char *plugin, *set, *field;
        double expected;
    };
    // The stored scale differs by control. Decay keeps 150 steps per percent, so 60 gives 9000,
    // and 96.3466667 gives 14452.000005, stored as 14452. Tempos and rates turn into a period for
    // delays: 120 bpm is 60000 / 120 = 500 ms, 4 Hz is 1000 / 4 = 250 ms. Pulsane's rate keeps
    // 30000 per Hz: 240 bpm is 4 Hz, so 120000, while 4.0003333 gives 120009.999 and must round up
    // to 120010. eq_31 stores a cut, so -10.5 dB becomes a positive 10500.
    const Case cases[] = {
        {"corvane", "decay_left=60", "decayLeft", 9000},
        {"corvane", "decay_right=96.3466667%", "decayRight", 14452},
        {"corvane", "delay_left=250ms", "delayLeft", 250},
        {"corvane", "delay_left=0.5s", "delayLeft", 500},
        {"corvane", "delay_left=120bpm", "delayLeft", 500},
        {"corvane", "delay_left=4 Hz", "delayLeft", 250},
        {"corvane", "delay_right=900.09", "delayRight", 900.09},
        {"corvane", "volume_left=1000", "initialVolumeLeft", 150000},
        {"corvane", "eq_31=-10.5dB", "eqCut0", 10500},
        {"corvane", "enable_eq=off", "enableEq", 0},
        {"corvane", "phase_invert=on", "phaseInvert", 1},
        {"pulsane", "rate_left=240bpm", "frequencyLeft", 120000},
        {"pulsane", "rate_right=4.0003333", "frequencyRight", 120010},
        {"pulsane", "depth_left=87.75", "amplitudeLeft", 43875},
        {"pulsane", "phase_right=309.42deg", "phaseRight", 30942},
        {"pulsane", "waveform_left=saw_up", "waveformLeft", 4},
        {"pulsane", "waveform_right=Saw Down", "waveformRight", 5},
        {"pulsane", "waveform_right=6", "waveformRight", 6},
        {"pulsane", "smooth_left=50", "smoothLeft", 50},
        {"duvetta", "level_left=63.42", "levelLeft", 12684},
        {"duvetta", "level_mid=-100", "levelMid", 0},
        {"duvetta", "level_side=-6.09", "levelSide", 9391},
        {"duvetta", "gain_side=5dB", "gainSide", 170},
        {"duvetta", "freq_side=6399.37Hz", "freqSide", 6399.37},
        {"duvetta", "freq_mid=8kHz", "freqMid", 8000},
        {"duvetta", "q_mid=7", "qMid", 600},
        {"duvetta", "mute_side=yes", "muteSide", 1},
        {"glistra", "cutoff_left=7500", "cutoffLeft", 5000},
        {"glistra", "spread=37", "stereoSpread", 7400},
        {"glistra", "drive_right=89.6", "driveRight", 17920},
    };
    const auto plugins = builtPlugins();
    for (const Case &c : cases) {
        if (std::find(plugins.begin(), plugins.end(), c.plugin) == plugins.end())
            continue;
        tool::RunOptions options;
        options.sets = {c.set};
        // An exact comparison: 900.09 must reach its field as the very double the literal here
        // gives.
        EXPECT_EQ(configuredField(c.plugin, options, c.field), c.expected) << c.plugin << " " << c.set;
    }
}

// --tempo is the host's tempo for the note-value controls, in 4/4, and
// switches tempo sync on: the delay or rate a note lasts at that tempo, as
// the dialog would store it, within the ranges the engines take.
TEST(ToolOptions, TempoMakesNoteValuesDelaysAndRates)
{
    struct Case {
        const char *plugin;
        std::vector<std::string> sets;
        const char *tempo, *field;
        double expected;
    };
    // At 96 bpm a quarter lasts 60000 / 96 = 625 ms, so an eighth is 312.5 and a dotted one
    // 468.75. A triplet lasts two thirds: 600 ms at 100 bpm becomes 400. For rates the length is
    // inverted: a dotted sixteenth at 120 bpm is 187.5 ms, or 5.33 Hz, times 30000 is 160000.
    // Notes beyond the range are held at its end, as with the 96 s delay stored as 60000 ms.
    const Case cases[] = {
        {"corvane", {"delay_left_note=1/8."}, "96", "delayLeft", 468.75},
        {"corvane", {"delay_left_note=1/8."}, "96", "delayRight", 312.5}, // its default note, 1/8
        {"corvane", {"delay_right_note=1 bar"}, "120", "delayRight", 2000},
        {"corvane", {"delay_left_note=1/4T"}, "100", "delayLeft", 400},
        {"corvane", {"delay_left_note=4_bars"}, "10", "delayLeft", 60000}, // 96 s: the longest delay
        {"corvane", {"tempo_sync=off", "delay_left_note=1/4"}, "120", "delayLeft", 200},
        {"pulsane", {"rate_left_note=1/4"}, "90", "frequencyLeft", 45000},   // 1.5 Hz
        {"pulsane", {"rate_right_note=1/16."}, "120", "frequencyRight", 160000}, // 5.33 Hz
        {"pulsane", {"rate_left_note=4 bars"}, "60", "frequencyLeft", 1875}, // 1/16 Hz
        {"pulsane", {"rate_left_note=1/64T"}, "300", "frequencyLeft", 600000}, // 120 Hz: the fastest, 20 Hz
    };
    const auto plugins = builtPlugins();
    for (const Case &c : cases) {
        if (std::find(plugins.begin(), plugins.end(), c.plugin) == plugins.end())
            continue;
        SCOPED_TRACE(std::string(c.plugin) + " " + testing::PrintToString(c.sets) + " --tempo " + c.tempo);
        tool::RunOptions options;
        options.sets = c.sets;
        // An explicit tempo_sync=off in sets wins over the tempo: a quarter at 120 bpm would be
        // 500 ms, but that case expects 200.
        options.tempo = c.tempo;
        EXPECT_EQ(configuredField(c.plugin, options, c.field), c.expected);
    }
}

// A tempo must be a positive, finite, bare number; even "120bpm" is refused, though delay and rate
// controls take that unit.
TEST(ToolOptions, TempoRefusesWhatIsNoTempo)
{
    const auto plugins = builtPlugins();
    for (const char *name : {"corvane", "duvetta"}) {
        if (std::find(plugins.begin(), plugins.end(), name) == plugins.end())
            continue;
        Instance instance(plugin(name));
        instance.init();
        const auto defaults = instance.settingsBytes();
        for (const char *tempo : {"0", "-96", "nan", "inf", "fast", "", "120bpm"}) {
            // Only the local pointer changes, so the list stays intact. For duvetta each entry but
            // "0" becomes a valid tempo, which shows that the refusal comes from the plugin and
            // not from the value.
            if (std::string(name) == "duvetta" && std::string(tempo) != "0")
                tempo = "120"; // duvetta follows no tempo at all
            tool::RunOptions options;
            options.tempo = tempo;
            EXPECT_THROW(tool::configure(instance, name, options), tool::ToolError) << name << " " << tempo;
            EXPECT_EQ(instance.settingsBytes(), defaults) << name << " " << tempo;
        }
    }
}

TEST(ToolOptions, SetRefusesControlValuesOutsideTheirRange)
{
    const auto plugins = builtPlugins();
    if (std::find(plugins.begin(), plugins.end(), "pulsane") == plugins.end())
        GTEST_SKIP() << "needs pulsane (scales, choices and switches)";
    Instance instance(plugin("pulsane"));
    instance.init();
    const auto defaults = instance.settingsBytes();
    // 1300 bpm is 21.67 Hz, above the 20 Hz limit: a rate typed directly is refused there, while
    // one worked out from a note is held at the limit. Waveform 7 is one past the highest number
    // the test above sees accepted.
    const std::pair<const char *, const char *> cases[] = {
        {"depth_left=150", "beyond 0 .. 100 %"},
        {"depth_left=-1", "beyond"},
        {"rate_left=0", "beyond"},
        {"rate_left=1300bpm", "beyond"},
        {"rate_left=4 parsecs", "not a unit of rate_left"},
        {"depth_left=much", "not a number"},
        {"depth_left=nan", "not a number"},
        {"waveform_left=wobble", "not a choice of waveform_left"},
        {"waveform_left=7", "not a choice"},
        {"absolute=maybe", "not on or off"},
        {"depth_lft=40", "did you mean 'depth_left'"},
    };
    for (const auto &[set, message] : cases) {
        tool::RunOptions options;
        options.sets = {set};
        // Caught by hand because the message matters as well as the type. An exception of another
        // type is not caught here and ends the test as a failure.
        try {
            tool::configure(instance, "pulsane", options);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << set << " was taken";
        } catch (const tool::ToolError &error) {
            // Looks for a part of the message only, so the wording around it may change without
            // breaking the test.
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << set << ": " << error.what();
        }
        EXPECT_EQ(instance.settingsBytes(), defaults) << set;
    }
}

}  // namespace
}  // namespace xfm::test
