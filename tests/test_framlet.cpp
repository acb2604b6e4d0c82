// framlet trims the selection to whole CD sectors and does nothing else (its
// query record is in test_identity.cpp).
#include <cstring>

#include "tests/support.h"

namespace xfm::test {
namespace {

const Library &framlet() { return plugin("framlet"); }

struct TrimCase {
    uint16_t blockAlign;
    int32_t start, end;
    int32_t trimmedEnd;
};

class FramletTrim : public testing::TestWithParam<TrimCase> {};

TEST_P(FramletTrim, EndsOnWholeSectors)
{
    const TrimCase c = GetParam();
    Instance instance(framlet(), 2);
    instance.context().blockAlign = c.blockAlign;
    instance.select(c.start, c.end);

    EXPECT_EQ(instance.run(), 0);
    EXPECT_EQ(instance.context().selectionStart, c.start);
    EXPECT_EQ(instance.context().selectionEnd, c.trimmedEnd);
    EXPECT_TRUE(instance.calls.empty()) << "framlet calls no host service";
}

INSTANTIATE_TEST_SUITE_P(Cases, FramletTrim, testing::Values(
    TrimCase{4, 0, 599, 587},              // 2400 bytes: 48 too many, 12 frames
    TrimCase{2, 0, 1175, 1175},            // exactly one sector
    TrimCase{4, 100, 349, 349},            // 1000 bytes: too short to trim
    TrimCase{1, 0, 2352, 2351},            // 2353 bytes lose one frame
    TrimCase{4, 10, 1185, 1185},           // 4704 bytes: two sectors already
    TrimCase{4, 500, 499, 499},            // empty selection
    TrimCase{4, 500, 10, 10},              // reversed selection
    TrimCase{5, 0, 999, 940},              // 5 does not divide 2352: 4705 bytes remain
    TrimCase{0, 0, 99999, 99999},          // no bytes per frame: nothing to divide
    TrimCase{4, 0, 599999999, 599999903},  // 2.4e9 bytes: beyond 32-bit products
    TrimCase{4, -2147483647 - 1, 2147483647, 2147483559}));

TEST(Framlet, TrimmingIsIdempotent)
{
    Instance instance(framlet(), 2);
    instance.context().blockAlign = 4;
    instance.select(7, 123456);
    instance.run();
    int32_t once = instance.context().selectionEnd;
    instance.run();
    EXPECT_EQ(instance.context().selectionEnd, once);
}

void XFM_CALL failIfCalled(const char *, const char *, XfmHostValue)
{
    ADD_FAILURE() << "framlet registered a preset";
}

TEST(Framlet, EverythingElseDoesNothing)
{
    Instance instance(framlet(), 2);
    Instance other(framlet(), 2);
    const std::vector<std::byte> pattern(8, std::byte{0x5A});
    instance.setSettingsBytes(pattern);
    other.setSettingsBytes(pattern);

    EXPECT_EQ(instance.init(), 1);
    EXPECT_EQ(instance.setup(), 1);
    EXPECT_EQ(instance.update(other), 1);
    EXPECT_EQ(instance.destroy(), 1);
    EXPECT_EQ(instance.destroy(), 1);

    char buffer[16];
    std::memset(buffer, 0x77, sizeof buffer);
    EXPECT_EQ(framlet().defaultPresets(0, failIfCalled, reinterpret_cast<XfmHostValue>(buffer)), 1);
    EXPECT_EQ(framlet().defaultPresets(1, failIfCalled, reinterpret_cast<XfmHostValue>(buffer)), 1);
    EXPECT_EQ(buffer[0], 0x77);

    for (UINT message : {0x0110u, 0x0111u, 0x0010u})
        EXPECT_EQ(framlet().dialogProc(nullptr, message, 0, 0), 1);

    EXPECT_EQ(instance.settingsBytes(), pattern);
    EXPECT_EQ(other.settingsBytes(), pattern);
    EXPECT_EQ(instance.settingsBlock().lockCount(), 0u);
    EXPECT_TRUE(instance.calls.empty());
}

}  // namespace
}  // namespace xfm::test
