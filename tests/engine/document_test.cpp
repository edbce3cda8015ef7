#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "engine/print_run.h"
#include "engine_fixture.h"
#include "platform/keys.h"

using namespace engine;
using engine_test::EngineTest;
using engine_test::line_of;

namespace {

class DocumentTest : public EngineTest {
protected:
    // The text rows of one page as the reader writes them, blanks trimmed.
    std::vector<std::string> page_rows(int page) {
        PageBuffer buffer;
        for (auto& row : buffer) row.fill(' ');
        EXPECT_EQ(read_page_text(job, page, buffer, 0, 0), 1);
        std::vector<std::string> rows;
        for (int r = 0; r < job.settings.geometry.lines; ++r) {
            std::string s =
                engine_test::shown(buffer[r].data(), buffer[r].data() + buffer[r].size());
            s.erase(s.find_last_not_of(' ') + 1);
            rows.push_back(s);
        }
        while (!rows.empty() && rows.back().empty()) rows.pop_back();
        return rows;
    }

    // Every value read_text_byte gives up to the end marker.
    std::vector<int> all_bytes(const std::string& text) {
        use_document(text);
        EXPECT_EQ(open_document(job), 1);
        std::vector<int> out;
        for (int c; (c = read_text_byte(job)) != end_of_text;) out.push_back(c);
        close_document(job.document);
        return out;
    }
};

TEST_F(DocumentTest, ByteReaderRules) {
    struct Case {
        std::string text;
        std::uint8_t eof_at_1a;
        std::int8_t ff_handling;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"a\nb\r\nc\rd", 1, -1, {'a', 13, 'b', 13, 'c', 13, 'd'}},  // every line end is one CR
        {"\r\n\n\r\r\n", 1, -1, {13, 13, 13, 13}},
        {"a\x1a" "b", 1, -1, {'a'}},                    // 1A ends the text
        {"a\x1a" "b", 0, -1, {'a', 0x1a, 'b'}},         // or is ordinary
        {"a\xff" "b", 1, -1, {'a'}},                    // FF ends the text
        {"a\xff" "b", 1, 0, {'a', -1, 'b'}},            // FF kept, as a negative value
        {"a\xff" "b", 1, 1, {'a', ' ', 'b'}},           // FF as a space
        {"\x80\xfe\x01\t\f", 1, -1, {-128, -2, 1, 9, 12}},
    };
    for (const Case& c : cases) {
        job.settings.eof_at_1a = c.eof_at_1a;
        job.settings.ff_handling = c.ff_handling;
        EXPECT_EQ(all_bytes(c.text), c.expected) << c.text;
    }
}

TEST_F(DocumentTest, PageCounts) {
    std::string full_page;
    for (int i = 0; i < 55; ++i) full_page += line_of(80);
    std::string lf_only;
    for (int i = 0; i < 441; ++i) lf_only += "abcdefghij\n";
    std::string two_pages_by_ff;
    for (int i = 0; i < 499; ++i) two_pages_by_ff += "a\f";

    struct Case {
        const char* what;
        std::string text;
        std::uint8_t truncate;
        int pages;
    };
    const Case cases[] = {
        {"55 full lines", full_page, 1, 1},
        {"56 lines", full_page + "x\r\n", 1, 2},
        {"five pages", full_page + full_page + full_page + full_page + full_page, 1, 5},
        {"exact-width lines in wrap mode count once", full_page, 0, 1},
        {"lines ended by line feeds alone", lf_only, 1, 9},
        {"the same wrapped", lf_only, 0, 9},
        {"a mix of line ends", full_page.substr(0, 82 * 54) + "y\nz\rq", 1, 2},
        {"form feed right after a full page", full_page + "\fx\r\n", 1, 2},
        {"the same after an exact-width last line, wrapped", full_page + "\fx", 0, 2},
        {"two form feeds give one empty page", "a\f\fb", 1, 3},
        {"blank lines after a full page, then a form feed", full_page + "\r\n\n\r\fb", 1, 2},
        {"the same wrapped", full_page + "\r\n\n\fb", 0, 2},
        {"a blank line, text, then a form feed", full_page + "\r\nx\fb", 1, 3},
        {"text ending in a form feed", "a\f", 1, 1},
        {"first byte 1A", "\x1a" "abc", 1, 0},
        {"only line feeds: blank lines", "\n\n\n", 1, 1},
        {"only a byte order mark", "\xef\xbb\xbf", 1, 0},
        {"499 form feeds", two_pages_by_ff + "a", 1, 500},
    };
    for (const Case& c : cases) {
        job.settings.truncate_long_lines = c.truncate;
        use_document(c.text);
        ASSERT_EQ(analyse(), 1) << c.what;
        EXPECT_EQ(job.document.analysis.page_count, c.pages) << c.what;
        EXPECT_EQ(job.document.analysis.sheet_count, (c.pages + 3) / 4) << c.what;
        EXPECT_EQ(job.document.analysis.last_booklet_page, 4 * ((c.pages + 3) / 4) - 1) << c.what;
        close_document(job.document);
    }
}

TEST_F(DocumentTest, AnalysisResetsTheSelectionAndIndex) {
    std::string text;
    for (int i = 0; i < 5 * 55; ++i) text += line_of(3);
    use_document(text);
    job.selection.first_sheet = 1;
    job.selection.print_first_side = 0;
    ASSERT_EQ(analyse(), 1);
    EXPECT_EQ(job.document.analysis.sheet_count, 2);
    EXPECT_EQ(job.selection.first_sheet, 0);
    EXPECT_EQ(job.selection.last_sheet, 1);
    EXPECT_EQ(job.selection.print_first_side, 0);  // sides are left alone
    EXPECT_EQ(job.document.page_index[1], 55 * 5 - 1);  // just after the return that ended page 1
    EXPECT_EQ(job.document.page_index[5], 55 * 5 * 5 - 1);  // where a sixth page would start
    EXPECT_EQ(job.document.page_index[6], -1);
    // Valid until something changes: a second call does not re-read.
    close_document(job.document);
    EXPECT_EQ(analyse_document(job), 1);
}

TEST_F(DocumentTest, PageLimit) {
    std::string page;
    for (int i = 0; i < 55; ++i) page += line_of(70);
    std::string fits, too_many;
    for (int i = 0; i < 499; ++i) fits += page;
    too_many = fits + page;  // the 500th page ends by its line count
    fits += line_of(70);

    use_document(fits);
    ASSERT_EQ(analyse(), 1);
    EXPECT_EQ(job.document.analysis.page_count, 500);
    EXPECT_EQ(job.document.analysis.sheet_count, 125);
    close_document(job.document);

    std::string by_form_feed;
    for (int i = 0; i < 500; ++i) by_form_feed += "a\f";
    for (const std::string& text : {too_many, by_form_feed}) {
        use_document(text);
        op.calls.clear();
        EXPECT_EQ(analyse(), -1);
        EXPECT_EQ(op.errors, std::vector<std::string>{"Too many pages, 500 is maximum"});
        op.errors.clear();
        // The operator saw the page that would not fit counted, then the end.
        ASSERT_GE(op.calls.size(), 3u);
        EXPECT_EQ(op.calls.front(), "begins");
        EXPECT_EQ(op.calls.back(), "ends");
        EXPECT_EQ(op.calls.size(), 502u);
        EXPECT_FALSE(job.document.analysis.analysed);
        EXPECT_EQ(job.document.analysis.page_count, 0);
        EXPECT_FALSE(document_is_open(job.document));
    }
}

// Every failure to open or analyse tells the operator once and says -1.
TEST_F(DocumentTest, RefusedDocuments) {
    std::filesystem::create_directory(dir + "/folder");
    use_document("");
    EXPECT_EQ(analyse(), -1);
    EXPECT_FALSE(job.document.analysis.analysed);
    for (const char* name : {"gone.txt", "folder"}) {
        job.document.name = dir + "/" + name;
        EXPECT_EQ(open_document(job), -1);
        EXPECT_FALSE(document_is_open(job.document));
    }
    EXPECT_EQ(op.errors, (std::vector<std::string>{"File is 0 bytes long", "File disappeared",
                                                   "File disappeared"}));
}

// Every later read of the open document fails, as on a failing disk: its
// descriptor now stands for a folder, which cannot be read as a file.
void break_document_reads(const engine::Job& job, const std::string& folder) {
    struct stat doc {};
    ASSERT_EQ(::stat(job.document.name.c_str(), &doc), 0);
    for (int fd = 3; fd < 1024; ++fd) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_ino != doc.st_ino || st.st_dev != doc.st_dev) continue;
        const int d = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(d, 0);
        ASSERT_EQ(::dup2(d, fd), fd);
        ::close(d);
        return;
    }
    FAIL() << "the document is not open";
}

// A read that fails is not the end of the text: the analysis and the page
// reader say so as the open does, rather than count or print a part.
TEST_F(DocumentTest, AReadFailureIsNotTheEndOfTheText) {
    job.settings.truncate_long_lines = 1;
    // Through the reader's window: a file read whole at the open is read
    // no more (below).
    job.document.reader->read_whole_up_to = 0;
    // In the middle of the analysis (it looks at the operator after 4 MiB).
    use_document(std::string(8 << 20, 'x') + "\r\nend");
    ASSERT_EQ(open_document(job), 1);
    Operator record = op.record();
    record.keep_reading = [&](std::uint64_t, std::uint64_t) {
        break_document_reads(job, dir);
        return true;
    };
    job.op = record;
    EXPECT_EQ(analyse_document(job), -1);
    EXPECT_FALSE(job.document.analysis.analysed);
    EXPECT_FALSE(document_is_open(job.document));
    EXPECT_EQ(op.errors, std::vector<std::string>{"File disappeared"});

    // At its start: the file is not empty.
    job.op = op.record();
    op.errors.clear();
    use_document("text");
    ASSERT_EQ(open_document(job), 1);
    break_document_reads(job, dir);
    EXPECT_EQ(analyse_document(job), -1);
    EXPECT_EQ(op.errors, std::vector<std::string>{"File disappeared"});

    // In the middle of a page, and at the seek to one.
    op.errors.clear();
    use_document("a\f" + std::string(100000, 'x') + "\r\nend");
    ASSERT_EQ(analyse(), 1);
    ASSERT_EQ(job.document.analysis.page_count, 2);
    EXPECT_EQ(page_rows(0), std::vector<std::string>{"a"});
    break_document_reads(job, dir);
    PageBuffer buffer;
    EXPECT_EQ(read_page_text(job, 1, buffer, 0, 0), -1);
    EXPECT_EQ(read_page_text(job, 0, buffer, 0, 0), -1);
    EXPECT_EQ(op.errors, std::vector<std::string>(2, "File disappeared"));

    op.errors.clear();
    job.document.reader->read_whole_up_to = platform::TextFile::whole_file_limit;
    ASSERT_EQ(analyse(), 1);
    break_document_reads(job, dir);
    EXPECT_EQ(read_page_text(job, 1, buffer, 0, 0), 1);
    EXPECT_EQ(page_rows(0), std::vector<std::string>{"a"});
    EXPECT_TRUE(op.errors.empty());
}

// A page of one enormous line is read back with looks at the operator on
// the way, each with the count so far, and the operator may stop it there.
TEST_F(DocumentTest, AnEnormousLineIsReadWithLooksAtTheOperator) {
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "wrapped" : "truncated");
        set_truncate_long_lines(job, wrap ? 0 : 1);
        // Wrapped, the line fills pages of its own; the first is read back.
        use_document(std::string(wrap ? 4000 : 9 << 20, 'x') + "\r\nend");
        ASSERT_EQ(analyse(), 1);
        std::vector<std::uint64_t> asked;
        job.op.keep_reading = [&](std::uint64_t done, std::uint64_t) {
            asked.push_back(done);
            return asked.size() < 2;
        };
        PageBuffer buffer{};
        const int read = read_page_text(job, 0, buffer, 0, 0);
        close_document(job.document);
        if (wrap) {
            // A page of ordinary size asks nobody.
            EXPECT_EQ(read, 1);
            EXPECT_TRUE(asked.empty());
            continue;
        }
        EXPECT_EQ(read, page_stopped);
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_LT(asked[0], asked[1]);
        EXPECT_TRUE(op.errors.empty());
    }
}

// Stopped in the middle of a page, the print run ends without a message.
TEST_F(DocumentTest, AStoppedEnormousPageEndsThePrintRun) {
    use_document(std::string(9 << 20, 'x'));
    job.settings.output_port = OutputPort::files;
    set_output_file_name(job, dir + "/book");
    ASSERT_EQ(analyse(), 1);
    job.op.keep_reading = [](std::uint64_t, std::uint64_t) { return false; };
    EXPECT_EQ(print_booklet(job), -1);
    EXPECT_TRUE(op.errors.empty());
    close_document(job.document);
}

TEST_F(DocumentTest, NoNameAsksForOne) {
    op.cancel_name = true;
    EXPECT_EQ(open_document(job), -1);  // cancelled: no message
    EXPECT_TRUE(op.errors.empty());

    op.cancel_name = false;
    EXPECT_EQ(open_document(job), -1);  // no name given and not cancelled
    EXPECT_EQ(op.errors, std::vector<std::string>{"File name not defined"});

    engine_test::write_file(dir + "/typed.txt", "text");
    op.typed_name = dir + "/typed.txt";
    EXPECT_EQ(open_document(job), 1);
    EXPECT_TRUE(document_is_open(job.document));
    EXPECT_EQ(job.document.name, dir + "/typed.txt");
    EXPECT_EQ(op.calls, std::vector<std::string>(3, "name?"));
}

TEST_F(DocumentTest, AnalysisTellsItsProgress) {
    use_document("a\fb\fc");
    ASSERT_EQ(analyse(), 1);
    EXPECT_EQ(op.calls, (std::vector<std::string>{"begins", "counted", "counted", "counted",
                                                  "ends"}));
    // A valid analysis is not run again, and says nothing.
    op.calls.clear();
    EXPECT_EQ(analyse_document(job), 1);
    EXPECT_TRUE(op.calls.empty());
}

TEST_F(DocumentTest, PageTextLayout) {
    struct Case {
        const char* what;
        std::string text;
        std::uint8_t truncate;
        std::uint8_t tab_columns;
        std::uint8_t form_feeds;
        std::int8_t ff_handling;
        std::vector<std::string> page0;
    };
    const std::string x78(78, 'x'), x79(79, 'x'), x80(80, 'x');
    const Case cases[] = {
        {"tab to the next stop", "a\tb\r\n\tc", 1, 8, 1, -1, {"a       b", "        c"}},
        {"tab columns 1 is one space", "a\tb", 1, 1, 1, -1, {"a b"}},
        {"tab at column 78 fills the line only", x78 + "\ty\r\n", 0, 8, 1, -1,
         {x78, "y"}},
        {"cut at the print width", x80 + "zzz\r\nb", 1, 8, 1, -1, {x80, "b"}},
        {"wrapped at the print width", x80 + "zz\r\nb", 0, 8, 1, -1, {x80, "zz", "b"}},
        {"ignored form feed takes no column", x79 + "\fx\r\nb", 0, 8, 0, -1, {x80, "b"}},
        {"FF byte kept takes a column", "a\xff" "b", 1, 8, 1, 0, {"a\xff" "b"}},
        {"FF byte as a space", "a\xff" "b", 1, 8, 1, 1, {"a b"}},
        {"FF byte ends the text", "a\xff" "b\r\nc", 1, 8, 1, -1, {"a"}},
        {"control characters are ordinary", "a\x01\x1b" "b", 1, 8, 1, -1, {"a\x01\x1b" "b"}},
    };
    for (const Case& c : cases) {
        job.settings.truncate_long_lines = c.truncate;
        job.settings.tab_columns = c.tab_columns;
        job.settings.act_on_form_feeds = c.form_feeds;
        job.settings.ff_handling = c.ff_handling;
        use_document(c.text);
        ASSERT_EQ(analyse(), 1) << c.what;
        EXPECT_EQ(job.document.analysis.page_count, 1) << c.what;
        EXPECT_EQ(page_rows(0), c.page0) << c.what;
        close_document(job.document);
    }
}

TEST_F(DocumentTest, TabStopsShortOfANarrowPrintWidth) {
    set_columns(job, 75, 5, 5);  // 75 is no multiple of the tab stops
    std::string text = std::string(74, 'x') + "\t\tq\r\nnext";
    use_document(text);
    ASSERT_EQ(analyse(), 1);
    EXPECT_EQ(page_rows(0), (std::vector<std::string>{std::string(74, 'x'), "next"}));
}

TEST_F(DocumentTest, ReaderPlacesTextAtTheStart) {
    use_document("ab\r\ncd");
    ASSERT_EQ(analyse(), 1);
    PageBuffer buffer;
    for (auto& row : buffer) row.fill('.');
    ASSERT_EQ(read_page_text(job, 0, buffer, 7, 3), 1);
    EXPECT_EQ(engine_test::shown(buffer[3].data(), buffer[3].data() + 10), ".......ab.");
    EXPECT_EQ(engine_test::shown(buffer[4].data(), buffer[4].data() + 10), ".......cd.");
    EXPECT_EQ(buffer[2][7], '.');
    // A page that was never started is blank and writes nothing.
    ASSERT_EQ(read_page_text(job, 3, buffer, 0, 0), 1);
    EXPECT_EQ(buffer[0][0], '.');
}

// An independent model of the reading rules: the document as pages of text
// lines, used to check that the analysis and the page reader agree.
std::vector<std::vector<std::string>> model_pages(const engine::Job& job, const std::string& text) {
    const Settings& s = job.settings;
    const int columns = s.geometry.columns, lines = s.geometry.lines;
    std::vector<std::vector<std::string>> pages;
    std::vector<std::string> page;
    std::string line;
    bool wrapped = false, just_full = false, started = false;
    auto end_page = [&] {
        pages.push_back(page);
        page.clear();
        started = false;
    };
    auto end_line = [&] {
        page.push_back(line);
        line.clear();
        started = true;
        if (static_cast<int>(page.size()) == lines) {
            end_page();
            just_full = true;
        }
    };
    auto ordinary = [&](char ch) {
        wrapped = false;
        just_full = false;
        started = true;
        if (s.truncate_long_lines) {
            if (static_cast<int>(line.size()) < columns) line += ch;
        } else {
            line += ch;
            if (static_cast<int>(line.size()) == columns) {
                end_line();
                wrapped = true;
            }
        }
    };
    char before = 0;
    for (char ch : text) {
        const bool pair = ch == '\n' && before == '\r';
        before = ch;
        if (pair) continue;
        if (ch == '\r' || ch == '\n') {
            if (wrapped)
                wrapped = false;
            else
                end_line();
        } else if (ch == '\f') {
            if (!s.act_on_form_feeds) continue;
            wrapped = false;
            if (just_full) {
                // Blank lines after a full page, then a form feed: that page
                // never prints, the next starts after the form feed.
                just_full = false;
                page.clear();
                started = false;
            } else {
                if (!line.empty()) page.push_back(line);
                line.clear();
                end_page();
            }
        } else if (ch == '\t') {
            ordinary(' ');
            while (line.size() % s.tab_columns != 0 &&
                   !(s.truncate_long_lines && static_cast<int>(line.size()) >= columns) &&
                   !line.empty())
                ordinary(' ');
        } else {
            ordinary(ch);
        }
    }
    if (!line.empty()) page.push_back(line);
    if (started || !line.empty()) end_page();
    for (auto& p : pages) {
        for (auto& l : p) l.erase(l.find_last_not_of(' ') + 1);
        while (!p.empty() && p.back().empty()) p.pop_back();
    }
    return pages;
}

TEST_F(DocumentTest, ReaderAgreesWithAnalysisOnRandomDocuments) {
    std::mt19937 random(4242);
    // Letters in runs, and bytes that end a run without being special.
    const char alphabet[] = "abc  \t\r\r\r\n\f\x82\x1b";
    for (int round = 0; round < 300; ++round) {
        job.settings.truncate_long_lines = random() % 2;
        job.settings.act_on_form_feeds = random() % 4 != 0;
        job.settings.tab_columns = std::uint8_t(random() % 2 ? 8 : 1 + random() % 5);
        set_columns(job, static_cast<std::int16_t>(20 + random() % 3), 5, 5);
        set_lines(job, static_cast<std::int16_t>(1 + random() % 4), 0, 1);
        std::string text;
        int length = 1 + static_cast<int>(random() % 400);
        for (int i = 0; i < length; ++i) text += alphabet[random() % (sizeof alphabet - 1)];
        if (random() % 3 == 0) text += std::string(20 + random() % 30, 'w') + "\r";

        use_document(text);
        ASSERT_EQ(analyse(), 1);
        auto expected = model_pages(job, text);
        ASSERT_EQ(job.document.analysis.page_count, static_cast<int>(expected.size())) << "round " << round;
        for (int p = 0; p < job.document.analysis.page_count; ++p)
            ASSERT_EQ(page_rows(p), expected[p]) << "round " << round << " page " << p;
        close_document(job.document);
    }
}

}  // namespace
