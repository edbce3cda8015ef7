// The host's text forms on the screen and at the port: every page of the
// preview, every line of the browse and the unformatted print of a UTF-8 or
// line-feed document are those of its code page 437 CR LF twin. Also the
// documents that are no regular files, and the progress of a huge print.
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/compose.h"
#include "platform/printer.h"
#include "shell/browse.h"
#include "shell/preview.h"
#include "shell/shell_fixture.h"
#include "support/environment.h"
#include "support/text_forms.h"

namespace {

using namespace shell_test;
namespace keys = platform::keys;

class TextFormsScreenTest : public ShellTest {
protected:
    std::string printer;

    void SetUp() override {
        ShellTest::SetUp();
        printer = dir + "/lpt1.out";
        setenv("LPT1", printer.c_str(), 1);
        platform::set_printer_timeout(std::chrono::milliseconds(200));
        shell::job().title.typed = "Title";
        engine::expand_title(shell::job());
    }
    void TearDown() override {
        engine::close_document(shell::job().document);
        platform::printer_close(0);
        unsetenv("LPT1");
        shell::job().title.typed = "/f, /d";
        ShellTest::TearDown();
    }

    void use_file(const std::string& bytes, const std::string& name) {
        write_file(dir + "/" + name, bytes);
        shell::job().document.name = name;
        engine::invalidate_analysis(shell::job().document);
    }

    static std::string screen() {
        std::string s;
        for (int r = 1; r <= 25; ++r) s += row(r) + "\n";
        return s;
    }

    void restart() {
        engine::close_document(shell::job().document);
        tui::release_windows();
        open_windows();
    }

    // The screens of a command run with each key script, until it waits.
    template <class F>
    std::vector<std::string> screens(F command, const std::vector<std::vector<std::uint16_t>>& scripts) {
        std::vector<std::string> out;
        for (const auto& script : scripts) {
            for (std::uint16_t k : script) keys(k);
            EXPECT_THROW(command(), platform::NoMoreKeys);
            out.push_back(screen());
            restart();
        }
        return out;
    }
};

TEST_F(TextFormsScreenTest, PreviewBrowseAndPlainPrintShowThePcTwin) {
    const auto forms = support::text_forms();
    const std::vector<std::vector<std::uint16_t>> preview_keys = {
        {}, {keys::end}, {keys::pgdn}, {keys::pgdn, keys::end}, {keys::pgdn, keys::pgdn}};
    const std::vector<std::vector<std::uint16_t>> browse_keys = {
        {keys::enter}, {keys::enter, keys::right, keys::right}, {keys::enter, keys::end}};
    std::vector<std::string> twin_preview, twin_browse;
    std::string twin_print;
    for (std::size_t k = 0; k < forms.size(); ++k) {
        SCOPED_TRACE(forms[k].what);
        const std::string name = "form" + std::to_string(k) + ".txt";
        use_file(forms[k].bytes, name);
        const auto preview = screens(shell::preview_first_page, preview_keys);
        use_file(forms[k].bytes, name);
        const auto browse = screens(shell::browse_file, browse_keys);
        write_file(printer, "");
        keys(keys::enter);
        shell::print_file_unformatted();
        const std::string printed = read_file(printer);
        if (k == 0) {
            twin_preview = preview;
            twin_browse = browse;
            twin_print = printed;
            EXPECT_NE(preview[0].find("Caf\x82 cr\x8a" "me"), std::string::npos) << preview[0];
            EXPECT_NE(browse[0].find(" Browse lines 1-23 of 68,"), std::string::npos) << browse[0];
            continue;
        }
        for (std::size_t s = 0; s < preview.size(); ++s) EXPECT_TRUE(preview[s] == twin_preview[s]) << s;
        for (std::size_t s = 0; s < browse.size(); ++s) EXPECT_TRUE(browse[s] == twin_browse[s]) << s;
        EXPECT_TRUE(printed == twin_print);
    }
    // The plain print sends CR LF for every line end of every form (and the
    // tab after five columns as three blanks).
    std::string expected = support::joined(support::pc_text_lines(), "\r\n") + "\x0c";
    expected.replace(expected.find('\t'), 1, "   ");
    EXPECT_EQ(twin_print, expected);
}

// A named pipe, a directory or a device is no document: refused at once,
// never waiting for a writer, with the messages for a file not found.
TEST_F(TextFormsScreenTest, OnlyRegularFilesAreDocuments) {
    const std::string fifo = dir + "/pipe.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir + "/folder.txt");
    for (const std::string& path : {fifo, std::string("/dev/zero"), dir + "/folder.txt"}) {
        SCOPED_TRACE(path);
        shell::job().document.name = path;
        EXPECT_EQ(engine::open_document_text(shell::job()), engine::DocumentOpen::refused);
        EXPECT_THROW((void)engine::open_document(shell::job()), platform::NoMoreKeys);
        EXPECT_TRUE(screen_shows("File disappeared"));
        restart();
        // The file name entry and the browse refuse it without blocking.
        shell::job().document.name.clear();
        platform::headless_push_text(path);
        keys(keys::enter);
        EXPECT_THROW(shell::browse_file(), platform::NoMoreKeys);
        EXPECT_TRUE(screen_shows("Invalid input"));
        EXPECT_FALSE(engine::document_is_open(shell::job().document));
        restart();
    }
}

TEST_F(TextFormsScreenTest, PrintingProgressFitsItsWindowForAnySize) {
    support::ScopedEnv charset("FOLDREX_CHARSET", "cp437");  // no scan of a sparse 2 TiB
    use_file("", "huge.txt");
    std::filesystem::resize_file(dir + "/huge.txt", 2ull << 40);
    shell::job().settings.printer_retries = 1;
    setenv("LPT1", (dir + "/missing/lpt").c_str(), 1);
    keys(keys::enter);
    EXPECT_THROW(shell::print_file_unformatted(), platform::NoMoreKeys);
    // Rows 6 and 7 hold the two lines, each whole inside the double border.
    EXPECT_EQ(row(6).substr(41, 34), "\xba Printing 0K of 2147483648K     \xba");
    EXPECT_EQ(row(7).substr(41, 34), "\xba Press ESC to quit              \xba");
}

}  // namespace
namespace {

// A host name reaches the status, the title and the paper in code page 437.
TEST_F(TextFormsScreenTest, HostNameOnTheCommandLineIsCodePage437) {
    const std::string host = dir + "/r\xc3\xa9sum\xc3\xa9.txt";
    write_file(host, "text");
    std::string arg = "r\xc3\xa9sum\xc3\xa9.txt";
    char* argv[] = {const_cast<char*>("foldrex"), arg.data(), nullptr};
    shell::check_command_line(2, argv);
    EXPECT_EQ(shell::job().document.name, "r\x82sum\x82.txt");
    EXPECT_EQ(engine::open_document_text(shell::job()), engine::DocumentOpen::opened);
    engine::close_document(shell::job().document);
    shell::job().title.typed = "/f";
    engine::expand_title(shell::job());
    EXPECT_EQ(shell::job().title.expanded, "r\x82sum\x82.txt");
}

}  // namespace
