#pragma once
// PC key codes: a key that gives a character returns its code, an extended
// key its scan code times 256.
#include <cstdint>

#include "platform/ascii.h"
#include "platform/control_chars.h"

namespace platform::keys {

constexpr std::uint16_t backspace = 8;
constexpr std::uint16_t tab = control::tab;
constexpr std::uint16_t enter = control::carriage_return;
constexpr std::uint16_t esc = control::esc;
// Ctrl+@ (NUL): the PC's 0300h, since a plain 0 would read as "no key".
constexpr std::uint16_t ctrl_at = 0x0300;
// A typed character that code page 437 lacks, for a program that refuses it
// aloud (report_foreign_characters); no PC key has this scan code.
constexpr std::uint16_t foreign_character = 0xFE00;
constexpr std::uint16_t shift_tab = 0x0F00;

constexpr std::uint16_t f1 = 0x3B00;
constexpr std::uint16_t f2 = 0x3C00;
constexpr std::uint16_t f3 = 0x3D00;
constexpr std::uint16_t f4 = 0x3E00;
constexpr std::uint16_t f5 = 0x3F00;
constexpr std::uint16_t f6 = 0x4000;
constexpr std::uint16_t f7 = 0x4100;
constexpr std::uint16_t f8 = 0x4200;
constexpr std::uint16_t f9 = 0x4300;
constexpr std::uint16_t f10 = 0x4400;
constexpr std::uint16_t f11 = 0x8500;
constexpr std::uint16_t f12 = 0x8600;
constexpr std::uint16_t home = 0x4700;
constexpr std::uint16_t up = 0x4800;
constexpr std::uint16_t pgup = 0x4900;
constexpr std::uint16_t left = 0x4B00;
constexpr std::uint16_t keypad_centre = 0x4C00;  // keypad 5 without Num Lock
constexpr std::uint16_t right = 0x4D00;
constexpr std::uint16_t end = 0x4F00;
constexpr std::uint16_t down = 0x5000;
constexpr std::uint16_t pgdn = 0x5100;
constexpr std::uint16_t ins = 0x5200;
constexpr std::uint16_t del = 0x5300;
constexpr std::uint16_t ctrl_left = 0x7300;
constexpr std::uint16_t ctrl_right = 0x7400;
constexpr std::uint16_t ctrl_end = 0x7500;
constexpr std::uint16_t ctrl_pgdn = 0x7600;
constexpr std::uint16_t ctrl_home = 0x7700;
constexpr std::uint16_t ctrl_pgup = 0x8400;
constexpr std::uint16_t ctrl_up = 0x8D00;
constexpr std::uint16_t ctrl_down = 0x9100;
constexpr std::uint16_t ctrl_ins = 0x9200;
constexpr std::uint16_t ctrl_del = 0x9300;

// Alt plus a letter A-Z (either case); 0 for anything else.
[[nodiscard]] constexpr std::uint16_t alt_letter(char c) {
    constexpr std::uint8_t scan[26] = {
        0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
        0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
    };
    c = ascii_upper(c);
    if (c < 'A' || c > 'Z') return 0;
    return static_cast<std::uint16_t>(scan[c - 'A'] << 8);
}

}  // namespace platform::keys
