// A plug-in library loaded the way the host loads it: its eight entry points
// resolved by ordinal, its query record filled once.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/xfm.h"

namespace xfm {

struct FactoryPreset {
    std::string section;
    std::string line;
};

class Library {
public:
    explicit Library(const std::filesystem::path &path);
    ~Library();
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;

    HMODULE module() const { return module_; }
    const std::filesystem::path &path() const { return path_; }
    const XfmQueryInfo &info() const { return info_; }
    int32_t queryResult() const { return queryResult_; }

    // The export with this ordinal, or null when the library has none.
    FARPROC exportByOrdinal(int ordinal) const;
    FARPROC exportByName(const char *name) const;

    // XfmDefaultPresets in mode 0 and in mode 1.
    std::string presetSection() const;
    std::vector<FactoryPreset> factoryPresets() const;
    // The line of the factory preset with this name (the last one, should
    // two share it), or nothing.
    std::optional<std::string> factoryPreset(std::string_view name) const;

    XfmQueryFn query = nullptr;
    XfmContextFn init = nullptr;
    XfmSetupFn setup = nullptr;
    XfmContextFn run = nullptr;
    XfmContextFn destroy = nullptr;
    XfmUpdateFn update = nullptr;
    XfmDefaultPresetsFn defaultPresets = nullptr;
    XfmDialogProcFn dialogProc = nullptr;

private:
    std::filesystem::path path_;
    HMODULE module_ = nullptr;
    XfmQueryInfo info_{};
    int32_t queryResult_ = 0;
};

// Where a plug-in NAME.xfm is found: the directories on XFM_PATH, then the
// running program's directory and its parent. Throws when it is nowhere.
std::filesystem::path findPlugin(std::string_view name);

// The directory of the running program.
std::filesystem::path programDirectory();

}  // namespace xfm
