// The host's preset lines: layouts from any type and membership strings,
// any line applied to any block. A line is either refused with a
// PresetError and the block left as it was, or taken whole: then every real
// it wrote is finite, the fields outside the preset keep their bits, and
// the line the block gives back reads in to the same bits. Field values
// alone parse to a value that prints and parses back unchanged. The same
// lines go through a plug-in's own settings block as the host applies them.
#include <cmath>
#include <cstring>
#include <memory>

#include "driver/instance.h"
#include "driver/presets.h"
#include "platform/testing.h"
#include "tests/fuzz/check.h"
#include "tests/fuzz/input.h"
#include "tools/fields.h"

namespace xfm::fuzz {
namespace {

std::vector<std::unique_ptr<Library>> plugins;

bool sameValue(const FieldValue &a, const FieldValue &b)
{
    if (a.index() != b.index())
        return false;
    if (std::holds_alternative<int32_t>(a))
        return std::get<int32_t>(a) == std::get<int32_t>(b);
    const double x = std::get<double>(a), y = std::get<double>(b);
    return std::memcmp(&x, &y, sizeof x) == 0;
}

void fieldValue(const std::string &text)
{
    for (char type : {'l', 'd'}) {
        FieldValue value;
        try {
            value = parseFieldValue(type, text);
        } catch (const PresetError &) {
            continue;
        }
        if (type == 'd')
            FUZZ_CHECK(std::isfinite(std::get<double>(value)), "'%s' parsed to a non-finite real", text.c_str());
        const std::string printed = formatFieldValue(value);
        FUZZ_CHECK(sameValue(parseFieldValue(type, printed), value), "'%s' printed as '%s' reads back differently",
                   text.c_str(), printed.c_str());
    }
}

void lineOnBlock(const SettingsLayout &layout, std::vector<std::byte> block, const std::string &line)
{
    const auto before = block;
    try {
        applyPreset(layout, block, line);
    } catch (const PresetError &) {
        FUZZ_CHECK(block == before, "a refused line changed the block");
        return;
    }
    FUZZ_CHECK(block.size() >= layout.size(), "a line was applied to a block smaller than its layout");
    for (const auto &f : layout.fields()) {
        if (!f.inPreset)
            FUZZ_CHECK(std::memcmp(block.data() + f.offset, before.data() + f.offset, f.size()) == 0,
                       "field %zu outside the preset changed", f.index);
        else if (f.type == 'd')
            FUZZ_CHECK(std::isfinite(std::get<double>(readField(block, f))), "field %zu is not finite", f.index);
    }
    const PresetLine preset = splitPresetLine(line);
    const std::string again = presetLine(layout, block, preset.name);
    auto copy = before;
    try {
        applyPreset(layout, copy, again);
    } catch (const PresetError &error) {
        FUZZ_CHECK(false, "the block's own line '%s' is refused: %s", again.c_str(), error.what());
    }
    FUZZ_CHECK(copy == block, "the line '%s' does not give back the block of '%s'", again.c_str(), line.c_str());
}

}  // namespace
}  // namespace xfm::fuzz

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    for (const auto &name : xfm::tool::knownPlugins()) {
        try {
            xfm::fuzz::plugins.push_back(std::make_unique<xfm::Library>(xfm::findPlugin(name)));
        } catch (const std::exception &) {
            // not in this build
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace xfm;
    fuzz::Input in(data, size);
    const uint8_t choice = in.byte();
    const auto &plugins = fuzz::plugins;
    std::string types, mask;
    const Library *library = nullptr;
    if (!plugins.empty() && choice % 4 != 0) {
        library = plugins[choice % plugins.size()].get();
        types = library->info().paramTypes;
        mask = library->info().presetMask;
    } else {
        types = in.text(40);
        mask = in.text(40);
    }
    const std::size_t shortBy = in.byte() % 16 == 0 ? 1 + in.byte() % 8 : 0;
    std::vector<std::byte> block;
    for (std::size_t i = 0; i < 128; i++)
        block.push_back(std::byte(in.byte()));
    const std::string line = in.rest();

    fuzz::fieldValue(line);
    try {
        SettingsLayout layout(types, mask);
        block.resize(layout.size() >= shortBy ? layout.size() - shortBy : 0);
        fuzz::lineOnBlock(layout, block, line);
    } catch (const PresetError &) {
        // a layout the host refuses
    }

    if (library) {
        const long liveBefore = xfmLiveBlocks();
        {
            Instance instance(*library);
            instance.init();
            const auto before = instance.settingsBytes();
            try {
                instance.applyPreset(line);
            } catch (const PresetError &) {
                FUZZ_CHECK(instance.settingsBytes() == before, "a refused line changed the plug-in's settings");
            }
            FUZZ_CHECK(xfmLockedBlocks() == 0, "a block was left locked");
        }
        FUZZ_CHECK(xfmLiveBlocks() == liveBefore, "a block was left allocated");
    }
    return 0;
}
