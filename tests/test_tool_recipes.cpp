// The README's recipes for batches beyond one machine, run as they are
// written: the Slurm array script under a real Slurm of the test's own on
// this machine, and the GNU parallel script on this machine as its ssh login.
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>

#include <map>
#include <sstream>

#include "tests/tool_fixture.h"

namespace xfm::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kSource = XFM_SOURCE_DIR;
const fs::path kRecipes = kSource / "tools/recipes";

std::string contents(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Whether PROGRAM is on the path.
bool found(const std::string &program)
{
    return runProgram("", {"sh", "-c", "command -v \"$0\"", program}).status == 0;
}

// The README shows each recipe file as it is.
TEST(ToolRecipes, TheReadmeShowsTheRecipeFiles)
{
    const std::string readme = contents(kSource / "README.md");
    for (const auto &[file, fence] : {std::pair{"xfm-array.sbatch", "```sh\n"}, std::pair{"xfm-parallel.sh", "```sh\n"},
                                      std::pair{"xfm-indexed-job.yaml", "```yaml\n"}}) {
        const std::string recipe = contents(kRecipes / file);
        ASSERT_FALSE(recipe.empty()) << file;
        EXPECT_NE(readme.find(fence + recipe + "```\n"), std::string::npos)
            << "README.md does not show tools/recipes/" << file << " as it is";
    }
}

class ToolRecipe : public Tool {
protected:
    void SetUp() override
    {
        Tool::SetUp();
        if (!built("glistra"))
            GTEST_SKIP() << "the recipes run glistra, which this build leaves out";
        // A dozen files in manifest.txt, as the recipes expect them.
        std::ofstream manifest(dir / "manifest.txt");
        manifest << "# the takes\n";
        for (int i = 0; i < 12; i++) {
            char name[16];
            std::snprintf(name, sizeof name, "take%02d.wav", i);
            names.push_back(name);
            write(name, noise(3000 + 700 * i, 2, 9000.0f, i + 1), 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
            manifest << name << "\n";
        }
        // The recipes call xfm by its name.
        path = "PATH=" + quote(xfmProgram().parent_path().string() + ":" + (getenv("PATH") ? getenv("PATH") : ""));
    }

    // Every output is the one a single xfm apply writes, and was written
    // once: one "written" in the reports for each input, and nothing failed
    // but what a cancel stopped.
    void expectEveryFileWrittenOnce()
    {
        EXPECT_EQ(filesIn("processed"), names);
        for (const auto &name : names)
            expectSameAsApply("glistra", dir / name, dir / "processed" / name, {"--preset", "Just a touch"});
        std::map<std::string, int> written;
        for (const auto &line : reports()) {
            const std::string input = line["input"], status = line["status"];
            written[input] += status == "written";
            if (status == "failed") {
                EXPECT_TRUE(line["cause"].get<std::string>().starts_with("cancelled")) << line;
            }
        }
        EXPECT_EQ(written.size(), names.size()) << "every input reported";
        for (const auto &[input, times] : written)
            EXPECT_EQ(times, 1) << input;
    }

    // The objects of every report-*.jsonl.
    std::vector<nlohmann::json> reports() const
    {
        std::vector<nlohmann::json> lines;
        for (const auto &entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().starts_with("report-"))
                for (auto &line : reportLines(entry.path()))
                    lines.push_back(std::move(line));
        return lines;
    }

    std::vector<std::string> names;
    std::string path;
};

TEST_F(ToolRecipe, GnuParallelOverThisMachine)
{
    if (!found("parallel"))
        GTEST_SKIP() << "GNU parallel is not installed (scripts/setup.sh installs it)";
    std::ofstream(dir / "hosts.txt") << "3/:\n";
    const std::vector<std::string> run = {"sh", "-c", "cd \"$0\" && exec sh \"$1\" < /dev/null", dir.string(),
                                          (kRecipes / "xfm-parallel.sh").string()};
    Result first = runProgram(path, run);
    ASSERT_EQ(first.status, 0) << first.output;
    expectEveryFileWrittenOnce();

    // Run again, with one output gone: that one is written, the rest left.
    fs::remove(dir / "processed" / names[5]);
    Result again = runProgram(path, run);
    ASSERT_EQ(again.status, 0) << again.output;
    std::map<std::string, int> written;
    for (const auto &line : reports())
        written[line["input"]] += line["status"] == "written";
    EXPECT_EQ(written[names[5]], 2);
    EXPECT_EQ(written[names[6]], 1);
    EXPECT_EQ(filesIn("processed"), names);
}

// A Slurm of its own: munged, slurmctld and slurmd on this machine alone,
// with their key, configuration, sockets, state and logs in a directory of
// their own and ports the system had free. The daemons are this process's
// children and die with it; the destructor cancels every job and stops them.
class LocalSlurm {
public:
    LocalSlurm()
    {
        for (const char *program : {"munged", "slurmctld", "slurmd", "sbatch", "squeue", "scancel", "scontrol"})
            if (!found(program) && !fs::exists(fs::path("/usr/sbin") / program)) {
                failure_ = std::string(program) + " is not installed (scripts/setup.sh installs slurm-wlm and munge)";
                return;
            }
        // Short: slurmd's and munged's socket names must fit in 108 bytes.
        char name[] = "/tmp/xfm-slurm-XXXXXX";
        if (!mkdtemp(name)) {
            failure_ = "no directory for Slurm";
            return;
        }
        dir_ = name;
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        for (const char *sub : {"state", "spool", "munge"})
            fs::create_directory(dir_ / sub);
        fs::permissions(dir_ / "munge", fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        start();
    }

    ~LocalSlurm()
    {
        if (controller_) {
            command({"scancel", "--user=" + user()});
            waitForJobs("", 20s);
        }
        // The node first, then the controller, then the authentication.
        for (auto daemon = daemons_.rbegin(); daemon != daemons_.rend(); ++daemon)
            stop(*daemon);
        if (!dir_.empty()) {
            std::error_code ignored;
            fs::remove_all(dir_, ignored);
        }
    }

    // Why Slurm could not be started here; empty when it runs.
    const std::string &failure() const { return failure_; }
    // How long the daemons took to be ready.
    double startup() const { return startup_.count(); }

    // A Slurm command (sbatch, squeue, ...) on this Slurm.
    Result command(const std::vector<std::string> &args, const std::string &environment = "") const
    {
        return runProgram("SLURM_CONF=" + quote((dir_ / "slurm.conf").string()) + " " + environment, args);
    }

    // Waits until none of JOB's tasks (of any job, for "") is pending or
    // running.
    bool waitForJobs(const std::string &job, std::chrono::seconds limit) const
    {
        for (auto deadline = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < deadline;
             std::this_thread::sleep_for(200ms)) {
            std::vector<std::string> args = {"squeue", "--noheader", "--format=%i"};
            if (!job.empty())
                args.push_back("--jobs=" + job);
            const Result queue = command(args);
            if (queue.status != 0 && !job.empty() && queue.output.find("Invalid job id") != std::string::npos)
                return true;
            if (queue.status == 0 && queue.output.find_first_not_of(" \n") == std::string::npos)
                return true;
        }
        return false;
    }

    // The state of each task of the array job JOB, by task number.
    std::map<int, std::string> taskStates(const std::string &job) const
    {
        std::map<int, std::string> states;
        std::istringstream lines(command({"scontrol", "--oneliner", "show", "job", job}).output);
        for (std::string line; std::getline(lines, line);) {
            const auto task = line.find("ArrayTaskId="), state = line.find("JobState=");
            if (task != std::string::npos && state != std::string::npos)
                states[std::stoi(line.substr(task + 12))] = line.substr(state + 9, line.find(' ', state) - state - 9);
        }
        return states;
    }

    // The last lines of the daemons' logs, for a failure's message.
    std::string logs() const
    {
        std::string text;
        for (const auto &daemon : daemons_)
            text += "--- " + daemon.name + "\n" +
                    runProgram("", {"tail", "-n", "12", (dir_ / (daemon.name + ".out")).string()}).output;
        return text;
    }

private:
    struct Daemon {
        std::string name;
        pid_t pid = 0;
    };

    static std::string user()
    {
        const passwd *entry = getpwuid(getuid());
        return entry ? entry->pw_name : std::to_string(getuid());
    }

    // A TCP port on the loopback address that nothing uses now.
    static int freePort()
    {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        int port = 0;
        if (bind(fd, reinterpret_cast<sockaddr *>(&address), size) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
            port = ntohs(address.sin_port);
        close(fd);
        return port;
    }

    void writeConfiguration()
    {
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        const std::string hostname = std::string(host).substr(0, std::string(host).find('.'));
        const std::string d = dir_.string();
        int controllerPort = freePort(), nodePort = freePort();
        while (nodePort == controllerPort)
            nodePort = freePort();
        std::ofstream(dir_ / "plugstack.conf");
        // The node claims eight processors, so that the four array tasks of
        // two each run at once on a machine of two.
        std::ofstream(dir_ / "slurm.conf")
            << "ClusterName=xfmtest\n"
            << "SlurmctldHost=" << hostname << "(127.0.0.1)\n"
            << "SlurmctldPort=" << controllerPort << "\nSlurmdPort=" << nodePort << "\n"
            << "SlurmUser=" << user() << "\nSlurmdUser=" << user() << "\n"
            << "AuthType=auth/munge\nCredType=cred/munge\nAuthInfo=socket=" << d << "/munge/socket\n"
            << "StateSaveLocation=" << d << "/state\nSlurmdSpoolDir=" << d << "/spool\n"
            << "SlurmctldPidFile=" << d << "/slurmctld.pid\nSlurmdPidFile=" << d << "/slurmd.pid\n"
            << "SlurmctldLogFile=" << d << "/slurmctld.log\nSlurmdLogFile=" << d << "/slurmd.log\n"
            << "PlugStackConfig=" << d << "/plugstack.conf\n"
            << "ProctrackType=proctrack/linuxproc\nTaskPlugin=task/none\nMpiDefault=none\n"
            << "SwitchType=switch/none\nJobAcctGatherType=jobacct_gather/none\n"
            << "AccountingStorageType=accounting_storage/none\nJobCompType=jobcomp/none\n"
            << "SchedulerType=sched/builtin\nSelectType=select/cons_tres\nSelectTypeParameters=CR_Core\n"
            << "SlurmdParameters=config_overrides\nReturnToService=2\nKillWait=5\nMailProg=/bin/true\n"
            << "NodeName=xfmnode NodeAddr=127.0.0.1 NodeHostname=" << hostname << " CPUs=8 State=UNKNOWN\n"
            << "PartitionName=xfm Nodes=xfmnode Default=YES MaxTime=INFINITE State=UP\n";
    }

    // Starts a daemon in the foreground as a child that dies with this
    // process, what it says (its log, in the foreground) into NAME.out.
    bool launch(const std::string &name, const std::vector<std::string> &args)
    {
        std::vector<std::string> env = {"SLURM_CONF=" + (dir_ / "slurm.conf").string()};
        for (char **e = environ; *e; e++)
            if (!std::string_view(*e).starts_with("SLURM_CONF="))
                env.emplace_back(*e);
        std::vector<char *> argv, envp;
        for (const auto &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        for (auto &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string logPath = (dir_ / (name + ".out")).string();
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(127);
            setpgid(0, 0);
            const int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            const int in = open("/dev/null", O_RDONLY);
            dup2(in, STDIN_FILENO);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        if (pid < 0)
            return false;
        daemons_.push_back({name, pid});
        return true;
    }

    // Whether a daemon has ended already.
    bool ended(Daemon &daemon)
    {
        int status = 0;
        if (daemon.pid > 0 && waitpid(daemon.pid, &status, WNOHANG) == daemon.pid)
            daemon.pid = 0;
        return daemon.pid == 0;
    }

    void stop(Daemon &daemon)
    {
        if (ended(daemon))
            return;
        kill(daemon.pid, SIGTERM);
        for (auto deadline = std::chrono::steady_clock::now() + 10s;
             std::chrono::steady_clock::now() < deadline && !ended(daemon);)
            std::this_thread::sleep_for(20ms);
        if (!ended(daemon)) {
            kill(daemon.pid, SIGKILL);
            waitpid(daemon.pid, nullptr, 0);
            daemon.pid = 0;
        }
    }

    // Waits up to LIMIT for READY, failing early when a daemon ends.
    bool until(const std::function<bool()> &ready, std::chrono::seconds limit)
    {
        for (auto deadline = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < deadline;
             std::this_thread::sleep_for(100ms)) {
            if (ready())
                return true;
            for (auto &daemon : daemons_)
                if (ended(daemon)) {
                    failure_ = daemon.name + " ended as it started";
                    return false;
                }
        }
        failure_ = "not ready after " + std::to_string(limit.count()) + " s";
        return false;
    }

    void start()
    {
        writeConfiguration();
        const std::string d = dir_.string();
        const auto started = std::chrono::steady_clock::now();
        if (runProgram("", {"/usr/sbin/mungekey", "--create", "--keyfile=" + d + "/munge/munge.key"}).status != 0) {
            failure_ = "mungekey could not make a key";
            return;
        }
        if (!launch("munged",
                    {"/usr/sbin/munged", "--foreground", "--key-file=" + d + "/munge/munge.key",
                     "--socket=" + d + "/munge/socket", "--pid-file=" + d + "/munge/munged.pid",
                     "--seed-file=" + d + "/munge/seed", "--log-file=" + d + "/munged.log"}) ||
            !until([&] { return fs::exists(dir_ / "munge/socket"); }, 10s)) {
            failure_ = "munged did not start: " + failure_;
            return;
        }
        if (!launch("slurmctld", {"/usr/sbin/slurmctld", "-D", "-i", "-f", d + "/slurm.conf"}) ||
            !until([&] { return command({"scontrol", "ping"}).output.find("is UP") != std::string::npos; }, 30s)) {
            failure_ = "slurmctld did not start: " + failure_;
            return;
        }
        controller_ = true;
        if (!launch("slurmd", {"/usr/sbin/slurmd", "-D", "-N", "xfmnode", "-f", d + "/slurm.conf"}) ||
            !until(
                [&] {
                    return command({"sinfo", "--noheader", "--nodes=xfmnode", "--format=%t"}).output == "idle\n";
                },
                30s)) {
            failure_ = "slurmd did not start: " + failure_;
            return;
        }
        startup_ = std::chrono::steady_clock::now() - started;
    }

    fs::path dir_;
    std::vector<Daemon> daemons_;
    bool controller_ = false;
    std::string failure_;
    std::chrono::duration<double> startup_{};
};

// The array script submitted as it is, over a dozen files. One task is
// cancelled halfway through a file (which it holds there until then); the
// job submitted again completes the set: every file written once, as a
// single xfm apply writes it.
TEST_F(ToolRecipe, SlurmArrayCancelledAndSubmittedAgainCompletesTheSet)
{
    LocalSlurm slurm;
    if (!slurm.failure().empty())
        GTEST_SKIP() << "Slurm cannot run here: " << slurm.failure() << "\n" << slurm.logs();
    RecordProperty("slurm_startup_seconds", std::to_string(slurm.startup()));
    const std::string script = (kRecipes / "xfm-array.sbatch").string();
    auto submit = [&](const std::string &environment) {
        Result submitted = slurm.command({"sbatch", "--parsable", "--chdir=" + dir.string(), script},
                                         path + " " + environment);
        EXPECT_EQ(submitted.status, 0) << submitted.output;
        return submitted.output.substr(0, submitted.output.find_first_of(";\n"));
    };

    // take07.wav holds its task at its third read or write.
    const std::string first = submit("XFM_TEST_FAULT=take07.wav@3:hold");
    ASSERT_FALSE(first.empty());
    const pid_t holder = temporaryOwner(dir / "processed", "take07.wav");
    ASSERT_NE(holder, 0) << "take07.wav was not started\n" << slurm.logs();
    // The batch holding it is one array task, which its variables name
    // (the job id of one task is the array's own: cancelling that would
    // cancel every task).
    std::map<std::string, std::string> variables;
    std::istringstream environment(contents("/proc/" + std::to_string(holder) + "/environ"));
    for (std::string variable; std::getline(environment, variable, '\0');)
        if (const auto equals = variable.find('='); equals != std::string::npos)
            variables[variable.substr(0, equals)] = variable.substr(equals + 1);
    ASSERT_EQ(variables["SLURM_ARRAY_JOB_ID"], first) << "the batch of take07.wav runs in no task of the job";
    const std::string task = first + "_" + variables["SLURM_ARRAY_TASK_ID"];
    Result cancel = slurm.command({"scancel", task});
    ASSERT_EQ(cancel.status, 0) << cancel.output;
    ASSERT_TRUE(slurm.waitForJobs(first, 120s)) << slurm.logs();
    const auto states = slurm.taskStates(first);
    EXPECT_EQ(states.size(), 4u);
    EXPECT_EQ(std::count_if(states.begin(), states.end(), [](const auto &s) { return s.second == "CANCELLED"; }), 1)
        << testing::PrintToString(states);
    EXPECT_EQ(std::count_if(states.begin(), states.end(), [](const auto &s) { return s.second == "COMPLETED"; }), 3)
        << testing::PrintToString(states);
    EXPECT_FALSE(fs::exists(dir / "processed/take07.wav"));
    EXPECT_EQ(temporaryIn(dir / "processed"), std::nullopt);
    std::map<std::string, fs::file_time_type> before;
    for (const auto &name : filesIn("processed"))
        before[name] = fs::last_write_time(dir / "processed" / name);

    const std::string second = submit("");
    ASSERT_TRUE(slurm.waitForJobs(second, 120s)) << slurm.logs();
    for (const auto &[number, state] : slurm.taskStates(second))
        EXPECT_EQ(state, "COMPLETED") << "task " << number << "\n" << contents(dir / ("xfm-" + second + "_" + std::to_string(number) + ".log"));
    for (const auto &[name, time] : before)
        EXPECT_EQ(fs::last_write_time(dir / "processed" / name), time) << name << " was written again";
    expectEveryFileWrittenOnce();
}

}  // namespace
}  // namespace xfm::test
