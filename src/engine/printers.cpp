/*
 * Keeps the printers as rows of one static table, which the lookups index or search by keyword or
 * by the two bytes the settings store. Rows are handed out by reference, pointer or span into that
 * table, so callers may hold on to them. The order of the rows carries meaning, both for indexing
 * and for which row wins when several match.
 */
#include "engine/printers.h"

#include <algorithm>
#include <cstddef>

#include "engine/dotmatrix.h"
#include "engine/laser.h"
#include "platform/ascii.h"

namespace engine {

namespace {

// A4 wide, A4 close, US Letter wide, US Letter close: each page's width in
// characters, the presets' outer margin, and its length in lines.
constexpr std::array<PageLimits, 4> pcl_limits = {{{92, 5, 69}, {92, 5, 57}, {86, 1, 70}, {86, 1, 58}}};
// The two entries for a paper differ only in their number of lines; width and outer margin depend
// on the paper alone.
constexpr std::array<PageLimits, 4> epson_limits = {
    {{101, 9, 68}, {101, 9, 60}, {95, 6, 68}, {95, 6, 60}}};

// The empty last entry fills the array of four; turn_stack_text leaves it out.
constexpr std::array<std::string_view, 4> tray_turn = {
    "Please take the paper from the output tray",
    "and place it back in the input hopper without",
    "changing the orientation.",
    "",
};
constexpr std::array<std::string_view, 4> tractor_turn = {
    "Please take the paper from the output and",
    "then reload it without changing the",
    "orientation. Don't forget to leave a blank",
    "sheet if your printer requires it.",
};

// The regular end and the stopped end are the same reset.
SideDriver pcl_driver() {
    return {laser_begin_side, laser_print_side, laser_end_side, laser_begin_duplex_job,
            laser_end_side};
}

// One reset serves as beginning, end and stopped end. The empty begin_duplex makes print_job fall
// back on begin.
SideDriver epson_driver() { return {dot_reset, dot_print_side, dot_reset, {}, dot_reset}; }

const std::array<PrinterRow, printer_count>& rows() {
    // The rows must stand in the order of the Printer enumeration, since printer_row uses the
    // enumerator as an index without a search.
    static const std::array<PrinterRow, printer_count> table = {{
        {Printer::laserjet, "HP Laserjet", "HP Laserjet ", 0, "laserjet", PrinterClass::hp_laser,
         0, pcl_limits, false, 0, true, pcl_driver(), tray_turn},
        {Printer::deskjet, "HP Deskjet", "HP Deskjet  ", 3, "deskjet", PrinterClass::hp_laser, 1,
         pcl_limits, false, 0, true, pcl_driver(), tray_turn},
        {Printer::epson_9_pin, "Epson 9 pin", "Epson 9 pin ", 6, "epson9",
         PrinterClass::epson_9_pin, 0, epson_limits, true, 9, false, epson_driver(), tractor_turn},
        {Printer::epson_24_pin, "Epson 24 pin", "Epson 24 pin", 7, "epson24",
         PrinterClass::epson_24_pin, 0, epson_limits, true, 24, false, epson_driver(), tractor_turn},
        // Drawn by its caller, on the LaserJet's grid.
        {Printer::pdf, "PDF", "", -1, "pdf", PrinterClass::hp_laser, 0, pcl_limits, false, 0, true,
         {}, tray_turn},
    }};
    return table;
}

}  // namespace

std::span<const PrinterRow> printer_table() { return rows(); }

const PrinterRow& printer_row(Printer printer) {
    return rows()[static_cast<std::size_t>(printer)];
}

// Both bytes must match at first. The PDF row has the same two bytes as the LaserJet and is kept
// out by its empty menu item. An Epson 9 pin class with a deskjet flag of 1 matches no row exactly
// and gets the Epson 9 pin row from the second loop; an unknown class ends at the LaserJet.
const PrinterRow& settings_printer(const PageGeometry& geometry) {
    for (const PrinterRow& row : rows())
        if (!row.menu_item.empty() && row.printer_class == geometry.printer_class &&
            row.deskjet_flag == geometry.deskjet_flag)
            return row;
    // A damaged deskjet byte with another class: the class decides.
    for (const PrinterRow& row : rows())
        if (row.printer_class == geometry.printer_class) return row;
    return rows().front();
}

const PrinterRow* printer_by_keyword(std::string_view keyword) {
    const auto& table = rows();
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&](const PrinterRow& row) {
                                        return platform::ascii_iequal(row.keyword, keyword);
                                    });
    return found == table.end() ? nullptr : &*found;
}

std::string printer_keywords() {
    std::string list;
    const auto& table = rows();
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The last keyword is joined by "or", the others by commas: "laserjet, deskjet, epson9,
        // epson24 or pdf".
        if (i > 0) list += i + 1 == table.size() ? " or " : ", ";
        list += table[i].keyword;
    }
    return list;
}

std::string turn_stack_text(const PrinterRow& row) {
    std::string text;
    for (std::string_view line : row.turn_stack) {
        if (line.empty()) continue;
        if (!text.empty()) text += ' ';
        text += line;
    }
    return text;
}

}  // namespace engine
