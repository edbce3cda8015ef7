#pragma once
// Turns what the terminal reports (characters and named function keys) into
// PC key codes. Pure: no terminal is needed, so it is tested with tables.
#include <cstdint>
#include <deque>
#include <string_view>

namespace platform::keydecode {

// One report from the terminal's key reader.
struct Input {
    enum class Kind {
        nothing,    // no further input within the escape delay
        character,  // a Unicode character (control characters included)
        key,        // a function key, already given as its PC code
    };
    Kind kind = Kind::nothing;
    char32_t ch = 0;         // for character
    std::uint16_t code = 0;  // for key; 0 is a key without a PC code
};

constexpr Input nothing() { return {}; }
constexpr Input character(char32_t c) { return {Input::Kind::character, c, 0}; }
constexpr Input key(std::uint16_t code) { return {Input::Kind::key, 0, code}; }

// The PC code of a function key known to the terminal library by name
// ("KEY_UP", "KEY_F(1)", "kUP5", ...); 0 when it has none.
[[nodiscard]] std::uint16_t pc_code_for_key_name(std::string_view name);

// The PC code a typed character gives: control characters their own code,
// Backspace (DEL) 8, others their code page 437 byte; 0 when the character
// has no such byte and is dropped.
[[nodiscard]] std::uint16_t pc_code_for_character(char32_t c);

// Whether a character without a code page 437 byte gives
// keys::foreign_character (true) or nothing at all (false, at start).
void report_foreign_characters(bool on);

// Folds a stream of inputs into PC codes. An Esc waits for the next input:
// a letter makes it Alt+letter, nothing makes it a lone Esc, anything else
// gives Esc followed by that input's own code.
struct Decoder {
    void feed(Input in);
    // An Esc waits for the input that follows it (feed nothing() to end it).
    [[nodiscard]] bool wants_more() const { return esc_pending; }
    [[nodiscard]] bool has_code() const { return !codes.empty(); }
    std::uint16_t pop();

    bool esc_pending = false;
    std::deque<std::uint16_t> codes;
};

}  // namespace platform::keydecode
