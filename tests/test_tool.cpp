// The command-line host end to end: real files in, real files out, through
// the xfm program itself.
#include <fstream>
#include <limits>

#include "tests/tool_fixture.h"

namespace xfm::test {
namespace {

namespace fs = std::filesystem;
using tool::AudioReader;

// Runs the xfm program on generated audio files and judges it by its exit status, its output text
// and the files it leaves. One parameterized test compares apply with the same plug-in driven
// inside the test process; the others cover 16-bit samples, framlet's trimming, refused input,
// cancelling and parallel batches. The engines come from builtEngines, so the tests adapt to the
// build, and several fall back to framlet when no engine was built. Comparisons are exact, without
// a tolerance.
struct PresetCase {
    const char *plugin;
    const char *preset;
};

// Keeps the order of the table, so element 0, which later tests use as their engine, is the first
// built one of the four. framlet is not in the list; tests that can do without an engine name it
// themselves.
std::vector<PresetCase> builtEngines()
{
    const PresetCase all[] = {{"corvane", "100ms Smooth"}, {"pulsane", "Fast Tremolo"},
                              {"duvetta", "Vocal off (with Bass!)"}, {"glistra", "Aggressive Drive"}};
    std::vector<PresetCase> built;
    auto names = builtPlugins();
    for (const auto &c : all)
        if (std::find(names.begin(), names.end(), c.plugin) != names.end())
            built.push_back(c);
    return built;
}

class ToolPreset : public Tool, public testing::WithParamInterface<PresetCase> {};

TEST_P(ToolPreset, GivesExactlyTheSamplesOfTheHostInMemory)
{
    const PresetCase c = GetParam();
    // Just over three seconds of stereo, so that the selection ending at 2.5 s leaves samples
    // after it to compare.
    const auto input = noise(3 * 44100 + 17, 2, 12000.0f, 7);
    auto in = write("in.wav", input, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT);

    // The start is given in frames and the end as a time. At 44100 Hz, 2.5 s is frame 110250, the
    // first one after the selection.
    Result run = xfm({"apply", c.plugin, in.string(), (dir / "out.wav").string(), "--preset", c.preset,
                      "--start", "1000", "--end", "2.5s"});
    ASSERT_EQ(run.status, 0) << run.output;

    // A fresh copy starts from zero filter state, as the new xfm process did.
    FreshPlugin fresh(c.plugin);
    Instance instance(fresh.library(), 2, 44100);
    instance.setWave(input);
    // The two calls report success differently: init is expected to answer 1, run 0.
    ASSERT_EQ(instance.init(), 1);
    instance.applyFactoryPreset(c.preset);
    // The last frame is inclusive here but exclusive for --end, hence the minus one: 88200 + 22050
    // - 1 = 110249.
    instance.select(1000, 2 * 44100 + 22050 - 1);
    ASSERT_EQ(instance.run(), 0);

    auto output = read(dir / "out.wav");
    ASSERT_EQ(output.size(), input.size());
    EXPECT_TRUE(output == instance.wave()) << "the file differs from the in-memory run";
    // Samples are interleaved, so the 1000 stereo frames before the selection are 2000 floats.
    EXPECT_TRUE(std::equal(input.begin(), input.begin() + 2000, output.begin())) << "before the selection";
    EXPECT_TRUE(std::equal(input.begin() + 2 * 110250, input.end(), output.begin() + 2 * 110250))
        << "after the selection";
}

INSTANTIATE_TEST_SUITE_P(Engines, ToolPreset, testing::ValuesIn(builtEngines()),
                         [](const auto &info) { return std::string(info.param.plugin); });
// With no engine built the list of cases is empty, and googletest reports a parameterized suite
// without cases as a failure unless it is allowed here.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ToolPreset);

TEST_F(Tool, SixteenBitSamplesCrossUnchanged)
{
    const auto input = noise(20000, 2, 30000.0f, 3);
    std::vector<float> whole(input.size());
    // Only whole numbers survive 16-bit storage exactly, so the noise is rounded before it is
    // written. Without this the comparisons below would fail on rounding alone.
    std::transform(input.begin(), input.end(), whole.begin(), [](float s) { return std::round(s); });
    auto in = write("in.wav", whole, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const auto out = (dir / "out.wav").string();

    // framlet changes no sample, only the length.
    Result run = xfm({"apply", "framlet", in.string(), out});
    ASSERT_EQ(run.status, 0) << run.output;
    auto trimmed = read(out);
    // Compares over the length of the trimmed file, which must not be longer than the input.
    EXPECT_TRUE(std::equal(trimmed.begin(), trimmed.end(), whole.begin()));

    // A bypassed engine hands every sample back as it was read.
    for (const auto &engine : builtEngines()) {
        // The output path is the same on each pass, so apply also has to replace a file that
        // already exists.
        run = xfm({"apply", engine.plugin, in.string(), out, "--start", "5000", "--end", "9000", "--set", "bypass=1"});
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(read(out), whole) << engine.plugin;
    }
}

TEST_F(Tool, FramletCutsWholeCdSectors)
{
    // The formats take 4, 2 and 6 bytes a frame, so a sector of 2352 bytes holds 588, 1176 or 392
    // frames. A cut that assumed one frame size would fail on another.
    for (auto [name, channels, format] : {std::tuple{"stereo16.wav", 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                                          std::tuple{"mono16.wav", 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                                          std::tuple{"stereo24.wav", 2, SF_FORMAT_WAV | SF_FORMAT_PCM_24}}) {
        auto in = write(name, std::vector<float>(std::size_t(12345) * channels, 100.0f), channels, format);
        auto out = dir / ("cut-" + std::string(name));
        Result run = xfm({"apply", "framlet", in.string(), out.string(), "--start", "100"});
        ASSERT_EQ(run.status, 0) << run.output;
        AudioReader reader(out);
        EXPECT_EQ(reader.frames() * tool::bytesPerFrame(reader.info()) % 2352, 0) << name;
        // From frame 100 on, 12345 - 100 = 12245 frames remain, and less than one sector may be
        // lost. The margin of 2352 frames is generous: a sector holds at most 1176 frames in these
        // formats.
        EXPECT_GT(reader.frames(), 12245 - 2352) << name;
    }
}

TEST_F(Tool, BadInputIsReportedAndNothingIsWritten)
{
    auto in = write("in.wav", noise(4410, 2), 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    auto surround = write("surround.wav", noise(100, 3), 3, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before xfm opens the file.
    std::ofstream(dir / "junk.wav") << "not audio at all";
    auto nan = noise(4410, 2), infinite = noise(4410, 2);
    // Index 2 * 3000 + 1 is the second channel of frame 3000, and 2 * 20 below is the first
    // channel of frame 20. The messages must name the frame, not the position in the interleaved
    // data.
    nan[2 * 3000 + 1] = std::numeric_limits<float>::quiet_NaN();
    infinite[2 * 20] = -std::numeric_limits<float>::infinity();
    write("nan.wav", nan, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    write("infinite.wav", infinite, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const std::string out = (dir / "out.wav").string();
    const std::string plugin = builtEngines().empty() ? "framlet" : builtEngines()[0].plugin;
    // The option cases need a field that the chosen plug-in really has, because the misspelt one,
    // with an x added, must bring up this name as the suggestion.
    const std::string field = plugin == "framlet" ? "reserved0" : "bypass";

    // Each case pairs the arguments with a part of the message expected. The input has 4410
    // frames, a tenth of a second, so both a start of 5000 and an end of 1s lie outside it.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"apply", "framlte", in.string(), out}, "did you mean 'framlet'"},
        {{"apply", plugin, in.string(), out, "--preset", "No Such Preset"}, "unknown preset"},
        {{"apply", plugin, in.string(), out, "--set", field + "x=1"}, "did you mean '" + field + "'"},
        {{"apply", plugin, in.string(), out, "--set", field + "=1.5"}, "not an integer"},
        {{"apply", plugin, in.string(), out, "--set", field + "=99999999999"}, "does not fit"},
        {{"apply", plugin, in.string(), out, "--set", field}, "FIELD=VALUE"},
        {{"apply", plugin, (dir / "missing.wav").string(), out}, "missing.wav"},
        {{"apply", plugin, (dir / "junk.wav").string(), out}, "junk.wav"},
        {{"apply", plugin, surround.string(), out}, "3 channels"},
        {{"apply", plugin, (dir / "nan.wav").string(), out}, "frame 3000 holds a sample that is not a finite number"},
        {{"apply", plugin, (dir / "infinite.wav").string(), out}, "frame 20 holds a sample that is not a finite number"},
        {{"apply", plugin, in.string(), out, "--start", "5000"}, "outside"},
        {{"apply", plugin, in.string(), out, "--end", "1s"}, "outside"},
        {{"apply", plugin, in.string(), out, "--start", "-3"}, "not a time"},
        {{"apply", plugin, in.string(), in.string()}, "must not be the input"},
        {{"apply", plugin, in.string(), (dir / "out.xyz").string(), "--subtype", "pcm12"}, "unknown sample format"},
    };
    // Taken once all the inputs exist and compared after every case, so a stray file is blamed on
    // the run that left it.
    const auto before = filesIn();
    for (const auto &[args, message] : cases) {
        Result run = xfm(args);
        EXPECT_NE(run.status, 0) << args[1];
        EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << "one line: " << run.output;
        EXPECT_EQ(filesIn(), before) << "nothing written for: " << run.output;
    }
}

TEST_F(Tool, CancelLeavesNoOutput)
{
    const std::string plugin = builtEngines().empty() ? "framlet" : builtEngines()[0].plugin;
    if (plugin == "framlet")
        GTEST_SKIP() << "framlet reports no progress to cancel at";
    auto in = write("in.wav", noise(20000, 2), 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const auto before = filesIn();
    // The fault sends the run signal 2, an interrupt, at its third read or write of in.wav, when
    // work is already under way.
    Result run = xfm({"apply", plugin, in.string(), (dir / "out.wav").string(), "--set", "previewActive=1"},
                     "XFM_TEST_FAULT=in.wav@3:2");
    // 130 is 128 + 2. The message and the unchanged directory show that the run stopped in an
    // orderly way and did not just die.
    EXPECT_EQ(run.status, 130) << run.output;
    EXPECT_NE(run.output.find("cancelled"), std::string::npos) << run.output;
    EXPECT_EQ(filesIn(), before);
}

TEST_F(Tool, BatchInWorkersEqualsOneAtATime)
{
    const std::string plugin = builtEngines().empty() ? "framlet" : builtEngines()[0].plugin;
    std::vector<std::string> inputs;
    // Each file gets its own length, from 8000 to 11000 frames, and its own noise, so outputs
    // swapped between workers would not compare equal.
    for (int i = 0; i < 4; i++)
        inputs.push_back(write("in" + std::to_string(i) + ".wav", noise(8000 + 1000 * i, 2, 9000.0f, i + 1), 2,
                               SF_FORMAT_WAV | SF_FORMAT_FLOAT).string());
    std::vector<std::string> args = {"batch", plugin};
    args.insert(args.end(), inputs.begin(), inputs.end());
    args.insert(args.end(), {"-o", (dir / "parallel").string(), "-j", "2", "--quiet"});
    Result run = xfm(args);
    ASSERT_EQ(run.status, 0) << run.output;

    for (const auto &input : inputs) {
        // The prefix keeps the single output apart from the input in the same directory, which
        // apply would refuse to write over.
        auto single = dir / ("single-" + fs::path(input).filename().string());
        ASSERT_EQ(xfm({"apply", plugin, input, single.string(), "--quiet"}).status, 0);
        EXPECT_EQ(read(dir / "parallel" / fs::path(input).filename()), read(single)) << input;
    }
}

}  // namespace
}  // namespace xfm::test
