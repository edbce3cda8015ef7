#pragma once
// The file pick list: the subdirectories of the current directory and the
// files matching a template, sorted, in five columns scrolling by rows.
#include <string>

namespace shell {

constexpr int pick_entries = 600;
constexpr int pick_name_width = 12;  // a column: the longest DOS name

// name: in, the template for the files ("" for all), which may name a drive
// and folders to list instead of the current directory; out, when true, the
// chosen entry (a directory as DOS reports it, a file in lower case) in the
// template's drive and folders.
bool pick_file(std::string& name);

}  // namespace shell
