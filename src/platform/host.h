#pragma once
// The host beyond the DOS layer, for files named by host paths (the
// program's own configuration): where the running program lies, whether a
// path names anything, and files read whole (output_file.h replaces them).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The host folder holding the running program, with no trailing slash;
// fallback's folder when the host cannot say (fallback is argv[0]), "." when
// that has none.
std::string executable_folder(std::string_view fallback);

// The host path with name appended in folder.
std::string host_path_in(std::string_view folder, std::string_view name);

// True when path names a file, folder or anything else on the host.
bool host_path_exists(const std::string& path) noexcept;
// True when path is a file that can be opened for reading.
bool host_file_readable(const std::string& path) noexcept;

// The names of the plain files in a host folder, in no order; empty when it
// cannot be read.
std::vector<std::string> folder_file_names(const std::string& folder);
// Removes a host file; false when it could not.
bool remove_host_file(const std::string& path) noexcept;

// Reads the first into.size() bytes of a host file.
enum class HostRead { done, cannot_open, too_short };
[[nodiscard]] HostRead read_host_file(const std::string& path, std::span<std::uint8_t> into);
// Reads a whole host file. Only a plain file is read (a pipe or a device
// could keep the reader waiting); false for anything else and on a failure.
[[nodiscard]] bool read_whole_host_file(const std::string& path, std::string& bytes);

}  // namespace platform
