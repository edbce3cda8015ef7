/*
 * Sends coloured text and the fixed-width size and date fields to the line console. The writers
 * here set colours through set_colour, where monochrome mode overrides the number, so callers need
 * not test the mode. size_text and stamp_text only build strings; write_size and write_stamp place
 * and colour them.
 */
#include "lister/output.h"

#include <iterator>
#include <utility>

#include "lister/state.h"
#include "platform/lineconsole.h"

namespace lister {

namespace con = platform::lineconsole;

void set_colour(int colour) {
    // Blink is split off first and so survives in monochrome: 140 becomes a blinking 7.
    bool blink = colour >= 128;
    if (blink) colour -= 128;
    if (options.mono_mode) colour = 7;
    con::set_foreground(colour, blink);
}

namespace {
void two_digits(std::string& s, int n) {
    s += static_cast<char>('0' + n / 10 % 10);
    s += static_cast<char>('0' + n % 10);
}
}  // namespace

std::string stamp_text(std::uint32_t stamp) {
    // DOS packing: year since 1980 from bit 9, month from bit 5, day below; hours from bit 11,
    // minutes from bit 5. A year field of 44 is 2024 and shows as 24.
    unsigned date = stamp >> 16;
    unsigned time = stamp & 0xFFFF;
    std::string s = " ";
    two_digits(s, static_cast<int>((date >> 9) + 1980) % 100);
    two_digits(s, static_cast<int>(date >> 5 & 15));
    s += '.';
    two_digits(s, static_cast<int>(date & 31));
    s += ' ';
    two_digits(s, static_cast<int>(time >> 11));
    s += ':';
    two_digits(s, static_cast<int>(time >> 5 & 63));
    return s;
}

void write_stamp(std::uint32_t stamp, int date_colour, int time_colour) {
    std::string s = stamp_text(stamp);
    set_colour(date_colour);
    write_text(std::string_view(s).substr(0, 9));
    set_colour(time_colour);
    write_text(std::string_view(s).substr(9));
}

SizeText size_text(std::int64_t size) {
    // Rounded to the nearest unit, halves up (sizes are never negative).
    if (size > 9'999'999 && size <= 999'999'999) return {std::to_string((size + 500) / 1'000), " K"};
    if (size <= 999'999'999) return {std::to_string(size), ""};
    // From M up, the smallest unit that keeps the digits to seven, so the
    // text never reaches past the name into its extension.
    static constexpr std::pair<std::int64_t, const char*> units[] = {
        {1'000'000, " M"}, {1'000'000'000, " G"}, {1'000'000'000'000, " T"}};
    for (const auto& [unit, suffix] : units) {
        // Rounding after the division keeps sizes near the 64-bit limit from overflowing, which
        // adding half a unit first could do.
        const std::int64_t n = size / unit + (size % unit >= unit / 2 ? 1 : 0);
        if (n <= 9'999'999 || unit == units[std::size(units) - 1].first) return {std::to_string(n), suffix};
    }
    return {};
}

void write_size(std::int64_t size) {
    SizeText t = size_text(size);
    int field = con::column();
    // Right-aligns in seven columns: 12346 K starts at the field itself, 512 four columns further
    // on.
    con::move_to_column(field + 7 - static_cast<int>(t.digits.size() + t.suffix.size()));
    if (options.option_flags & flag_kilo_colour) {
        // Groups of three from the right, alternating 6 and 4 leftwards.
        std::size_t n = t.digits.size();
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t group = (n - 1 - i) / 3;
            // The colour changes only where a group starts: 1234567 shows 1 in 6, 234 in 4 and 567
            // in 6.
            if (i == 0 || (n - i) % 3 == 0) set_colour(group % 2 == 0 ? 6 : 4);
            con::write_char(static_cast<unsigned char>(t.digits[i]));
        }
    } else {
        set_colour(6);
        write_text(t.digits);
    }
    set_colour(12);
    write_text(t.suffix);
}

void write_text(std::string_view text) { con::write(text); }

void write_line(std::string_view text) {
    con::write(text);
    con::end_line();
}

void write_number(std::int64_t n) { con::write(std::to_string(n)); }

}  // namespace lister
