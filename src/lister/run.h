#pragma once
// One run of kiro from its options to its summary line.
#include <cstdio>
#include <string>
#include <vector>

namespace lister {

// The message of a search error number ("Error: " goes in front).
std::string search_error_message(int error);

// Resolves the file pattern the user named against the drives and directories, walking
// back to the longest part that is a directory; sets run_state.file_spec and
// run_state.target_dir. Changes the current drive and directory.
void resolve_spec(std::string spec);

// A volume label as the summary shows it: "AB.CD" becomes "AB      CD".
std::string label_text(const std::string& label);

// The whole run; returns the exit code. Output goes to out through the line
// console; the current drive and directories are as they were afterwards.
int run(const std::vector<std::string>& args, std::FILE* out = stdout);

}  // namespace lister
