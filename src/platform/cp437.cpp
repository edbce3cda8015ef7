// Code page 437 as the PC shows it: every byte is a glyph, including the
// control range, which the PC draws as small pictures.
#include "platform/cp437.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <utility>

namespace platform {

namespace {

constexpr std::array<char32_t, 256> cp437_glyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

}  // namespace

const std::array<char32_t, 256> cp437_to_unicode = cp437_glyphs;

std::string cp437_to_utf8(unsigned char byte) {
    std::string out;
    append_utf8(out, cp437_to_unicode[byte]);
    return out;
}

void append_utf8(std::string& text, char32_t u) {
    if (u < 0x80) {
        text.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (u >> 6)));
        text.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else if (u < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (u >> 12)));
        text.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xF0 | (u >> 18)));
        text.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}

namespace {

// The table read backwards, indexed by character, for every character up to
// the highest the table holds; 0 where no byte shows it (byte 0 shows a
// blank, which is 20h's). Built once, so a look-up is one index.
constexpr char32_t highest_glyph = 0x266B;

struct ReverseTable {
    std::array<unsigned char, highest_glyph + 1> byte{};
    constexpr ReverseTable() {
        // Bytes 80h-FFh first so that they win over a control-range glyph
        // showing the same character (none does today, but the order is the
        // one a PC user expects).
        for (int b = 0xFF; b >= 1; --b) {
            const char32_t u = cp437_glyphs[b];
            if (u <= highest_glyph && (b >= 0x80 || byte[u] == 0)) byte[u] = static_cast<unsigned char>(b);
        }
    }
};

constexpr ReverseTable reverse_table{};

}  // namespace

int unicode_to_cp437(char32_t u) {
    if (u >= 0x20 && u < 0x7F) return static_cast<int>(u);
    if (u < 0x80 || u > highest_glyph) return -1;
    const int b = reverse_table.byte[u];
    return b == 0 ? -1 : b;
}

const std::array<char32_t, 256> cp437_text_chars = [] {
    std::array<char32_t, 256> chars = cp437_glyphs;
    for (char32_t b = 0; b < 0x20; ++b) chars[b] = b;
    chars[0x7F] = 0x7F;
    return chars;
}();

namespace {

struct ComposedPair {
    std::uint16_t base, mark, composed;
};
struct SingleForm {
    std::uint16_t first, last, target;
    std::uint8_t step;
};
#include "platform/cp437_decompositions.inc"

// Characters no decomposition reaches, and the code page 437 byte that looks
// most like each: typographic punctuation, and letters whose mark is part of
// the letter (a stroke), shown as the plain letter.
constexpr std::pair<char16_t, unsigned char> extra_lookalikes[] = {
    {u'\u2018', '\''}, {u'\u2019', '\''}, {u'\u201A', '\''}, {u'\u201B', '\''}, {u'\u2032', '\''},
    {u'\u201C', '"'},  {u'\u201D', '"'},  {u'\u201E', '"'},  {u'\u201F', '"'},  {u'\u2033', '"'},
    {u'\u2010', '-'},  {u'\u2011', '-'},  {u'\u2012', '-'},  {u'\u2013', '-'},  {u'\u2014', '-'},
    {u'\u2015', '-'},  {u'\u2212', '-'},  {u'\u00AD', '-'},  {u'\u2022', 0xF9}, {u'\u00D7', 'x'},
    {u'\u2026', '.'},  {u'\u2039', '<'},  {u'\u203A', '>'},  {u'\u2044', '/'},  {u'\u1E9E', 0xE1},
    {u'\u0141', 'L'},  {u'\u0142', 'l'},  {u'\u0110', 'D'},  {u'\u0111', 'd'},  {u'\u00D8', 'O'},
    {u'\u00F8', 'o'},  {u'\u0126', 'H'},  {u'\u0127', 'h'},  {u'\u0166', 'T'},  {u'\u0167', 't'},
    {u'\u0131', 'i'},
};

// The stroke that negates a sign (= becomes not equal) is no accent.
constexpr char32_t negating_stroke = 0x338;

struct Lookalikes {
    // 0 where nothing looks like the character.
    std::array<unsigned char, 0x10000> code{};

    Lookalikes() {
        for (int b = 0x20; b < 0x7F; ++b) code[b] = static_cast<unsigned char>(b);
        for (int b = 0x80; b < 0x100; ++b) code[cp437_glyphs[b]] = static_cast<unsigned char>(b);
        for (const auto& [u, b] : extra_lookalikes)
            if (!code[u]) code[u] = b;
        // A letter with accents the code page lacks is the nearest form it
        // has: the letter with fewer accents, at last the bare letter.
        for (bool found = true; found;) {
            found = false;
            for (const ComposedPair& p : composed_pairs)
                if (p.mark != negating_stroke && !code[p.composed] && code[p.base]) {
                    code[p.composed] = code[p.base];
                    found = true;
                }
        }
        for (const SingleForm& f : single_forms)
            for (unsigned u = f.first; u <= f.last; ++u) {
                const unsigned target = f.target + f.step * (u - f.first);
                if (!code[u] && target < code.size()) code[u] = code[target];
            }
    }
};

const Lookalikes& lookalikes() {
    static const Lookalikes table;
    return table;
}

}  // namespace

constexpr std::array<bool, 256> accent_lead_bytes = [] {
    std::array<bool, 256> leads{};
    for (const ComposedPair& p : composed_pairs) {
        const unsigned m = p.mark;
        leads[m < 0x80 ? m : m < 0x800 ? 0xC0 | (m >> 6) : 0xE0 | (m >> 12)] = true;
    }
    return leads;
}();

unsigned char cp437_lookalike(char32_t u) {
    if (u < 0x80) return static_cast<unsigned char>(u);
    if (u < 0x10000) {
        if (const unsigned char b = lookalikes().code[u]) return b;
    }
    return '?';
}

void cp437_lookalikes(const char32_t* __restrict text, std::size_t n,
                      unsigned char* __restrict out) {
    const auto one = [text, out](std::size_t i) {
        const char32_t u = text[i];
        if (u < 0x80) {
            out[i] = static_cast<unsigned char>(u);
            return;
        }
        const unsigned char b = u < 0x10000 ? lookalikes().code[u] : 0;
        out[i] = b ? b : '?';
    };
#if defined(__SSE2__)
    if (n >= 16) {
        // Sixteen at a time, packed with saturation: a character below 80h
        // comes out as itself, every other one as a byte from 80h up, which
        // the sign bits pick out for the table (a code beyond any character
        // packs to a negative word, picked out the same way). A last block
        // short of sixteen overlaps the one before it.
        for (std::size_t i = 0; i < n; i += 16) {
            const std::size_t at = std::min(i, n - 16);
            const auto* t = reinterpret_cast<const __m128i*>(text + at);
            const __m128i low = _mm_packs_epi32(_mm_loadu_si128(t), _mm_loadu_si128(t + 1));
            const __m128i high = _mm_packs_epi32(_mm_loadu_si128(t + 2), _mm_loadu_si128(t + 3));
            const __m128i bytes = _mm_packus_epi16(low, high);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), bytes);
            unsigned others = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(bytes, _mm_packs_epi16(low, high))));
            for (; others; others &= others - 1)
                one(at + static_cast<std::size_t>(__builtin_ctz(others)));
        }
        return;
    }
#endif
    for (std::size_t i = 0; i < n; ++i) one(i);
}

char32_t compose_accent(char32_t base, char32_t mark) {
    if (base > 0xFFFF || mark > 0xFFFF) return 0;
    const auto* end = std::end(composed_pairs);
    using Key = std::pair<char32_t, char32_t>;
    const auto* p = std::lower_bound(std::begin(composed_pairs), end, Key(base, mark),
                                     [](const ComposedPair& e, const Key& key) {
                                         return Key(e.base, e.mark) < key;
                                     });
    return p != end && p->base == base && p->mark == mark ? p->composed : 0;
}

int decode_utf8(const unsigned char* text, std::size_t size, char32_t& u) {
    if (size == 0) return 0;
    const unsigned char b0 = text[0];
    if (b0 < 0x80) {
        u = b0;
        return 1;
    }
    int length;
    char32_t value;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        value = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        value = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        value = b0 & 0x07;
    } else {
        return 0;
    }
    if (size < static_cast<std::size_t>(length)) return 0;
    for (int i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) return 0;
        value = (value << 6) | (text[i] & 0x3F);
    }
    // The shortest form only, and no surrogates or values past the last plane.
    static constexpr char32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    u = value;
    return length;
}

std::string host_name_to_cp437(std::string_view name) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        char32_t u;
        const int length = decode_utf8(bytes + i, name.size() - i, u);
        if (length == 0) return std::string(name);
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else {
            const int code = unicode_to_cp437(u);
            out.push_back(code < 0 ? '?' : static_cast<char>(code));
        }
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string cp437_name_to_host(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out.push_back(c);
        else
            out += cp437_to_utf8(byte);
    }
    return out;
}

}  // namespace platform
