// Layers found by name, without case.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "slaLayerBase.h"
#include "slaLayerManager.h"

namespace
{
// Asks a freshly initialised manager for layers by several spellings and checks that
// FindLayerByString and HasLayer agree on each one.
class slaLayerNameTest : public sbSimTest
{};
} // namespace

TEST_F(slaLayerNameTest, FindsLayersByNameWithoutCase)
{
    slaLayerManager layers(nullptr);
    ASSERT_TRUE(layers.Init());
    // Only this layer is added by hand; Heightmap and Soilmap are expected below without being
    // added, so they come with the manager itself.
    layers.AddLayer(
        std::make_unique<slaLayerBase>(slaELayerName_ActiveCityLinkInterCity_road, "ActiveCityLinkInterCity_road"));
    struct Case
    {
        const char* name;
        s32 layer; // -1: none
    };
    const std::vector<Case> cases = {
        {"Heightmap", slaELayerName_Heightmap},
        {"HEIGHTMAP", slaELayerName_Heightmap},
        {"soilmap", slaELayerName_Soilmap},
        {"activecitylinkintercity_road", slaELayerName_ActiveCityLinkInterCity_road},
        {"Pollution", -1},
        {"", -1},
        {nullptr, -1},
    };
    for (const Case& c : cases)
    {
        // An unknown, empty or null name gives null, which the next check maps to -1.
        slaLayerBase* found = layers.FindLayerByString(c.name);
        EXPECT_EQ(found ? found->GetLayerName() : -1, c.layer) << (c.name ? c.name : "null");
        EXPECT_EQ(layers.HasLayer(c.name), c.layer >= 0) << (c.name ? c.name : "null");
    }
    layers.Exit();
}
