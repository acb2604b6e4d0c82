// The LV2 bundle through the LV2 tools: valid against the LV2 schemas, listed
// with its ports, and a real LV2 host (lv2apply) gives for every factory
// preset exactly the samples of "xfm apply --preset" on the same float file.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

#include "tests/lv2_host.h"
#include "tests/tool_fixture.h"
#include "tools/fields.h"

namespace xfm::test {
namespace {

namespace fs = std::filesystem;

// A directory that holds the bundle and nothing else, for LV2_PATH: a
// host looks at every entry of the directories on it.
const fs::path &lv2Path()
{
    static const fs::path path = [] {
        const fs::path dir = fs::temp_directory_path() / ("xfm-lv2-path-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::create_directory_symlink(lv2Bundle(), dir / "xfm.lv2");
        std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("xfm-lv2-path-" + std::to_string(getpid()))); });
        return dir;
    }();
    return path;
}

// A command with the bundle on LV2_PATH, its output and errors together;
// in a sanitizer build the sanitizer runtime goes first into the LV2 tools
// that load the plug-ins.
Result shell(const std::vector<std::string> &args)
{
    return runProgram("LV2_PATH=" + quote(lv2Path().string()) + " " XFM_LV2_TOOL_ENVIRONMENT, args);
}

std::string pluginOf(const std::string &uri)
{
    return uri.substr(8, uri.find(':', 8) - 8); // urn:xfm:NAME:channels
}

int channelsOf(const std::string &uri)
{
    return uri.ends_with(":mono") ? 1 : 2;
}

std::vector<std::string> bundleFiles()
{
    std::vector<std::string> files;
    for (const auto &entry : fs::directory_iterator(lv2Bundle()))
        if (entry.path().extension() == ".ttl")
            files.push_back(entry.path().string());
    return files;
}

// sord_validate against the schemas of every LV2 extension installed
// (lv2_validate names them all).
TEST(Lv2Bundle, ValidatesAgainstTheLv2Schemas)
{
    std::vector<std::string> args = {"lv2_validate"};
    const auto files = bundleFiles();
    ASSERT_EQ(files.size(), 9u);
    args.insert(args.end(), files.begin(), files.end());
    const Result run = shell(args);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Found 0 errors"), std::string::npos) << run.output;
}

// Whether a line of lv2info begins with a label ("Symbol:", "Optional
// Features:"), rather than going on with the values of the one above.
bool labelled(const std::string &line)
{
    const auto start = line.find_first_not_of(" \t");
    const auto colon = line.find(':');
    if (start == std::string::npos || colon == std::string::npos || (colon + 1 < line.size() && line[colon + 1] != ' '))
        return false;
    return std::all_of(line.begin() + long(start), line.begin() + long(colon),
                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == ' '; });
}

// The values lv2info prints after "Label:", on its line and those that go
// on from it.
std::set<std::string> listed(const std::string &output, const std::string &label)
{
    std::set<std::string> values;
    std::istringstream lines(output);
    bool within = false;
    for (std::string line; std::getline(lines, line);) {
        if (auto at = line.find(label + ":"); at != std::string::npos) {
            values.insert(line.substr(line.find_first_not_of(' ', at + label.size() + 1)));
            within = true;
        } else if (within && !labelled(line) && line.find_first_not_of(" \t") != std::string::npos) {
            values.insert(line.substr(line.find_first_not_of(" \t")));
        } else {
            within = false;
        }
    }
    return values;
}

TEST(Lv2Bundle, ToolsListEveryPluginWithItsPorts)
{
    const Result list = shell({"lv2ls"});
    ASSERT_EQ(list.status, 0) << list.output;
    Lv2World world;
    const auto uris = world.pluginUris();
    EXPECT_EQ(uris.size(), 7u);
    for (const auto &uri : uris) {
        SCOPED_TRACE(uri);
        EXPECT_NE(list.output.find(uri + "\n"), std::string::npos) << list.output;
        const Result info = shell({"lv2info", uri});
        ASSERT_EQ(info.status, 0) << info.output;
        const SettingsTable *controls = tool::pluginControls(pluginOf(uri));
        ASSERT_NE(controls, nullptr);
        std::set<std::string> expected = channelsOf(uri) == 1 ? std::set<std::string>{"in", "out"}
                                                               : std::set<std::string>{"in_left", "in_right",
                                                                                       "out_left", "out_right"};
        for (const SettingsTable *table = controls; table; table = table->extension)
            for (int i = 0; i < table->count; i++)
                if (hasControl(&table->rows[i]) && (channelsOf(uri) == 2 || !table->rows[i].stereo))
                    expected.insert(table->rows[i].symbol);
        // A plug-in that follows the host's tempo has a transport input, and
        // maps its URIDs when the host can.
        std::set<std::string> features = {"http://lv2plug.in/ns/lv2core#hardRTCapable"};
        if (tool::followsTempo(pluginOf(uri))) {
            expected.insert("transport");
            features.insert("http://lv2plug.in/ns/ext/urid#map");
        }
        EXPECT_EQ(listed(info.output, "Symbol"), expected);
        EXPECT_EQ(listed(info.output, "Optional Features"), features);
        EXPECT_EQ(listed(info.output, "Required Features").size(), 0u) << info.output;
    }
}

std::vector<float> readFile(const fs::path &path)
{
    tool::AudioReader reader(path);
    std::vector<float> samples(std::size_t(reader.frames()) * reader.channels());
    reader.read(0, reader.frames(), samples.data());
    return samples;
}

std::string floatText(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", double(value));
    return buffer;
}

// lv2apply sets each control from its preset value and runs the plug-in
// over a float file; xfm applies the factory preset of the same name.
class Lv2Apply : public ::testing::TestWithParam<std::string> {};

TEST_P(Lv2Apply, GivesTheSamplesOfXfmApplyForEveryPreset)
{
    const std::string uri = GetParam(), plugin = pluginOf(uri);
    const int channels = channelsOf(uri);
    const fs::path dir = fs::temp_directory_path() / ("xfm-lv2apply-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path in = dir / "in.wav", viaLv2 = dir / "lv2.wav", viaXfm = dir / "xfm.wav";
    {
        SF_INFO format{};
        format.channels = channels;
        format.samplerate = 44100;
        format.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        tool::AudioWriter writer(in, format);
        const auto samples = noise(44100, channels, 20000.0f, 5);
        writer.write(44100, samples.data());
        writer.close();
    }
    Lv2World world;
    const auto presets = world.presets(uri);
    EXPECT_EQ(presets.size(), test::plugin(plugin).factoryPresets().size());
    for (const auto &preset : presets) {
        SCOPED_TRACE(preset.label);
        std::vector<std::string> args = {"lv2apply", "-i", in.string(), "-o", viaLv2.string()};
        for (const auto &[symbol, value] : preset.values)
            args.insert(args.end(), {"-c", symbol, floatText(value)});
        args.push_back(uri);
        Result run = shell(args);
        ASSERT_EQ(run.status, 0) << run.output;
        run = shell({xfmProgram().string(), "apply", plugin, in.string(), viaXfm.string(), "--preset", preset.label,
                     "--quiet"});
        ASSERT_EQ(run.status, 0) << run.output;
        const auto expected = readFile(viaXfm), actual = readFile(viaLv2);
        ASSERT_EQ(actual.size(), expected.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < actual.size(); i++)
            differing += !(actual[i] == expected[i]);
        EXPECT_EQ(differing, 0u) << "of " << actual.size() << " samples";
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Plugins, Lv2Apply,
                         ::testing::Values("urn:xfm:corvane:mono", "urn:xfm:corvane:stereo", "urn:xfm:pulsane:mono",
                                           "urn:xfm:pulsane:stereo", "urn:xfm:duvetta:stereo",
                                           "urn:xfm:glistra:mono", "urn:xfm:glistra:stereo"),
                         [](const auto &info) {
                             std::string name = info.param.substr(8);
                             std::replace(name.begin(), name.end(), ':', '_');
                             return name;
                         });

}  // namespace
}  // namespace xfm::test
