// foldrex-print as scripts meet it: the counts, the settings fields as
// options, and the refusals that a pipeline needs.
#include <filesystem>

#include "batch/exit_code.h"
#include "engine/geometry.h"
#include "run_fixture.h"

using batch::code;
using batch::ExitCode;
using batch_test::numbered_pages;
using batch_test::read_file;
using batch_test::RunTest;
using batch_test::write_file;

namespace {

// The engine's own analysis of the document under the default settings
// changed by set_up: "pages=N sheets=S".
template <class F>
std::string analysed(const std::string& document, F set_up) {
    engine::set_operator({});
    engine::apply_default_settings();
    set_up();
    engine::document_name = document;
    engine::invalidate_analysis();
    EXPECT_TRUE(engine::open_document_file());
    EXPECT_EQ(engine::analyse_document(), 1);
    engine::close_document();
    return "pages=" + std::to_string(engine::analysis.page_count) +
           " sheets=" + std::to_string(engine::analysis.sheet_count);
}

TEST_F(RunTest, CountIsTheAnalysisOnStandardOutputAndNothingElse) {
    std::string long_lines;
    for (int i = 0; i < 400; ++i) long_lines += std::string(200, 'w') + "\n";
    const std::string tail = "\x1a" + numbered_pages(7);
    struct Case {
        std::string text;
        std::vector<std::string> options;
        std::function<void()> set_up;
    };
    const Case cases[] = {
        {"one line", {}, [] {}},
        {numbered_pages(4), {}, [] {}},
        {numbered_pages(5), {}, [] {}},
        {numbered_pages(499) + "the last page", {}, [] {}},
        {numbered_pages(9), {"--form-feeds=ignore"}, [] { engine::set_act_on_form_feeds(0); }},
        {long_lines, {"--wrap"}, [] { engine::set_truncate_long_lines(0); }},
        {long_lines, {"--lines=20", "--header=none"},
         [] { engine::set_lines(20, 0, engine::HeaderMode::none); }},
        {numbered_pages(3) + tail, {}, [] {}},
        {numbered_pages(3) + tail, {"--eof-1a=keep"}, [] { engine::set_eof_at_1a(0); }},
    };
    for (const Case& c : cases) {
        write_file(path("doc.txt"), c.text);
        const std::string expected = analysed(path("doc.txt"), c.set_up);
        SCOPED_TRACE(expected);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--count", path("doc.txt")});
        EXPECT_EQ(run(args), 0);
        EXPECT_EQ(out, expected + "\n");
        EXPECT_EQ(err, "");
    }
    // Nothing was printed: no port was opened, no file made.
    lpt1.set(path("lpt1"));
    EXPECT_EQ(run({"--count", "-d", "LPT1", path("doc.txt")}), 0);
    EXPECT_FALSE(std::filesystem::exists(path("lpt1")));
    EXPECT_EQ(run({"--count", "-o", path("book"), "--proof", path("proofs"), path("doc.txt")}), 0);
    EXPECT_FALSE(std::filesystem::exists(path("book.one")));
    EXPECT_FALSE(std::filesystem::exists(path("proofs")));

    // The exit codes of a print, and nothing on standard output then.
    write_file(path("empty.txt"), "");
    write_file(path("long.txt"), numbered_pages(501));
    const std::pair<std::vector<std::string>, ExitCode> failures[] = {
        {{path("missing.txt")}, ExitCode::unreadable_document},
        {{path("empty.txt")}, ExitCode::nothing_to_print},
        {{path("long.txt")}, ExitCode::nothing_to_print},
        {{"--lines=0", path("doc.txt")}, ExitCode::bad_option},
        {{"--sheets=9", path("doc.txt")}, ExitCode::bad_option},
    };
    for (const auto& [args, exit] : failures) {
        std::vector<std::string> line = {"--count"};
        line.insert(line.end(), args.begin(), args.end());
        EXPECT_EQ(run(line), code(exit)) << args.front();
        EXPECT_EQ(out, "");
        EXPECT_NE(err, "");
    }
}

TEST_F(RunTest, EachSettingsFieldOptionEqualsTheFieldOfTheSettingsFile) {
    write_file(path("doc.txt"), numbered_pages(3));
    struct Case {
        std::string option;
        std::function<void()> set_field;
    };
    const Case cases[] = {
        {"--form-feeds=ignore", [] { engine::set_act_on_form_feeds(0); }},
        {"--form-feeds=use", [] { engine::set_act_on_form_feeds(1); }},
        {"--eof-1a=keep", [] { engine::set_eof_at_1a(0); }},
        {"--eof-1a=end", [] { engine::set_eof_at_1a(1); }},
        {"--eof-ff=keep", [] { engine::set_ff_handling(0); }},
        {"--eof-ff=space", [] { engine::set_ff_handling(1); }},
        {"--eof-ff=end", [] { engine::set_ff_handling(-1); }},
        {"--header-on-blank=yes", [] { engine::set_header_on_blank_pages(1); }},
        {"--header-on-blank=no", [] { engine::set_header_on_blank_pages(0); }},
        {"--retries=7", [] { engine::set_printer_retries(7); }},
        {"--retries=1", [] { engine::set_printer_retries(1); }},
        {"--pause=yes", [] { engine::set_pause_between_sheets(1); }},
        {"--pause=no", [] { engine::set_pause_between_sheets(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const std::string file = settings_file("field.cfg", c.set_field);
        ASSERT_EQ(run({"--count", "--config", file, path("doc.txt")}), 0) << err;
        const auto from_file = engine::settings_image();
        std::remove(file.c_str());
        ASSERT_EQ(run({"--count", c.option, path("doc.txt")}), 0) << err;
        EXPECT_TRUE(engine::settings_image() == from_file);
    }
}

TEST_F(RunTest, TheFieldsChangeWhatIsPrinted) {
    write_file(path("doc.txt"), std::string("text\x1a" "after\xff" "more"));
    struct Case {
        std::vector<std::string> options;
        std::string shows, hides;
    };
    const Case cases[] = {
        {{}, "text", "after"},
        {{"--eof-1a=keep"}, "after", "more"},
        {{"--eof-1a=keep", "--eof-ff=keep"}, "after\xff" "more", "after more"},
        {{"--eof-1a=keep", "--eof-ff=space"}, "after more", "\xff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-q", "--header=none", "-o", path("book"), path("doc.txt")});
        ASSERT_EQ(run(args), 0) << err;
        const std::string printed = read_file(path("book.one")) + read_file(path("book.two"));
        EXPECT_NE(printed.find(c.shows), std::string::npos);
        EXPECT_EQ(printed.find(c.hides), std::string::npos);
    }
}

TEST_F(RunTest, RefusalsThatKeepAPipelineFromGoingWrong) {
    write_file(path("doc.txt"), numbered_pages(3));
    const std::string doc = path("doc.txt");
    // A charset word foldrex does not know, where it would read the text as
    // it guesses.
    {
        support::ScopedEnv charset("FOLDREX_CHARSET", "latin1");
        EXPECT_EQ(run({"-q", "-o", path("book"), doc}), code(ExitCode::bad_option));
        EXPECT_EQ(err, "foldrex-print: FOLDREX_CHARSET=latin1: auto, utf-8 or cp437\n");
    }
    for (const char* word : {"auto", "UTF-8", "utf8", "cp437", ""}) {
        support::ScopedEnv charset("FOLDREX_CHARSET", word);
        EXPECT_EQ(run({"--count", doc}), 0) << word;
    }
    // Printer data is no text for a terminal.
    output_terminal = true;
    EXPECT_EQ(run({"-q", "-P", "pdf", "--duplex", "-o", "-", doc}), code(ExitCode::bad_option));
    EXPECT_EQ(err,
              "foldrex-print: --output=-: standard output is a terminal (redirect it to a file or a "
              "pipe)\n");
    EXPECT_EQ(out, "");
}

}  // namespace
