/*
 * Brings the program up, runs its main menu and puts the user's drive, directory and terminal back
 * at the end. It also owns the one Job and the window state that the rest of the shell shares.
 * run_foldrex works in a fixed order: colours, operator answers, settings, windows, and only then
 * whatever may need to show a message. Once it has registered restore_on_exit, any exit through
 * std::exit restores the surroundings, from however deep a call. Failures before the windows are
 * open are reported as plain text on the standard streams.
 */
#include "shell/startup.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/channel.h"
#include "engine/document.h"
#include "engine/imposition.h"
#include "engine/settings.h"
#include "engine/signature.h"
#include "platform/environment.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/standard_streams.h"
#include "platform/terminal_size.h"
#include "platform/text_file.h"
#include "shell/colours.h"
#include "shell/commands.h"
#include "shell/dialogs.h"
#include "shell/main_menu.h"
#include "shell/operator_windows.h"
#include "tui/keyboard.h"
#include "tui/window.h"

namespace shell {

// A static inside the function is built on the first call, so the initializer of active_scheme
// below can already use the job during static initialization.
engine::Job& job() {
    static engine::Job foldrex_job;
    return foldrex_job;
}

// Assigns into the same object, so references to the job and the pointer in active_scheme stay
// valid. The defaults of apply_default_settings and the settings file are not applied again here.
void reset_job() { job() = engine::Job{}; }

bool windows_active = false;
bool colour_mode = false;
engine::ColourScheme* active_scheme = &job().settings.colour_scheme;
int main_window = 0;
int status_window = 0;

namespace {

namespace dos = platform::dos;
using platform::StandardStream;

// Adds no line end; a caller that wants one puts it in the text.
void say(StandardStream stream, std::string_view text) { platform::write_standard(stream, text); }

constexpr int longest_name = 64;
constexpr std::string_view unknown_charset_setting =
    "FOLDREX_CHARSET is not auto, utf-8 or cp437 - auto is used";
constexpr std::string_view no_drive_for_working_directory =
    "No drive holds the working directory - see DOS_DRIVES";

// What the exit handler puts back; saved_drive < 0 until it is known.
int saved_drive = -1;
// When empty, the exit handler sets the drive back but leaves the directory alone.
std::string saved_directory;
bool break_state_saved = false;
bool exit_handler_registered = false;

}  // namespace

// A name that cannot be turned into a host path counts as not_found, whatever the reason;
// otherwise the host file's own status is passed on.
platform::OpenStatus reading_status(std::string_view dos_name) {
    std::string host;
    if (dos::host_path(dos_name, host) != dos::ok) return platform::OpenStatus::not_found;
    return platform::document_status(host);
}

bool can_open_for_reading(std::string_view dos_name) {
    return reading_status(dos_name) == platform::OpenStatus::ok;
}

// Callers need not test the handle: a failed open ends the program here with the no_memory code.
int open_window_or_exit(int left, int top, int right, int bottom, int fg, int bg, tui::BorderKind style,
                        int border_fg, int border_bg, std::string_view title) {
    const std::int16_t h =
        tui::open_window(left, top, right, bottom, fg, bg, style, border_fg, border_bg, title);
    if (h == -1) fatal_exit("Not enough memory - refer to Quellmark", ExitCode::no_memory);
    return h;
}

// std::exit runs the registered exit handler, so callers need not restore anything first unless
// they print to the user's screen.
void exit_with(ExitCode code) { std::exit(static_cast<int>(code)); }

// Once the exit handler is registered, restore_on_exit runs twice on this path, here and again
// inside std::exit, so it must stay harmless when repeated.
void fatal_exit(std::string_view message, ExitCode code) {
    // Put the screen back first so that the text lands on the user's screen.
    restore_on_exit();
    platform::stop_terminal();
    say(StandardStream::output, std::string(message) + "\n");
    exit_with(code);
}

// Only asks: the box is closed again before the return, and acting on the answer is left to the
// caller.
std::uint16_t confirm_quit() {
    const int h = open_class_window(19, 12, 61, 14, warning_colours, tui::BorderKind::double_line,
                                    " ESC from main menu quits 'foldrex' ");
    tui::put_string_at(2, 1, "Are you sure you want to quit? y or n ");
    const char answer = tui::ask_key("YN");
    tui::close_window(static_cast<std::int16_t>(h));
    return static_cast<std::uint16_t>(answer);
}

void restore_on_exit() {
    // A side cut short by a signal still ends, so the printer's next job
    // starts clean.
    engine::end_interrupted_output(job());
    engine::close_document(job().document);
    // Still -1 when the program ends before run_foldrex has read the drive; there is nothing to go
    // back to then. Drive and directory are set separately because in DOS a change of directory
    // does not change the current drive.
    if (saved_drive >= 0) {
        dos::set_current_drive(saved_drive);
        if (!saved_directory.empty()) dos::change_directory(saved_directory);
    }
    tui::select_window(0);
    // Break checking back on is the terminal's own modes back.
    if (break_state_saved) {
        platform::stop_terminal();
        break_state_saved = false;
    }
}

// A negative drive means no disk is involved, and the program ends without a question. For a disk
// the operator chooses: Abort exits from inside the handler, so the interrupted call never
// resumes, and the only answer ever returned is retry.
dos::CriticalAnswer critical_error_handler(int drive, int error) {
    if (drive < 0) {
        show_error("Device error, aborting program");
        exit_with(ExitCode::device_error);
    }
    std::string text;
    switch (error) {
        case dos::critical_drive_not_ready: text = "Drive not ready"; break;
        case dos::critical_crc_error: text = "Disk CRC error"; break;
        case dos::critical_seek_error: text = "Disk seek error"; break;
        case dos::critical_unknown_media: text = "Unknown media"; break;
        case dos::critical_sector_not_found: text = "Sector not found"; break;
        default: text = "Disk error " + std::to_string(error); break;
    }
    int w = 0;
    const int h = open_error_box(text, 20, w);
    // The prompt's column follows from the box width: a w of 35 gives column 10.
    tui::put_string_at((w - 15) / 2, 2, "(A)bort, (R)etry");
    const char answer = tui::ask_key("AR");
    tui::close_window(static_cast<std::int16_t>(h));
    if (answer == 'A') exit_with(ExitCode::drive_aborted);
    return dos::CriticalAnswer::retry;
}

// Leaves the name empty when no argument is given, so the program starts without a document.
// Otherwise the name is converted, measured, checked for a drive and tried for reading, and the
// first failure exits with its own code.
void check_command_line(int argc, char** argv) {
    job().document.name.clear();
    if (argc > 2) {
        say(StandardStream::output, "Too many arguments - filename only allowed");
        exit_with(ExitCode::too_many_arguments);
    }
    if (argc < 2) return;
    // The host gives a UTF-8 name; the program's names are code page 437.
    const std::string name = platform::host_name_to_cp437(argv[1]);
    // Measured after the conversion, when each character is one byte; in UTF-8 an accented letter
    // would count twice or more.
    if (name.size() > longest_name) {
        say(StandardStream::output,
            "Path name is too long - " + std::to_string(longest_name + 1) + " chars maximum");
        exit_with(ExitCode::path_too_long);
    }
    job().document.name = name;
    // A name without a drive or a leading separator is taken in the working
    // directory; on no drive it would be looked for elsewhere, and be missing
    // or another file.
    const bool in_working_directory =
        !(name.size() >= 2 && name[1] == ':') && name[0] != '\\' && name[0] != '/';
    if (in_working_directory && !dos::working_directory_on_a_drive()) {
        say(StandardStream::output, std::string(no_drive_for_working_directory) + "\n");
        exit_with(ExitCode::source_not_found);
    }
    if (!can_open_for_reading(job().document.name)) {
        say(StandardStream::output, "Can't find source file\n");
        exit_with(ExitCode::source_not_found);
    }
}

namespace {

// Must run before any window opens, since the windows take their colours from the scheme chosen
// here. Both 40-column modes end the program; of the others, video_c80 gets colour and the rest
// the mono scheme.
void choose_scheme() {
    const int mode = platform::video_mode();
    if (mode == platform::video_bw40 || mode == platform::video_c40) {
        // The PC's message, then what it means here: the terminal is too small.
        restore_on_exit();
        platform::stop_terminal();
        say(StandardStream::output, "Incompatible display type or mode, refer to Quellmark\n");
        say(StandardStream::error, "foldrex: " + platform::terminal_too_small_line() + "\n");
        exit_with(ExitCode::display_mode);
    }
    colour_mode = mode == platform::video_c80;
    // Points into the job's settings rather than at a copy, so colours changed there later, as by
    // loading the settings, need no new choice.
    active_scheme = colour_mode ? &job().settings.colour_scheme : &mono_scheme;
}

// The defaults go in first, so they stand when no settings file can be read.
void load_configuration(std::string_view program_folder) {
    engine::apply_default_settings(job());
    engine::set_config_folder(job().config, program_folder);
    if (engine::config_file_readable(job().config)) load_settings_file();
}

// Two small facing pages, annotated by the status refresh.
void draw_page_picture() {
    static const char* const rows[4] = {
        "\xDA\xC4\xC4\xC4\xC4\xBF    \xDA\xC4\xC4\xC4\xC4\xBF",
        "\xB3   \x1D\xB3    \xB3   \x1D\xB3",
        "\xB3   \x12\xB3    \xB3   \x12\xB3",
        "\xC0\xC4\xC4\xC4\xC4\xD9    \xC0\xC4\xC4\xC4\xC4\xD9",
    };
    // Each string holds a row of both pages: six cells, four blanks, six cells. Starting at column
    // 56, the second page begins at 66.
    for (int i = 0; i < 4; ++i) tui::put_string_at(56, 3 + i, rows[i]);
}

// The status window is opened last, over the main one, and the picture is drawn straight after it;
// opening another window in between would put the picture elsewhere.
void open_permanent_windows() {
    if (tui::init_windows(10) != 0)
        fatal_exit("Not enough memory - refer to Quellmark", ExitCode::no_memory);
    windows_active = true;
    const std::string title = std::string(" Foldrex v") + engine::version + ", 12/04/92 ";
    main_window = open_class_window(1, 1, 80, 25, main_colours, tui::BorderKind::double_line, title);
    status_window = open_class_window(3, 15, 78, 24, information_colours, tui::BorderKind::single, " Status ");
    tui::set_cursor_kind(tui::CursorKind::hidden);
    draw_page_picture();
}

}  // namespace

void read_signature_setting() {
    engine::Folding& folding = job().folding;
    // Set first, so that an unset, empty or refused value leaves a single booklet.
    folding.signature_sheets = 0;
    const std::optional<std::string> value = platform::environment_variable("FOLDREX_SIGNATURE");
    if (!value || value->empty()) return;
    // Tests whether a size was read, not its value, so a size of 0 is taken without a message.
    if (const std::optional<int> size = engine::read_signature_size(*value)) {
        folding.signature_sheets = static_cast<std::int16_t>(*size);
        return;
    }
    show_message("FOLDREX_SIGNATURE=" + platform::host_name_to_cp437(*value) +
                 " is not 0 to 125 sheets; one booklet is printed");
}

int run_foldrex(std::string_view program_folder) {
    choose_scheme();
    install_operator_windows();
    load_configuration(program_folder);
    open_permanent_windows();
    read_signature_setting();
    // Raw input is already in force; what is saved is the terminal's own
    // modes, which the exit handler gives back.
    break_state_saved = true;
    // Installed only now that the windows exist, because the handler asks its question in a box.
    dos::set_critical_handler(critical_error_handler);
    dos::set_critical_abort_exit_code(static_cast<int>(ExitCode::drive_aborted));
    saved_drive = dos::current_drive();
    saved_directory = dos::current_full_directory();
    // Guards against registering twice, which would make std::exit call the handler once per
    // registration. The job was built before this point, so the handler runs before the job is
    // destroyed.
    if (!exit_handler_registered) {
        std::atexit(restore_on_exit);
        exit_handler_registered = true;
    }
    // Neither this nor the charset message is fatal; the menu still opens afterwards.
    if (!dos::working_directory_on_a_drive()) show_error(no_drive_for_working_directory);
    // Read as auto, so printing goes on; but a misspelt word would silently
    // not give the charset the user asked for.
    if (!platform::charset_setting_known()) show_error(unknown_charset_setting);
    run_main_menu();
    tui::close_window(static_cast<std::int16_t>(status_window));
    tui::close_window(static_cast<std::int16_t>(main_window));
    return static_cast<int>(ExitCode::normal);
}

}  // namespace shell
