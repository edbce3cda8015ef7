/*
 * Carries the settings between a Job and the 512-byte image of FOLDREX.CFG, and decides whether
 * that file is the one in the user's folder or the one in the program's. Loading begins with the
 * defaults, passes the image's fields through checked setters and goes back to the defaults at a
 * refusal, so a half-applied image does not remain. Saving writes the same offsets. Setters of
 * fields that affect how the document is read also discard its analysis when the value changes.
 */
#include "engine/settings.h"

#include <algorithm>
#include <cstring>

#include "engine/document.h"
#include "engine/geometry.h"
#include "engine/job.h"
#include "platform/host.h"
#include "platform/output_file.h"
#include "platform/user_config.h"

namespace engine {

namespace {

constexpr std::string_view config_name = "foldrex.cfg";

// Offsets in the 512-byte image.
enum Offset : std::size_t {
    // apply_image and settings_image share these offsets, so moving one would misread the files
    // already saved. The version takes three bytes, 259 to 261, and the output file name has to
    // end before the deskjet flag at 338.
    off_header_mode = 228,
    off_header_on_blank = 229,
    off_truncate = 230,
    off_lines = 231,
    off_columns = 232,
    off_printer_class = 233,
    off_output_port = 234,
    off_tab_columns = 235,
    off_scheme = 236,
    off_retries = 258,
    off_version = 259,
    off_form_feeds = 262,
    off_first_key_delete = 263,
    off_paper = 264,
    off_spacing = 265,
    off_top_margin = 266,
    off_left_outer = 267,
    off_right_outer = 268,
    off_pause = 269,
    off_eof_1a = 270,
    off_ff = 271,
    off_output_file = 272,
    off_deskjet = 338,
};
// The name's field in the image, its last byte always a terminator.
constexpr std::size_t file_name_size = max_output_file_name + 1;

bool is_flag(std::uint8_t v) { return v <= 1; }

// Stores v into field when it is valid; text-reading fields discard the
// analysis when they change.
template <typename T>
bool set_field(Job& job, T& field, T v, bool valid, bool affects_pages) {
    // A refused value leaves both the field and the analysis as they were.
    if (!valid) return false;
    // Compared before the store, while the field still holds the old value; setting the same value
    // again keeps the analysis.
    if (affects_pages && field != v) invalidate_analysis(job.document);
    field = v;
    return true;
}

// Applies the fields of a file image through the setters, in the loader's
// order; false at the first refusal.
bool apply_image(Job& job, const std::array<std::uint8_t, config_size>& img) {
    const std::uint8_t* bytes = img.data();
    // Printer, paper and spacing come first because they decide how much room a page has, which
    // the lines, columns and margins after them have to fit. A refusal further down leaves the
    // earlier fields changed, so the caller must restore the defaults.
    if (!set_printer(job, bytes[off_printer_class], bytes[off_deskjet])) return false;
    if (!set_paper(job, bytes[off_paper])) return false;
    if (!set_spacing(job, bytes[off_spacing])) return false;
    if (!set_lines(job, bytes[off_lines], bytes[off_top_margin], bytes[off_header_mode])) return false;
    set_columns(job, bytes[off_columns], bytes[off_left_outer], bytes[off_right_outer]);
    if (!set_header_on_blank_pages(job, bytes[off_header_on_blank])) return false;
    if (!set_truncate_long_lines(job, bytes[off_truncate])) return false;
    if (!set_output_port(job, bytes[off_output_port])) return false;
    // A damaged file could leave the name without its terminator.
    const std::uint8_t* name = bytes + off_output_file;
    // The search stops at the first zero or at the field's last byte, so the name has at most
    // max_output_file_name characters and no zero inside. These are the two conditions
    // set_output_file_name checks, which is why the name can be assigned directly.
    job.settings.output_file_name.assign(name, std::find(name, name + file_name_size - 1, 0));
    const std::uint8_t tabs = bytes[off_tab_columns];
    if (tabs != 1 && tabs != 4 && tabs != 8) return false;
    if (!set_tab_columns(job, tabs)) return false;
    if (!set_printer_retries(job, bytes[off_retries])) return false;
    if (!set_act_on_form_feeds(job, bytes[off_form_feeds])) return false;
    if (!set_first_key_delete(job, bytes[off_first_key_delete])) return false;
    if (!set_pause_between_sheets(job, bytes[off_pause])) return false;
    if (!set_eof_at_1a(job, bytes[off_eof_1a])) return false;
    // The byte is taken as signed: 255 in the file is the setting -1, as settings_image writes it.
    return set_ff_handling(job, static_cast<std::int8_t>(bytes[off_ff]));
}

}  // namespace

// Printer, paper and spacing are set before the default layout, which is worked out for the page
// they describe. The remaining fields are written directly and not through their setters, so the
// analysis is discarded explicitly at the end.
void apply_default_settings(Job& job) {
    set_printer(job, PrinterClass::hp_laser, false);
    set_paper(job, 0);
    set_spacing(job, 1);
    apply_default_layout(job);
    Settings& settings = job.settings;
    settings.output_port = OutputPort::lpt1;
    settings.output_file_name.clear();
    settings.tab_columns = 8;
    settings.act_on_form_feeds = 1;
    settings.truncate_long_lines = 1;
    settings.eof_at_1a = 1;
    settings.ff_handling = -1;
    settings.header_on_blank_pages = 0;
    settings.pause_between_sheets = 0;
    settings.printer_retries = 1;
    settings.first_key_delete = 1;
    settings.colour_scheme = default_colour_scheme;
    invalidate_analysis(job.document);
}

// The value is converted before it is checked, but it reaches the settings only for ports 0 to 2.
bool set_output_port(Job& job, std::uint8_t port) {
    return set_field(job, job.settings.output_port, static_cast<OutputPort>(port), port <= 2, false);
}

bool set_output_port(Job& job, OutputPort port) {
    return set_output_port(job, static_cast<std::uint8_t>(port));
}

// The length limit leaves one byte of the image's field for the terminator. A name with a zero
// inside is refused because it would come back shortened from the file.
bool set_output_file_name(Job& job, std::string_view name) {
    // The image ends the name at its first terminator.
    if (name.size() > max_output_file_name || name.find('\0') != std::string_view::npos)
        return false;
    job.settings.output_file_name = name;
    return true;
}

// The true at the end marks a setting that changes how the text falls into pages, here and in the
// four setters that follow: a new value discards the analysis and the document has to be analysed
// again.
bool set_tab_columns(Job& job, std::uint8_t columns) {
    return set_field(job, job.settings.tab_columns, columns,
                     columns >= min_tab_columns && columns <= max_tab_columns, true);
}
bool set_act_on_form_feeds(Job& job, std::uint8_t on) {
    return set_field(job, job.settings.act_on_form_feeds, on, is_flag(on), true);
}
bool set_truncate_long_lines(Job& job, std::uint8_t on) {
    return set_field(job, job.settings.truncate_long_lines, on, is_flag(on), true);
}
bool set_eof_at_1a(Job& job, std::uint8_t on) {
    return set_field(job, job.settings.eof_at_1a, on, is_flag(on), true);
}
bool set_ff_handling(Job& job, std::int8_t handling) {
    return set_field(job, job.settings.ff_handling, handling, handling >= -1 && handling <= 1, true);
}
// From here on the setters pass false, so changing these settings keeps the analysis.
bool set_header_on_blank_pages(Job& job, std::uint8_t on) {
    return set_field(job, job.settings.header_on_blank_pages, on, is_flag(on), false);
}
bool set_pause_between_sheets(Job& job, std::uint8_t on) {
    return set_field(job, job.settings.pause_between_sheets, on, is_flag(on), false);
}
// Zero is refused like ten and above, so the count is at least one.
bool set_printer_retries(Job& job, std::uint8_t retries) {
    return set_field(job, job.settings.printer_retries, retries, retries >= 1 && retries <= 9, false);
}
bool set_first_key_delete(Job& job, std::uint8_t on) {
    return set_field(job, job.settings.first_key_delete, on, is_flag(on), false);
}

namespace {

// An empty folder gives an empty path, which file_to_read and config_save_path take to mean that
// there is no user file.
std::string user_file_of(const std::string& folder) {
    return folder.empty() ? "" : platform::host_path_in(folder, config_name);
}

// The user's file when there is one, else the program folder's.
std::string file_to_read(const std::string& user, const std::string& program) {
    // The program folder's path is returned without a check that it exists; when neither file is
    // there, the reader finds out on opening it.
    return !user.empty() && platform::host_path_exists(user) ? user : program;
}

}  // namespace

void set_config_folder(ConfigFile& config, std::string_view folder) {
    config.program_folder = folder;
    config.program_file = platform::host_path_in(folder, config_name);
    config.user_folder = platform::user_config_folder("foldrex");
    config.user_file = user_file_of(config.user_folder);
}

// A path given outright stands alone: the user's folder and file are cleared, so that both loading
// and saving use this path.
void set_config_path(ConfigFile& config, std::string_view path) {
    config.program_file = std::string(path);
    const auto slash = config.program_file.find_last_of('/');
    // The folder is needed later to test whether the file can be replaced. "foldrex.cfg" gives
    // ".", "/foldrex.cfg" gives "/" and "/etc/foldrex.cfg" gives "/etc".
    config.program_folder = slash == std::string::npos
                                ? "."
                                : config.program_file.substr(0, slash ? slash : 1);
    config.user_folder.clear();
    config.user_file.clear();
}

// Makes the same choice as config_path for a program folder, without a ConfigFile having been
// filled in.
std::string find_config_file(std::string_view folder) {
    return file_to_read(user_file_of(platform::user_config_folder("foldrex")),
                        platform::host_path_in(folder, config_name));
}

std::string config_path(const ConfigFile& config) {
    return file_to_read(config.user_file, config.program_file);
}

bool config_file_exists(const ConfigFile& config) {
    return platform::host_path_exists(config_path(config));
}

bool config_file_readable(const ConfigFile& config) {
    return platform::host_file_readable(config_path(config));
}

// An existing user file comes first because loading prefers it, and a save anywhere else would be
// passed over next time. Without one, the program folder is used if it can be written, then the
// user's folder if it can be made. When neither will do, the program file is named all the same
// and the save reports the failure.
std::string config_save_path(const ConfigFile& config) {
    if (config.user_file.empty()) return config.program_file;
    if (platform::host_path_exists(config.user_file)) return config.user_file;
    if (platform::host_folder_writable(config.program_folder)) return config.program_file;
    return platform::host_folder_can_be_made(config.user_folder) ? config.user_file
                                                                 : config.program_file;
}

bool config_save_file_exists(const ConfigFile& config) {
    return platform::host_path_exists(config_save_path(config));
}

std::string_view config_message(ConfigResult result) {
    switch (result) {
    case ConfigResult::done: return "";
    case ConfigResult::cannot_open: return "Can't open FOLDREX.CFG";
    case ConfigResult::read_error: return "Error reading FOLDREX.CFG";
    case ConfigResult::old_version: return "Old version of FOLDREX.CFG, defaults loaded";
    case ConfigResult::format_error: return "Format error in FOLDREX.CFG";
    case ConfigResult::cannot_create: return "Can't create FOLDREX.CFG";
    case ConfigResult::write_error: return "Error writing FOLDREX.CFG";
    case ConfigResult::cannot_replace: return "Can't delete old FOLDREX.CFG";
    }
    return "";
}

std::array<std::uint8_t, config_size> settings_image(const Settings& settings,
                                                     const ConfigFile& config) {
    // Starts as zeros, so bytes without a field stay zero and the file name, copied without a
    // terminator, is followed by one.
    std::array<std::uint8_t, config_size> img{};
    const PageGeometry& geometry = settings.geometry;
    std::uint8_t* bytes = img.data();
    // These bytes go back as the last load found them; nothing here interprets them.
    std::memcpy(bytes, config.opaque_block.data(), opaque_size);
    bytes[off_header_mode] = static_cast<std::uint8_t>(geometry.header_mode);
    bytes[off_header_on_blank] = settings.header_on_blank_pages;
    bytes[off_truncate] = settings.truncate_long_lines;
    bytes[off_lines] = geometry.lines;
    bytes[off_columns] = geometry.columns;
    bytes[off_printer_class] = static_cast<std::uint8_t>(geometry.printer_class);
    bytes[off_output_port] = static_cast<std::uint8_t>(settings.output_port);
    bytes[off_tab_columns] = settings.tab_columns;
    // Always the colour-mode scheme, whatever the screen shows.
    const ColourSchemeBytes scheme = scheme_bytes(settings.colour_scheme);
    std::memcpy(bytes + off_scheme, scheme.data(), scheme.size());
    bytes[off_retries] = settings.printer_retries;
    // Skips the character at index 1, the point: a version written "3.00" is stored as "300", the
    // form load_settings compares.
    const char digits[] = {version[0], version[2], version[3]};
    std::memcpy(bytes + off_version, digits, sizeof digits);
    bytes[off_form_feeds] = settings.act_on_form_feeds;
    bytes[off_first_key_delete] = settings.first_key_delete;
    bytes[off_paper] = geometry.paper;
    bytes[off_spacing] = geometry.line_spacing;
    bytes[off_top_margin] = geometry.top_margin;
    bytes[off_left_outer] = geometry.left_page_left_margin;
    bytes[off_right_outer] = geometry.right_page_right_margin;
    bytes[off_pause] = settings.pause_between_sheets;
    bytes[off_eof_1a] = settings.eof_at_1a;
    bytes[off_ff] = static_cast<std::uint8_t>(settings.ff_handling);
    // Zeros after the name, as the field has always been written.
    std::memcpy(bytes + off_output_file, settings.output_file_name.data(),
                std::min(settings.output_file_name.size(), file_name_size - 1));
    bytes[off_deskjet] = geometry.deskjet_flag;
    return img;
}

ConfigResult load_settings(Job& job) {
    // Set before the file is opened, so a missing or short file still leaves a complete set of
    // settings.
    apply_default_settings(job);
    std::array<std::uint8_t, config_size> img{};
    switch (platform::read_host_file(config_path(job.config), img)) {
    case platform::HostRead::cannot_open: return ConfigResult::cannot_open;
    case platform::HostRead::too_short: return ConfigResult::read_error;
    case platform::HostRead::done: break;
    }
    // Copied before the version and the fields are checked, so these bytes survive into the next
    // save even when the rest of the file is rejected.
    std::memcpy(job.config.opaque_block.data(), img.data(), opaque_size);
    // Three digits compare as text in the order of their numbers: "299" is old, while "300" and
    // "310" go on to the field checks.
    if (std::memcmp(img.data() + off_version, "300", 3) < 0) {
        apply_default_settings(job);
        return ConfigResult::old_version;
    }
    ColourSchemeBytes bytes;
    std::memcpy(bytes.data(), img.data() + off_scheme, bytes.size());
    const ColourScheme scheme = scheme_from_bytes(bytes);
    // The colours are checked apart from the other fields, since apply_image does not touch them.
    // If either check fails, the defaults replace whatever apply_image had already stored.
    if (!apply_image(job, img) || !scheme_is_legible(scheme)) {
        apply_default_settings(job);
        return ConfigResult::format_error;
    }
    job.settings.colour_scheme = scheme;
    return ConfigResult::done;
}

ConfigResult save_settings(const Job& job) {
    const ConfigFile& config = job.config;
    const std::string file = config_save_path(config);
    // The user's folder is made only when a save really goes there; choosing the path creates
    // nothing.
    if (file == config.user_file && !platform::make_host_folders(config.user_folder))
        return ConfigResult::cannot_create;
    // Noted before the write, because the last line needs to know whether an old file stood there
    // when the save began.
    const bool exists = platform::host_path_exists(file);
    // The old file goes before the new one comes, which a folder that may
    // not be written does not allow.
    const std::string folder = file == config.user_file ? config.user_folder : config.program_folder;
    if (exists && !platform::host_folder_writable(folder)) return ConfigResult::cannot_replace;
    const auto image = settings_image(job.settings, config);
    switch (platform::replace_whole_file(file, image)) {
    case platform::WriteFault::none: return ConfigResult::done;
    case platform::WriteFault::cannot_create: return ConfigResult::cannot_create;
    case platform::WriteFault::write_error: return ConfigResult::write_error;
    case platform::WriteFault::denied: return ConfigResult::cannot_replace;
    case platform::WriteFault::cannot_replace: break;
    }
    // Only a failed replacement gets here. With an old file in place the message is that it could
    // not be deleted; without one, that the new file could not be created.
    return exists ? ConfigResult::cannot_replace : ConfigResult::cannot_create;
}

}  // namespace engine
