#pragma once
// The table of counts per lottery number read from FREKW.DAT, drawn with a
// colour band per count.
#include <array>

#include "lottery/elements.h"

namespace lottery {

constexpr int lottery_numbers = 42;
using FrequencyTable = std::array<float, lottery_numbers>;

// The first 42 values of FREKW.DAT in the working directory.
FrequencyTable read_frequency_table();
// Sets the pair of the count's band and returns it.
ColourPair colour_for_count(float count);
// Numbers 1 to 42 in five columns, each label and count in its band.
void draw_frequency_list(const FrequencyTable& table);

// rezo's list screen, from its main menu until a key is pressed.
void show_frequency_screen();
// The program divodiru, from start to end.
void run_divodiru();

}  // namespace lottery
