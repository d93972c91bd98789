// Resource types found by name and their four city figures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "srsResourceManager.h"
#include "srsResourceType.h"

namespace
{
// Adds nothing to sbSimTest; it only gives the test a suite name of its own.
class srsResourceFigureTest : public sbSimTest
{};
} // namespace

TEST_F(srsResourceFigureTest, TypesByNameAndFiguresByPath)
{
    srsResourceManager resources;
    srsResourceType* wood = resources.AddResourceType("Wood");
    ASSERT_NE(wood, nullptr);
    EXPECT_STREQ(wood->GetName().c_str(), "wood");
    // Adding a name that differs only in case returns the existing type, so the count further down
    // stays at 1.
    EXPECT_EQ(resources.AddResourceType("WOOD"), wood);
    EXPECT_EQ(resources.FindResourceType("wOOd"), wood);
    EXPECT_EQ(resources.FindResourceType("stone"), nullptr);
    EXPECT_EQ(resources.AddResourceType(""), nullptr);
    EXPECT_EQ(resources.GetResourceTypeCount(), 1u);

    struct Case
    {
        const char* path;
        const char* value;
        // Points to the plain getter, so a value written through the property path is read back by
        // a different route.
        s32 (srsResourceType::*read)() const;
    };
    // The four values differ from one another, so a path tied to the wrong figure would be
    // noticed.
    const std::vector<Case> cases = {
        {"CityProductionCurrent", "120", &srsResourceType::GetCityProductionCurrent},
        {"CityConsumptionCurrent", "-7", &srsResourceType::GetCityConsumptionCurrent},
        {"CityImport", "30", &srsResourceType::GetCityImport},
        {"CityExport", "4", &srsResourceType::GetCityExport},
    };
    for (const Case& c : cases)
    {
        mpProperty* node = wood->GetProperty(c.path);
        mpBaseVariable* variable = node ? node->GetVariable(wood) : nullptr;
        ASSERT_NE(variable, nullptr) << c.path;
        // The value goes in as text and comes out as a number: "-7" must be read back as -7, sign
        // included.
        ASSERT_TRUE(variable->FromString(oxString(c.value))) << c.path;
        EXPECT_EQ((wood->*c.read)(), std::stoi(c.value)) << c.path;
    }
}
