// Gem tourist counts: 0 without gem tourism data, per gem and richness otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "stoTouristManager.h"

namespace
{
// Writes the counts of one gem through their property paths and reads them back through the
// getters of a manager that has no tourist set.
class stoGemCountTest : public sbSimTest
{};
} // namespace

TEST_F(stoGemCountTest, CountsPerGemAndRichness)
{
    stoTouristManager tourists;
    EXPECT_FALSE(tourists.HasGemTourismData());
    EXPECT_EQ(tourists.GetGemTouristCount("GemSki"), 0u);
    EXPECT_EQ(tourists.GetGemTouristCountByRichness("GemSki", 1), 0u);

    stoGemTouristCounts* ski = tourists.AddGem("GemSki");
    // Adding a known gem again returns the existing record, so its counts are not lost.
    EXPECT_EQ(tourists.AddGem("GemSki"), ski);
    struct Case
    {
        const char* path;
        const char* value;
        u32 richness; // 0: all tourists of the gem
    };
    // The values all differ, so a path bound to the wrong field is noticed. The total is a field
    // of its own: it reads 30 before any richness count is written.
    const std::vector<Case> cases = {
        {"NbTourist", "30", 0},  {"NbTouristR1", "3", 1},  {"NbTouristR2", "6", 2},
        {"NbTouristR3", "9", 3}, {"NbTouristR4", "12", 4},
    };
    for (const Case& c : cases)
    {
        mpProperty* node = ski->GetProperty(c.path);
        mpBaseVariable* variable = node ? node->GetVariable(ski) : nullptr;
        // Stops the test here, because the next line uses the pointer.
        ASSERT_NE(variable, nullptr) << c.path;
        ASSERT_TRUE(variable->FromString(oxString(c.value))) << c.path;
        const u32 read = c.richness ? tourists.GetGemTouristCountByRichness("GemSki", c.richness)
                                    : tourists.GetGemTouristCount("GemSki");
        EXPECT_EQ(read, (u32)std::stoul(c.value)) << c.path;
    }
    // Gem names are exact; other gems have nobody.
    EXPECT_EQ(tourists.GetGemTouristCount("gemski"), 0u);
    // Richness 5 is not clamped: level 4 holds 12 at this point, yet the answer is 0.
    EXPECT_EQ(tourists.GetGemTouristCountByRichness("GemSki", 5), 0u);
}
