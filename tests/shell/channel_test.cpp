#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "shell/command_fixture.h"
#include "shell/commands.h"
#include "platform/keys.h"
#include "platform/printer.h"

using namespace engine;
using namespace shell;
using command_test::CommandTest;
using command_test::read_file;
using command_test::write_file;

namespace {

constexpr std::uint16_t esc = platform::keys::esc;
constexpr std::uint16_t enter = platform::keys::enter;

class ChannelTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        platform::set_printer_timeout(std::chrono::milliseconds(100));
    }
    void TearDown() override {
        platform::printer_close(0);
        unsetenv("LPT1");
        CommandTest::TearDown();
    }
    void set_port(const std::string& target) {
        setenv("LPT1", target.c_str(), 1);
        shell::job().settings.output_port = engine::OutputPort::lpt1;
    }
    std::string fifo() {
        std::string path = dir + "/lpt.fifo";
        mkfifo(path.c_str(), 0600);
        return path;
    }
    void to_file() {
        shell::job().settings.output_file_name = dir + "/out";
        shell::job().settings.output_port = engine::OutputPort::files;
        ASSERT_EQ(open_output_file(shell::job(), ".one"), 1);
    }
    std::string finish_file() {
        EXPECT_EQ(end_output(shell::job(), true), 1);
        EXPECT_EQ(commit_output_files(shell::job()), 1);
        return read_file(dir + "/out.one");
    }
};

TEST_F(ChannelTest, FileOutputTakesEveryByte) {
    to_file();
    EXPECT_EQ(send_string(shell::job(), "ab\xc4"), 1);
    EXPECT_EQ(send_line_end(shell::job()), 1);
    EXPECT_EQ(send_byte(shell::job(), 0), 1);
    EXPECT_EQ(finish_file(), std::string("ab\xc4\r\n\0", 6));
    EXPECT_FALSE(output_file_open(shell::job()));
}

// The bytes that go between two looks at the keyboard of a file's side, after
// the byte that was preceded by one.
const std::string unchecked(file_bytes_per_key_check - 1, '.');

TEST_F(ChannelTest, KeysWhilePrinting) {
    to_file();
    // Other keys are swallowed; Esc asks, Enter goes on, Esc quits.
    platform::headless_push_key('x');
    EXPECT_EQ(send_byte(shell::job(), '1'), 1);
    EXPECT_TRUE(platform::headless_keys().empty());

    // Keys are looked at by byte count, not before every byte.
    platform::headless_push_key(esc);
    EXPECT_EQ(send_string(shell::job(), unchecked.c_str()), 1);
    EXPECT_FALSE(platform::headless_keys().empty());
    EXPECT_TRUE(shows(screen_when_waiting([] { send_byte(shell::job(), '2'); }), "Operator pressed Esc"));
    tui::close_window(tui::top_window());

    platform::headless_push_key(esc);
    platform::headless_push_later();
    platform::headless_push_key(enter);
    EXPECT_EQ(send_byte(shell::job(), '3'), 1);

    platform::headless_push_key(esc);
    platform::headless_push_later();
    platform::headless_push_key(esc);
    EXPECT_EQ(send_string(shell::job(), unchecked.c_str()), 1);
    EXPECT_EQ(send_byte(shell::job(), '4'), -1);
    EXPECT_EQ(tui::top_window(), shell::status_window);
    EXPECT_EQ(finish_file(), "1" + unchecked + "3" + unchecked);
}

TEST_F(ChannelTest, RetriesThenAsksTheOperator) {
    set_port(fifo());  // nobody reads: every attempt times out
    shell::job().settings.printer_retries = 3;
    std::uint64_t before = platform::printer_offers(0);
    std::string screen = screen_when_waiting([] { send_byte(shell::job(), 'A'); });
    EXPECT_TRUE(shows(screen, "      Printer timeout"));
    EXPECT_TRUE(shows(screen, " \x11-\xd9 to retry, Esc to quit"));
    EXPECT_EQ(platform::printer_offers(0) - before, 3u);
    tui::close_window(tui::top_window());

    // Enter gives three more attempts, Esc then gives up.
    before = platform::printer_offers(0);
    platform::headless_push_later();
    platform::headless_push_key(enter);
    platform::headless_push_later();
    platform::headless_push_key(esc);
    EXPECT_EQ(send_byte(shell::job(), 'A'), -1);
    EXPECT_EQ(platform::printer_offers(0) - before, 6u);
    EXPECT_EQ(tui::top_window(), shell::status_window);
}

TEST_F(ChannelTest, PortThatTakesTheBytes) {
    std::string path = dir + "/printer.dev";
    write_file(path, "");
    set_port(path);
    EXPECT_EQ(send_string(shell::job(), "side one"), 1);
    EXPECT_EQ(end_output(shell::job(), true), 1);
    EXPECT_EQ(send_string(shell::job(), ", two"), 1);  // the port opens again for the next side
    EXPECT_EQ(end_output(shell::job(), true), 1);
    EXPECT_EQ(read_file(path), "side one, two");
}

// The operator's Esc stops the side, but every byte the port took before it
// still reaches the printer.
TEST_F(ChannelTest, EscKeepsTheBytesThePortTook) {
    std::string path = dir + "/printer.dev";
    write_file(path, "");
    set_port(path);
    // More than the port's own buffer, up to a look at the keyboard.
    const std::string taken(79 * port_bytes_per_key_check, 'p');
    ASSERT_EQ(send_string(shell::job(), taken.c_str()), 1);
    platform::headless_push_key(esc);
    platform::headless_push_later();
    platform::headless_push_key(esc);
    EXPECT_EQ(send_byte(shell::job(), 'q'), -1);
    EXPECT_EQ(end_output(shell::job(), false), -1);
    EXPECT_EQ(read_file(path), taken);
}

TEST_F(ChannelTest, ReaderThatStopsReading) {
    std::string path = fifo();
    int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    set_port(path);
    char first[16] = {};
    ASSERT_EQ(send_string(shell::job(), "hello"), 1);
    ASSERT_EQ(platform::printer_flush(0) & platform::printer_status_timeout, 0);
    ASSERT_EQ(read(reader, first, sizeof first), 5);
    // From now on nothing is read: once the pipe and the port's buffer are
    // full the operator is asked, and quits.
    platform::headless_push_later();
    platform::headless_push_key(esc);
    int sent = 0;
    while (send_byte(shell::job(), 'z') == 1) ++sent;
    EXPECT_GT(sent, 4096);
    EXPECT_LT(sent, 1 << 22);
    EXPECT_TRUE(platform::headless_keys().empty());
    EXPECT_EQ(end_output(shell::job(), false), -1);
    close(reader);
}

TEST_F(ChannelTest, SpoolerCommand) {
    std::string job_file = dir + "/job";
    set_port("|cat > " + job_file);
    EXPECT_EQ(send_string(shell::job(), "to the spooler"), 1);
    EXPECT_EQ(end_output(shell::job(), true), 1);
    EXPECT_EQ(read_file(job_file), "to the spooler");

    set_port("|cat > /dev/null; exit 3");
    EXPECT_EQ(send_string(shell::job(), "lost"), 1);
    EXPECT_TRUE(shows(screen_when_waiting([] { end_output(shell::job(), true); }), "Printer command failed"));
}

TEST_F(ChannelTest, OpenOutputFileFailure) {
    shell::job().settings.output_file_name = dir + "/no/such/dir/out";
    EXPECT_TRUE(
        shows(screen_when_waiting([] { return open_output_file(shell::job(), ".one"); }), "Can't open output file"));
}

TEST_F(ChannelTest, OutputFileNameDialog) {
    shell::job().settings.output_port = engine::OutputPort::lpt2;
    std::string base = dir + "/REPORT";
    // A file type is refused; then the plain name is taken.
    platform::headless_push_text(base + ".TXT\r ");
    platform::headless_push_text(base + "\r");
    output_file_name_dialog();
    EXPECT_EQ(std::string(shell::job().settings.output_file_name), base);
    EXPECT_EQ(shell::job().settings.output_port, engine::OutputPort::files);
    EXPECT_FALSE(std::filesystem::exists(base + ".one"));
    EXPECT_FALSE(std::filesystem::exists(base + ".two"));
    EXPECT_TRUE(platform::headless_keys().empty());

    // An old file: N asks again, Y replaces it.
    write_file(base + ".two", "old");
    platform::headless_push_text(base + "\rn");
    platform::headless_push_text(base + "\ry");
    output_file_name_dialog();
    EXPECT_FALSE(std::filesystem::exists(base + ".two"));
    EXPECT_TRUE(platform::headless_keys().empty());

    // Esc keeps the name and the port, also after a refused name.
    shell::job().settings.output_port = engine::OutputPort::lpt1;
    platform::headless_push_text("other");
    platform::headless_push_key(esc);
    output_file_name_dialog();
    EXPECT_EQ(std::string(shell::job().settings.output_file_name), base);
    EXPECT_EQ(shell::job().settings.output_port, engine::OutputPort::lpt1);
    platform::headless_push_text("other.txt\r ");
    platform::headless_push_key(esc);
    output_file_name_dialog();
    EXPECT_EQ(std::string(shell::job().settings.output_file_name), base);
    EXPECT_EQ(shell::job().settings.output_port, engine::OutputPort::lpt1);
    EXPECT_TRUE(platform::headless_keys().empty());
}

// A name must leave a base name of its own before the two file types.
TEST_F(ChannelTest, OutputFileNameWithoutABaseNameIsRefused) {
    std::filesystem::create_directory(dir + "/sub");
    for (const std::string& refused : {std::string(), dir + "/sub/", dir + "\\", std::string("C:"),
                                      std::string("  ")}) {
        shell::job().settings.output_port = engine::OutputPort::lpt1;
        shell::job().settings.output_file_name = "kept";
        platform::headless_push_key(platform::keys::ctrl_del);
        platform::headless_push_text(refused + "\r");
        EXPECT_TRUE(shows(screen_when_waiting([] { output_file_name_dialog(); }), "Invalid input"))
            << '"' << refused << '"';
        EXPECT_FALSE(std::filesystem::exists(dir + "/sub/.one")) << refused;
        platform::headless_keys().clear();
        while (tui::top_window() != shell::status_window) tui::close_window(tui::top_window());
        EXPECT_EQ(shell::job().settings.output_port, engine::OutputPort::lpt1) << refused;
    }
}

// A pipe or a device under an output name is no file to write, and looking
// at it must not wait for a reader or a writer.
TEST_F(ChannelTest, OutputNameOfAPipeOrADeviceIsRefusedAtOnce) {
    ASSERT_EQ(::mkfifo((dir + "/piped.one").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir + "/device.two");
    for (const std::string& base : {dir + "/piped", dir + "/device"}) {
        shell::job().settings.output_port = engine::OutputPort::lpt1;
        shell::job().settings.output_file_name = "kept";
        platform::headless_push_key(platform::keys::ctrl_del);
        platform::headless_push_text(base + "\r");
        EXPECT_TRUE(shows(screen_when_waiting([] { output_file_name_dialog(); }), "Can't open output file"))
            << base;
        platform::headless_keys().clear();
        while (tui::top_window() != shell::status_window) tui::close_window(tui::top_window());
        EXPECT_EQ(shell::job().settings.output_port, engine::OutputPort::lpt1) << base;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(dir + "/piped.one"));
}

TEST_F(ChannelTest, RetriesDialog) {
    platform::headless_push_text("0\r ");  // refused with a message
    platform::headless_push_text("5\r");
    printer_retries_dialog();
    EXPECT_EQ(shell::job().settings.printer_retries, 5);
    platform::headless_push_text("7");
    platform::headless_push_key(esc);
    printer_retries_dialog();
    EXPECT_EQ(shell::job().settings.printer_retries, 5);
    EXPECT_TRUE(platform::headless_keys().empty());
}

}  // namespace
