#include "tools/layouts.h"

#include <string>

#include "host/catalogue.h"
#include "tools/audio_file.h"

namespace xfm::tool {

namespace {

// What a plug-in processes, as "PLUGIN processes ..." says it.
std::string says(int fewest, int most)
{
    if (most == CATALOGUE_ANY_CHANNELS)
        return "any number of channels";
    if (fewest == 1 && most == 2)
        return "mono or stereo";
    return fewest == 1 ? "mono only" : "stereo only";
}

}  // namespace

void checkChannels(std::string_view plugin, int channels, const std::filesystem::path &file)
{
    // What the host interface carries (its format words name mono and
    // stereo), for a plug-in the catalogue does not know.
    int fewest = 1, most = 2;
    if (const CataloguePlugin *entry = findCataloguePlugin(std::string(plugin).c_str())) {
        fewest = entry->fewestChannels;
        most = entry->mostChannels;
    }
    if (channels < fewest || channels > most)
        throw ToolError(file.string() + ": has " + std::to_string(channels) +
                        (channels == 1 ? " channel; " : " channels; ") + std::string(plugin) + " processes " +
                        says(fewest, most));
}

}  // namespace xfm::tool
