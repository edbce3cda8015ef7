#pragma once
// Which logical page goes on which half of which side of which sheet, so that
// the folded stack reads in order, and the sheets chosen for printing.
#include <cstdint>
#include <string>

namespace engine {

struct SheetSelection {
    std::uint8_t print_first_side = 1;
    std::uint8_t print_second_side = 1;
    std::int16_t first_sheet = 0;  // 0-based
    std::int16_t last_sheet = 0;
};

struct Job;

struct PagePair {
    int left;
    int right;
};

// Pages (0-based) on sheet i of a booklet of sheets sheets.
PagePair first_side_pages(int sheet, int sheets);
PagePair second_side_pages(int sheet, int sheets);

// The sheet that carries page p in the analysed booklet, in its signatures.
int sheet_of_page(const Job& job, int page);
// The same for a booklet of sheets sheets.
int sheet_of_page(int page, int sheets);

// "All sheets both sides selected" and the like, for the status window.
std::string selection_line(const Job& job);

// Select menu actions that need no document; each returns true.
bool select_both_sides(Job& job);
bool select_first_side(Job& job);
bool select_second_side(Job& job);

// Sheets first to last (0-based) of the analysed booklet. A last sheet
// before the first is raised to it; false then.
[[nodiscard]] bool select_sheets(Job& job, std::int16_t first, std::int16_t last);
// The one sheet (0-based).
void select_sheet(Job& job, std::int16_t sheet);
// Every sheet of the analysed booklet.
void select_all_sheets(Job& job);

}  // namespace engine
