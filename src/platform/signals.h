#pragma once
// The ways a program is told to end from outside: SIGTERM, SIGHUP, SIGQUIT,
// and a terminal that is gone (its input ended or failed), which counts as a
// hang-up. A handler only notes the signal; every wait and loop of the
// platform looks at the note, and the programs leave through their normal
// exit path, which gives the terminal back.
namespace platform {

// Installs the handler for SIGTERM, SIGHUP and SIGQUIT (without SA_RESTART,
// so that a blocked read or wait returns). Safe to call again.
void catch_termination_signals();
// The same for SIGINT, for a command that has no screen of its own: there
// Ctrl+C asks it to stop, where a full-screen program reads it as a key.
void catch_interrupt_signal();

// A termination signal or a hang-up is pending.
[[nodiscard]] bool termination_requested();
// Its signal number (SIGHUP for a terminal that is gone); 0 when none.
[[nodiscard]] int termination_signal();
// Notes a hang-up found by reading the terminal.
void request_hangup();
// Forgets the note (a fresh start of the terminal, and tests).
void clear_termination_request();

// Keeps the signals above from the calling thread, a worker's: they are
// then delivered to the program's main thread, whose blocking waits they
// must end.
void keep_signals_from_this_thread();

// Ends the process by the signal itself, its handler put back to the
// default first, so that the parent sees how it ended (a shell: 128 + the
// number, and a loop of it stops). For a command that has cleaned up after
// the note of the signal.
[[noreturn]] void end_by_signal(int sig);

}  // namespace platform
