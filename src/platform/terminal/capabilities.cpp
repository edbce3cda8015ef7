// Terminal capabilities the curses layer has no call for (cursor style,
// alternate screen), kept apart because term.h defines many short macros.
#include <cstdio>

#include "capabilities.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace platform::terminal {
namespace {

int to_stdout(int c) { return std::putchar(c); }

const char* capability(const char* name) {
    const char* s = tigetstr(name);
    return s == nullptr || s == reinterpret_cast<const char*>(-1) ? nullptr : s;
}

}  // namespace

bool has_capability(const char* name) { return capability(name) != nullptr; }

bool send_capability(const char* name, int param) {
    const char* s = capability(name);
    if (!s) return false;
    if (param >= 0) s = tiparm(s, param);
    if (!s) return false;
    tputs(s, 1, to_stdout);
    std::fflush(stdout);
    return true;
}

}  // namespace platform::terminal
