// The names a person uses for each plug-in's settings fields. The host
// interface carries only their types; these names are the command line's.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xfm::tool {

struct FieldName {
    const char *name;
    const char *meaning;
};

// A plug-in's field names in settings order; empty for an unknown plug-in.
std::span<const FieldName> fieldNames(std::string_view plugin);

// The names of the plug-ins the tool knows, in menu order.
const std::vector<std::string> &knownPlugins();

}  // namespace xfm::tool
