#pragma once
// The records and the process-wide state of one kiro run.
#include <array>
#include <cstdint>
#include <string>

namespace lister {

constexpr const char* program_banner = "KIRO V4.82";

// option_flags bits
constexpr std::uint8_t flag_executables_only = 0x01;  // /X
constexpr std::uint8_t flag_delete_readme = 0x02;     // /K
constexpr std::uint8_t flag_dirs_with_files = 0x04;   // /F, and every key but name
constexpr std::uint8_t flag_kilo_colour = 0x08;       // /,
constexpr std::uint8_t flag_packer_marks = 0x80;      // /C

enum SortKey : std::uint8_t { sort_name = 1, sort_extension = 2, sort_size = 3, sort_date = 4 };

struct ListerOptions {
    std::uint8_t sort_key = sort_name;
    std::uint8_t option_flags = 0;
    std::uint8_t column_mode = 4;  // 1 = fit to screen, else 2, 3, 4 or 6
    bool pause_enabled = true;
    bool mono_mode = false;
};

// One table record.
struct DirEntry {
    std::uint8_t attribute = 0;
    std::uint32_t stamp = 0;  // packed DOS date (high word) and time
    std::int64_t size = 0;    // -1 marks a directory while it is written
    std::string display_name;  // 12 characters in fixed columns
};

constexpr int table_size = 800;
constexpr char directory_marker = '\x01';

// Records 1 to table_size; record 0 is unused so numbers match positions.
using EntryTable = std::array<DirEntry, table_size + 1>;

// How a run ends. A search error ends with its own number instead
// (search_error_code in run.h).
enum ExitCode : int {
    exit_normal = 0,       // also the usage screen and the stop at the table limit
    exit_write_error = 1,  // standard output could not be written
};

struct RunState {
    std::string start_dir;
    std::string pattern;  // the resolved pattern: drive, colon, path and names, upper case
    std::string target_dir;
    std::string volume_label;
    std::string host_name;
    int entry_count = 0;
    std::int64_t total_bytes = 0;
    std::int64_t free_bytes = -1;
    bool no_files = false;
    bool pas_absent = true;
};

extern ListerOptions options;
extern RunState run_state;
extern EntryTable entry_table;

}  // namespace lister
