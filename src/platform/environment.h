#pragma once
// The process environment, read in one place.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The value of an environment variable; nothing when it is not set.
std::optional<std::string> environment_variable(std::string_view name);
// The value, or "" when it is not set.
std::string environment_text(std::string_view name);

// The host directory that stands for the lottery suite's base folder
// "C:\LOTTO": LOTTO_DIR when set and not empty, else $HOME/LOTTO; a relative
// one taken from the working directory now, so it names the same folder
// wherever the program goes later.
std::string lottery_base_directory();

}  // namespace platform
