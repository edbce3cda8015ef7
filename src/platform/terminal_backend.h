#pragma once
// Internal: the ncursesw terminal backend behind platform/console.h.
#include <cstdint>

namespace platform::terminal {

void start();
void stop();
bool started();
std::uint16_t read_key();
bool key_waiting();
void beep();
void present();
void show_user_screen(bool on);
void suspend_for_child();
void resume_after_child();
// The display mode found at start: size and colour support.
int display_mode();

}  // namespace platform::terminal

namespace platform::terminal {

// Sends a terminfo string capability, with one numeric parameter when param
// is not negative, straight to the terminal. False when the terminal lacks it.
// Only between curses updates: curses keeps its own output buffer.
bool send_capability(const char* name, int param = -1);
bool has_capability(const char* name);

}  // namespace platform::terminal
