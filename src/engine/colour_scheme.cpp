/*
 * Turns a colour scheme into its flat byte image and back, and judges whether its colour pairs can
 * be read. Both conversions and the scheme check walk the same table of classes, so byte order and
 * coverage stay in step. Neither conversion checks a value; legibility is a separate question for
 * the caller.
 */
#include "engine/colour_scheme.h"

#include <initializer_list>

namespace engine {

namespace {

// Illegible foregrounds per background, one bit per foreground.
constexpr std::uint16_t bits(std::initializer_list<int> fgs) {
    std::uint16_t b = 0;
    for (int f : fgs) b = static_cast<std::uint16_t>(b | (1u << f));
    return b;
}
// Indexed by background: entry 5 is bits 2 and 5, 4 + 32 = 36, so foreground 2 on 5 is refused.
constexpr std::uint16_t illegible[8] = {
    bits({0, 1, 4, 8}), bits({1, 4, 5, 6}), bits({2, 3, 13}), bits({2, 3, 7, 13}),
    bits({4, 6}),       bits({2, 5}),       bits({4, 5, 6}),  bits({7, 13}),
};

// The classes in image order.
constexpr WindowColours ColourScheme::*classes[] = {
    &ColourScheme::main, &ColourScheme::information, &ColourScheme::menu, &ColourScheme::warning,
    &ColourScheme::help,
};

}  // namespace

ColourSchemeBytes scheme_bytes(const ColourScheme& scheme) {
    ColourSchemeBytes b{};
    std::size_t i = 0;
    for (auto member : classes) {
        const WindowColours& w = scheme.*member;
        for (const ColourPair& p : {w.text, w.border}) {
            b[i++] = p.foreground;
            b[i++] = p.background;
        }
    }
    // Five classes of four bytes fill 0 to 19, so the highlights land at 20 and 21.
    b[i++] = scheme.information_highlight;
    b[i] = scheme.menu_highlight;
    return b;
}

ColourScheme scheme_from_bytes(const ColourSchemeBytes& b) {
    ColourScheme scheme;
    std::size_t i = 0;
    for (auto member : classes) {
        WindowColours& w = scheme.*member;
        for (ColourPair* p : {&w.text, &w.border}) {
            p->foreground = b[i++];
            p->background = b[i++];
        }
    }
    scheme.information_highlight = b[i++];
    scheme.menu_highlight = b[i];
    return scheme;
}

bool is_legible(int foreground, int background) {
    // The range test must come first, since both numbers go on to be an index and a shift count.
    if (foreground < 0 || foreground > 15 || background < 0 || background > 7) return false;
    return !(illegible[background] & (1u << foreground));
}

bool is_legible(const ColourPair& pair) { return is_legible(pair.foreground, pair.background); }

bool scheme_is_legible(const ColourScheme& s) {
    for (auto member : classes) {
        const WindowColours& w = s.*member;
        if (!is_legible(w.text) || !is_legible(w.border)) return false;
    }
    return is_legible(s.information_highlight, s.information.text.background) &&
           is_legible(s.menu_highlight, s.menu.text.background);
}

}  // namespace engine
