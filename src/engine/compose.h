#pragma once
// Composition of one sheet side: the left and the right page buffer, each
// holding one logical page laid out with its margins, text and title line,
// ready for the printer drivers and the preview to copy cells from.
#include <array>
#include <cstdint>
#include <string>

#include "engine/operator.h"
#include "platform/clock.h"

namespace engine {

constexpr int page_buffer_rows = 71;
constexpr int page_buffer_columns = 102;

// Row 0 is the top of the printed page, column 0 the left edge of its half of
// the sheet. Cells are characters as the document reader gives them (one
// below 20h is a control byte of the text); the printers and the screen show
// each as its code page 437 look-alike.
using PageBuffer = std::array<std::array<char32_t, page_buffer_columns>, page_buffer_rows>;

// The two halves of the side last composed; which side of its sheet it is,
// and how far (millimetres) both pages stand nearer the fold (its creep).
struct ComposedSide {
    PageBuffer left;
    PageBuffer right;
    Side side = Side::first;
    double creep_mm = 0;
};

// The title as typed (codes /f /d /t //) and as expanded at the last status
// refresh; up to 68 characters each.
constexpr int title_length = 68;
struct Title {
    std::string typed = "/f, /d";
    std::string expanded;
};

struct Job;

// Fills both buffers of the job's composed side from two logical pages
// (0-based). Returns 1, -1 when a page cannot be read back (after the
// message), or page_stopped when the operator stopped an enormous page.
[[nodiscard]] int compose_side(Job& job, int left_page, int right_page);

// Recomputes the expanded title from the typed one, with the date and time
// of now.
void expand_title(Job& job);
void expand_title(Job& job, const platform::LocalTime& now);

}  // namespace engine
