/*
 * Starts the lottery terminal, runs one program and returns the normal status.
 */
#include "lottery/elements.h"
#include "lottery/rezo.h"

int main() {
    lottery::start_lottery_terminal("rezo");
    lottery::run_rezo();
    return lottery::exit_normal;
}
