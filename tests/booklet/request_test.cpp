/*
 * Checks how a job's options, laid over the defaults of its queue, become a batch::Request. Each
 * row goes through parse_options and make_request as the filter's data would, and the outcome is
 * flattened to one line of text, either the fields that were set or the refusal with its message.
 * One table can therefore hold good and bad jobs side by side. Copies and the title come from the
 * arguments instead and have tests of their own.
 */
#include "booklet/request.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using booklet::QueueFormat;

// The request's fields a job can change, in one line.
std::string described(const batch::Request& q) {
    // A request without a printer also reads "pcl" here, so that word does not prove that the
    // field was set.
    std::string out = q.printer && q.printer->value == engine::Printer::pdf ? "pdf" : "pcl";
    if (q.duplex) out += " duplex";
    if (q.turn_second_sides) out += " turned";
    if (q.sides) out += q.sides->value == batch::SideChoice::second ? " second" : " first";
    if (q.paper) out += q.paper->value ? " letter" : " a4";
    if (q.lines) out += " lines=" + std::to_string(q.lines->value);
    if (q.columns) out += " columns=" + std::to_string(q.columns->value);
    if (q.tabs) out += " tabs=" + std::to_string(q.tabs->value);
    if (q.line_spacing) out += q.line_spacing->value ? " wide" : " close";
    if (q.header_mode)
        out += q.header_mode->value == 0   ? " none"
               : q.header_mode->value == 1 ? " header"
                                           : " footer";
    if (q.truncate) out += q.truncate->value ? " truncate" : " wrap";
    // One copy is left out of the text, so a row that says nothing of copies still checks that the
    // number is 1.
    if (q.copies != 1) out += " copies=" + std::to_string(q.copies);
    if (q.signature) out += " signature=" + std::to_string(q.signature->value);
    // The cast cuts off the fraction. 0.25 is exact in binary and gives 25; a creep that binary
    // cannot hold exactly may come out one lower.
    if (q.creep) out += " creep=" + std::to_string(static_cast<int>(q.creep->value * 100)) + "/100";
    return out;
}

std::string mapped(QueueFormat format, const char* defaults, const char* job,
                   const char* copies = "1") {
    // The job's text goes in twice, raw in the arguments and parsed in the call below. The missing
    // file at the end stands for a job of five arguments.
    booklet::FilterArguments args{"7", "ann", "notes.txt", copies, job, std::nullopt};
    batch::Request q;
    std::string error;
    if (!booklet::make_request(format, booklet::parse_options(defaults),
                               booklet::parse_options(job), args, q, error))
        return "refused: " + error;
    // Checked for each request that is made, so no row has to repeat the title.
    EXPECT_EQ(q.name, "notes.txt");
    return described(q);
}

// The job wins even under another keyword: sides=two-sided-short-edge undoes a default of
// Duplex=None. Auto takes a queue's number away, so FoldrexLines=60 and then FoldrexLines=auto
// leaves lines unset, while None for the signature sets it to 0. Options such as job-uuid and
// finishings pass without a refusal. A bad value is refused by name, whether it came from the job
// or from the queue.
TEST(BookletRequest, TheJobsOptionsOverTheQueuesDefaultsMakeTheRequest) {
    const auto pdf = QueueFormat::pdf, pcl = QueueFormat::pcl;
    const struct {
        QueueFormat format;
        const char* defaults;
        const char* job;
        const char* request;
    } cases[] = {
        {pdf, "", "", "pdf duplex"},
        {pcl, "", "job-uuid=urn:x number-up=1 finishings=3", "pcl duplex"},
        {pdf, "", "sides=two-sided-long-edge", "pdf duplex turned"},
        // The PCL job chooses the short edge binding itself.
        {pcl, "", "sides=two-sided-long-edge", "pcl duplex"},
        {pdf, "", "sides=one-sided", "pdf first"},
        {pcl, "", "sides=one-sided FoldrexSide=second", "pcl second"},
        {pcl, "Duplex=None FoldrexSide=Second", "", "pcl second"},
        {pdf, "Duplex=None", "sides=two-sided-short-edge", "pdf duplex"},
        {pdf, "Duplex=DuplexNoTumble", "", "pdf duplex turned"},
        {pdf, "Duplex=DuplexNoTumble", "Duplex=DuplexTumble", "pdf duplex"},
        {pdf, "PageSize=A4", "media=na_letter_8.5x11in", "pdf duplex letter"},
        {pdf, "", "media=Plain,LETTER", "pdf duplex letter"},
        {pdf, "", "PageSize=Letter media=iso_a4_210x297mm", "pdf duplex a4"},
        {pcl, "", "PageRegion=Letter", "pcl duplex letter"},
        {pdf, "FoldrexLines=Auto FoldrexColumns=Auto",
         "FoldrexLines=60 FoldrexColumns=72 FoldrexTabs=4",
         "pdf duplex lines=60 columns=72 tabs=4"},
        {pdf, "FoldrexLines=60", "FoldrexLines=auto", "pdf duplex"},
        {pdf, "FoldrexSpacing=Wide FoldrexHeader=Header FoldrexWrap=Truncate", "",
         "pdf duplex wide header truncate"},
        {pcl, "", "FoldrexSpacing=close FoldrexHeader=Footer FoldrexWrap=Wrap",
         "pcl duplex close footer wrap"},
        {pcl, "", "FoldrexHeader=None", "pcl duplex none"},
        // Out of their limits only the run can tell, with the settings before them.
        {pcl, "", "FoldrexLines=300", "pcl duplex lines=300"},
        {pdf, "", "sides=sideways",
         "refused: sides=sideways: one-sided, two-sided-short-edge or two-sided-long-edge"},
        {pdf, "Duplex=Both", "", "refused: Duplex=Both: None, DuplexTumble or DuplexNoTumble"},
        {pdf, "", "media=Legal",
         "refused: media=Legal: A4 or Letter (iso_a4_210x297mm or na_letter_8.5x11in)"},
        {pdf, "", "FoldrexSide=Third", "refused: FoldrexSide=Third: First or Second"},
        {pdf, "", "FoldrexLines=6x", "refused: FoldrexLines=6x: a whole number or Auto"},
        {pdf, "", "FoldrexTabs=", "refused: FoldrexTabs=: a whole number or Auto"},
        {pdf, "", "FoldrexSpacing=Double", "refused: FoldrexSpacing=Double: Wide or Close"},
        {pdf, "", "FoldrexHeader=Top", "refused: FoldrexHeader=Top: Header, Footer or None"},
        {pdf, "", "FoldrexWrap=yes", "refused: FoldrexWrap=yes: Wrap or Truncate"},
        {pdf, "FoldrexSignature=None FoldrexCreep=None", "", "pdf duplex signature=0 creep=0/100"},
        {pcl, "FoldrexSignature=4", "FoldrexSignature=8 FoldrexCreep=0.25",
         "pcl duplex signature=8 creep=25/100"},
        {pdf, "", "FoldrexSignature=126",
         "refused: FoldrexSignature=126: None or the sheets of a signature, 1 to 125"},
        {pdf, "", "FoldrexCreep=2",
         "refused: FoldrexCreep=2: None or millimetres a sheet, 0 to 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mapped(c.format, c.defaults, c.job), c.request) << c.defaults << " / " << c.job;
}

// 9999 passes and 10000 does not. An empty text, a sign or a letter after the number is refused as
// well, and the message repeats the argument as it came.
TEST(BookletRequest, CopiesComeFromTheArgumentsAndNameTheirLimits) {
    EXPECT_EQ(mapped(QueueFormat::pcl, "", "", "2"), "pcl duplex copies=2");
    EXPECT_EQ(mapped(QueueFormat::pdf, "", "", "9999"), "pdf duplex copies=9999");
    for (const char* bad : {"0", "10000", "", "2x", "-1"})
        EXPECT_EQ(mapped(QueueFormat::pdf, "", "", bad),
                  std::string("refused: copies=") + bad + ": from 1 to 9999");
}

TEST(BookletRequest, AJobWithoutATitleIsUntitled) {
    booklet::FilterArguments args{"7", "ann", "", "1", "", std::nullopt};
    batch::Request q;
    std::string error;
    // Both option lists are empty, so the name can come from nothing but the arguments and the
    // fallback.
    ASSERT_TRUE(booklet::make_request(QueueFormat::pdf, {}, {}, args, q, error));
    EXPECT_EQ(q.name, "Untitled");
}

}  // namespace
