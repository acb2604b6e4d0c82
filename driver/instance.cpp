/*
 * Plays the host for one plug-in instance. Each entry point (init, run, setup and so on) first
 * makes its instance the active one, then calls into the library with the context record, whose
 * function pointers lead back to Callbacks. Sample reads and writes find their instance through
 * the host handle, the other callbacks through the active pointer. Callbacks append to calls
 * before doing their work, except editValue, which reads the box first; dialogHook records
 * nothing. Samples come from the in-memory wave or, when one is set, from a SampleSource.
 */
#include "driver/instance.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "driver/dialog_host.h"
#include "driver/presets.h"
#include "host/services.h"

namespace xfm {

// A throw here leaves no object behind, so the destructor never sees a null handle.
GlobalBlock::GlobalBlock(std::size_t bytes, UINT flags)
    : handle_(GlobalAlloc(flags, bytes)), size_(bytes)
{
    if (!handle_)
        throw std::runtime_error("cannot allocate a block of " + std::to_string(bytes) + " bytes");
}

GlobalBlock::~GlobalBlock()
{
    GlobalFree(handle_);
}

// GlobalFlags packs the lock count together with other flags; the mask keeps the count alone. It
// is 0 once every GlobalLock has been matched by a GlobalUnlock.
unsigned GlobalBlock::lockCount() const
{
    return GlobalFlags(handle_) & GMEM_LOCKCOUNT;
}

std::vector<std::byte> GlobalBlock::read() const
{
    // Allocated before the lock is taken, so running out of memory here cannot leave the block
    // locked.
    std::vector<std::byte> bytes(size_);
    auto *address = static_cast<const std::byte *>(GlobalLock(handle_));
    if (!address)
        throw std::runtime_error("cannot lock a host block");
    std::copy_n(address, size_, bytes.begin());
    GlobalUnlock(handle_);
    return bytes;
}

void GlobalBlock::write(std::span<const std::byte> bytes)
{
    auto *address = static_cast<std::byte *>(GlobalLock(handle_));
    if (!address)
        throw std::runtime_error("cannot lock a host block");
    // Input longer than the block is cut off, and shorter input leaves the rest as it was: 8 bytes
    // written to a block of 12 keep its last 4.
    std::copy_n(bytes.begin(), std::min(bytes.size(), size_), address);
    GlobalUnlock(handle_);
}

// The three numbers are always printed, the texts and limits only when set, so a progress call of
// 5 out of 10 reads "progress(5, 10, 0)". The names are indexed by Call::Kind and must stay in the
// order of that enum.
std::string describe(const Call &call)
{
    static const char *const names[] = {
        "read", "write", "progress", "statusText", "endProgress", "registerDialog",
        "setupPresets", "startPreview", "stopPreview", "previewChanged", "editValue", "help",
    };
    std::ostringstream s;
    s << names[static_cast<int>(call.kind)] << '(' << call.a << ", " << call.b << ", " << call.c;
    if (!call.text.empty())
        s << ", \"" << call.text << '"';
    if (call.low != 0 || call.high != 0)
        s << ", " << call.low << ".." << call.high;
    if (!call.detail.empty())
        s << ", \"" << call.detail << '"';
    s << ')';
    return s.str();
}

namespace {
// The instance whose entry point is running: the callbacks without a context
// argument (progress, status text) reach the host through it.
Instance *active = nullptr;
}  // namespace

// Makes an instance active for the length of a scope. The previous one is remembered and put back,
// also when an exception leaves the scope, so an entry point called from within another instance's
// callback returns control to the right instance. Scopes must therefore end in reverse order of
// their creation.
class Instance::Active {
public:
    explicit Active(Instance &instance) : previous_(active) { active = &instance; }
    ~Active() { active = previous_; }

private:
    Instance *previous_;
};

struct Callbacks {
    // Calls that arrive outside an entry-point call have no instance to go
    // to; they are dropped (nothing may be thrown back into a plug-in).
    static void record(Call call)
    {
        if (active)
            active->calls.push_back(std::move(call));
    }

    static Instance &fromHandle(XfmHostValue handle) { return *reinterpret_cast<Instance *>(handle); }

    // The part of frames [first, first + count) that lies inside the
    // waveform, as [begin, end) (empty when end <= begin); reports whether
    // the whole request stayed inside.
    static bool clip(const Instance &instance, int32_t first, int32_t count, int64_t &begin, int64_t &end)
    {
        // The sum is taken in 64 bits, since first + count can exceed the range of int32_t.
        const int64_t frames = instance.totalFrames();
        const int64_t last = int64_t(first) + count;
        begin = std::max<int64_t>(first, 0);
        end = std::min<int64_t>(last, frames);
        return count >= 0 && first >= 0 && last <= frames;
    }

    static int32_t XFM_CALL readSamples(XfmHostValue handle, float *buffer, int32_t first, int32_t count,
                                        int32_t format)
    {
        Instance &instance = fromHandle(handle);
        instance.calls.push_back({Call::Kind::Read, first, count, format});
        int64_t begin, end;
        if (!clip(instance, first, count, begin, end))
            instance.outOfRange = true;
        // An empty or negative request leaves the buffer untouched and still reports success; it
        // has already been recorded above.
        if (count <= 0)
            return 1;
        // Frames outside the waveform read as silence.
        const int n = instance.channels();
        if (end <= begin) {
            std::fill(buffer, buffer + int64_t(count) * n, 0.0f);
            return 1;
        }
        // Silence goes before and after the part that exists, then the samples between them. With
        // 100 stereo frames, a read of 20 from frame 90 has begin 90 and end 100: nothing is
        // filled in front, floats 20 to 39 become 0, and floats 0 to 19 take the last 10 frames.
        std::fill(buffer, buffer + (begin - first) * n, 0.0f);
        std::fill(buffer + (end - first) * n, buffer + int64_t(count) * n, 0.0f);
        float *inside = buffer + (begin - first) * n;
        if (instance.source_)
            instance.source_->read(begin, int32_t(end - begin), inside);
        else
            std::copy(instance.wave_.begin() + begin * n, instance.wave_.begin() + end * n, inside);
        return 1;
    }

    // Frames outside the waveform are dropped.
    static int32_t XFM_CALL writeSamples(XfmHostValue handle, float *buffer, int32_t first, int32_t count,
                                         int32_t format)
    {
        Instance &instance = fromHandle(handle);
        instance.calls.push_back({Call::Kind::Write, first, count, format});
        int64_t begin, end;
        if (!clip(instance, first, count, begin, end))
            instance.outOfRange = true;
        if (end <= begin)
            return 1;
        const int n = instance.channels();
        // The buffer starts at frame first, so frames dropped in front must be skipped in it too:
        // a write from frame -10 takes its samples from 10 frames into the buffer.
        const float *inside = buffer + (begin - first) * n;
        if (instance.source_)
            instance.source_->write(begin, int32_t(end - begin), inside);
        else
            std::copy(inside, inside + (end - begin) * n, instance.wave_.begin() + begin * n);
        return 1;
    }

    static int32_t XFM_CALL progress(int32_t done, int32_t total)
    {
        if (!active)
            return 1;
        Instance &instance = *active;
        instance.calls.push_back({Call::Kind::Progress, done, total});
        // Runs before the flag is tested, so a listener that sets cancelFlag itself cancels in
        // this same call.
        if (instance.onProgress)
            instance.onProgress(done, total);
        // The count is at least 1 here, so a cancelAtProgress of 0 never matches. With 3, the
        // first two calls return 1 and the third returns 0, which asks the plug-in to stop.
        if (++instance.progressCalls_ == instance.cancelAtProgress)
            instance.cancelFlag = 1;
        return instance.cancelFlag == 0;
    }

    static void XFM_CALL setStatusText(const char *text, int32_t extra)
    {
        record({Call::Kind::StatusText, extra, 0, 0, text ? text : ""});
    }

    static void XFM_CALL endProgress(XfmContext *) { record({Call::Kind::EndProgress}); }

    static void XFM_CALL registerDialog(HWND dialog, int32_t zero)
    {
        // The call is recorded before the listener hears of it, so the listener already finds it
        // in calls.
        record({Call::Kind::RegisterDialog, int64_t(reinterpret_cast<intptr_t>(dialog)), zero});
        if (active && active->onDialogRegistered)
            active->onDialogRegistered(dialog);
    }

    static void XFM_CALL setupPresets(XfmContext *, struct PresetPanel *panel)
    {
        record({Call::Kind::SetupPresets});
        if (!active || !panel)
            return;
        PresetPanelRecord copy;
        copy.size = panel->size;
        // The name may fill its array without a terminating zero, so the length is bounded by the
        // array's size.
        copy.sectionName.assign(panel->sectionName, strnlen(panel->sectionName, sizeof panel->sectionName));
        copy.dialogWindow = panel->dialogWindow;
        copy.commandId = panel->commandId;
        copy.frameId = panel->frameId;
        copy.zeroPadding = std::all_of(std::begin(panel->zero72), std::end(panel->zero72), [](uint8_t b) { return b == 0; }) &&
                           std::all_of(std::begin(panel->zero92), std::end(panel->zero92), [](uint8_t b) { return b == 0; });
        active->presetPanel = copy;
        buildPresetPanel(panel->dialogWindow, panel->frameId, copy.sectionName);
    }

    static void XFM_CALL startPreview(XfmContext *, int32_t first, int32_t second)
    {
        record({Call::Kind::StartPreview, first, second});
    }

    static void XFM_CALL stopPreview(XfmContext *) { record({Call::Kind::StopPreview}); }

    static void XFM_CALL previewChanged(XfmContext *, int32_t value) { record({Call::Kind::PreviewChanged, value}); }

    static void XFM_CALL editValue(XfmContext *context, HWND dialog, WPARAM wParam, double minimum, double maximum,
                                   double *value)
    {
        // The low word of wParam is the edit box's id; the high word, a notification code in
        // WM_COMMAND, is kept only in the recorded call. For 0x030003E9 the box is 1001.
        EditReading reading = readEditValue(dialog, LOWORD(wParam), minimum, maximum);
        // An acceptable number clears the mark, whichever box it was set for.
        if (context)
            context->highlightEditId = reading.acceptable ? 0 : LOWORD(wParam);
        if (value)
            *value = reading.value;
        Call call{Call::Kind::EditValue, int64_t(wParam)};
        call.text = reading.text;
        call.low = minimum;
        call.high = maximum;
        record(std::move(call));
    }

    static int32_t XFM_CALL dialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (active && active->dialogHook)
            return active->dialogHook(dialog, message, wParam, lParam);
        return 0;
    }
};

// The context holds pointers to this object, its cancel flag and the library's info, so the
// instance must stay at its address and the library must outlive it. A negative settings size is
// treated as 0.
Instance::Instance(const Library &library, int16_t channels, uint32_t sampleRate)
    : library_(library), settings_(static_cast<std::size_t>(std::max(library.info().settingsSize, 0)))
{
    context_.channels = channels;
    // Two bytes per channel, so stereo gives 4; a channel count below 1 is treated as mono.
    context_.blockAlign = static_cast<uint16_t>(2 * std::max<int>(channels, 1));
    context_.sampleRate = sampleRate;
    context_.settingsHandle = settings_.handle();
    context_.queryInfo = &library.info();
    context_.cancelFlag = &cancelFlag;
    context_.hostHandle = reinterpret_cast<XfmHostValue>(this);
    context_.readSamples = Callbacks::readSamples;
    context_.writeSamples = Callbacks::writeSamples;
    context_.progress = Callbacks::progress;
    context_.setStatusText = Callbacks::setStatusText;
    context_.endProgress = Callbacks::endProgress;
    context_.registerDialog = Callbacks::registerDialog;
    context_.setupPresets = Callbacks::setupPresets;
    context_.startPreview = Callbacks::startPreview;
    context_.stopPreview = Callbacks::stopPreview;
    context_.previewChanged = Callbacks::previewChanged;
    context_.editValue = Callbacks::editValue;
    context_.dialogHook = Callbacks::dialogHook;
    // Ends are inclusive frame numbers, so -1 with a start of 0 stands for an empty selection, the
    // same result setWave gives for an empty wave.
    context_.selectionEnd = -1;
    context_.waveEnd = -1;
    context_.helpFile = kHelpFile;
}

Instance *Instance::running()
{
    return active;
}

// Frees the settings block but does not call the plug-in's destroy entry point; a caller that
// needs it calls destroy() first.
Instance::~Instance() = default;

int Instance::channels() const
{
    return std::max<int>(context_.channels, 1);
}

int32_t Instance::frames() const
{
    // An incomplete last frame is not counted: 11 samples in stereo are 5 frames.
    return static_cast<int32_t>(wave_.size() / channels());
}

int64_t Instance::totalFrames() const
{
    return source_ ? source_->frames() : int64_t(wave_.size() / channels());
}

void Instance::setWave(std::vector<float> samples)
{
    // Must come first, because frames() below is computed from the stored wave.
    wave_ = std::move(samples);
    select(0, frames() - 1);
    context_.waveEnd = frames() - 1;
}

void Instance::select(int32_t start, int32_t end)
{
    context_.selectionStart = start;
    context_.selectionEnd = end;
}

int32_t Instance::init()
{
    Active scope(*this);
    return library_.init(&context_);
}

int32_t Instance::run()
{
    Active scope(*this);
    // cancelAtProgress counts from the start of each run. cancelFlag is not reset here, so after a
    // cancelled run the caller clears it before running again.
    progressCalls_ = 0;
    return library_.run(&context_);
}

int32_t Instance::destroy()
{
    Active scope(*this);
    return library_.destroy(&context_);
}

int32_t Instance::update(Instance &destination, int32_t unused)
{
    // The source instance is the active one, so progress and status calls made during the update
    // are recorded there and not in the destination.
    Active scope(*this);
    return library_.update(&context_, &destination.context_, unused);
}

int32_t Instance::setup(HWND parent)
{
    Active scope(*this);
    return library_.setup(parent, library_.module(), &context_);
}

void Instance::applyPreset(std::string_view line)
{
    SettingsLayout layout(library_.info().paramTypes, library_.info().presetMask);
    auto bytes = settingsBytes();
    // The qualifier is needed because the member of the same name hides the free function. It
    // works on a copy of the settings, so if it throws, the block keeps its old contents.
    xfm::applyPreset(layout, bytes, line);
    setSettingsBytes(bytes);
}

bool Instance::applyFactoryPreset(std::string_view name)
{
    const auto line = library_.factoryPreset(name);
    if (line)
        applyPreset(*line);
    return line.has_value();
}

std::vector<Call> Instance::callsOf(Call::Kind kind) const
{
    std::vector<Call> result;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(result),
                 [kind](const Call &call) { return call.kind == kind; });
    return result;
}

}  // namespace xfm
