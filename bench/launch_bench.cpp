// Measures a program from outside, as a user's machine sees it (Linux only):
//
//   launch_bench startup RUNS PROGRAM...
//     Starts each program RUNS times, taking turns, and times launch to first
//     frame: the moment the program's first frame lands in the file named by
//     TILEGROVE_SCREENSHOT (the game and bare_window both write it just before
//     presenting). Prints median, minimum and maximum per program, the median
//     and range of its ratios to the first program's run of the same round,
//     the CPU time its threads had used when the frame landed, and what the
//     program wrote on its terminal.
//
//   launch_bench idle SECONDS [--settle S] [--then COMMAND] PROGRAM
//     Starts the program without TILEGROVE_SCREENSHOT (writing every frame
//     would be work of its own), waits S seconds (3 by default), runs COMMAND
//     through the shell if given and waits S seconds again, then counts over SECONDS the context switches (voluntary and not)
//     of every thread of the process, from /proc/PID/task/*/status, and the
//     CPU time it used. A thread asleep with nothing to do switches nothing, so
//     the count is the number of times the program woke up.
//
// Every run ends the program with SIGTERM and reports its exit code when not 0.
#include <sys/inotify.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const std::string frameName = "frame.bmp";

class Launched {
public:
    Launched(const std::string& program, const fs::path& folder, bool writeFrames) : folder_(folder)
    {
        fs::remove(folder_ / frameName);
        watch_ = inotify_init1(IN_CLOEXEC);
        if (watch_ < 0 || inotify_add_watch(watch_, folder_.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0)
            throw std::runtime_error("cannot watch " + folder_.string() + ": " + std::strerror(errno));
        const std::string frame = (folder_ / frameName).string();
        const std::string output = (folder_ / "output.txt").string();
        start_ = Clock::now();
        pid_ = fork();
        if (pid_ == 0) {
            if (writeFrames)
                setenv("TILEGROVE_SCREENSHOT", frame.c_str(), 1);
            else
                unsetenv("TILEGROVE_SCREENSHOT");
            const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid_ < 0)
            throw std::runtime_error("cannot start " + program + ": " + std::strerror(errno));
    }
    ~Launched()
    {
        stop();
        close(watch_);
    }

    // Milliseconds from launch to the first frame written.
    double waitForFirstFrame()
    {
        const auto deadline = start_ + std::chrono::seconds(20);
        char buffer[4096] __attribute__((aligned(alignof(inotify_event))));
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd fd{watch_, POLLIN, 0};
            if (left <= 0 || poll(&fd, 1, static_cast<int>(left)) <= 0)
                throw std::runtime_error("no first frame within 20 s; the program wrote: " + output());
            const ssize_t got = read(watch_, buffer, sizeof buffer);
            const auto at = Clock::now();
            for (ssize_t offset = 0; offset < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                if (event->len > 0 && frameName == event->name)
                    return std::chrono::duration<double, std::milli>(at - start_).count();
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    // Ends the program as a session's end would; its exit code, or -1 when killed otherwise.
    int stop()
    {
        if (pid_ <= 0)
            return exitCode_;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exitCode_;
    }

    std::string output() const
    {
        std::ifstream in(folder_ / "output.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    pid_t pid() const { return pid_; }

private:
    fs::path folder_;
    int watch_ = -1;
    pid_t pid_ = 0;
    int exitCode_ = 0;
    Clock::time_point start_;
};

struct ThreadCount {
    std::string name;
    long voluntary = 0;
    long involuntary = 0;
};

std::map<std::string, ThreadCount> threadSwitches(pid_t pid)
{
    std::map<std::string, ThreadCount> threads;
    const fs::path tasks = fs::path("/proc") / std::to_string(pid) / "task";
    std::error_code error;
    for (const auto& task : fs::directory_iterator(tasks, error)) {
        ThreadCount count;
        std::ifstream(task.path() / "comm") >> count.name;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("voluntary_ctxt_switches:"))
                count.voluntary = std::stol(line.substr(line.find(':') + 1));
            else if (line.starts_with("nonvoluntary_ctxt_switches:"))
                count.involuntary = std::stol(line.substr(line.find(':') + 1));
        }
        threads[task.path().filename().string()] = count;
    }
    return threads;
}

// User and system time of the whole process, in clock ticks.
long cpuTicks(pid_t pid)
{
    std::ifstream in(fs::path("/proc") / std::to_string(pid) / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    return utime + stime;
}

// Time on the CPU of every thread of the process so far, in ms, from
// /proc/PID/task/*/schedstat (nanoseconds): far less moved by a busy machine
// than the time to the first frame. Read as the first frame lands, it also
// takes in whatever the program did in the moment since.
double cpuMsOnAllThreads(pid_t pid)
{
    double ns = 0;
    std::error_code error;
    for (const auto& task : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "task", error)) {
        std::ifstream in(task.path() / "schedstat");
        double onCpu = 0;
        if (in >> onCpu)
            ns += onCpu;
    }
    return ns / 1e6;
}

void seconds(double s)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

int startup(int runs, const std::vector<std::string>& programs, const fs::path& folder)
{
    std::map<std::string, std::vector<double>> samples;
    std::map<std::string, std::vector<double>> cpuSamples;
    std::map<std::string, std::string> printed;
    for (int run = 0; run < runs; ++run) {
        for (const auto& program : programs) {
            Launched launched(program, folder, true);
            samples[program].push_back(launched.waitForFirstFrame());
            cpuSamples[program].push_back(cpuMsOnAllThreads(launched.pid()));
            // Whatever start-up still does after the first frame (opening the sound device) shows in the output.
            seconds(0.5);
            if (const int code = launched.stop(); code != 0)
                std::cout << program << " ended with exit code " << code << '\n';
            if (run == 0)
                printed[program] = launched.output();
        }
    }
    double reference = 0;
    for (const auto& program : programs) {
        // Each run against the first program's run of the same round: a busy
        // spell of the machine slows both of a pair alike.
        std::vector<double> ratios;
        for (std::size_t i = 0; i < samples[program].size(); ++i)
            ratios.push_back(samples[program][i] / samples[programs.front()][i]);
        std::sort(ratios.begin(), ratios.end());
        auto& times = samples[program];
        std::sort(times.begin(), times.end());
        auto& cpu = cpuSamples[program];
        std::sort(cpu.begin(), cpu.end());
        const double median = times[times.size() / 2];
        if (reference == 0)
            reference = median;
        std::cout << fs::path(program).filename().string() << ": launch to first frame over " << runs << " runs: median "
                  << median << " ms, min " << times.front() << " ms, max " << times.back() << " ms";
        if (program != programs.front())
            std::cout << ", " << median / reference << " times " << fs::path(programs.front()).filename().string()
                      << "'s; paired median " << ratios[ratios.size() / 2] << " times (range " << ratios.front() << "-"
                      << ratios.back() << ")";
        std::cout << "; CPU by then (all threads, read as the frame lands): median " << cpu[cpu.size() / 2] << " ms, min "
                  << cpu.front() << " ms, max " << cpu.back() << " ms\n";
        const auto& text = printed[program];
        std::cout << "  printed on its terminal: " << (text.empty() ? "nothing" : "\n" + text) << '\n';
    }
    return 0;
}

int idle(double span, double settle, const std::string& command, const std::string& program, const fs::path& folder)
{
    Launched launched(program, folder, false);
    seconds(settle);
    if (!command.empty()) {
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("the command failed: " + command);
        seconds(settle);
    }
    const auto before = threadSwitches(launched.pid());
    const long cpuBefore = cpuTicks(launched.pid());
    seconds(span);
    const auto after = threadSwitches(launched.pid());
    const long cpu = cpuTicks(launched.pid()) - cpuBefore;

    long total = 0;
    std::ostringstream perThread;
    for (const auto& [tid, count] : after) {
        const auto was = before.find(tid);
        const ThreadCount start = was == before.end() ? ThreadCount{} : was->second;
        const long voluntary = count.voluntary - start.voluntary;
        const long involuntary = count.involuntary - start.involuntary;
        total += voluntary + involuntary;
        perThread << "  thread " << tid << " (" << count.name << "): " << voluntary << " voluntary, " << involuntary
                  << " involuntary" << (was == before.end() ? " (started meanwhile)" : "") << '\n';
    }
    for (const auto& [tid, count] : before)
        if (!after.contains(tid))
            perThread << "  thread " << tid << " (" << count.name << ") ended meanwhile\n";
    const double cpuMs = static_cast<double>(cpu) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::cout << "over " << span << " s: " << total << " wake-ups ("
              << static_cast<double>(total) / span << " a second) over " << after.size() << " threads, CPU " << cpuMs << " ms ("
              << cpuMs / span / 10.0 << " % of one core)\n"
              << perThread.str();
    if (const int code = launched.stop(); code != 0)
        std::cout << "the program ended with exit code " << code << '\n';
    const auto text = launched.output();
    std::cout << "printed on its terminal: " << (text.empty() ? "nothing" : "\n" + text) << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const fs::path folder = fs::temp_directory_path() / ("launch-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    int result = 2;
    try {
        if (args.size() >= 3 && args[0] == "startup") {
            result = startup(std::max(1, std::stoi(args[1])), {args.begin() + 2, args.end()}, folder);
        } else if (args.size() >= 3 && args[0] == "idle") {
            double settle = 3;
            std::string command;
            std::size_t next = 2;
            for (; next + 1 < args.size(); next += 2) {
                if (args[next] == "--settle")
                    settle = std::stod(args[next + 1]);
                else if (args[next] == "--then")
                    command = args[next + 1];
                else
                    break;
            }
            if (next + 1 == args.size())
                result = idle(std::stod(args[1]), settle, command, args[next], folder);
        }
        if (result == 2)
            std::cerr << "usage: launch_bench startup RUNS PROGRAM...\n"
                         "       launch_bench idle SECONDS [--settle S] [--then COMMAND] PROGRAM\n";
    } catch (const std::exception& error) {
        std::cerr << "launch_bench: " << error.what() << '\n';
        result = 1;
    }
    fs::remove_all(folder);
    return result;
}
