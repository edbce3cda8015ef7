/*
 * Works out how a booklet's sheets fall into signatures and which pages each sheet carries. The
 * page and sheet look-ups first find the signature with signature_of_sheet, then apply the
 * whole-booklet rule to the place within it, and add the signature's first page or sheet back to
 * the answer. Two readers at the end turn typed text into a creep or a signature size, and give
 * nothing for text of the wrong form or range.
 */
#include "engine/signature.h"

#include <algorithm>
#include <charconv>

namespace engine {

namespace {

// The sheets of one signature: all of them when the booklet is not cut.
int cut(int sheets, int size) { return size > 0 ? size : std::max(sheets, 1); }

}  // namespace

int signature_count(int sheets, int size) {
    if (sheets <= 0) return 0;
    const int each = cut(sheets, size);
    // Rounds up so that a short last signature counts: 10 sheets by 4 give (10 + 3) / 4 = 3.
    return (sheets + each - 1) / each;
}

Signature signature_of_sheet(int sheet, int sheets, int size) {
    const int each = cut(sheets, size);
    Signature s;
    // Sheet 9 of 10 by 4 gives index 2, first sheet 8, min(4, 2) = 2 sheets and first page 32.
    s.index = sheet / each;
    s.first_sheet = s.index * each;
    s.sheets = std::min(each, sheets - s.first_sheet);
    s.first_page = 4 * s.first_sheet;
    return s;
}

int thickest_signature(int sheets, int size) {
    return size > 0 ? std::min(size, sheets) : sheets;
}

PagePair first_side_pages(int sheet, int sheets, int size) {
    const Signature s = signature_of_sheet(sheet, sheets, size);
    const PagePair own = first_side_pages(sheet - s.first_sheet, s.sheets);
    return {s.first_page + own.left, s.first_page + own.right};
}

PagePair second_side_pages(int sheet, int sheets, int size) {
    const Signature s = signature_of_sheet(sheet, sheets, size);
    const PagePair own = second_side_pages(sheet - s.first_sheet, s.sheets);
    return {s.first_page + own.left, s.first_page + own.right};
}

int sheet_of_page(int page, int sheets, int size) {
    // Each sheet carries four pages: the page's signature is that of the
    // sheet with the same quarter of the page number.
    const Signature s = signature_of_sheet(page / 4, sheets, size);
    return s.first_sheet + sheet_of_page(page - s.first_page, s.sheets);
}

int sheet_from_outside(int sheet, int sheets, int size) {
    return sheet - signature_of_sheet(sheet, sheets, size).first_sheet;
}

std::optional<double> read_creep_mm(std::string_view text) {
    double mm = 0;
    // Keeps out what from_chars would accept: a minus sign, inf and nan.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos)
        return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), mm,
                                           std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size() || mm > max_creep_mm)
        return std::nullopt;
    return mm;
}

std::optional<int> read_signature_size(std::string_view text) {
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // from_chars accepts a minus sign, hence the test for n < 0; comparing end refuses trailing
    // text such as "8x".
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < 0 ||
        n > max_signature_sheets)
        return std::nullopt;
    return n;
}

}  // namespace engine
