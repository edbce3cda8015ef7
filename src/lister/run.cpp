#include "lister/run.h"

#include <cstdlib>
#include <ctime>

#include "lister/entries.h"
#include "lister/listing.h"
#include "lister/options.h"
#include "lister/output.h"
#include "lister/state.h"
#include "platform/dos.h"
#include "platform/lineconsole.h"

namespace lister {

namespace con = platform::lineconsole;
namespace dos = platform::dos;

namespace {

// The last critical error of a DOS call; the call itself is failed, so the
// search reports it instead of asking the user.
int critical_error = 0;

dos::CriticalAnswer fail_critical(int, int error) {
    critical_error = error;
    return dos::CriticalAnswer::fail;
}

// Drive number of a letter, -1 for anything else.
int drive_of(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

bool names_drive(const std::string& spec) { return spec.size() >= 2 && spec[1] == ':'; }

bool full_directory(int drive, std::string& out) { return dos::full_directory(drive, out) == 0; }

// A directory change as the command shell makes it: a named drive becomes
// current first, a bare drive only becomes current, nothing changes nothing.
int change_to(const std::string& spec) {
    if (spec.empty()) return 0;
    if (names_drive(spec)) {
        int drive = drive_of(spec[0]);
        if (drive < 0 || dos::set_current_drive(drive) != 0) return dos::invalid_drive;
        if (spec.size() == 2) return 0;
    }
    return dos::change_directory(spec);
}

void cut(std::string& text, std::size_t n = max_text) {
    if (text.size() > n) text.resize(n);
}

void put_directories_back() {
    if (!run_state.target_dir.empty()) dos::change_directory(run_state.target_dir);
    change_to(run_state.start_dir);
}

void write_header() {
    con::set_background(0);
    set_colour(15);
    write_text(program_banner);
    set_colour(7);
    write_text("  Path: ");
    set_colour(12);
    write_text(run_state.file_spec);
    const std::string& host = run_state.host_name;
    if (!host.empty() && con::column() + static_cast<int>(host.size()) < 51) {
        set_colour(7);
        write_text("  Host: ");
        set_colour(12);
        write_text(host);
    }
    set_colour(15);
    con::end_line();
}

std::uint32_t now_stamp() {
    std::uint16_t date = 0, time = 0;
    dos::stamp_of(static_cast<std::int64_t>(std::time(nullptr)), date, time);
    return static_cast<std::uint32_t>(date) << 16 | time;
}

void write_summary() {
    set_colour(12);
    write_number(run_state.entry_count);
    set_colour(15);
    write_text(run_state.entry_count == 1 ? " file" : " files");
    write_text(" use ");
    set_colour(12);
    write_number(run_state.total_bytes);
    set_colour(15);
    write_text(" bytes. ");
    change_to(run_state.start_dir);
    set_colour(12);
    write_number(run_state.free_bytes);
    set_colour(15);
    write_text(" free on ");
    write_text(run_state.file_spec.substr(0, 2));
    set_colour(12);
    write_text(run_state.volume_label.empty() ? std::string("Unlabeled")
                                              : label_text(run_state.volume_label));
    set_colour(15);
    write_text(" ");
    write_stamp(now_stamp(), 11, 9);
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

std::string search_error_message(int error) {
    switch (error) {
        case 2: return "File not Found.";
        case 3: return "Invalid Path.";
        case 8: return "Insufficient Memory.";
        case 11: return "Invalid Format.";
        case 152: return "Drive Not Ready.  Close Door.";
        case 162: return "General Failure.  Non-Standard Dos disk.";
        default: return "Unknown Failure (" + std::to_string(error) + ")";
    }
}

std::string label_text(const std::string& label) {
    std::size_t dot = label.find('.');
    if (dot == std::string::npos) return label;
    std::string front = label.substr(0, dot);
    if (front.size() < 8) front.resize(8, ' ');
    return front + label.substr(dot + 1);
}

void resolve_spec(std::string spec) {
    if (spec.empty()) spec = run_state.start_dir;
    int named = names_drive(spec) ? drive_of(spec[0]) : dos::current_drive();
    run_state.target_dir.clear();
    if (named >= 2) full_directory(named, run_state.target_dir);

    std::string name;
    for (;;) {
        if (change_to(spec) == 0) {
            int drive = dos::current_drive();
            if (!full_directory(drive, spec))
                spec = dos::drive_root(drive);
            if (name.empty())
                spec += spec.back() == '\\' ? "*.*" : "\\*.*";
            else if (name.front() == '\\' || spec.size() == 3)
                spec += name;
            else
                spec += '\\' + name;
            break;
        }
        // Walk back: the tail moves into the name part, at least one
        // character, up to a backslash, a bare drive or nothing.
        do {
            name.insert(name.begin(), spec.back());
            spec.pop_back();
        } while (!(name.front() == '\\' || (!spec.empty() && spec.back() == ':') || spec.empty()));
    }
    if (std::size_t twin = spec.find("\\\\"); twin != std::string::npos) spec.erase(twin, 1);
    std::size_t star = spec.find('*');
    if (spec.find("*.*") == std::string::npos && star != std::string::npos &&
        star == spec.size() - 1)
        spec += ".*";
    spec = upper_ascii(spec);
    cut(spec);
    run_state.file_spec = spec;
}

int run(const std::vector<std::string>& args, std::FILE* out) {
    con::start(out);
    options = ListerOptions{};
    options.mono_mode = con::monochrome();
    run_state = RunState{};
    run_state.host_name = upper_ascii(env("HOSTNAME"));
    cut(run_state.host_name, 50);
    if (!full_directory(dos::current_drive(), run_state.start_dir))
        run_state.start_dir = dos::drive_root(dos::current_drive());
    dos::set_critical_handler(fail_critical);

    ParsedCommand command = parse_options(env("DDEFS"), args, options);
    if (!options.mono_mode && con::monochrome()) con::force_colour();
    if (command.usage) {
        write_usage_screen();
        con::finish();
        return 0;
    }

    resolve_spec(command.file_spec);
    critical_error = 0;
    dos::FindData probe;
    int result = dos::find_first(run_state.file_spec, 0x3F, probe);
    if (result != 0 && critical_error != 0) result = 150 + critical_error;
    if (result != 0 && result != dos::no_more_files) {
        write_line("Error: " + search_error_message(result));
        // The resolution may have moved the listed drive's directory too.
        put_directories_back();
        con::finish();
        return result;
    }

    const int listed_drive = drive_of(run_state.file_spec[0]);
    dos::FindData label;
    std::string root = run_state.file_spec.substr(0, 1) + ":\\*.*";
    if (dos::find_first(root, dos::attr_volume_label, label) == 0 &&
        (label.entry.attr & dos::attr_volume_label))
        run_state.volume_label = label.entry.name;

    write_header();

    std::uint64_t free_bytes = 0;
    run_state.free_bytes =
        dos::disk_free(listed_drive, free_bytes) == 0 ? static_cast<std::int64_t>(free_bytes) : -1;

    if (result == dos::no_more_files) {
        run_state.total_bytes = 0;
        run_state.no_files = true;
    } else {
        if (scan_directory() == ScanResult::limit_stop) {
            put_directories_back();
            con::finish();
            return 0;
        }
        if (!run_state.no_files) {
            sort_entries();
            render_listing();
            con::end_line();
        }
    }

    if (!run_state.target_dir.empty()) dos::change_directory(run_state.target_dir);
    if (run_state.no_files) write_line("No Files Found");
    write_summary();
    con::restore_attribute();
    con::clear_to_end_of_line();
    con::end_line();
    con::finish();
    return 0;
}

}  // namespace lister
