// The ncursesw terminal backend: shows the PC screen buffer in the
// terminal's alternate screen and reads keys as PC key codes.
#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keydecode.h"
#include "platform/keys.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/signals.h"
#include "capabilities.h"
#include "style.h"
#include "terminal/terminal.h"

// Last: the curses macros would otherwise clash with the standard headers.
#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace platform::terminal {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int escape_delay_ms = 25;
constexpr auto poll_present_interval = std::chrono::milliseconds(50);
// Programs poll once per printer byte; asking the terminal every time would
// make a long print crawl, and a key is never older than this when seen.
constexpr auto poll_input_interval = std::chrono::milliseconds(2);
// A "blocking" read wakes this often, so a signal that lands just before the
// read starts is still acted on.
constexpr int signal_check_ms = 250;
// Input that is ready again and again yet gives no key is gone: the end of
// a file or pipe, a read error, a terminal hung up.
constexpr int gone_after_empty_reads = 3;
// Keys we register ourselves get codes from here up, clear of the library's.
constexpr int first_private_key = 0x1000;
// DECSCUSR styles: the PC cursor blinks, an underline normally, a block large.
constexpr int cursor_style_underline = 3;
constexpr int cursor_style_block = 1;

// Sequences that xterm-like terminals send but some terminfo entries (screen,
// linux) do not name; registered only where the entry leaves them unbound.
struct ExtraSequence {
    const char* seq;
    std::uint16_t code;
};
constexpr ExtraSequence extra_sequences[] = {
    {"\033[1;5A", keys::ctrl_up},  {"\033[1;5B", keys::ctrl_down}, {"\033[1;5C", keys::ctrl_right},
    {"\033[1;5D", keys::ctrl_left}, {"\033[3;5~", keys::ctrl_del}, {"\033[1;5H", keys::ctrl_home},
    {"\033[1;5F", keys::ctrl_end},  {"\033[5;5~", keys::ctrl_pgup}, {"\033[6;5~", keys::ctrl_pgdn},
    {"\033[1~", keys::home},        {"\033[4~", keys::end},        {"\033[H", keys::home},
    {"\033[F", keys::end},          {"\033OH", keys::home},        {"\033OF", keys::end},
    {"\033OP", keys::f1},           {"\033OQ", keys::f2},          {"\033OR", keys::f3},
    {"\033OS", keys::f4},
};

bool running = false;
bool suspended = false;
bool user_shown = false;
bool exit_hooks_set = false;
int depth = 0;
DisplayMode mode = DisplayMode::colour80;
int empty_ready_reads = 0;

// What the terminal shows now, so only changed cells are sent.
std::array<Cell, screen_cols * screen_rows> sent{};
bool sent_valid = false;
CursorLook sent_cursor = CursorLook::normal;
bool cursor_valid = false;
bool cursor_styled = false;  // a cursor style was sent; Se undoes it
bool style_due = false;      // the look changed: send its style after the update
Clock::time_point last_present{};
Clock::time_point last_poll{};

std::array<attr_t, 256> attrs_of{};
std::array<short, 256> pair_of{};
// PC code of each curses key code; 0 for keys without one.
std::vector<std::uint16_t> code_of_key;
keydecode::Decoder decoder;
std::terminate_handler previous_terminate = nullptr;

void present();
void stop();

void leave_if_signalled() {
    // exit() runs the program's exit handlers, ours among them.
    if (termination_requested()) std::exit(128 + termination_signal());
}

bool locale_is_utf8() {
    const char* cs = nl_langinfo(CODESET);
    return cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

void set_up_colours() {
    const char* no_color = std::getenv("NO_COLOR");
    bool colour_off = no_color && *no_color;
    if (has_colors() && !colour_off) start_color();  // sets COLORS and COLOR_PAIRS
    depth = colour_depth(has_colors(), COLORS, COLOR_PAIRS, colour_off);
    if (!depth) return;
    // Pair 0 becomes black on black, so bg x 8 + fg fits all 64 pairs of an
    // eight-colour terminal.
    assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    for (int a = 0; a < 128; ++a) {
        CellLook look = look_for_attr(static_cast<std::uint8_t>(a), depth);
        if (look.pair) init_pair(look.pair, look.fg, look.bg);
    }
}

void build_attribute_table() {
    for (int a = 0; a < 256; ++a) {
        CellLook look = look_for_attr(static_cast<std::uint8_t>(a), depth);
        attr_t at = A_NORMAL;
        if (look.bold) at |= A_BOLD;
        if (look.blink) at |= A_BLINK;
        if (look.reverse) at |= A_REVERSE;
        attrs_of[a] = at;
        pair_of[a] = look.pair;
    }
}

void build_key_table() {
    code_of_key.assign(first_private_key + std::size(extra_sequences), 0);
    for (int k = KEY_MIN; k < first_private_key; ++k)
        if (const char* name = keyname(k)) code_of_key[k] = keydecode::pc_code_for_key_name(name);
    int next = first_private_key;
    for (const ExtraSequence& e : extra_sequences) {
        if (key_defined(e.seq) == 0 && define_key(e.seq, next) == OK) code_of_key[next] = e.code;
        ++next;
    }
}

std::uint16_t pc_code_of_key(wint_t k) {
    return k < code_of_key.size() ? code_of_key[k] : 0;
}

void draw_changed_cells() {
    const Cell* cells = screen_cells();
    int rows = std::min(LINES, screen_rows);
    int cols = std::min(COLS, screen_cols);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            std::size_t i = static_cast<std::size_t>(r * screen_cols + c);
            if (sent_valid && cells[i] == sent[i]) continue;
            wchar_t glyph[2] = {static_cast<wchar_t>(cp437_to_unicode[cells[i].ch]), 0};
            cchar_t cc;
            setcchar(&cc, glyph, attrs_of[cells[i].attr], pair_of[cells[i].attr], nullptr);
            // The bottom right cell reports ERR (the cursor cannot advance)
            // but is drawn.
            mvwadd_wch(stdscr, r, c, &cc);
            sent[i] = cells[i];
        }
    }
    sent_valid = true;
}

void place_cursor() {
    CursorLook look = cursor_look(cursor_shape());
    int row = cursor_screen_row() - 1;
    int col = cursor_screen_col() - 1;
    if (row < 0 || col < 0 || row >= std::min(LINES, screen_rows) || col >= std::min(COLS, screen_cols))
        look = CursorLook::hidden;
    if (look != CursorLook::hidden) wmove(stdscr, row, col);
    if (cursor_valid && look == sent_cursor) return;
    sent_cursor = look;
    cursor_valid = true;
    if (look == CursorLook::hidden) {
        curs_set(0);
    } else if (has_capability("Ss")) {
        curs_set(1);
        style_due = true;
    } else if (look == CursorLook::large) {
        if (curs_set(2) == ERR) curs_set(1);
    } else {
        curs_set(1);
    }
}

// Cursor style is sent after the update that placed the cursor.
void style_cursor() {
    if (!style_due) return;
    style_due = false;
    cursor_styled = true;
    send_capability("Ss", sent_cursor == CursorLook::large ? cursor_style_block : cursor_style_underline);
}

void reset_cursor_style() {
    if (cursor_styled) send_capability("Se");
    cursor_styled = false;
    style_due = false;
    cursor_valid = false;
}

void full_repaint() {
    werase(stdscr);
    clearok(curscr, TRUE);
    sent_valid = false;
    cursor_valid = false;
    present();
}

void on_resize() {
    mode = mode_for(LINES, COLS, depth);
    sent_valid = false;
    if (!user_shown && !suspended)
        full_repaint();
    else
        untouchwin(stdscr);  // else the next key read would draw on the user's screen
}

enum class Report { key, none, resize };

// What curses has now, without waiting. A resize is handled here.
Report curses_report(keydecode::Input& in) {
    wtimeout(stdscr, 0);
    wint_t ch = 0;
    const int r = wget_wch(stdscr, &ch);
    if (r == ERR) return Report::none;
    if (r == KEY_CODE_YES) {
        if (ch == KEY_RESIZE) {
            on_resize();
            return Report::resize;
        }
        in = keydecode::key(pc_code_of_key(ch));
    } else {
        in = keydecode::character(static_cast<char32_t>(ch));
    }
    return Report::key;
}

// One report from the terminal; false when nothing came within the delay
// (or a signal or resize came). Curses' own buffer is looked at first; the
// wait itself is ours, so that input that is gone is told from no key: it
// is ready at once and gives nothing, time after time. That is a hang-up.
bool next_input(int delay_ms, keydecode::Input& in) {
    Report r = curses_report(in);
    if (r == Report::none) {
        pollfd p{fileno(stdin), POLLIN, 0};
        const int n = poll(&p, 1, delay_ms);
        if (n == 0) empty_ready_reads = 0;
        if (n <= 0) return false;
        r = curses_report(in);
        if (r == Report::none) {
            if (++empty_ready_reads >= gone_after_empty_reads) request_hangup();
            return false;
        }
    }
    empty_ready_reads = 0;
    return r == Report::key;
}

// Reads what the terminal has (waiting up to signal_check_ms when wait is set) into the
// decoder; an Esc is settled at once by a zero-delay read.
void pull_keys(bool wait) {
    keydecode::Input in;
    if (!next_input(wait ? signal_check_ms : 0, in)) return;
    decoder.feed(in);
    while (decoder.wants_more()) decoder.feed(next_input(0, in) ? in : keydecode::nothing());
}

void restore_at_exit() { stop(); }

[[noreturn]] void restore_then_terminate() {
    stop();
    if (previous_terminate) previous_terminate();
    std::abort();
}

void set_exit_hooks() {
    catch_termination_signals();
    // Raw input makes Ctrl+C a key; a SIGINT sent from elsewhere ends the
    // program as the other signals do, not through the library's handler.
    catch_interrupt_signal();
    if (exit_hooks_set) return;
    exit_hooks_set = true;
    std::atexit(restore_at_exit);
    previous_terminate = std::set_terminate(restore_then_terminate);
}

[[noreturn]] void refuse(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(1);
}

[[noreturn]] void refuse_terminal_type() {
    const char* term = std::getenv("TERM");
    refuse(std::string("cannot use the terminal (TERM=") + (term ? term : "") + ")");
}

void start() {
    if (running) return;
    // Everything is drawn by placing the cursor; without a terminal on
    // standard output the escapes would land in a file or a pipe.
    if (::isatty(STDOUT_FILENO) != 1) refuse("standard output is not a terminal");
    // Only the character type: the rest of the program formats numbers and
    // dates itself and must not pick up a decimal comma.
    std::setlocale(LC_CTYPE, "");
    // The glyphs need a UTF-8 character type even where the locale says less.
    if (!locale_is_utf8()) std::setlocale(LC_CTYPE, "C.UTF-8");
    if (!newterm(nullptr, stdout, stdin)) refuse_terminal_type();
    // A terminal that cannot place the cursor (dumb) shows no screen.
    if (!has_capability("cup")) {
        endwin();
        refuse_terminal_type();
    }
    running = true;
    suspended = false;
    user_shown = false;
    clear_termination_request();
    empty_ready_reads = 0;
    set_escdelay(escape_delay_ms);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    set_up_colours();
    build_attribute_table();
    build_key_table();
    decoder = {};
    mode = mode_for(LINES, COLS, depth);
    // After newterm, so these replace the library's own SIGTERM handling.
    set_exit_hooks();
    full_repaint();
}

void stop() {
    if (!running) return;
    running = false;
    if (!suspended) {
        reset_cursor_style();
        curs_set(1);
        endwin();
    }
    suspended = false;
    std::fflush(stdout);
}

void present() {
    if (!running || suspended || user_shown) return;
    draw_changed_cells();
    place_cursor();
    wnoutrefresh(stdscr);
    doupdate();
    style_cursor();
    last_present = Clock::now();
}

std::uint16_t read_key() {
    reap_released_children();
    for (;;) {
        leave_if_signalled();
        if (decoder.has_code()) return decoder.pop();
        present();
        pull_keys(true);
    }
}

bool key_waiting() {
    leave_if_signalled();
    if (decoder.has_code()) return true;
    Clock::time_point now = Clock::now();
    if (now - last_poll < poll_input_interval) return false;
    last_poll = now;
    if (now - last_present >= poll_present_interval) present();
    pull_keys(false);
    leave_if_signalled();
    return decoder.has_code();
}

void beep() {
    if (running) ::beep();
}

void show_user_screen(bool on) {
    if (!running || suspended || on == user_shown) {
        user_shown = on;
        return;
    }
    if (on) {
        doupdate();  // nothing of ours may follow the switch
        reset_cursor_style();
        if (!send_capability("rmcup")) {
            // No alternate screen: a blank screen stands in for the user's.
            werase(stdscr);
            wrefresh(stdscr);
        }
        curs_set(1);
        user_shown = true;
    } else {
        user_shown = false;
        send_capability("smcup");
        full_repaint();
    }
}

void suspend_for_child() {
    if (!running || suspended) return;
    reset_cursor_style();
    def_prog_mode();
    endwin();
    suspended = true;
}

void resume_after_child() {
    if (!running || !suspended) return;
    reset_prog_mode();
    suspended = false;
    if (user_shown) {
        // Curses comes back in the alternate screen; the user's stays in view.
        wrefresh(stdscr);
        send_capability("rmcup");
        curs_set(1);
        cursor_valid = false;
    } else {
        full_repaint();
    }
}

DisplayMode display_mode() { return mode; }

constexpr ConsoleBackend ncurses_backend{
    .read_key = read_key,
    .key_waiting = key_waiting,
    .beep = beep,
    .present = present,
    .show_user_screen = show_user_screen,
    .suspend_for_child = suspend_for_child,
    .resume_after_child = resume_after_child,
    .display_mode = display_mode,
    .stop = stop,
};

}  // namespace
}  // namespace platform::terminal

namespace platform {

void start_terminal() {
    if (terminal::running) return;
    terminal::start();
    use_backend(terminal::ncurses_backend);
}

}  // namespace platform
