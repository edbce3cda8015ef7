#include "platform/environment.h"

#include <cstdlib>

namespace platform {

std::optional<std::string> environment_variable(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

std::string environment_text(std::string_view name) { return environment_variable(name).value_or(""); }

std::string lottery_base_directory() {
    const std::string dir = environment_text("LOTTO_DIR");
    if (!dir.empty()) return dir;
    return environment_text("HOME") + "/LOTTO";
}

}  // namespace platform
