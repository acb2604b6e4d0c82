/*
 * Loads a plug-in library and keeps it loaded for the life of the object. The constructor resolves
 * the entry points before it calls query, and the destructor unloads the module, so the function
 * pointers are valid only in between. The preset functions call back into the library through
 * defaultPresets, and findPlugin turns a bare name into a path the constructor can take.
 */
#include "driver/library.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace xfm {

namespace {

// Throws on a missing ordinal, so no entry point is null once construction succeeds. Nothing
// checks that Fn matches the export's real signature; the caller must pick the right type.
template <class Fn>
Fn resolve(const Library &library, int ordinal)
{
    FARPROC proc = library.exportByOrdinal(ordinal);
    if (!proc)
        throw std::runtime_error(library.path().string() + ": no export with ordinal " +
                                 std::to_string(ordinal));
    return reinterpret_cast<Fn>(reinterpret_cast<void *>(proc));
}

}  // namespace

Library::Library(const std::filesystem::path &path) : path_(path)
{
    module_ = LoadLibraryA(path.string().c_str());
    if (!module_)
        throw std::runtime_error(path.string() + ": cannot be loaded as a plug-in library");
    // A constructor that throws never runs its destructor, so the module has to be freed here.
    try {
        query = resolve<XfmQueryFn>(*this, XFM_ORDINAL_QUERY);
        init = resolve<XfmContextFn>(*this, XFM_ORDINAL_INIT);
        setup = resolve<XfmSetupFn>(*this, XFM_ORDINAL_SETUP);
        run = resolve<XfmContextFn>(*this, XFM_ORDINAL_DO);
        destroy = resolve<XfmContextFn>(*this, XFM_ORDINAL_DESTROY);
        update = resolve<XfmUpdateFn>(*this, XFM_ORDINAL_UPDATE);
        defaultPresets = resolve<XfmDefaultPresetsFn>(*this, XFM_ORDINAL_DEFAULT_PRESETS);
        dialogProc = resolve<XfmDialogProcFn>(*this, XFM_ORDINAL_DIALOG_PROC);
    } catch (...) {
        FreeLibrary(module_);
        throw;
    }
    // The result is stored untested: construction succeeds whatever query returns.
    queryResult_ = query(&info_);
}

Library::~Library()
{
    FreeLibrary(module_);
}

FARPROC Library::exportByOrdinal(int ordinal) const
{
    // GetProcAddress recognises an ordinal by a zero high part in the pointer, so the ordinal must
    // fit 16 bits.
    return GetProcAddress(module_, MAKEINTRESOURCEA(ordinal));
}

FARPROC Library::exportByName(const char *name) const
{
    return GetProcAddress(module_, name);
}

std::string Library::presetSection() const
{
    char buffer[256] = {};
    defaultPresets(0, nullptr, reinterpret_cast<XfmHostValue>(buffer));
    return buffer;
}

namespace {

void XFM_CALL collectPreset(const char *section, const char *line, XfmHostValue hostValue)
{
    // hostValue carries the address of the vector in factoryPresets; the texts are copied into
    // strings during the call.
    auto *presets = reinterpret_cast<std::vector<FactoryPreset> *>(hostValue);
    presets->push_back({section, line});
}

}  // namespace

std::vector<FactoryPreset> Library::factoryPresets() const
{
    std::vector<FactoryPreset> presets;
    defaultPresets(1, collectPreset, reinterpret_cast<XfmHostValue>(&presets));
    return presets;
}

std::optional<std::string> Library::factoryPreset(std::string_view name) const
{
    std::optional<std::string> found;
    // There is no early exit, so a later match replaces an earlier one. The name is the text
    // before the first comma, compared exactly: "Warm,3,1" matches "Warm".
    for (auto &preset : factoryPresets())
        if (std::string_view(preset.line).substr(0, preset.line.find(',')) == name)
            found = std::move(preset.line);
    return found;
}

std::filesystem::path programDirectory()
{
#ifdef _WIN32
    char buffer[MAX_PATH * 4] = {};
    GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    return std::filesystem::path(buffer).parent_path();
#else
    return std::filesystem::canonical("/proc/self/exe").parent_path();
#endif
}

std::filesystem::path findPlugin(std::string_view name)
{
    std::string file = std::string(name) + ".xfm";
    std::vector<std::filesystem::path> directories;
#ifdef _WIN32
    constexpr char separator = ';';
#else
    constexpr char separator = ':';
#endif
    if (const char *list = std::getenv("XFM_PATH")) {
        std::string_view rest = list;
        while (!rest.empty()) {
            auto end = rest.find(separator);
            // Empty entries are skipped: with ':' as separator, "/a::/b" yields /a and /b.
            if (end != 0)
                directories.emplace_back(std::string(rest.substr(0, end)));
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 1);
        }
    }
    auto here = programDirectory();
    directories.push_back(here);
    directories.push_back(here.parent_path());
    for (const auto &directory : directories) {
        auto candidate = directory / file;
        // With an error code, an unreadable directory counts as a miss and the search goes on.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
    }
    throw std::runtime_error("plug-in '" + std::string(name) + "' not found (looked for " + file +
                             " on XFM_PATH and beside the program)");
}

}  // namespace xfm
