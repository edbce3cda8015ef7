#pragma once
// The entry table: scan, display names, the executables filter, sorting,
// duplicates and the size total. All work on entry_table[1..entry_count].
#include <string>
#include <string_view>

#include "lister/state.h"

namespace lister {

// Base in columns 1-8, a blank, extension in 10-12; "." and ".." padded.
// A directory gets the directory marker unless flag_dirs_with_files is set.
std::string format_display_name(std::string_view dos_name, bool is_directory,
                                std::uint8_t option_flags);
// Characters 10 to 12 of a display name.
std::string_view extension_of(const DirEntry& e);
bool is_directory(const DirEntry& e);

enum class ScanResult { listed, limit_stop };
// Reads the entries matching run_state.file_spec. On more than table_size
// entries it writes the limit line and returns limit_stop; the caller puts
// the directories back and ends with 0.
ScanResult scan_directory();
void keep_executables();

// Below zero when a comes first under sort_key, zero when equal.
int compare_entries(const DirEntry& a, const DirEntry& b, std::uint8_t sort_key);
void sort_entries();
void collapse_duplicates();
// Sum of the sizes of the listed entries (directories count 0).
std::int64_t total_size();

}  // namespace lister
