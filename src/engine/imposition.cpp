/*
 * Works out which pages share a side of a sheet, and keeps the job's choice of sheets and sides.
 * Pages and sheets count from 0 and each sheet carries four pages, so the two pages on a side add
 * up to 4 * sheets - 1. The select functions only write the job's selection, which selection_line
 * puts into words.
 */
#include "engine/imposition.h"

#include "engine/document.h"
#include "engine/job.h"
#include "engine/signature.h"

namespace engine {

// Sheet 1 of 3 carries pages 9 and 2 here, and 3 and 8 on its second side.
PagePair first_side_pages(int sheet, int sheets) {
    return {4 * sheets - 1 - 2 * sheet, 2 * sheet};
}

PagePair second_side_pages(int sheet, int sheets) {
    return {2 * sheet + 1, 4 * sheets - 2 - 2 * sheet};
}

// The first half of the pages goes up through the sheets and the second half comes back down: with
// 3 sheets, pages 3 and 9 are both on sheet 1.
int sheet_of_page(int page, int sheets) {
    return page < 2 * sheets ? page / 2 : (4 * sheets - 1 - page) / 2;
}

int sheet_of_page(const Job& job, int page) {
    return sheet_of_page(page, job.document.analysis.sheet_count, job.folding.signature_sheets);
}

std::string selection_line(const Job& job) {
    const SheetSelection& s = job.selection;
    std::string line;
    // This test comes first, so a booklet of one sheet reads as all sheets.
    if (s.first_sheet == 0 && s.last_sheet == job.document.analysis.sheet_count - 1)
        line = "All sheets ";
    else if (s.first_sheet == s.last_sheet)
        line = "Sheet " + std::to_string(s.first_sheet + 1) + " ";
    else
        line = "Sheets " + std::to_string(s.first_sheet + 1) + " to " +
               std::to_string(s.last_sheet + 1) + " ";
    if (s.print_first_side && s.print_second_side)
        line += "both sides selected";
    else if (s.print_first_side)
        line += "first side only selected";
    else
        line += "second side only selected";
    return line;
}

bool select_both_sides(Job& job) {
    SheetSelection& sheet_selection = job.selection;
    sheet_selection.print_first_side = 1;
    sheet_selection.print_second_side = 1;
    return true;
}

bool select_first_side(Job& job) {
    SheetSelection& sheet_selection = job.selection;
    sheet_selection.print_first_side = 1;
    sheet_selection.print_second_side = 0;
    return true;
}

bool select_second_side(Job& job) {
    SheetSelection& sheet_selection = job.selection;
    sheet_selection.print_first_side = 0;
    sheet_selection.print_second_side = 1;
    return true;
}

bool select_sheets(Job& job, std::int16_t first, std::int16_t last) {
    SheetSelection& sheet_selection = job.selection;
    sheet_selection.first_sheet = first;
    sheet_selection.last_sheet = last;
    if (last >= first) return true;
    sheet_selection.last_sheet = first;
    return false;
}

void select_sheet(Job& job, std::int16_t sheet) {
    job.selection.first_sheet = job.selection.last_sheet = sheet;
}

void select_all_sheets(Job& job) {
    job.selection.first_sheet = 0;
    // With no sheets the last becomes -1, which leaves the range empty.
    job.selection.last_sheet = static_cast<std::int16_t>(job.document.analysis.sheet_count - 1);
}

}  // namespace engine
