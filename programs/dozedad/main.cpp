/*
 * Starts the lottery terminal, runs one program and returns its normal status.
 */
#include "lottery/elements.h"
#include "lottery/viewer.h"

int main() {
    lottery::start_lottery_terminal("dozedad");
    lottery::run_dozedad();
    return lottery::exit_normal;
}
