/*
 * Starts the lottery terminal, runs one program and returns the normal exit code.
 */
#include "lottery/elements.h"
#include "lottery/frequency.h"

int main() {
    lottery::start_lottery_terminal("divodiru");
    lottery::run_divodiru();
    return lottery::exit_normal;
}
