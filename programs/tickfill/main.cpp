#include <cstdio>

#include "lottery/form_file.h"
#include "lottery/tickfill.h"
#include "platform/console.h"

int main() {
    platform::start_terminal();
    try {
        lottery::run_tickfill();
    } catch (const lottery::LottoError& e) {
        // No error screen here: the failure ends the program with its report.
        platform::stop_terminal();
        std::fprintf(stderr, "tickfill: %s\n", e.what());
        return 1;
    }
    return 0;
}
