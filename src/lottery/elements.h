#pragma once
// The screen elements every lottery program draws with: colour pairs, framed
// boxes, barred lines, key polling, typed-line entries, the numeric text form
// and the beep. Positions are (row, column) from 1 on the whole 80 x 25 screen.
#include <optional>
#include <string>
#include <string_view>

#include "lottery/form_file.h"

namespace lottery {

// (foreground, background). Foregrounds 16-31 blink; backgrounds 8-15 show
// as the colour 8 lower, because bit 7 of a PC attribute byte is the blink bit.
struct ColourPair {
    int fg = 7;
    int bg = 0;
};

// The pair every program returns to after a coloured element.
constexpr ColourPair base_pair{3, 9};

unsigned char attribute_of(ColourPair pair);
// Sets the pair for everything written after it.
void set_colours(ColourPair pair);
// Fills the screen with blanks in the current colours; cursor to (1, 1).
void clear_screen();
// Cursor to (row, column); values are rounded to the nearest whole number.
void locate(double row, double column);
void write_text(std::string_view text);
// Writes every byte as its glyph: a carriage return, line feed, backspace or
// bell in a name shows as the PC draws it instead of moving the cursor.
void write_glyphs(std::string_view text);
// Column 1 of the next row; scrolls the screen up at the bottom.
void line_end();

// One blank (or "-" for a negative value), the value in shortest decimal
// form with at most seven significant digits, one blank.
std::string number_text(float value);
void write_number(float value);
// The number the leading characters of text spell, 0 when they spell none.
float value_of(std::string_view text);
// True when the whole text (blanks around it allowed) is one number.
bool is_number_text(std::string_view text);

// Three rows at (row, column): a double frame exactly as wide as the text.
// The cursor ends at column 1 of the row below the box.
struct FrameBox {
    int row;
    int column;
    ColourPair frame;
    ColourPair text_pair;
    std::string_view text;
};
void draw(const FrameBox& box);

// One row: a double bar, the text, a double bar. The cursor stays behind it.
struct BarLine {
    int row;
    int column;
    ColourPair bar;
    ColourPair text_pair;
    std::string_view text;
};
void draw(const BarLine& line);

// The double bar character at the cursor in the pair.
void write_bar(ColourPair pair);

// One row of a frame: left corner, width double lines, right corner.
void draw_frame_row(int row, int column, ColourPair pair, unsigned char left, int width,
                    unsigned char right);

// Waits for a key without echo. A character key comes back as its one
// character; an extended key as a NUL and its scan code, which no screen
// offers as a choice.
std::string wait_key();

// Waits until a key of choices (upper-case letters and digits, a letter in
// either case) is pressed and returns it upper case; other keys are ignored.
char wait_choice(std::string_view choices);
// The form menus' keys: 1 a Lotto6 form, 2 a Lotto8 form, 3 nothing (leave).
std::optional<FormKind> wait_form_kind();

// Shows the prompt at the cursor and returns the typed line, then ends the
// line. The line entry keeps the text whole; the text entry drops blanks
// around it.
std::string line_entry(std::string_view prompt);
std::string text_entry(std::string_view prompt);
// Reads a typed line as one number; an empty line gives 0. A text that is
// not a number is wiped with a beep and asked again at the same place.
float numeric_entry(std::string_view prompt);

void lotto_beep();

// How a lottery program ends.
enum ExitCode : int {
    exit_normal = 0,
    exit_failure = 1,           // tickfill's end on a failure it cannot show
    exit_display_refused = 8,   // a terminal smaller than the 80 x 25 screen
};

// Starts the terminal for the program; a terminal too small for the 80 x 25
// screen is given back at once and the program ends with
// exit_display_refused, saying on standard error what it needs.
void start_lottery_terminal(std::string_view program);

}  // namespace lottery
