// The platform stand-in behaves like the system's movable memory where the
// plug-ins depend on it, and its fault injection hits exactly the call asked.
#include "tests/support.h"

#ifndef _WIN32

namespace {

TEST(MovableMemory, LocksNestAndAreCounted)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_NE(block, nullptr);
    // Taken as a baseline, so that blocks locked before this test do not upset the count checked
    // below.
    long locked = xfmLockedBlocks();
    auto *first = static_cast<unsigned char *>(GlobalLock(block));
    auto *second = static_cast<unsigned char *>(GlobalLock(block));
    EXPECT_EQ(first, second);
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 2u);
    EXPECT_EQ(first[0], 0xFF) << "memory not asked to be zeroed is not";
    // Two locks on one block add 2 to its own lock count but only 1 to the number of locked
    // blocks.
    EXPECT_EQ(xfmLockedBlocks(), locked + 1);
    EXPECT_TRUE(GlobalUnlock(block));
    // FALSE is no failure here: the count goes 2, 1, 0, and the unlock that reaches 0 returns
    // FALSE.
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(MovableMemory, StaleHandlesAreRefused)
{
    HGLOBAL block = GlobalAlloc(GHND, 8);
    ASSERT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalFlags(block), GMEM_INVALID_HANDLE);
    // GlobalFree returns null on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(block), block);
}

TEST(FaultInjection, FailsExactlyTheNthCall)
{
    // Counting starts at this call: a is the first allocation, b the second, and c succeeds
    // because the failure is spent.
    xfmFailAllocation(2);
    HGLOBAL a = GlobalAlloc(GHND, 4);
    HGLOBAL b = GlobalAlloc(GHND, 4);
    HGLOBAL c = GlobalAlloc(GHND, 4);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_NE(c, nullptr);

    xfmFailLock(1);
    EXPECT_EQ(GlobalLock(a), nullptr);
    EXPECT_NE(GlobalLock(a), nullptr);
    GlobalUnlock(a);

    xfmFailLock(1);
    xfmFailLock(0);
    EXPECT_NE(GlobalLock(c), nullptr) << "a cancelled failure does not fire";
    GlobalUnlock(c);
    GlobalFree(a);
    GlobalFree(c);
}

}  // namespace

#endif
