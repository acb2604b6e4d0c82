/*
 * Runs one plug-in over a selection of an audio file and writes the result to a new file.
 * applyFile opens the input, checks the selection, has configure build the settings, then hands
 * the plug-in a FileStream as its waveform; the run pulls blocks through read and pushes them
 * through write, which queue file work on an IoWorker. Errors met inside those callbacks are kept
 * and the run is cancelled, so they are thrown only once the plug-in has returned. Signals just
 * set a flag, which the progress callback and the end of applyFile look at. The output is
 * committed as the last step, after the writer is closed.
 */
#include "tools/apply.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <new>

#include "driver/presets.h"
#include "tools/audio_file.h"
#include "tools/fault_points.h"
#include "tools/fields.h"
#include "tools/io_worker.h"
#include "tools/layouts.h"
#include "tools/pending_file.h"
#include "tools/suggest.h"

namespace xfm::tool {

// Written by the signal handler, hence this type: little else may be touched from a handler. The
// code here only polls it, so a signal takes effect at the next progress call or check.
volatile std::sig_atomic_t interrupted = 0;

void installInterruptHandler()
{
    struct sigaction action{};
    action.sa_handler = [](int) { interrupted = 1; };
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    // A batch starts its workers with these blocked until now.
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&signals, signal);
    // The handler must be in place before this: a signal that arrived while blocked is delivered
    // now, and would end the process by its default action.
    sigprocmask(SIG_UNBLOCK, &signals, nullptr);
}

std::unique_ptr<Library> loadPlugin(std::string_view name)
{
    std::filesystem::path path;
    // Finding and loading fail differently: a failed search becomes a suggestion of near names,
    // while a failed load below keeps its own message, since the name was right.
    try {
        path = findPlugin(name);
    } catch (const std::exception &) {
        throw ToolError("unknown plug-in '" + std::string(name) + "'" + didYouMean(name, knownPlugins()));
    }
    try {
        return std::make_unique<Library>(path);
    } catch (const std::exception &error) {
        throw ToolError(error.what());
    }
}

// Later steps overwrite earlier ones: tempo sync, then the preset, then the assignments in the
// order given. The instance is changed only at the end, so a bad name or value throws with its
// settings as they were.
void configure(Instance &instance, std::string_view plugin, const RunOptions &options)
{
    const XfmQueryInfo &info = instance.library().info();
    SettingsLayout layout(info.paramTypes, info.presetMask);
    const std::size_t blockSize = instance.settingsBytes().size();
    // The controls beyond the block (tempo sync) live after it until the
    // block goes to the plug-in.
    auto settings = withExtension(plugin, instance.settingsBytes());
    const std::optional<double> tempo = options.tempo ? std::optional(parseTempo(*options.tempo)) : std::nullopt;
    if (tempo && !followsTempo(plugin))
        throw ToolError("--tempo: " + std::string(plugin) + " has no controls that follow a tempo");
    // A tempo is given to be followed: sync starts on.
    if (const SettingsTable *table = settingsTable(plugin); tempo && table) {
        if (const Setting *sync = findControl(table, "tempo_sync"))
            setControl(sync, settings.data(), 1);
    }

    if (options.preset) {
        const auto line = instance.library().factoryPreset(*options.preset);
        if (!line) {
            std::vector<std::string> names;
            for (const auto &preset : instance.library().factoryPresets())
                names.push_back(splitPresetLine(preset.line).name);
            throw ToolError("unknown preset '" + *options.preset + "' of " + std::string(plugin) +
                            didYouMean(*options.preset, names));
        }
        applyPreset(layout, settings, *line);
    }

    for (const auto &assignment : options.sets)
        assign(plugin, layout, settings, assignment);
    // Comes after the preset and the assignments, so that it works from the final choice of
    // settings.
    if (tempo)
        followTempo(plugin, settings, *tempo);
    // Only the first blockSize bytes are the plug-in's own; the extension behind them stays here.
    instance.setSettingsBytes(std::span(settings).first(blockSize));
}

// At 44100 Hz, "1.5s" gives 66150 frames and "250ms" gives 11025, while a bare "1000" is 1000
// frames at any rate.
int64_t parseTime(std::string_view text, int sampleRate, const char *what)
{
    std::string_view number = text;
    double unit = 0;  // seconds per unit; 0 for frames
    // Must be tested before "s", which "ms" also ends with.
    if (number.ends_with("ms")) {
        number.remove_suffix(2);
        unit = 0.001;
    } else if (number.ends_with("s")) {
        number.remove_suffix(1);
        unit = 1.0;
    }
    double value = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // A frame count may hold digits only, so "1.5" and "1e3" are refused without a unit though
    // from_chars would take them.
    bool whole = unit != 0 || number.find_first_not_of("0123456789") == std::string_view::npos;
    if (number.empty() || error != std::errc() || end != number.data() + number.size() || !whole ||
        !std::isfinite(value) || value < 0)
        throw ToolError(std::string(what) + " '" + std::string(text) +
                        "' is not a time (frames, or seconds with 's', or milliseconds with 'ms')");
    double frames = unit == 0 ? value : std::round(value * unit * sampleRate);
    // The plug-in's selection is held in 32-bit frame numbers, so a larger value could not be
    // passed on.
    if (frames > double(INT32_MAX))
        throw ToolError(std::string(what) + " '" + std::string(text) + "' is beyond any selection");
    return int64_t(frames);
}

namespace {

// Copies input frames from up to (not including) to to the output unchanged,
// in chunks of at most 128 Ki samples whatever the channel count.
void copyFrames(AudioReader &in, AudioWriter &out, int64_t from, int64_t to, std::vector<float> &chunk)
{
    while (from < to) {
        // For stereo this is 65536 frames at a time. The lower bound of 1 keeps the loop moving
        // even if the channel count exceeds the sample limit.
        const int64_t n = std::min<int64_t>(to - from, std::max(1, (1 << 17) / in.channels()));
        chunk.resize(std::size_t(n) * in.channels());
        in.read(from, n, chunk.data());
        out.write(n, chunk.data());
        from += n;
    }
}

// The host's waveform, streamed: the plug-in's reads come from the input
// file, its writes go to the output in order, and the frames it does not
// touch are copied through from the input around them. File work runs on an
// I/O thread: while the plug-in processes a block, the next one is read
// ahead and the last one written.
class FileStream : public SampleSource {
public:
    FileStream(AudioReader &in, AudioWriter &out, Instance &instance, FaultPoints &faults)
        : in_(in), out_(out), instance_(instance), faults_(faults)
    {
    }

    int64_t frames() const override { return in_.frames(); }

    void read(int64_t first, int32_t count, float *buffer) override
    {
        guard([&] {
            faults_.pass();
            const std::size_t samples = std::size_t(count) * in_.channels();
            // Serves the block from the read-ahead if it starts at the same frame and is long
            // enough; otherwise the block is read now while the caller waits.
            if (ahead_.ticket && ahead_.first == first && ahead_.count >= count) {
                io_.wait(ahead_.ticket);
                std::copy_n(ahead_.samples.begin(), samples, buffer);
            } else {
                io_.wait(io_.submit([=, this] { in_.read(first, count, buffer); }));
            }
            // Guesses that the next block follows directly and has the same length. A wrong guess
            // costs only an unused read.
            readAhead(first + count, count);
        });
    }

    void write(int64_t first, int32_t count, const float *buffer) override
    {
        guard([&] {
            faults_.pass();
            // The two slots take turns, so one block can be on its way to the file while the next
            // is handed over. Waiting on the slot's last ticket keeps its samples from being
            // replaced while they are still being written.
            Pending &slot = writes_[nextSlot_];
            nextSlot_ ^= 1;
            if (slot.ticket)
                io_.wait(slot.ticket);
            // The samples are copied because the job runs after this call has returned, when the
            // plug-in may reuse its buffer.
            slot.samples.assign(buffer, buffer + std::size_t(count) * in_.channels());
            slot.ticket = io_.submit([=, this, &slot] {
                // Output can only grow forwards. If next_ is 0 and the first write covers 500 to
                // 1499, frames 0 to 499 are copied from the input first and next_ becomes 1500; a
                // later write at 1200 would be refused.
                if (first < next_)
                    throw ToolError("internal: the plug-in wrote frames out of order");
                copyThroughNow(first);
                out_.write(count, slot.samples.data());
                next_ = first + count;
            });
        });
    }

    // Copies input frames from where the plug-in's writes ended up to limit
    // to the output unchanged, and waits for all file work to finish.
    void copyThrough(int64_t limit)
    {
        // Not under guard: the plug-in is not running at this point, so an exception may go
        // straight to the caller.
        io_.wait(io_.submit([=, this] { copyThroughNow(limit); }));
    }

    const std::optional<std::string> &error() const { return error_; }

private:
    // A block in flight; ticket 0 means there is none. first and count are used only for the
    // read-ahead.
    struct Pending {
        long ticket = 0;
        int64_t first = 0, count = 0;
        std::vector<float> samples;
    };

    void readAhead(int64_t first, int64_t count)
    {
        // Clips the guess at the end of the file. With 2500 frames in blocks of 1000, the read at
        // 1000 queues the last 500, and the read at 2000 finds nothing left and clears the ticket.
        count = std::min(count, in_.frames() - first);
        if (count <= 0) {
            ahead_.ticket = 0;
            return;
        }
        ahead_.first = first;
        ahead_.count = count;
        ahead_.samples.resize(std::size_t(count) * in_.channels());
        ahead_.ticket = io_.submit([=, this] { in_.read(first, count, ahead_.samples.data()); });
    }

    // On the I/O thread.
    void copyThroughNow(int64_t limit)
    {
        if (next_ < limit) {
            copyFrames(in_, out_, next_, limit, chunk_);
            next_ = limit;
        }
    }

    // Nothing may be thrown back through the plug-in: a fault is kept, and
    // the run is asked to stop after its current block.
    template <class Work> void guard(Work work)
    {
        try {
            // After the first error further reads and writes do nothing, so that error is the one
            // reported.
            if (!error_)
                work();
        } catch (const std::bad_alloc &) {
            error_ = "out of memory";
            instance_.cancelFlag = 1;
        } catch (const std::exception &e) {
            error_ = e.what();
            instance_.cancelFlag = 1;
        }
    }

    AudioReader &in_;
    AudioWriter &out_;
    Instance &instance_;
    FaultPoints &faults_;
    int64_t next_ = 0;  // first output frame not yet written (I/O thread)
    std::vector<float> chunk_;
    Pending ahead_;
    Pending writes_[2];
    int nextSlot_ = 0;
    std::optional<std::string> error_;
    IoWorker io_;  // last: stops (after finishing its work) before the rest goes
};

class ProgressBar {
public:
    ProgressBar(std::string label, bool quiet) : label_(std::move(label)), shown_(!quiet && isatty(2)) {}
    ~ProgressBar()
    {
        if (drawn_)
            std::cerr << "\n";
    }
    void update(int32_t done, int32_t total)
    {
        // A total of zero would divide by zero below.
        if (!shown_ || total <= 0)
            return;
        // Widened to 64 bits because 30 times a long file's frame count overflows an int. For 50
        // of 200, 7 of the 30 places are filled and 25% is shown.
        int width = 30, filled = int(int64_t(width) * done / total);
        std::cerr << "\r" << label_ << " [" << std::string(filled, '#') << std::string(width - filled, '.')
                  << "] " << int64_t(100) * done / total << "%" << std::flush;
        drawn_ = true;
    }

private:
    std::string label_;
    bool shown_;
    bool drawn_ = false;
};

}  // namespace

// Returns 0 once the output is committed and kCancelled if interrupted; everything else that goes
// wrong is thrown as an exception.
int applyFile(const Library &library, std::string_view plugin, const std::filesystem::path &in,
              const std::filesystem::path &out, const RunOptions &options)
{
    if (options.workerOf)
        followBatch(options.workerOf);
    // Done before the output is created, so that the input cannot be overwritten by its own
    // result.
    checkNotInput(in, out);
    AudioReader reader(in);
    checkChannels(plugin, reader.channels(), in);
    const int rate = reader.info().samplerate;
    const int64_t frames = reader.frames();
    int64_t start = options.start ? parseTime(*options.start, rate, "--start") : 0;
    int64_t end = options.end ? parseTime(*options.end, rate, "--end") : frames;
    if (start >= end || end > frames)
        throw ToolError("the selection " + std::to_string(start) + " to " + std::to_string(end) +
                        " lies outside " + in.string() + " (" + std::to_string(frames) + " frames)");
    SF_INFO format = outputFormat(reader.info(), out, options.subtype);

    Instance instance(library, int16_t(reader.channels()), uint32_t(rate));
    instance.context().blockAlign = uint16_t(bytesPerFrame(reader.info()));
    if (instance.init() != 1)
        throw ToolError(std::string(plugin) + ": cannot initialise its settings");
    configure(instance, plugin, options);
    // The end is exclusive up to here, but the plug-in's ranges include their last frame: 0 to
    // 1000 is selected as 0 to 999.
    instance.select(int32_t(start), int32_t(end - 1));
    instance.context().waveEnd = int32_t(frames - 1);

    // The order of these declarations matters: they are destroyed in reverse, so the stream
    // finishes its queued work while the reader and writer still exist, and the writer goes before
    // the pending file.
    PendingFile pending(out, options.workerOf);
    AudioWriter writer(pending.path(), format);
    FaultPoints faults(in);
    FileStream stream(reader, writer, instance, faults);
    instance.setSource(&stream);
    ProgressBar bar(std::string(plugin) + " " + in.filename().string(), options.quiet);
    instance.onProgress = [&](int32_t done, int32_t total) {
        bar.update(done, total);
        if (interrupted)
            instance.cancelFlag = 1;
    };

    int32_t result = instance.run();
    instance.destroy();
    // Checked before the cancel flag, which a stream error also sets; otherwise a failed read or
    // write would pass for a cancellation.
    if (stream.error())
        throw ToolError(*stream.error());
    if (result != 0)
        throw ToolError("out of memory (" + std::string(plugin) + " could not obtain its working memory)");
    if (interrupted || instance.cancelFlag)
        return kCancelled;

    if (plugin == "framlet") {
        // The output is the selection as framlet trimmed it, and nothing else.
        std::vector<float> chunk;
        copyFrames(reader, writer, instance.context().selectionStart, int64_t(instance.context().selectionEnd) + 1,
                   chunk);
    } else {
        // Adds the input's frames after the last one the plug-in wrote; if it wrote none, this
        // copies the whole file.
        stream.copyThrough(frames);
    }
    writer.close();
    faults.last();
    // Catches a signal that came after the run, while the rest was copied or the file closed. Past
    // this point the output is kept.
    if (interrupted)
        return kCancelled;
    pending.commit();
    return 0;
}

}  // namespace xfm::tool
