#pragma once
// The entry table: scan, display names, the executables filter, sorting,
// duplicates and the size total. All work on entry_table[1..entry_count].
#include <string>
#include <string_view>

#include "lister/state.h"
#include "platform/dos.h"

namespace lister {

// Base in columns 1-8, a blank, extension in 10-12; "." and ".." padded.
// A directory gets the directory marker unless flag_dirs_with_files is set.
std::string format_display_name(std::string_view dos_name, bool is_directory,
                                std::uint8_t option_flags);
// Characters 10 to 12 of a display name.
std::string_view extension_of(const DirEntry& e);
bool is_directory(const DirEntry& e);

enum class ScanResult { listed, limit_stop };
// Reads the entries of the search the probe started on run_state.pattern
// (its first entry found): the probe's search goes on, so each entry is
// read once. On more than table_size entries it writes the limit line and
// returns limit_stop; the caller puts the directories back and ends.
ScanResult scan_directory(platform::dos::FindData& search);
void keep_executables();

// Below zero when a comes first under sort_key, zero when equal.
int compare_entries(const DirEntry& a, const DirEntry& b, std::uint8_t sort_key);
void sort_entries();
void collapse_duplicates();
// Sum of the sizes of the listed entries (directories count 0).
std::int64_t total_size();

}  // namespace lister
