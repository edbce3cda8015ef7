#pragma once
// Every choice of foldrex, one record of a print job, kept in foldrex.cfg.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/colour_scheme.h"

namespace engine {

// The values below are the bytes of the configuration file.
enum class PrinterClass : std::uint8_t { hp_laser, epson_9_pin, epson_24_pin };
enum class HeaderMode : std::uint8_t { none, header, footer };
enum class OutputPort : std::uint8_t { lpt1, lpt2, files };

// How the text of one logical page lies on its half of a landscape sheet.
struct PageGeometry {
    PrinterClass printer_class = PrinterClass::hp_laser;
    std::uint8_t deskjet_flag = 0;   // with class 0: 0 LaserJet, 1 DeskJet
    std::uint8_t paper = 0;          // 0 A4, 1 US Letter
    std::uint8_t line_spacing = 1;   // 0 close, 1 wide
    std::uint8_t lines = 55;
    std::uint8_t block_lines = 57;
    std::uint8_t top_margin = 0;
    std::uint8_t bottom_margin = 0;
    HeaderMode header_mode = HeaderMode::header;
    std::uint8_t columns = 80;
    std::uint8_t left_page_left_margin = 5;
    std::uint8_t left_page_right_margin = 7;
    std::uint8_t right_page_left_margin = 7;
    std::uint8_t right_page_right_margin = 5;
    bool operator==(const PageGeometry&) const = default;
};

struct Settings {
    PageGeometry geometry;
    OutputPort output_port = OutputPort::lpt1;
    std::string output_file_name;  // DOS name of the side files, without their type
    std::uint8_t tab_columns = 8;
    std::uint8_t act_on_form_feeds = 1;
    std::uint8_t truncate_long_lines = 1;
    std::uint8_t eof_at_1a = 1;
    std::int8_t ff_handling = -1;  // -1 ends the text, 0 ordinary, 1 a space
    std::uint8_t header_on_blank_pages = 0;
    std::uint8_t pause_between_sheets = 0;
    std::uint8_t printer_retries = 1;
    std::uint8_t first_key_delete = 1;
    ColourScheme colour_scheme = default_colour_scheme;
    bool operator==(const Settings&) const = default;
};

struct Job;

// Each side goes to a file instead of a printer port.
inline bool output_to_files(const Settings& settings) {
    return settings.output_port == OutputPort::files;
}

// --- defaults and setters ---------------------------------------------------
// Every field to its default (geometry through set_printer, set_paper,
// set_spacing and apply_default_layout; the colour scheme) and discards the
// analysis.
void apply_default_settings(Job& job);

// One setter per plain field: false and nothing changed for a value out of
// range; the text-reading ones discard the analysis when the value changes.
// The geometry setters are in engine/geometry.h.
// The most characters of the output file name, as the settings image keeps it.
inline constexpr std::size_t max_output_file_name = 65;
// The tab width's range.
inline constexpr int min_tab_columns = 1;
inline constexpr int max_tab_columns = 99;

bool set_output_port(Job& job, std::uint8_t port);               // 0..2
bool set_output_port(Job& job, OutputPort port);
bool set_output_file_name(Job& job, std::string_view name);      // at most 65 characters
bool set_tab_columns(Job& job, std::uint8_t columns);            // 1..99
bool set_act_on_form_feeds(Job& job, std::uint8_t on);           // 0, 1
bool set_truncate_long_lines(Job& job, std::uint8_t on);         // 0, 1
bool set_eof_at_1a(Job& job, std::uint8_t on);                   // 0, 1
bool set_ff_handling(Job& job, std::int8_t handling);            // -1, 0, 1
bool set_header_on_blank_pages(Job& job, std::uint8_t on);       // 0, 1
bool set_pause_between_sheets(Job& job, std::uint8_t on);        // 0, 1
bool set_printer_retries(Job& job, std::uint8_t retries);        // 1..9
bool set_first_key_delete(Job& job, std::uint8_t on);            // 0, 1

// The program's version; its digits mark the configuration files it writes.
inline constexpr char version[] = "3.30";

// --- the configuration file -------------------------------------------------
constexpr std::size_t config_size = 512;
constexpr std::size_t opaque_size = 228;

// Where foldrex.cfg lies, and the bytes of it the program keeps without
// reading them.
struct ConfigFile {
    std::string program_folder;
    std::string program_file;
    std::string user_folder;  // empty when the user has none
    std::string user_file;
    // Bytes 0..227 of the file last read, written back unchanged (zeros until
    // a file has been read).
    std::array<std::uint8_t, opaque_size> opaque_block{};
};

// foldrex.cfg lies in the program's host folder, or in the user's own
// settings folder ($XDG_CONFIG_HOME/foldrex, by default ~/.config/foldrex)
// for a user who has one there or may not write the program's folder.
void set_config_folder(ConfigFile& config, std::string_view program_folder);
// One settings file named by its host path in place of both (foldrex-print's
// --config).
void set_config_path(ConfigFile& config, std::string_view path);
// The file that start-up and Reload read: the user's when it exists, else
// the program folder's.
std::string config_path(const ConfigFile& config);
[[nodiscard]] bool config_file_exists(const ConfigFile& config);
[[nodiscard]] bool config_file_readable(const ConfigFile& config);
// The same look-up for another program that reads foldrex's settings.
std::string find_config_file(std::string_view program_folder);
// The file that Save writes: the user's when it exists, or when the
// program's folder may not be written and the user's folder can be made;
// else the program folder's.
std::string config_save_path(const ConfigFile& config);
[[nodiscard]] bool config_save_file_exists(const ConfigFile& config);

// The 512-byte image of the settings, the kept bytes in front.
std::array<std::uint8_t, config_size> settings_image(const Settings& settings,
                                                     const ConfigFile& config);

// How reading or writing the configuration file ended.
enum class ConfigResult {
    done,
    cannot_open,     // "Can't open FOLDREX.CFG"
    read_error,      // "Error reading FOLDREX.CFG"
    old_version,     // "Old version of FOLDREX.CFG, defaults loaded"
    format_error,    // "Format error in FOLDREX.CFG"
    cannot_create,   // "Can't create FOLDREX.CFG"
    write_error,     // "Error writing FOLDREX.CFG"
    cannot_replace,  // "Can't delete old FOLDREX.CFG"
};
// The operator's message for a result; empty for done.
std::string_view config_message(ConfigResult result);

// Defaults, then the file; every failure leaves the defaults.
[[nodiscard]] ConfigResult load_settings(Job& job);
// Writes the image to config_save_path(), making the user's folder when it
// is the first save there, and replacing an old file (the caller asks
// first); the old file stays whole until the new image has been written
// completely.
[[nodiscard]] ConfigResult save_settings(const Job& job);

}  // namespace engine
