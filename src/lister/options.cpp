/*
 * Joins the DDEFS characters and the command-line arguments into one text, then cuts slash options
 * out of it until no slash is left; the remainder is the file pattern. The text is also the work
 * queue: letters run together, such as /ED, are taken out and appended as /E /D, so they apply
 * after the options already waiting. Rules that depend on the final settings run after the loop.
 */
#include "lister/options.h"

#include <algorithm>

#include "lister/output.h"
#include "platform/ascii.h"
#include "platform/lineconsole.h"

namespace lister {
namespace {

// Leaves mono_mode alone, so a /T survives a later /R. Options apply in order, which means /R
// undoes only what came before it.
void reset_defaults(ListerOptions& opts) {
    opts.column_mode = 4;
    opts.sort_key = sort_name;
    opts.option_flags = 0;
    opts.pause_enabled = true;
}

void append_single_options(std::string& text, std::string_view chars) {
    for (char c : chars) {
        text += '/';
        text += c;
        text += ' ';
    }
}

// False for a token that is not an option.
bool apply_option(std::string_view token, ListerOptions& opts) {
    // The second character exists because parse_options passes on two-character tokens only, and
    // letters are already in upper case.
    switch (token[1]) {
        case 'N': opts.sort_key = sort_name; break;
        case 'E': opts.sort_key = sort_extension; break;
        case 'S': opts.sort_key = sort_size; break;
        case 'D': opts.sort_key = sort_date; break;
        case 'R': reset_defaults(opts); break;
        case 'T': opts.mono_mode = false; break;
        case 'P': opts.pause_enabled = false; break;
        case 'X': opts.option_flags |= flag_executables_only; break;
        case 'K': opts.option_flags |= flag_delete_readme; break;
        case 'F': opts.option_flags |= flag_dirs_with_files; break;
        case ',': opts.option_flags |= flag_kilo_colour; break;
        case 'C': opts.option_flags |= flag_packer_marks; break;
        case 'O': opts.column_mode = 1; break;
        case '2': case '3': case '4': case '6':
            opts.column_mode = static_cast<std::uint8_t>(token[1] - '0');
            break;
        default: return false;
    }
    return true;
}

}  // namespace

ParsedCommand parse_options(std::string_view ddefs, const std::vector<std::string>& args,
                            ListerOptions& opts) {
    // Every DDEFS character becomes a one-character option of its own.
    std::string value = std::string(ddefs) + " /" + " ";
    std::string text;
    // DDEFS goes in front so that the arguments can override it: E3 becomes "/E /3 ". The blanks
    // and the slash in value turn into bare slashes, which the loop skips.
    append_single_options(text, value);
    reset_defaults(opts);
    for (const std::string& arg : args) {
        text += arg;
        text += ' ';
    }
    text = platform::ascii_upper(text);
    std::replace(text.begin(), text.end(), '-', '/');

    ParsedCommand result;
    // Each pass removes the slash it found, and appended letters come back as two-character tokens
    // that are not split again, so the loop ends.
    for (std::size_t slash; (slash = text.find('/')) != std::string::npos;) {
        std::size_t end = text.find(' ', slash);
        if (end == std::string::npos) end = text.size();
        std::string token = text.substr(slash, end - slash);
        // The character in front of the slash goes with the token.
        std::size_t from = slash > 0 ? slash - 1 : slash;
        text.erase(from, end - from);
        std::erase(token, ' ');
        if (token.size() > 2) {
            // Letters run together are handled after everything else.
            append_single_options(text, std::string_view(token).substr(1));
        } else if (token.back() == '/') {
            continue;
        } else if (!apply_option(token, opts)) {
            // Stops at the first unknown option; opts keeps whatever was applied up to then, and
            // the pattern stays empty.
            result.usage = true;
            return result;
        }
    }
    // Both rules need the final values. /E followed by /N ends with the name key and does not set
    // the directory flag, while /C forces three columns even if /6 came later, because only a
    // three-column cell prints the packer marks.
    if (opts.sort_key != sort_name) opts.option_flags |= flag_dirs_with_files;
    if (opts.option_flags & flag_packer_marks) opts.column_mode = 3;
    std::erase(text, ' ');
    result.pattern = text;
    return result;
}

void write_usage_screen() {
    namespace con = platform::lineconsole;
    static constexpr const char* option_lines[] = {
        "   /n    Sort by Name                        /r   Reset Kiro Options",
        "   /e    Sort by Extention                   /,   \"Kilo-Colour\" Filesizes",
        "   /d    Sort by Date",
        "   /s    Sort by Size",
        "   /f    Include Directories in",
        "         sort by name",
        "   /#    Number of columns (2, 3,",
        "         4, or 6) (4 default)",
        "   /o    Optimize Output (Fit to",
        "         screen)",
        "   /p    Turn off screen pause",
        "   /x    List Executable Files",
        "   /c    List Compressed Executables",
        "   /t    Force Colour Output",
    };
    set_colour(15);
    write_line("KIRO 4.82");
    write_line(std::string(34, '~'));
    write_line("USAGE: D [d:][path][filename[.ext]] [options]");
    con::end_line();
    set_colour(7);
    write_line("Options:");
    for (std::string line : option_lines) {
        // The loop variable is a copy, so the padding does not touch the constant table.
        line.resize(78, ' ');
        write_line(line);
    }
    con::end_line();
    con::restore_attribute();
}

}  // namespace lister
