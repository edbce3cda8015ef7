/*
 * Reads keys and edits one line of text in place. field_key changes a FieldEditor without touching
 * the screen, draw_field shows the state, and edit_field runs the two in a loop until a key ends
 * the edit. The work is done on a copy, which goes back to the caller's text only when the ending
 * key is not Esc. The editing steps keep the cursor within the text and stop typing at max_length.
 */
#include "tui/keyboard.h"

#include <cstring>
#include <new>

#include "platform/ascii.h"
#include "platform/console.h"
#include "platform/screen.h"
#include "tui/window.h"

namespace tui {
namespace {

namespace keys = platform::keys;

// Shows a text character at the cursor and steps past it. Control
// characters that the console would act on are written as glyphs, so the
// screen cursor stays in step with the text.
void echo(char ch) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (c == '\r' || c == '\n' || c == 7 || c == '\b') {
        // This write leaves the cursor where it is, so the step to the next column is made by
        // hand.
        platform::write_char_attr_at_cursor(c, platform::current_attr());
        platform::goto_xy(platform::where_x() + 1, platform::where_y());
    } else {
        platform::put_char(c);
    }
}

// Asked for the first key only. A key outside this list empties the default even if it types
// nothing itself, such as an extended key that field_key has no case for.
bool keeps_default(std::uint16_t key) {
    switch (key) {
    case keys::enter: case keys::esc: case keys::up: case keys::down: case keys::left:
    case keys::right: case keys::backspace: case keys::del: case keys::ins: case keys::home:
    case keys::end: case keys::ctrl_del:
        return true;
    default:
        return false;
    }
}

int length_of(const FieldEditor& e) { return static_cast<int>(e.text.size()); }

// Insert mode is limited by the text's length, overwrite mode by the cursor. In a full field of 8
// with the cursor at 3, an insertion is refused but overwriting still works. A refused character
// leaves the cursor alone.
void type_char(FieldEditor& e, char ch) {
    const auto at = static_cast<std::size_t>(e.cursor);
    if (e.insert_mode) {
        if (length_of(e) >= e.max_length) return;
        e.text.insert(at, 1, ch);
    } else {
        if (e.cursor >= e.max_length) return;
        if (e.cursor < length_of(e))
            e.text[at] = ch;
        else
            e.text.push_back(ch);
    }
    ++e.cursor;
}

}  // namespace

std::uint16_t read_key() { return platform::read_key(); }

char upper_key(std::uint16_t key) {
    // An extended key has to be caught before the cast, which would keep its low byte and could
    // turn it into an ordinary character.
    if (key >= 256) return 0;
    return platform::ascii_upper(static_cast<char>(key));
}

char ask_key(std::string_view letters) {
    const std::string allowed = platform::ascii_upper(letters);
    for (;;) {
        const char c = upper_key(read_key());
        if (c != 0 && allowed.find(c) != std::string::npos) return c;
    }
}

bool field_key(FieldEditor& e, std::uint16_t key) {
    // The flag falls with the first key, and that key still goes through the switch below: typing
    // x over a default "abc" leaves "x" with the cursor at 1.
    if (e.first_key_pending) {
        e.first_key_pending = false;
        if (keeps_default(key)) {
            e.cursor = length_of(e);
        } else {
            e.text.clear();
            e.cursor = 0;
        }
    }
    switch (key) {
    case keys::enter:
    case keys::esc:
    case keys::up:
    case keys::down:
        return true;
    case keys::backspace:
        // The cursor steps back first and the character it then stands before is removed: "abc"
        // with cursor 2 becomes "ac" with cursor 1.
        if (e.cursor > 0) e.text.erase(static_cast<std::size_t>(--e.cursor), 1);
        break;
    case keys::del:
        if (e.cursor < length_of(e)) e.text.erase(static_cast<std::size_t>(e.cursor), 1);
        break;
    case keys::ins: e.insert_mode = !e.insert_mode; break;
    case keys::left:
        if (e.cursor > 0) --e.cursor;
        break;
    case keys::right:
        if (e.cursor < length_of(e)) ++e.cursor;
        break;
    case keys::home: e.cursor = 0; break;
    case keys::end: e.cursor = length_of(e); break;
    case keys::ctrl_del:
        e.text.clear();
        e.cursor = 0;
        break;
    default:
        // Other extended keys do nothing; anything below 256, control
        // characters such as Tab included, is typed.
        if (key < 256) type_char(e, static_cast<char>(key));
        break;
    }
    return false;
}

void draw_field(const FieldEditor& e, FieldView& view) {
    platform::goto_xy(view.col, view.row);
    for (char ch : e.text) echo(ch);
    // If the last drawing used 8 cells and the text now has 5, three blanks wipe the rest.
    for (int i = length_of(e); i < view.drawn; ++i) platform::put_char(' ');
    view.drawn = length_of(e);
    platform::goto_xy(view.col + e.cursor, view.row);
}

std::uint16_t edit_field(std::string& text, int max_length, bool first_key_delete) {
    // Refused before the screen or the cursor shape is touched, so there is nothing to put back.
    if (static_cast<int>(text.size()) > max_length) return keys::esc;
    FieldEditor e;
    try {
        // Room for the longest allowed text is taken now, where a failure can still be reported as
        // Esc before anything is drawn.
        e.text.reserve(static_cast<std::size_t>(max_length));
        e.text = text;
    } catch (const std::bad_alloc&) {
        return keys::esc;
    }
    e.cursor = length_of(e);
    e.max_length = max_length;
    e.first_key_pending = first_key_delete;
    // The field starts at the current cursor position; with drawn at 0 the first drawing blanks
    // nothing.
    FieldView view{platform::where_x(), platform::where_y(), 0};

    CursorShape saved_shape;
    read_cursor_shape(saved_shape);
    set_cursor_kind(CursorKind::normal);
    if (e.first_key_pending) highlight_text();
    draw_field(e, view);
    for (;;) {
        const std::uint16_t key = read_key();
        // Both flags are noted before field_key, which may change them; the comparison afterwards
        // decides on colour and cursor shape.
        const bool was_pending = e.first_key_pending;
        const bool was_insert = e.insert_mode;
        const bool done = field_key(e, key);
        // The default leaves its highlight whatever the first key was.
        if (was_pending) normal_text();
        if (e.insert_mode != was_insert)
            set_cursor_kind(e.insert_mode ? CursorKind::large : CursorKind::normal);
        // The ending key is drawn too, so the field is left in normal colours even when the first
        // key ends the edit.
        draw_field(e, view);
        if (done) {
            write_cursor_shape(saved_shape);
            if (key != keys::esc) text = e.text;
            return key;
        }
    }
}

std::uint16_t edit_field(char* text, int max_length, bool first_key_delete) {
    if (static_cast<int>(std::strlen(text)) > max_length) return keys::esc;
    std::string edited;
    try {
        edited = text;
    } catch (const std::bad_alloc&) {
        return keys::esc;
    }
    const std::uint16_t key = edit_field(edited, max_length, first_key_delete);
    // The extra byte is the terminating NUL. The editor holds at most max_length characters, so
    // this fits the room the caller has to provide.
    if (key != keys::esc) std::memcpy(text, edited.c_str(), edited.size() + 1);
    return key;
}

}  // namespace tui
