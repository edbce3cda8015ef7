#pragma once
// The texts of the help viewer and of the documentation note.
#include <string>

namespace shell {

constexpr int help_page_count = 18;
constexpr std::size_t help_width = 74;  // interior columns of the help window

struct HelpPage {
    int column = 1;    // where the heading starts on row 1
    std::string text;  // heading, "\r\n\n", then the body laid out for the width
};

// Pages 0 to 17.
const HelpPage& help_page(int index);
// The key line for a page number from 1 to 18.
const char* help_key_line(int page_number);
const char* documentation_key_line();
const char* documentation_text();

}  // namespace shell
