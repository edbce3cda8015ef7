#pragma once
// Sheet sides for Epson 9-pin and 24-pin printers. They cannot turn text, so
// each landscape side is drawn as bit-image graphics from the dot font: the
// paper moves along the page's text lines while the head sweeps along its
// columns, two text columns per sweep band, every character lying on its side.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/compose.h"
#include "engine/settings.h"

namespace engine {

struct Job;

// Where the printer bytes go, one at a time or a run at a time (the job's
// channel in the program). Gives 1, or -1 to stop.
using ByteSink = std::function<int(std::uint8_t)>;
using BytesSink = std::function<int(const std::uint8_t* bytes, std::size_t n)>;

// What decides the graphics of a side.
struct DotLayout {
    int pins = 9;      // 9 or 24
    int width = 0;     // page width in columns
    int length = 0;    // page length in lines
    int top = 0;       // top margin rows: head travel left unprinted, never sent
    bool wide = false; // wide line spacing: two empty dot columns after each character
};

// The layout of the printer class, paper, spacing and top margin of the
// geometry (24 pins for class 2, 9 pins otherwise).
DotLayout current_dot_layout(const PageGeometry& geometry);

// ESC J n: n/216 inch on a 9-pin printer, n/180 inch on a 24-pin one; more
// than 255 goes out as steps of 255 and the rest.
int paper_advance(int n, const ByteSink& sink);

// One side from two page buffers with the given layout and font (14 bytes a
// glyph, in the bit order of the pin count). 1, or -1 as soon as the sink
// fails; no byte after the refused one reaches it.
int dot_print_pages(const DotLayout& layout, const PageBuffer& left, const PageBuffer& right,
                    const std::uint8_t* font, const ByteSink& sink);
int dot_print_pages(const DotLayout& layout, const PageBuffer& left, const PageBuffer& right,
                    const std::uint8_t* font, const BytesSink& sink);

// ESC @, which both begins and ends a side.
int dot_reset(Job& job);
// The job's composed side on the printer of its settings, through its
// channel.
int dot_print_side(Job& job);

}  // namespace engine
