/*
 * Turns termination signals into a flag that the program polls: the handler only stores the signal
 * number, and ordinary code acts on it later.
 */
#include "platform/signals.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace platform {

namespace {

volatile std::sig_atomic_t pending = 0;

void note_signal(int sig) {
    // The first reason to end is the one reported.
    if (!pending) pending = sig;
}

void note_signals(std::initializer_list<int> signals) {
    struct sigaction sa {};
    sa.sa_handler = note_signal;
    sigemptyset(&sa.sa_mask);
    // Without SA_RESTART a blocked read fails with EINTR, so its caller gets a chance to look at
    // the flag.
    sa.sa_flags = 0;
    for (int sig : signals) sigaction(sig, &sa, nullptr);
}

}  // namespace

void catch_termination_signals() { note_signals({SIGTERM, SIGHUP, SIGQUIT}); }

void catch_interrupt_signal() { note_signals({SIGINT}); }

bool termination_requested() { return pending != 0; }

int termination_signal() { return pending; }

// An earlier signal keeps its place.
void request_hangup() { note_signal(SIGHUP); }

void clear_termination_request() { pending = 0; }

void keep_signals_from_this_thread() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGINT}) sigaddset(&set, sig);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// Restores the default action and unblocks the signal before raising it, so the parent sees a
// death by signal, not an exit code.
void end_by_signal(int sig) {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(sig);
    // A signal whose default is not to end the process.
    _exit(128 + sig);
}

}  // namespace platform
