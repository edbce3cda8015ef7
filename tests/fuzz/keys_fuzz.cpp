// Any key sequence into the field editor and the pull-down menu engine: the
// edited text never grows past its maximum, a refused or cancelled edit
// leaves the text alone, every menu ends on Esc, and the window stack is as
// it was afterwards.
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "tui/keyboard.h"
#include "tui/menu.h"
#include "tui/window.h"

namespace {

namespace keys = platform::keys;

// Bytes F0-FF stand for the keys that edit or move; the rest are typed.
constexpr std::uint16_t special_keys[16] = {
    keys::enter, keys::esc,  keys::up,  keys::down,     keys::left, keys::right,
    keys::backspace, keys::del, keys::ins, keys::home, keys::end, keys::ctrl_del,
    keys::f1,    keys::pgup, 0x00ff,    keys::alt_letter('B')};

void push_keys(const std::string& bytes) {
    platform::headless_keys().clear();
    for (unsigned char b : bytes) platform::headless_push_key(b >= 0xf0 ? special_keys[b - 0xf0] : b);
}

// Edits a copy of text in the top window and checks what the editor may do.
void edit_and_check(const std::string& text, int max_length, bool first_key_delete) {
    std::vector<char> field(std::max<std::size_t>(text.size(), static_cast<std::size_t>(max_length)) + 1);
    std::memcpy(field.data(), text.c_str(), text.size() + 1);
    const std::uint16_t key = tui::edit_field(field.data(), max_length, first_key_delete);
    fuzz::check(key == keys::enter || key == keys::esc || key == keys::up || key == keys::down,
                "edit ended on another key");
    const std::size_t length = std::strlen(field.data());
    if (static_cast<int>(text.size()) > max_length || key == keys::esc)
        fuzz::check(field.data() == text, "a refused or cancelled edit changed the text");
    else
        fuzz::check(length <= static_cast<std::size_t>(max_length), "text longer than its maximum");
}

bool keep_going() { return true; }
bool leave() { return false; }
bool edit_in_dialog() {
    const std::int16_t w = tui::open_window(20, 8, 60, 12, 15, 1, 2, 14, 1, " Name ");
    if (w < 0) return true;
    platform::goto_xy(2, 2);
    edit_and_check("default", 12, true);
    tui::close_window(w);
    return true;
}

const tui::MenuItem inner_items[] = {{"Alpha ", 0, keep_going}, {"Beta  ", 0, leave}};
const tui::DropDown inner_drops[] = {{2, "Inner", 0, inner_items}};
std::uint8_t fg = 15, bg = 1, border_fg = 14, border_bg = 1, highlight = 12;

bool nested_menu() {
    const tui::PullDownMenu inner{1, inner_drops, nullptr};
    tui::run_menu(inner, fg, bg, border_fg, border_bg, highlight, 10, 6, 70);
    return true;
}

const tui::MenuItem file_items[] = {
    {"Open   ", 0, edit_in_dialog}, {"Save   ", 0, keep_going}, {"Quit   ", 0, leave}};
const tui::MenuItem edit_items[] = {{"Undo", 0, keep_going}, {"Menu", 0, nested_menu}};
const tui::MenuItem long_items[] = {
    {"A rather long item text    ", 2, keep_going}, {"2 digits   first          ", 0, keep_going},
    {"Name again                 ", 0, edit_in_dialog}};
const tui::DropDown drops[] = {
    {3, "File", 0, file_items}, {2, "Edit", 0, edit_items}, {3, "Beyond", 0, long_items}};

void run_menu_and_check(fuzz::Input& in) {
    fg = in.byte() & 15, bg = in.byte() & 7, highlight = in.byte() & 15;
    // Places where every window of the menu can open (the engine reports
    // only a bar or first drop-down that does not fit sideways).
    const int left = 1 + in.byte() % 30, top = 1 + in.byte() % 19;
    const int right = 31 + in.byte() % 50;
    push_keys(in.rest());
    // Enough Esc keys to leave a dialog, the nested menu and the menu.
    for (int i = 0; i < 8; ++i) platform::headless_push_key(keys::esc);
    const tui::PullDownMenu menu{3, drops, nullptr};
    std::int16_t result = 0;
    try {
        result = tui::run_menu(menu, fg, bg, border_fg, border_bg, highlight, left, top, right);
    } catch (const platform::NoMoreKeys&) {
        fuzz::fail("a menu did not end on Esc");
    }
    fuzz::check(result == 27 || result == 1 || result == -1, "menu result");
}

void edit_field_and_check(fuzz::Input& in) {
    const int max_length = in.byte() % 80;
    const bool first_key_delete = in.flag();
    const int left = 1 + in.byte() % 60, top = 1 + in.byte() % 20;
    const int right = std::min(80, left + 2 + in.byte() % 60), bottom = std::min(25, top + 2 + in.byte() % 4);
    const std::int16_t w = tui::open_window(left, top, right, bottom, 7, 0, in.byte() % 4, 7, 0, "");
    platform::goto_xy(1 + in.byte() % 40, 1);
    std::string text;
    for (int n = in.byte() % 84; n > 0; --n) text += static_cast<char>(in.byte() | 0x20);
    const fuzz::WindowStack before = fuzz::window_stack();
    push_keys(in.rest());
    platform::headless_push_key(keys::enter);
    edit_and_check(text, max_length, first_key_delete);
    fuzz::check_same(before, fuzz::window_stack(), "the editor changed the window stack");
    if (w > 0) tui::close_window(w);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 2048) return -1;
    tui::release_windows();
    platform::start_headless();
    tui::init_windows(10);
    tui::open_window(1, 1, 80, 25, 7, 1, 2, 7, 1, " Main ");
    tui::put_string_at(2, 3, "underneath");
    fuzz::Input in(data, size);
    const fuzz::WindowStack before = fuzz::window_stack();
    if (in.flag())
        run_menu_and_check(in);
    else
        edit_field_and_check(in);
    fuzz::check_same(before, fuzz::window_stack(), "windows left open or changed");
    return 0;
}
