/*
 * Drives the one-line field editor and the single-letter prompt with queued keys on a headless
 * screen. A test queues its keys first, then calls the editor, which reads them until an ending
 * key; the returned key, the text, the cells and the cursor are then compared. When the queue runs
 * dry, NoMoreKeys is thrown in mid-edit, and several tests use that to look at the screen while
 * the editor is still waiting. The key handler is also tested alone, on its state struct.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/screen.h"

#include "platform/keys.h"
#include "tui/keyboard.h"
#include "tui_fixture.h"

using namespace tui;
namespace keys = platform::keys;
using platform::Cell;
using platform::cell_at;

namespace {

// The field starts at column 10 of row 5 in a window of white on blue, whose
// highlight is bright white on light grey.
constexpr std::uint8_t normal = 0x17;
// This is 0x17 with the two colours exchanged and the foreground brightened: 7 becomes the
// background and 1 + 8 = 9 the foreground.
constexpr std::uint8_t highlighted = 0x79;

class Editor : public TuiTest {
protected:
    void SetUp() override {
        // The base class must come first: it releases the old window table and starts the headless
        // screen that init and open_window then use. The window has no border and fills the
        // screen, so window and screen coordinates are the same.
        TuiTest::SetUp();
        init();
        open_window(1, 1, 80, 25, 7, 1, BorderKind::none, 7, 1, "");
    }
    // Runs the editor on text with the keys; the result key, the text in buf.
    std::uint16_t edit(const char* text, int max, bool first, std::initializer_list<std::uint16_t> ks) {
        buf = text;
        // The field begins at the cursor, so the position has to be set before the call.
        platform::goto_xy(10, 5);
        support::push_keys(ks);
        return edit_field(buf, max, first);
    }
    // Reads ten cells, two more than the limit of 8 used with it, so that output past the field
    // would show.
    std::string field() { return row_text(5, 10, 19); }
    std::string buf;
};

}  // namespace

TEST_F(Editor, FirstKeyDeleteAndEditing) {
    struct Case {
        const char* text;
        bool first;
        std::initializer_list<std::uint16_t> ks;
        const char* result;
        const char* screen;
        int cursor_col;
    };
    // cursor_col is 10 plus the index in the text. For "abcd" the cursor starts at index 4, two
    // lefts take it to 2, and backspace removes the b and leaves it at 1, hence column 11.
    const Case cases[] = {
        // A printable first key replaces the default; a cursor key keeps it.
        {"abc", true, {'x', keys::enter}, "x", "x         ", 11},
        {"abc", true, {keys::left, keys::enter}, "abc", "abc       ", 12},
        {"abc", true, {keys::f1, keys::enter}, "", "          ", 10},
        {"abc", true, {keys::tab, keys::enter}, "\t", "\t         ", 11},
        {"abc", true, {keys::ins, 'z', keys::enter}, "abcz", "abcz      ", 14},
        {"abc", false, {'x', keys::enter}, "abcx", "abcx      ", 14},
        // Overwrite and insert in the middle.
        {"abc", false, {keys::home, 'x', keys::enter}, "xbc", "xbc       ", 11},
        {"abc", false, {keys::home, keys::ins, 'x', keys::enter}, "xabc", "xabc      ", 11},
        // Backspace inside the text blanks the old last cell.
        {"abcd", false, {keys::left, keys::left, keys::backspace, keys::enter}, "acd", "acd       ", 11},
        // Nothing to delete at either end.
        {"abcd", false, {keys::del, keys::home, keys::backspace, keys::enter}, "abcd", "abcd      ", 10},
        // Del on the second of four, then End stops after the new last one.
        {"abcd", false, {keys::home, keys::right, keys::del, keys::end, keys::enter}, "acd", "acd       ", 13},
        {"abcd", false, {keys::home, keys::right, keys::del, keys::enter}, "acd", "acd       ", 11},
        // Ctrl+Del empties the field from anywhere.
        {"abcd", false, {keys::home, keys::right, keys::ctrl_del, keys::enter}, "", "          ", 10},
        {"abcd", false, {keys::ctrl_del, 'q', keys::enter}, "q", "q         ", 11},
        // A full field takes no more characters, in either mode.
        {"abcdefgh", false, {'x', keys::enter}, "abcdefgh", "abcdefgh  ", 18},
        {"abcdefgh", false, {keys::home, keys::ins, 'x', keys::right, 'y', keys::enter}, "abcdefgh", "abcdefgh  ", 11},
        // Other extended keys do nothing.
        {"ab", false, {keys::f2, keys::pgdn, keys::ctrl_right, keys::enter}, "ab", "ab        ", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " -> " + c.result);
        platform::set_attr(normal);
        // An argument of 0 clears the window in the current attribute, so cells left by the
        // previous case cannot satisfy this one.
        scroll_window(0);
        EXPECT_EQ(edit(c.text, 8, c.first, c.ks), keys::enter);
        EXPECT_EQ(buf, c.result);
        EXPECT_EQ(field(), c.screen);
        EXPECT_EQ(platform::cursor_screen_col(), c.cursor_col);
        EXPECT_EQ(platform::current_attr(), normal);
        // An empty queue shows that the final Enter ended the edit and not an earlier key.
        EXPECT_TRUE(platform::headless_keys().empty());
    }
}

TEST_F(Editor, DefaultIsHighlightedUntilTheFirstKey) {
    // With no keys queued the editor draws the default and throws at its first read, which leaves
    // the highlighted state on the screen.
    EXPECT_THROW(edit("abc", 8, true, {}), platform::NoMoreKeys);
    for (int c = 10; c <= 12; ++c) EXPECT_EQ(cell_at(c, 5).attr, highlighted);
    EXPECT_EQ(platform::cursor_screen_col(), 13);

    EXPECT_THROW(edit("abc", 8, true, {keys::left}), platform::NoMoreKeys);
    for (int c = 10; c <= 12; ++c) EXPECT_EQ(cell_at(c, 5).attr, normal);
    EXPECT_EQ(field(), "abc       ");
    EXPECT_EQ(platform::cursor_screen_col(), 12);
}

TEST_F(Editor, EndingKeys) {
    // Up and Down end the edit and keep the changes, as Enter does. Esc brings back the text from
    // before the edit, even after Ctrl+Del.
    EXPECT_EQ(edit("abc", 8, false, {keys::backspace, 'x', keys::up}), keys::up);
    EXPECT_EQ(buf, "abx");
    EXPECT_EQ(edit("abc", 8, false, {'d', keys::down}), keys::down);
    EXPECT_EQ(buf, "abcd");
    EXPECT_EQ(edit("abc", 8, false, {keys::ctrl_del, 'x', keys::esc}), keys::esc);
    EXPECT_EQ(buf, "abc");
}

TEST_F(Editor, TextLongerThanTheFieldEndsAtOnce) {
    const Screen blank = snapshot();
    // Nine characters exceed the limit of 8. The queue is empty, so a read would throw; the plain
    // return of esc shows that no key was asked for.
    EXPECT_EQ(edit("abcdefghi", 8, true, {}), keys::esc);
    EXPECT_EQ(buf, "abcdefghi");
    EXPECT_EQ(snapshot(), blank);
}

TEST_F(Editor, CursorShapeFollowsTheModeAndIsGivenBack) {
    // Neither editing mode uses {1, 2}, so it can be told apart from the editor's own shapes.
    platform::set_cursor_shape({1, 2});
    EXPECT_THROW(edit("ab", 8, false, {}), platform::NoMoreKeys);
    EXPECT_EQ(platform::cursor_shape(), (CursorShape{6, 7}));
    EXPECT_THROW(edit("ab", 8, false, {keys::ins}), platform::NoMoreKeys);
    EXPECT_EQ(platform::cursor_shape(), (CursorShape{4, 7}));

    // An edit cut short by the exception leaves the editor's shape set, so the caller's shape is
    // set again before the edit that ends normally.
    platform::set_cursor_shape({1, 2});
    edit("ab", 8, false, {keys::ins, keys::enter});
    EXPECT_EQ(platform::cursor_shape(), (CursorShape{1, 2}));
}

TEST_F(Editor, TypedControlCharactersStayInTheField) {
    // Newline and bell are stored and drawn as single cells, not carried out: the row stays 5,
    // nothing beeps, and five characters put the cursor at 10 + 5 = 15.
    EXPECT_EQ(edit("ab", 8, false, {'\n', 7, 'c', keys::enter}), keys::enter);
    EXPECT_EQ(buf, "ab\n\ac");
    EXPECT_EQ(cell_at(12, 5).ch, '\n');
    EXPECT_EQ(cell_at(13, 5).ch, 7);
    EXPECT_EQ(cell_at(14, 5).ch, 'c');
    EXPECT_EQ(platform::cursor_screen_row(), 5);
    EXPECT_EQ(platform::cursor_screen_col(), 15);
    EXPECT_EQ(platform::headless_beeps(), 0);
}

TEST_F(Editor, NulTerminatedTextIsCopiedBackOnlyWhenKept) {
    // Room for the limit of 8 characters and the terminating NUL.
    char text[9] = "abc";
    platform::goto_xy(10, 5);
    support::push_keys({'d', keys::enter});
    EXPECT_EQ(edit_field(text, 8, false), keys::enter);
    EXPECT_STREQ(text, "abcd");
    support::push_keys({keys::ctrl_del, keys::esc});
    EXPECT_EQ(edit_field(text, 8, false), keys::esc);
    EXPECT_STREQ(text, "abcd");
    EXPECT_EQ(edit_field(text, 3, false), keys::esc);  // longer than the field
    EXPECT_STREQ(text, "abcd");
}

// The key handler alone: it changes the state and draws nothing.
TEST_F(Editor, KeyHandlerChangesOnlyTheState) {
    const Screen before = snapshot();
    // The values are text, cursor, limit, insert mode and first key pending. With a limit of 5, x
    // and y fill the field and z is refused. The handler returns true for a key that ends the
    // edit.
    FieldEditor e{"abc", 3, 5, false, true};
    EXPECT_FALSE(field_key(e, keys::home));  // keeps the default
    EXPECT_FALSE(e.first_key_pending);
    EXPECT_EQ(e.cursor, 0);
    EXPECT_FALSE(field_key(e, keys::ins));
    EXPECT_FALSE(field_key(e, 'x'));
    EXPECT_FALSE(field_key(e, 'y'));
    EXPECT_FALSE(field_key(e, 'z'));  // full in insert mode
    EXPECT_EQ(e.text, "xyabc");
    EXPECT_EQ(e.cursor, 2);
    EXPECT_TRUE(e.insert_mode);
    EXPECT_TRUE(field_key(e, keys::down));
    EXPECT_EQ(snapshot(), before);

    FieldEditor first{"abc", 3, 5, false, true};
    EXPECT_FALSE(field_key(first, keys::f1));  // empties the default
    EXPECT_EQ(first.text, "");
    EXPECT_EQ(first.cursor, 0);
}

TEST(AskKey, AcceptsOnlyItsLettersInEitherCase) {
    struct Case {
        std::string_view letters;
        std::initializer_list<std::uint16_t> ks;
        char answer;
        std::size_t left_over;
    };
    // The answer comes back in upper case even when the letters are given in lower case. Reading
    // stops at the first accepted key: in the third case n answers and y stays queued.
    const Case cases[] = {
        {"YN", {'y'}, 'Y', 0},
        {"YN", {'N'}, 'N', 0},
        {"YN", {keys::up, 'q', keys::f1, keys::enter, keys::esc, 'n', 'y'}, 'N', 1},
        {"AR", {'Y', 'r'}, 'R', 0},
        {"ar", {'A'}, 'A', 0},
    };
    for (const Case& c : cases) {
        // There is no fixture here, so each case starts the headless console itself.
        platform::start_headless();
        support::push_keys(c.ks);
        EXPECT_EQ(ask_key(c.letters), c.answer);
        EXPECT_EQ(platform::headless_keys().size(), c.left_over);
    }
}
