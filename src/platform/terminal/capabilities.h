#pragma once
// Terminfo string capabilities the curses layer has no call for (cursor
// style, alternate screen).

namespace platform::terminal {

// Sends a capability, with one numeric parameter when param is not
// negative, straight to the terminal. False when the terminal lacks it.
// Only between curses updates: curses keeps its own output buffer.
bool send_capability(const char* name, int param = -1);
bool has_capability(const char* name);

}  // namespace platform::terminal
