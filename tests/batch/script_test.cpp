// foldrex-print as scripts meet it: the counts, the settings fields as
// options, and the refusals that a pipeline needs.
#include <sys/stat.h>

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
    engine::Job job;
    set_up(job);
    job.document.name = document;
    // The old analysis is dropped before the document is opened, so the counts returned come from
    // the analysis made here.
    engine::invalidate_analysis(job.document);
    EXPECT_TRUE(engine::open_document_file(job));
    EXPECT_EQ(engine::analyse_document(job), 1);
    // The counts are read after the close, so this helper relies on close_document leaving
    // document.analysis as it was.
    engine::close_document(job.document);
    return "pages=" + std::to_string(job.document.analysis.page_count) +
           " sheets=" + std::to_string(job.document.analysis.sheet_count);
}

TEST_F(RunTest, CountIsTheAnalysisOnStandardOutputAndNothingElse) {
    std::string long_lines;
    // 400 lines of 200 letters and a newline make 80,400 bytes without one form feed, so the page
    // count hangs on wrapping, the lines a page and the header.
    for (int i = 0; i < 400; ++i) long_lines += std::string(200, 'w') + "\n";
    const std::string tail = "\x1a" + numbered_pages(7);
    // The options and set_up of a row must say the same thing, once to the command line and once
    // to the engine, or the two counts part.
    struct Case {
        std::string text;
        std::vector<std::string> options;
        std::function<void(engine::Job&)> set_up;
    };
    const auto none = [](engine::Job&) {};
    const Case cases[] = {
        {"one line", {}, none},
        {numbered_pages(4), {}, none},
        {numbered_pages(5), {}, none},
        {numbered_pages(499) + "the last page", {}, none},
        {numbered_pages(9), {"--form-feeds=ignore"}, [](engine::Job& j) { engine::set_act_on_form_feeds(j, 0); }},
        {long_lines, {"--wrap"}, [](engine::Job& j) { engine::set_truncate_long_lines(j, 0); }},
        {long_lines, {"--lines=20", "--header=none"},
         [](engine::Job& j) { engine::set_lines(j, 20, 0, engine::HeaderMode::none); }},
        {numbered_pages(3) + tail, {}, none},
        {numbered_pages(3) + tail, {"--eof-1a=keep"}, [](engine::Job& j) { engine::set_eof_at_1a(j, 0); }},
    };
    for (const Case& c : cases) {
        write_file(path("doc.txt"), c.text);
        // The expected counts are worked out from the file just written, so the table holds no
        // numbers to keep up to date.
        const std::string expected = analysed(path("doc.txt"), c.set_up);
        SCOPED_TRACE(expected);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--count", path("doc.txt")});
        EXPECT_EQ(run(args), 0);
        // The whole stream is compared: a prompt, a second line or a missing newline would fail
        // here.
        EXPECT_EQ(out, expected + "\n");
        EXPECT_EQ(err, "");
    }
    // Nothing was printed: no port was opened, no file made.
    lpt1.set(path("lpt1"));
    // doc.txt still holds the text of the last row. The port names a file that does not exist yet,
    // so its absence after the run shows that nothing was sent.
    EXPECT_EQ(run({"--count", "-d", "LPT1", path("doc.txt")}), 0);
    EXPECT_FALSE(std::filesystem::exists(path("lpt1")));
    EXPECT_EQ(run({"--count", "-o", path("book"), "--proof", path("proofs"), path("doc.txt")}), 0);
    EXPECT_FALSE(std::filesystem::exists(path("book.one")));
    EXPECT_FALSE(std::filesystem::exists(path("proofs")));

    // The exit codes of a print, and nothing on standard output then.
    write_file(path("empty.txt"), "");
    write_file(path("long.txt"), numbered_pages(501));
    // The last two rows name a document that has just been counted, so the option alone is to
    // blame. 501 pages end like an empty file, with nothing_to_print.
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
    // Form feeds, the bytes 1A and FF at the end, two sheets and blank pages.
    write_file(path("doc.txt"), numbered_pages(6) + "page 7\x1a" "after\xff" "more");
    // What a run shows of the fields: the bytes and prompts of a duplex print
    // to a port on a terminal, and the tries of a port that takes nothing.
    mkfifo(path("fifo").c_str(), 0600);
    input_terminal = true;
    // Runs the same arguments twice, to a port file and to the FIFO, and joins what can be seen
    // into one string. Settings that act alike must give equal strings.
    auto observed = [&](std::vector<std::string> options) {
        // The port file is emptied and lines_typed set to zero on each call, or traces of an
        // earlier run would make equal settings look different.
        write_file(path("lpt1"), "");
        lpt1.set(path("lpt1"));
        lines_typed = 0;
        std::vector<std::string> args = options;
        args.insert(args.end(), {"-q", "-d", "LPT1", "--duplex", path("doc.txt")});
        EXPECT_EQ(run(args), 0) << err;
        std::string seen = read_file(path("lpt1")) + err + std::to_string(lines_typed);
        lpt1.set(path("fifo"));
        // The counter is not reset between runs, so the difference is taken: 10 before and 13
        // after would add "3".
        const auto offered = platform::printer_offers(0);
        (void)run(args);
        return seen + std::to_string(platform::printer_offers(0) - offered);
    };
    struct Case {
        std::string option;
        std::function<void(engine::Job&)> set_field;
    };
    // Rows of one option must stand next to each other, because the closing loop compares
    // neighbours alone. The eof-ff rows set two fields in one lambda by the comma operator.
    const Case cases[] = {
        {"--form-feeds=ignore", [](engine::Job& j) { engine::set_act_on_form_feeds(j, 0); }},
        {"--form-feeds=use", [](engine::Job& j) { engine::set_act_on_form_feeds(j, 1); }},
        {"--eof-1a=keep", [](engine::Job& j) { engine::set_eof_at_1a(j, 0); }},
        {"--eof-1a=end", [](engine::Job& j) { engine::set_eof_at_1a(j, 1); }},
        {"--eof-ff=keep", [](engine::Job& j) { engine::set_eof_at_1a(j, 0), engine::set_ff_handling(j, 0); }},
        {"--eof-ff=space", [](engine::Job& j) { engine::set_eof_at_1a(j, 0), engine::set_ff_handling(j, 1); }},
        {"--eof-ff=end", [](engine::Job& j) { engine::set_eof_at_1a(j, 0), engine::set_ff_handling(j, -1); }},
        {"--header-on-blank=yes", [](engine::Job& j) { engine::set_header_on_blank_pages(j, 1); }},
        {"--header-on-blank=no", [](engine::Job& j) { engine::set_header_on_blank_pages(j, 0); }},
        {"--retries=3", [](engine::Job& j) { engine::set_printer_retries(j, 3); }},
        {"--retries=1", [](engine::Job& j) { engine::set_printer_retries(j, 1); }},
        {"--pause=yes", [](engine::Job& j) { engine::set_pause_between_sheets(j, 1); }},
        {"--pause=no", [](engine::Job& j) { engine::set_pause_between_sheets(j, 0); }},
    };
    std::vector<std::string> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const std::string file = settings_file("field.cfg", c.set_field);
        const std::string from_file = observed({"--config", file});
        // The settings file is gone before the option is tried, and the next row writes the same
        // name again.
        std::remove(file.c_str());
        // The eof-ff cases keep the 1A byte, so that the FF byte is read.
        std::vector<std::string> options = {c.option};
        // The settings of these rows turn the 1A field off as well, so both routes must carry it
        // to be comparable.
        if (c.option.starts_with("--eof-ff")) options.push_back("--eof-1a=keep");
        // EXPECT_TRUE keeps the two strings, which hold raw printer bytes, out of a failure
        // message; the trace names the option.
        EXPECT_TRUE(observed(options) == from_file);
        seen.push_back(from_file);
    }
    // Each value of an option was seen to change what the run does.
    auto name = [](const std::string& o) { return o.substr(0, o.find('=')); };
    // The test i + 1 < size() avoids size() - 1, which would wrap round on an empty vector.
    // --form-feeds=ignore and --form-feeds=use share a name and are compared; --form-feeds=use and
    // --eof-1a=keep do not and are passed over.
    for (std::size_t i = 0; i + 1 < seen.size(); ++i)
        if (name(cases[i].option) == name(cases[i + 1].option)) {
            EXPECT_FALSE(seen[i] == seen[i + 1]) << cases[i].option << " " << cases[i + 1].option;
        }
}

TEST_F(RunTest, TheFieldsChangeWhatIsPrinted) {
    // The literal is split because a hex escape takes in every hex digit after it: unbroken, \x1a
    // would swallow the "af" of "after".
    write_file(path("doc.txt"), std::string("text\x1a" "after\xff" "more"));
    struct Case {
        std::vector<std::string> options;
        std::string shows, hides;
    };
    // By default the 1A byte ends the document after "text". With 1A kept, the FF byte ends it
    // after "after". With FF kept too, that byte reaches the output; turned into a space, it gives
    // "after more".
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
        // A failed run must leave the test here, or the book files of the row before could be read
        // as this row's output.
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
    // Upper case and the spelling without a hyphen pass too, although the message above names just
    // utf-8.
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
    // The refusal must come before the first byte of the PDF is written.
    EXPECT_EQ(out, "");
}

}  // namespace
