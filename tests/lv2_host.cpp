/*
 * Loads one LV2 bundle into a lilv world, reads plug-ins and presets from its graph, and drives
 * plug-in instances over memory that the host owns. Control and transport ports are connected
 * once, at construction, so setting a control only writes a float that the plug-in reads through
 * its pointer. Audio ports are connected later, by run() to buffers of its own or by
 * connectAudio() to the caller's. Both ways of running fill the transport sequence first, then
 * call the plug-in. As run()'s buffers end with the call, connectAudio() must come again before
 * the next runConnected().
 */
#include "tests/lv2_host.h"

#include <lv2/atom/atom.h>
#include <lv2/presets/presets.h>

#include <stdexcept>

#include "driver/library.h"

namespace xfm::test {

namespace {

// Frees a node lilv handed over.
struct Node {
    LilvNode *node;
    explicit Node(LilvNode *n) : node(n) {}
    ~Node() { lilv_node_free(node); }
    // A copy would free the same node twice.
    Node(const Node &) = delete;
    Node &operator=(const Node &) = delete;
    operator const LilvNode *() const { return node; }
};

}  // namespace

std::filesystem::path lv2Bundle()
{
    return programDirectory().parent_path() / "xfm.lv2";
}

Lv2World::Lv2World() : world_(lilv_world_new())
{
    // lilv takes a bundle's URI with its trailing slash, as the directory against which the files
    // in its manifest are resolved.
    const std::string path = lv2Bundle().string() + "/";
    Node bundle(lilv_new_file_uri(world_, nullptr, path.c_str()));
    // Only this bundle is loaded, not the LV2 path, so plug-ins installed on the machine do not
    // show up in pluginUris().
    lilv_world_load_bundle(world_, bundle);
}

Lv2World::~Lv2World()
{
    lilv_world_free(world_);
}

std::vector<std::string> Lv2World::pluginUris() const
{
    std::vector<std::string> uris;
    const LilvPlugins *plugins = lilv_world_get_all_plugins(world_);
    LILV_FOREACH (plugins, i, plugins)
        uris.emplace_back(lilv_node_as_uri(lilv_plugin_get_uri(lilv_plugins_get(plugins, i))));
    return uris;
}

const LilvPlugin *Lv2World::plugin(const std::string &uri) const
{
    Node node(lilv_new_uri(world_, uri.c_str()));
    // The plug-in belongs to the world and is valid as long as the world is; the caller frees
    // nothing.
    const LilvPlugin *plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), node);
    if (!plugin)
        throw std::runtime_error("no LV2 plug-in " + uri + " in " + lv2Bundle().string());
    return plugin;
}

// Read from the graph as a host reads them: each preset's label and its
// port values.
std::vector<Lv2Preset> Lv2World::presets(const std::string &uri) const
{
    Node presetClass(lilv_new_uri(world_, LV2_PRESETS__Preset));
    Node label(lilv_new_uri(world_, LILV_NS_RDFS "label"));
    Node port(lilv_new_uri(world_, LV2_CORE__port));
    Node symbol(lilv_new_uri(world_, LV2_CORE__symbol));
    Node value(lilv_new_uri(world_, LV2_PRESETS__value));
    std::vector<Lv2Preset> presets;
    LilvNodes *related = lilv_plugin_get_related(plugin(uri), presetClass);
    LILV_FOREACH (nodes, i, related) {
        const LilvNode *preset = lilv_nodes_get(related, i);
        // The bundle's manifest need only name a preset. Its label and ports may stand in a file
        // of their own, which this call reads into the graph before the queries below.
        lilv_world_load_resource(world_, preset);
        Lv2Preset p;
        p.uri = lilv_node_as_uri(preset);
        Node name(lilv_world_get(world_, preset, label, nullptr));
        // A preset without a label is kept, with an empty one.
        p.label = name.node ? lilv_node_as_string(name) : "";
        LilvNodes *ports = lilv_world_find_nodes(world_, preset, port, nullptr);
        LILV_FOREACH (nodes, j, ports) {
            const LilvNode *portNode = lilv_nodes_get(ports, j);
            Node portSymbol(lilv_world_get(world_, portNode, symbol, nullptr));
            Node portValue(lilv_world_get(world_, portNode, value, nullptr));
            // A port that lacks its symbol or its value is skipped.
            if (portSymbol.node && portValue.node)
                p.values[lilv_node_as_string(portSymbol)] = lilv_node_as_float(portValue);
        }
        lilv_nodes_free(ports);
        presets.push_back(std::move(p));
    }
    lilv_nodes_free(related);
    return presets;
}

Lv2Instance::Lv2Instance(const Lv2World &world, const std::string &uri, double sampleRate, bool mapUrids)
{
    // Room for the most that queue() ever assigns, so that queueing does not allocate later.
    queued_.reserve(kMostQueued);
    const LilvPlugin *plugin = world.plugin(uri);
    LilvWorld *w = world.world();
    Node atomPort(lilv_new_uri(w, LV2_ATOM__AtomPort));
    Node audio(lilv_new_uri(w, LV2_CORE__AudioPort));
    Node input(lilv_new_uri(w, LV2_CORE__InputPort));
    Node control(lilv_new_uri(w, LV2_CORE__ControlPort));
    const uint32_t ports = lilv_plugin_get_num_ports(plugin);
    // Sized once for all ports and never resized: the plug-in keeps pointers to these elements,
    // which a reallocation would leave dangling.
    controls_.assign(ports, 0.0f);
    std::vector<float> defaults(ports);
    // lilv gives NaN for a port without a default, audio ports among them, so only control ports
    // take their value from here.
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    for (uint32_t p = 0; p < ports; p++) {
        const LilvPort *port = lilv_plugin_get_port_by_index(plugin, p);
        // Ports are visited by index, so inputs_[c] and outputs_[c] are the c-th audio input and
        // output in the plug-in's own order.
        if (lilv_port_is_a(plugin, port, audio)) {
            (lilv_port_is_a(plugin, port, input) ? inputs_ : outputs_).push_back(p);
        } else if (lilv_port_is_a(plugin, port, control)) {
            controls_[p] = defaults[p];
            controlIndex_[lilv_node_as_string(lilv_port_get_symbol(plugin, port))] = p;
        } else if (lilv_port_is_a(plugin, port, atomPort) && lilv_port_is_a(plugin, port, input)) {
            transportPort_ = int(p);
        }
    }
    instance_ = lilv_plugin_instantiate(plugin, sampleRate, mapUrids ? urids_->features() : nullptr);
    if (!instance_)
        throw std::runtime_error("cannot instantiate " + uri);
    for (const auto &[symbol, index] : controlIndex_)
        lilv_instance_connect_port(instance_, index, &controls_[index]);
    // Connected with or without urid:map. The writer already holds a valid empty sequence and its
    // buffer never moves, so this one connection serves every run.
    if (hasTransport())
        lilv_instance_connect_port(instance_, uint32_t(transportPort_), transport_.sequence());
    lilv_instance_activate(instance_);
}

Lv2Instance::~Lv2Instance()
{
    if (instance_) {
        lilv_instance_deactivate(instance_);
        lilv_instance_free(instance_);
    }
}

// Heard from the next run on; the value is passed as it is, without a check against the port's
// range.
void Lv2Instance::set(const std::string &symbol, float value)
{
    auto found = controlIndex_.find(symbol);
    if (found == controlIndex_.end())
        throw std::runtime_error("no control " + symbol);
    controls_[found->second] = value;
}

void Lv2Instance::set(const std::map<std::string, float> &values)
{
    // Goes in the order of the symbols and stops at the first unknown one, which throws: those
    // before it are set by then, those after it are not.
    for (const auto &[symbol, value] : values)
        set(symbol, value);
}

void Lv2Instance::reactivate()
{
    lilv_instance_deactivate(instance_);
    lilv_instance_activate(instance_);
}

void Lv2Instance::connectAudio(const std::vector<float *> &inputs, const std::vector<float *> &outputs)
{
    // Both lists need at least channels() buffers, and the plug-in needs as many audio outputs as
    // inputs. The plug-in gets the bare pointers, so the buffers must last through every
    // runConnected() that follows.
    for (std::size_t c = 0; c < inputs_.size(); c++) {
        lilv_instance_connect_port(instance_, inputs_[c], inputs[c]);
        lilv_instance_connect_port(instance_, outputs_[c], outputs[c]);
    }
}

void Lv2Instance::runConnected(uint32_t frames)
{
    transport_.write(queued_, 0, frames);
    // The positions serve one run only, even those past its end, which were not sent. Clearing
    // keeps the reserved capacity.
    queued_.clear();
    lilv_instance_run(instance_, frames);
}

std::vector<float> Lv2Instance::run(const std::vector<float> &frames, int blockFrames,
                                    const std::vector<Lv2Position> &positions)
{
    // Needs at least one audio input and a blockFrames above 0. Samples beyond the last whole
    // frame are not run, and their places in the output stay 0.
    const std::size_t channels = inputs_.size(), total = frames.size() / channels;
    std::vector<float> out(frames.size());
    std::vector<std::vector<float>> in(channels, std::vector<float>(blockFrames)),
        result(channels, std::vector<float>(blockFrames));
    for (std::size_t c = 0; c < channels; c++) {
        lilv_instance_connect_port(instance_, inputs_[c], in[c].data());
        lilv_instance_connect_port(instance_, outputs_[c], result[c].data());
    }
    for (std::size_t first = 0; first < total; first += std::size_t(blockFrames)) {
        // The last call takes what is left: 1000 frames in blocks of 256 run as 256, 256, 256 and
        // 232.
        const std::size_t n = std::min<std::size_t>(std::size_t(blockFrames), total - first);
        for (std::size_t i = 0; i < n; i++)
            for (std::size_t c = 0; c < channels; c++)
                in[c][i] = frames[(first + i) * channels + c];
        // The whole list goes in each time and write() picks out this block's share: with blocks
        // of 256, a position at frame 300 is sent in the second call, at time 44.
        transport_.write(positions, uint32_t(first), uint32_t(n));
        lilv_instance_run(instance_, uint32_t(n));
        for (std::size_t i = 0; i < n; i++)
            for (std::size_t c = 0; c < channels; c++)
                out[(first + i) * channels + c] = result[c][i];
    }
    return out;
}

}  // namespace xfm::test
