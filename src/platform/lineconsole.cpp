/*
 * Text is built up as a row of cells and goes to the stream when the line ends, wraps or is
 * finished, which lets a caller move back and overwrite first. Writing, moving and clearing share
 * the cell row, the column and the current attribute, all held in file-level state that start
 * resets, so start comes before output on another stream. Reading a key switches the terminal to
 * raw mode around one blocking read and sends the pending line before it waits.
 */
#include "platform/lineconsole.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/environment.h"
#include "platform/screen.h"

namespace platform::lineconsole {
namespace {

struct Attr {
    std::uint8_t fg = 7;
    std::int8_t bg = -1;  // -1: the terminal's own background
    bool blink = false;
    bool fg_default = true;
    bool operator==(const Attr&) const = default;
};

struct Cell {
    unsigned char ch;
    Attr attr;
};

std::FILE* out = stdout;
Style current_style = Style::plain;
bool mono_at_start = true;
Attr attr;
std::vector<Cell> line;
int col = 1;
bool line_break = true;
int first_write_error = 0;

// Keeps only the first failure, since later ones are often its consequences; EIO stands in when
// errno is 0, because 0 means no error.
void note_write(bool written) {
    if (!written && first_write_error == 0) first_write_error = errno ? errno : EIO;
}

// Each sequence begins with a reset, so it needs no knowledge of the previous attribute.
// Foreground 12 takes base 90 and table entry 4; foreground 4 takes base 30 and the same entry.
std::string sgr(const Attr& a) {
    if (current_style == Style::plain) return {};
    if (current_style == Style::blink_only) return a.blink ? "\x1b[0;5m" : "\x1b[0m";
    std::string s = "\x1b[0";
    if (!a.fg_default) {
        int base = a.fg >= 8 ? 90 : 30;
        s += ';' + std::to_string(base + ansi_of_pc_colour[a.fg & 7]);
    }
    if (a.bg >= 0) s += ';' + std::to_string(40 + ansi_of_pc_colour[a.bg & 7]);
    if (a.blink) s += ";5";
    return s + 'm';
}

// Sends the cells of the current line; every line starts from the
// terminal's own attribute and goes back to it, so lines stand alone.
void send_line() {
    std::string text;
    // Starts as the default attribute, so a line with no colours goes out without any sequence.
    Attr sent;
    for (const Cell& c : line) {
        if (!(c.attr == sent)) {
            text += sgr(c.attr);
            sent = c.attr;
        }
        text += cp437_to_utf8(c.ch);
    }
    if (!(sent == Attr{})) text += sgr(Attr{});
    note_write(std::fwrite(text.data(), 1, text.size(), out) == text.size());
    line.clear();
}

bool is_terminal(int fd) { return ::isatty(fd) == 1; }

struct termios saved_mode;

extern "C" void restore_mode_and_die(int sig) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
    // Raising the signal again under its default action makes the parent see a death by that
    // signal, not a normal exit.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

}  // namespace

void start(std::FILE* stream) {
    out = stream;
    attr = Attr{};
    line.clear();
    col = 1;
    line_break = true;
    first_write_error = 0;
    if (!is_terminal(::fileno(out)) || environment_text("TERM") == "dumb")
        current_style = Style::plain;
    else if (!environment_text("NO_COLOR").empty())
        current_style = Style::blink_only;
    else
        current_style = Style::colour;
    // Recorded once here, so force_colour changes the style but not what monochrome reports.
    mono_at_start = current_style != Style::colour;
}

Style style() { return current_style; }
bool monochrome() { return mono_at_start; }
void force_colour() { current_style = Style::colour; }

int rows() {
    struct winsize ws {};
    if (is_terminal(::fileno(out)) && ::ioctl(::fileno(out), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0)
        return ws.ws_row;
    if (const auto lines = environment_variable("LINES")) {
        char* end = nullptr;
        long n = std::strtol(lines->c_str(), &end, 10);
        // Accepts a whole number from 1 to 9999; "40x", "0" and an empty value fall through to 25.
        if (end != lines->c_str() && *end == '\0' && n > 0 && n < 10000) return static_cast<int>(n);
    }
    return 25;
}

void set_foreground(int colour, bool blink) {
    attr.fg = static_cast<std::uint8_t>(colour & 15);
    attr.fg_default = false;
    attr.blink = blink;
}

void set_background(int colour) { attr.bg = static_cast<std::int8_t>(colour & 7); }

void restore_attribute() { attr = Attr{}; }

void end_line() {
    send_line();
    note_write(std::fputc('\n', out) != EOF);
    col = 1;
}

void set_line_break(bool on) { line_break = on; }

void write_char(unsigned char byte) {
    if (byte == '\r') {
        col = 1;
        return;
    }
    if (byte == '\n') {
        // A bare line feed keeps the column: "ab\ncd" puts "cd" at column 3 of the new line.
        int keep = col;
        end_line();
        col = keep;
        return;
    }
    // The wrap waits for the next character: the 80th leaves the column at 81 and the line unsent,
    // so '\r' can still go back over it.
    if (line_break && col > screen_columns) end_line();
    // With two cells held and the cursor at column 5, two blanks in the current attribute fill the
    // gap first.
    std::size_t at = static_cast<std::size_t>(col - 1);
    while (line.size() < at) line.push_back(Cell{' ', attr});
    if (at < line.size())
        line[at] = Cell{byte, attr};
    else
        line.push_back(Cell{byte, attr});
    ++col;
}

void write(std::string_view text) {
    for (char c : text) write_char(static_cast<unsigned char>(c));
}

int column() { return col; }

void move_to_column(int c) {
    if (c < 1) c = 1;
    if (line_break && c > screen_columns) c = screen_columns;
    col = c;
}

void clear_to_end_of_line() {
    std::size_t keep = static_cast<std::size_t>(col - 1);
    if (line.size() > keep) line.resize(keep);
}

void finish() {
    if (!line.empty()) send_line();
    // Buffered writes can succeed and fail only here, so the flush is checked too.
    note_write(std::fflush(out) == 0);
}

int write_error() { return first_write_error; }

bool can_pause() { return is_terminal(STDIN_FILENO) && is_terminal(::fileno(out)); }

int read_key_raw(const std::function<void()>& prompt) {
    if (::tcgetattr(STDIN_FILENO, &saved_mode) != 0) {
        if (prompt) prompt();
        finish();
        return -1;
    }
    // A signal while the mode is raw must not leave the terminal raw.
    auto old_term = std::signal(SIGTERM, restore_mode_and_die);
    auto old_hup = std::signal(SIGHUP, restore_mode_and_die);
    auto old_quit = std::signal(SIGQUIT, restore_mode_and_die);
    // Ctrl+C is a key here, but an interrupt sent from elsewhere still ends us.
    auto old_int = std::signal(SIGINT, restore_mode_and_die);
    struct termios raw = saved_mode;
    // Without ICANON a key arrives without Enter; without ISIG Ctrl+C is read as byte 3.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    // Enter stays 13 instead of becoming 10, and Ctrl+S and Ctrl+Q reach the reader.
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    if (prompt) prompt();
    finish();
    unsigned char byte = 0;
    int result = -1;
    if (::read(STDIN_FILENO, &byte, 1) == 1) {
        result = byte;
        if (byte == 0x1B) {
            // The rest of an escape sequence belongs to the same key.
            raw.c_cc[VMIN] = 0;
            // VTIME counts tenths of a second, so a lone Esc returns after that short silence.
            raw.c_cc[VTIME] = 1;
            ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
            unsigned char rest[32];
            while (::read(STDIN_FILENO, rest, sizeof rest) > 0) {
            }
        }
    }
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
    // The old handlers return only after the mode is restored, so a signal in between still finds
    // the restoring one.
    std::signal(SIGTERM, old_term);
    std::signal(SIGHUP, old_hup);
    std::signal(SIGQUIT, old_quit);
    std::signal(SIGINT, old_int);
    return result;
}

}  // namespace platform::lineconsole
