// The citizen counts the unlock rules read, set through their property paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "sczCitizenManager.h"

namespace
{
class sczCitizenCountTest : public sbSimTest
{};
} // namespace

// Each property is set from text and read back through the getters, which ties the path to the
// count it must reach.
TEST_F(sczCitizenCountTest, CountsByPropertyPath)
{
    sczCitizenManager citizens;
    EXPECT_EQ(sczCitizenManager::s_FindInstance(), &citizens);
    struct Case
    {
        const char* path;
        const char* value;
        u32 richness; // 0: all citizens
    };
    // The total comes first, so its 40 is read back before any richness count has been set.
    const std::vector<Case> cases = {
        {"nCitizen", "40", 0},   {"nCitizenR1", "11", 1}, {"nCitizenR2", "12", 2},
        {"nCitizenR3", "13", 3}, {"nCitizenR4", "4", 4},
    };
    for (const Case& c : cases)
    {
        mpProperty* node = citizens.GetProperty(c.path);
        mpBaseVariable* variable = node ? node->GetVariable(&citizens) : nullptr;
        // Stops here on an unresolved path, as the next line would dereference null.
        ASSERT_NE(variable, nullptr) << c.path;
        ASSERT_TRUE(variable->FromString(oxString(c.value))) << c.path;
        const u32 read = c.richness ? citizens.GetCitizenCountByRichness(c.richness) : citizens.GetCitizenCount();
        EXPECT_EQ(read, (u32)std::stoul(c.value)) << c.path;
    }
    // Richness ids outside 1 to 4 count nobody and change nothing.
    EXPECT_EQ(citizens.GetCitizenCountByRichness(0), 0u);
    EXPECT_EQ(citizens.GetCitizenCountByRichness(5), 0u);
    citizens.SetCitizenCountByRichness(5, 99);
    // Still the 4 set by the table: clamping id 5 to the last level would have left 99 here.
    EXPECT_EQ(citizens.GetCitizenCountByRichness(4), 4u);
}
