#pragma once
// The small dialogs every command of foldrex shares: the error box, the
// message that also works before the windows exist, number and file name
// entry and the tab columns dialog.
#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

constexpr std::uint16_t key_esc = 27;

// Opens the centred " Error " box on rows 11 to 14 with text centred on its
// first line; width is set to the text's length plus 4, at least
// least_width. The caller writes the second line and closes the box.
int open_error_box(std::string_view text, int least_width, int& width);

// Error box (" Error ", the message, "Press a key to continue"); returns
// after any key.
void show_error(std::string_view message);
// The error box once the windows exist; before that the same text on the
// console, waiting for a key.
void show_message(std::string_view message);

// Edits value as a decimal field of at most digits (1 to 9) characters at
// column, row of the active window. Returns the key that ended the entry
// (Enter, Up or Down) with value stored, or Esc with value unchanged (also
// when the value does not fit the field).
std::uint16_t enter_number(int column, int row, std::int16_t& value, int digits);

// Asks for the document name (drive switches, wildcard pick list, directory
// moves). 1 when a readable file was chosen and stored as the document
// name, 27 after Esc.
int enter_file_name();

// Menu action: asks for the tab columns (1 to 99). Returns true.
bool set_tab_columns();

// The text when it fits width, else "..." and as much of its end as fits:
// the end of a path names where it leads.
std::string tail_within(std::string_view text, std::size_t width);

// Removes trailing blanks (20h only) in place; returns its argument.
char* trim_trailing_blanks(char* text);
std::string& trim_trailing_blanks(std::string& text);

}  // namespace shell
