#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Unicode glyph of each code page 437 byte; 0x00 shows as a blank.
extern const std::array<char32_t, 256> cp437_to_unicode;

// UTF-8 text of the glyph of one code page 437 byte.
[[nodiscard]] std::string cp437_to_utf8(unsigned char byte);

// Appends one character to text as UTF-8.
void append_utf8(std::string& text, char32_t u);

// The code page 437 byte that shows the given character, or -1 if none does.
[[nodiscard]] int unicode_to_cp437(char32_t u);

// A document byte of code page 437 as a character: its glyph, except that the
// control bytes (00h-1Fh, 7Fh) stand for themselves, as they do in any text.
extern const std::array<char32_t, 256> cp437_text_chars;

// The byte the printers and the screen show a character with: below 80h the
// character itself (a control byte of the text stays that byte), else its
// code page 437 byte, else the nearest look-alike that code page has (a
// letter without its accent, typographic quotes and dashes as the plain
// ones), else '?'. Never a control byte for a character from 80h up: the PC
// draws pictures there that a printer would take as commands.
[[nodiscard]] unsigned char cp437_lookalike(char32_t u);

// The same for a run of characters, n of them from text into out.
void cp437_lookalikes(const char32_t* text, std::size_t n, unsigned char* out);

// The one character a base and a combining mark compose into (as canonical
// composition makes it), or 0 when they make none.
[[nodiscard]] char32_t compose_accent(char32_t base, char32_t mark);

// False when no combining mark that composes with a base is written in UTF-8
// with this first byte, so that a reader need not decode what follows.
extern const std::array<bool, 256> accent_lead_bytes;
[[nodiscard]] inline bool may_begin_accent(unsigned char utf8_byte) {
    return accent_lead_bytes[utf8_byte];
}

// Decodes one UTF-8 character at the start of text (at most size bytes).
// Returns its length (1 to 4) with the character in u, or 0 when the bytes
// there are not a whole, well-formed character (overlong forms, surrogates
// and values past U+10FFFF included).
[[nodiscard]] int decode_utf8(const unsigned char* text, std::size_t size, char32_t& u);

// A host name (UTF-8) as code page 437: ASCII unchanged, every other
// character its code page 437 byte, or '?' where that code page lacks it.
// Names are matched in this form, so no look-alike stands in: a letter
// beyond ASCII never meets an ASCII one.
// A name that is not valid UTF-8 is taken as code page 437 bytes already.
[[nodiscard]] std::string host_name_to_cp437(std::string_view name);

// A name typed in code page 437 as a UTF-8 host name: ASCII unchanged, bytes
// 80h-FFh as their glyphs.
[[nodiscard]] std::string cp437_name_to_host(std::string_view name);

}  // namespace platform
