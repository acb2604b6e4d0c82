// Audio files as the plug-ins see them: interleaved float frames on the scale
// of 16-bit audio, read and written in pieces so memory stays bounded
// whatever the file's length.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace xfm::tool {

// A fault in what the user asked for or handed over; the message is one line.
struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class AudioReader {
public:
    explicit AudioReader(const std::filesystem::path &path);
    ~AudioReader();
    AudioReader(const AudioReader &) = delete;
    AudioReader &operator=(const AudioReader &) = delete;

    const SF_INFO &info() const { return info_; }
    int channels() const { return info_.channels; }
    int64_t frames() const { return info_.frames; }

    // Frames [first, first + count), on the 16-bit scale. A sample that is
    // NaN or infinite (only a float file holds one) is refused: the plug-ins
    // make no sound of it, and an echo would carry it on for good.
    void read(int64_t first, int64_t count, float *buffer);

private:
    SNDFILE *file_ = nullptr;
    SF_INFO info_{};
    int64_t position_ = 0;
    float scale_ = 1.0f;
    bool checkFinite_ = false;
    std::string name_;
};

class AudioWriter {
public:
    AudioWriter(const std::filesystem::path &path, const SF_INFO &format);
    ~AudioWriter();
    AudioWriter(const AudioWriter &) = delete;
    AudioWriter &operator=(const AudioWriter &) = delete;

    // Appends count frames on the 16-bit scale; integer formats clip.
    void write(int64_t count, const float *buffer);
    // Flushes and closes; throws when the file could not be completed.
    void close();

private:
    SNDFILE *file_ = nullptr;
    int channels_ = 0;
    float scale_ = 1.0f;
    std::vector<float> scratch_;
    std::string name_;
};

// The format of the output: the input's, unless the output's extension names
// another container or a subtype is asked for ("pcm16", "pcm24", "pcm32",
// "float", "double", "vorbis").
SF_INFO outputFormat(const SF_INFO &input, const std::filesystem::path &output,
                     const std::optional<std::string> &subtype);

// Bytes one frame takes in the file's own sample format.
int bytesPerFrame(const SF_INFO &info);

}  // namespace xfm::tool
