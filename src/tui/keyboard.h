#pragma once
// Key reading and the one-line field editor.
#include <cstdint>
#include <string_view>

#include "platform/keys.h"

namespace tui {

// The next key: a character's code, or an extended key's scan code x 256.
std::uint16_t read_key();

// A key's character with a-z in upper case; 0 for an extended key, which
// matches no letter or digit.
char upper_key(std::uint16_t key);

// Waits for a key that is one of the letters (compared in upper case, so
// "YN" accepts y, Y, n and N) and returns that letter in upper case.
char ask_key(std::string_view letters);

// Edits text (NUL-terminated, room for max_length + 1 bytes) in place on the
// screen at the cursor of the top window. Returns the key that ended the
// edit: Enter, Up or Down (text updated) or Esc (text unchanged; also when
// the text is longer than max_length or there is no memory). With
// first_key_delete a printable first key replaces the default text.
std::uint16_t edit_field(char* text, int max_length, bool first_key_delete);

}  // namespace tui
