#pragma once
// What a program learns of the host beyond the DOS layer: where the running
// program lies and whether a host path names anything.
#include <string>
#include <string_view>

namespace platform {

// The host folder holding the running program, with no trailing slash;
// fallback's folder when the host cannot say (fallback is argv[0]), "." when
// that has none.
std::string executable_folder(std::string_view fallback);

// The host path with name appended in folder.
std::string host_path_in(std::string_view folder, std::string_view name);

// True when path names a file, folder or anything else on the host.
bool host_path_exists(const std::string& path) noexcept;

}  // namespace platform
