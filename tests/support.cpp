/*
 * Loads plug-ins for the tests in two ways: plugin() keeps one shared Library per name until the
 * program ends, while FreshPlugin loads a temporary copy of the file for its own lifetime.
 */
#include "tests/support.h"

#include <map>
#include <memory>

#include "host/catalogue.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace xfm::test {

const Library &plugin(std::string_view name)
{
    static std::map<std::string, std::unique_ptr<Library>, std::less<>> loaded;
    auto found = loaded.find(name);
    // The Library is built before the entry goes in, so a load that throws leaves nothing cached.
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
    // Process id and serial keep copies apart, as in name-fresh-4711-1.xfm; a path already loaded
    // would give the same module and its old state.
    path_ = std::filesystem::temp_directory_path() / (std::string(name) + "-fresh-" + std::to_string(process) +
                                                      "-" + std::to_string(++serial) + ".xfm");
    std::filesystem::copy_file(findPlugin(name), path_, std::filesystem::copy_options::overwrite_existing);
    library_ = std::make_unique<Library>(path_);
}

FreshPlugin::~FreshPlugin()
{
    // Unloaded first, since Windows does not delete a loaded module. The error code keeps a failed
    // removal from throwing out of the destructor.
    library_.reset();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

std::vector<std::string> builtPlugins()
{
    std::vector<std::string> names;
    for (int i = 0; i < xfmCatalogueCount; i++)
        names.emplace_back(xfmCatalogue[i].name);
    return names;
}

}  // namespace xfm::test
