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

}  // namespace xfm::test
