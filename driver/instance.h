// One transform instance as the host holds it: its context record, its
// settings block in movable memory, an in-memory waveform, and callbacks that
// serve the plug-in and record every call it makes.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/library.h"
#include "host/xfm.h"

namespace xfm {

// A block of movable memory owned by the host.
class GlobalBlock {
public:
    explicit GlobalBlock(std::size_t bytes, UINT flags = GHND);
    ~GlobalBlock();
    GlobalBlock(const GlobalBlock &) = delete;
    GlobalBlock &operator=(const GlobalBlock &) = delete;

    HGLOBAL handle() const { return handle_; }
    std::size_t size() const { return size_; }
    unsigned lockCount() const;

    std::vector<std::byte> read() const;
    void write(std::span<const std::byte> bytes);

private:
    HGLOBAL handle_;
    std::size_t size_;
};

struct Call {
    enum class Kind {
        Read, Write, Progress, StatusText, EndProgress,
        RegisterDialog, SetupPresets, StartPreview, StopPreview, PreviewChanged, EditValue,
        Help,
    };
    Kind kind;
    int64_t a = 0, b = 0, c = 0;  // Read/Write: first frame, count, format word;
                                  // Progress: done, total; StatusText: extra value;
                                  // EditValue: wParam; Help: command
    std::string text;             // EditValue: the box's text; Help: the help file
    double low = 0, high = 0;     // EditValue: the limits
    std::string detail;           // Help: the keyword

    bool operator==(const Call &) const = default;
};

std::string describe(const Call &call);

// Where an instance's frames live when they are not in its own memory: the
// command-line host streams them from and to files.
class SampleSource {
public:
    virtual ~SampleSource() = default;
    virtual int64_t frames() const = 0;
    // Frames [first, first + count), always inside the waveform.
    virtual void read(int64_t first, int32_t count, float *buffer) = 0;
    virtual void write(int64_t first, int32_t count, const float *buffer) = 0;
};

// What the dialog handed the host's preset-panel service, copied during the
// call (the record itself lives only that long).
struct PresetPanelRecord {
    int32_t size = 0;
    std::string sectionName;
    HWND dialogWindow = nullptr;
    int32_t commandId = 0, frameId = 0;
    bool zeroPadding = false;  // every byte outside the named fields was 0
};

class Instance {
public:
    Instance(const Library &library, int16_t channels = 2, uint32_t sampleRate = 44100);
    ~Instance();
    Instance(const Instance &) = delete;
    Instance &operator=(const Instance &) = delete;

    const Library &library() const { return library_; }
    XfmContext &context() { return context_; }
    const XfmContext &context() const { return context_; }
    GlobalBlock &settingsBlock() { return settings_; }
    const GlobalBlock &settingsBlock() const { return settings_; }

    // The waveform: interleaved frames of the context's channel count. Setting
    // it selects all of it (and sets waveEnd to its last frame).
    void setWave(std::vector<float> samples);
    // Serve the frames from elsewhere instead (null: the in-memory wave again).
    // The source must outlive its use; selection and waveEnd are left alone.
    void setSource(SampleSource *source) { source_ = source; }
    std::vector<float> &wave() { return wave_; }
    const std::vector<float> &wave() const { return wave_; }
    int32_t frames() const;
    int channels() const;
    // Frames of the waveform the callbacks serve (the source's, when set).
    int64_t totalFrames() const;
    void select(int32_t start, int32_t end);

    // The entry points, called as the host calls them.
    int32_t init();
    int32_t run();
    int32_t destroy();
    int32_t update(Instance &destination, int32_t unused = 0);
    int32_t setup(HWND parent = nullptr);

    std::vector<std::byte> settingsBytes() const { return settings_.read(); }
    void setSettingsBytes(std::span<const std::byte> bytes) { settings_.write(bytes); }
    template <class Settings> Settings settings() const
    {
        Settings value;
        auto bytes = settings_.read();
        std::memcpy(&value, bytes.data(), sizeof value);
        return value;
    }
    template <class Settings> void setSettings(const Settings &value)
    {
        setSettingsBytes(std::as_bytes(std::span(&value, 1)));
    }
    // Applies a preset line through the announced layout (see presets.h).
    void applyPreset(std::string_view line);
    // Applies the library's factory preset of this name; false if it has none.
    bool applyFactoryPreset(std::string_view name);

    // What the plug-in did through the callbacks.
    std::vector<Call> calls;
    std::vector<Call> callsOf(Call::Kind kind) const;
    // Raise the cancel flag during the n-th progress call (1 = the first).
    int cancelAtProgress = 0;
    // Told of every progress call (done, total) when set.
    std::function<void(int32_t done, int32_t total)> onProgress;
    int32_t cancelFlag = 0;
    // Set when a read or write reached outside the waveform or had a
    // negative count; such frames read as 0 and are not written.
    bool outOfRange = false;

    // The host's side of the settings dialog (XfmSetup). dialogHook is
    // offered every message the dialog procedure gets (nonzero consumes it);
    // onDialogRegistered hears registerDialog. setupPresets copies the panel
    // record and builds the host's panel (a label and the edit box 1005)
    // inside the dialog's frame; editValue reads the box's text as a number,
    // marks the box through highlightEditId when the text is not a number or
    // lies outside the limits, and stores the number it read.
    std::function<int32_t(HWND, UINT, WPARAM, LPARAM)> dialogHook;
    std::function<void(HWND)> onDialogRegistered;
    std::optional<PresetPanelRecord> presetPanel;

    // The instance whose entry point is running, if any.
    static Instance *running();

    // Serve the callbacks for this instance (done by every entry-point call).
    class Active;

private:
    const Library &library_;
    XfmContext context_{};
    GlobalBlock settings_;
    std::vector<float> wave_;
    SampleSource *source_ = nullptr;
    int progressCalls_ = 0;

    friend struct Callbacks;
};

}  // namespace xfm
