/*
 * Checks the arithmetic that groups folded sheets, four pages to a sheet, into signatures, and the
 * reading of a typed signature size and creep. Sheets and pages count from 0, and the functions
 * get sheet number, sheet total and size as plain arguments, so no job or document is set up. The
 * tests go from cutting sheets into groups, to the pages on each side, to the way back from a page
 * to its sheet. Size 0 puts all sheets into one signature.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/signature.h"

using namespace engine;

namespace {

TEST(Signature, CutIntoSignaturesWithTheRestInTheLast) {
    struct Case {
        int sheets, size;
        std::vector<int> each;  // sheet count of every signature
    };
    // For 125 sheets of size 8, fifteen full signatures take 120 and the last gets 5. No sheets
    // give no signature.
    const Case cases[] = {
        {1, 0, {1}},
        {125, 0, {125}},
        {1, 8, {1}},
        {8, 8, {8}},
        {9, 8, {8, 1}},
        {10, 3, {3, 3, 3, 1}},
        {125, 8, {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 5}},
        {5, 125, {5}},
        {0, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sheets << " sheets, size " << c.size);
        ASSERT_EQ(signature_count(c.sheets, c.size), static_cast<int>(c.each.size()));
        int sheet = 0, thickest = 0;
        for (int g = 0; g < static_cast<int>(c.each.size()); ++g) {
            // The sheet number runs on across signatures while k restarts, so sheet - k is the
            // signature's first sheet. With 9 sheets of size 8, sheet 8 has k = 0 and first page
            // 32.
            for (int k = 0; k < c.each[g]; ++k, ++sheet) {
                const Signature s = signature_of_sheet(sheet, c.sheets, c.size);
                EXPECT_EQ(s.index, g);
                EXPECT_EQ(s.sheets, c.each[g]);
                EXPECT_EQ(s.first_sheet, sheet - k);
                EXPECT_EQ(s.first_page, 4 * (sheet - k));
                EXPECT_EQ(sheet_from_outside(sheet, c.sheets, c.size), k);
            }
            thickest = std::max(thickest, c.each[g]);
        }
        EXPECT_EQ(thickest_signature(c.sheets, c.size), thickest);
    }
}

TEST(Signature, EachSignatureIsABookletOfItsOwnPages) {
    // 10 pages in signatures of 2 sheets: pages 1-8, then 9-12 with 11 and
    // 12 blank at the very end.
    struct Case {
        int sheet;
        PagePair first, second;
    };
    // Page numbers here start at 0. The two pages of a side add up to 7 in the first signature
    // (7+0, 5+2) and to 19 in the last, whose single sheet holds pages 8 to 11.
    const Case cases[] = {
        {0, {7, 0}, {1, 6}},
        {1, {5, 2}, {3, 4}},
        {2, {11, 8}, {9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        EXPECT_EQ(first_side_pages(c.sheet, 3, 2).left, c.first.left);
        EXPECT_EQ(first_side_pages(c.sheet, 3, 2).right, c.first.right);
        EXPECT_EQ(second_side_pages(c.sheet, 3, 2).left, c.second.left);
        EXPECT_EQ(second_side_pages(c.sheet, 3, 2).right, c.second.right);
    }
}

TEST(Signature, SizeZeroIsTheOneBookletAndSheetOfPageFollowsTheSignatures) {
    for (int sheets : {1, 2, 7, 125}) {
        for (int size : {0, 1, 2, 3, 8, 125}) {
            SCOPED_TRACE(testing::Message() << sheets << " sheets, size " << size);
            std::vector<int> seen(static_cast<std::size_t>(4 * sheets), 0);
            for (int i = 0; i < sheets; ++i) {
                const PagePair a = first_side_pages(i, sheets, size);
                const PagePair b = second_side_pages(i, sheets, size);
                // A size that reaches the sheet total also leaves one signature, so both cases
                // must match the calls without a size.
                if (size == 0 || size >= sheets) {
                    EXPECT_EQ(a.left, first_side_pages(i, sheets).left);
                    EXPECT_EQ(a.right, first_side_pages(i, sheets).right);
                    EXPECT_EQ(b.left, second_side_pages(i, sheets).left);
                    EXPECT_EQ(b.right, second_side_pages(i, sheets).right);
                }
                for (int p : {a.left, a.right, b.left, b.right}) {
                    ++seen[static_cast<std::size_t>(p)];
                    EXPECT_EQ(sheet_of_page(p, sheets, size), i) << "page " << p;
                }
            }
            // A count of 0 would be a lost page, 2 a page printed twice.
            for (int count : seen) EXPECT_EQ(count, 1);
        }
    }
}

TEST(Signature, SizeAndCreepAsTyped) {
    struct Case {
        const char* text;
        std::optional<int> size;
    };
    // The whole text must be digits: a sign, a leading space or a trailing letter refuses it. The
    // last entry does not fit a 32-bit int and must be refused, not wrapped.
    const Case cases[] = {
        {"0", 0},           {"8", 8},           {"125", 125},       {"126", std::nullopt},
        {"-1", std::nullopt}, {"", std::nullopt}, {"8x", std::nullopt}, {" 8", std::nullopt},
        {"+8", std::nullopt}, {"99999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_signature_size(c.text), c.size) << '"' << c.text << '"';
    struct Creep {
        const char* text;
        std::optional<double> mm;
    };
    // The limit 1 is itself allowed. An exponent is refused even though 1e-1 would be in range,
    // and a point needs at least one digit.
    const Creep creeps[] = {
        {"0", 0.0},           {"0.15", 0.15},      {".25", 0.25},       {"1", 1.0},
        {"1.01", std::nullopt}, {"-0.1", std::nullopt}, {"1e-1", std::nullopt},
        {"0.1mm", std::nullopt}, {"", std::nullopt}, {".", std::nullopt},
    };
    // Doubles are compared exactly, so 0.15 must read as the very value of the literal.
    for (const Creep& c : creeps) EXPECT_EQ(read_creep_mm(c.text), c.mm) << '"' << c.text << '"';
}

}  // namespace
