#pragma once
// Default options from DDEFS, the command line, and the usage screen.
#include <string>
#include <string_view>
#include <vector>

#include "lister/state.h"

namespace lister {

struct ParsedCommand {
    bool usage = false;     // an option not in the table: show the usage screen
    std::string pattern;  // what is left of the command text, blanks removed
};

// Fills opts (its mono_mode is only changed by /T) from the DDEFS value and
// the arguments, in the order the command text is cut.
ParsedCommand parse_options(std::string_view ddefs, const std::vector<std::string>& args,
                            ListerOptions& opts);

// The usage screen, in the attribute found at start.
void write_usage_screen();


}  // namespace lister
