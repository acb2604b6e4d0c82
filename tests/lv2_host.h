// A host of our own on lilv for the LV2 bundle (build/NAME/xfm.lv2): finds
// its plug-ins and their presets and runs instances over audio in memory,
// interleaved, on the LV2 scale (full scale 1.0).
#pragma once

#include <lilv/lilv.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/lv2_transport.h"

namespace xfm::test {

// The bundle beside the test programs' directory.
std::filesystem::path lv2Bundle();

struct Lv2Preset {
    std::string uri, label;
    std::map<std::string, float> values; // port symbol to value
};

class Lv2World {
public:
    Lv2World();
    ~Lv2World();
    Lv2World(const Lv2World &) = delete;
    Lv2World &operator=(const Lv2World &) = delete;

    LilvWorld *world() const { return world_; }
    std::vector<std::string> pluginUris() const;
    // Throws when the bundle has no such plug-in.
    const LilvPlugin *plugin(const std::string &uri) const;
    std::vector<Lv2Preset> presets(const std::string &uri) const;

private:
    LilvWorld *world_;
};

class Lv2Instance {
public:
    // Instantiated and activated, every control at its default; with the
    // urid:map feature unless mapUrids is false (the plug-ins then follow
    // no tempo).
    Lv2Instance(const Lv2World &world, const std::string &uri, double sampleRate = 44100, bool mapUrids = true);
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance &) = delete;
    Lv2Instance &operator=(const Lv2Instance &) = delete;

    int channels() const { return int(inputs_.size()); }
    bool hasControl(const std::string &symbol) const { return controlIndex_.count(symbol) != 0; }
    void set(const std::string &symbol, float value);
    void set(const std::map<std::string, float> &values);
    // Runs the interleaved frames in calls of at most blockFrames frames and
    // returns the output, interleaved. Each position goes to the transport
    // input in the call that holds its frame (counted from the first of
    // frames).
    std::vector<float> run(const std::vector<float> &frames, int blockFrames,
                           const std::vector<Lv2Position> &positions = {});

    // Whether the plug-in has a transport input; positions for the next
    // runConnected, timed within it (up to kMostQueued, kept without
    // allocating, so a real-time test may queue them).
    bool hasTransport() const { return transportPort_ >= 0; }
    static constexpr std::size_t kMostQueued = 64;
    void queue(const std::vector<Lv2Position> &positions)
    {
        queued_.assign(positions.begin(), positions.begin() + long(std::min(positions.size(), kMostQueued)));
    }

    // Deactivated and activated again, as a host does when it stops and
    // starts the transport.
    void reactivate();

    // The plug-in's own calls, on buffers of the caller's, one per channel.
    void connectAudio(const std::vector<float *> &inputs, const std::vector<float *> &outputs);
    void runConnected(uint32_t frames);

private:
    LilvInstance *instance_ = nullptr;
    std::vector<float> controls_; // one per port, audio ports unused
    std::map<std::string, uint32_t> controlIndex_;
    std::vector<uint32_t> inputs_, outputs_;
    std::unique_ptr<UridMap> urids_ = std::make_unique<UridMap>();
    SequenceWriter transport_{*urids_};
    int transportPort_ = -1;
    std::vector<Lv2Position> queued_;
};

}  // namespace xfm::test
