/*
 * Moves interleaved float frames between libsndfile and a caller's buffer. Reader and writer each
 * settle their scale factor from the sample format when the file opens, and every later read or
 * write relies on that choice. The reader tracks its position so that it seeks only when a request
 * does not continue the last one, while the writer only appends. outputFormat derives a checked
 * SF_INFO of the kind the writer's constructor takes. Failures surface as ToolError, and a
 * writer's closing error is seen only through close().
 */
#include "tools/audio_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace xfm::tool {

namespace {

// 16-bit files are read and written on their own integer scale, which is the
// plug-ins' scale: no conversion at all, so samples cross unchanged. Every
// other format goes through normalised floats scaled by 2^15, which is exact
// for float files.
constexpr float kSixteenBitScale = 32768.0f;

bool isSixteenBit(const SF_INFO &info)
{
    return (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
}

// Vorbis counts as non-integer because it decodes to floats, so it is checked for finite samples
// on reading and gets no clipping on writing.
bool isInteger(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_VORBIS:
        return false;
    default:
        return true;
    }
}

}  // namespace

AudioReader::AudioReader(const std::filesystem::path &path) : name_(path.string())
{
    file_ = sf_open(name_.c_str(), SFM_READ, &info_);
    // With no handle yet, the reason for a failed open comes from libsndfile's global error, hence
    // the null argument.
    if (!file_)
        throw ToolError(name_ + ": " + sf_strerror(nullptr));
    if (info_.frames > INT32_MAX) {
        // The destructor does not run when a constructor throws, so the handle has to be closed
        // here.
        sf_close(file_);
        throw ToolError(name_ + ": longer than the 2^31 frames a selection can hold");
    }
    bool sixteen = isSixteenBit(info_);
    sf_command(file_, SFC_SET_NORM_FLOAT, nullptr, sixteen ? SF_FALSE : SF_TRUE);
    scale_ = sixteen ? 1.0f : kSixteenBitScale;
    checkFinite_ = !isInteger(info_.format);
}

AudioReader::~AudioReader()
{
    sf_close(file_);
}

// Files are read and written in pieces that stay in the processor's cache,
// each scaled while it is there, rather than in whole blocks of megabytes
// passed over twice.
constexpr int64_t kPieceFrames = 16384;

void AudioReader::read(int64_t first, int64_t count, float *buffer)
{
    // position_ starts at 0 and follows each read, so reading front to back never seeks.
    if (first != position_) {
        if (sf_seek(file_, first, SEEK_SET) < 0)
            throw ToolError(name_ + ": cannot seek to frame " + std::to_string(first));
        position_ = first;
    }
    for (int64_t done = 0; done < count;) {
        const int64_t n = std::min(count - done, kPieceFrames);
        float *piece = buffer + done * info_.channels;
        sf_count_t got = sf_readf_float(file_, piece, n);
        // Advanced before the short-read check, so position_ still matches the file if the read
        // throws.
        position_ += got;
        if (got != n)
            throw ToolError(name_ + ": cannot read frames " + std::to_string(first) + " to " +
                            std::to_string(first + count - 1));
        if (scale_ != 1.0f)
            for (int64_t i = 0; i < n * info_.channels; i++)
                piece[i] *= scale_;
        // Runs after scaling, so it also catches a finite sample that overflows: 1e35 times 32768
        // exceeds the float range and becomes infinite. For the message, i / channels turns a
        // sample index into a frame: in stereo, sample 5 of a piece lies in its frame 2.
        if (checkFinite_)
            for (int64_t i = 0; i < n * info_.channels; i++)
                if (!std::isfinite(piece[i]))
                    throw ToolError(name_ + ": frame " + std::to_string(first + done + i / info_.channels) +
                                    " holds a sample that is not a finite number");
        done += n;
    }
}

AudioWriter::AudioWriter(const std::filesystem::path &path, const SF_INFO &format) : name_(path.string())
{
    // sf_open takes a non-const SF_INFO, so it gets a copy and the caller's format stays
    // untouched.
    SF_INFO info = format;
    file_ = sf_open(name_.c_str(), SFM_WRITE, &info);
    if (!file_)
        throw ToolError(name_ + ": " + sf_strerror(nullptr));
    channels_ = info.channels;
    bool sixteen = isSixteenBit(info);
    sf_command(file_, SFC_SET_NORM_FLOAT, nullptr, sixteen ? SF_FALSE : SF_TRUE);
    // Without clipping, a sample beyond full scale can wrap round to the opposite sign; with it,
    // 40000 is stored in a 16-bit file as 32767.
    if (isInteger(info.format))
        sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    scale_ = sixteen ? 1.0f : 1.0f / kSixteenBitScale;
}

AudioWriter::~AudioWriter()
{
    // file_ is null after close(), which prevents a second close. An error here is dropped, since
    // a destructor should not throw.
    if (file_)
        sf_close(file_);
}

void AudioWriter::write(int64_t count, const float *buffer)
{
    for (int64_t done = 0; done < count;) {
        const int64_t n = std::min(count - done, kPieceFrames);
        const float *piece = buffer + done * channels_;
        if (scale_ != 1.0f) {
            // The caller's buffer is const, so scaling happens in a copy of at most one piece,
            // whose memory is reused by later pieces.
            scratch_.resize(std::size_t(n * channels_));
            for (int64_t i = 0; i < n * channels_; i++)
                scratch_[i] = piece[i] * scale_;
            piece = scratch_.data();
        }
        if (sf_writef_float(file_, piece, n) != n)
            throw ToolError(name_ + ": cannot write: " + sf_strerror(file_));
        done += n;
    }
}

void AudioWriter::close()
{
    if (!file_)
        return;
    int error = sf_close(file_);
    // The handle is gone even when sf_close reports an error, so it is cleared before the throw.
    file_ = nullptr;
    if (error)
        throw ToolError(name_ + ": cannot complete the file: " + sf_error_number(error));
}

SF_INFO outputFormat(const SF_INFO &input, const std::filesystem::path &output,
                     const std::optional<std::string> &subtype)
{
    static const std::map<std::string, int> containers = {
        {".wav", SF_FORMAT_WAV}, {".aif", SF_FORMAT_AIFF}, {".aiff", SF_FORMAT_AIFF},
        {".flac", SF_FORMAT_FLAC}, {".ogg", SF_FORMAT_OGG}, {".au", SF_FORMAT_AU},
        {".caf", SF_FORMAT_CAF}, {".w64", SF_FORMAT_W64},
    };
    static const std::map<std::string, int> subtypes = {
        {"pcm16", SF_FORMAT_PCM_16}, {"pcm24", SF_FORMAT_PCM_24}, {"pcm32", SF_FORMAT_PCM_32},
        {"float", SF_FORMAT_FLOAT}, {"double", SF_FORMAT_DOUBLE}, {"vorbis", SF_FORMAT_VORBIS},
    };

    SF_INFO info{};
    info.channels = input.channels;
    info.samplerate = input.samplerate;
    // Only the container and subtype bits of the input are carried over; an unlisted extension
    // keeps the input's container.
    int container = input.format & SF_FORMAT_TYPEMASK;
    std::string extension = output.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    if (auto found = containers.find(extension); found != containers.end())
        container = found->second;

    int sub = input.format & SF_FORMAT_SUBMASK;
    if (subtype) {
        auto found = subtypes.find(*subtype);
        if (found == subtypes.end())
            throw ToolError("unknown sample format '" + *subtype +
                            "' (pcm16, pcm24, pcm32, float, double, vorbis)");
        sub = found->second;
    }
    info.format = container | sub;
    // An inherited subtype may not fit the new container, so it is replaced: 24-bit WAV to .ogg
    // becomes Vorbis, and float WAV to .flac becomes 16-bit. A subtype the user asked for is never
    // replaced and fails the next check instead.
    if (!sf_format_check(&info) && !subtype) {
        info.format = container | (container == SF_FORMAT_OGG ? SF_FORMAT_VORBIS : SF_FORMAT_PCM_16);
    }
    if (!sf_format_check(&info))
        throw ToolError(output.string() + ": that container cannot hold the asked sample format");
    return info;
}

int bytesPerFrame(const SF_INFO &info)
{
    int bytes;
    switch (info.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        bytes = 1;
        break;
    case SF_FORMAT_PCM_24:
        bytes = 3;
        break;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        bytes = 4;
        break;
    case SF_FORMAT_DOUBLE:
        bytes = 8;
        break;
    default:  // 16-bit and compressed formats, which decode to CD-like samples
        bytes = 2;
        break;
    }
    // Stereo 24-bit gives 3 * 2 = 6 bytes.
    return bytes * info.channels;
}

}  // namespace xfm::tool
