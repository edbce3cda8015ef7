#pragma once
// The program tickfill: fills forms with numbers drawn at random from the
// pool in VEERTIG2 and stores them.
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "lottery/form_file.h"

namespace lottery {

constexpr int pool_capacity = 100;

// P(1) to P(n) of VEERTIG2.
struct NumberPool {
    std::vector<float> entries;
};

// Reads VEERTIG2 from the working directory, counting the entries on the
// start-up screen. Throws LottoError for a missing or short file or a count
// above 100.
NumberPool load_number_pool();
// Values of the pool that differ from each other.
int distinct_values(const NumberPool& pool);

// The generator of the drawings; seeded from the time of day each time a
// form's drawing starts, unless a fixed seed is set (for tests).
std::mt19937& drawing_generator();
void seed_drawings();
void set_fixed_seed(std::optional<std::uint32_t> seed);

// One pool entry picked uniformly at random.
float draw_from_pool(const NumberPool& pool, std::mt19937& generator);
// Ascending order of the display slots of one grid.
void sort_slots(std::vector<float>& slots);
// Each grid of a Lotto6 form ascending (the whole set of a Lotto8 form);
// numbers never move between grids.
void sort_grids(LottoForm& form);

// The program from its start-up screen to its end. Throws LottoError for
// every failure, which ends the program.
void run_tickfill();

}  // namespace lottery
