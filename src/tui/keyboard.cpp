#include "tui/keyboard.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/console.h"
#include "platform/screen.h"
#include "tui/window.h"

namespace tui {
namespace {

namespace keys = platform::keys;

// Working state of one edit: the text and where the screen cursor stands
// in it.
struct FieldEditor {
    std::unique_ptr<char[]> buffer;  // also freed when a key read throws
    char* work = nullptr;
    int length = 0;
    int cursor = 0;
    int max_length = 0;
    bool insert_mode = false;
    bool first_key_pending = false;
    CursorShape saved_shape{};
};

// Shows a text character in the field. Control characters that the console
// would act on (CR, LF, BEL, BS) are shown as their glyphs, so the screen
// cursor stays in step with the text.
void echo(char ch) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (c == '\r' || c == '\n' || c == 7 || c == '\b') {
        platform::write_char_attr_at_cursor(c, platform::current_attr());
        platform::goto_xy(platform::where_x() + 1, platform::where_y());
    } else {
        platform::put_char(c);
    }
}

void echo_range(const FieldEditor& e, int from, int to) {
    for (int i = from; i < to; ++i) echo(e.work[i]);
}

void back(int steps) {
    for (int i = 0; i < steps; ++i) platform::put_char('\b');
}

// Blanks the text from the screen, from the end backwards; the cursor must
// stand after the text.
void erase_text(FieldEditor& e) {
    for (int i = 0; i < e.length; ++i) {
        platform::put_char('\b');
        platform::put_char(' ');
        platform::put_char('\b');
    }
    e.work[0] = '\0';
    e.length = e.cursor = 0;
}

// Writes the text from the cursor on and a blank over the old last cell,
// then puts the cursor back.
void redraw_tail(const FieldEditor& e) {
    echo_range(e, e.cursor, e.length);
    platform::put_char(' ');
    back(e.length - e.cursor + 1);
}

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

void type_char(FieldEditor& e, char ch) {
    if (e.insert_mode) {
        if (e.length >= e.max_length) return;
        std::memmove(e.work + e.cursor + 1, e.work + e.cursor, static_cast<std::size_t>(e.length - e.cursor + 1));
        e.work[e.cursor] = ch;
        ++e.length;
        echo_range(e, e.cursor, e.length);
        ++e.cursor;
        back(e.length - e.cursor);
    } else {
        if (e.cursor >= e.max_length) return;
        e.work[e.cursor] = ch;
        echo(ch);
        ++e.cursor;
        if (e.cursor > e.length) {
            e.length = e.cursor;
            e.work[e.length] = '\0';
        }
    }
}

}  // namespace

std::uint16_t read_key() { return platform::read_key(); }

char upper_key(std::uint16_t key) {
    if (key >= 256) return 0;
    const char c = static_cast<char>(key);
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char ask_key(std::string_view letters) {
    std::string allowed(letters);
    for (char& c : allowed) c = upper_key(static_cast<unsigned char>(c));
    for (;;) {
        const char c = upper_key(read_key());
        if (c != 0 && allowed.find(c) != std::string::npos) return c;
    }
}

std::uint16_t edit_field(char* text, int max_length, bool first_key_delete) {
    const int start_length = static_cast<int>(std::strlen(text));
    if (start_length > max_length) return keys::esc;
    FieldEditor e;
    e.buffer.reset(new (std::nothrow) char[static_cast<std::size_t>(max_length) + 1]);
    if (!e.buffer) return keys::esc;
    e.work = e.buffer.get();
    std::memcpy(e.work, text, static_cast<std::size_t>(start_length) + 1);
    e.length = start_length;
    e.max_length = max_length;

    read_cursor_shape(e.saved_shape);
    set_cursor_kind(2);
    e.first_key_pending = first_key_delete;
    if (e.first_key_pending) highlight_text();
    echo_range(e, 0, e.length);
    e.cursor = e.length;

    for (;;) {
        const std::uint16_t key = read_key();
        if (e.first_key_pending) {
            e.first_key_pending = false;
            normal_text();
            if (keeps_default(key)) {
                back(e.cursor);
                echo_range(e, 0, e.length);
                e.cursor = e.length;
            } else {
                erase_text(e);
            }
        }
        switch (key) {
        case keys::enter:
        case keys::esc:
        case keys::up:
        case keys::down:
            write_cursor_shape(e.saved_shape);
            if (key != keys::esc) std::memcpy(text, e.work, static_cast<std::size_t>(e.length) + 1);
            return key;
        case keys::backspace:
            if (e.cursor > 0) {
                std::memmove(e.work + e.cursor - 1, e.work + e.cursor,
                             static_cast<std::size_t>(e.length - e.cursor + 1));
                --e.length;
                --e.cursor;
                platform::put_char('\b');
                redraw_tail(e);
            }
            break;
        case keys::del:
            if (e.cursor < e.length) {
                std::memmove(e.work + e.cursor, e.work + e.cursor + 1,
                             static_cast<std::size_t>(e.length - e.cursor));
                --e.length;
                redraw_tail(e);
            }
            break;
        case keys::ins:
            e.insert_mode = !e.insert_mode;
            set_cursor_kind(e.insert_mode ? 3 : 2);
            break;
        case keys::left:
            if (e.cursor > 0) {
                platform::put_char('\b');
                --e.cursor;
            }
            break;
        case keys::right:
            if (e.cursor < e.length) {
                echo(e.work[e.cursor]);
                ++e.cursor;
            }
            break;
        case keys::home:
            back(e.cursor);
            e.cursor = 0;
            break;
        case keys::end:
            echo_range(e, e.cursor, e.length);
            e.cursor = e.length;
            break;
        case keys::ctrl_del:
            echo_range(e, e.cursor, e.length);
            e.cursor = e.length;
            erase_text(e);
            break;
        default:
            if (key < 256) type_char(e, static_cast<char>(key));
            break;
        }
    }
}

}  // namespace tui
