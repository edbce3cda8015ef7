// The printed sides gathered into paper sheets as a printer and its operator
// make them, the sheets stacked, each signature folded and the signatures
// stacked: a booklet that reads in order, whatever the signature size.
#include <gtest/gtest.h>

#include <vector>

#include "engine/job.h"
#include "engine/print_run.h"
#include "engine/signature.h"

namespace {

using engine::PagePair;
using engine::Side;

struct Paper {
    PagePair front{-1, -1};  // the first side as it lies face up: left and right half
    PagePair back{-1, -1};   // the second side, the sheet turned over its short edge
};

// The jobs as paper: a first side goes onto a fresh sheet. By hand, the
// printed pile goes back into the printer as it lies, so the last sheet out
// is the first one in, and meets the first second side. A duplex printer
// prints the back of each sheet straight after its front. The sheets are
// returned in the order their first sides were printed.
std::vector<Paper> print(const std::vector<engine::PlannedJob>& jobs) {
    std::vector<Paper> out;
    std::vector<std::size_t> pile;  // indexes into out, the top last
    for (const engine::PlannedJob& job : jobs) {
        std::vector<std::size_t> fed = pile;  // taken from the top
        pile.clear();
        for (const engine::PlannedSide& s : job.sides) {
            const PagePair pages = s.pages;
            if (s.side == Side::first) {
                out.push_back({pages, {-1, -1}});
                pile.push_back(out.size() - 1);
                continue;
            }
            std::size_t sheet = 0;
            if (!pile.empty() && out[pile.back()].back.left < 0) {
                sheet = pile.back();  // duplex: the sheet just printed
            } else {
                EXPECT_FALSE(fed.empty()) << "a second side with no sheet left to print on";
                if (fed.empty()) return out;
                sheet = fed.back();
                fed.pop_back();
                pile.push_back(sheet);
            }
            out[sheet].back = pages;
        }
    }
    return out;
}

// Folds the stack, signature by signature, each with its first sheet
// outside, and reads its pages from the front cover on.
std::vector<int> read_booklet(const std::vector<Paper>& stack, int size) {
    const int total = static_cast<int>(stack.size());
    std::vector<int> pages;
    for (int first = 0; first < total;) {
        const int n = size > 0 ? std::min(size, total - first) : total;
        for (int j = first; j < first + n; ++j) {
            pages.push_back(stack[static_cast<std::size_t>(j)].front.right);
            pages.push_back(stack[static_cast<std::size_t>(j)].back.left);
        }
        for (int j = first + n - 1; j >= first; --j) {
            pages.push_back(stack[static_cast<std::size_t>(j)].back.right);
            pages.push_back(stack[static_cast<std::size_t>(j)].front.left);
        }
        first += n;
    }
    return pages;
}

TEST(Folding, EverySignatureSizeFoldsIntoABookThatReadsInOrder) {
    // Every page count to 130, and the longest booklets.
    std::vector<int> page_counts;
    for (int p = 1; p <= 130; ++p) page_counts.push_back(p);
    page_counts.insert(page_counts.end(), {497, 500});
    for (bool duplex : {false, true}) {
        for (int size : {0, 1, 2, 3, 4, 8, 125}) {
            for (int page_count : page_counts) {
                SCOPED_TRACE(testing::Message() << page_count << " pages, signatures of " << size
                                                << (duplex ? ", duplex" : ", turned by hand"));
                const int sheets = (page_count + 3) / 4;
                engine::Job job;
                job.document.analysis.page_count = static_cast<std::int16_t>(page_count);
                job.document.analysis.sheet_count = static_cast<std::int16_t>(sheets);
                job.selection.last_sheet = static_cast<std::int16_t>(sheets - 1);
                job.folding.signature_sheets = static_cast<std::int16_t>(size);
                const std::vector<Paper> stack = print(engine::plan_print(job, duplex));
                ASSERT_EQ(static_cast<int>(stack.size()), sheets);
                const std::vector<int> read = read_booklet(stack, size);
                // Page numbers from 0; those from page_count on are blank,
                // so blank pages come only after the last page of text.
                std::vector<int> expected(static_cast<std::size_t>(4 * sheets));
                for (int p = 0; p < 4 * sheets; ++p) expected[static_cast<std::size_t>(p)] = p;
                ASSERT_EQ(read, expected);
            }
        }
    }
}

}  // namespace
