#include "tests/support.h"

#include <map>
#include <memory>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace xfm::test {

const Library &plugin(std::string_view name)
{
    static std::map<std::string, std::unique_ptr<Library>, std::less<>> loaded;
    auto found = loaded.find(name);
    if (found == loaded.end())
        found = loaded.emplace(std::string(name), std::make_unique<Library>(findPlugin(name))).first;
    return *found->second;
}

FreshPlugin::FreshPlugin(std::string_view name)
{
    static int serial = 0;
#ifdef _WIN32
    unsigned long process = GetCurrentProcessId();
#else
    unsigned long process = static_cast<unsigned long>(getpid());
#endif
    path_ = std::filesystem::temp_directory_path() / (std::string(name) + "-fresh-" + std::to_string(process) +
                                                      "-" + std::to_string(++serial) + ".xfm");
    std::filesystem::copy_file(findPlugin(name), path_, std::filesystem::copy_options::overwrite_existing);
    library_ = std::make_unique<Library>(path_);
}

FreshPlugin::~FreshPlugin()
{
    library_.reset();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

std::vector<std::string> builtPlugins()
{
    std::vector<std::string> names;
    std::string_view list = XFM_BUILT_PLUGINS;
    while (!list.empty()) {
        auto comma = list.find(',');
        names.emplace_back(list.substr(0, comma));
        list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
    }
    return names;
}

}  // namespace xfm::test
