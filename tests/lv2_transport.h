// What a host tells a plug-in of its transport: the urid:map feature, and
// time:Position objects in the atom sequence of the plug-in's transport
// input, written with the atom forge into a buffer of the host's (nothing
// allocated while writing).
#pragma once

#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace xfm::test {

// Numbers to their URIDs, from 1 on, as a host maps them.
class UridMap {
public:
    UridMap();
    UridMap(const UridMap &) = delete;
    UridMap &operator=(const UridMap &) = delete;

    LV2_URID id(const char *uri);
    LV2_URID_Map *map() { return &map_; }
    // urid:map, and the list of features that holds it alone.
    const LV2_Feature *const *features() const { return features_; }

private:
    std::vector<std::string> uris_;
    LV2_URID_Map map_;
    LV2_Feature feature_;
    const LV2_Feature *features_[2];
};

// One time:Position; what is not set is left out of the object.
struct Lv2Position {
    uint32_t frame = 0; // within its run
    std::optional<double> beatsPerMinute, speed, barBeat, beatsPerBar, beatUnit;
    std::optional<int64_t> bar;
};

// A rolling transport at frame, in 4/4.
Lv2Position rollingPosition(uint32_t frame, double beatsPerMinute, double barBeat, int64_t bar = 0);

// The ways a number can come: the atom types a host may use.
enum class AtomNumber { Float, Double, Int, Long };

class SequenceWriter {
public:
    explicit SequenceWriter(UridMap &urids, std::size_t bytes = 16384);

    // An empty sequence, timed in frames.
    void begin();
    // A time:Position at frame, then its properties.
    void beginPosition(int64_t frame);
    void property(const char *uri, AtomNumber type, double value);
    void endPosition();
    void end();
    // Whether everything begun so far fitted.
    bool fits() const { return fits_; }

    // The positions of a run with frames first to first + count, timed from
    // first, each number as a host most often sends it.
    void write(const std::vector<Lv2Position> &positions, uint32_t first, uint32_t count);

    LV2_Atom_Sequence *sequence() { return reinterpret_cast<LV2_Atom_Sequence *>(buffer_.data()); }

private:
    UridMap &urids_;
    std::vector<uint64_t> buffer_; // 64-bit aligned, as atoms are
    LV2_Atom_Forge forge_;
    LV2_Atom_Forge_Frame sequenceFrame_, objectFrame_;
    LV2_URID position_;
    bool fits_ = true;
};

}  // namespace xfm::test
