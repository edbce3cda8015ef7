/*
 * Translates terminal reports into PC key codes, queued in the order they arise. Decoder::feed
 * looks characters up through pc_code_for_character, while function keys reach it with their code
 * already set, so pc_code_for_key_name has to be applied beforehand. One Esc may be held back
 * between calls, and the next report settles it. The switch for foreign characters is shared by
 * all decoders.
 */
#include "platform/keydecode.h"

#include "platform/control_chars.h"
#include "platform/cp437.h"
#include "platform/keys.h"

namespace platform::keydecode {
namespace {

struct NamedKey {
    std::string_view name;
    std::uint16_t code;
};

// Shifted and keypad variants give the plain key's code, as on the PC.
constexpr NamedKey named_keys[] = {
    {"KEY_BACKSPACE", keys::backspace},
    {"KEY_ENTER", keys::enter},
    {"KEY_BTAB", keys::shift_tab},
    {"KEY_F(1)", keys::f1},
    {"KEY_F(2)", keys::f2},
    {"KEY_F(3)", keys::f3},
    {"KEY_F(4)", keys::f4},
    {"KEY_F(5)", keys::f5},
    {"KEY_F(6)", keys::f6},
    {"KEY_F(7)", keys::f7},
    {"KEY_F(8)", keys::f8},
    {"KEY_F(9)", keys::f9},
    {"KEY_F(10)", keys::f10},
    {"KEY_F(11)", keys::f11},
    {"KEY_F(12)", keys::f12},
    {"KEY_HOME", keys::home},
    {"KEY_SHOME", keys::home},
    {"KEY_A1", keys::home},
    {"KEY_UP", keys::up},
    {"KEY_SR", keys::up},
    {"KEY_PPAGE", keys::pgup},
    {"KEY_SPREVIOUS", keys::pgup},
    {"KEY_A3", keys::pgup},
    {"KEY_LEFT", keys::left},
    {"KEY_SLEFT", keys::left},
    {"KEY_B2", keys::keypad_centre},
    {"KEY_RIGHT", keys::right},
    {"KEY_SRIGHT", keys::right},
    {"KEY_END", keys::end},
    {"KEY_SEND", keys::end},
    {"KEY_C1", keys::end},
    {"KEY_DOWN", keys::down},
    {"KEY_SF", keys::down},
    {"KEY_NPAGE", keys::pgdn},
    {"KEY_SNEXT", keys::pgdn},
    {"KEY_C3", keys::pgdn},
    {"KEY_IC", keys::ins},
    {"KEY_SIC", keys::ins},
    {"KEY_DC", keys::del},
    {"KEY_SDC", keys::del},
    {"kLFT5", keys::ctrl_left},
    {"kRIT5", keys::ctrl_right},
    {"kUP5", keys::ctrl_up},
    {"kDN5", keys::ctrl_down},
    {"kDC5", keys::ctrl_del},
    {"kIC5", keys::ctrl_ins},
    {"kHOM5", keys::ctrl_home},
    {"kEND5", keys::ctrl_end},
    {"kPRV5", keys::ctrl_pgup},
    {"kNXT5", keys::ctrl_pgdn},
};

constexpr char32_t esc_char = control::esc;
constexpr char32_t del_char = 0x7F;

bool foreign_reported = false;

}  // namespace

std::uint16_t pc_code_for_key_name(std::string_view name) {
    for (const NamedKey& k : named_keys)
        if (k.name == name) return k.code;
    return 0;
}

std::uint16_t pc_code_for_character(char32_t c) {
    // Taken before the control range below, which would return 0 and so lose the key.
    if (c == 0) return keys::ctrl_at;
    // Terminals send DEL for the Backspace key.
    if (c == del_char) return keys::backspace;
    if (c < 0x20) return static_cast<std::uint16_t>(c);
    int byte = unicode_to_cp437(c);
    return byte > 0 ? static_cast<std::uint16_t>(byte) : 0;
}

// Esc then "x" queues only 2D00h; Esc then "1" queues 1Bh and 31h. After two Escs one is queued
// and the second waits in its turn.
void Decoder::feed(Input in) {
    if (esc_pending) {
        esc_pending = false;
        if (in.kind == Input::Kind::character) {
            // The range test comes before the cast, which would cut U+0141 down to 41h and make it
            // Alt+A.
            std::uint16_t alt = in.ch < 0x80 ? keys::alt_letter(static_cast<char>(in.ch)) : 0;
            if (alt) {
                codes.push_back(alt);
                return;
            }
        }
        // The held Esc goes first, then the switch handles the new input as usual; a key without a
        // code still releases the Esc.
        codes.push_back(keys::esc);
    }
    switch (in.kind) {
    case Input::Kind::nothing: return;
    case Input::Kind::key:
        if (in.code) codes.push_back(in.code);
        return;
    case Input::Kind::character:
        if (in.ch == esc_char) {
            esc_pending = true;
            return;
        }
        if (std::uint16_t code = pc_code_for_character(in.ch))
            codes.push_back(code);
        else if (foreign_reported)
            codes.push_back(keys::foreign_character);
        return;
    }
}

void report_foreign_characters(bool on) { foreign_reported = on; }

// Call only when has_code() is true: front() on an empty deque is undefined.
std::uint16_t Decoder::pop() {
    std::uint16_t code = codes.front();
    codes.pop_front();
    return code;
}

}  // namespace platform::keydecode
