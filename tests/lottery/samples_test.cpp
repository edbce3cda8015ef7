// The sample VEERTIG2 and FREKW.DAT that are installed beside the guide, so
// tickfill and divodiru show something on a fresh install.
#include <gtest/gtest.h>

#include <set>

#include "lottery/frequency.h"
#include "lottery/tickfill.h"
#include "lotto_fixture.h"

using namespace lottery;

using Samples = lotto_test::LottoScreen;

TEST_F(Samples, TheInstalledSamplesAreReadWholeAndShowEveryBand) {
    for (const char* name : {"VEERTIG2", "FREKW.DAT"})
        write_file(name, support::read_file(std::string(SUITE_SOURCE_DIR) + "/doc/examples/" + name));

    const NumberPool pool = load_number_pool();
    EXPECT_EQ(pool.entries.size(), 42u);
    EXPECT_EQ(distinct_values(pool), 42);
    EXPECT_EQ(*std::min_element(pool.entries.begin(), pool.entries.end()), 1);
    EXPECT_EQ(*std::max_element(pool.entries.begin(), pool.entries.end()), 42);

    std::set<std::pair<int, int>> bands;
    for (float count : read_frequency_table()) {
        const ColourPair pair = colour_for_count(count);
        bands.insert({pair.fg, pair.bg});
    }
    EXPECT_EQ(bands.size(), 12u);
}
