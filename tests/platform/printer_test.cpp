#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "platform/printer.h"
#include "platform/process.h"
#include "platform/signals.h"
#include "children.h"
#include "support/environment.h"
#include "support/files.h"

using namespace platform;
using platform_test::no_zombie_children;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

bool timed_out(std::uint8_t status) { return (status & printer_status_timeout) != 0; }

// LPT1 for one test, a short port time-out, and no job left open afterwards.
class PrinterPort : public ::testing::Test {
protected:
    support::TempDir dir{"printer_test"};
    support::ScopedEnv lpt1{"LPT1", std::nullopt};

    void SetUp() override {
        set_printer_timeout(200ms);
        catch_termination_signals();
        clear_termination_request();
    }
    void TearDown() override {
        clear_termination_request();
        if (printer_end_job(0) == PortEnd::timed_out) printer_abandon_job(0);
        set_printer_timeout(3000ms);
    }

    void port(const std::string& target) const { lpt1.set(target); }

    // Sends the text as one job; false at the first byte not taken.
    static bool send(const std::string& text) {
        for (char c : text)
            if (timed_out(printer_print_char(0, static_cast<std::uint8_t>(c)))) return false;
        return !timed_out(printer_flush(0));
    }

    // Waits up to two seconds for the port's command to end.
    static PortEnd end_job_waiting() {
        PortEnd end = PortEnd::timed_out;
        for (int i = 0; i < 10 && end == PortEnd::timed_out; ++i) end = printer_end_job(0);
        return end;
    }
};

// Reads a FIFO slowly on its own thread: a few bytes at a time, with a pause
// after each read, until it has the expected count or the writer has been
// quiet for five seconds.
class SlowReader {
public:
    SlowReader(const std::string& fifo, std::size_t expected, std::size_t piece,
               std::chrono::milliseconds pause, std::chrono::milliseconds stall_every_16k = 0ms) {
        // Read and write, so that the port can open it and it never sees an end.
        fd_ = ::open(fifo.c_str(), O_RDWR);
        // One page: the writer waits for a whole free page, the worst case.
        ::fcntl(fd_, F_SETPIPE_SZ, 4096);
        thread_ = std::thread([=, this] {
            std::string buf(piece, '\0');
            while (got_.size() < expected) {
                pollfd p{fd_, POLLIN, 0};
                if (::poll(&p, 1, 5000) <= 0) break;
                const ssize_t n = ::read(fd_, buf.data(), std::min(piece, expected - got_.size()));
                if (n <= 0) break;
                const std::size_t before = got_.size();
                got_.append(buf, 0, static_cast<std::size_t>(n));
                if (stall_every_16k.count() && before / 16384 != got_.size() / 16384)
                    std::this_thread::sleep_for(stall_every_16k);
                std::this_thread::sleep_for(pause);
            }
        });
    }
    ~SlowReader() {
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    const std::string& finish() {
        thread_.join();
        return got_;
    }

private:
    int fd_ = -1;
    std::string got_;
    std::thread thread_;
};

std::string sample(std::size_t size) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
    return text;
}

}  // namespace

TEST_F(PrinterPort, MissingFileIsCreatedAndCollectsEveryJob) {
    const std::string out = (dir / "out.prn");
    port(out);
    ASSERT_TRUE(send("first side\r\n"));
    EXPECT_EQ(printer_end_job(0), PortEnd::done);
    ASSERT_TRUE(send("second side\r\n"));
    EXPECT_EQ(printer_end_job(0), PortEnd::done);
    EXPECT_EQ(support::read_file(out), "first side\r\nsecond side\r\n");
}

TEST_F(PrinterPort, PortsThatCannotBeOpenedTimeOutAtOnce) {
    const std::string fifo = (dir / "no-reader");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string cases[] = {
        "/dev/foldrex-test-no-such-printer",  // a device that is not there is not made
        (dir / "missing/out.prn"),         // nor is a folder
        fifo,                                // a FIFO nobody reads
    };
    for (const std::string& target : cases) {
        port(target);
        const auto t0 = Clock::now();
        EXPECT_TRUE(timed_out(printer_print_char(0, 'x'))) << target;
        EXPECT_LT(Clock::now() - t0, 100ms) << target;
        EXPECT_EQ(printer_end_job(0), PortEnd::done) << target;
    }
    struct stat st;
    EXPECT_NE(::stat(cases[0].c_str(), &st), 0);
    EXPECT_NE(::stat(cases[1].c_str(), &st), 0);
}

// A reader far slower than a page per time-out, but never still for a whole
// time-out: the port takes every byte without one time-out, in order.
TEST_F(PrinterPort, SlowButSteadyReaderNeverTimesOut) {
    const std::string fifo = (dir / "slow");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string text = sample(16 * 1024);
    SlowReader reader(fifo, text.size(), 256, 40ms);  // 6 KB/s: a page takes 0.65 s
    port(fifo);
    int timeouts = 0;
    for (char c : text) timeouts += timed_out(printer_print_char(0, static_cast<std::uint8_t>(c)));
    timeouts += timed_out(printer_flush(0));
    EXPECT_EQ(printer_end_job(0), PortEnd::done);
    EXPECT_EQ(timeouts, 0);
    const std::string& got = reader.finish();
    EXPECT_EQ(got.size(), text.size());
    EXPECT_TRUE(got == text) << "bytes out of order";
}

// A flush in pieces hands back while a slow reader drains the port, each
// piece leaving no more than the one before, and times out only where nothing
// moves: at a reader that has stopped, with every byte still held.
TEST_F(PrinterPort, FlushInPiecesWhileASlowReaderDrains) {
    const std::string fifo = (dir / "pieces");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string text = sample(12 * 1024);
    SlowReader reader(fifo, text.size(), 256, 40ms);  // 6 KB/s
    port(fifo);
    int timeouts = 0;
    for (char c : text) timeouts += timed_out(printer_print_char(0, static_cast<std::uint8_t>(c)));
    int pieces = 0;
    bool shrinking = true;
    for (std::size_t left = text.size(); left > 0 && pieces < 10000; ++pieces) {
        const FlushPiece piece = printer_flush_for(0, 10ms);
        timeouts += timed_out(piece.status);
        shrinking = shrinking && piece.left <= left;
        left = piece.left;
    }
    EXPECT_EQ(printer_end_job(0), PortEnd::done);
    EXPECT_EQ(timeouts, 0);
    EXPECT_GT(pieces, 2);
    EXPECT_TRUE(shrinking);
    const std::string& got = reader.finish();
    EXPECT_EQ(got.size(), text.size());
    EXPECT_TRUE(got == text) << "bytes out of order";

    const std::string still = (dir / "still");
    ASSERT_EQ(::mkfifo(still.c_str(), 0600), 0);
    const int idle = ::open(still.c_str(), O_RDWR);
    ASSERT_GE(idle, 0);
    ::fcntl(idle, F_SETPIPE_SZ, 4096);
    port(still);
    std::size_t held = 0;
    for (; held < 4096 + 100; ++held)
        ASSERT_FALSE(timed_out(printer_print_char(0, 'x'))) << held;
    const FlushPiece piece = printer_flush_for(0, 10ms);
    EXPECT_TRUE(timed_out(piece.status));
    EXPECT_EQ(piece.left, held - 4096);
    EXPECT_EQ(printer_end_job(0), PortEnd::failed);
    ::close(idle);
}

// A reader that stops for longer than the time-out: the port times out, and
// each byte offered again after a time-out arrives once.
TEST_F(PrinterPort, BytesOfferedAgainAfterATimeOutArriveOnce) {
    const std::string fifo = (dir / "stalling");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string text = sample(40 * 1024);
    SlowReader reader(fifo, text.size(), 4096, 0ms, 600ms);
    port(fifo);
    int timeouts = 0;
    for (char c : text) {
        while (timed_out(printer_print_char(0, static_cast<std::uint8_t>(c)))) ++timeouts;
    }
    while (timed_out(printer_flush(0))) ++timeouts;
    EXPECT_EQ(printer_end_job(0), PortEnd::done);
    EXPECT_GT(timeouts, 0);
    const std::string& got = reader.finish();
    EXPECT_EQ(got.size(), text.size());
    EXPECT_TRUE(got == text) << "bytes out of order";
}

TEST_F(PrinterPort, SpoolerJobsAndWhatTheirCommandsSay) {
    const std::string out = (dir / "spooled");
    struct Case {
        std::string command;
        PortEnd end;
        std::string message;
    };
    const Case cases[] = {
        {"cat >> '" + out + "'", PortEnd::done, ""},
        {"cat >> '" + out + "'; echo 'queue: busy, will print' >&2", PortEnd::done,
         "queue: busy, will print"},
        {"cat > /dev/null; echo 'lp: The printer or class does not exist' >&2; echo more >&2; exit 1",
         PortEnd::failed, "lp: The printer or class does not exist"},
        {"cat > /dev/null; printf 'file\\tn\\303\\251e  \\r\\n' >&2; exit 2", PortEnd::failed,
         "file n\x82" "e"},
        {"cat > /dev/null; kill -TERM $$", PortEnd::failed, ""},
    };
    for (const Case& c : cases) {
        port("|" + c.command);
        send("job\n");
        EXPECT_EQ(end_job_waiting(), c.end) << c.command;
        EXPECT_EQ(printer_command_message(0), c.message) << c.command;
    }
    // The shell's own words for a command it cannot find.
    port("|no-such-spooler-program");
    send("job\n");
    EXPECT_EQ(end_job_waiting(), PortEnd::failed);
    EXPECT_NE(printer_command_message(0).find("no-such-spooler-program"), std::string::npos);
    // One job per side, each whole.
    EXPECT_EQ(support::read_file(out), "job\njob\n");
}

TEST_F(PrinterPort, SlowSpoolerTimesOutAtItsEndThenIsWaitedForOrLeft) {
    port("|cat > /dev/null; sleep 0.7");
    ASSERT_TRUE(send("side\n"));
    auto t0 = Clock::now();
    EXPECT_EQ(printer_end_job(0), PortEnd::timed_out);
    EXPECT_LT(Clock::now() - t0, 600ms);
    // Retry waits again, until it ends.
    EXPECT_EQ(end_job_waiting(), PortEnd::done);

    // Given up on, it finishes on its own and leaves no zombie.
    port("|cat > /dev/null; exec sleep 0.3");
    ASSERT_TRUE(send("side\n"));
    EXPECT_EQ(printer_end_job(0), PortEnd::timed_out);
    t0 = Clock::now();
    printer_abandon_job(0);
    EXPECT_LT(Clock::now() - t0, 100ms);
    EXPECT_EQ(printer_end_job(0), PortEnd::done);  // nothing left to end
    std::this_thread::sleep_for(500ms);
    reap_released_children();
    EXPECT_TRUE(no_zombie_children());

    // A new job does not wait for the last one's command either.
    const std::string out = (dir / "next");
    port("|cat > /dev/null; exec sleep 5");
    ASSERT_TRUE(send("side\n"));
    EXPECT_EQ(printer_end_job(0), PortEnd::timed_out);
    port("|cat > '" + out + "'");
    ASSERT_TRUE(send("next side\n"));
    EXPECT_EQ(end_job_waiting(), PortEnd::done);
    EXPECT_EQ(support::read_file(out), "next side\n");
}

TEST_F(PrinterPort, SignalEndsTheWaitForASpooler) {
    set_printer_timeout(10s);
    port("|cat > /dev/null; exec sleep 5");
    ASSERT_TRUE(send("side\n"));
    ASSERT_EQ(::raise(SIGTERM), 0);
    const auto t0 = Clock::now();
    EXPECT_EQ(printer_end_job(0), PortEnd::timed_out);
    EXPECT_FALSE(printer_close(0));
    EXPECT_LT(Clock::now() - t0, 1s);
}

// A program that must end takes its spooler with it, and what the spooler
// started: nothing of the job is left running.
TEST_F(PrinterPort, SignalEndsTheSpoolerAndItsChildren) {
    set_printer_timeout(10s);
    const std::string pid_file = (dir / "sleeper");
    port("|sleep 30 & echo $! > '" + pid_file + "'; exec cat > /dev/null");
    ASSERT_TRUE(send("side\n"));
    for (int i = 0; i < 100 && support::read_file(pid_file).empty(); ++i) std::this_thread::sleep_for(10ms);
    const int sleeper = std::atoi(support::read_file(pid_file).c_str());
    ASSERT_GT(sleeper, 0);
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_FALSE(printer_close(0));
    // Ended is enough: who reaps the orphan, and when, is not ours to say.
    const auto ended = [&] {
        if (::kill(sleeper, 0) != 0) return true;
        const std::string stat = support::read_file("/proc/" + std::to_string(sleeper) + "/stat");
        const auto close = stat.rfind(')');
        return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
    };
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = ended();
        if (!gone) std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(gone) << "the spooler's child still runs";
}

TEST_F(PrinterPort, LostBytesFailTheJob) {
    const std::string fifo = (dir / "still");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A reader that never reads: the pipe fills, then the port times out.
    const int reader = ::open(fifo.c_str(), O_RDWR);
    ASSERT_GE(reader, 0);
    port(fifo);
    bool refused = false;
    for (int i = 0; i < 1 << 20 && !refused; ++i) refused = timed_out(printer_print_char(0, 'x'));
    EXPECT_TRUE(refused);
    EXPECT_EQ(printer_end_job(0), PortEnd::failed);
    ::close(reader);
}
