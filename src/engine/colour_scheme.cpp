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
constexpr std::uint16_t illegible[8] = {
    bits({0, 1, 4, 8}), bits({1, 4, 5, 6}), bits({2, 3, 13}), bits({2, 3, 7, 13}),
    bits({4, 6}),       bits({2, 5}),       bits({4, 5, 6}),  bits({7, 13}),
};

// Foreground index, background index of the pairs a scheme must keep.
constexpr int required_pairs[12][2] = {{0, 1},   {2, 3},   {4, 5},   {6, 7},
                                       {8, 9},   {10, 11}, {12, 13}, {14, 15},
                                       {16, 17}, {18, 19}, {20, 5},  {21, 9}};

}  // namespace

bool is_legible(int foreground, int background) {
    if (foreground < 0 || foreground > 15 || background < 0 || background > 7) return false;
    return !(illegible[background] & (1u << foreground));
}

bool scheme_is_legible(const ColourScheme& s) {
    for (const auto& p : required_pairs)
        if (!is_legible(s[p[0]], s[p[1]])) return false;
    return true;
}

}  // namespace engine
