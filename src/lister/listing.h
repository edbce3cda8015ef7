#pragma once
// The listing table between its two rules, with the pause per screenful.

namespace lister {

// The column count of fit to screen for a screen of the given rows.
int fit_columns(int entry_count, int screen_rows);
// Width of one cell in a table of the given columns.
int cell_width(int columns);

enum class RuleKind { top, bottom };
void draw_rule(RuleKind kind);
// Six letters: blank, R, H, S, A (or blanks), blank.
void write_attribute_letters(unsigned attribute);
void render_listing();

}  // namespace lister
