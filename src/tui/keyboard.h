#pragma once
// Key reading and the one-line field editor.
#include <cstdint>
#include <string>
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

// The field editor's state between two keys: the text being edited and
// where the cursor stands in it. field_key changes it; draw_field shows it.
struct FieldEditor {
    std::string text;
    int cursor = 0;  // 0..text.size(): the cursor stands before this character
    int max_length = 0;
    bool insert_mode = false;
    // The default text is still untouched: a key that does not keep it
    // (see field_key) empties the text first.
    bool first_key_pending = false;
};

// Where a field stands on the screen and how many of its cells the last
// drawing used; positions are relative to the top window's interior.
struct FieldView {
    int col = 1;
    int row = 1;
    int drawn = 0;
};

// Handles one key; true when the key ends the edit (Enter, Esc, Up, Down).
// The first key of a first-key-delete edit empties the text unless it is
// Enter, Esc, Up, Down, Left, Right, Backspace, Del, Ins, Home, End or
// Ctrl+Del; then the key is handled as usual.
bool field_key(FieldEditor& editor, std::uint16_t key);

// Writes the text at the field's place in the console's current attribute,
// blanks the cells a longer text used before, and puts the cursor at its
// place in the text. Characters the console would act on (CR, LF, BEL, BS)
// are shown as their glyphs.
void draw_field(const FieldEditor& editor, FieldView& view);

// Edits text in place on the screen at the cursor of the top window; the
// caller keeps max_length cells free to the right. Returns the key that
// ended the edit: Enter, Up or Down (text updated) or Esc (text unchanged;
// also when the text is longer than max_length or there is no memory). With
// first_key_delete the default is shown highlighted and a printable first
// key replaces it.
std::uint16_t edit_field(std::string& text, int max_length, bool first_key_delete);
// The same on a NUL-terminated text with room for max_length + 1 bytes.
std::uint16_t edit_field(char* text, int max_length, bool first_key_delete);

}  // namespace tui
