#pragma once
// The file pick list: the subdirectories of the current directory and the
// files matching a template, sorted, in five columns scrolling by rows.

namespace shell {

constexpr int pick_entries = 600;
constexpr int pick_name_size = 13;  // 12 characters padded with blanks, and a NUL

// name: in, the template for the files ("" for all); out, when true, the
// chosen entry (a directory as DOS reports it, a file in lower case). The
// buffer holds at least pick_name_size bytes.
bool pick_file(char* name);

}  // namespace shell
