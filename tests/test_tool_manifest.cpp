// A batch's work from a manifest: reading it, each run's share of it, where
// outputs go, the JSON Lines report, resuming with --skip-existing, and the
// exit status that follows.
#include <map>
#include <sstream>

#include "tests/tool_fixture.h"
#include "tools/audio_file.h"
#include "tools/manifest.h"
#include "tools/report.h"

namespace xfm::test {
namespace {

namespace fs = std::filesystem;
using tool::ManifestEntry;

// Tests the batch's manifest work, first by calling its functions directly and then through the
// xfm program. Entries go from readManifest to shareOfWork, which settles each output path and
// picks the share that parseShard describes; the outcome of each input ends up as one JSON line in
// the report. The direct tests expect a ToolError with a telling message for bad input, while the
// program tests hold exit status, files and report against each other. A shared map plays the
// Slurm environment and has to be filled before "slurm" is parsed.
TEST(ToolManifest, ReadsOneInputALineAndRefusesWhatNamesNoFile)
{
    struct Case {
        const char *text;
        std::vector<std::tuple<std::string, std::string, int>> entries;  // input, output, line
        // Null when the text must be accepted. Otherwise the error has to begin with this, file
        // name and line number included, and entries is left empty.
        const char *refused = nullptr;
    };
    const Case cases[] = {
        {"", {}},
        {"a.wav\nb.wav", {{"a.wav", "", 1}, {"b.wav", "", 2}}},
        {"# takes\n\n   \n  # indented comment\na b.wav\n", {{"a b.wav", "", 5}}},
        {"a.wav\r\nb.wav\tout/b.flac\r\n", {{"a.wav", "", 1}, {"b.wav", "out/b.flac", 2}}},
        {"./#1.wav\n/abs/c.wav\t/elsewhere/c.wav\n", {{"./#1.wav", "", 1}, {"/abs/c.wav", "/elsewhere/c.wav", 2}}},
        {" lead.wav\ttrail .wav", {{" lead.wav", "trail .wav", 1}}},
        {"a.wav\nb.wav\tx.wav\ty.wav\n", {}, "m.txt:2: more than two fields"},
        {"a.wav\t\n", {}, "m.txt:1: an empty file name"},
        {"\tout.wav\n", {}, "m.txt:1: an empty file name"},
        {"  \tout.wav\n", {}, "m.txt:1: an empty file name"},
    };
    for (const Case &c : cases) {
        std::istringstream text(c.text);
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        if (c.refused) {
            try {
                tool::readManifest(text, "m.txt");
                // Reached only when nothing was thrown.
                ADD_FAILURE() << "taken";
            } catch (const tool::ToolError &error) {
                // Searching backwards from position 0 can match only at the start, so 0 means the
                // message begins with the expected text.
                EXPECT_EQ(std::string(error.what()).rfind(c.refused, 0), 0u) << error.what();
            }
            continue;
        }
        // Plain tuples compare field by field and are printed readably by googletest when a case
        // fails.
        std::vector<std::tuple<std::string, std::string, int>> entries;
        for (const auto &entry : tool::readManifest(text, "m.txt"))
            entries.emplace_back(entry.input, entry.output, entry.line);
        EXPECT_EQ(entries, c.entries);
    }
    // The explicit length of 16 carries the text past its embedded null; built from the bare
    // literal, the string would end after the "a" and the case would test nothing.
    std::istringstream nul(std::string("ok.wav\n\na\0b.wav\n", 16));
    EXPECT_THROW(tool::readManifest(nul, "m.txt"), tool::ToolError);
}

// The variables a Slurm array task has, for the shard to be read from.
std::map<std::string, std::string> slurm;
// Answers as getenv does, with null for a variable that is not set. The pointer leads into the map
// and is good only until slurm is assigned again.
const char *fromSlurm(const char *name)
{
    const auto found = slurm.find(name);
    return found == slurm.end() ? nullptr : found->second.c_str();
}

TEST(ToolManifest, ShardsAreKOfNOrTheSlurmArrayTask)
{
    // Shares are numbered from 1, and the last one, 3/3, is valid.
    const std::pair<const char *, std::pair<long, long>> taken[] = {
        {"1/1", {1, 1}}, {"2/3", {2, 3}}, {"3/3", {3, 3}}, {"10/12", {10, 12}}};
    for (const auto &[text, shard] : taken) {
        const tool::Shard parsed = tool::parseShard(text, fromSlurm);
        EXPECT_EQ(std::pair(parsed.index, parsed.count), shard) << text;
    }
    // Index and count must be plain digits without sign, space or anything after them, the index
    // must lie from 1 to the count, and a count too large for the type is refused. The word for
    // the array task is matched by exact case, so "Slurm" fails.
    for (const char *text : {"", "0/3", "4/3", "1/0", "-1/3", "+1/3", "1/3/", "1 /3", "a/b", "3", "/3",
                             "1/99999999999999999999", "Slurm"})
        EXPECT_THROW(tool::parseShard(text, fromSlurm), tool::ToolError) << text;

    // --array=0-3 and --array=1-4: the same four shares.
    for (int first : {0, 1}) {
        // The share is the task's distance from the first task plus one. Task 3 is share 4 of 4 in
        // the array 0-3, but share 3 of 4 in 1-4.
        for (int task = first; task < first + 4; task++) {
            // Assigning the whole map leaves no variable over from the previous round.
            slurm = {{"SLURM_ARRAY_TASK_ID", std::to_string(task)},
                     {"SLURM_ARRAY_TASK_MIN", std::to_string(first)},
                     {"SLURM_ARRAY_TASK_MAX", std::to_string(first + 3)},
                     {"SLURM_ARRAY_TASK_COUNT", "4"}};
            const tool::Shard parsed = tool::parseShard("slurm", fromSlurm);
            EXPECT_EQ(std::pair(parsed.index, parsed.count), std::pair(long(task - first + 1), 4L));
        }
    }
    // Not in an array, or an array with gaps (--array=0-6:2): refused, not
    // guessed at.
    const std::pair<std::map<std::string, std::string>, const char *> refused[] = {
        {{}, "SLURM_ARRAY_TASK_ID is not set"},
        {{{"SLURM_ARRAY_TASK_ID", "2"}, {"SLURM_ARRAY_TASK_MIN", "0"}, {"SLURM_ARRAY_TASK_MAX", "6"},
          {"SLURM_ARRAY_TASK_COUNT", "4"}},
         "one range"},
        {{{"SLURM_ARRAY_TASK_ID", "x"}, {"SLURM_ARRAY_TASK_MIN", "0"}, {"SLURM_ARRAY_TASK_MAX", "3"},
          {"SLURM_ARRAY_TASK_COUNT", "4"}},
         "not a task number"},
    };
    // In the second case the tasks run from 0 to 6, seven numbers, while the count says 4. That
    // disagreement is what gives the gaps away.
    for (const auto &[variables, message] : refused) {
        slurm = variables;
        try {
            tool::parseShard("slurm", fromSlurm);
            ADD_FAILURE() << message;
        } catch (const tool::ToolError &error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

// Whatever N, each entry belongs to exactly one share, and the shares
// differ in size by one at most.
TEST(ToolManifest, SharesCoverTheManifestOnce)
{
    // The names differ because shareOfWork refuses a manifest in which two entries would write the
    // same output.
    std::vector<ManifestEntry> entries;
    for (int i = 0; i < 23; i++)
        entries.push_back({"in" + std::to_string(i) + ".wav", "", i + 1});
    // Covers counts that divide 23 and counts that do not, and one above it. With 7 shares the
    // sizes are 3 and 4; with 40 some shares are empty and the others hold one entry.
    for (long count : {1, 2, 3, 7, 23, 40}) {
        std::map<std::string, int> owners;
        // Starting from the opposite extremes lets the first share set both values.
        std::size_t least = entries.size(), most = 0;
        for (long index = 1; index <= count; index++) {
            const auto share = tool::shareOfWork(entries, "out", "m.txt", {index, count});
            least = std::min(least, share.size());
            most = std::max(most, share.size());
            for (const auto &file : share)
                owners[file.input.string()]++;
        }
        // As many owners as entries means none was left out; the loop below then shows that none
        // was handed out twice.
        EXPECT_EQ(owners.size(), entries.size()) << count;
        for (const auto &[input, times] : owners)
            EXPECT_EQ(times, 1) << input << " of " << count;
        EXPECT_LE(most - least, 1u) << count;
    }
}

TEST(ToolManifest, OutputsAreTheLinesOwnOrInTheOutputDirectory)
{
    const std::vector<ManifestEntry> entries = {
        {"takes/a.wav", "", 1}, {"b.wav", "sub/b.flac", 2}, {"c.wav", "/abs/c.wav", 3}};
    // The default shard stands for the whole manifest, so all three entries come back, in their
    // order.
    const auto share = tool::shareOfWork(entries, "out", "m.txt", {});
    ASSERT_EQ(share.size(), 3u);
    // An entry without an output keeps only the file name of its input: takes/a.wav becomes
    // out/a.wav. A relative output goes below the output directory with its own folders, and an
    // absolute one ignores that directory.
    EXPECT_EQ(share[0].output, "out/a.wav");
    EXPECT_EQ(share[1].output, "out/sub/b.flac");
    EXPECT_EQ(share[2].output, "/abs/c.wav");
    EXPECT_EQ(share[1].line, 2);
    // With no output directory, a relative output is used as it stands.
    EXPECT_EQ(tool::shareOfWork({{"b.wav", "sub/b.flac", 1}}, "", "m.txt", {})[0].output, "sub/b.flac");

    // Refused before anything runs, in every shard alike, even where the
    // clash lies in another shard's share.
    const std::pair<std::vector<ManifestEntry>, const char *> refused[] = {
        {{{"a.wav", "", 1}, {"b.wav", "", 2}, {"x/a.wav", "", 5}}, "m.txt:5: would write the same output as line 1"},
        {{{"a.wav", "./sub/../b.wav", 1}, {"b.wav", "", 2}}, "m.txt:2: would write the same output as line 1"},
        {{{"dir/", "", 4}}, "m.txt:4: 'out/' names no file"},
    };
    // Outputs are compared as normalized paths: ./sub/../b.wav and the default output of b.wav
    // both come to out/b.wav. The error is reported on the later of the two lines.
    for (const auto &[clash, message] : refused)
        for (long index : {1, 2, 3}) {
            try {
                tool::shareOfWork(clash, "out", "m.txt", {index, 3});
                ADD_FAILURE() << message;
            } catch (const tool::ToolError &error) {
                EXPECT_EQ(std::string(error.what()).rfind(message, 0), 0u) << error.what();
            }
        }
    EXPECT_THROW(tool::shareOfWork({{"a.wav", "", 1}}, "", "m.txt", {}), tool::ToolError)
        << "no output named and no output directory";
}

// One object a line, whatever the names hold: quotes, control characters,
// bytes that are not UTF-8.
TEST(ToolManifest, ReportLinesAreJson)
{
    // The values are input, output, status, cause, frames, seconds and line. A failed file has no
    // frame count, hence the empty optional.
    tool::ReportLine line{"in \"1\"\t\\.wav", "out/\x01\xff.wav", "failed", "crashed: segmentation fault",
                          std::nullopt, 1.23456, 7};
    const std::string text = tool::reportText(line);
    ASSERT_TRUE(text.ends_with("\n"));
    // The only line break is the closing one. A reader that takes the report line by line depends
    // on this.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    const auto object = nlohmann::json::parse(text);
    EXPECT_EQ(object["input"], "in \"1\"\t\\.wav");
    // The byte FF cannot occur in UTF-8 and comes back as the replacement character, bytes EF BF
    // BD. The control character survives, because JSON can escape it.
    EXPECT_EQ(object["output"], "out/\x01\xef\xbf\xbd.wav");
    EXPECT_EQ(object["status"], "failed");
    EXPECT_EQ(object["cause"], "crashed: segmentation fault");
    EXPECT_TRUE(object["frames"].is_null());
    // Seconds are rounded to three decimals: 1.23456 becomes 1.235.
    EXPECT_EQ(object["seconds"], 1.235);
    EXPECT_EQ(object["line"], 7);

    // An empty cause turns into null, and a line number that was not given leaves its key out
    // altogether.
    const auto written = nlohmann::json::parse(tool::reportText({"a.wav", "out/a.wav", "written", "", 44100, 0.5}));
    EXPECT_TRUE(written["cause"].is_null());
    EXPECT_EQ(written["frames"], 44100);
    EXPECT_FALSE(written.contains("line")) << "files from the command line have no line";
}

// A manifest on standard input with comments, outputs of its own and a
// missing input: the missing one is reported on its line and the others are
// written, each as xfm apply writes it; run again with --skip-existing, the
// existing outputs are left as they are. The report has one object per input
// and run.
TEST_F(Tool, BatchFromAManifestReportsEachInputAndResumes)
{
    const std::string plugin = engine().empty() ? "framlet" : engine();
    // The first letter of the name also serves as the last argument of noise, so the three files
    // differ in content.
    for (const char *name : {"a.wav", "b.wav", "c d.wav"})
        write(name, noise(6000, 2, 9000.0f, name[0]), 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    std::ofstream(dir / "manifest.txt") << "# the takes\n"
                                        << (dir / "a.wav").string() << "\n\n"
                                        << (dir / "b.wav").string() << "\tnested/b-done.wav\n"
                                        << (dir / "missing.wav").string() << "\n"
                                        << (dir / "c d.wav").string() << "\r\n";
    const fs::path out = dir / "out", report = dir / "report.jsonl";
    // The shell is there only to put the manifest on standard input for "--manifest -". The word
    // after the script becomes $0, here the xfm program, and the rest become "$@". Because of exec
    // the status returned is that of xfm itself.
    auto run = [&](const std::vector<std::string> &more) {
        std::vector<std::string> args = {"sh", "-c", "exec \"$0\" \"$@\" < \"$MANIFEST\"", xfmProgram().string(),
                                         "batch", plugin, "--manifest", "-", "-o", out.string(), "--report",
                                         report.string(), "-j", "2", "--quiet"};
        args.insert(args.end(), more.begin(), more.end());
        return runProgram("MANIFEST=" + quote((dir / "manifest.txt").string()), args);
    };

    // One missing input makes the whole batch end with status 1, although the other three files
    // are written.
    Result first = run({});
    EXPECT_EQ(first.status, 1) << first.output;
    EXPECT_NE(first.output.find("missing.wav: not written: no such file"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("3 of 4 files written"), std::string::npos) << first.output;
    const std::map<std::string, fs::path> outputs = {
        {"a.wav", out / "a.wav"}, {"b.wav", out / "nested/b-done.wav"}, {"c d.wav", out / "c d.wav"}};
    std::map<std::string, fs::file_time_type> times;
    for (const auto &[input, output] : outputs) {
        expectSameAsApply(plugin, dir / input, output);
        // Kept so that the second run can be shown to have left the outputs untouched.
        times[input] = fs::last_write_time(output);
    }

    Result second = run({"--skip-existing"});
    EXPECT_EQ(second.status, 1) << "the missing input still fails: " << second.output;
    EXPECT_NE(second.output.find("0 of 4 files written to " + out.string() + ", 3 already there"),
              std::string::npos)
        << second.output;
    for (const auto &[input, output] : outputs)
        EXPECT_EQ(fs::last_write_time(output), times[input]) << output << " was written again";

    // Both runs add to the same report file, so each key collects two outcomes, the first run's
    // before the second's.
    std::map<std::pair<std::string, int>, std::vector<std::string>> seen;  // (input, line): status: cause
    for (const auto &line : reportLines(report)) {
        const std::string status = line["status"];
        seen[{fs::path(line["input"].get<std::string>()).filename(), line["line"].get<int>()}].push_back(
            status + (line["cause"].is_null() ? "" : ": " + line["cause"].get<std::string>()));
        // Only a written file has a frame count; skipped and failed ones carry null.
        EXPECT_EQ(line["frames"].is_null(), status != "written") << line;
    }
    const std::map<std::pair<std::string, int>, std::vector<std::string>> expected = {
        {{"a.wav", 2}, {"written", "skipped: the output exists"}},
        {{"b.wav", 4}, {"written", "skipped: the output exists"}},
        {{"missing.wav", 5}, {"failed: no such file", "failed: no such file"}},
        {{"c d.wav", 6}, {"written", "skipped: the output exists"}},
    };
    EXPECT_EQ(seen, expected);

    // Without the missing line: nothing to do, and done.
    std::ofstream(dir / "manifest.txt") << (dir / "a.wav").string() << "\n";
    // A run that finds every output in place counts as a success, so the earlier status 1 came
    // from the missing input and not from the skipping.
    Result third = run({"--skip-existing"});
    EXPECT_EQ(third.status, 0) << third.output;
}

// Three shards at once over a dozen files, sharing one report; one is killed
// outright halfway through a file and run again. Every file is written
// once, as xfm apply writes it: what the killed shard had finished is left
// as it is, and nothing temporary stays. Every input is reported.
TEST_F(Tool, ThreeShardsOneKilledAndRunAgainWriteEveryFileOnce)
{
    const std::string plugin = engine();
    if (plugin.empty())
        GTEST_SKIP() << "needs an engine";
    std::vector<std::string> names;
    std::ofstream manifest(dir / "manifest.txt");
    for (int i = 0; i < 12; i++) {
        char name[16];
        // Two digits with a leading zero make the order of the names alphabetical, which the later
        // comparison with the directory listing needs.
        std::snprintf(name, sizeof name, "in%02d.wav", i);
        names.push_back(name);
        manifest << write(name, noise(4000 + 500 * i, 2, 9000.0f, i + 1), 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT).string()
                 << "\n";
    }
    // The shards start while this function is still running, so the buffered lines must be flushed
    // to disk first.
    manifest.close();
    const fs::path out = dir / "out", report = dir / "report.jsonl";
    // Starts a shard without waiting for it, which lets three run at once. --skip-existing is
    // given from the beginning, so the repeated run uses exactly the same command apart from the
    // fault.
    auto shard = [&](int k, const std::string &fault) {
        return std::make_unique<Started>(
            std::vector<std::string>{"batch", plugin, "--manifest", (dir / "manifest.txt").string(), "-o",
                                     out.string(), "--shard", std::to_string(k) + "/3", "--skip-existing",
                                     "--report", report.string(), "-j", "1", "--quiet", "--set", "previewActive=1"},
            fault);
    };

    // The shard that has in07.wav holds there until it is killed.
    std::vector<std::unique_ptr<Started>> shards;
    // All three get the same fault, as the test does not assume which shard owns in07.wav. It
    // takes effect only in the one that does.
    for (int k = 1; k <= 3; k++)
        shards.push_back(shard(k, "in07.wav@3:hold"));
    // Finds the shard by the process id that belongs to the temporary output of in07.wav.
    const pid_t holder = temporaryOwner(out, "in07.wav");
    // Shares count from 1, so 0 can mean that no shard matched.
    int killed = 0;
    for (int k = 1; k <= 3; k++)
        if (shards[k - 1]->pid() == holder)
            killed = k;
    ASSERT_NE(killed, 0) << "in07.wav is held by no shard (" << holder << ")";
    // SIGKILL cannot be caught, so the batch process itself gets no chance to clean up or to
    // report.
    shards[killed - 1]->signal(SIGKILL);
    for (int k = 1; k <= 3; k++) {
        Result result = shards[k - 1]->finish();
        // The killed shard shows 128 + 9 = 137; the other two must finish as if nothing had
        // happened.
        EXPECT_EQ(result.status, k == killed ? 128 + SIGKILL : 0) << "shard " << k << "/3: " << result.output;
    }
    // Its worker stops by itself and takes its temporary output with it.
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         temporaryIn(out) && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // If the wait above ran into its deadline, this check fails and names the file that stayed.
    EXPECT_EQ(temporaryIn(out), std::nullopt);
    EXPECT_FALSE(fs::exists(out / "in07.wav"));
    // Everything finished so far, with its time, is what the repeated run has to leave alone.
    std::map<std::string, fs::file_time_type> before;
    for (const auto &name : filesIn("out"))
        before[name] = fs::last_write_time(out / name);
    EXPECT_LT(before.size(), names.size());

    // Has to be read before the repeated run, which appends to the report. The count later
    // separates old lines from new ones.
    const std::size_t reportedBefore = reportLines(report).size();
    // The empty fault lets this run pass in07.wav without holding.
    Result again = shard(killed, "")->finish();
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(filesIn("out"), names);
    for (const auto &[name, time] : before)
        EXPECT_EQ(fs::last_write_time(out / name), time) << name << " was written again";
    // The single runs need the same setting as the shards, or the two outputs would not be
    // comparable.
    for (const auto &name : names)
        expectSameAsApply(plugin, dir / name, out / name, {"--set", "previewActive=1"});

    // The run again skips what was there and writes the rest of its share.
    std::map<std::string, int> written;
    const auto lines = reportLines(report);
    for (std::size_t i = 0; i < lines.size(); i++) {
        const std::string name = fs::path(lines[i]["input"].get<std::string>()).filename();
        const std::string status = lines[i]["status"];
        // Adds 1 for a written file and 0 otherwise. A skipped input still gets its key, so the
        // size of the map counts every input that was reported.
        written[name] += status == "written";
        // Old lines can only say "written", since the output directory started out empty. In the
        // new ones, a file from the snapshot must be skipped and any other written.
        if (i >= reportedBefore)
            EXPECT_EQ(status, before.count(name) ? "skipped" : "written") << name;
        else
            EXPECT_EQ(status, "written") << name;
    }
    EXPECT_GT(lines.size(), reportedBefore);
    ASSERT_EQ(written.size(), names.size()) << "every input reported";
    // Skipped lines added nothing, so exactly 1 means that no file was written by two runs.
    for (const auto &[name, times] : written)
        EXPECT_EQ(times, 1) << name;
}

}  // namespace
}  // namespace xfm::test
