#pragma once
// The kinds of output the engine prints for, one row each: what the operator
// sees of a printer, the room a page has on it, and the driver that turns a
// composed side into its bytes. A new printer is a row here and a driver.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/geometry.h"
#include "engine/settings.h"

namespace engine {

struct Job;

// The three steps of a job's sides on a printer: set-up, one composed side
// (called once per side), end. Each 1, or -1 as soon as a byte cannot be
// sent. begin_duplex, where the printer has it, is the set-up of a job that
// prints both sides of each sheet itself. stopped_end is what a side
// stopped half-way still gets, so that the printer's next job starts clean
// (the printer's reset); none where a stop leaves the output unfinished on
// purpose (a PDF file says no more).
struct SideDriver {
    std::function<int(Job& job)> begin;
    std::function<int(Job& job)> side;
    std::function<int(Job& job)> end;
    std::function<int(Job& job)> begin_duplex;
    std::function<int(Job& job)> stopped_end;
};

enum class Printer { laserjet, deskjet, epson_9_pin, epson_24_pin, pdf };

struct PrinterRow {
    Printer printer;
    // As the menus and the status window name it.
    std::string_view name;
    // foldrex's printer menu: its item (all of one length) and the index of
    // the hot letter; no item for a printer only foldrex-print draws.
    std::string_view menu_item;
    int menu_hot;
    // foldrex-print's --printer keyword.
    std::string_view keyword;
    // The settings' bytes that choose it (a printer only foldrex-print
    // draws is laid out as the row it names here).
    PrinterClass printer_class;
    std::uint8_t deskjet_flag;
    // Indexed by paper * 2 + line spacing.
    std::array<PageLimits, 4> limits;
    // Each side is drawn as bit-image graphics from the dot font, the page's
    // whole length; a text printer gets the rows of the top margin and the
    // block.
    bool graphics;
    // The pins of a graphics printer's head (9 or 24); 0 for text.
    int pins;
    // The printer can print both sides of each sheet in one job.
    bool duplex;
    // Its bytes; empty functions for output the caller draws itself.
    SideDriver driver;
    // What the operator does with the printed stack before the second
    // sides, line by line.
    std::array<std::string_view, 4> turn_stack;
};

inline constexpr std::size_t printer_count = 5;

// Every row, in the order of the menus and of foldrex-print's keywords.
std::span<const PrinterRow> printer_table();
const PrinterRow& printer_row(Printer printer);
// The row the settings choose.
const PrinterRow& settings_printer(const PageGeometry& geometry);
// The row of a foldrex-print keyword; null for none.
const PrinterRow* printer_by_keyword(std::string_view keyword);
// The keywords as a list for a message: "a, b or c".
std::string printer_keywords();
// The turn-the-stack text as one line, its lines joined by spaces.
std::string turn_stack_text(const PrinterRow& row);

}  // namespace engine
