// Running a program of the build as a person would from a shell, for the
// tests of the command-line host and of the LV2 bundle (native only).
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace xfm::test {

struct CommandResult {
    int status;
    std::string output; // standard output and standard error together
};

inline std::string shellQuote(const std::string &arg)
{
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// environment: assignments put before the command ("NAME=value ...").
inline CommandResult runCommand(const std::string &environment, const std::vector<std::string> &args)
{
    std::string command = environment;
    for (const auto &arg : args)
        command += " " + shellQuote(arg);
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    std::string output;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), output};
}

}  // namespace xfm::test
