#pragma once
// The ncursesw terminal: the console backend of the full-screen programs.
namespace platform {

// Takes over the terminal (alternate screen, raw input, i.e. "break checking
// off", keypad, colours) and hands it to the console as its backend.
// Registers an exit handler that gives the terminal back and catches SIGINT,
// SIGTERM, SIGHUP and SIGQUIT. Ends the program with exit code 1 and a line
// on standard error when standard output is no terminal, or the terminal
// cannot place the cursor (TERM unknown or dumb). Safe to call again.
void start_terminal();

}  // namespace platform
