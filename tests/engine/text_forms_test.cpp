// Documents in the host's text forms (UTF-8, line feeds alone) read and
// print exactly as their code page 437 CR LF twins, on the laser and the
// dot-matrix printers; characters code page 437 lacks, a text that is UTF-8
// only in part, the charset override, and documents of any size.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/compose.h"
#include "engine/print_run.h"
#include "engine_fixture.h"
#include "platform/signals.h"
#include "support/environment.h"
#include "support/text_forms.h"

using namespace engine;
using engine_test::EngineTest;
using engine_test::read_file;

namespace {

class TextFormsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        job.title.typed = "Title";
        expand_title(job);
    }
    void TearDown() override {
        job.title.typed = "/f, /d";
        EngineTest::TearDown();
    }

    // Both side files of the whole booklet of text, on one printer.
    std::string printed(const std::string& text, const std::string& name, PrinterClass printer) {
        set_printer(job, static_cast<std::uint8_t>(printer), 0);
        set_output_port(job, 2);
        const std::string base = dir + "/" + name;
        EXPECT_TRUE(set_output_file_name(job, base));
        use_document(text, name + ".txt");
        if (analyse() < 0) return "job.document.analysis failed";
        const int result = print_booklet(job);
        close_document(job.document);
        if (result < 0) return "print failed";
        return read_file(base + ".one") + "|" + read_file(base + ".two");
    }

    // Every page's text as the reader lays it out.
    std::vector<std::string> pages(const std::string& text, const std::string& name) {
        use_document(text, name);
        std::vector<std::string> out;
        if (analyse() < 0) return out;
        for (int p = 0; p < job.document.analysis.page_count; ++p) {
            PageBuffer buffer;
            for (auto& row : buffer) row.fill(' ');
            EXPECT_EQ(read_page_text(job, p, buffer, 0, 0), 1);
            std::string cells;
            for (const auto& row : buffer) cells.append(row.begin(), row.end());
            out.push_back(cells);
        }
        close_document(job.document);
        return out;
    }
};

TEST_F(TextFormsTest, EveryFormPrintsAsItsPcTwin) {
    const auto forms = support::text_forms();
    for (const PrinterClass printer : {PrinterClass::hp_laser, PrinterClass::epson_24_pin}) {
        const std::string twin = printed(forms[0].bytes, "twin", printer);
        ASSERT_GT(twin.size(), 100u);
        for (std::size_t k = 1; k < forms.size(); ++k) {
            SCOPED_TRACE(forms[k].what);
            EXPECT_TRUE(printed(forms[k].bytes, "form" + std::to_string(k), printer) == twin);
        }
    }
}

TEST_F(TextFormsTest, EveryFormPaginatesAsItsPcTwin) {
    const auto forms = support::text_forms();
    for (const std::uint8_t truncate : {1, 0}) {
        job.settings.truncate_long_lines = truncate;
        const auto twin = pages(forms[0].bytes, "twin.txt");
        ASSERT_EQ(twin.size(), 3u);
        // The index holds raw byte offsets: page 2 starts after the form feed.
        EXPECT_EQ(job.document.page_index[1], static_cast<std::int64_t>(forms[0].bytes.find("after a form feed")));
        for (std::size_t k = 1; k < forms.size(); ++k) {
            SCOPED_TRACE(forms[k].what);
            EXPECT_EQ(pages(forms[k].bytes, "form" + std::to_string(k) + ".txt"), twin);
        }
    }
}

// The characters a document reads as, by what its bytes are.
TEST_F(TextFormsTest, CharsetOfEachDocument) {
    const std::string valid_half = std::string(2000, 'a') + "\xc3\xa9\r\n";
    struct Case {
        const char* what;
        const char* setting;  // FOLDREX_CHARSET, nullptr for unset
        std::string text;
        std::string read;  // the characters, line ends as 13
    };
    const Case cases[] = {
        {"UTF-8: one character each", nullptr, "\xc3\xa9\xe2\x94\x80\xce\xb1", "\x82\xc4\xe0"},
        {"characters code page 437 lacks are '?'", nullptr, "\xe2\x82\xac \xf0\x9f\x98\x80 \xe2\x86\x92",
         "? ? ?"},
        {"valid UTF-8 in its first half only: code page 437 throughout", nullptr,
         valid_half + "\x82\n", valid_half.substr(0, 2000) + "\xc3\xa9\r\x82\r"},
        {"ASCII only is the same either way", nullptr, "plain\n", "plain\r"},
        {"override: UTF-8 read as code page 437", "cp437", "\xc3\xa9", "\xc3\xa9"},
        {"override: code page 437 bytes read as UTF-8", "utf-8", "\x82" "a\xc3\xa9", "?a\x82"},
        {"auto is the default", "auto", "\xc3\xa9", "\x82"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        support::ScopedEnv env("FOLDREX_CHARSET", c.setting ? std::optional<std::string_view>(c.setting)
                                                            : std::nullopt);
        use_document(c.text, std::string("charset") + std::to_string(&c - cases) + ".txt");
        ASSERT_EQ(open_document(job), 1);
        std::string read;
        for (int ch; (ch = read_text_byte(job)) != end_of_text;) read += static_cast<char>(ch);
        close_document(job.document);
        EXPECT_EQ(read, c.read);
    }
}

// The charset is chosen once per document: changing the setting chooses again.
TEST_F(TextFormsTest, SettingChangeChoosesAgain) {
    use_document("\xc3\xa9");
    for (const char* setting : {"utf-8", "cp437", "utf-8"}) {
        support::ScopedEnv env("FOLDREX_CHARSET", setting);
        ASSERT_EQ(open_document(job), 1);
        EXPECT_EQ(read_text_byte(job), setting[0] == 'u' ? -126 : -61) << setting;
        close_document(job.document);
    }
}

}  // namespace

namespace {

// Documents past 2 and 4 GiB, as sparse files: their sizes and page offsets
// are 64-bit, and a long pass over them can be stopped.
class LargeDocumentTest : public TextFormsTest {
protected:
    // Reads by the charset of their bytes would scan gigabytes of zeros.
    support::ScopedEnv charset{"FOLDREX_CHARSET", "cp437"};

    void use_sparse(std::uint64_t size, std::uint64_t text_at, const std::string& text) {
        use_document("");
        std::filesystem::resize_file(job.document.name, size);
        std::fstream f(job.document.name, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(text_at));
        f << text;
    }
};

TEST_F(LargeDocumentTest, SizeAndPagesPast4GiB) {
    const std::uint64_t four_gib = 4ull << 30;
    use_sparse(four_gib + 64, four_gib, "far text\r\nnext");
    ASSERT_EQ(open_document(job), 1);
    EXPECT_EQ(document_size(job.document), static_cast<std::int64_t>(four_gib + 64));
    // A page that starts past 4 GiB reads its own text, not page 1's.
    job.document.page_index[1] = static_cast<std::int64_t>(four_gib);
    PageBuffer buffer;
    for (auto& row : buffer) row.fill(' ');
    ASSERT_EQ(read_page_text(job, 1, buffer, 0, 0), 1);
    EXPECT_EQ(std::string(buffer[0].begin(), buffer[0].begin() + 9), "far text ");
    EXPECT_EQ(std::string(buffer[1].begin(), buffer[1].begin() + 4), "next");
    ASSERT_TRUE(seek_document(job.document, static_cast<std::int64_t>(four_gib) + 4));
    EXPECT_EQ(document_position(job.document), static_cast<std::int64_t>(four_gib) + 4);
    EXPECT_EQ(read_text_byte(job), 't');
    close_document(job.document);
}

TEST_F(LargeDocumentTest, ExactlyFourGiBIsNotEmptyAndItsAnalysisCanBeStopped) {
    use_sparse(4ull << 30, 0, "text");
    std::vector<std::uint64_t> asked;
    Operator record = op.record();
    record.keep_reading = [&](std::uint64_t done, std::uint64_t total) {
        asked.push_back(done);
        EXPECT_EQ(total, 4ull << 30);
        return asked.size() < 3;
    };
    job.op = record;
    EXPECT_EQ(analyse(), -1);
    EXPECT_TRUE(op.errors.empty());  // neither "File is 0 bytes long" nor any other
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_LT(asked[0], asked[1]);  // the count moves
    EXPECT_FALSE(job.document.analysis.analysed);
    EXPECT_FALSE(document_is_open(job.document));
    EXPECT_EQ(op.calls.back(), "ends");
}

TEST_F(LargeDocumentTest, ATerminationSignalStopsTheAnalysis) {
    use_sparse(1ull << 30, 0, "text");
    ASSERT_EQ(open_document(job), 1);
    platform::catch_termination_signals();
    std::raise(SIGTERM);
    EXPECT_EQ(analyse_document(job), -1);
    platform::clear_termination_request();
    EXPECT_TRUE(op.errors.empty());
    EXPECT_FALSE(document_is_open(job.document));
}

}  // namespace
