#include "tools/layouts.h"

#include <climits>
#include <string>

#include "tools/audio_file.h"

namespace xfm::tool {

namespace {

struct Layouts {
    const char *plugin;
    int fewest, most;  // channels
    const char *says;  // in "PLUGIN processes ..."
};

constexpr Layouts kLayouts[] = {
    {"corvane", 1, 2, "mono or stereo"},
    {"pulsane", 1, 2, "mono or stereo"},
    {"duvetta", 2, 2, "stereo only"},
    {"glistra", 1, 2, "mono or stereo"},
    {"framlet", 1, INT_MAX, "any number of channels"},  // trims by bytes, touches no sample
};

// What the host interface carries (its format words name mono and stereo).
constexpr Layouts kOtherPlugins = {"", 1, 2, "mono or stereo"};

}  // namespace

void checkChannels(std::string_view plugin, int channels, const std::filesystem::path &file)
{
    const Layouts *layouts = &kOtherPlugins;
    for (const auto &entry : kLayouts)
        if (plugin == entry.plugin)
            layouts = &entry;
    if (channels < layouts->fewest || channels > layouts->most)
        throw ToolError(file.string() + ": has " + std::to_string(channels) +
                        (channels == 1 ? " channel; " : " channels; ") + std::string(plugin) + " processes " +
                        layouts->says);
}

}  // namespace xfm::tool
