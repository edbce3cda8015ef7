#include <cstdio>

#include "lottery/elements.h"
#include "lottery/form_file.h"
#include "lottery/tickfill.h"
#include "platform/console.h"

int main() {
    lottery::start_lottery_terminal("tickfill");
    try {
        lottery::run_tickfill();
    } catch (const lottery::LottoError& e) {
        // No error screen here: the failure ends the program with its report.
        platform::stop_terminal();
        std::fprintf(stderr, "tickfill: %s\n", e.what());
        return lottery::exit_failure;
    }
    return lottery::exit_normal;
}
