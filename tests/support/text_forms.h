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

// A UTF-8 document of characters code page 437 lacks, or has only among its
// control bytes; its twin in code page 437 with the look-alikes typed; and
// its text as a PDF holds it (UTF-8, accents composed, no-break spaces as
// spaces, '?' for a character its font lacks, no blank before the first
// character drawn).
struct CharacterDocument {
    const char* what;
    std::string utf8;
    std::string pc;
    std::string text;
};

// Each text stands in the middle of the first page, on its last line, and at
// the last column of the line after (its first character there).
inline std::vector<CharacterDocument> character_documents(int lines, int columns) {
    struct Text {
        const char* what;
        std::string utf8, pc, text;
    };
    const Text texts[] = {
        {"typographic punctuation",
         "\u201CSmart quotes\u201D and \u2018single\u2019 \u2014 em \u2013 en \u2026 \u2022 \u00D7 "
         "\u2010\u2011\u2212 \u2033\u2032 \u201E\u201F\u201A",
         "\"Smart quotes\" and 'single' - em - en . \xF9 x --- \"' \"\"'", ""},
        {"no-break spaces", "\u00A0Prix\u00A0: 12\u00A0\u20AC \u2014 premi\u00E8re ligne",
         " Prix : 12 ? - premi\x8are ligne", "Prix : 12 \u20AC \u2014 premi\u00E8re ligne"},
        {"combining accents",
         "e\u0301te\u0301 cre\u0300me bru\u0302le\u0301e Ha\u0304wai\u0308 q\u0303",
         "\x82t\x82 cr\x8Ame br\x96l\x82" "e Hawa\x8B q?",
         "\u00E9t\u00E9 cr\u00E8me br\u00FBl\u00E9" "e H\u0101wa\u00EF q\u0303"},
        {"Cyrillic", "\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440", "??????, ???", ""},
        {"ideographs the font lacks", "\u4E2D\u6587 and \u65E5\u672C", "?? and ??", "?? and ??"},
        {"an emoji and the PC's pictures", "\U0001F600 smile \u263A \u2665 \u266A \u2192 \u2190",
         "? smile ? ? ? ? ?", "? smile \u263A \u2665 \u266A \u2192 \u2190"},
    };
    std::vector<CharacterDocument> out;
    for (const Text& t : texts) {
        CharacterDocument d{t.what, "", "", t.text.empty() ? t.utf8 : t.text};
        for (int k = 1; k <= lines + 12; ++k) {
            std::string u8 = "line " + std::to_string(k), pc = u8;
            if (k == 3 || k == lines) {
                u8 = t.utf8;
                pc = t.pc;
            } else if (k == lines + 1) {
                u8 = std::string(static_cast<std::size_t>(columns - 1), 'x') + t.utf8;
                pc = std::string(static_cast<std::size_t>(columns - 1), 'x') + t.pc;
            }
            d.utf8 += u8 + "\n";
            d.pc += pc + "\r\n";
        }
        out.push_back(d);
    }
    return out;
}

}  // namespace support
