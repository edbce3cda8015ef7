/*
 * Starts real programs, mainly sh and sleep, and checks how they are started, waited for and let
 * go. start_child fills a Child with the pid, and wait_child either reports the end and sets the
 * pid to -1, or returns on a time-out or a signal with the child still held. A child given up with
 * release_child is collected by later calls of reap_released_children. The noted termination
 * request is shared by the whole process, so the TerminationSignal fixture clears it before and
 * after its tests.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "platform/signals.h"
#include "children.h"
#include "support/files.h"

using namespace platform;
using platform_test::no_zombie_children;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// The process is gone: not running, and no zombie left of it.
bool gone(int pid) { return ::kill(pid, 0) == -1 && errno == ESRCH; }

// Waits up to a second for a released child to end and be reaped.
bool released_child_gone(int pid) {
    for (int i = 0; i < 100; ++i) {
        // Reaping comes before the check, because a signal 0 still reaches a zombie: an ended
        // child would seem present until it is collected.
        reap_released_children();
        if (gone(pid)) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// Starts a program, waits up to ten seconds and returns how it ended. It uses EXPECT, since ASSERT
// cannot be used in a function that returns a value.
ChildEnd run_to_end(const std::vector<std::string>& argv, const ChildStreams& streams = {}) {
    Child child;
    ChildEnd end;
    EXPECT_TRUE(start_child(argv, streams, child)) << argv[0];
    EXPECT_EQ(wait_child(child, 10s, end), WaitResult::ended) << argv[0];
    EXPECT_EQ(child.pid, -1);
    return end;
}

// A termination signal really delivered to us, noted by the platform.
class TerminationSignal : public ::testing::Test {
protected:
    void SetUp() override {
        catch_termination_signals();
        clear_termination_request();
    }
    void TearDown() override { clear_termination_request(); }
};

}  // namespace

TEST(Process, ArgumentsReachTheProgramAsTheyAre) {
    support::TempDir dir("process_test");
    const std::string out = dir / "out";
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // The argument after the script becomes $0, so the list printed starts at "a b". printf
    // repeats its format for each argument, which gives one line apiece, the empty one included.
    const ChildEnd end = run_to_end(
        {"sh", "-c", "printf '[%s]\\n' \"$@\"", "sh", "a b", "it's", "$HOME", "", "x;rm -rf y"},
        {-1, fd, -1});
    ::close(fd);
    EXPECT_TRUE(end.succeeded());
    EXPECT_EQ(support::read_file(out), "[a b]\n[it's]\n[$HOME]\n[]\n[x;rm -rf y]\n");

    // The command text of a shell command is the one argument of sh -c.
    Child child;
    ChildEnd shell_end;
    // No arguments follow the command text, so $# gives 0.
    ASSERT_TRUE(start_shell_command("echo \"$# it's\" > '" + out + "'", {}, child));
    ASSERT_EQ(wait_child(child, 10s, shell_end), WaitResult::ended);
    EXPECT_EQ(support::read_file(out), "0 it's\n");
}

TEST(Process, EndsAreReportedAndFailuresToStartAreSeen) {
    support::TempDir dir("process_test");
    const std::string plain = dir / "not-a-program";
    support::write_file(plain, "just text\n");
    struct Case {
        std::vector<std::string> argv;
        bool starts;
        bool exited;
        int code;
        int signal;
    };
    const Case cases[] = {
        {{"true"}, true, true, 0, 0},
        {{"sh", "-c", "exit 3"}, true, true, 3, 0},
        {{"sh", "-c", "kill -TERM $$"}, true, false, 0, SIGTERM},
        {{"/no/such/program"}, false, false, 0, 0},
        {{"no-such-program-on-path"}, false, false, 0, 0},
        {{plain}, false, false, 0, 0},
        {{""}, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        Child child;
        // A program that cannot be run is reported by the start itself, not by a child that ends
        // with code 127 as in a shell.
        ASSERT_EQ(start_child(c.argv, {}, child), c.starts) << c.argv[0];
        if (!c.starts) {
            EXPECT_EQ(child.pid, -1);
            // A failed start must leave no child behind, not even an ended one waiting to be
            // collected.
            reap_released_children();
            EXPECT_TRUE(no_zombie_children()) << c.argv[0];
            continue;
        }
        ChildEnd end;
        ASSERT_EQ(wait_child(child, 10s, end), WaitResult::ended) << c.argv[0];
        // Either the code or the signal tells the end: the shell that kills itself has exited
        // false, code 0 and signal SIGTERM.
        EXPECT_EQ(end.exited, c.exited) << c.argv.back();
        EXPECT_EQ(end.code, c.code) << c.argv.back();
        EXPECT_EQ(end.signal, c.signal) << c.argv.back();
    }
}

TEST(Process, ChildGetsDefaultSignalsAndNoStrayDescriptors) {
    // Ignored here (as the printer ports do), at its default in the child:
    // an ignored SIGPIPE would let the shell live through it.
    struct sigaction ignore {}, old {};
    // An ignored signal stays ignored across fork and exec, unlike a caught one, so the child has
    // it at its default only if start_child resets it.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
    const ChildEnd piped = run_to_end({"sh", "-c", "kill -PIPE $$; exit 0"});
    EXPECT_EQ(piped.signal, SIGPIPE);

    const int stray = ::open("/dev/null", O_RDONLY);  // no close-on-exec
    ASSERT_GE(stray, 0);
    ASSERT_LT(stray, 10);  // within what sh can name
    // Copying a closed descriptor is a redirection error, which ends the shell with a failure; its
    // complaint goes to /dev/null. Had the descriptor been inherited, the command would succeed.
    const ChildEnd reading = run_to_end({"sh", "-c", "exec 2>/dev/null; : <&" + std::to_string(stray)});
    EXPECT_FALSE(reading.succeeded()) << "descriptor " << stray << " reached the child";
    ::close(stray);
    ::sigaction(SIGPIPE, &old, nullptr);
}

TEST_F(TerminationSignal, WaitIsBoundedAndEndsOnASignal) {
    Child child;
    ASSERT_TRUE(start_child({"sleep", "10"}, {}, child));
    ChildEnd end;
    auto t0 = Clock::now();
    EXPECT_EQ(wait_child(child, 100ms, end), WaitResult::timed_out);
    EXPECT_LT(Clock::now() - t0, 2s);
    // A time-out leaves the child running and the pid in place, so the same child can be waited
    // for again below.
    EXPECT_GT(child.pid, 0);

    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(termination_requested());
    EXPECT_EQ(termination_signal(), SIGTERM);
    t0 = Clock::now();
    // The signal came before this wait began, so the wait has to look at the noted request and not
    // only at signals that arrive during it.
    EXPECT_EQ(wait_child(child, wait_forever, end), WaitResult::interrupted);
    EXPECT_LT(Clock::now() - t0, 1s);

    const int pid = child.pid;
    // Hanging up comes first, while the Child still holds its pid. Without it the ten-second sleep
    // would outlast the one second that released_child_gone allows.
    hang_up_child(child);
    release_child(child);
    EXPECT_EQ(child.pid, -1);
    EXPECT_TRUE(released_child_gone(pid));
}

TEST(Process, ReleasedChildIsReapedOnceItEnds) {
    Child child;
    ASSERT_TRUE(start_child({"sleep", "0.2"}, {}, child));
    const int pid = child.pid;
    release_child(child);
    // Release neither ends the child nor waits for it: the 0.2 second sleep is still running.
    EXPECT_FALSE(gone(pid));
    EXPECT_TRUE(released_child_gone(pid));
}

// $PPID is this test process, so the shell sends both signals here. Their default action would end
// the tests; run_on_terminal must survive them, not note them as a termination request, and
// restore the old handling.
TEST_F(TerminationSignal, RunOnTerminalGivesKeyboardSignalsToTheChild) {
    // Ctrl+C and Ctrl+\ in the child reach the whole foreground group, us too.
    EXPECT_EQ(run_on_terminal({"sh", "-c", "kill -INT $PPID; kill -QUIT $PPID; exit 0"}),
              RunResult::ended);
    EXPECT_FALSE(termination_requested());
    struct sigaction now {};
    ::sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);  // as it was before
    EXPECT_EQ(run_on_terminal({"/no/such/interpreter"}), RunResult::not_started);
}

TEST_F(TerminationSignal, RunOnTerminalStopsWaitingOnATerminationSignal) {
    support::TempDir dir("process_test");
    const std::string pid_file = dir / "pid";
    const auto t0 = Clock::now();
    // The pid is written before the signal is sent, so the file is complete when the wait breaks
    // off. exec keeps the pid, so the number read below is that of the sleep.
    EXPECT_EQ(run_on_terminal({"sh", "-c", "echo $$ > '" + pid_file + "'; kill -TERM $PPID; exec sleep 30"}),
              RunResult::interrupted);
    // Far below the 30 seconds of the sleep, so the return cannot come from the child's own end.
    EXPECT_LT(Clock::now() - t0, 3s);
    // The child was hung up, as by a closed terminal.
    EXPECT_TRUE(released_child_gone(std::stoi(support::read_file(pid_file))));
}
