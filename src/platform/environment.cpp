/*
 * Copies environment variables into owned strings and works out one folder path from them.
 */
#include "platform/environment.h"

#include <cstdlib>
#include <filesystem>

namespace platform {

std::optional<std::string> environment_variable(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

std::string environment_text(std::string_view name) { return environment_variable(name).value_or(""); }

std::string lottery_base_directory() {
    std::string dir = environment_text("LOTTO_DIR");
    if (dir.empty()) dir = environment_text("HOME") + "/LOTTO";
    std::error_code error;
    // The error_code form reports failure without throwing, and dir then goes back as written.
    // Normalising is textual: "/a/b/../LOTTO" becomes "/a/LOTTO".
    const std::filesystem::path absolute = std::filesystem::absolute(dir, error);
    return error ? dir : absolute.lexically_normal().string();
}

}  // namespace platform
