// The service routines hand the host exactly what it expects.
#include <vector>

#include "host/services.h"
#include "tests/support.h"

namespace {

// Calls the service wrappers with fake host callbacks and checks what arrives on the host's side.
// Apart from hostEnd, which keeps the context pointer, each fake appends a row to a shared log:
// its own number, then the arguments it records. One comparison of a row thus checks both which
// callback ran and what it was given, and the position in the log gives the order. The fixture
// empties the log and installs only the two sample callbacks; a test adds the optional ones it
// needs.
struct Seen {
    std::vector<std::vector<int64_t>> calls;
    std::vector<std::string> texts;
};
// The fakes are plain functions with no link to the fixture, so their log lives at file scope and
// outlasts a single test.
Seen seen;

int32_t XFM_CALL hostRead(XfmHostValue handle, float *buffer, int32_t first, int32_t count, int32_t format)
{
    // The buffer is logged by address and not read, which is enough to show that the caller's own
    // pointer came through.
    seen.calls.push_back({1, int64_t(handle), int64_t(reinterpret_cast<intptr_t>(buffer)), first, count, format});
    // Differs from the 8 of hostWrite, so a test can tell whose answer the wrapper returned.
    return 7;
}

int32_t XFM_CALL hostWrite(XfmHostValue handle, float *buffer, int32_t first, int32_t count, int32_t format)
{
    seen.calls.push_back({2, int64_t(handle), int64_t(reinterpret_cast<intptr_t>(buffer)), first, count, format});
    return 8;
}

int32_t XFM_CALL hostProgress(int32_t done, int32_t total)
{
    seen.calls.push_back({3, done, total});
    return 42;
}

void XFM_CALL hostStatus(const char *text, int32_t extra)
{
    // Stored as a std::string, so the log does not depend on how long the caller's text lives.
    seen.texts.push_back(text);
    seen.calls.push_back({4, extra});
}

XfmContext *endedWith = nullptr;
void XFM_CALL hostEnd(XfmContext *context) { endedWith = context; }

void XFM_CALL hostRegister(HWND dialog, int32_t zero)
{
    seen.calls.push_back({5, int64_t(reinterpret_cast<intptr_t>(dialog)), zero});
}

int32_t XFM_CALL hostHook(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    seen.calls.push_back({6, message, int64_t(wParam), int64_t(lParam)});
    // Answers 1 for message 0x0111 and 0 for others, which lets a test see whether the hook's
    // answer was passed back.
    return message == 0x0111;
}

void XFM_CALL hostStartPreview(XfmContext *, int32_t first, int32_t second)
{
    seen.calls.push_back({7, first, second});
}

void XFM_CALL hostEditValue(XfmContext *, HWND, WPARAM wParam, double minimum, double maximum, double *value)
{
    // The limits are logged as whole numbers, so 1.0 and 100.0 appear as 1 and 100. The 12.5
    // written afterwards shows that the caller's own variable was reached.
    seen.calls.push_back({8, int64_t(wParam), int64_t(minimum), int64_t(maximum)});
    *value = 12.5;
}

class Services : public testing::Test {
protected:
    void SetUp() override
    {
        // Without this reset, rows from an earlier test would shift the indexes the next one
        // checks.
        seen = {};
        endedWith = nullptr;
        // A test requests cancelling by setting the fixture's cancel member.
        context.cancelFlag = &cancel;
        context.hostHandle = 0x1234;
        context.readSamples = hostRead;
        context.writeSamples = hostWrite;
    }

    // The braces zero the callbacks, so an optional one is absent until a test sets it.
    XfmContext context{};
    int32_t cancel = 0;
    float buffer[4] = {};
};

TEST_F(Services, SampleCallsCarryTheHostsFlagsAndHandle)
{
    context.readFormatFlags = 0x0100;
    context.writeFormatFlags = 0x0200;

    // 34 is 0x22, which joined with the read flags 0x0100 arrives as 0x0122; 33 is 0x21 and
    // arrives with the write flags as 0x0221. In the third call 0x10022 loses its upper half and
    // arrives as 0x0122 again.
    EXPECT_EQ(readSamples(&context, buffer, 10, 20, 34), 7);
    EXPECT_EQ(writeSamples(&context, buffer, 30, 40, 33), 8);
    EXPECT_EQ(readSamples(&context, buffer, 0, 1, 0x10022), 7);

    const int64_t address = int64_t(reinterpret_cast<intptr_t>(buffer));
    ASSERT_EQ(seen.calls.size(), 3u);
    EXPECT_EQ(seen.calls[0], (std::vector<int64_t>{1, 0x1234, address, 10, 20, 0x0122}));
    EXPECT_EQ(seen.calls[1], (std::vector<int64_t>{2, 0x1234, address, 30, 40, 0x0221}));
    EXPECT_EQ(seen.calls[2][5], 0x0122) << "only the low 16 bits of the format word take part";
}

TEST_F(Services, OptionalCallbacksMayBeMissing)
{
    // With no callback the answer comes from the cancel flag: 1 while it is zero, 0 once it is
    // set.
    EXPECT_EQ(progress(&context, 1, 2), 1);
    cancel = 1;
    EXPECT_EQ(progress(&context, 1, 2), 0);
    setStatusText(&context, "ignored", 0);
    endProgress(&context);
    EXPECT_TRUE(seen.calls.empty());
}

TEST_F(Services, OptionalCallbacksArePassedTheirArguments)
{
    context.progress = hostProgress;
    context.setStatusText = hostStatus;
    context.endProgress = hostEnd;
    cancel = 1;

    EXPECT_EQ(progress(&context, 300, 900), 42) << "the callback's answer, whatever the flag";
    setStatusText(&context, "Echoing selection...", 0);
    endProgress(&context);

    EXPECT_EQ(seen.calls[0], (std::vector<int64_t>{3, 300, 900}));
    EXPECT_EQ(seen.calls[1], (std::vector<int64_t>{4, 0}));
    EXPECT_EQ(seen.texts, std::vector<std::string>{"Echoing selection..."});
    EXPECT_EQ(endedWith, &context);
}

TEST_F(Services, DialogServices)
{
    context.registerDialog = hostRegister;
    context.dialogHook = hostHook;
    context.startPreview = hostStartPreview;
    context.editValue = hostEditValue;
    HWND dialog = reinterpret_cast<HWND>(intptr_t(0x5678));

    // The fake hook would answer 1 to this message, so 0 can only come from the path without a
    // context.
    EXPECT_EQ(dialogHook(nullptr, dialog, 0x0111, 1, 2), 0);
    EXPECT_TRUE(seen.calls.empty()) << "no context: the hook is not called";

    registerDialog(&context, dialog);
    EXPECT_EQ(dialogHook(&context, dialog, 0x0111, 3, 4), 1);
    // The second number arrives as 4: the upper half of 0x10004 is dropped on the way, while 32
    // passes unchanged.
    startPreview(&context, 32, 0x10004);
    double value = 0;
    editValue(&context, dialog, 0x0300006E, 1.0, 100.0, &value);

    ASSERT_EQ(seen.calls.size(), 4u);
    EXPECT_EQ(seen.calls[0], (std::vector<int64_t>{5, 0x5678, 0}));
    EXPECT_EQ(seen.calls[1], (std::vector<int64_t>{6, 0x0111, 3, 4}));
    EXPECT_EQ(seen.calls[2], (std::vector<int64_t>{7, 32, 4}));
    EXPECT_EQ(seen.calls[3], (std::vector<int64_t>{8, 0x0300006E, 1, 100}));
    EXPECT_EQ(value, 12.5);
}

}  // namespace
