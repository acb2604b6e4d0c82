/*
 * Turns a string of bytes into a host session with LV2 plug-ins and returns the first broken rule
 * as text, or an empty string. driveLv2 hands the bytes to a Drive, whose loop spends one byte per
 * step on a slot and an action; the helpers draw what else they need from the same input, so equal
 * bytes and options make equal choices. A run step connects fresh audio buffers, watches the
 * plug-in's run for allocations and system calls, then checks the buffers. Control values live in
 * the slots and must stay put while ports point at them.
 */
#include "tests/lv2_drive.h"

#include <lv2/core/lv2.h>
#include <lv2/time/time.h>

#include <cfloat>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <vector>

#include "lv2/effect.h"
#include "tests/fuzz/input.h"
#include "tests/lv2_transport.h"
#include "tests/run_watch.h"

namespace xfm::test {

namespace {

using fuzz::Input;

// Also the largest entry of the frame count table, and a bound on the audio buffers made for each
// run.
constexpr uint32_t kMostFrames = 8192;
// Ends a session on a long input; a short one ends when its bytes run out.
constexpr int kMostSteps = 96;
// Instantiation may take its time (corvane fills rings of a minute), so a
// session makes no more instances than this.
constexpr int kMostInstances = 6;

// What the drive knows of a plug-in: its entry points, channels, the
// control behind each control port (ports 2 x channels on) and its
// transport input (-1: none).
struct Plugin {
    const LV2_Descriptor *descriptor;
    int channels;
    std::vector<const Setting *> controls;
    int transportPort;
};

// Built on the first call and constant from then on. A plug-in's index here is its index in
// lv2Effects, and Slot, lv2PluginUri and findLv2Plugin all use that number, so the order must be
// kept.
const std::vector<Plugin> &plugins()
{
    static const std::vector<Plugin> all = [] {
        std::vector<Plugin> list;
        for (int i = 0; i < lv2EffectCount; i++) {
            const Lv2Effect *effect = &lv2Effects[i];
            Plugin p{lv2_descriptor(uint32_t(i)), effect->channels, {}, lv2TransportPort(effect)};
            for (int port = 2 * effect->channels; port < lv2PortCount(effect); port++)
                p.controls.push_back(lv2PortControl(effect, port));
            list.push_back(std::move(p));
        }
        return list;
    }();
    return all;
}

double anySampleRate(Input &in)
{
    static const double common[] = {44100, 48000, 22050, 8000, 96000, 11025, 16000, 32000, 88200, 192000, 24000};
    static const double odd[] = {1,     2,     3,      7,     31,     32,    61,      62,    63,  100,
                                 124,   125,   250,    251,   480,    1000,  4000,    4001,  32001, 44100.5,
                                 0.5,   0,     -44100, 1e-300, std::numeric_limits<double>::quiet_NaN(),
                                 INFINITY};
    static const double high[] = {176400, 352800, 384000, 480000, 480001, 705600, 768000, 1e6, 1e6 + 1, 1e7};
    // The byte's range picks the table: 160 values in 256 for common rates, 48 for odd ones, 44
    // for any rate up to about 200000 and 4 for high ones. Byte 170 is odd, and 170 % 26 = 14
    // gives 480 Hz.
    const uint8_t choice = in.byte();
    if (choice < 160)
        return common[choice % std::size(common)];
    if (choice < 208)
        return odd[choice % std::size(odd)];
    if (choice < 252)
        return 1 + in.raw<uint32_t>() % 200000 + (in.flag() ? in.byte() / 256.0 : 0.0);
    // Rare: a minute of delay line at these rates is hundreds of megabytes.
    return high[in.byte() % std::size(high)];
}

uint32_t anyFrameCount(Input &in)
{
    static const uint32_t edges[] = {0,   1,    2,    3,    7,    8,    9,    15,   16,   17,  63,  64,  65,
                                     100, 255,  256,  257,  1000, 1023, 1024, 1025, 2048, 4096, 8191, 8192};
    // The modulus is kMostFrames + 1 so that a full block of 8192 can come up here too; a drawn
    // 8193 wraps to 0 frames.
    const uint8_t choice = in.byte();
    return choice < 160 ? edges[choice % std::size(edges)] : in.raw<uint16_t>() % (kMostFrames + 1);
}

float anyControlValue(Input &in, const Setting &c)
{
    const double low = c.minimum, high = c.maximum;
    static const float far[] = {-1e5f, 1e5f, -1e9f, 1e9f, -1e30f, 1e30f, -FLT_MAX, FLT_MAX};
    static const float tiny[] = {std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
                                 FLT_MIN, -FLT_MIN, 1e-40f, -1e-40f};
    // Six cases in sixteen stay inside the range; the others try its ends, the values just past
    // them, huge and subnormal ones, NaN, infinities, zeros and arbitrary bits.
    switch (in.byte() % 16) {
    case 0: case 1: case 2: case 3: case 4: case 5: {
        const double u = in.raw<uint16_t>() / 65535.0;
        // Wide positive ranges are spread by ratio half of the time, or low values would hardly
        // come up. From 20 to 20000, u = 0.5 gives about 632 this way and 10010 on the straight
        // line. The test for low > 0 comes first because the ratio needs it.
        if (low > 0 && high / low >= 100 && in.flag())
            return float(low * std::pow(high / low, u));
        return float(low + (high - low) * u);
    }
    case 6: return float(low);
    case 7: return float(high);
    // Either the very next float below the range or a clear step outside it: for 0 to 100 that is
    // 0 - 1 - 1 = -2. The extra 1 leaves the range even where it has no width.
    case 8: return in.flag() ? std::nextafter(float(low), -INFINITY) : float(low - (high - low) * 0.01 - 1);
    case 9: return in.flag() ? std::nextafter(float(high), INFINITY) : float(high + (high - low) * 0.01 + 1);
    case 10: return far[in.byte() % std::size(far)];
    case 11: return in.flag() ? std::numeric_limits<float>::quiet_NaN() : -std::numeric_limits<float>::quiet_NaN();
    case 12: return in.flag() ? INFINITY : -INFINITY;
    case 13: return in.flag() ? 0.0f : -0.0f;
    case 14: return tiny[in.byte() % std::size(tiny)];
    default: return in.raw<float>();
    }
}

// What a host may say of its tempo, metre, speed or position: sensible
// values, and nonsense (none, negative, not a number, 10^9 bpm, far beyond
// any song).
double anyTransportValue(Input &in)
{
    // 2147483648 and 9.3e18 lie just past the largest signed 32-bit and 64-bit integers, which
    // matters when a value is sent as an integer.
    static const double values[] = {120,   96.5,  60,   200,   4,     3,     0.5,    1,     0,     -0.0,
                                    -120,  -1,    1e9,  1e-300, 1e300, 1e-45, 2147483648.0, 9.3e18,
                                    std::numeric_limits<double>::quiet_NaN(), INFINITY, -INFINITY, DBL_MAX};
    const uint8_t choice = in.byte();
    if (choice < 200)
        return values[choice % std::size(values)];
    return in.flag() ? double(in.raw<float>()) : in.raw<double>();
}

// Audio in stretches of one kind each: mostly silence, noise, sines, steps
// and impulses at levels from full scale down to subnormal and up to
// kLoudestInput, now and then values beyond (not finite, or louder).
// Returns whether every sample is finite and no louder than kLoudestInput.
bool fillAudio(Input &in, float *samples, uint32_t count)
{
    static const float levels[] = {1.0f, 0.5f, 0.1f, 1e-3f, 1e-5f, 1e-10f, 1e-20f, 1e-30f, 1e-37f, 1e-40f, 1e-44f};
    static const float loud[] = {2.0f, 10.0f, 100.0f, 1e3f, 1e4f, kLoudestInput};
    static const float extreme[] = {1e6f, 1e10f, 1e30f, 1e38f, FLT_MAX};
    static const float notFinite[] = {std::numeric_limits<float>::quiet_NaN(), INFINITY, -INFINITY};
    static const float subnormal[] = {std::numeric_limits<float>::denorm_min(), FLT_MIN / 2, FLT_MIN / 1024,
                                      FLT_MIN};
    uint32_t noise = in.raw<uint32_t>();
    auto next = [&noise] {
        // The state runs on across stretches, so two noise stretches differ. Dropping the low 8
        // bits leaves 24, which a float holds exactly: state 0 gives -1, and 0x80000000 gives
        // 8388608 / 8388608 - 1 = 0.
        noise = noise * 1664525u + 1013904223u;
        return float(noise >> 8) / 8388608.0f - 1.0f; // -1 to 1
    };
    for (uint32_t first = 0; first < count;) {
        const uint32_t left = count - first;
        // A stretch is at least one sample and at most what is left, so the loop ends exactly at
        // count. With count 0 it isn't entered, and the modulus can't be zero.
        const uint32_t length = in.flag() ? left : 1 + in.raw<uint16_t>() % left;
        float *s = samples + first;
        const uint8_t kind = in.byte();
        float level = levels[in.byte() % std::size(levels)];
        // One stretch in sixteen breaks the limits on purpose; most of the others stay within
        // kLoudestInput, so the check for finite output gets its share of sessions.
        if (kind >= 240) {
            switch (kind % 4) {
            case 0:
                for (uint32_t i = 0; i < length; i++) s[i] = level * next();
                for (int n = 1 + in.byte() % 3; n > 0; n--)
                    s[in.raw<uint16_t>() % length] = notFinite[in.byte() % std::size(notFinite)];
                break;
            case 1:
                level = extreme[in.byte() % std::size(extreme)];
                for (uint32_t i = 0; i < length; i++) s[i] = level * next();
                break;
            case 2: std::fill_n(s, length, notFinite[in.byte() % std::size(notFinite)]); break;
            default: {
                // Any bits: a few values from the choices, over and over.
                float values[4];
                for (float &v : values)
                    v = in.raw<float>();
                for (uint32_t i = 0; i < length; i++) s[i] = values[i % 4];
                break;
            }
            }
            first += length;
            continue;
        }
        switch (kind % 8) {
        case 0: std::fill_n(s, length, in.flag() ? 0.0f : -0.0f); break;
        case 1: for (uint32_t i = 0; i < length; i++) s[i] = level * next(); break;
        case 2:
            level = loud[in.byte() % std::size(loud)];
            for (uint32_t i = 0; i < length; i++) s[i] = level * next();
            break;
        case 3: {
            // A sine of any frequency up to half the rate.
            const double cycles = (1 + in.raw<uint16_t>()) / 131072.0;
            // A byte of 255 gives 6.375, a little over a full turn, so the sine can start
            // anywhere. The largest step is 65536 / 131072 = 0.5 cycles per sample.
            const double phase = in.byte() / 40.0;
            for (uint32_t i = 0; i < length; i++) s[i] = level * float(std::sin(phase + 6.283185307179586 * cycles * i));
            break;
        }
        case 4: std::fill_n(s, length, in.flag() ? level : -level); break;
        // The sign flips on each sample, which is a tone at exactly half the sample rate.
        case 5: for (uint32_t i = 0; i < length; i++) s[i] = i & 1 ? -level : level; break;
        case 6:
            std::fill_n(s, length, 0.0f);
            for (int n = 1 + in.byte() % 4; n > 0; n--) s[in.raw<uint16_t>() % length] = level * next();
            break;
        default: {
            const float value = subnormal[in.byte() % std::size(subnormal)];
            for (uint32_t i = 0; i < length; i++) s[i] = next() < 0 ? -value : value;
            break;
        }
        }
        first += length;
    }
    // Judged from the samples and not from the kinds drawn, as a stretch of arbitrary bits may
    // turn out ordinary. The comparison is negated so that NaN, which fails every comparison,
    // counts as not ordinary.
    for (uint32_t i = 0; i < count; i++)
        if (!(std::fabs(samples[i]) <= kLoudestInput))
            return false;
    return true;
}

// One instance and what the host keeps for it.
struct Slot {
    // Holds no valid index until create sets it, so plugin() must not be called for a slot that
    // has had no instance.
    int plugin = -1;
    LV2_Handle handle = nullptr;
    double sampleRate = 0;
    bool active = false;
    // Set again by activate and cleared by a run with bad input; it stays cleared over later runs,
    // because such input may live on in the plug-in's state.
    bool ordinary = true; // every input since activation finite and not too loud
    int runs = 0;
    // The control ports' values; the host moves them between two places.
    std::vector<float> values[2];
    // Which of the two value arrays the control ports are connected to; changes must be written
    // there to reach the plug-in.
    int place = 0;
    bool mapped = false; // instantiated with urid:map
};

class Drive {
public:
    Drive(const uint8_t *data, std::size_t size, const Lv2DriveOptions &options) : in_(data, size), options_(options)
    {
    }
    // The body runs before the members are destroyed, so the control values, URID map and
    // transport sequence still exist while the plug-ins are cleaned up.
    ~Drive()
    {
        for (Slot &s : slots_)
            destroy(s);
    }

    std::string run()
    {
        for (int step = 0; step < kMostSteps && !in_.empty() && failure_.empty(); step++) {
            const uint8_t choice = in_.byte();
            // The top bit picks the slot and the low four bits the action; the three between have
            // no effect. Byte 141 gives 141 >> 7 = 1 and 141 % 16 = 13, so slot 1 gets a new
            // instance. Actions 0 to 8 run audio.
            Slot &s = slots_[choice >> 7];
            switch (choice % 16) {
            case 9: case 10: case 11: changeControls(s); break;
            case 12:
                if (s.active)
                    deactivate(s);
                break;
            case 13:
                // After kMostInstances attempts create does nothing, so the slot then stays empty
                // and later actions on it have no effect.
                destroy(s);
                create(s);
                break;
            case 14: moveControls(s); break;
            case 15:
                // Keeps activate and deactivate paired, as LV2 asks of a host.
                if (s.active)
                    deactivate(s);
                activate(s);
                break;
            default: runOnce(s); break;
            }
        }
        return failure_;
    }

private:
    const Plugin &plugin(const Slot &s) const { return plugins()[std::size_t(s.plugin)]; }

    // The object itself counts as argument 1 of a member function, so the format is argument 2 and
    // its values begin at 3.
    void trace(const char *format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (!options_.trace)
            return;
        va_list arguments;
        va_start(arguments, format);
        std::vfprintf(stderr, format, arguments);
        va_end(arguments);
        std::fputc('\n', stderr);
    }

    // Works by address, so it needs a reference to an element of slots_ and not to a copy.
    int slotIndex(const Slot &s) const { return int(&s - slots_); }

    void create(Slot &s)
    {
        if (instances_ == kMostInstances)
            return;
        // Counted before the attempt, so a refused instantiation uses up one of the six as well.
        instances_++;
        // Drawn even when the options fix the plug-in, so that the choices after it start at the
        // same place in the input either way.
        const int chosen = in_.byte() % lv2PluginCount();
        s.plugin = options_.plugin >= 0 ? options_.plugin : chosen;
        s.sampleRate = anySampleRate(in_);
        const Plugin &p = plugin(s);
        // LV2 feature lists end with a null entry; this one is a list with nothing in it.
        static const LV2_Feature *const noFeatures[] = {nullptr};
        // A plug-in with a transport input mostly in a host that maps URIDs.
        s.mapped = p.transportPort >= 0 && in_.byte() % 8 != 0;
        // The map is drawn for plug-ins with a transport input, seven times in eight; the rest get
        // the empty list. The map belongs to the Drive and so outlives the instance.
        s.handle = p.descriptor->instantiate(p.descriptor, s.sampleRate, "/",
                                             s.mapped ? urids_.features() : noFeatures);
        trace("[%d] instantiate %s at %.17g Hz%s%s", slotIndex(s), p.descriptor->URI, s.sampleRate,
              s.mapped ? " with urid:map" : "", s.handle ? "" : ": refused");
        if (!s.handle)
            return;
        s.active = false;
        s.runs = 0;
        // Both arrays get their full size before connectControls hands out addresses into one of
        // them. Resizing them later would leave the ports pointing at freed memory.
        for (auto &values : s.values)
            values.assign(p.controls.size(), 0.0f);
        s.place = 0;
        // One byte sets the manner for all the controls, so whole settings such as everything at
        // its maximum come up often.
        const uint8_t start = in_.byte();
        for (std::size_t i = 0; i < p.controls.size(); i++)
            s.values[0][i] = firstControlValue(start, *p.controls[i]);
        connectControls(s);
    }

    // Where the controls start: all in the middle of their ranges, all at
    // one end, each at a place of its own, or anywhere.
    float firstControlValue(uint8_t start, const Setting &c)
    {
        switch (start % 5) {
        case 0: return float((c.minimum + c.maximum) / 2);
        case 1: return float(c.minimum);
        case 2: return float(c.maximum);
        // Divided by 255 and not 256, so both ends can be reached.
        case 3: return float(c.minimum + (c.maximum - c.minimum) * in_.byte() / 255.0);
        default: return anyControlValue(in_, c);
        }
    }

    void destroy(Slot &s)
    {
        if (!s.handle)
            return;
        const Plugin &p = plugin(s);
        // LV2 wants an active instance deactivated before cleanup. The handle is cleared last,
        // which makes a second destroy do nothing.
        if (s.active)
            deactivate(s);
        p.descriptor->cleanup(s.handle);
        trace("[%d] cleanup", slotIndex(s));
        s.handle = nullptr;
    }

    void activate(Slot &s)
    {
        // Lets runOnce and the restart action work on an empty slot. There may still be no handle
        // afterwards, if the plug-in refused or the session has used up its instances, so callers
        // must look again.
        if (!s.handle)
            create(s);
        if (!s.handle)
            return;
        plugin(s).descriptor->activate(s.handle);
        s.active = true;
        // LV2 has activation reset a plug-in's state, so bad input from before it no longer
        // excuses output that isn't finite.
        s.ordinary = true;
        trace("[%d] activate", slotIndex(s));
    }

    void deactivate(Slot &s)
    {
        if (plugin(s).descriptor->deactivate)
            plugin(s).descriptor->deactivate(s.handle);
        s.active = false;
        trace("[%d] deactivate", slotIndex(s));
    }

    // Control i sits behind the audio ports: with 2 channels, ports 0 to 3 are audio and control 0
    // is port 4. The plug-in reads through these pointers, so a new value needs no new connection.
    void connectControls(Slot &s)
    {
        const Plugin &p = plugin(s);
        for (std::size_t i = 0; i < p.controls.size(); i++)
            p.descriptor->connect_port(s.handle, uint32_t(2 * p.channels + i), &s.values[s.place][i]);
    }

    void moveControls(Slot &s)
    {
        if (!s.handle)
            return;
        // The values are copied before the switch, so the addresses change and the settings don't.
        // The old array stays allocated but gets no more changes, which shows up a plug-in that
        // holds on to old pointers.
        s.values[1 - s.place] = s.values[s.place];
        s.place = 1 - s.place;
        connectControls(s);
        trace("[%d] control ports moved", slotIndex(s));
    }

    void changeControls(Slot &s)
    {
        if (!s.handle)
            return;
        const Plugin &p = plugin(s);
        const uint8_t how = in_.byte();
        const std::size_t count = p.controls.size();
        // A remainder of 7 changes each control once; otherwise one to four draws are made, which
        // may hit the same control twice. With how = 6 that is 1 + 6 % 4 = 3 draws.
        const std::size_t changes = how % 8 == 7 ? count : 1 + how % 4;
        for (std::size_t n = 0; n < changes; n++) {
            const std::size_t i = how % 8 == 7 ? n : in_.byte() % count;
            s.values[s.place][i] = anyControlValue(in_, *p.controls[i]);
            trace("[%d] %s = %.9g", slotIndex(s), p.controls[i]->symbol, s.values[s.place][i]);
        }
    }

    // The transport input: mostly a sequence of up to three positions at
    // any frames (in order or not, beyond the run too), each with any of
    // its properties in any number type, sensible or not; now and then
    // none connected.
    void sendPositions(Slot &s, uint32_t frames)
    {
        const Plugin &p = plugin(s);
        if (p.transportPort < 0)
            return;
        static const char *const keys[] = {LV2_TIME__beatsPerMinute, LV2_TIME__speed, LV2_TIME__barBeat,
                                           LV2_TIME__bar, LV2_TIME__beatsPerBar, LV2_TIME__beatUnit};
        const uint8_t how = in_.byte();
        if (how >= 240) {
            p.descriptor->connect_port(s.handle, uint32_t(p.transportPort), nullptr);
            trace("[%d] no transport input", slotIndex(s));
            return;
        }
        transport_.begin();
        // Zero positions are possible too: the port then gets an empty sequence, which is a
        // different case from no connection.
        for (int n = how % 4; n > 0; n--) {
            // Seven times in eight the frame lies between 0 and frames, the upper end being one
            // past the last sample; otherwise it's any 64-bit number, negative ones included.
            const int64_t frame = in_.byte() < 224 ? int64_t(in_.raw<uint16_t>() % (frames + 1)) : in_.raw<int64_t>();
            transport_.beginPosition(frame);
            trace("[%d] position at frame %lld:", slotIndex(s), static_cast<long long>(frame));
            for (const char *key : keys) {
                const uint8_t choice = in_.byte();
                if (choice % 3 == 0)
                    continue;
                // The byte serves twice: its remainder by 3 leaves out a third of the properties,
                // and the quotient picks the number type. Byte 5 has 5 % 3 = 2, so the property is
                // sent, with type 5 / 3 % 4 = 1.
                const auto type = AtomNumber(choice / 3 % 4);
                const double value = anyTransportValue(in_);
                transport_.property(key, type, value);
                trace("[%d]   %s = %.17g (%d)", slotIndex(s), key, value, int(type));
            }
            transport_.endPosition();
        }
        transport_.end();
        // Connected anew for each run, which also ends an earlier run without the input. One
        // writer serves both slots, so the sequence is meant for the run that follows directly.
        p.descriptor->connect_port(s.handle, uint32_t(p.transportPort), transport_.sequence());
    }

    std::string describe(const Slot &s) const
    {
        const Plugin &p = plugin(s);
        std::ostringstream text;
        // Nine significant digits tell any two floats apart, so the control values can be entered
        // again exactly.
        text.precision(9);
        text << p.descriptor->URI << " at " << s.sampleRate << " Hz, run " << s.runs << "; controls:";
        for (std::size_t i = 0; i < p.controls.size(); i++)
            text << " " << p.controls[i]->symbol << "=" << s.values[s.place][i];
        return text.str();
    }

    void runOnce(Slot &s)
    {
        if (!s.active)
            activate(s);
        if (!s.handle)
            return;
        const Plugin &p = plugin(s);
        const uint32_t frames = anyFrameCount(in_);
        const bool inPlace = in_.flag();
        // At least one sample even for a run of 0 frames, so that the ports get real addresses; an
        // empty vector may have a null one.
        const std::size_t length = frames ? frames : 1;
        std::vector<std::vector<float>> inputs, outputs, kept;
        bool ordinary = true;
        for (int c = 0; c < p.channels; c++) {
            // Adding a channel may move the vectors held in inputs, but their sample storage stays
            // where it is, so the ports connected for earlier channels remain good.
            inputs.emplace_back(length, 0.0f);
            ordinary &= fillAudio(in_, inputs.back().data(), frames);
            kept.push_back(inputs.back());
            // In place, the plug-in gets the input's buffer as its output and this one stays
            // empty.
            outputs.emplace_back(inPlace ? 0 : length, 0.0f);
            float *output = inPlace ? inputs.back().data() : outputs.back().data();
            p.descriptor->connect_port(s.handle, uint32_t(c), inputs.back().data());
            p.descriptor->connect_port(s.handle, uint32_t(p.channels + c), output);
        }
        s.ordinary &= ordinary;
        sendPositions(s, frames);
        s.runs++;
        trace("[%d] run %u frames%s%s", slotIndex(s), frames, inPlace ? " in place" : "",
              ordinary ? "" : " (input not finite or too loud)");

        // Buffers, transport and trace output are all dealt with before the watch begins, and
        // messages are built after it ends. Anything that allocates in between would be charged to
        // the plug-in.
        beginWatch();
        p.descriptor->run(s.handle, frames);
        const WatchFindings found = endWatch();

        if (found.allocations)
            fail(s, std::to_string(found.allocations) + " allocations in run");
        if (found.systemCalls)
            fail(s, std::to_string(found.systemCalls) + " system calls in run, the first number " +
                        std::to_string(found.firstSystemCall));
        // Skipped in place, where run is meant to overwrite its input. Comparing bytes lets NaN
        // samples count as unchanged.
        for (int c = 0; c < p.channels && !inPlace; c++)
            if (std::memcmp(inputs[c].data(), kept[c].data(), frames * sizeof(float)) != 0)
                fail(s, "run wrote into input " + std::to_string(c));
        // Looks at the whole time since activation and not just this run, since an earlier NaN may
        // still circulate in a filter or delay line.
        if (!s.ordinary)
            return;
        for (int c = 0; c < p.channels; c++) {
            const float *output = inPlace ? inputs[c].data() : outputs[c].data();
            for (uint32_t i = 0; i < frames; i++)
                if (!std::isfinite(output[i])) {
                    char text[160];
                    std::snprintf(text, sizeof text,
                                  "output %d frame %u of %u is %g though every input since activation was finite",
                                  c, i, frames, double(output[i]));
                    // One report per run is enough; the return leaves both loops at the first bad
                    // sample.
                    fail(s, text);
                    return;
                }
        }
    }

    void fail(const Slot &s, const std::string &what)
    {
        // Keeps the first failure of the session; later ones in the same run are dropped, and the
        // step loop stops once this is set.
        if (failure_.empty())
            failure_ = describe(s) + ": " + what;
    }

    Input in_;
    Lv2DriveOptions options_;
    // Must be declared before transport_, whose initializer uses it: members are built in the
    // order of declaration.
    UridMap urids_;
    SequenceWriter transport_{urids_};
    Slot slots_[2];
    int instances_ = 0;
    std::string failure_;
};

}  // namespace

int lv2PluginCount()
{
    return int(plugins().size());
}

// The index must lie between 0 and lv2PluginCount() - 1; nothing here tests it.
const char *lv2PluginUri(int plugin)
{
    return plugins()[std::size_t(plugin)].descriptor->URI;
}

// Takes the full URI or the part after urn:xfm:. The -1 for an unknown name is also what the
// plugin option takes as a plug-in drawn from the input, so callers have to tell the two apart.
int findLv2Plugin(const std::string &name)
{
    for (int i = 0; i < lv2PluginCount(); i++) {
        const std::string uri = lv2PluginUri(i);
        if (uri == name || uri == "urn:xfm:" + name)
            return i;
    }
    return -1;
}

std::string driveLv2(const uint8_t *choices, std::size_t size, const Lv2DriveOptions &options)
{
    // The temporary Drive lives until the result has been made, then its destructor cleans up the
    // instances still open. That cleanup isn't part of the result.
    return Drive(choices, size, options).run();
}

}  // namespace xfm::test
