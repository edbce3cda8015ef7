/*
 * Carries one run from the command line to the exit code. The shared state is reset, the options
 * parsed, and the typed pattern resolved to a drive, path and names; a first search then tells an
 * error, an empty result and a listing apart. That same search is handed on to scan_directory,
 * after which the table is sorted, rendered and summed up. Resolving moves the real current drive
 * and directory, so the endings after it put them back: the error and limit endings through
 * put_directories_back, the normal one partly in run and partly in write_summary.
 */
#include "lister/run.h"

#include <cstring>

#include "lister/entries.h"
#include "lister/listing.h"
#include "lister/options.h"
#include "lister/output.h"
#include "lister/state.h"
#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/environment.h"
#include "platform/lineconsole.h"

namespace lister {

namespace con = platform::lineconsole;
namespace dos = platform::dos;

namespace {

constexpr std::size_t host_name_room = 50;
// A probe may meet anything, the volume label included.
constexpr std::uint8_t probe_mask = dos::attr_read_only | dos::attr_hidden | dos::attr_system |
                                    dos::attr_volume_label | dos::attr_directory | dos::attr_archive;
// Critical errors come back as 150 plus their code.
constexpr int critical_error_base = 150;

// The last critical error of a DOS call; the call itself is failed, so the
// search reports it instead of asking the user.
int critical_error = 0;

dos::CriticalAnswer fail_critical(int, int error) {
    critical_error = error;
    return dos::CriticalAnswer::fail;
}

// Drive number of a letter, -1 for anything else.
int drive_of(char letter) {
    letter = platform::ascii_upper(letter);
    return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

bool names_drive(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

bool full_directory(int drive, std::string& out) { return dos::full_directory(drive, out) == dos::ok; }

// A directory change as the command shell makes it: a named drive becomes
// current first, a bare drive only becomes current, nothing changes nothing.
int change_to(const std::string& path) {
    if (path.empty()) return dos::ok;
    if (names_drive(path)) {
        int drive = drive_of(path[0]);
        if (drive < 0 || dos::set_current_drive(drive) != dos::ok) return dos::invalid_drive;
        if (path.size() == 2) return dos::ok;
    }
    return dos::change_directory(path);
}

void put_directories_back() {
    // The start directory goes last, through change_to, because that also makes the drive it names
    // current again. An empty target_dir means resolve_pattern recorded nothing to restore.
    if (!run_state.target_dir.empty()) dos::change_directory(run_state.target_dir);
    change_to(run_state.start_dir);
}

// The header and the summary are one line each, however long.
void write_header() {
    con::set_line_break(false);
    con::set_background(0);
    set_colour(15);
    write_text(program_banner);
    set_colour(7);
    write_text("  Path: ");
    set_colour(12);
    write_text(run_state.pattern);
    const std::string& host = run_state.host_name;
    // Measured before the eight characters of the label are written: at column 40 a host name of
    // 10 characters is shown and one of 11 is left out.
    if (!host.empty() && con::column() + static_cast<int>(host.size()) < 51) {
        set_colour(7);
        write_text("  Host: ");
        set_colour(12);
        write_text(host);
    }
    set_colour(15);
    con::end_line();
    con::set_line_break(true);
}

std::uint32_t now_stamp() {
    std::uint16_t date = 0, time = 0;
    dos::stamp_now(date, time);
    // Widened before the shift so the date lands whole in the high word, the layout stamp_text
    // unpacks.
    return static_cast<std::uint32_t>(date) << 16 | time;
}

void write_summary() {
    con::set_line_break(false);
    set_colour(12);
    write_number(run_state.entry_count);
    set_colour(15);
    write_text(run_state.entry_count == 1 ? " file" : " files");
    write_text(" use ");
    set_colour(12);
    write_number(run_state.total_bytes);
    set_colour(15);
    write_text(" bytes. ");
    // The normal ending returns to the start drive and directory here; run does not do it again,
    // so this call cannot be dropped as mere output code.
    change_to(run_state.start_dir);
    set_colour(12);
    write_number(run_state.free_bytes);
    set_colour(15);
    write_text(" free on ");
    write_text(run_state.pattern.substr(0, 2));
    set_colour(12);
    write_text(run_state.volume_label.empty() ? std::string("Unlabeled")
                                              : label_text(run_state.volume_label));
    set_colour(15);
    write_text(" ");
    write_stamp(now_stamp(), 11, 9);
    con::restore_attribute();
    con::clear_to_end_of_line();
    con::end_line();
    con::set_line_break(true);
}

// Host text (UTF-8) as the code page 437 text the run works on.
std::string dos_text(std::string_view host) { return platform::host_name_to_cp437(host); }

void start_run(std::FILE* out) {
    con::start(out);
    options = ListerOptions{};
    // Must follow the reset above, which sets mono_mode to false.
    options.mono_mode = con::monochrome();
    run_state = RunState{};
    run_state.host_name = platform::ascii_upper(dos_text(platform::environment_text("HOSTNAME")));
    if (run_state.host_name.size() > host_name_room) run_state.host_name.resize(host_name_room);
    // Noted before resolve_pattern can move anything. If the directory cannot be read, the root of
    // the drive stands in for it.
    if (!full_directory(dos::current_drive(), run_state.start_dir))
        run_state.start_dir = dos::drive_root(dos::current_drive());
    dos::set_critical_handler(fail_critical);
}

// The first entry of the pattern; the same search then goes on as the scan.
int probe(dos::FindData& search) {
    // Cleared so that a critical error raised while the pattern was being resolved is not blamed
    // on this search.
    critical_error = 0;
    const int result = dos::find_first(run_state.pattern, probe_mask, search);
    return result == dos::ok ? result : search_error_code(result, critical_error);
}

void read_drive_facts() {
    // A record of its own, because the probe's search is still in progress and scan_directory
    // continues it later.
    dos::FindData label;
    const std::string root = run_state.pattern.substr(0, 1) + ":\\*.*";
    // The entry found must itself carry the label attribute; otherwise volume_label stays empty
    // and the summary says Unlabeled.
    if (dos::find_first(root, dos::attr_volume_label, label) == dos::ok &&
        (label.entry.attr & dos::attr_volume_label))
        run_state.volume_label = label.entry.name;
    std::uint64_t free_bytes = 0;
    run_state.free_bytes = dos::disk_free(drive_of(run_state.pattern[0]), free_bytes) == dos::ok
                               ? static_cast<std::int64_t>(free_bytes)
                               : -1;
}

// Sends what is left; a lost write of the listing outweighs any other end.
int end_run(int code) {
    // Has to come before write_error is asked, so that a failure while sending the last output is
    // seen as well.
    con::finish();
    if (const int error = con::write_error()) {
        std::fprintf(stderr, "kiro: write error: %s\n", std::strerror(error));
        return exit_write_error;
    }
    return code;
}

}  // namespace

int search_error_code(int result, int critical) {
    // A critical code counts only if the call also failed: with critical code 2 a failed search
    // gives 152, while a successful one stays ok.
    return critical != 0 && result != dos::ok ? critical_error_base + critical : result;
}

std::string search_error_message(int error) {
    switch (error) {
        case dos::file_not_found: return "File not Found.";
        case dos::path_not_found: return "Invalid Path.";
        case dos::not_enough_memory: return "Insufficient Memory.";
        case dos::invalid_format: return "Invalid Format.";
        case critical_error_base + dos::critical_drive_not_ready: return "Drive Not Ready.  Close Door.";
        case critical_error_base + dos::critical_general_failure:
            return "General Failure.  Non-Standard Dos disk.";
        default: return "Unknown Failure (" + std::to_string(error) + ")";
    }
}

std::string label_text(const std::string& label) {
    std::size_t dot = label.find('.');
    if (dot == std::string::npos) return label;
    std::string front = label.substr(0, dot);
    // Only a short front part is padded. With eight characters the dot simply disappears:
    // MYBACKUP.001 becomes MYBACKUP001.
    if (front.size() < 8) front.resize(8, ' ');
    return front + label.substr(dot + 1);
}

// Tries the whole text as a directory and moves its tail into names until a change succeeds. For
// C:\DOS\X*.TXT the first change fails, the walk back leaves C:\DOS and \X*.TXT, the second change
// succeeds, and the two are joined again. A bare X*.TXT walks back to nothing and ends up behind
// the current directory.
void resolve_pattern(std::string typed) {
    std::string path = typed.empty() ? run_state.start_dir : std::move(typed);
    int named = names_drive(path) ? drive_of(path[0]) : dos::current_drive();
    run_state.target_dir.clear();
    // Has to be read before the loop below changes directories. Drives 0 and 1, A and B, are not
    // recorded, so target_dir stays empty for them.
    if (named >= 2) full_directory(named, run_state.target_dir);

    std::string names;
    for (;;) {
        // change_to accepts an empty path, so the loop ends there at the latest and the walk back
        // never takes a character from an empty string.
        if (change_to(path) == dos::ok) {
            int drive = dos::current_drive();
            if (!full_directory(drive, path)) path = dos::drive_root(drive);
            // No names means the user named a directory, and everything in it is listed: C:\DOS
            // becomes C:\DOS\*.*. A path of three characters is a root, which already ends in a
            // backslash.
            if (names.empty())
                path += path.back() == '\\' ? "*.*" : "\\*.*";
            else if (names.front() == '\\' || path.size() == 3)
                path += names;
            else
                path += '\\' + names;
            break;
        }
        // Walk back: the tail moves into the names, at least one character,
        // up to a backslash, a bare drive or nothing.
        do {
            names.insert(names.begin(), path.back());
            path.pop_back();
        } while (!(names.front() == '\\' || (!path.empty() && path.back() == ':') || path.empty()));
    }
    if (std::size_t twin = path.find("\\\\"); twin != std::string::npos) path.erase(twin, 1);
    // A single star at the very end also stands for the extension: C:\DOS\A* becomes C:\DOS\A*.*.
    // With an earlier star, as in A*B*, the text stays as it is.
    std::size_t star = path.find('*');
    if (path.find("*.*") == std::string::npos && star != std::string::npos && star == path.size() - 1)
        path += ".*";
    run_state.pattern = platform::ascii_upper(path);
}

int run(const std::vector<std::string>& args, std::FILE* out) {
    start_run(out);
    std::vector<std::string> typed;
    for (const std::string& arg : args) typed.push_back(dos::dos_text_of_typed(arg));
    const ParsedCommand command = parse_options(dos_text(platform::environment_text("DDEFS")), typed, options);
    // start_run set mono_mode from the console, and in parsing only /T clears it, so a difference
    // here means colour was asked for on a monochrome console.
    if (!options.mono_mode && con::monochrome()) con::force_colour();
    // Comes before resolve_pattern, so there are no directories to put back.
    if (command.usage) {
        write_usage_screen();
        return end_run(exit_normal);
    }

    resolve_pattern(command.pattern);
    dos::FindData search;
    const int probed = probe(search);
    // no_more_files is not an error: it still gets the header, "No Files Found" and the summary.
    // Any other failure prints its message, and its number becomes the exit code.
    if (probed != dos::ok && probed != dos::no_more_files) {
        write_line("Error: " + search_error_message(probed));
        // The resolution may have moved the listed drive's directory too.
        put_directories_back();
        return end_run(probed);
    }

    read_drive_facts();
    write_header();
    if (probed == dos::no_more_files) {
        run_state.total_bytes = 0;
        run_state.no_files = true;
    } else {
        // At the table limit the run ends without listing or summary, still with the normal exit
        // code.
        if (scan_directory(search) == ScanResult::limit_stop) {
            put_directories_back();
            return end_run(exit_normal);
        }
        // Tested again because the scan can also end without files, and render_listing would draw
        // one blank row for an empty table.
        if (!run_state.no_files) {
            sort_entries();
            render_listing();
            con::end_line();
        }
    }

    if (!run_state.target_dir.empty()) dos::change_directory(run_state.target_dir);
    if (run_state.no_files) write_line("No Files Found");
    write_summary();
    return end_run(exit_normal);
}

}  // namespace lister
