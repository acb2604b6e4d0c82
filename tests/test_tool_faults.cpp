// The command-line host under faults: workers that crash or are killed,
// interrupt signals, leftovers of killed runs, material a plug-in does not
// process. What is reported must match what is on the disk, and nothing
// but finished outputs may stay there.
#include <cstring>
#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "tests/tool_fixture.h"

namespace xfm::test {
namespace {

namespace fs = std::filesystem;

// The batch's closing report: for each file, "written" or the reason it was
// not.
std::map<std::string, std::string> report(const std::string &output)
{
    std::map<std::string, std::string> outcomes;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("xfm: "))
            continue;
        if (auto at = line.find(": not written: "); at != std::string::npos)
            outcomes[fs::path(line.substr(5, at - 5)).filename()] = line.substr(at + 15);
        else if (line.ends_with(": written"))
            outcomes[fs::path(line.substr(5, line.size() - 14)).filename()] = "written";
    }
    return outcomes;
}

std::string contents(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// A hundred short files, two workers at a time, a dozen of them ended at
// random moments by a kill, a crash or a failed allocation: exactly those
// are reported with their cause, nothing temporary stays anywhere, and every
// other output is the file a single apply writes.
TEST_F(Tool, BatchWorkersEndedAtRandomMomentsLeaveNothingBehind)
{
    const std::string plugin = engine();
    if (plugin.empty())
        GTEST_SKIP() << "needs an engine";
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    std::vector<std::string> inputs;
    for (int i = 0; i < 100; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "in%03d.wav", i);
        const int frames = std::uniform_int_distribution(1500, 6000)(random);
        inputs.push_back(write(name, noise(frames, 2, 9000.0f, i + 1), 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT).string());
    }
    const std::pair<const char *, const char *> faults[] = {
        {"9", "killed by signal 9"}, {"11", "crashed: segmentation fault"}, {"nomem", "out of memory"}};
    std::map<std::string, std::string> expected;
    std::string fault;
    std::vector<int> order(inputs.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    for (int i : std::vector<int>(order.begin(), order.begin() + 12)) {
        // Points beyond the run's reads and writes fall on its complete output.
        const auto &[action, cause] = faults[std::uniform_int_distribution(0, 2)(random)];
        const auto name = fs::path(inputs[i]).filename().string();
        fault += name + "@" + std::to_string(std::uniform_int_distribution(1, 16)(random)) + ":" + action + ",";
        expected[name] = cause;
    }
    SCOPED_TRACE("XFM_TEST_FAULT=" + fault);
    for (const auto &input : inputs)
        expected.try_emplace(fs::path(input).filename(), "written");

    std::vector<std::string> args = {"batch", plugin};
    args.insert(args.end(), inputs.begin(), inputs.end());
    args.insert(args.end(), {"-o", (dir / "out").string(), "-j", "2", "--quiet", "--set", "previewActive=1"});
    Result run = xfm(args, "XFM_TEST_FAULT=" + quote(fault));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(report(run.output), expected) << run.output;
    EXPECT_NE(run.output.find("88 of 100 files written"), std::string::npos) << run.output;
    EXPECT_EQ(temporaryIn(dir), std::nullopt);

    std::vector<std::string> written;
    for (const auto &[name, outcome] : expected)
        if (outcome == "written")
            written.push_back(name);
    ASSERT_EQ(filesIn("out"), written);
    fs::create_directory(dir / "single");
    for (std::size_t i = 0; i < written.size(); i += 2) {
        // Two at a time, as the batch ran them.
        std::vector<std::unique_ptr<Started>> singles;
        for (std::size_t j = i; j < std::min(i + 2, written.size()); j++)
            singles.push_back(std::make_unique<Started>(
                std::vector<std::string>{"apply", plugin, (dir / written[j]).string(),
                                         (dir / "single" / written[j]).string(), "--quiet", "--set",
                                         "previewActive=1"},
                ""));
        for (auto &single : singles) {
            Result alone = single->finish();
            ASSERT_EQ(alone.status, 0) << alone.output;
        }
    }
    for (const auto &name : written) {
        // Bit for bit (the float files' headers hold the time they were written).
        const auto batched = read(dir / "out" / name), alone = read(dir / "single" / name);
        EXPECT_TRUE(batched.size() == alone.size() &&
                    std::memcmp(batched.data(), alone.data(), batched.size() * sizeof(float)) == 0)
            << name;
    }
}

// SIGTERM and SIGHUP stop a run as Ctrl-C does: apply leaves nothing; batch
// passes the signal on to its workers, reports what it had written, what it
// stopped and what it never started, and the disk shows the same.
TEST_F(Tool, TerminateAndHangUpCancelApplyAndBatch)
{
    const std::string plugin = engine();
    if (plugin.empty())
        GTEST_SKIP() << "needs an engine";
    std::vector<std::string> inputs;
    for (int i = 0; i < 4; i++)
        inputs.push_back(
            write("in" + std::to_string(i) + ".wav", noise(20000, 2, 9000.0f, i + 1), 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT)
                .string());
    const auto before = filesIn();

    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        {
            // The run holds at its fifth read or write until it is interrupted.
            Started apply({"apply", plugin, inputs[0], (dir / "out.wav").string(), "--set", "previewActive=1"},
                          "in0.wav@5:hold");
            ASSERT_TRUE(temporaryAppears(dir));
            apply.signal(signal);
            Result run = apply.finish();
            EXPECT_EQ(run.status, 130) << run.output;
            EXPECT_NE(run.output.find("cancelled; nothing was written"), std::string::npos) << run.output;
            EXPECT_EQ(filesIn(), before);
        }
        {
            const fs::path out = dir / "out";
            std::vector<std::string> args = {"batch", plugin};
            args.insert(args.end(), inputs.begin(), inputs.end());
            args.insert(args.end(), {"-o", out.string(), "-j", "1", "--set", "previewActive=1"});
            Started batch(args, "in1.wav@5:hold");
            ASSERT_TRUE(appears(out / "in0.wav"));
            ASSERT_TRUE(temporaryAppears(out));
            batch.signal(signal);
            Result run = batch.finish();
            EXPECT_EQ(run.status, 130) << run.output;
            const std::map<std::string, std::string> expected = {
                {"in0.wav", "written"},
                {"in1.wav", "cancelled"},
                {"in2.wav", "cancelled before it started"},
                {"in3.wav", "cancelled before it started"}};
            EXPECT_EQ(report(run.output), expected) << run.output;
            EXPECT_NE(run.output.find("cancelled; 1 of 4 files written"), std::string::npos) << run.output;
            EXPECT_EQ(filesIn("out"), std::vector<std::string>{"in0.wav"});
            fs::remove_all(out);
        }
    }
}

// The next run that writes an output name removes the temporary output a
// killed run left for it, and touches nothing else: not the temporary
// output of a run still going on, nor of another name, nor a file that only
// looks alike.
TEST_F(Tool, LeftoverOfAKilledRunIsRemovedByTheNextRunOfTheSameOutput)
{
    const std::string plugin = engine().empty() ? "framlet" : engine();
    auto in = write("in.wav", noise(5000, 2), 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const fs::path out = dir / "out.wav";

    // Killed when its output is complete but not yet in place.
    Result killed = xfm({"apply", plugin, in.string(), out.string()}, "XFM_TEST_FAULT=in.wav@999:9");
    ASSERT_EQ(killed.status, 128 + SIGKILL) << killed.output;
    const auto leftover = temporaryIn(dir);
    ASSERT_TRUE(leftover);
    const std::string dead = leftover->filename().string().substr(std::string(".out.wav.partial-").size());

    const std::vector<std::string> untouched = {
        ".out.wav.partial-" + std::to_string(getpid()),  // this test runs
        ".other.wav.partial-" + dead,
        ".out.wav.partial-" + dead + "0x",
        "out.wav.partial-" + dead,
        ".out.wav.partial-0" + dead,
    };
    for (const auto &name : untouched)
        std::ofstream(dir / name) << "not ours";
    fs::create_directories(dir / "batch");
    std::ofstream(dir / "batch" / (".in.wav.partial-" + dead)) << "left by a killed batch";

    Result again = xfm({"apply", plugin, in.string(), out.string(), "--quiet"});
    ASSERT_EQ(again.status, 0) << again.output;
    std::vector<std::string> expected = untouched;
    expected.insert(expected.end(), {"batch", "in.wav", "out.wav"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesIn(), expected);
    for (const auto &name : untouched)
        EXPECT_EQ(contents(dir / name), "not ours") << name;

    Result batch = xfm({"batch", plugin, in.string(), "-o", (dir / "batch").string(), "--quiet"});
    ASSERT_EQ(batch.status, 0) << batch.output;
    EXPECT_EQ(filesIn("batch"), std::vector<std::string>{"in.wav"});
}

// A plug-in refuses, in one line and before writing anything, material with
// a channel count it does not process; framlet, which trims bytes, takes any.
TEST_F(Tool, ChannelCountsAPlugInDoesNotProcessAreRefused)
{
    auto mono = write("mono.wav", noise(3000, 1), 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    auto stereo = write("stereo.wav", noise(3000, 2), 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    auto six = write("six.wav", std::vector<float>(3000 * 6, 100.0f), 6, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const std::tuple<const char *, fs::path, const char *> refused[] = {
        {"duvetta", mono, "mono.wav: has 1 channel; duvetta processes stereo only"},
        {"duvetta", six, "six.wav: has 6 channels; duvetta processes stereo only"},
        {"corvane", six, "six.wav: has 6 channels; corvane processes mono or stereo"},
        {"pulsane", six, "six.wav: has 6 channels; pulsane processes mono or stereo"},
        {"glistra", six, "six.wav: has 6 channels; glistra processes mono or stereo"},
    };
    const auto before = filesIn();
    for (const auto &[plugin, in, message] : refused) {
        if (!built(plugin))
            continue;
        Result run = xfm({"apply", plugin, in.string(), (dir / "out.wav").string()});
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_EQ(run.output, "xfm: " + in.parent_path().string() + "/" + message + "\n");
        EXPECT_EQ(filesIn(), before) << plugin;
    }

    Result framlet = xfm({"apply", "framlet", six.string(), (dir / "cut.wav").string()});
    ASSERT_EQ(framlet.status, 0) << framlet.output;
    tool::AudioReader cut(dir / "cut.wav");
    EXPECT_EQ(cut.channels(), 6);
    EXPECT_EQ(cut.frames() * 12 % 2352, 0);

    if (!built("duvetta"))
        return;
    Result batch = xfm({"batch", "duvetta", mono.string(), stereo.string(), "-o", (dir / "out").string(), "-q"});
    EXPECT_EQ(batch.status, 1) << batch.output;
    const std::map<std::string, std::string> expected = {
        {"mono.wav", "has 1 channel; duvetta processes stereo only"}, {"stereo.wav", "written"}};
    EXPECT_EQ(report(batch.output), expected) << batch.output;
    EXPECT_EQ(filesIn("out"), std::vector<std::string>{"stereo.wav"});
}

}  // namespace
}  // namespace xfm::test
