#pragma once
// One text in the forms a document takes on this host and on the PC: the
// PC's own form (code page 437, CR LF) and the host's (UTF-8, line feeds
// alone, a byte order mark, mixed line ends). Every form must read, show and
// print exactly as the PC form does.
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace support {

struct TextForm {
    const char* what;
    std::string bytes;
};

// The text as lines of code page 437: accents, box drawing, Greek, a tab, a
// form feed, blank lines, a line longer than the print width, and enough
// lines for a second page.
inline std::vector<std::string> pc_text_lines() {
    std::vector<std::string> lines = {
        "Caf\x82 cr\x8a" "me br\x81l\x82" "e, \xab" " pint, \xe0\xe1\xe3 and \xe6\xea",
        "\xda\xc4\xc4\xc4\xbf  \xb0\xb1\xb2\xdb",
        "\xb3 a \xb3\tafter a tab",
        "\xc0\xc4\xc4\xc4\xd9",
        "",
        std::string(95, '\x8e'),
        "",
        "\x0c" "after a form feed",
    };
    for (int k = 1; k <= 60; ++k) lines.push_back("line " + std::to_string(k) + " \x94\x84\x81");
    return lines;
}

inline std::string joined(const std::vector<std::string>& lines, const char* end) {
    std::string text;
    for (const auto& l : lines) text += l + end;
    return text;
}

// The PC form first; the others are its twins.
inline std::vector<TextForm> text_forms() {
    const std::vector<std::string> pc = pc_text_lines();
    std::vector<std::string> utf8;
    for (const auto& l : pc) utf8.push_back(platform::cp437_name_to_host(l));
    std::string mixed;
    for (std::size_t k = 0; k < pc.size(); ++k) mixed += pc[k] + (k % 2 ? "\r\n" : "\n");
    return {
        {"code page 437 with CR LF", joined(pc, "\r\n")},
        {"UTF-8 with LF", joined(utf8, "\n")},
        {"UTF-8 with a byte order mark and CR LF", "\xef\xbb\xbf" + joined(utf8, "\r\n")},
        {"code page 437 with LF", joined(pc, "\n")},
        {"code page 437 with LF and CR LF mixed", mixed},
    };
}

}  // namespace support
