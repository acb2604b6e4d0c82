// Many files at once. The plug-ins keep module-wide filter state and allow
// one run at a time per loaded library, so each file is processed by a worker
// process of its own (this program's "apply"), never by threads.
//
// The batch owns every output: a worker writes under a temporary name that
// carries the batch's process id and leaves it there; the batch renames it
// into place when the worker has ended well and removes it otherwise, so a
// worker that crashes or is killed at any moment leaves nothing behind and
// the report always matches what is on the disk.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <map>
#include <sstream>

#include "tools/audio_file.h"
#include "tools/batch.h"
#include "tools/pending_file.h"
#include "tools/report.h"

extern char **environ;

namespace xfm::tool {

namespace {

// A worker process and what it has said on its standard error.
struct Worker {
    pid_t pid = 0;
    std::size_t file = 0;
    int messages = -1;  // read end of the worker's standard error
    std::string said;   // its last few KiB
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// Starts a worker with its standard error on a pipe and the signal mask
// MASK.
Worker spawnWorker(const std::vector<std::string> &args, const sigset_t &mask)
{
    std::vector<char *> argv;
    for (const auto &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0)
        throw ToolError("cannot start a worker process: no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    Worker worker;
    const int error = posix_spawn(&worker.pid, "/proc/self/exe", &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe[1]);
    if (error != 0) {
        close(pipe[0]);
        throw ToolError("cannot start a worker process");
    }
    worker.messages = pipe[0];
    return worker;
}

struct Crash {
    int signal;
    const char *name;
};

constexpr Crash kCrashes[] = {
    {SIGSEGV, "segmentation fault"}, {SIGBUS, "bus error"},       {SIGILL, "illegal instruction"},
    {SIGFPE, "arithmetic fault"},    {SIGABRT, "aborted"},        {SIGSYS, "bad system call"},
    {SIGTRAP, "trace trap"},
};

// The last line the worker began with "xfm: " (its error message), else its
// last line; without the input's name, which the report shows anyway.
std::string lastWord(const std::string &said, const std::string &input)
{
    std::string own, last;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("xfm: "))
            own = line.substr(5);
        else if (!line.empty())
            last = line;
    }
    std::string word = own.empty() ? last : own;
    if (word.starts_with(input + ": "))
        word.erase(0, input.size() + 2);
    return word;
}

// Why a worker that did not end well wrote nothing.
std::string cause(int status, const std::string &said, const std::string &input, bool cancelled)
{
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (cancelled && (signal == SIGINT || signal == SIGTERM || signal == SIGHUP))
            return "cancelled";
        for (const auto &crash : kCrashes)
            if (crash.signal == signal)
                return std::string("crashed: ") + crash.name;
        return "killed by signal " + std::to_string(signal);
    }
    if (WEXITSTATUS(status) == kCancelled)
        return "cancelled";
    const std::string word = lastWord(said, input);
    return word.empty() ? "failed with exit status " + std::to_string(WEXITSTATUS(status)) : word;
}

}  // namespace

void followBatch(pid_t batch)
{
    // A batch killed outright cannot stop its workers: each stops by itself
    // as at Ctrl-C, removing its temporary output.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != batch)
        throw ToolError("the batch this worker was started for has ended");
}

// Options as --name=value and the names after "--", so that no value or
// file name that begins with '-' is taken for an option. An empty value
// goes as an argument of its own ("--name=" would take the next one).
std::vector<std::string> workerArguments(std::string_view plugin, const std::filesystem::path &in,
                                         const std::filesystem::path &out, const RunOptions &options)
{
    std::vector<std::string> args = {"xfm", "apply", "--quiet", "--worker-of=" + std::to_string(getpid())};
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
    if (options.tempo)
        add("--tempo", *options.tempo);
    args.insert(args.end(), {"--", std::string(plugin), in.string(), out.string()});
    return args;
}

namespace {

// The input's length in frames, where its header can be read (a regular
// file only: opening a pipe again would wait for a writer).
std::optional<int64_t> framesOf(const std::filesystem::path &input)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(input, error))
        return std::nullopt;
    try {
        return AudioReader(input).frames();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

}  // namespace

int batch(std::string_view plugin, const std::vector<BatchFile> &files, const BatchSettings &settings,
          const RunOptions &options)
{
    // Bad options are reported once, before any worker starts.
    auto library = loadPlugin(plugin);
    {
        Instance probe(*library, 2);
        probe.init();
        configure(probe, plugin, options);
    }
    if (!settings.outDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(settings.outDir, error);
        if (!std::filesystem::is_directory(settings.outDir))
            throw ToolError(settings.outDir.string() + ": not a directory");
    }
    for (const auto &file : files)
        checkNotInput(file.input, file.output);
    Report report(settings.report);
    bool reported = true;

    // The interrupt signals are taken only while waiting, so that none comes
    // between looking at `interrupted` and waiting. Workers start with them
    // blocked too, until their own handler is in place: a scheduler that
    // cancels a job signals every process of it at once, and a worker that
    // has just started must take that as a cancel, not be killed by it.
    sigset_t interrupts, unblocked, workerMask;
    sigemptyset(&interrupts);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&interrupts, signal);
    sigprocmask(SIG_BLOCK, &interrupts, &unblocked);
    sigprocmask(SIG_BLOCK, nullptr, &workerMask);

    enum class Status { pending, written, skipped, failed };
    struct Outcome {
        Status status = Status::pending;
        std::string reason = "cancelled before it started";
    };
    std::vector<Outcome> outcomes(files.size());
    std::size_t done = 0;
    auto account = [&](std::size_t index, std::optional<int64_t> frames, double seconds) {
        const BatchFile &file = files[index];
        const Outcome &outcome = outcomes[index];
        ReportLine line{file.input.string(), file.output.string(), "failed", outcome.reason, frames, seconds,
                        file.line};
        if (outcome.status == Status::written)
            line.status = "written";
        else if (outcome.status == Status::skipped)
            line.status = "skipped";
        reported = report.add(line) && reported;
    };
    auto settle = [&](std::size_t index, Status status, const std::string &reason,
                      std::optional<int64_t> frames = std::nullopt, double seconds = 0) {
        const auto &file = files[index];
        outcomes[index] = {status, reason};
        done++;
        const std::string counter = "[" + std::to_string(done) + "/" + std::to_string(files.size()) + "] ";
        if (status == Status::failed)
            std::cerr << counter << file.input.string() << ": not written: " << reason << "\n";
        else if (!options.quiet)
            std::cerr << counter << file.input.string() << (reason.empty() ? "" : ": skipped: " + reason) << "\n";
        account(index, frames, seconds);
    };
    // The output is put in place, or removed, by the batch itself.
    auto finish = [&](const Worker &worker, int status) {
        const auto &file = files[worker.file];
        const auto temporary = temporaryName(file.output, getpid());
        std::error_code error;
        std::string reason;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            std::filesystem::rename(temporary, file.output, error);
            if (error)
                reason = "cannot put it in place: " + error.message();
        } else {
            reason = cause(status, worker.said, file.input.string(), interrupted);
        }
        if (!reason.empty())
            std::filesystem::remove(temporary, error);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - worker.started;
        settle(worker.file, reason.empty() ? Status::written : Status::failed, reason, framesOf(file.input),
               took.count());
    };
    // Starts the next file's worker, or settles the file at once when there
    // is nothing to run.
    auto begin = [&](std::size_t index) -> std::optional<Worker> {
        const auto &file = files[index];
        std::error_code error;
        if (settings.skipExisting && std::filesystem::exists(file.output, error)) {
            settle(index, Status::skipped, "the output exists");
            return std::nullopt;
        }
        if (!std::filesystem::exists(file.input, error)) {
            settle(index, Status::failed, "no such file");
            return std::nullopt;
        }
        std::filesystem::create_directories(file.output.parent_path(), error);
        if (error) {
            settle(index, Status::failed, "cannot make the output's directory: " + error.message());
            return std::nullopt;
        }
        try {
            Worker worker = spawnWorker(workerArguments(plugin, file.input, file.output, options), workerMask);
            worker.file = index;
            return worker;
        } catch (const ToolError &failure) {
            settle(index, Status::failed, failure.what());
            return std::nullopt;
        }
    };

    std::vector<Worker> running;
    std::size_t next = 0;
    bool forwarded = false;
    while (true) {
        if (interrupted && !forwarded) {
            // Ctrl-C reaches the workers too; SIGTERM or SIGHUP sent to the
            // batch alone is passed on.
            for (const auto &worker : running)
                kill(worker.pid, SIGTERM);
            forwarded = true;
        }
        while (!interrupted && next < files.size() && running.size() < std::size_t(std::max(settings.jobs, 1)))
            if (auto worker = begin(next++))
                running.push_back(*worker);
        if (running.empty())
            break;

        // A worker's standard error reaches its end when the worker ends.
        std::vector<pollfd> waits;
        for (const auto &worker : running)
            waits.push_back({worker.messages, POLLIN, 0});
        if (ppoll(waits.data(), waits.size(), nullptr, &unblocked) < 0)
            continue;
        for (std::size_t i = running.size(); i-- > 0;) {
            if (!waits[i].revents)
                continue;
            Worker &worker = running[i];
            char buffer[4096];
            const ssize_t got = read(worker.messages, buffer, sizeof buffer);
            if (got > 0) {
                worker.said.append(buffer, std::size_t(got));
                if (worker.said.size() > 16384)
                    worker.said.erase(0, worker.said.size() - 16384);
                continue;
            }
            close(worker.messages);
            int status = 0;
            while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
            }
            finish(worker, status);
            running.erase(running.begin() + std::ptrdiff_t(i));
        }
    }
    sigprocmask(SIG_SETMASK, &unblocked, nullptr);
    // What was never started is reported too.
    for (std::size_t i = 0; i < files.size(); i++)
        if (outcomes[i].status == Status::pending)
            account(i, std::nullopt, 0);

    auto count = [&](Status status) {
        return std::size_t(std::count_if(outcomes.begin(), outcomes.end(),
                                         [&](const Outcome &outcome) { return outcome.status == status; }));
    };
    const std::size_t written = count(Status::written), skipped = count(Status::skipped);
    if (written + skipped == files.size() && !interrupted)
        return reported ? 0 : 1;
    for (std::size_t i = 0; i < files.size(); i++) {
        std::cerr << "xfm: " << files[i].input.string();
        if (outcomes[i].status == Status::written)
            std::cerr << ": written\n";
        else if (outcomes[i].status == Status::skipped)
            std::cerr << ": skipped: " << outcomes[i].reason << "\n";
        else
            std::cerr << ": not written: " << outcomes[i].reason << "\n";
    }
    std::cerr << "xfm: " << (settings.shard.empty() ? "" : "shard " + settings.shard + ": ")
              << (interrupted ? "cancelled; " : "") << written << " of " << files.size() << " files written"
              << (settings.outDir.empty() ? "" : " to " + settings.outDir.string())
              << (skipped ? ", " + std::to_string(skipped) + " already there" : "") << "\n";
    return interrupted ? kCancelled : 1;
}

int batchCommand(const CommandLine &line)
{
    std::vector<ManifestEntry> entries;
    std::string source;
    if (line.manifest) {
        entries = readManifestFile(*line.manifest);
        source = *line.manifest == "-" ? "standard input" : *line.manifest;
    } else {
        for (const auto &file : line.files)
            entries.push_back({file, "", 0});
    }
    const Shard shard = line.shard ? parseShard(*line.shard) : Shard{};
    BatchSettings settings;
    settings.jobs = line.jobs;
    settings.skipExisting = line.skipExisting;
    settings.report = line.report;
    settings.outDir = line.outDir;
    if (line.shard)
        settings.shard = std::to_string(shard.index) + "/" + std::to_string(shard.count);
    return batch(line.plugin, shareOfWork(entries, line.outDir, source, shard), settings, line.options);
}

}  // namespace xfm::tool
