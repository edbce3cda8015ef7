// The pause per screenful, with kiro on a pseudo-terminal of 25 rows.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>

#include "fixture.h"

using namespace kiro_test;

namespace {

// Runs the built kiro as a child on a pseudo-terminal and plays the user at the master end. What
// is read from the child gathers in out_, which count(), lines() and raw() look at, so a test
// calls read_until() or wait_exit() before it checks the output.
class OnTerminal {
public:
    OnTerminal(const std::string& dir, const std::vector<std::string>& args,
               const char* no_colour = nullptr) {
        struct winsize ws {};
        ws.ws_row = 25;
        ws.ws_col = 80;
        int slave = -1;
        if (::openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) return;
        ::tcgetattr(slave, &before_);
        pid_ = ::fork();
        // The child needs a session of its own, for only a session leader can take the slave as
        // its controlling terminal. It leaves through _exit() if chdir or execv fails, so that it
        // never goes on into the parent's tests or clean-up.
        if (pid_ == 0) {
            ::setsid();
            ::ioctl(slave, TIOCSCTTY, 0);
            ::dup2(slave, 0);
            ::dup2(slave, 1);
            ::dup2(slave, 2);
            if (::chdir(dir.c_str()) != 0) ::_exit(126);
            ::setenv("DOS_DRIVES", ("C=" + dir).c_str(), 1);
            ::setenv("TERM", "xterm", 1);
            ::setenv("TZ", "UTC", 1);
            ::unsetenv("DDEFS");
            // Without a value the variable is removed, so that the environment of the test run
            // cannot decide about colour; DDEFS and LINES are cleared likewise.
            if (no_colour)
                ::setenv("NO_COLOR", no_colour, 1);
            else
                ::unsetenv("NO_COLOR");
            ::unsetenv("LINES");
            std::string program = std::string(SUITE_BUILD_DIR) + "/kiro";
            std::vector<char*> argv{program.data()};
            // execv() takes pointers to writable text, so argv points into this copy, which must
            // not grow once the pointers are taken.
            std::vector<std::string> copy = args;
            for (std::string& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        // Kept open in the parent, so that the terminal outlives the child and its mode can still
        // be read after the exit.
        slave_ = slave;
    }
    ~OnTerminal() {
        // Once wait_exit() has collected the child, its number may belong to another process and
        // must not be killed.
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
    }
    // Reads until the text appears or the program ends; false if it never came.
    bool read_until(const std::string& text, int times = 1) {
        // Counts over everything read so far: times = 2 is met by the second prompt, not by two
        // new ones.
        while (count(text) < times) {
            struct pollfd p {master_, POLLIN, 0};
            if (::poll(&p, 1, 20000) <= 0) return false;  // a guard against a hang only
            char buf[4096];
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) return false;
            out_.append(buf, static_cast<std::size_t>(n));
        }
        return true;
    }
    int count(const std::string& text) const {
        int n = 0;
        for (std::size_t at = out_.find(text); at != std::string::npos; at = out_.find(text, at + 1)) ++n;
        return n;
    }
    void type(const std::string& keys) { (void)!::write(master_, keys.data(), keys.size()); }
    void send_signal(int sig) { ::kill(pid_, sig); }
    // Returns the exit code, or -1 if a signal ended the program. Nothing is read during the wait,
    // so output still to come has to fit in the terminal's buffer.
    int wait_exit() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        exited_ = true;
        // Everything the program wrote is waiting in the terminal now.
        char buf[4096];
        struct pollfd p {master_, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0) {
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            out_.append(buf, static_cast<std::size_t>(n));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The output as lines of text without colours.
    std::vector<std::string> lines() const {
        std::string text;
        for (std::size_t i = 0; i < out_.size(); ++i) {
            if (out_[i] == '\x1b') {
                i = out_.find('m', i);
                continue;
            }
            // The terminal puts a carriage return in front of each newline.
            if (out_[i] != '\r') text += out_[i];
        }
        std::vector<std::string> result;
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find('\n', start);
            // The last line may lack its newline, as the prompt does while it waits for a key.
            if (end == std::string::npos) end = text.size();
            result.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return result;
    }
    const std::string& raw() const { return out_; }
    bool mode_as_before() const {
        struct termios now {};
        ::tcgetattr(slave_, &now);
        return now.c_lflag == before_.c_lflag && now.c_iflag == before_.c_iflag;
    }

private:
    int master_ = -1, slave_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    std::string out_;
    struct termios before_ {};
};

// The files run down the columns from F100, so row 21 begins with F120 and stands at index 22,
// behind the header and the rule. The next 23 rows go from F121 at index 24 to F143 at index 46.
TEST(Pause, PromptsAfterRow21AndThenEvery23Rows) {
    TempDir dir;
    for (int i = 0; i < 100; ++i) make_file(dir / ("f" + std::to_string(100 + i)));
    OnTerminal term(dir.path(), {"/2"});  // 50 rows of two entries
    const std::string prompt = "Press any key to continue.";
    ASSERT_TRUE(term.read_until(prompt));
    std::vector<std::string> before = term.lines();
    // Header, top rule, 21 rows, then the prompt.
    ASSERT_GE(before.size(), 24u);
    EXPECT_EQ(before[22].substr(0, 12), "F120        ");
    EXPECT_EQ(before[23], prompt);
    // Were the three bytes taken as three keys, the two left over would answer the second prompt
    // and F144 would show up.
    term.type("\x1b[A");  // an escape sequence is one key
    ASSERT_TRUE(term.read_until(prompt, 2));
    EXPECT_EQ(term.count("F144"), 0);  // waits for the key
    term.type(" ");
    EXPECT_EQ(term.wait_exit(), 0);
    std::vector<std::string> all = term.lines();
    ASSERT_GE(all.size(), 56u);
    EXPECT_EQ(all[24].substr(0, 4), "F121");
    EXPECT_EQ(all[46].substr(0, 4), "F143");
    EXPECT_EQ(all[47], prompt);
    EXPECT_EQ(all[48].substr(0, 4), "F144");
    EXPECT_EQ(all[55].substr(0, 9), "100 files");
    EXPECT_TRUE(term.mode_as_before());
}

TEST(Pause, ASignalDuringThePauseGivesTheTerminalModeBack) {
    TempDir dir;
    for (int i = 0; i < 100; ++i) make_file(dir / ("f" + std::to_string(100 + i)));
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGINT}) {
        SCOPED_TRACE(sig);
        OnTerminal term(dir.path(), {"/2"});
        // The signal has to wait for the prompt, as the terminal mode may not be changed before
        // it.
        ASSERT_TRUE(term.read_until("Press any key to continue."));
        term.send_signal(sig);
        // With -1 it is the signal that ends the program, not a normal exit.
        EXPECT_EQ(term.wait_exit(), -1);
        EXPECT_TRUE(term.mode_as_before());
    }
}

TEST(Pause, OffWithP) {
    TempDir dir;
    for (int i = 0; i < 100; ++i) make_file(dir / ("f" + std::to_string(100 + i)));
    OnTerminal term(dir.path(), {"/2", "/p"});
    EXPECT_EQ(term.wait_exit(), 0);
    std::vector<std::string> lines = term.lines();
    // Header, rule, 50 rows, rule and summary make 54; the paused run has two prompt lines more.
    ASSERT_EQ(lines.size(), 54u);
    EXPECT_EQ(lines[53].substr(0, 9), "100 files");
    for (const std::string& line : lines) EXPECT_EQ(line.find("Press any key"), std::string::npos);
}

TEST(MonochromeTerminal, PlainRulesAndBlinkOnly) {
    TempDir dir;
    make_file(dir / "old.bak");
    make_file(dir / "prog.exe");
    OnTerminal term(dir.path(), {"/6"}, "1");
    EXPECT_EQ(term.wait_exit(), 0);
    EXPECT_EQ(term.lines()[1].substr(0, 14), "------------+-");
    EXPECT_NE(term.raw().find("\x1b[0;5mOLD      BAK\x1b[0m|PROG     EXE|"), std::string::npos)
        << term.raw();
    // Both searches give the first match, so equal positions mean that no other sequence beginning
    // this way comes before the blinking one.
    EXPECT_EQ(term.raw().find("\x1b[0;"), term.raw().find("\x1b[0;5m"));  // no colour at all
}

}  // namespace
