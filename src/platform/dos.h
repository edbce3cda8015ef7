#pragma once
// DOS file services over the host file tree: drives mapped to host
// directories (DOS_DRIVES), per-drive current directories, DOS paths with
// either separator resolved case-insensitively by full or 8.3 name,
// find-first/find-next with attribute masks and DOS wildcards, packed
// stamps, 64-bit sizes, free space, volume labels and DOS error numbers.
// Drives are numbered 0 = A: ... 25 = Z:.
// Names on the DOS side are code page 437 text; host names are UTF-8. Names
// found on the host are shown in code page 437, and a name typed in code page
// 437 is looked up, or created, as its UTF-8 host name.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dos {

enum Error : int {
    ok = 0,
    file_not_found = 2,
    path_not_found = 3,
    too_many_open_files = 4,
    access_denied = 5,
    not_enough_memory = 8,
    invalid_format = 11,
    invalid_drive = 15,
    not_same_device = 17,
    no_more_files = 18,
};

// Critical error codes, as a critical-error handler receives them.
enum CriticalError : int {
    critical_drive_not_ready = 2,
    critical_crc_error = 4,
    critical_seek_error = 6,
    critical_unknown_media = 7,
    critical_sector_not_found = 8,
    critical_general_failure = 12,
};

enum Attribute : std::uint8_t {
    attr_read_only = 0x01,
    attr_hidden = 0x02,
    attr_system = 0x04,
    attr_volume_label = 0x08,
    attr_directory = 0x10,
    attr_archive = 0x20,
};

// What a critical-error handler answers, with DOS's numbers.
enum class CriticalAnswer : int { ignore = 0, retry = 1, abort = 2, fail = 3 };
// drive: 0 = A:; error: the critical error code (2 = drive not ready).
using CriticalHandler = CriticalAnswer (*)(int drive, int error);
// Installs the program's handler; nullptr restores the default, which fails
// the call. On abort the services end the program with exit(code) where code
// is set by set_critical_abort_exit_code (default 1).
// A mapped drive whose host directory is missing is not ready: every call
// that needs the drive's files (paths, searches, change_directory,
// disk_free, volume_label) asks the handler with critical_drive_not_ready
// and tries again for as long as it answers retry. Fail and ignore make the
// call fail: calls that take a path give path_not_found, calls that take a
// drive number give invalid_drive. A program that reports critical errors
// itself (no prompt) installs a handler that notes the code and answers fail.
// Selecting such a drive (set_current_drive) or asking its current directory
// needs no disk and never asks.
void set_critical_handler(CriticalHandler handler);
void set_critical_abort_exit_code(int code);

// Re-reads DOS_DRIVES and resets the current drive and directories from the
// process's working directory. Done automatically on first use.
// DOS_DRIVES is "L=dir[,label]" items separated by ';' (letters in either
// case, blanks around items ignored, a relative dir taken from the working
// directory); malformed items are skipped, and when none is left (or the
// variable is unset) C: is the host root and no other drive exists.
void reload_drive_map();

struct DriveMapping {
    std::string host_dir;  // absolute host directory
    std::string label;     // volume label, may be empty
};
// The mapping of a drive, or nullptr when the letter is not mapped.
const DriveMapping* drive_mapping(int drive);

// The drive is mapped (ready or not).
bool drive_exists(int drive);
// At start: the drive whose host directory holds the working directory
// (longest match); when none does, the lowest mapped drive at its root.
int current_drive();
// False when no drive held the working directory at start (DOS_DRIVES maps
// none of the folders it is in): names relative to it cannot be reached.
[[nodiscard]] bool working_directory_on_a_drive();
// 0, or invalid_drive. The working directory follows when the drive is
// ready; a drive that is not ready is selected all the same.
int set_current_drive(int drive);

// The drive's current directory without drive and leading backslash, in
// short names upper-cased, '\' separated ("" at the root), as DOS gives it.
int current_directory(int drive, std::string& dir);
// Changes the current directory of the drive the path names (default: the
// current drive); the process's working directory follows when that drive is
// current. 0, path_not_found or invalid_drive. "X:" alone names the drive's
// current directory (succeeds, changes nothing); "" is path_not_found.
int change_directory(std::string_view path);
// The drive's current directory as a full DOS path: "C:\" at the root,
// else "C:\DIR\SUB" (short names, no trailing backslash).
int full_directory(int drive, std::string& out);
// The root of a drive: "A:\" for drive 0, "B:\" for 1 and so on.
std::string drive_root(int drive);
// full_directory of the current drive ("" only if that cannot be read).
std::string current_full_directory();

enum class Resolve {
    existing,       // every component must exist
    parent_exists,  // the directory must exist, the last component may not (create)
};
// Host path of a DOS path. 0 or a DOS error number: invalid_drive,
// path_not_found (a directory on the way is missing or is a file),
// file_not_found (existing mode: the last component is missing). A trailing
// separator names the directory itself. ".." at a drive's root is
// path_not_found, as the root has no parent entry.
int host_path(std::string_view dos_path, std::string& host, Resolve mode = Resolve::existing);
// A path typed on the host (UTF-8) as DOS text: each character as its code
// page 437 byte. A component holding a character that code page lacks stands
// for the entry of that host name in its directory (letters in either case)
// and becomes the entry's 8.3 name; where there is no such entry, each such
// character becomes 7Fh, which no 8.3 name holds, so the name (or a pattern
// holding it) matches nothing rather than becoming a '?' wildcard.
std::string dos_text_of_typed(std::string_view typed);
// Canonical DOS form "C:\DIR\FILE.TXT" (short names) of an existing path.
int full_path(std::string_view dos_path, std::string& out);

// One directory entry as DOS shows it.
struct DirEntry {
    std::string name;       // 8.3 name in code page 437, upper case ("." and ".." as they are)
    std::string host_name;  // name on the host (empty for the volume label)
    std::uint8_t attr = 0;
    std::uint16_t time = 0;  // packed DOS time
    std::uint16_t date = 0;  // packed DOS date
    std::uint64_t size = 0;
};

// The state of a search (the DTA). The directory is read once by find_first;
// each entry is examined (one stat) only when find_next reaches it, so a
// search that stops at its first match costs one look at the host.
struct FindData {
    DirEntry entry;  // the entry found last
    // private to the search
    struct Name {
        std::string host;
        std::string dos;
    };
    std::string host_dir;
    struct OpenDirectory;
    std::shared_ptr<const OpenDirectory> dir;  // open while the search lasts
    std::vector<Name> names;  // the names that match the pattern, in DOS order
    std::size_t next = 0;
    std::uint8_t mask = 0;
    bool label_pending = false;
    std::string label;
};
// 0 with fd.entry filled, or file_not_found / path_not_found / no_more_files /
// invalid_drive. The pattern may hold a drive and a path; its last component
// is matched with DOS wildcard rules. With attr_volume_label in the mask the
// search gives the drive's volume label.
int find_first(std::string_view pattern, std::uint8_t attr_mask, FindData& fd);
int find_next(FindData& fd);

// How many times a host directory has been read whole. Each directory is
// read at most once while it stays unchanged: what is known of it is kept
// (a directory that changed a moment before is read again at each look).
std::size_t directory_reads();

// The short names of a directory's entries in the order DOS lists them
// (".", "..", then by host name); host_dir is a host path.
std::vector<DirEntry> list_host_directory(const std::string& host_dir, bool is_root);
// 8.3 alias rules for the names of one directory: the result is parallel to
// host_names (UTF-8, any order in; aliases are given in byte order of the
// names) and in code page 437, where bytes 80h-FFh are name characters.
std::vector<std::string> short_names(const std::vector<std::string>& host_names);
// The code page 437 name already is a valid 8.3 name (either case).
bool is_short_name(std::string_view name);
// The form in which names equal but for case meet, for every letter that
// has a case (É and é, not only ASCII): of code page 437 text, and of a host
// name (UTF-8; a name that is not UTF-8 is taken as code page 437 bytes). A
// character beyond ASCII never meets an ASCII letter.
std::string dos_name_key(std::string_view cp437_name);
std::string host_name_key(std::string_view host_name);
// ASCII upper case, as DOS folds names.
std::string upper_case(std::string_view text);
// DOS wildcard match of an 8.3 name against a pattern.
bool wildcard_match(std::string_view pattern, std::string_view name);

// Packed stamps, local time, kept within 1980-2107.
std::uint16_t pack_date(int year, int month, int day);
std::uint16_t pack_time(int hour, int minute, int second);
void stamp_of(std::int64_t unix_time, std::uint16_t& date, std::uint16_t& time);
// The date and time now, packed.
void stamp_now(std::uint16_t& date, std::uint16_t& time);

// Bytes the user may still write on the drive (on the file system of its
// current directory). 0, invalid_drive or the not-ready path through the
// critical-error handler.
int disk_free(int drive, std::uint64_t& free_bytes);
// The volume label (code page 437), or no_more_files when the drive has none.
int volume_label(int drive, std::string& label);

// File operations on DOS paths.
// True when the path names an existing entry that is not a directory.
bool file_exists(std::string_view dos_path);
// 0, file_not_found, path_not_found, invalid_drive, or access_denied for a
// directory or a read-only file (DOS does not delete those).
int delete_file(std::string_view dos_path);
// Opens a DOS path with a std::fopen mode. Modes starting with 'r' need an
// existing file; 'w' and 'a' create it (its directory must exist; a new name
// is created as typed). nullptr with error set to a DOS error number
// (file_not_found, path_not_found, access_denied - also for a directory -,
// too_many_open_files, not_enough_memory, invalid_drive); error is 0 on success.
std::FILE* open_file(std::string_view dos_path, const char* mode, int& error);
// The first bytes of a regular file, at most max of them: nothing more is
// read from the host. A FIFO, a device or a directory is never opened (and a
// file that turns into one on the way is not read), so the call never waits.
// 0, or a DOS error number as open_file gives (access_denied for anything
// but a regular file).
int read_file_start(std::string_view dos_path, std::size_t max, std::string& bytes);
// Size of an existing file in bytes (64-bit). 0 or a DOS error number.
int file_size(std::string_view dos_path, std::uint64_t& size);
// Renames a file or directory. Both paths on the same drive (else
// not_same_device); an existing target is access_denied, a missing source
// file_not_found.
int rename_file(std::string_view from, std::string_view to);

// Joins a host directory into a drive's tree at a DOS path (as DOS's JOIN
// does): "C:\LOTTO" then names host_dir and everything below it, whatever
// the drive's own directory holds. Joining again replaces the host
// directory. 0, invalid_drive, or path_not_found for a root or an empty path.
int join_directory(std::string_view dos_path, std::string host_dir);

}  // namespace platform::dos
