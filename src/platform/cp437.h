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

// The code page 437 byte that shows the given character, or -1 if none does.
[[nodiscard]] int unicode_to_cp437(char32_t u);

// Decodes one UTF-8 character at the start of text (at most size bytes).
// Returns its length (1 to 4) with the character in u, or 0 when the bytes
// there are not a whole, well-formed character (overlong forms, surrogates
// and values past U+10FFFF included).
[[nodiscard]] int decode_utf8(const unsigned char* text, std::size_t size, char32_t& u);

// A host name (UTF-8) as code page 437: ASCII unchanged, every other
// character its code page 437 byte, or '?' where that code page lacks it.
// A name that is not valid UTF-8 is taken as code page 437 bytes already.
[[nodiscard]] std::string host_name_to_cp437(std::string_view name);

// A name typed in code page 437 as a UTF-8 host name: ASCII unchanged, bytes
// 80h-FFh as their glyphs.
[[nodiscard]] std::string cp437_name_to_host(std::string_view name);

}  // namespace platform
