#pragma once
#include <array>
#include <string>

namespace platform {

// Unicode glyph of each code page 437 byte; 0x00 shows as a blank.
extern const std::array<char32_t, 256> cp437_to_unicode;

// UTF-8 text of the glyph of one code page 437 byte.
std::string cp437_to_utf8(unsigned char byte);

// The code page 437 byte that shows the given character, or -1 if none does.
int unicode_to_cp437(char32_t u);

}  // namespace platform
