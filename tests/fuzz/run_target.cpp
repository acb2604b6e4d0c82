// XfmDo of one plug-in (XFM_FUZZ_PLUGIN), loaded as the host loads it, under
// any settings, audio format, selection and host behaviour, several runs in
// a row so that module-wide state carries over from run to run. Beyond what
// the sanitizers catch, every run keeps the host contract:
//  - it returns 0, or 1 only when working memory failed or the sample rate
//    is one no engine can serve, and then it called the host not at all;
//  - its calls are exactly the status text, then per block one read, one
//    write of the same frames and one progress report, in order, covering
//    the range from the selection start in blocks of the documented size
//    (so a run's work is proportional to its frames), then end of
//    processing; a cancel stops it after the block in hand;
//  - frames it did not write keep their bits; the context and the settings
//    block are only read;
//  - every block it allocated is freed and every lock released.
// Waveforms are kept small: reads outside them come back as silence. The
// selection is bounded to 2^15 frames (2^21 when no audio is processed),
// since every engine rightly visits every frame of its range.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "driver/instance.h"
#include "driver/presets.h"
#include "platform/testing.h"
#include "tests/fuzz/check.h"
#include "tests/fuzz/plugins.h"
#include "tests/fuzz/values.h"

namespace xfm::fuzz {
namespace {

const Library *library;
const PluginFacts *facts;
const SettingsLayout *layout;
std::vector<std::string> presetLines;

int32_t field(const std::vector<std::byte> &settings, int index)
{
    return index < 0 ? 0 : std::get<int32_t>(readField(settings, layout->fields()[index]));
}

uint32_t anySampleRate(Input &in)
{
    static const uint32_t edges[] = {0, 1, 2, 3, 100, 8000, 11025, 22050, 32000, 44100, 48000, 96000, 192000,
                                     384000, 480000, 480001, 1000000, 1000001, 0x80000000u, UINT32_MAX};
    // corvane's delay lines take 480 bytes per hertz: its runs stay at low
    // rates but for the common ones and the edges of what it serves.
    static const uint32_t echoEdges[] = {0, 1, 2, 3, 100, 8000, 11025, 22050, 32000, 44100, 48000,
                                         1000000, 1000001, 0x80000000u, UINT32_MAX};
    if (facts->name == "corvane") {
        const uint8_t choice = in.byte();
        return choice < 16 ? echoEdges[choice % 15] : choice < 128 ? in.raw<uint32_t>() % 8001 : echoEdges[choice % 11];
    }
    return in.oneOf(edges);
}

int16_t anyChannelCount(Input &in)
{
    static const int16_t edges[] = {1, 2, 1, 2, 0, 3, -1, 6, INT16_MIN, INT16_MAX};
    return in.oneOf(edges);
}

int32_t anyFrame(Input &in, int32_t frames)
{
    static const int32_t edges[] = {INT_MIN, INT_MIN + 1, -1000000, -1, 0, 1, 999, 1000, 1001, INT_MAX - 1000,
                                    INT_MAX - 1, INT_MAX};
    switch (in.byte() % 4) {
    case 0: return int32_t(in.raw<uint16_t>() % (uint32_t(frames) + 64)) - 32;
    case 1: return in.oneOf(edges);
    case 2: return in.raw<int32_t>();
    default: {
        int32_t edge = in.oneOf(edges);
        int32_t step = in.raw<int16_t>();
        return int32_t(std::clamp<int64_t>(int64_t(edge) + step, INT_MIN, INT_MAX));
    }
    }
}

// A range from start to end longer than limit frames is cut to fewer.
int32_t bounded(int32_t start, int32_t end, int64_t limit)
{
    const int64_t span = int64_t(end) - start + 1;
    if (span <= limit)
        return end;
    const int64_t kept = span % limit ? span % limit : limit;
    return int32_t(std::min<int64_t>(INT_MAX, start + kept - 1));
}

struct Plan {
    int16_t channels;
    uint32_t sampleRate;
    uint16_t blockAlign;
    std::vector<float> wave;
    int32_t start, end, waveEnd;
    uint16_t readFlags, writeFlags;
    bool noProgress, noStatusText, noEndProgress;
    bool cancelledBefore;
    int cancelAtProgress;
    enum { None, Allocation, Lock } fault;
    int faultAt;
};

void chooseSettings(Input &in, Instance &instance)
{
    auto settings = instance.settingsBytes();
    switch (in.byte() % 4) {
    case 0: break;  // as the last run left them
    case 1:
        if (!presetLines.empty())
            applyPreset(*layout, settings, presetLines[in.byte() % presetLines.size()]);
        tweakSettings(in, settings, *layout);
        break;
    case 2:
        FUZZ_CHECK(instance.init() == 1, "XfmInit");
        settings = instance.settingsBytes();
        tweakSettings(in, settings, *layout);
        break;
    default: fillSettings(in, settings, *layout); break;
    }
    // Preview's short blocks take many blocks through a small range.
    if (facts->previewActiveField >= 0 && in.byte() % 4 == 0)
        writeField(settings, layout->fields()[facts->previewActiveField], int32_t(1));
    instance.setSettingsBytes(settings);
}

Plan choosePlan(Input &in, const std::vector<std::byte> &settings)
{
    Plan p;
    p.channels = anyChannelCount(in);
    p.sampleRate = anySampleRate(in);
    p.blockAlign = in.raw<uint16_t>();
    const int width = std::max<int>(p.channels, 1);
    const int32_t frames = int32_t(in.raw<uint16_t>() % (16384 / std::min(width, 16384) + 1));
    p.wave = anyWave(in, std::size_t(frames) * width);

    const bool processed = (p.channels == 1 && facts->processesMono) || p.channels == 2;
    const int64_t limit = processed && field(settings, facts->bypassField) == 0 ? 1 << 15 : 1 << 21;
    p.start = anyFrame(in, frames);
    p.end = in.flag() ? int32_t(std::min<int64_t>(INT_MAX, int64_t(p.start) + in.raw<uint16_t>() % 2048 - 8))
                      : anyFrame(in, frames);
    switch (in.byte() % 3) {
    case 0: p.waveEnd = frames - 1; break;
    case 1: p.waveEnd = int32_t(std::clamp<int64_t>(int64_t(p.end) + in.raw<int16_t>(), INT_MIN, INT_MAX)); break;
    default: p.waveEnd = anyFrame(in, frames); break;
    }
    p.end = bounded(p.start, p.end, limit);
    p.waveEnd = bounded(p.start, p.waveEnd, limit);

    p.readFlags = in.flag() ? 0 : in.raw<uint16_t>();
    p.writeFlags = in.flag() ? 0 : in.raw<uint16_t>();
    const uint8_t hosts = in.byte();
    p.noProgress = hosts & 1;
    p.noStatusText = hosts & 2;
    p.noEndProgress = hosts & 4;
    p.cancelledBefore = (hosts & 0x38) == 0x38;
    p.cancelAtProgress = in.byte() % 8;
    const uint8_t fault = in.byte();
    p.fault = fault % 8 == 6 ? Plan::Allocation : fault % 8 == 7 ? Plan::Lock : Plan::None;
    p.faultAt = 1 + in.byte() % 4;
    return p;
}

// The calls a run that obtained its memory must make, and the frames it
// writes (from the selection start up to, not including, writtenEnd).
std::vector<Call> expectedCalls(const Plan &p, const std::vector<std::byte> &settings, int64_t &writtenEnd)
{
    std::vector<Call> calls;
    writtenEnd = p.start;
    if (!p.noStatusText)
        calls.push_back({Call::Kind::StatusText, 0, 0, 0, facts->statusText});
    const bool processed = (p.channels == 1 && facts->processesMono) || p.channels == 2;
    const int64_t last = field(settings, facts->continueBeyondField) ? p.waveEnd : p.end;
    const int64_t total = last - p.start + 1;
    if (processed && total > 0) {
        const int32_t blockFrames =
            field(settings, facts->previewActiveField) ? kPreviewBlockFrames : facts->blockFrames[p.channels - 1];
        const int32_t format = XFM_FORMAT_FLOAT | p.channels;
        const int blocksBeforeCancel = p.cancelledBefore                           ? 1
                                       : !p.noProgress && p.cancelAtProgress > 0 ? p.cancelAtProgress
                                                                                 : INT_MAX;
        int64_t done = 0;
        for (int blocks = 0; done < total && blocks < blocksBeforeCancel; blocks++) {
            const int64_t first = p.start + done;
            const int64_t count = std::min<int64_t>(blockFrames, total - done);
            calls.push_back({Call::Kind::Read, first, count, format | p.readFlags});
            calls.push_back({Call::Kind::Write, first, count, format | p.writeFlags});
            done += count;
            if (!p.noProgress)
                calls.push_back({Call::Kind::Progress, done, total});
        }
        writtenEnd = p.start + done;
    }
    if (!p.noEndProgress)
        calls.push_back({Call::Kind::EndProgress});
    return calls;
}

// Field by field: on 64-bit systems the record has padding.
bool sameContext(const XfmContext &a, const XfmContext &b)
{
#define SAME(field) (std::memcmp(&a.field, &b.field, sizeof a.field) == 0)
    return SAME(channels) && SAME(reserved2) && SAME(blockAlign) && SAME(reserved6) && SAME(sampleRate) &&
           SAME(settingsHandle) && SAME(selectionStart) && SAME(selectionEnd) && SAME(reserved24) &&
           SAME(queryInfo) && SAME(registerDialog) && SAME(reserved36) && SAME(cancelFlag) && SAME(progress) &&
           SAME(setStatusText) && SAME(endProgress) && SAME(reserved60) && SAME(waveEnd) && SAME(reserved264) &&
           SAME(startPreview) && SAME(stopPreview) && SAME(previewChanged) && SAME(reserved308) &&
           SAME(editValue) && SAME(highlightEditId) && SAME(reserved322) && SAME(dialogWindow) &&
           SAME(readSamples) && SAME(writeSamples) && SAME(readFormatFlags) && SAME(writeFormatFlags) &&
           SAME(hostHandle) && SAME(reserved344) && SAME(helpFile) && SAME(reserved376) && SAME(dialogHook) &&
           SAME(reserved388) && SAME(setupPresets);
#undef SAME
}

std::string describeCalls(const std::vector<Call> &calls)
{
    std::string s;
    for (std::size_t i = 0; i < calls.size() && i < 12; i++)
        s += describe(calls[i]) + " ";
    if (calls.size() > 12)
        s += "... (" + std::to_string(calls.size()) + " calls)";
    return s;
}

void run(Input &in, Instance &instance, const XfmContext &hostContext)
{
    chooseSettings(in, instance);
    const auto settings = instance.settingsBytes();
    Plan p = choosePlan(in, settings);

    XfmContext &context = instance.context();
    context = hostContext;
    context.channels = p.channels;
    context.sampleRate = p.sampleRate;
    context.blockAlign = p.blockAlign;
    instance.setWave(p.wave);
    instance.select(p.start, p.end);
    context.waveEnd = p.waveEnd;
    context.readFormatFlags = p.readFlags;
    context.writeFormatFlags = p.writeFlags;
    if (p.noProgress)
        context.progress = nullptr;
    if (p.noStatusText)
        context.setStatusText = nullptr;
    if (p.noEndProgress)
        context.endProgress = nullptr;
    instance.cancelFlag = p.cancelledBefore;
    instance.cancelAtProgress = p.cancelAtProgress;
    instance.calls.clear();
    const XfmContext before = context;
    if (std::getenv("XFM_FUZZ_TRACE"))
        std::fprintf(stderr, "run: %d channels, %u Hz, wave %zu samples, frames %d..%d, wave end %d, fault %d at %d\n",
                     p.channels, p.sampleRate, p.wave.size(), p.start, p.end, p.waveEnd, int(p.fault), p.faultAt);
    const long liveBefore = xfmLiveBlocks();

    const long allocations = xfmAllocationCalls(), locks = xfmLockCalls();
    if (p.fault == Plan::Allocation)
        xfmFailAllocation(p.faultAt);
    if (p.fault == Plan::Lock)
        xfmFailLock(p.faultAt);
    const int32_t result = instance.run();
    xfmFailAllocation(0);
    xfmFailLock(0);
    const bool faultFired = (p.fault == Plan::Allocation && p.faultAt <= xfmAllocationCalls() - allocations) ||
                            (p.fault == Plan::Lock && p.faultAt <= xfmLockCalls() - locks);

    FUZZ_CHECK(xfmLockedBlocks() == 0, "%ld blocks left locked (result %d)", xfmLockedBlocks(), result);
    FUZZ_CHECK(xfmLiveBlocks() == liveBefore, "%ld blocks left allocated", xfmLiveBlocks() - liveBefore);
    FUZZ_CHECK(instance.settingsBytes() == settings, "XfmDo wrote into the settings block");

    XfmContext expectedContext = before;
    int64_t writtenEnd = p.start;
    if (!facts->statusText) {
        // framlet: trims the selection to whole 2352-byte sectors.
        FUZZ_CHECK(result == 0, "framlet's XfmDo returned %d", result);
        const int64_t frames = int64_t(p.end) - p.start + 1;
        const int64_t bytes = int64_t(p.blockAlign) * frames;
        if (bytes > 2352)
            expectedContext.selectionEnd = int32_t(p.end - (bytes % 2352) / p.blockAlign);
        FUZZ_CHECK(instance.calls.empty(), "framlet called the host: %s", describeCalls(instance.calls).c_str());
    } else if (result == 1) {
        const bool rateServed = p.sampleRate >= 1 && p.sampleRate <= kHighestSupportedRate;
        FUZZ_CHECK(faultFired || !rateServed, "XfmDo failed at %u Hz with all its memory", p.sampleRate);
        FUZZ_CHECK(instance.calls.empty(), "a failed XfmDo called the host: %s",
                   describeCalls(instance.calls).c_str());
    } else {
        FUZZ_CHECK(result == 0, "XfmDo returned %d", result);
        FUZZ_CHECK(!faultFired, "XfmDo returned 0 although its memory could not be obtained");
        const auto expected = expectedCalls(p, settings, writtenEnd);
        FUZZ_CHECK(instance.calls == expected, "%d channels, %u Hz, frames %d..%d (wave end %d)\n  calls:    %s\n  expected: %s",
                   p.channels, p.sampleRate, p.start, p.end, p.waveEnd, describeCalls(instance.calls).c_str(),
                   describeCalls(expected).c_str());
    }
    FUZZ_CHECK(sameContext(context, expectedContext), "XfmDo changed the context");

    // Frames outside those written back keep their bits; with bypass, all do.
    const bool bypass = field(settings, facts->bypassField) != 0;
    const int width = instance.channels();
    for (std::size_t i = 0; i < p.wave.size(); i++) {
        const int64_t frame = int64_t(i / width);
        const bool written = frame >= p.start && frame < writtenEnd && !bypass;
        if (!written)
            FUZZ_CHECK(std::memcmp(&p.wave[i], &instance.wave()[i], sizeof(float)) == 0,
                       "frame %lld changed outside the frames written (%d..%lld)", (long long)frame, p.start,
                       (long long)writtenEnd - 1);
    }
}

}  // namespace
}  // namespace xfm::fuzz

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    using namespace xfm;
    static Library plugin(findPlugin(XFM_FUZZ_PLUGIN));
    static SettingsLayout settingsLayout(plugin.info().paramTypes, plugin.info().presetMask);
    fuzz::library = &plugin;
    fuzz::layout = &settingsLayout;
    fuzz::facts = &fuzz::pluginFacts(XFM_FUZZ_PLUGIN);
    for (const auto &preset : plugin.factoryPresets())
        fuzz::presetLines.push_back(preset.line);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace xfm;
    fuzz::Input in(data, size);
    const long liveBefore = xfmLiveBlocks();
    {
        Instance instance(*fuzz::library);
        FUZZ_CHECK(instance.init() == 1, "XfmInit");
        const XfmContext hostContext = instance.context();
        for (int runs = 1 + in.byte() % 4; runs > 0; runs--)
            fuzz::run(in, instance, hostContext);
        FUZZ_CHECK(instance.destroy() == 1, "XfmDestroy");
    }
    FUZZ_CHECK(xfmLiveBlocks() == liveBefore, "blocks left allocated after the instance went");
    return 0;
}
