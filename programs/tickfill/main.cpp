#include "lottery/elements.h"
#include "lottery/form_file.h"
#include "lottery/tickfill.h"
#include "platform/console.h"
#include "platform/standard_streams.h"

int main() {
    lottery::start_lottery_terminal("tickfill");
    try {
        lottery::run_tickfill();
    } catch (const lottery::LottoError& e) {
        // No error screen here: the failure ends the program with its report.
        platform::stop_terminal();
        platform::write_standard(platform::StandardStream::error, std::string("tickfill: ") + e.what() + "\n");
        return lottery::exit_failure;
    }
    return lottery::exit_normal;
}
