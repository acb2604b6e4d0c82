// A host of our own on lilv for the LV2 bundle (build/NAME/xfm.lv2): finds
// its plug-ins and their presets and runs instances over audio in memory,
// interleaved, on the LV2 scale (full scale 1.0).
#pragma once

#include <lilv/lilv.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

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
    // Instantiated and activated, every control at its default.
    Lv2Instance(const Lv2World &world, const std::string &uri, double sampleRate = 44100);
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance &) = delete;
    Lv2Instance &operator=(const Lv2Instance &) = delete;

    int channels() const { return int(inputs_.size()); }
    bool hasControl(const std::string &symbol) const { return controlIndex_.count(symbol) != 0; }
    void set(const std::string &symbol, float value);
    void set(const std::map<std::string, float> &values);
    // Runs the interleaved frames in calls of at most blockFrames frames and
    // returns the output, interleaved.
    std::vector<float> run(const std::vector<float> &frames, int blockFrames);

    // Deactivated and activated again, as a host does when it stops and
    // starts the transport.
    void reactivate();

    // The plug-in's own calls, on buffers of the caller's, one per channel.
    void connectAudio(const std::vector<float *> &inputs, const std::vector<float *> &outputs);
    void runConnected(uint32_t frames) { lilv_instance_run(instance_, frames); }

private:
    LilvInstance *instance_ = nullptr;
    std::vector<float> controls_; // one per port, audio ports unused
    std::map<std::string, uint32_t> controlIndex_;
    std::vector<uint32_t> inputs_, outputs_;
};

}  // namespace xfm::test
