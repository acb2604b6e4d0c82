// Shared by the tests of the command-line host: the xfm program run as a
// person runs it, and a scratch directory of real audio files.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support.h"
#include "tools/audio_file.h"

extern char **environ;

namespace xfm::test {

struct Result {
    int status;  // exit status, or 128 + the signal that ended it
    std::string output;
};

inline std::string quote(const std::string &arg)
{
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::filesystem::path xfmProgram()
{
    return programDirectory().parent_path() / "xfm";
}

// Runs a program with its ARGS to the end; ENVIRONMENT is "NAME=VALUE ..."
// for the shell.
inline Result runProgram(const std::string &environment, const std::vector<std::string> &args)
{
    std::string command = environment;
    for (const auto &arg : args)
        command += " " + quote(arg);
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    std::string output;
    char buffer[512];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), output};
}

// Runs xfm with ARGS to the end.
inline Result xfm(const std::vector<std::string> &args, const std::string &environment = "")
{
    std::vector<std::string> command = {xfmProgram().string()};
    command.insert(command.end(), args.begin(), args.end());
    return runProgram(environment, command);
}

class Tool : public testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() /
              ("xfm-tool-test-" + std::to_string(getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path write(const std::string &name, const std::vector<float> &samples, int channels,
                                int format, int rate = 44100)
    {
        SF_INFO info{};
        info.channels = channels;
        info.samplerate = rate;
        info.format = format;
        tool::AudioWriter writer(dir / name, info);
        writer.write(int64_t(samples.size() / channels), samples.data());
        writer.close();
        return dir / name;
    }

    static std::vector<float> read(const std::filesystem::path &path)
    {
        tool::AudioReader reader(path);
        std::vector<float> samples(std::size_t(reader.frames()) * reader.channels());
        reader.read(0, reader.frames(), samples.data());
        return samples;
    }

    // OUT holds, bit for bit, the samples a single "xfm apply PLUGIN IN"
    // with ARGS writes (float files' headers hold the time they were written).
    void expectSameAsApply(const std::string &plugin, const std::filesystem::path &in,
                           const std::filesystem::path &out, const std::vector<std::string> &args = {})
    {
        const auto single = dir / "single.wav";
        std::vector<std::string> apply = {"apply", plugin, in.string(), single.string(), "--quiet"};
        apply.insert(apply.end(), args.begin(), args.end());
        Result alone = xfm(apply);
        ASSERT_EQ(alone.status, 0) << alone.output;
        const auto expected = read(single), actual = read(out);
        EXPECT_TRUE(expected.size() == actual.size() &&
                    std::memcmp(expected.data(), actual.data(), expected.size() * sizeof(float)) == 0)
            << out << " differs from what xfm apply writes";
        std::filesystem::remove(single);
    }

    // The objects of a batch report (JSON Lines), in order.
    static std::vector<nlohmann::json> reportLines(const std::filesystem::path &path)
    {
        std::vector<nlohmann::json> lines;
        std::ifstream file(path);
        for (std::string line; std::getline(file, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    // The names in the scratch directory (or one below it), sorted.
    std::vector<std::string> filesIn(const std::filesystem::path &where = {}) const
    {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(dir / where))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path dir;
};

inline bool built(const std::string &plugin)
{
    const auto names = builtPlugins();
    return std::find(names.begin(), names.end(), plugin) != names.end();
}

// An engine that reads and writes the file block by block, for moments to
// fault at; previewActive makes its blocks 1000 frames long. corvane, whose
// delay lines take tens of megabytes, comes last.
inline std::string engine()
{
    for (const char *name : {"pulsane", "glistra", "duvetta", "corvane"})
        if (built(name))
            return name;
    return "";
}

// xfm running in a process group of its own, so that a signal can go to it
// alone (as from kill(1)), and a test that fails cannot leave it behind.
class Started {
public:
    Started(const std::vector<std::string> &args, const std::string &fault)
    {
        std::vector<std::string> env = {"XFM_TEST_FAULT=" + fault};
        for (char **e = environ; *e; e++)
            if (!std::string_view(*e).starts_with("XFM_TEST_FAULT="))
                env.emplace_back(*e);
        std::vector<char *> envp, argv;
        for (auto &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> all = {xfmProgram().string()};
        all.insert(all.end(), args.begin(), args.end());
        for (auto &a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        int pipe[2];
        EXPECT_EQ(pipe2(pipe, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data()), 0);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        close(pipe[1]);
        output_ = pipe[0];
    }
    ~Started()
    {
        if (pid_ > 0) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(output_);
    }

    void signal(int number) { kill(pid_, number); }
    pid_t pid() const { return pid_; }

    // Waits for the end (at most a minute; then the whole group is killed).
    Result finish()
    {
        std::string output;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        pollfd wait{output_, POLLIN, 0};
        while (std::chrono::steady_clock::now() < deadline && poll(&wait, 1, 100) >= 0) {
            char buffer[4096];
            if (!wait.revents)
                continue;
            const ssize_t got = ::read(output_, buffer, sizeof buffer);
            if (got <= 0)
                break;
            output.append(buffer, std::size_t(got));
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ADD_FAILURE() << "xfm did not end; its output so far:\n" << output;
            kill(-pid_, SIGKILL);
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), output};
    }

private:
    pid_t pid_ = 0;
    int output_ = -1;
};

// Waits until PATH exists.
inline bool appears(const std::filesystem::path &path)
{
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30); std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(std::chrono::milliseconds(2)))
        if (std::filesystem::exists(path))
            return true;
    return false;
}

// A hidden temporary output in DIRECTORY, if there is one.
inline std::optional<std::filesystem::path> temporaryIn(const std::filesystem::path &directory)
{
    for (const auto &entry : std::filesystem::recursive_directory_iterator(directory))
        if (entry.path().filename().string().find(".partial-") != std::string::npos)
            return entry.path();
    return std::nullopt;
}

// Waits until the temporary output for NAME appears in DIRECTORY; the
// process id it carries (the batch's or apply's that owns it), or 0.
inline pid_t temporaryOwner(const std::filesystem::path &directory, const std::string &name)
{
    const std::string prefix = "." + name + ".partial-";
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(std::chrono::milliseconds(2))) {
        std::error_code error;
        for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
             entry.increment(error))
            if (const auto found = entry->path().filename().string(); found.starts_with(prefix))
                return std::stoi(found.substr(prefix.size()));
    }
    return 0;
}

// Waits until a worker or apply has its temporary output in DIRECTORY.
inline bool temporaryAppears(const std::filesystem::path &directory)
{
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30); std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(std::chrono::milliseconds(2)))
        if (temporaryIn(directory))
            return true;
    return false;
}

}  // namespace xfm::test
