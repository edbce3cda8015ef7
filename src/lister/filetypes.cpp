/*
 * Chooses the colour of a listed entry and recognises packed programs by byte strings near the
 * start of the file. Attributes give a base colour, which a table of extension and name rules may
 * override; the COM rule also depends on the pas_absent flag set by the scan. compression_mark
 * rebuilds the DOS name from the display name, reads the start of the file and writes a mark of
 * fixed width.
 */
#include "lister/filetypes.h"

#include <algorithm>
#include <initializer_list>

#include "lister/entries.h"
#include "lister/output.h"
#include "platform/dos.h"

namespace lister {

namespace {

// Whole-string comparison, so list items must carry the padding of the extension column, as "C  "
// does.
bool any_of(std::string_view ext, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), ext) != list.end();
}

// The colour of the first rule the extension or the name matches, or -1.
int rule_colour(std::string_view ext, std::string_view name, bool pas_absent) {
    // The first match wins, so order matters: README.BAK gets 131 here and never reaches the READ
    // rule at the end. ext must hold at least two characters, because ext[0] and ext[1] are read
    // unchecked.
    if (ext == "EXE") return 11;
    if (ext == "COM") return pas_absent ? 10 : 11;
    if (any_of(ext, {"STM", "VOC", "MUS", "SND", "ROL"})) return 2;
    if (any_of(ext, {"GIF", "PIC", "WPG", "TIF", "BMP", "PCX", "MAC", "IFF"})) return 4;
    if (any_of(ext, {"BAT", "BTM"})) return 12;
    if (ext.substr(0, 2) == "DB") return 6;
    if (ext[0] == 'W' && (ext[1] == 'K' || ext[1] == 'Q')) return 13;
    if (ext == "PAS") return 10;
    if (any_of(ext, {"TPU", "TPL"})) return 2;
    if (any_of(ext, {"DOC", "TXT", "NFO"})) return 15;
    if (ext == "BAK") return 131;
    if (name == "README   ROS" || name == "README...ROS") return 143;
    if (any_of(ext, {"C  ", "CPP"})) return 13;
    if (ext == "OBJ") return 5;
    if (any_of(ext, {"H  ", "BAS", "ASM"})) return 3;
    if (any_of(ext, {"ZIP", "ICE", "ARC", "LZH", "ARJ", "ZOO", "PAK"})) return 14;
    if (name.find("READ") != std::string_view::npos) return 15;
    return -1;
}

constexpr unsigned char diet_exe[] = {0x00, 0xFC, 0x06, 0x1E, 0x0E, 0x8C,
                                      0xC8, 0x01, 0x06, 0x38, 0x01, 0xBA};
constexpr unsigned char diet_com[] = {0xFD, 0xF3, 0xA5, 0xFC, 0x8B, 0xF7, 0xBF, 0x00,
                                      0x01, 0xAD, 0xAD, 0x8B, 0xE8, 0xB2, 0x10, 0xE9};
constexpr unsigned char tiny_exe[] = {
    0xB4, 0x40, 0xBB, 0x02, 0x00, 0x8B, 0x4C, 0x0A, 0x8B, 0x54, 0x08, 0x03, 0xD6, 0xCD,
    0x21, 0xB8, 0xFF, 0x4C, 0xCD, 0x21, 0xEB, 0xEA, 0x83, 0xEC, 0x10, 0x83, 0xE4, 0xE0,
    0x8B, 0xEC, 0x50, 0xBE, 0x05, 0x01, 0x03, 0x36, 0x01, 0x01, 0x8C, 0xD2, 0x8C, 0xD8,
    0x03, 0x44, 0x0C, 0x33, 0xC2, 0x75, 0xCF, 0xFC, 0x8E, 0xC2, 0x33, 0xFF, 0xBB, 0x21,
    0x10, 0x33, 0xD2, 0x8B, 0xC2, 0xB9, 0x08, 0x00, 0xD1, 0xE0};

template <std::size_t N>
constexpr std::string_view bytes_of(const unsigned char (&b)[N]) {
    // The length comes from the array, so zero bytes stay part of the pattern; a plain C string
    // would end at the first one.
    return std::string_view(reinterpret_cast<const char*>(b), N);
}

struct Signature {
    // The view does not own its bytes; they must outlive the table, as the literals and constant
    // arrays here do.
    std::string_view bytes;
    const char* mark;
};

const Signature exe_signatures[] = {
    {"PKLITE", " PKLT "},
    {"LZ91", " LZ91 "},
    {bytes_of(diet_exe), " DIET "},
    {bytes_of(tiny_exe), " TINY "},
};
const Signature com_signatures[] = {
    {"PKLITE", " PKLT "},
    {bytes_of(diet_com), " DIET "},
};

}  // namespace

// Besides choosing a colour, this sets a directory's size to -1, which total_size then skips.
// Hidden overrides the directory colour, and a matching rule overrides both: a hidden ZIP file
// goes from 8 to 14.
int entry_colour(DirEntry& e, bool pas_absent) {
    int colour = 7;
    if (e.attribute & platform::dos::attr_directory) {
        colour = 9;
        e.size = -1;
    }
    if (e.attribute & platform::dos::attr_hidden) colour = 8;
    // Exactly archive, directory and hidden: no further rule.
    constexpr unsigned hidden_archived_directory =
        platform::dos::attr_archive | platform::dos::attr_directory | platform::dos::attr_hidden;
    if (e.attribute == hidden_archived_directory) {
        e.size = -1;
        return 8;
    }
    int rule = rule_colour(extension_of(e), e.display_name, pas_absent);
    return rule >= 0 ? rule : colour;
}

void classify_entry(DirEntry& e) { set_colour(entry_colour(e, run_state.pas_absent)); }

// Finds a signature at any offset; the earlier table row wins if several match. With no match, or
// no bytes, it returns six blanks, as wide as the marks, so columns stay aligned.
std::string packer_mark(std::string_view bytes, bool is_exe) {
    auto check = [&](const auto& table) -> std::string {
        for (const Signature& s : table)
            if (bytes.find(s.bytes) != std::string_view::npos) return s.mark;
        return "      ";
    };
    return is_exe ? check(exe_signatures) : check(com_signatures);
}

std::string dos_name_of(const DirEntry& e) {
    std::string name;
    for (char c : std::string_view(e.display_name).substr(0, 8))
        if (c != ' ') name += c;
    // Added even without an extension, so "README" becomes "README.".
    name += '.';
    for (char c : extension_of(e))
        if (c != ' ') name += c;
    return name;
}

void compression_mark(const DirEntry& e) {
    std::string_view ext = extension_of(e);
    if (ext != "EXE" && ext != "COM") {
        write_text("      ");
        return;
    }
    set_colour(12);
    // At most 255 bytes are read: a size of 100 asks for 100, 5000 for 255, and -1 for none.
    const auto n = static_cast<std::size_t>(std::clamp<std::int64_t>(e.size, 0, 255));
    std::string bytes;
    const bool read_ok = platform::dos::read_file_start(dos_name_of(e), n, bytes) == platform::dos::ok;
    write_text(read_ok ? packer_mark(bytes, ext == "EXE") : "      ");
}

}  // namespace lister
