#include "engine/imposition.h"

#include "engine/document.h"
#include "engine/signature.h"

namespace engine {

SheetSelection sheet_selection;

PagePair first_side_pages(int sheet, int sheets) {
    return {4 * sheets - 1 - 2 * sheet, 2 * sheet};
}

PagePair second_side_pages(int sheet, int sheets) {
    return {2 * sheet + 1, 4 * sheets - 2 - 2 * sheet};
}

int sheet_of_page(int page, int sheets) {
    return page < 2 * sheets ? page / 2 : (4 * sheets - 1 - page) / 2;
}

int sheet_of_page(int page) {
    return sheet_of_page(page, analysis.sheet_count, sheet_selection.signature_sheets);
}

std::string selection_line() {
    const SheetSelection& s = sheet_selection;
    std::string line;
    if (s.first_sheet == 0 && s.last_sheet == analysis.sheet_count - 1)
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

bool select_both_sides() {
    sheet_selection.print_first_side = 1;
    sheet_selection.print_second_side = 1;
    return true;
}

bool select_first_side() {
    sheet_selection.print_first_side = 1;
    sheet_selection.print_second_side = 0;
    return true;
}

bool select_second_side() {
    sheet_selection.print_first_side = 0;
    sheet_selection.print_second_side = 1;
    return true;
}

bool select_sheets(std::int16_t first, std::int16_t last) {
    sheet_selection.first_sheet = first;
    sheet_selection.last_sheet = last;
    if (last >= first) return true;
    sheet_selection.last_sheet = first;
    return false;
}

void select_sheet(std::int16_t sheet) {
    sheet_selection.first_sheet = sheet_selection.last_sheet = sheet;
}

void select_all_sheets() {
    sheet_selection.first_sheet = 0;
    sheet_selection.last_sheet = static_cast<std::int16_t>(analysis.sheet_count - 1);
}

}  // namespace engine
