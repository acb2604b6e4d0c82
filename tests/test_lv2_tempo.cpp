// corvane and pulsane following the host's tempo through our lilv host,
// which sends time:Position objects to their transport input: delays as
// long as their notes, to the sample; a tempo change that glides the delay
// without a jump; tremolo cycles that start on the beats, through tempo
// changes, a stopped transport and a relocation; and, without sync or
// without a tempo, exactly the output of before.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "host/note_values.h"
#include "tests/lv2_host.h"
#include "tests/support.h"

namespace xfm::test {
namespace {

float note(const char *label)
{
    for (const ControlChoice &choice : noteValueChoices)
        if (std::strcmp(choice.label, label) == 0)
            return float(choice.value);
    throw std::runtime_error(std::string("no note value ") + label);
}

Lv2Position rolling(uint32_t frame, double beatsPerMinute, double barBeat, int64_t bar = 0)
{
    return rollingPosition(frame, beatsPerMinute, barBeat, bar);
}

// A single 0.5 at frame 0, silence after.
std::vector<float> impulse(std::size_t frames, int channels)
{
    std::vector<float> samples(frames * std::size_t(channels), 0.0f);
    for (int c = 0; c < channels; c++)
        samples[std::size_t(c)] = 0.5f;
    return samples;
}

// The first frame at which channel c is not silent, or -1.
long firstSound(const std::vector<float> &out, int channels, int c)
{
    for (std::size_t i = std::size_t(c); i < out.size(); i += std::size_t(channels))
        if (out[i] != 0.0f)
            return long(i / std::size_t(channels));
    return -1;
}

// The echo alone, each repeat at half the one before, no equalizer.
void echoOnly(Lv2Instance &echo)
{
    echo.set({{"effect_only", 1}, {"enable_eq", 0}, {"decay_left", 50}, {"volume_left", 100}});
    if (echo.channels() == 2)
        echo.set({{"decay_right", 50}, {"volume_right", 100}});
}

// A delay of ms milliseconds in samples, as the engine takes it: the rate
// as a float times the float 0.001, truncated, from one sample to a minute.
long engineDelay(double ms, double sampleRate)
{
    const double samples = double(float(sampleRate)) * ms * double(0.001f);
    return samples < 1 ? 1 : samples >= 60 * sampleRate ? long(60 * sampleRate) : long(samples);
}

struct NoteDelay {
    const char *note;
    double beatsPerMinute, beatsPerBar, beatUnit, sampleRate;
    long samples; // the note's length as the engine takes a delay in milliseconds
};

TEST(Lv2Tempo, CorvaneDelaysAreTheirNotesLongToTheSample)
{
    const NoteDelay cases[] = {
        {"1/8", 120, 4, 4, 48000, 12000},          // 250 ms
        {"1/8T", 120, 4, 4, 48000, 8000},          // a third of a beat
        {"1/4.", 120, 4, 4, 48000, 36000},         // 750 ms
        {"1/8.", 96, 4, 4, 48000, 22500},          // 468.75 ms
        {"1/64", 120, 4, 4, 44100, 1378},          // 31.25 ms: 1378.125 samples, truncated
        {"1 bar", 90, 3, 4, 48000, 96000},         // three beats of 2/3 s
        {"1/4", 140, 6, 8, 48000, 41142},          // two eighths at 140 eighths a minute
        {"4 bars", 30, 4, 4, 8000, 256000},        // 32 s
        {"4 bars", 10, 4, 4, 1000, 60000},         // 96 s, limited to the minute the engine holds
        {"1/64T", 1e9, 4, 4, 48000, 1},            // far below a sample: one sample
    };
    Lv2World world;
    for (const char *uri : {"urn:xfm:corvane:mono", "urn:xfm:corvane:stereo"})
        for (const NoteDelay &c : cases) {
            SCOPED_TRACE(std::string(uri) + " " + c.note + " at " + std::to_string(c.beatsPerMinute) + " bpm");
            Lv2Instance echo(world, uri, c.sampleRate);
            ASSERT_TRUE(echo.hasTransport());
            echoOnly(echo);
            echo.set({{"tempo_sync", 1}, {"delay_left_note", note(c.note)}});
            if (echo.channels() == 2)
                echo.set("delay_right_note", note("1/64"));
            Lv2Position position = rolling(0, c.beatsPerMinute, 0);
            position.beatsPerBar = c.beatsPerBar;
            position.beatUnit = c.beatUnit;
            const auto out = echo.run(impulse(std::size_t(c.samples) + 10, echo.channels()), 4096, {position});
            EXPECT_EQ(firstSound(out, echo.channels(), 0), c.samples);
            if (echo.channels() == 2) { // its own note: a 1/64 in the time of the left one's
                EXPECT_EQ(firstSound(out, 2, 1), engineDelay(31.25 * 120 / c.beatsPerMinute * c.beatUnit / 4,
                                                             c.sampleRate))
                    << "right";
            }
        }
}

// The largest step from one output sample to the next in frames first to
// last.
float largestStep(const std::vector<float> &out, std::size_t first, std::size_t last)
{
    float largest = 0;
    for (std::size_t i = first + 1; i < last; i++)
        largest = std::max(largest, std::fabs(out[i] - out[i - 1]));
    return largest;
}

// From 120 to 96 bpm, a 1/8 delay grows from 12000 to 15000 samples at
// 48 kHz. The echo of a low sine glides there: its steps stay those of a
// sine played an eighth slower at most, where a delay that jumped would
// break it in two; and from then on the delay is the new note's.
TEST(Lv2Tempo, CorvaneGlidesToANewTempoWithoutAJump)
{
    Lv2World world;
    const double rate = 48000;
    Lv2Instance echo(world, "urn:xfm:corvane:mono", rate);
    echoOnly(echo);
    echo.set({{"tempo_sync", 1}, {"delay_left_note", note("1/8")}});
    const std::size_t frames = 100000, change = 30000;
    std::vector<float> sine(frames);
    for (std::size_t i = 0; i < frames; i++)
        sine[i] = 0.5f * float(std::sin(2 * M_PI * 110 * double(i) / rate));
    const auto out = echo.run(sine, 512, {rolling(0, 120, 0), rolling(uint32_t(change), 96, 0)});
    // All echoes together are no louder than the input (0.5 = 0.5 (1/2 +
    // 1/4 + ...)): a sine of that amplitude, read at most an eighth faster.
    const float sineStep = float(0.5 * 2 * M_PI * 110 / rate);
    EXPECT_LE(largestStep(out, 12000, frames), sineStep * 9 / 8);
    for (std::size_t i = 12000; i + 480 <= frames; i += 480)
        EXPECT_GT(largestStep(out, i, i + 480), sineStep * 0.05f) << "a gap at frame " << i;

    // An impulse after the glide: its echo 15000 frames on.
    Lv2Instance after(world, "urn:xfm:corvane:mono", rate);
    echoOnly(after);
    after.set({{"tempo_sync", 1}, {"delay_left_note", note("1/8")}});
    std::vector<float> input(frames, 0.0f);
    input[60000] = 0.5f;
    const auto echoes = after.run(input, 1000, {rolling(0, 120, 0), rolling(1000, 96, 0)});
    EXPECT_EQ(firstSound(echoes, 1, 0), 75000);
    EXPECT_EQ(echoes[75000], 0.25f);
}

// pulsane with a sine of full depth over a steady 0.5: the output is
// 0.5 (1 + s), so s shows where each channel is in its cycle.
std::vector<double> sines(const std::vector<float> &out, int channels, int c)
{
    std::vector<double> s;
    for (std::size_t i = std::size_t(c); i < out.size(); i += std::size_t(channels))
        s.push_back(out[i] / 0.5 - 1);
    return s;
}

// The transport rolls at 120 bpm from half a beat into bar 0; at frame
// 30000 the tempo becomes 90; at 60000 the transport stops, and the cycles
// run on at 90; at 80000 it starts again from the top of bar 2. A cycle
// starts on every beat (a 1/4 on the left) and every half beat a quarter
// cycle early (a 1/8 with a phase of 90 degrees on the right).
TEST(Lv2Tempo, PulsaneCyclesStartOnTheBeats)
{
    const double rate = 48000;
    Lv2Position stop = rolling(60000, 90, 3.0);
    stop.speed = 0;
    const std::vector<Lv2Position> positions = {rolling(0, 120, 0.5), rolling(30000, 90, 1.75),
                                                stop, rolling(80000, 90, 0, 2)};
    // The beat at each frame, as the host counts it (stopped, the cycles
    // go on as if it still rolled).
    auto beatAt = [](std::size_t n) {
        if (n < 30000)
            return 0.5 + double(n) / 24000;
        if (n < 80000)
            return 1.75 + double(n - 30000) / 32000;
        return 8 + double(n - 80000) / 32000;
    };
    Lv2World world;
    for (const char *uri : {"urn:xfm:pulsane:mono", "urn:xfm:pulsane:stereo"}) {
        SCOPED_TRACE(uri);
        Lv2Instance tremolo(world, uri, rate);
        ASSERT_TRUE(tremolo.hasTransport());
        tremolo.set({{"waveform_left", 1}, {"depth_left", 100}, {"tempo_sync", 1},
                     {"rate_left_note", note("1/4")}});
        if (tremolo.channels() == 2)
            tremolo.set({{"waveform_right", 1}, {"depth_right", 100}, {"rate_right_note", note("1/8")},
                         {"phase_right", 90}});
        const std::size_t frames = 100000;
        const auto out = tremolo.run(std::vector<float>(frames * std::size_t(tremolo.channels()), 0.5f), 700,
                                     positions);
        const auto left = sines(out, tremolo.channels(), 0);
        const auto right = tremolo.channels() == 2 ? sines(out, 2, 1) : std::vector<double>{};
        double worst = 0;
        std::size_t worstAt = 0;
        for (std::size_t n = 0; n < frames; n++) {
            const double beat = beatAt(n), cycles = 2 * beat + 0.25;
            double error = std::fabs(left[n] - std::sin(2 * M_PI * (beat - std::floor(beat))));
            if (!right.empty())
                error = std::max(error, std::fabs(right[n] - std::sin(2 * M_PI * (cycles - std::floor(cycles)))));
            if (error > worst)
                worst = error, worstAt = n;
        }
        EXPECT_LT(worst, 1e-4) << "at frame " << worstAt;
    }
}

bool sameBits(const std::vector<float> &a, const std::vector<float> &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Sync off with the host's positions, sync on without a tempo, and sync on
// in a host without urid:map all give exactly the output of an instance
// that never heard of a tempo.
TEST(Lv2Tempo, WithoutSyncOrTempoTheOutputIsAsBefore)
{
    Lv2World world;
    const auto input = noise(20000, 2, 0.5f, 11);
    const std::vector<Lv2Position> positions = {rolling(0, 97, 1.5), rolling(9000, 133, 0.25, 3)};
    for (const char *uri : {"urn:xfm:corvane:mono", "urn:xfm:corvane:stereo", "urn:xfm:pulsane:mono",
                            "urn:xfm:pulsane:stereo"}) {
        SCOPED_TRACE(uri);
        const std::vector<float> frames(input.begin(), input.begin() + (std::string(uri).ends_with("mono") ? 20000 : 40000));
        auto output = [&](bool mapUrids, float sync, const std::vector<Lv2Position> &sent) {
            Lv2Instance instance(world, uri, 44100, mapUrids);
            instance.set("tempo_sync", sync);
            return instance.run(frames, 777, sent);
        };
        const auto before = output(false, 0, {});
        EXPECT_TRUE(sameBits(output(true, 0, positions), before)) << "sync off";
        EXPECT_TRUE(sameBits(output(true, 1, {}), before)) << "no tempo";
        EXPECT_TRUE(sameBits(output(false, 1, positions), before)) << "no urid:map";
        EXPECT_FALSE(sameBits(output(true, 1, positions), before)) << "sync on";
    }
}

// A tempo of 0, below 0 or not finite is refused: with no other tempo the
// plug-ins run as they would without one. 10^9 bpm is a tempo, limited to
// what the engines take (the shortest delay, the fastest rate); the output
// stays finite.
TEST(Lv2Tempo, NonsenseTemposAreRefusedOrLimited)
{
    Lv2World world;
    const auto input = noise(12000, 2, 0.5f, 5);
    for (const char *uri : {"urn:xfm:corvane:mono", "urn:xfm:corvane:stereo", "urn:xfm:pulsane:mono",
                            "urn:xfm:pulsane:stereo"}) {
        SCOPED_TRACE(uri);
        const bool mono = std::string(uri).ends_with("mono");
        const std::vector<float> frames(input.begin(), input.begin() + (mono ? 12000 : 24000));
        auto output = [&](const std::vector<Lv2Position> &sent) {
            Lv2Instance instance(world, uri, 44100);
            instance.set("tempo_sync", 1);
            return instance.run(frames, 1000, sent);
        };
        const auto untimed = output({});
        for (double tempo : {0.0, -0.0, -120.0, double(NAN), double(INFINITY), -double(INFINITY)})
            EXPECT_TRUE(sameBits(output({rolling(0, tempo, 0), rolling(4321, tempo, 1.5)}), untimed)) << tempo;
        const auto fastest = output({rolling(0, 1e9, 0.25)});
        EXPECT_TRUE(std::all_of(fastest.begin(), fastest.end(), [](float x) { return std::isfinite(x); }));
        EXPECT_FALSE(sameBits(fastest, untimed));
    }
}

}  // namespace
}  // namespace xfm::test
