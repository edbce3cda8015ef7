#pragma once
// The colours of the five window classes as the settings keep them, and the
// rule that keeps every pair of them legible.
#include <array>
#include <cstdint>

namespace engine {

// 22 colour bytes: foreground, background pairs for the window classes.
using ColourScheme = std::array<std::uint8_t, 22>;

// The colour-mode scheme of the default settings.
inline constexpr ColourScheme default_colour_scheme = {14, 1, 14, 1, 15, 3, 15, 3, 15, 4, 12,
                                                       4,  15, 4, 15, 4, 15, 2, 0, 2, 0, 14};

// Foreground 0..15 on background 0..7; anything out of range is illegible.
[[nodiscard]] bool is_legible(int foreground, int background);
// True when the twelve pairs a scheme must keep are all legible.
[[nodiscard]] bool scheme_is_legible(const ColourScheme& scheme);

}  // namespace engine
