#pragma once
// Colours and the number fields of the listing.
#include <cstdint>
#include <string>
#include <string_view>

namespace lister {

// Colour number 0..255; 128 and more blink. Monochrome shows everything in 7.
void set_colour(int colour);
// " YYMM.DD HH:MM" of a packed DOS stamp (date in the high word).
std::string stamp_text(std::uint32_t stamp);
void write_stamp(std::uint32_t stamp, int date_colour, int time_colour);
// The 7-column size field at the cursor, with K and M above 7 digits
// (G and T where M would take more than 7).
void write_size(std::int64_t size);
// Digits and suffix of a size as the field shows them.
struct SizeText {
    std::string digits;
    std::string suffix;
};
SizeText size_text(std::int64_t size);

void write_text(std::string_view text);
void write_line(std::string_view text);
void write_number(std::int64_t n);

}  // namespace lister
