/*
 * Provides the screen and keyboard pieces of the lottery programs: coloured text and framed boxes,
 * conversion between numbers and text, and prompts for a line, a number or a single key. Drawing
 * works through the platform's cursor and current attribute, so the box routines set both and
 * leave them changed for whatever is written next. The line prompts rest on edit_line, which
 * echoes the keys; numeric_entry checks the result with the same number_length scan that value_of
 * converts with. start_lottery_terminal prepares the terminal and ends the program if the display
 * is too narrow.
 */
#include "lottery/elements.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ascii.h"
#include "platform/console.h"
#include "platform/keydecode.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/standard_streams.h"
#include "platform/terminal_size.h"
#include "terminal/terminal.h"

namespace lottery {

namespace {

constexpr unsigned char vertical_bar = 186;
constexpr unsigned char horizontal_bar = 205;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Length of the number at the start of s: [+-] digits [. digits] [E|D [+-] digits];
// 0 when no digit of a mantissa is there.
std::size_t number_length(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    // A sign or point alone is no number, but digits on either side of the point will do: "-.5"
    // has length 3, "-." has length 0.
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        std::size_t exp_digits = 0;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, ++exp_digits;
        // The exponent counts only if it has digits; otherwise the number ends before the letter,
        // so "12E+" has length 2.
        if (exp_digits > 0) i = j;
    }
    return i;
}

std::string_view skip_blanks(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    return s;
}

// Reads keys into a line at the cursor until Enter; the typed text stays on
// the screen. Typing stops at the right edge so the line never wraps.
std::string edit_line() {
    std::string text;
    const int first_col = platform::where_x();
    // Columns count from 1 and the last one stays free for the cursor: on 80 columns a line
    // starting at 70 takes ten characters. At the last column or beyond there is no room at all.
    const std::size_t room = first_col < platform::screen_cols
                                 ? static_cast<std::size_t>(platform::screen_cols - first_col)
                                 : 0;
    for (;;) {
        std::uint16_t key = platform::read_key();
        if (key == platform::keys::enter) return text;
        if (key == platform::keys::backspace || key == platform::keys::esc) {
            // Esc takes back the whole line, backspace one character, and neither does anything to
            // an empty line.
            std::size_t drop = key == platform::keys::esc ? text.size() : (text.empty() ? 0 : 1);
            for (std::size_t i = 0; i < drop; ++i) {
                text.pop_back();
                // Steps back, overwrites the character with a blank and steps back again, keeping
                // the screen in step with text.
                platform::put_string("\b \b");
            }
            continue;
        }
        if (key == platform::keys::foreign_character) {
            // A character the PC has no code for cannot be part of the line.
            lotto_beep();
            continue;
        }
        // Control codes, 127 and extended keys from 256 up have no effect, and neither does a
        // character typed when the room is used up.
        if (key >= 32 && key <= 255 && key != 127 && text.size() < room) {
            text.push_back(static_cast<char>(key));
            platform::put_char(static_cast<std::uint8_t>(key));
        }
    }
}

}  // namespace

unsigned char attribute_of(ColourPair pair) {
    // Foregrounds 16-31 blink: the background's bit 3 in the attribute byte.
    const bool blink = (pair.fg & 31) >= 16;
    // Foreground 20 on background 1 blinks, so the attribute is built from background 9 and
    // foreground 4.
    return platform::attribute((pair.bg & 7) | (blink ? 8 : 0), pair.fg & 15);
}

void set_colours(ColourPair pair) { platform::set_attr(attribute_of(pair)); }

void clear_screen() {
    // The clip is widened first so that the whole screen is cleared, and it stays that wide
    // afterwards.
    platform::set_clip(1, 1, platform::screen_cols, platform::screen_rows);
    platform::clear_clip();
}

void locate(double row, double column) {
    // Fractions round to the nearest cell, halves away from zero, so row 2.5 is row 3. goto_xy
    // takes the column first, the reverse of this function.
    platform::goto_xy(static_cast<int>(std::lround(column)), static_cast<int>(std::lround(row)));
}

void write_text(std::string_view text) { platform::put_string(text); }

void write_glyphs(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        // Carriage return, line feed, backspace and bell are to appear as characters, not act as
        // controls. They are written straight into the cell, and the cursor is then moved on by
        // hand.
        if (byte != '\r' && byte != '\n' && byte != '\b' && byte != 7) {
            platform::put_char(byte);
            continue;
        }
        platform::write_char_attr_at_cursor(byte, platform::current_attr());
        platform::goto_xy(platform::where_x() + 1, platform::where_y());
    }
}

void line_end() { platform::put_string("\r\n"); }

namespace {

// One double in a printf form with a precision, as a string.
std::string printed(const char* format, int precision, double value) {
    std::string out(64, '\0');
    const int n = std::snprintf(out.data(), out.size(), format, precision, value);
    // Cuts the buffer to the length snprintf reports; a failure gives an empty string. The longest
    // form number_text asks for, seven digits with eleven decimals, fits easily.
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

}  // namespace

std::string number_text(float value) {
    // The sign place is always there and a blank always follows: 5 gives " 5 " and -5 gives "-5 ".
    std::string out = value < 0 ? "-" : " ";
    const double magnitude = std::fabs(static_cast<double>(value));
    // Infinities and NaN share one text, since the digit search below needs a finite value.
    if (!std::isfinite(magnitude)) return out + "1E+39 ";
    // The fewest significant digits that read back as the same value.
    std::string sci;
    int digits = 1;
    // 0.1 as a float is not exactly 0.1, but "1e-01" reads back as the same float, so one digit is
    // enough.
    for (; digits <= 7; ++digits) {
        sci = printed("%.*e", digits - 1, magnitude);
        if (static_cast<float>(std::strtod(sci.c_str(), nullptr)) == static_cast<float>(magnitude)) break;
    }
    if (digits > 7) {
        // Rounded to seven digits; the rounding may leave trailing zeros
        // (1.0000001 gives 1.000000), which the shortest form drops.
        digits = 7;
        sci = printed("%.*e", digits - 1, magnitude);
        for (std::size_t mark = sci.find('e'); digits > 1 && sci[mark - 1] == '0'; --mark) --digits;
    }
    const int exponent = magnitude == 0 ? 0 : std::atoi(sci.c_str() + sci.find('e') + 1);
    // Formatted from the rounded decimal, so no second rounding can differ.
    const double rounded = std::strtod(sci.c_str(), nullptr);
    if (exponent >= -5 && exponent <= 6) {
        // Digits left for after the point: 1234.5 has five digits and exponent 3, so one decimal.
        // 1000000 has one digit and exponent 6; the negative count becomes 0.
        const int decimals = digits - 1 - exponent;
        out += printed("%.*f", decimals > 0 ? decimals : 0, rounded);
    } else {
        // Values the programs never produce themselves: mantissa and exponent.
        out += printed("%.*E", digits - 1, rounded);
    }
    out += ' ';
    return out;
}

void write_number(float value) { write_text(number_text(value)); }

// Converts the number at the front and ignores what follows: "12abc" is 12, and text without a
// number is 0.
float value_of(std::string_view text) {
    text = skip_blanks(text);
    std::size_t n = number_length(text);
    if (n == 0) return 0;
    std::string number(text.substr(0, n));
    // strtod does not know D as an exponent letter, so "1D3" has to become "1E3" to give 1000.
    for (char& c : number)
        if (c == 'd' || c == 'D') c = 'E';
    double v = std::strtod(number.c_str(), nullptr);
    // Clamped before the cast, as a double outside the range of float must not be converted: 1E50
    // gives FLT_MAX.
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

bool is_number_text(std::string_view text) {
    text = skip_blanks(text);
    std::size_t n = number_length(text);
    // Stricter than value_of: only blanks may follow, so "12 " passes and "12 x" does not.
    return n > 0 && skip_blanks(text.substr(n)).empty();
}

void draw_frame_row(int row, int column, ColourPair pair, unsigned char left, int width,
                    unsigned char right) {
    set_colours(pair);
    locate(row, column);
    platform::put_char(left);
    for (int i = 0; i < width; ++i) platform::put_char(horizontal_bar);
    platform::put_char(right);
}

// A text of 10 characters makes a box 12 columns wide and three rows high; the cursor ends on the
// line below it.
void draw(const FrameBox& box) {
    const int width = static_cast<int>(box.text.size());
    draw_frame_row(box.row, box.column, box.frame, 201, width, 187);
    draw(BarLine{box.row + 1, box.column, box.frame, box.text_pair, box.text});
    draw_frame_row(box.row + 2, box.column, box.frame, 200, width, 188);
    line_end();
}

void write_bar(ColourPair pair) {
    set_colours(pair);
    platform::put_char(vertical_bar);
}

void draw(const BarLine& line) {
    locate(line.row, line.column);
    write_bar(line.bar);
    set_colours(line.text_pair);
    write_text(line.text);
    write_bar(line.bar);
}

std::string wait_key() {
    std::uint16_t key = platform::read_key();
    if (key < 256) return std::string(1, static_cast<char>(key));
    // An extended key becomes two characters, a zero and its high byte, so callers tell it apart
    // by length. The braces matter: parentheses would read the zero as a count and give an empty
    // string.
    return std::string{'\0', static_cast<char>(key >> 8)};
}

char wait_choice(std::string_view choices) {
    for (;;) {
        const std::string key = wait_key();
        if (key.size() != 1) continue;
        // Keys are raised to upper case before the lookup, so letters in choices must be in upper
        // case to match.
        const char c = platform::ascii_upper(key[0]);
        if (choices.find(c) != std::string_view::npos) return c;
    }
}

std::optional<FormKind> wait_form_kind() {
    switch (wait_choice("123")) {
    case '1': return FormKind::Lotto6;
    case '2': return FormKind::Lotto8;
    default: return std::nullopt;
    }
}

std::string line_entry(std::string_view prompt) {
    write_text(prompt);
    std::string text = edit_line();
    line_end();
    return text;
}

std::string text_entry(std::string_view prompt) {
    std::string text = line_entry(prompt);
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

float numeric_entry(std::string_view prompt) {
    const int col = platform::where_x();
    const int row = platform::where_y();
    for (;;) {
        write_text(prompt);
        std::string text = edit_line();
        // An empty or blank line is accepted and counts as 0.
        if (skip_blanks(text).empty() || is_number_text(text)) {
            line_end();
            return value_of(text);
        }
        platform::goto_xy(col, row);
        // Blanks out the prompt and the rejected text, so the next attempt starts at the same
        // place on a clean line.
        write_text(std::string(prompt.size() + text.size(), ' '));
        platform::goto_xy(col, row);
        lotto_beep();
    }
}

void lotto_beep() { platform::beep(); }

void start_lottery_terminal(std::string_view program) {
    platform::keydecode::report_foreign_characters(true);
    platform::start_terminal();
    if (platform::display_mode() != platform::DisplayMode::cols40) return;
    // The terminal is stopped before the message goes to standard error, so the text is not
    // written into the program's own screen. This path ends the process and does not return to the
    // caller.
    platform::stop_terminal();
    platform::write_standard(platform::StandardStream::error,
                             std::string(program) + ": " + platform::terminal_too_small_line() + "\n");
    std::exit(exit_display_refused);
}

}  // namespace lottery
