// The channel counts each plug-in processes, as its catalogue entry says
// (host/catalogue.h). Material with another count would come back unchanged
// (duvetta hands mono back untouched, the engines process nothing beyond
// stereo), so the tool refuses it before it writes anything.
#pragma once

#include <filesystem>
#include <string_view>

namespace xfm::tool {

// Throws ToolError (one line, naming FILE) unless PLUGIN processes material
// with this many channels.
void checkChannels(std::string_view plugin, int channels, const std::filesystem::path &file);

}  // namespace xfm::tool
