#pragma once
// Child programs: the one way the suite starts a program and waits for it
// (the DOS shell's command interpreter, the spooler of a "|command" port).
// Arguments go to the program as they are, one by one; no shell sees them
// unless the caller runs one on purpose.
#include <chrono>
#include <string>
#include <vector>

namespace platform {

// A started child; pid is -1 when there is none (never started, ended and
// reaped, or released).
struct Child {
    int pid = -1;
    // Set before the start: the child leads a process group of its own
    // (away from the terminal's signals), which end_child_group ends with
    // whatever it started.
    bool own_group = false;
};

// Where the child's standard streams go: a descriptor of ours, or -1 for the
// stream we have ourselves.
struct ChildStreams {
    int input = -1;
    int output = -1;
    int error = -1;
};

// How a child ended.
struct ChildEnd {
    bool exited = false;  // by exit, with code; else killed by signal
    int code = 0;
    int signal = 0;
    [[nodiscard]] bool succeeded() const { return exited && code == 0; }
};

enum class WaitResult : unsigned char {
    ended,        // the end is filled in; the child is reaped
    timed_out,    // still running after the time-out
    interrupted,  // a termination signal or hang-up is pending (platform/signals.h)
};

constexpr std::chrono::milliseconds wait_forever{-1};

// Starts the program argv[0] (looked up on PATH when it holds no '/') with
// argv. The child starts with every signal at its default and none blocked,
// and none of our descriptors but the three streams. False when it could not
// be started, the program not found or not runnable included.
[[nodiscard]] bool start_child(const std::vector<std::string>& argv, const ChildStreams& streams,
                               Child& child);

// Starts /bin/sh -c with the command text as one argument: for a command line
// that is the user's own setting, which running is the job.
[[nodiscard]] bool start_shell_command(const std::string& command, const ChildStreams& streams,
                                       Child& child);

// Waits for the child to end, at most the time-out (wait_forever: no limit),
// returning early when a termination signal or hang-up is pending.
[[nodiscard]] WaitResult wait_child(Child& child, std::chrono::milliseconds timeout, ChildEnd& end);

// Sends the child a hang-up, as if its terminal had closed.
void hang_up_child(const Child& child);

// Ends the process group a child of its own group leads: the child and the
// programs it started.
void end_child_group(const Child& child);

// Leaves a running child to finish on its own. It is reaped once it has
// ended (reap_released_children, which the platform's key reads, port opens
// and waits call), so it never stays a zombie for long.
void release_child(Child& child);
void reap_released_children();

// The command interpreter: COMSPEC, or SHELL where COMSPEC is unset or
// empty; empty when neither names one.
[[nodiscard]] std::string command_interpreter();

enum class RunResult : unsigned char {
    ended,        // ran and ended (its result is not looked at)
    not_started,  // the program could not be started
    interrupted,  // a termination signal came while it ran: see below
};

// Runs a program on the user's terminal, standard streams shared, and waits
// for it. While it runs the keyboard's interrupt and quit signals are the
// child's alone (ours are ignored, as a command line does for the command it
// runs). A termination signal or hang-up ends the wait: the child is hung up
// and left to end on its own, and the caller goes on to its way out.
[[nodiscard]] RunResult run_on_terminal(const std::vector<std::string>& argv);

}  // namespace platform
