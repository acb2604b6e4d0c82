// The resources the host shows: the toolbar picture and the version block.
#include "tests/support.h"

#ifdef _WIN32

#include <windows.h>

#include <algorithm>

namespace xfm::test {
namespace {

// Checks the toolbar bitmap and the version resource of the built plug-ins against a table of
// expected values. The table is first cut down to the plug-ins that were built, and each row left
// becomes one test, named after its plug-in. The test loads the file as plain data to look at the
// bitmap and releases it, then reads the version block by path, so the two halves share nothing
// but that path. The code exists on Windows builds only.
struct Expected {
    const char *name;
    const char *description;  // FileDescription
    WORD fileVersion[4];
    WORD productVersion[4];
    int iconWidth;
};

class Resources : public testing::TestWithParam<Expected> {};

// The query yields a pointer into data, so the text is copied out. A key that is not there gives
// "<missing>", while a key with an empty value gives an empty string and so still counts as
// present.
std::string versionString(const std::vector<char> &data, const char *key)
{
    char *value = nullptr;
    UINT length = 0;
    std::string path = std::string("\\StringFileInfo\\040904b0\\") + key;
    if (!VerQueryValueA(data.data(), path.c_str(), reinterpret_cast<void **>(&value), &length))
        return "<missing>";
    // For a string value the length includes the closing null: "abc" reports 4 and three
    // characters are kept. Zero is not reduced, because the unsigned length would wrap to a huge
    // count.
    return std::string(value, length ? length - 1 : 0);
}

TEST_P(Resources, CarriesItsPictureAndVersionBlock)
{
    const Expected e = GetParam();
    std::string path = findPlugin(e.name).string();

    // Loading as a data file runs no plug-in code and resolves no imports; the resources are all
    // this test needs.
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    HRSRC found = FindResourceExA(module, MAKEINTRESOURCEA(2) /* RT_BITMAP */, "TOOLBARICON",
                                  MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    ASSERT_NE(found, nullptr) << "TOOLBARICON bitmap in US English";
    // The pointer leads into the loaded module, so the header has to be checked before
    // FreeLibrary.
    auto *header = static_cast<const BITMAPINFOHEADER *>(LockResource(LoadResource(module, found)));
    EXPECT_EQ(header->biWidth, e.iconWidth);
    EXPECT_EQ(header->biHeight, 20);
    EXPECT_EQ(header->biBitCount, 4) << "16 colours";
    FreeLibrary(module);

    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> data(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, data.data()));
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void **>(&fixed), &length));
    // Each DWORD holds two version parts, the first in the high half: {1, 2, 0, 0} gives
    // 0x00010002 here and 0 in the low DWORD.
    EXPECT_EQ(fixed->dwFileVersionMS, DWORD(e.fileVersion[0] << 16 | e.fileVersion[1]));
    EXPECT_EQ(fixed->dwFileVersionLS, DWORD(e.fileVersion[2] << 16 | e.fileVersion[3]));
    EXPECT_EQ(fixed->dwProductVersionMS, DWORD(e.productVersion[0] << 16 | e.productVersion[1]));
    EXPECT_EQ(fixed->dwProductVersionLS, DWORD(e.productVersion[2] << 16 | e.productVersion[3]));
    EXPECT_EQ(fixed->dwFileOS, 0x40004u);
    EXPECT_EQ(fixed->dwFileType, DWORD(VFT_DLL));

    std::string file = std::string(e.name) + ".xfm";
    // The display name is the description up to its first space: "Corvane v1.2" gives "Corvane".
    std::string display = std::string(e.description).substr(0, std::string(e.description).find(' '));
    EXPECT_EQ(versionString(data, "FileDescription"), e.description);
    EXPECT_EQ(versionString(data, "InternalName"), file);
    EXPECT_EQ(versionString(data, "OriginalFilename"), file);
    EXPECT_EQ(versionString(data, "Comments"), display + " Plug In for the host wave editor");
    // These strings only have to be present; their text is not compared.
    for (const char *key : {"CompanyName", "FileVersion", "LegalCopyright", "LegalTrademarks",
                            "PrivateBuild", "ProductName", "ProductVersion", "SpecialBuild"})
        EXPECT_NE(versionString(data, key), "<missing>") << key;
}

const Expected kExpected[] = {
    {"corvane", "Corvane v1.2", {1, 2, 0, 0}, {1, 2, 0, 0}, 21},
    {"pulsane", "Pulsane v1.0", {1, 0, 0, 0}, {1, 0, 0, 0}, 20},
    {"duvetta", "Duvetta v1.0", {1, 0, 0, 0}, {1, 0, 0, 0}, 20},
    {"glistra", "Glistra v1.1", {1, 1, 0, 0}, {1, 1, 0, 0}, 20},
    {"framlet", "Framlet v1.0", {1, 0, 0, 0}, {1, 0, 0, 9}, 20},
};

std::vector<Expected> builtExpectations()
{
    std::vector<Expected> built;
    auto names = builtPlugins();
    for (const auto &e : kExpected)
        if (std::find(names.begin(), names.end(), e.name) != names.end())
            built.push_back(e);
    return built;
}

INSTANTIATE_TEST_SUITE_P(Plugins, Resources, testing::ValuesIn(builtExpectations()),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xfm::test

#endif
