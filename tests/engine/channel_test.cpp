// The end of a side on a spooler port, and ports that take bytes slowly:
// what the operator is asked and told, and what reaches the printer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture.h"
#include "platform/printer.h"
#include "platform/signals.h"

using namespace engine;
using engine_test::EngineTest;
using engine_test::read_file;
using Calls = std::vector<std::string>;

namespace {

class PortEndTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform::set_printer_timeout(std::chrono::milliseconds(100));
        job.settings.output_port = OutputPort::lpt1;
    }
    void TearDown() override {
        platform::clear_termination_request();
        platform::printer_abandon_job(0);
        (void)platform::printer_end_job(0);
        unsetenv("LPT1");
        EngineTest::TearDown();
    }
    void use_port(const std::string& target) { setenv("LPT1", target.c_str(), 1); }
};

// A FIFO for LPT1 with a pipe of one page, read on its own thread 128 bytes
// every 10 ms until the writer is done and the pipe empty.
class SlowFifoReader {
public:
    explicit SlowFifoReader(const std::string& fifo) {
        if (mkfifo(fifo.c_str(), 0600) == 0) fd_ = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd_ < 0) return;
        fcntl(fd_, F_SETPIPE_SZ, 4096);
        thread_ = std::thread([this] {
            char buf[128];
            for (;;) {
                const ssize_t n = read(fd_, buf, sizeof buf);
                if (n > 0) got_.append(buf, static_cast<std::size_t>(n));
                if (n <= 0 && !writing_) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~SlowFifoReader() { finish(); }
    SlowFifoReader(const SlowFifoReader&) = delete;
    SlowFifoReader& operator=(const SlowFifoReader&) = delete;

    [[nodiscard]] bool open_ok() const { return fd_ >= 0; }
    // Everything read, once the writer is done.
    const std::string& finish() {
        writing_ = false;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        return got_;
    }

private:
    int fd_ = -1;
    std::atomic<bool> writing_{true};
    std::string got_;
    std::thread thread_;
};

// A side of n letters.
std::string letters(std::size_t n) {
    std::string side(n, '\0');
    for (std::size_t i = 0; i < n; ++i) side[i] = static_cast<char>('a' + i % 26);
    return side;
}

TEST_F(PortEndTest, SpoolerCommandEnds) {
    const std::string job_file = dir + "/job", ended = dir + "/ended";
    struct Case {
        const char* what;
        std::string command;
        int retries_granted;
        int result;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"takes the job", "|cat > " + job_file, 0, 1, {}},
        {"fails and says why", "|cat >/dev/null; echo 'lp: no such queue' >&2; echo more >&2; exit 1",
         0, -1, {"Printer command failed: lp: no such queue"}},
        {"fails silently", "|cat >/dev/null; exit 3", 0, -1, {"Printer command failed"}},
        // Still running after the time-out: asked, waits once more, then left
        // to finish on its own.
        {"slow to end, given up", "|cat >/dev/null; sleep 3; touch " + ended, 1, -1, {}},
        {"slow to end, waited for", "|cat > " + job_file + "; sleep 0.3", 100, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(job_file);
        use_port(c.command);
        op.calls.clear();
        op.errors.clear();
        op.retries_granted = c.retries_granted;
        ASSERT_EQ(send_string(job, "side"), 1);
        EXPECT_EQ(end_output(job, true), c.result);
        EXPECT_EQ(op.errors, c.errors);
        const bool slow = c.retries_granted > 0;
        EXPECT_EQ(!op.calls.empty(), slow);
        for (const std::string& call : op.calls) EXPECT_EQ(call, "timeout");
        if (c.retries_granted == 1) {
            EXPECT_EQ(op.calls.size(), 2u);
        }
        if (c.result == 1) {
            EXPECT_EQ(read_file(job_file), "side");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(ended));
}

// A side that did not complete, or a termination signal while the command
// runs on: one wait at most, nobody asked.
TEST_F(PortEndTest, SlowSpoolerLeftWithoutAsking) {
    use_port("|cat >/dev/null; sleep 3");
    ASSERT_EQ(send_string(job, "side"), 1);
    EXPECT_EQ(end_output(job, false), -1);

    ASSERT_EQ(send_string(job, "side"), 1);
    platform::request_hangup();
    EXPECT_EQ(end_output(job, true), -1);
    EXPECT_TRUE(op.calls.empty());
    EXPECT_TRUE(op.errors.empty());
}

// While a spooler command is slow to end the keyboard is watched, also after
// a time-out the operator answered with "try again": Esc then ends the wait
// at once, the command left to finish on its own.
TEST_F(PortEndTest, KeyboardIsWatchedWhileASpoolerIsSlowToEnd) {
    use_port("|cat >/dev/null; sleep 3");
    op.retries_granted = 1;
    ASSERT_EQ(send_string(job, "side"), 1);
    const int checks_before = op.checks;
    // One look as the side ends, one while the wait runs to the time-out
    // (two slices), then Esc at the first look after the answer.
    op.stop_at_check = checks_before + 2;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(end_output(job, true), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(op.calls, Calls{"timeout"});
    EXPECT_EQ(op.checks - checks_before, 3);
    EXPECT_TRUE(op.errors.empty());
}

// A reader that drains the port steadily, but more slowly than a pipe page
// per time-out, is no stuck printer.
TEST_F(PortEndTest, SlowSteadyReaderGivesNoTimeout) {
    // 128 bytes every 10 ms: about 2.5 KB per time-out.
    SlowFifoReader reader(dir + "/lpt.fifo");
    ASSERT_TRUE(reader.open_ok());
    platform::set_printer_timeout(std::chrono::milliseconds(200));
    use_port(dir + "/lpt.fifo");
    const std::string side = letters(12000);
    EXPECT_EQ(send_string(job, side.c_str()), 1);
    EXPECT_EQ(end_output(job, true), 1);
    const std::string& got = reader.finish();
    EXPECT_TRUE(op.calls.empty());
    EXPECT_TRUE(got == side);
}

// Before a pause or at a side's end the bytes the port holds drain in
// pieces, with a look at the keyboard between them, so a slow reader does not
// hold up Esc. Stopping there ends the side, and what the port took still
// arrives, each byte once.
TEST_F(PortEndTest, KeyboardIsWatchedWhileASlowReaderDrainsThePort) {
    // The port's buffer and the pipe's page take over half a second.
    SlowFifoReader reader(dir + "/lpt.fifo");
    ASSERT_TRUE(reader.open_ok());
    platform::set_printer_timeout(std::chrono::milliseconds(400));
    use_port(dir + "/lpt.fifo");
    const std::string side = letters(10000);
    const std::string first = side.substr(0, 6000), rest = side.substr(6000);

    ASSERT_EQ(send_string(job, first.c_str()), 1);
    const int checks_before = op.checks;
    EXPECT_EQ(deliver_taken_bytes(job), 1);
    EXPECT_GT(op.checks - checks_before, 2);

    ASSERT_EQ(send_string(job, rest.c_str()), 1);
    op.stop_at_check = op.checks + 2;
    EXPECT_EQ(deliver_taken_bytes(job), -1);
    EXPECT_EQ(end_output(job, false), -1);
    const std::string& got = reader.finish();
    EXPECT_TRUE(op.calls.empty());
    EXPECT_TRUE(op.errors.empty());
    EXPECT_EQ(got.size(), side.size());
    EXPECT_TRUE(got == side);
}

}  // namespace
