#pragma once
// The control characters the suite acts on, named once: the PC's text and
// printer conventions.
#include <cstdint>

namespace platform::control {

inline constexpr std::uint8_t tab = 0x09;
inline constexpr std::uint8_t line_feed = 0x0a;
inline constexpr std::uint8_t form_feed = 0x0c;
inline constexpr std::uint8_t carriage_return = 0x0d;
// DOS's end of a text file.
inline constexpr std::uint8_t dos_end_of_file = 0x1a;
inline constexpr std::uint8_t esc = 0x1b;
// Code page 437's last byte, which old texts used as their end.
inline constexpr std::uint8_t byte_ff = 0xff;

}  // namespace platform::control
