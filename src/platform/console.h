#pragma once
// The backend that shows the screen buffer and delivers keys: the ncursesw
// terminal for the programs, a headless one for tests. Keys are PC key codes
// (platform/keys.h).
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string_view>

#include "platform/screen.h"
#include "platform/signals.h"

namespace platform {

enum class DisplayMode {
    colour80,  // a colour terminal: video mode 3 (C80)
    mono80,    // no colours or NO_COLOR: video mode 2 (BW80)
    cols40,    // smaller than 80 x 25: video mode 1 (C40)
};

// What shows the screen buffer and delivers keys: the ncursesw terminal
// (terminal/terminal.h) or the headless backend the tests drive. Every
// console call below goes to the backend handed in last; until one is, the
// headless backend stands in.
struct ConsoleBackend {
    std::uint16_t (*read_key)();
    bool (*key_waiting)();
    void (*beep)();
    void (*present)();
    void (*show_user_screen)(bool on);
    void (*suspend_for_child)();
    void (*resume_after_child)();
    DisplayMode (*display_mode)();
    // Gives the device back as it was found; harmless when already done.
    void (*stop)();
};
void use_backend(const ConsoleBackend& backend);

// Gives the terminal back as it was found (normal screen, modes, cursor).
// Harmless when the terminal is not started.
void stop_terminal();

// Starts the headless backend used by tests: screen reset, key queue empty,
// no beeps, the chosen display mode.
void start_headless(DisplayMode mode = DisplayMode::colour80);
// The headless backend's record, without resetting anything.
[[nodiscard]] const ConsoleBackend& headless_backend();

[[nodiscard]] DisplayMode display_mode();

// Blocks for the next key and returns its PC code. Presents the screen first.
// Headless: takes the next scripted key; an empty queue throws NoMoreKeys.
std::uint16_t read_key();
// True when a key is waiting; never blocks. Presents the screen (throttled).
[[nodiscard]] bool key_waiting();
// The speaker: the terminal bell.
void beep();
// Sends the changed cells to the terminal.
void present();

// Window 0: shows the user's own screen (the terminal's normal screen) while
// true; false comes back to the program's screen and repaints it.
void show_user_screen(bool on);
[[nodiscard]] bool user_screen_shown();

// Around running a child program on the user's terminal.
void suspend_for_child();
void resume_after_child();

// A termination signal (SIGTERM, SIGHUP, SIGQUIT) or input that is gone (its
// end or a read error: a hang-up) makes the terminal's read_key and
// key_waiting leave the program through exit(128 + signal), so the exit
// handlers give the terminal back. Long work that polls no keys asks
// termination_requested() (platform/signals.h).

// --- headless test hooks ---------------------------------------------------
struct NoMoreKeys : std::runtime_error {
    NoMoreKeys() : std::runtime_error("program asked for a key but the script is empty") {}
};
void headless_push_key(std::uint16_t key);
// The keys pushed after this one are typed only once the program waits for a
// key: key_waiting() is false until read_key() passes the mark.
constexpr std::uint16_t headless_later = 0xFFFF;
void headless_push_later();
// Each character of text becomes its code.
void headless_push_text(std::string_view text);
std::deque<std::uint16_t>& headless_keys();
[[nodiscard]] int headless_beeps();
// Text of one screen row (columns 1-80) as code page 437 bytes.
[[nodiscard]] std::string_view headless_row_text(int row);

}  // namespace platform
