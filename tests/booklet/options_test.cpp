/*
 * Checks the three readers that turn what a print queue hands over into plain data: the job's
 * option string, the filter's argument list and the queue's PPD. The option string and the PPD
 * defaults both end as name and value pairs, which are flattened to text and compared in order.
 */
#include "booklet/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string joined(const booklet::Options& options) {
    std::string out;
    for (const auto& [name, value] : options) out += "[" + name + "|" + value + "]";
    return out;
}

// Quoted and bare pieces that touch join into one value, so 'it''s' gives its. A bare word means
// true and a leading "no" turns it to false, but "no" alone is a name of its own.
TEST(BookletOptions, TheJobsOptionStringSplitsAsThePrintServerWritesIt) {
    const struct {
        const char* text;
        const char* options;
    } cases[] = {
        {"", ""},
        {"  ", ""},
        {"sides=one-sided FoldrexLines=60", "[sides|one-sided][FoldrexLines|60]"},
        {"job-name='My notes' a=\"b c\" d=e\\ f", "[job-name|My notes][a|b c][d|e f]"},
        {"a='it''s' b=x'y z'w", "[a|its][b|xy zw]"},
        {"collate nocollate no", "[collate|true][collate|false][no|true]"},
        {"a= b=1", "[a|][b|1]"},
        {"\ta=1\n", "[a|1]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(joined(booklet::parse_options(c.text)), c.options) << c.text;
}

TEST(BookletOptions, TheArgumentsAreFiveOrSix) {
    booklet::FilterArguments a;
    std::string error;
    const std::vector<std::string> six = {"7",        "ann", "notes.txt", "2", "sides=one-sided",
                                          "/spool/d7"};
    ASSERT_TRUE(booklet::read_arguments(six, a, error));
    EXPECT_EQ(a.job + a.user + a.title + a.copies + a.options, "7annnotes.txt2sides=one-sided");
    EXPECT_EQ(a.file.value_or("none"), "/spool/d7");
    ASSERT_TRUE(
        booklet::read_arguments(std::vector<std::string>(six.begin(), six.end() - 1), a, error));
    // The same object still held /spool/d7 from the call before, so a read of five arguments must
    // clear the file.
    EXPECT_FALSE(a.file);
    EXPECT_FALSE(
        booklet::read_arguments(std::vector<std::string>(six.begin(), six.begin() + 4), a, error));
    EXPECT_EQ(error, "usage: foldrex-booklet job-id user title copies options [file]");
}

TEST(BookletOptions, ThePpdGivesTheQueuesFormatAndItsDefaults) {
    // The defaults survive CRLF and spaces round a value; the comment line and the nameless
    // "*Default:" add nothing.
    const booklet::QueueFile pcl = booklet::read_queue_file(
        "*PPD-Adobe: \"4.3\"\r\n*FoldrexFormat: \"PCL\"\r\n*% *DefaultNot: comment\n"
        "*OpenUI *Duplex/Two-Sided: PickOne\n*DefaultDuplex: None\n"
        "*Duplex None/Off: \"\"\n*DefaultFoldrexLines:  60 \n*Default: x");
    ASSERT_TRUE(pcl.format);
    EXPECT_EQ(*pcl.format, booklet::QueueFormat::pcl);
    EXPECT_EQ(joined(pcl.defaults), "[Duplex|None][FoldrexLines|60]");
    EXPECT_EQ(*booklet::read_queue_file("*FoldrexFormat: PDF").format, booklet::QueueFormat::pdf);
    EXPECT_FALSE(booklet::read_queue_file("*FoldrexFormat: \"PS\"\n").format);
}

}  // namespace
