#pragma once
// A user's own folder for a program's settings, for a program installed
// where its user may not write: $XDG_CONFIG_HOME/<program>, by default
// ~/.config/<program>, and what it takes to make it.
#include <string>
#include <string_view>

namespace platform {

// The user's settings folder of the program; empty when neither
// XDG_CONFIG_HOME nor HOME names an absolute folder.
std::string user_config_folder(std::string_view program);

// True when files may be made and removed in the host folder.
bool host_folder_writable(const std::string& folder) noexcept;

// True when the folder is there and writable, or the nearest of its parents
// that is there is a writable folder, so that the rest can be made.
bool host_folder_can_be_made(const std::string& folder);

// Makes the folder and the parents it lacks, each readable by its user
// alone; true when it is a folder afterwards.
bool make_host_folders(const std::string& folder);

}  // namespace platform
