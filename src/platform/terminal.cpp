// Placeholder until the ncursesw backend lands.
#include "platform/terminal_backend.h"
namespace platform::terminal {
void start() {}
void stop() {}
bool started() { return false; }
// Does not wait: each call gives 27, the ASCII code of Esc, at once, whatever key_waiting() says.
std::uint16_t read_key() { return 27; }
bool key_waiting() { return false; }
void beep() {}
void present() {}
void show_user_screen(bool) {}
void suspend_for_child() {}
void resume_after_child() {}
bool termination_requested() { return false; }
int display_mode() { return 0; }
}  // namespace platform::terminal
