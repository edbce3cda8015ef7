#pragma once
// One run of kiro from its options to its summary line.
#include <cstdio>
#include <string>
#include <vector>

namespace lister {

// The exit code and the number shown for a search result: the DOS error,
// or 150 plus the critical error code when a critical error failed it.
int search_error_code(int result, int critical_error);
// The message of a search error number ("Error: " goes in front).
std::string search_error_message(int error);

// Resolves the pattern the user named against the drives and directories,
// walking back to the longest part that is a directory; sets
// run_state.pattern and run_state.target_dir. Changes the current drive and
// directory.
void resolve_pattern(std::string typed);

// A volume label as the summary shows it: "AB.CD" becomes "AB      CD".
std::string label_text(const std::string& label);

// The whole run; returns the exit code. Arguments are host text (UTF-8).
// Output goes to out through the line console; the current drive and
// directories are as they were afterwards. A failed write of out is
// reported on standard error and ends with exit_write_error.
int run(const std::vector<std::string>& args, std::FILE* out = stdout);

}  // namespace lister
