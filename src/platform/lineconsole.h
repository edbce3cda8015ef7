#pragma once
// The console of a line-mode command: text goes to standard output line by
// line, with PC colours as ANSI SGR sequences when colour applies. The current
// line is held as cells (code page 437 byte and attribute) so the cursor can
// move back over it before the line is sent; a line is sent when it ends.
// The screen is 80 columns wide; a longer line continues on the next one
// unless line breaking is off.
#include <cstdio>
#include <functional>
#include <string_view>

namespace platform::lineconsole {

// How attributes reach the output.
enum class Style {
    plain,       // no escape sequences at all (a file, a pipe, TERM=dumb)
    blink_only,  // a terminal without colours (NO_COLOR): blink only
    colour,      // full SGR colours
};

constexpr int screen_columns = 80;

// Takes over the output stream (standard output by default): the style is
// colour for a colour terminal, blink_only for a terminal with NO_COLOR set,
// plain otherwise. The attribute is the one found at start (the terminal's
// default), the cursor at column 1.
void start(std::FILE* out = stdout);
[[nodiscard]] Style style();
// True when the start found no colour output (the monochrome video mode).
[[nodiscard]] bool monochrome();
// Colours even where the start found none (a forced colour output).
void force_colour();

// Rows of the terminal on the output; LINES when that is no terminal; 25
// when neither tells.
[[nodiscard]] int rows();

// Foreground colour 0..15 (with the blink bit); the background is kept.
void set_foreground(int colour, bool blink);
// Background colour 0..7.
void set_background(int colour);
// Back to the attribute found at start.
void restore_attribute();

// On (the default): a character past column 80 goes to the next line. Off:
// the line runs on whatever its length, for a line that must stay whole.
void set_line_break(bool on);

// Writes code page 437 bytes at the cursor; '\r' goes to column 1 and '\n'
// ends the line.
void write(std::string_view text);
void write_char(unsigned char byte);
// Carriage return and line feed.
void end_line();
// 1-based cursor column on the current line.
[[nodiscard]] int column();
// Moves the cursor on the current line (from column 1; up to 80 while lines
// break there).
void move_to_column(int col);
// Drops the cells from the cursor to the end of the line.
void clear_to_end_of_line();
// Sends what is pending of the current line (without ending it) and puts the
// terminal's own attribute back. Call before the program ends.
void finish();
// The error number (errno) of the first write to the output that failed
// since start, 0 when every write went through. Reliable after finish().
[[nodiscard]] int write_error();

// True when both standard input and the output are terminals.
[[nodiscard]] bool can_pause();
// Reads one key from the terminal in raw mode (an escape sequence counts as
// one key) and restores the terminal's mode. The prompt is written once keys
// are no longer echoed, so a key typed as soon as it shows is not drawn too;
// then the pending output is sent. Returns the first byte, or -1 at end of
// input.
int read_key_raw(const std::function<void()>& prompt = {});

}  // namespace platform::lineconsole
