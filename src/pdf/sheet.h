#pragma once
// A sheet side as pictures and PDF pages see it: the character grid of the
// printer on the landscape sheet, and the cells of the two logical pages.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pdf {

enum class Paper : std::uint8_t { a4, letter };

// Where the cells lie on the landscape sheet, in points (1/72 inch) from its
// top left corner. Row r of both pages is the band from top + r * line_height;
// cell c of the left page starts at left + c * cell_width, cell c of the right
// page gutter cells further on, after the left page's columns.
struct SheetGrid {
    double sheet_width = 0;
    double sheet_height = 0;
    double left = 0;
    double top = 0;
    double cell_width = 0;
    double line_height = 0;
    int columns = 0;  // cells of one page row
    int gutter = 4;   // blank cells between the two pages
};

// The grid a PCL printer prints in landscape at 16.66 characters per inch and
// 8 (wide) or 9.6 (close) lines per inch, from the corner of its logical page.
SheetGrid laser_grid(Paper paper, bool wide, int columns);
// The grid the dot-matrix graphics lay down: 1/18 inch a column, 16 (wide) or
// 14 (close) dots of 1/120 inch a line, lines rows centred across the sheet.
SheetGrid dot_grid(Paper paper, bool wide, int columns, int lines);

// The two logical pages of a side: rows of characters, one a cell, one
// string a row, as many cells a row as the grid has columns (shorter rows
// are blank past their end). A character below 20h (or 7Fh) is a control
// byte of a code page 437 text, drawn as the PC's picture for it.
struct SideCells {
    std::vector<std::u32string> left;
    std::vector<std::u32string> right;
    // Points both pages stand nearer the fold than the grid puts them (the
    // creep of an inner sheet), and whether the fold's marks are drawn.
    double creep = 0;
    bool fold_marks = false;
};

// Where made bytes go; false stops the making.
using WriteBytes = std::function<bool(const std::uint8_t* data, std::size_t size)>;

}  // namespace pdf
