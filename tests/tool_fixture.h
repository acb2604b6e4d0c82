// Shared by the tests of the command-line host: the xfm program run as a
// person runs it, and a scratch directory of real audio files.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support.h"
#include "tools/audio_file.h"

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

}  // namespace xfm::test
