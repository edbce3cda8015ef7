#pragma once
// The colours of the five window classes as the settings keep them, and the
// rule that keeps every pair of them legible.
#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

// PC text colours: foreground 0..15 on background 0..7.
struct ColourPair {
    std::uint8_t foreground = 0;
    std::uint8_t background = 0;
    bool operator==(const ColourPair&) const = default;
};

// A window class: its text and its border.
struct WindowColours {
    ColourPair text;
    ColourPair border;
    bool operator==(const WindowColours&) const = default;
};

struct ColourScheme {
    WindowColours main;
    WindowColours information;
    WindowColours menu;
    WindowColours warning;
    WindowColours help;
    // Foregrounds on the text background of their class.
    std::uint8_t information_highlight = 0;
    std::uint8_t menu_highlight = 0;
    bool operator==(const ColourScheme&) const = default;
};

// The scheme in the settings image: each class's text then border pair in
// the order above, then the two highlights.
constexpr std::size_t colour_scheme_size = 22;
using ColourSchemeBytes = std::array<std::uint8_t, colour_scheme_size>;
ColourSchemeBytes scheme_bytes(const ColourScheme& scheme);
ColourScheme scheme_from_bytes(const ColourSchemeBytes& bytes);

// The colour-mode scheme of the default settings.
inline constexpr ColourScheme default_colour_scheme = {
    {{14, 1}, {14, 1}}, {{15, 3}, {15, 3}}, {{15, 4}, {12, 4}},
    {{15, 4}, {15, 4}}, {{15, 2}, {0, 2}},  0,  14,
};

// Foreground 0..15 on background 0..7; anything out of range is illegible.
[[nodiscard]] bool is_legible(int foreground, int background);
[[nodiscard]] bool is_legible(const ColourPair& pair);
// True when the twelve pairs a scheme must keep are all legible.
[[nodiscard]] bool scheme_is_legible(const ColourScheme& scheme);

}  // namespace engine
