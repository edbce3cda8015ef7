#pragma once
// Entry and exit of foldrex: the process-wide state of the shell, the one
// path through which windows are opened, and the fatal exit.
#include <cstdint>
#include <string_view>

#include "engine/job.h"
#include "engine/settings.h"
#include "platform/dos.h"
#include "platform/text_file.h"
#include "tui/window.h"

namespace shell {

// How foldrex ends.
enum class ExitCode : int {
    normal = 0,
    source_not_found = 1,    // "Can't find source file"
    path_too_long = 2,       // the document name is longer than 64 characters
    too_many_arguments = 3,  // more than the document name
    no_memory = 5,           // "Not enough memory - refer to Quellmark"
    device_error = 6,        // "Device error, aborting program"
    drive_aborted = 7,       // A at the disk error question
    display_mode = 8,        // "Incompatible display type or mode, refer to Quellmark"
};

// foldrex's one print job, kept for the whole run: the settings, the
// document and its pages, the selection, the title, the printer output and
// the windows as its operator.
engine::Job& job();
// A fresh job in its place (each test starts from one).
void reset_job();
// An engine action on foldrex's job, as a menu item.
template <bool (*action)(engine::Job&)>
bool on_job() {
    return action(job());
}

// False until the window toolkit is initialised; show_message writes to the
// console while it is false.
extern bool windows_active;
// True in 80-column colour mode.
extern bool colour_mode;
// The colour-mode scheme (the job's settings.colour_scheme) or the mono scheme.
extern engine::ColourScheme* active_scheme;

// The two permanent windows (full-screen main window, status window).
extern int main_window;
extern int status_window;

// Whether a file named by a DOS path can be opened for reading, looked at
// without opening anything that could block: only a regular file the user
// may read passes (no directory, FIFO or device).
[[nodiscard]] platform::OpenStatus reading_status(std::string_view dos_name);
[[nodiscard]] bool can_open_for_reading(std::string_view dos_name);

// Opens a window through the toolkit; when it has no room ends the program
// with "Not enough memory - refer to Quellmark" and exit code 5.
int open_window_or_exit(int left, int top, int right, int bottom, int fg, int bg, tui::BorderKind style,
                        int border_fg, int border_bg, std::string_view title);

// Ends the process with code (the exit handler runs).
[[noreturn]] void exit_with(ExitCode code);
// Writes the message and a line end to standard output and ends the process
// with code (the exit handler runs).
[[noreturn]] void fatal_exit(std::string_view message, ExitCode code);

// Asks whether to quit; returns 'Y' or 'N'.
std::uint16_t confirm_quit();

// The exit handler: closes the document, puts back the drive, the directory,
// the screen and the break state found at start.
void restore_on_exit();

// DOS's question on a failing disk or device: the drive-not-ready box with
// "(A)bort, (R)etry" (A ends with code 7); a device error ends with code 6.
// drive < 0 stands for a character device.
platform::dos::CriticalAnswer critical_error_handler(int drive, int error);

// The command line (at most one argument, the document name of at most 64
// characters, which must be readable); ends the process with code 1, 2 or 3.
// Runs before the terminal is taken over, so its texts reach the user.
void check_command_line(int argc, char** argv);

// The signature size from FOLDREX_SIGNATURE (0, one booklet, when unset or
// empty); a bad value is shown, and one booklet printed.
void read_signature_setting();

// The rest of the start, the menu and the shutdown; foldrex.cfg is read
// from program_folder. Returns 0 at a normal end; other ends exit from
// inside.
int run_foldrex(std::string_view program_folder);

}  // namespace shell
