#include "tests/support.h"

#include <map>
#include <memory>

namespace xfm::test {

const Library &plugin(std::string_view name)
{
    static std::map<std::string, std::unique_ptr<Library>, std::less<>> loaded;
    auto found = loaded.find(name);
    if (found == loaded.end())
        found = loaded.emplace(std::string(name), std::make_unique<Library>(findPlugin(name))).first;
    return *found->second;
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
