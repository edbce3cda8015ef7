#pragma once
// Every choice of foldrex, in one process-wide record kept in foldrex.cfg.
#include <array>
#include <cstdint>

namespace engine {

// How the text of one logical page lies on its half of a landscape sheet.
struct PageGeometry {
    std::uint8_t printer_class = 0;  // 0 HP laser, 1 Epson 9 pin, 2 Epson 24 pin
    std::uint8_t deskjet_flag = 0;   // with class 0: 0 LaserJet, 1 DeskJet
    std::uint8_t paper = 0;          // 0 A4, 1 US Letter
    std::uint8_t line_spacing = 1;   // 0 close, 1 wide
    std::uint8_t lines = 55;
    std::uint8_t block_lines = 57;
    std::uint8_t top_margin = 0;
    std::uint8_t bottom_margin = 0;
    std::uint8_t header_mode = 1;  // 0 none, 1 header, 2 footer
    std::uint8_t columns = 80;
    std::uint8_t left_page_left_margin = 5;
    std::uint8_t left_page_right_margin = 7;
    std::uint8_t right_page_left_margin = 7;
    std::uint8_t right_page_right_margin = 5;
};

// 22 colour bytes: foreground, background pairs for the window classes.
using ColourScheme = std::array<std::uint8_t, 22>;

struct Settings {
    PageGeometry geometry;
    std::uint8_t output_port = 0;  // 0 LPT1, 1 LPT2, 2 files
    char output_file_name[66] = {};
    std::uint8_t tab_columns = 8;
    std::uint8_t act_on_form_feeds = 1;
    std::uint8_t truncate_long_lines = 1;
    std::uint8_t eof_at_1a = 1;
    std::int8_t ff_handling = -1;  // -1 ends the text, 0 ordinary, 1 a space
    std::uint8_t header_on_blank_pages = 0;
    std::uint8_t pause_between_sheets = 0;
    std::uint8_t printer_retries = 1;
    std::uint8_t first_key_delete = 1;
    ColourScheme colour_scheme{};
};

extern Settings settings;

}  // namespace engine
