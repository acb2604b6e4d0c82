#include "tests/dialog_support.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

#ifndef _WIN32
#  include "platform/dialog_testing.h"
#endif

namespace xfm::test {

DialogRun runDialog(std::string_view name, int16_t channels, const std::function<void(Instance &)> &prepare,
                    int32_t flagsAdded, const std::vector<DialogDriver::Step> &steps,
                    const std::function<void(int32_t, Instance &, DialogDriver &)> &check)
{
    Instance instance(plugin(name), channels);
    EXPECT_EQ(instance.init(), 1);
    prepare(instance);
    // A copy is altered, so the added flags stay out of the library's own info. The context keeps
    // a pointer to this local, which therefore has to outlive the run.
    XfmQueryInfo info = instance.library().info();
    info.flags |= flagsAdded;
    instance.context().queryInfo = &info;

#ifndef _WIN32
    // Counted after the instance is set up, so that only what the dialog itself allocates can make
    // a difference.
    long blocks = xfmLiveBlocks();
#endif
    DialogDriver driver(instance);
    int32_t result = driver.run(steps);
    EXPECT_FALSE(driver.leftOpen()) << "the script ended with the dialog open";
#ifndef _WIN32
    EXPECT_EQ(xfmLiveBlocks(), blocks) << "the dialog's state is freed with its window";
    EXPECT_EQ(xfmLockedBlocks(), 0);
#endif
    // The message may call front() on the list because the streamed part is evaluated only when
    // the expectation fails, and then the list is not empty.
    if (channels == 2) {
        EXPECT_TRUE(driver.refused.empty()) << driver.refused.front();
    }
    EXPECT_EQ(instance.settingsBlock().lockCount(), 0u) << "the settings are released";
    // Called while instance and driver are still alive, since the outcome handed to a scenario's
    // check holds references to both.
    check(result, instance, driver);
    return {result, instance.settingsBytes()};
}

namespace {

// Reads a DLGTEMPLATE resource front to back with one cursor, at_, so the order of the reads is
// the format itself. Reads past the end yield zeros but still advance the cursor, which lets
// read() detect a truncated template once at the end.
class TemplateReader {
public:
    TemplateReader(const unsigned char *data, std::size_t size) : data_(data), size_(size) {}

    DialogTemplateData read()
    {
        DialogTemplateData d;
        d.style = dword();
        dword();
        WORD count = word();
        d.x = short(word()), d.y = short(word()), d.cx = short(word()), d.cy = short(word());
        // The menu and the window class are variable in length, so they are parsed merely to reach
        // the caption.
        nameOrOrdinal();
        nameOrOrdinal();
        d.caption = string();
        if (d.style & DS_SETFONT) {
            d.pointSize = word();
            d.font = string();
        }
        for (WORD i = 0; i < count; i++) {
            // Each item starts on a 4-byte boundary counted from the start of the template: offset
            // 70 becomes 72, and 72 stays.
            at_ = (at_ + 3) & ~std::size_t(3);
            TemplateItem item;
            item.style = dword();
            dword();
            item.x = short(word()), item.y = short(word()), item.cx = short(word()), item.cy = short(word());
            // The id is read unsigned, so a control numbered -1 appears as 0xFFFF, the value the
            // expected tables use.
            item.id = word();
            item.className = nameOrOrdinal(&item.classAtom);
            item.text = nameOrOrdinal();
            at_ += word();
            d.items.push_back(item);
        }
        EXPECT_LE(at_, size_);
        return d;
    }

private:
    WORD word()
    {
        WORD w = 0;
        if (at_ + 2 <= size_)
            std::memcpy(&w, data_ + at_, 2);
        at_ += 2;
        return w;
    }
    DWORD dword()
    {
        // The low word gets its own statement because the operands of | have no fixed order of
        // evaluation. Words 0x00C0 then 0x90C8 give 0x90C800C0.
        DWORD low = word();
        return low | DWORD(word()) << 16;
    }
    std::string string()
    {
        std::string s;
        for (WORD c; (c = word()) != 0 && at_ <= size_;)
            s += char(c);
        return s;
    }
    // A leading 0xFFFF means a numeric value follows instead of text; the name is then empty and
    // the number goes to ordinal if the caller wants it. An absent name is a lone zero word, which
    // string() consumes as an empty string.
    std::string nameOrOrdinal(WORD *ordinal = nullptr)
    {
        if (at_ + 2 <= size_ && data_[at_] == 0xFF && data_[at_ + 1] == 0xFF) {
            at_ += 2;
            WORD value = word();
            if (ordinal)
                *ordinal = value;
            return {};
        }
        return string();
    }

    const unsigned char *data_;
    std::size_t size_, at_ = 0;
};

}  // namespace

DialogTemplateData dialogTemplate(std::string_view name)
{
    HMODULE module = plugin(name).module();
    HRSRC found = FindResourceExA(module, RT_DIALOG, MAKEINTRESOURCEA(500), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    // An empty template is returned here, which expectTemplate then reports through its style
    // check.
    if (!found)
        return {};
    auto *data = static_cast<const unsigned char *>(LockResource(LoadResource(module, found)));
    return TemplateReader(data, SizeofResource(module, found)).read();
}

void expectTemplate(const DialogTemplateData &d, const char *caption, short cx, short cy,
                    const std::vector<ExpectedControl> &controls)
{
    EXPECT_EQ(d.style, 0x90C800C0u);
    EXPECT_EQ(d.caption, caption);
    EXPECT_EQ(d.font, "MS Sans Serif");
    EXPECT_EQ(d.pointSize, 8);
    EXPECT_EQ(d.x, 73);
    EXPECT_EQ(d.y, 38);
    EXPECT_EQ(d.cx, cx);
    EXPECT_EQ(d.cy, cy);
    EXPECT_EQ(d.items.size(), controls.size()) << "nothing more than the table";

    for (const ExpectedControl &e : controls) {
        auto found = std::find_if(d.items.begin(), d.items.end(), [&](const TemplateItem &item) {
            // Unnumbered labels all share 0xFFFF, so the id alone would match the first of them
            // for every entry.
            return item.id == e.id && (e.id != 0xFFFF || (item.text == e.text && item.x == e.x && item.y == e.y));
        });
        // ASSERT leaves this function at the first missing control, before the end iterator could
        // be dereferenced; the entries after it go unchecked.
        ASSERT_NE(found, d.items.end()) << e.id << " " << e.text;
        const TemplateItem &item = *found;
        SCOPED_TRACE(std::to_string(e.id) + " " + e.text);
        EXPECT_EQ(item.text, e.text);
        EXPECT_EQ(item.x, e.x);
        EXPECT_EQ(item.y, e.y);
        if (e.cx) {
            EXPECT_EQ(item.cx, e.cx);
            EXPECT_EQ(item.cy, e.cy);
        }
        EXPECT_TRUE(item.style & WS_VISIBLE);
        EXPECT_EQ(item.style & e.styleBits, e.styleBits);
        // The button type is a number in the low four bits, not a set of flags, so it is compared
        // whole: BS_AUTOCHECKBOX is 3, which also contains the bits of 1 and 2.
        DWORD type = item.style & 0xF;
        switch (e.kind) {
        case ControlKind::Push:
        case ControlKind::DefaultPush:
        case ControlKind::Check:
        case ControlKind::Radio:
        case ControlKind::Group: {
            EXPECT_TRUE(item.classAtom == 0x80 || item.className == "Button");
            static const std::pair<ControlKind, DWORD> types[] = {
                {ControlKind::Push, BS_PUSHBUTTON}, {ControlKind::DefaultPush, BS_DEFPUSHBUTTON},
                {ControlKind::Check, BS_AUTOCHECKBOX}, {ControlKind::Radio, BS_AUTORADIOBUTTON},
                {ControlKind::Group, BS_GROUPBOX}};
            for (const auto &[kind, bits] : types) {
                if (kind == e.kind) {
                    EXPECT_EQ(type, bits);
                }
            }
            break;
        }
        case ControlKind::Label:
            EXPECT_TRUE(item.classAtom == 0x82 || item.className == "Static");
            break;
        case ControlKind::Frame:
            EXPECT_TRUE(item.classAtom == 0x82 || item.className == "Static");
            EXPECT_EQ(item.style & 0xFFFF, 0x1008u) << "grey frame, sunken";
            break;
        case ControlKind::Bar:
            EXPECT_TRUE(item.classAtom == 0x84 || item.className == "ScrollBar");
            EXPECT_EQ(item.style & SBS_VERT, 0u) << "horizontal";
            break;
        case ControlKind::VerticalBar:
            EXPECT_TRUE(item.classAtom == 0x84 || item.className == "ScrollBar");
            EXPECT_EQ(item.style & SBS_VERT, DWORD(SBS_VERT)) << "vertical";
            break;
        case ControlKind::Edit:
            EXPECT_TRUE(item.classAtom == 0x81 || item.className == "Edit");
            EXPECT_TRUE(item.style & ES_AUTOHSCROLL);
            break;
        case ControlKind::Trackbar: {
            std::string name = item.className;
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            EXPECT_EQ(name, TRACKBAR_CLASSA) << "class names are compared without case";
            break;
        }
        }
    }
}

void expectCleanStartFailures(std::string_view name)
{
#ifdef _WIN32
    (void)name;
    GTEST_SKIP() << "needs the platform stand-in";
#else
    const struct {
        const char *what;
        void (*fail)(int);
        // Which call fails, counted from the moment the fault is armed: the first lock is the
        // state's, the second the settings'.
        int n;
    } faults[] = {
        {"state cannot be allocated", xfmFailAllocation, 1},
        {"state cannot be locked", xfmFailLock, 1},
        {"settings cannot be locked", xfmFailLock, 2},
    };
    for (const auto &fault : faults) {
        SCOPED_TRACE(fault.what);
        Instance instance(plugin(name));
        ASSERT_EQ(instance.init(), 1);
        auto before = instance.settingsBytes();
        long blocks = xfmLiveBlocks(), windows = xfmLiveWindows();
        DialogDriver driver(instance);
        // Armed only after the instance and driver exist, so that their own allocations and locks
        // cannot use up the fault.
        fault.fail(fault.n);
        // The step matters only if the dialog opens after all: it closes it, and the result check
        // then fails.
        int32_t result = driver.run({[](DialogDriver &d) { d.click(ID_OK); }});
        // Disarmed before the checks, so a fault that was never reached cannot strike the next
        // round.
        xfmFailAllocation(0), xfmFailLock(0);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(xfmLiveBlocks(), blocks);
        EXPECT_EQ(xfmLockedBlocks(), 0);
        EXPECT_EQ(xfmLiveWindows(), windows);
        EXPECT_TRUE(instance.calls.empty()) << describe(instance.calls.front());
        EXPECT_EQ(instance.settingsBytes(), before);
    }
#endif
}

#ifdef _WIN32
void saveScreenshot(HWND window, const std::string &path)
{
    // Repaints at once, children and frame included, because the picture is copied from the screen
    // and not drawn by the window into the bitmap.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    RECT rect;
    GetWindowRect(window, &rect);
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    // GetDIBits requires that the bitmap is not selected into a device context.
    SelectObject(memory, old);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    // A positive height asks for rows from the bottom up, the usual BMP order, so the pixels can
    // be written unchanged.
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // BMP rows are padded to a multiple of four bytes: 101 pixels take 303 bytes and a stride of
    // 304.
    int stride = (width * 3 + 3) & ~3;
    std::vector<char> pixels(std::size_t(stride) * height);
    // The bare header can stand in for a BITMAPINFO because 24-bit pixels need no colour table.
    GetDIBits(memory, bitmap, 0, UINT(height), pixels.data(), reinterpret_cast<BITMAPINFO *>(&header), DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = DWORD(file.bfOffBits + pixels.size());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(&file), sizeof file);
    out.write(reinterpret_cast<const char *>(&header), sizeof header);
    out.write(pixels.data(), std::streamsize(pixels.size()));
}

void screenshotDialog(std::string_view name, std::string_view presetLine)
{
    const char *directory = std::getenv("XFM_SCREENSHOTS");
    if (!directory)
        GTEST_SKIP() << "XFM_SCREENSHOTS names no directory";
    std::string path = std::string(directory) + "\\" + std::string(name) + ".bmp";
    Instance instance(plugin(name));
    instance.init();
    instance.applyPreset(presetLine);
    DialogDriver driver(instance);
    driver.run({
        [](DialogDriver &d) { d.previewNotice(3); },
        [&](DialogDriver &d) {
            // Runs after the preview notice has been handled, and fixes the focus on OK before the
            // picture is taken. The dialog must stay open until this step returns, so cancelling
            // is a step of its own.
            SetFocus(d.item(ID_OK));
            saveScreenshot(d.dialog(), path);
        },
        [](DialogDriver &d) { d.click(ID_CANCEL); },
    });
    EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}
#endif

}  // namespace xfm::test
