#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/signals.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Children left to finish on their own, reaped once they have.
std::vector<int> released;

// How long a hung-up interpreter gets to end before we go on without it.
constexpr std::chrono::milliseconds hangup_grace{1000};

void close_from(unsigned first, unsigned last) {
    if (first > last) return;
    if (::close_range(first, last, 0) == 0) return;
    // Kernels without close_range: the usual descriptor range is enough.
    for (unsigned fd = first; fd <= std::min(last, 1023u); ++fd) ::close(static_cast<int>(fd));
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void exec_child(char* const* argv, const ChildStreams& streams, int report,
                             bool own_group) {
    if (own_group) ::setpgid(0, 0);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    // Out of the way first, so that one stream's descriptor cannot be
    // overwritten by another's before it is placed.
    const int wanted[3] = {streams.input, streams.output, streams.error};
    int moved[3];
    for (int i = 0; i < 3; ++i) moved[i] = wanted[i] >= 0 ? ::fcntl(wanted[i], F_DUPFD, 10) : -1;
    for (int i = 0; i < 3; ++i)
        if (moved[i] >= 0) ::dup2(moved[i], i);
    close_from(3, static_cast<unsigned>(report) - 1);
    close_from(static_cast<unsigned>(report) + 1, ~0u);

    ::execvp(argv[0], argv);
    const int error = errno;
    [[maybe_unused]] const ssize_t n = ::write(report, &error, sizeof error);
    ::_exit(127);
}

void sleep_for(std::chrono::milliseconds ms) {
    timespec ts{static_cast<time_t>(ms.count() / 1000), static_cast<long>(ms.count() % 1000) * 1000000};
    // A signal ends the sleep early, which is what the callers want.
    ::nanosleep(&ts, nullptr);
}

constexpr int unknown_end = -1;

bool ended(int pid, int& status) {
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        if (r == 0) return false;
        if (errno == EINTR) continue;
        // Not ours to wait for any more (reaped elsewhere): gone, with an
        // end nobody knows.
        status = unknown_end;
        return true;
    }
}

ChildEnd end_of(int status) {
    ChildEnd end;
    if (status == unknown_end) return end;
    if (WIFEXITED(status)) {
        end.exited = true;
        end.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        end.signal = WTERMSIG(status);
    }
    return end;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

bool start_child(const std::vector<std::string>& argv, const ChildStreams& streams, Child& child) {
    child.pid = -1;
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // The child reports a failed exec through this pipe; a successful exec
    // closes it unread.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (pid == 0) exec_child(args.data(), streams, report[1], child.own_group);
    // Both sides set the group, so it stands whichever runs first.
    if (child.own_group) ::setpgid(pid, pid);
    ::close(report[1]);
    int error = 0;
    ssize_t n;
    while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (n == static_cast<ssize_t>(sizeof error)) {
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return false;
    }
    child.pid = pid;
    return true;
}

bool start_shell_command(const std::string& command, const ChildStreams& streams, Child& child) {
    return start_child({"/bin/sh", "-c", command}, streams, child);
}

WaitResult wait_child(Child& child, std::chrono::milliseconds timeout, ChildEnd& end) {
    reap_released_children();
    end = ChildEnd{};
    if (child.pid < 0) return WaitResult::ended;
    const auto deadline = Clock::now() + timeout;
    // Short naps at first, so a quick child costs no noticeable wait.
    std::chrono::milliseconds nap{1};
    for (;;) {
        int status = 0;
        if (ended(child.pid, status)) {
            child.pid = -1;
            end = end_of(status);
            return WaitResult::ended;
        }
        if (termination_requested()) return WaitResult::interrupted;
        auto step = nap;
        if (timeout >= std::chrono::milliseconds::zero()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left <= std::chrono::milliseconds::zero()) return WaitResult::timed_out;
            step = std::min(step, left);
        }
        sleep_for(step);
        nap = std::min(nap * 2, std::chrono::milliseconds{50});
    }
}

void hang_up_child(const Child& child) {
    if (child.pid > 0) ::kill(child.pid, SIGHUP);
}

void end_child_group(const Child& child) {
    if (child.pid > 0 && child.own_group) ::kill(-child.pid, SIGTERM);
}

void release_child(Child& child) {
    if (child.pid < 0) return;
    int status;
    if (!ended(child.pid, status)) released.push_back(child.pid);
    child.pid = -1;
}

void reap_released_children() {
    std::erase_if(released, [](int pid) {
        int status;
        return ended(pid, status);
    });
}

std::string command_interpreter() {
    std::string name = environment("COMSPEC");
    if (name.empty()) name = environment("SHELL");
    return name;
}

RunResult run_on_terminal(const std::vector<std::string>& argv) {
    struct sigaction ignore {}, old_int {}, old_quit {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &old_int);
    ::sigaction(SIGQUIT, &ignore, &old_quit);

    RunResult result = RunResult::not_started;
    Child child;
    if (start_child(argv, {}, child)) {
        ChildEnd end;
        if (wait_child(child, wait_forever, end) == WaitResult::ended) {
            result = RunResult::ended;
        } else {
            result = RunResult::interrupted;
            hang_up_child(child);
            // Give it a moment; a dead terminal ends it anyway.
            const auto until = Clock::now() + hangup_grace;
            for (int status; Clock::now() < until; sleep_for(std::chrono::milliseconds{10})) {
                if (ended(child.pid, status)) {
                    child.pid = -1;
                    break;
                }
            }
            release_child(child);
        }
    }

    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGQUIT, &old_quit, nullptr);
    return result;
}

}  // namespace platform
