// Many files at once. The plug-ins keep module-wide filter state and allow
// one run at a time per loaded library, so each file is processed by a worker
// process of its own (this program's "apply"), never by threads.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <map>

#include "tools/apply.h"
#include "tools/audio_file.h"

extern char **environ;

namespace xfm::tool {

namespace {

pid_t spawnWorker(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const auto &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0)
        throw ToolError("cannot start a worker process");
    return pid;
}

}  // namespace

// Options as --name=value and the names after "--", so that no value or
// file name that begins with '-' is taken for an option. An empty value
// goes as an argument of its own ("--name=" would take the next one).
std::vector<std::string> workerArguments(std::string_view plugin, const std::filesystem::path &in,
                                         const std::filesystem::path &out, const RunOptions &options)
{
    std::vector<std::string> args = {"xfm", "apply", "--quiet"};
    auto add = [&](const char *name, const std::string &value) {
        if (value.empty())
            args.insert(args.end(), {name, value});
        else
            args.push_back(std::string(name) + "=" + value);
    };
    if (options.preset)
        add("--preset", *options.preset);
    for (const auto &set : options.sets)
        add("--set", set);
    if (options.start)
        add("--start", *options.start);
    if (options.end)
        add("--end", *options.end);
    if (options.subtype)
        add("--subtype", *options.subtype);
    args.insert(args.end(), {"--", std::string(plugin), in.string(), out.string()});
    return args;
}

int batch(std::string_view plugin, const std::vector<std::filesystem::path> &files,
          const std::filesystem::path &outDir, int jobs, const RunOptions &options)
{
    // Bad options are reported once, before any worker starts.
    auto library = loadPlugin(plugin);
    {
        Instance probe(*library, 2);
        probe.init();
        configure(probe, plugin, options);
    }
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (!std::filesystem::is_directory(outDir))
        throw ToolError(outDir.string() + ": not a directory");
    std::map<std::filesystem::path, int> names;
    for (const auto &file : files)
        if (++names[file.filename()] > 1)
            throw ToolError("two inputs named " + file.filename().string() + " would write the same output");

    std::map<pid_t, std::filesystem::path> running;
    std::size_t next = 0, failed = 0, done = 0;
    auto reap = [&] {
        int status = 0;
        pid_t pid = wait(&status);
        if (pid <= 0)
            return;
        auto file = running.at(pid);
        running.erase(pid);
        done++;
        bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        failed += !ok;
        if (!ok)
            std::cerr << "xfm: " << file.string() << ": failed\n";
        else if (!options.quiet)
            std::cerr << "[" << done << "/" << files.size() << "] " << file.string() << "\n";
    };
    while (next < files.size() && !interrupted) {
        while (running.size() >= std::size_t(std::max(jobs, 1)))
            reap();
        const auto &file = files[next++];
        running[spawnWorker(workerArguments(plugin, file, outDir / file.filename(), options))] = file;
    }
    while (!running.empty())
        reap();
    if (interrupted)
        return kCancelled;
    return failed ? 1 : 0;
}

}  // namespace xfm::tool
