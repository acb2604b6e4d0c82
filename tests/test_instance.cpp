// The test host serves the sample callbacks safely whatever a plug-in asks:
// frames outside the waveform read as silence, are never written, and are
// reported.
#include "tests/support.h"

namespace xfm::test {
namespace {

struct Request {
    int32_t first, count;
    bool inside;
};

class OutOfRange : public testing::TestWithParam<Request> {};

TEST_P(OutOfRange, ReadsSilenceAndWritesNothingOutside)
{
    const Request r = GetParam();
    Instance instance(plugin("framlet"), 2);
    std::vector<float> wave(2 * 100);
    for (std::size_t i = 0; i < wave.size(); i++)
        wave[i] = float(i + 1);
    instance.setWave(wave);
    XfmContext &context = instance.context();

    // Guard values around the plug-in's buffer show any write past it.
    std::vector<float> buffer(2 * std::size_t(std::max(r.count, 0)) + 4, -7.0f);
    float *inside = buffer.data() + 2;
    context.readSamples(context.hostHandle, inside, r.first, r.count, 34);
    EXPECT_EQ(buffer.front(), -7.0f);
    EXPECT_EQ(buffer.back(), -7.0f);
    for (int32_t i = 0; i < r.count; i++) {
        int64_t frame = int64_t(r.first) + i;
        float expected = frame >= 0 && frame < 100 ? float(2 * frame + 1) : 0.0f;
        ASSERT_EQ(inside[2 * i], expected) << "frame " << frame;
    }
    EXPECT_EQ(instance.outOfRange, !r.inside);

    std::fill(inside, inside + 2 * std::max(r.count, 0), 0.5f);
    context.writeSamples(context.hostHandle, inside, r.first, r.count, 34);
    for (int64_t frame = 0; frame < 100; frame++) {
        bool written = frame >= r.first && frame < int64_t(r.first) + r.count;
        ASSERT_EQ(instance.wave()[2 * frame], written ? 0.5f : float(2 * frame + 1)) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, OutOfRange, testing::Values(
    Request{10, 20, true}, Request{0, 100, true},
    Request{-5, 10, false}, Request{95, 10, false}, Request{-10, 120, false},
    Request{-1000, 100, false},   // wholly before the waveform
    Request{500, 100, false},     // wholly after it
    Request{2147483647 - 10, 20, false},
    Request{10, -3, false}));

}  // namespace
}  // namespace xfm::test
