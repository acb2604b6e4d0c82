/*
 * Numbers URIs for a plug-in and forges the atom sequence it reads as its transport input. A
 * sequence is built in a fixed order: begin(), then for each position beginPosition(), its
 * properties and endPosition(), and at last end(); write() goes through all of it for one run. One
 * flag, fits_, links the steps: after the first write that finds no room the rest do nothing, and
 * end() leaves an empty sequence.
 */
#include "tests/lv2_transport.h"

#include <lv2/time/time.h>

#include <algorithm>
#include <cstring>

namespace xfm::test {

UridMap::UridMap()
{
    // The feature list points into this object, so it must stay where it is while a plug-in may
    // use it.
    map_.handle = this;
    map_.map = [](LV2_URID_Map_Handle handle, const char *uri) { return static_cast<UridMap *>(handle)->id(uri); };
    feature_ = {LV2_URID__map, &map_};
    features_[0] = &feature_;
    features_[1] = nullptr;
}

LV2_URID UridMap::id(const char *uri)
{
    for (std::size_t i = 0; i < uris_.size(); i++)
        if (uris_[i] == uri)
            return LV2_URID(i + 1);
    // The first URI gets 1, as LV2 keeps 0 for no URID. A new URI allocates, a known one is only
    // looked up.
    uris_.emplace_back(uri);
    return LV2_URID(uris_.size());
}

Lv2Position rollingPosition(uint32_t frame, double beatsPerMinute, double barBeat, int64_t bar)
{
    Lv2Position p;
    p.frame = frame;
    p.beatsPerMinute = beatsPerMinute;
    p.barBeat = barBeat;
    p.bar = bar;
    p.speed = 1;
    p.beatsPerBar = 4;
    p.beatUnit = 4;
    return p;
}

SequenceWriter::SequenceWriter(UridMap &urids, std::size_t bytes) : urids_(urids), buffer_(bytes / 8 + 1)
{
    // The forge maps the atom types it writes here, once, through the same map that the plug-in is
    // given.
    lv2_atom_forge_init(&forge_, urids.map());
    position_ = urids.id(LV2_TIME__Position);
    // Every key a test may send, mapped now rather than while writing.
    for (const char *uri : {LV2_TIME__beatsPerMinute, LV2_TIME__speed, LV2_TIME__barBeat, LV2_TIME__bar,
                            LV2_TIME__beatsPerBar, LV2_TIME__beatUnit, LV2_TIME__frame, LV2_ATOM__frameTime})
        urids.id(uri);
    // Leaves a valid empty sequence, so the buffer can be connected and read before the first
    // write().
    begin();
    end();
}

void SequenceWriter::begin()
{
    // Rewinds to the start of the buffer and forgets any frames still open, so begin() may also
    // follow a sequence that was broken off.
    lv2_atom_forge_set_buffer(&forge_, reinterpret_cast<uint8_t *>(buffer_.data()), buffer_.size() * 8);
    fits_ = lv2_atom_forge_sequence_head(&forge_, &sequenceFrame_, urids_.id(LV2_ATOM__frameTime)) != 0;
}

void SequenceWriter::beginPosition(int64_t frame)
{
    fits_ = fits_ && lv2_atom_forge_frame_time(&forge_, frame) != 0 &&
            lv2_atom_forge_object(&forge_, &objectFrame_, 0, position_) != 0;
}

namespace {

// A value as a whole number no larger than largest either way; 0 for one
// that is not a number.
double whole(double value, double largest)
{
    // The caller's cast drops the fraction, and is undefined in C++ for NaN or a value out of
    // range. Hence the limit for 64 bits is 2^63 - 1024, the largest double below 2^63.
    return value != value ? 0 : std::clamp(value, -largest, largest);
}

}  // namespace

void SequenceWriter::property(const char *uri, AtomNumber type, double value)
{
    if (!fits_)
        return;
    fits_ = lv2_atom_forge_key(&forge_, urids_.id(uri)) != 0;
    switch (type) {
    case AtomNumber::Float: fits_ = fits_ && lv2_atom_forge_float(&forge_, float(value)) != 0; break;
    case AtomNumber::Double: fits_ = fits_ && lv2_atom_forge_double(&forge_, value) != 0; break;
    case AtomNumber::Int: fits_ = fits_ && lv2_atom_forge_int(&forge_, int32_t(whole(value, 2147483647.0))) != 0; break;
    case AtomNumber::Long:
        fits_ = fits_ && lv2_atom_forge_long(&forge_, int64_t(whole(value, 9223372036854774784.0))) != 0;
        break;
    }
}

void SequenceWriter::endPosition()
{
    // Without room the object may never have been opened, and the forge must not close a frame
    // that is not on its stack.
    if (fits_)
        lv2_atom_forge_pop(&forge_, &objectFrame_);
}

// What did not fit is not sent: the sequence is empty then.
void SequenceWriter::end()
{
    if (!fits_)
        begin();
    lv2_atom_forge_pop(&forge_, &sequenceFrame_);
}

void SequenceWriter::write(const std::vector<Lv2Position> &positions, uint32_t first, uint32_t count)
{
    begin();
    for (const Lv2Position &p : positions) {
        // The first test keeps the unsigned subtraction from wrapping. With first 256 and count
        // 256, frame 300 is sent at 44 and frame 512 is left out. The order of the list is kept,
        // not sorted, so it should rise in time.
        if (p.frame < first || p.frame - first >= count)
            continue;
        beginPosition(p.frame - first);
        if (p.bar)
            property(LV2_TIME__bar, AtomNumber::Long, double(*p.bar));
        if (p.barBeat)
            property(LV2_TIME__barBeat, AtomNumber::Float, *p.barBeat);
        if (p.beatUnit)
            property(LV2_TIME__beatUnit, AtomNumber::Int, *p.beatUnit);
        if (p.beatsPerBar)
            property(LV2_TIME__beatsPerBar, AtomNumber::Float, *p.beatsPerBar);
        if (p.beatsPerMinute)
            property(LV2_TIME__beatsPerMinute, AtomNumber::Float, *p.beatsPerMinute);
        if (p.speed)
            property(LV2_TIME__speed, AtomNumber::Float, *p.speed);
        endPosition();
    }
    end();
}

}  // namespace xfm::test
