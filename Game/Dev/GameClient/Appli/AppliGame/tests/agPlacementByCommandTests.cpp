// A house placed by a recorded click: the simulation's city, the placement manager
// with its building tool and the game command manager, booted in the test process
// on the fixture data of data/placement (a 257 x 257 height map with a 1 m hill, a
// straight road, a priced house with four homes). The click is a CursorPlacement
// command; its record, replayed on a fresh boot, places the same house.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "agPlacementCityFixture.h"

namespace
{
class PlacementByCommand : public agPlacementCityTest
{
protected:
    void Boot()
    {
        city = std::make_unique<agPlacementCity>();
        city->commands = &MakeManager();
    }
    void Reboot()
    {
        DestroyManager();
        city.reset();
        Boot();
    }
    // The point on the hill beside the road the tests click.
    static constexpr f32 kClickX = 203.f;
    static constexpr f32 kClickY = 196.f;
};
} // namespace

TEST_F(PlacementByCommand, AClickOnTheHillBesideTheRoadPlacesTheHouse)
{
    Boot();
    agPlacementCity& c = *city;
    // A finished neighbour across the road, within the building's snap reach.
    ASSERT_NE(nullptr, c.AddNeighbour(205.f, 152.f));
    ASSERT_TRUE(c.Open());
    ceEntity* preview = c.placement->GetState().GetEntity();
    ASSERT_NE(nullptr, preview);
    ASSERT_GT(agPlacementCity::s_Hill(kClickX, kClickY), 0.5f) << "the click is on the hill";

    // The price the placement shows for that ray: the house and the levelling of the hill.
    vplPlacementRay ray;
    ray.m_Origin = P3f(kClickX, kClickY, 100.f);
    ray.m_Direction = P3f(0.f, 0.f, -1.f);
    ASSERT_TRUE(c.placement->UpdatePlacement(&ray));
    ASSERT_TRUE(c.placement->GetState().IsValid());
    const f32 terraforming = c.placement->GetTerraformingManager()->GetTotalCost();
    EXPECT_GT(terraforming, 0.f);
    const u32 price = c.placement->GetState().m_uPrice;
    EXPECT_EQ(vplPlacementManager::s_PriceOf(500.0 + (f64)terraforming), price);

    c.Aim(kClickX, kClickY);
    ASSERT_NE(nullptr, c.Click());
    c.Step();

    const std::vector<ceEntity*> placed = c.PlacedHouses();
    ASSERT_EQ(1u, placed.size());
    ceEntity* house = placed[0];
    EXPECT_EQ(preview, house);
    EXPECT_DOUBLE_EQ(10000.0 - (f64)price, c.Cash());
    EXPECT_EQ(1, std::count(c.luaLog.begin(), c.luaLog.end(), std::string("DONE")));
    EXPECT_EQ(scnEConstructionState_CONSTRUCTING, agPlacementCity::Construction(house)->GetState());

    // Beside the road: its front on the road's side, its footprint off the hill's top.
    sbCoEntityPosition* position = agPlacementCity::Position(house);
    const P3f at = position->GetPosition();
    EXPECT_GT(at.y, agPlacementCity::kRoadY + 8.f);
    EXPECT_LT(at.y, kClickY + 12.f);

    // The ground under the footprint is level at the house's altitude; the hill beyond
    // the levelled and cut widths (4 + 6 m) is as it was.
    u32 under = 0, beyond = 0;
    for (u32 j = 0; j < agPlacementCity::kSamples; ++j)
        for (u32 i = 0; i < agPlacementCity::kSamples; ++i)
        {
            const P2f p = c.map->GridToWorld(i, j);
            const f32 dx = std::fabs(p.x - at.x), dy = std::fabs(p.y - at.y);
            const f32 h = c.map->GetHeight((s32)i, (s32)j);
            if (dx <= 7.9f && dy <= 7.9f)
            {
                ++under;
                EXPECT_NEAR(at.z, h, 1e-4f) << p.x << ", " << p.y;
            }
            else if (std::max(dx, dy) > 8.f + 4.f + 6.f + 2.f && agPlacementCity::s_Hill(p.x, p.y) > 0.f)
            {
                ++beyond;
                EXPECT_EQ(agPlacementCity::s_Hill(p.x, p.y), h) << p.x << ", " << p.y;
            }
        }
    EXPECT_GT(under, 0u);
    EXPECT_GT(beyond, 0u);

    // The neighbour that only comes close stays.
    EXPECT_TRUE(c.neighbour->IsEnabled());
    EXPECT_EQ(c.destroyed.end(), std::find(c.destroyed.begin(), c.destroyed.end(), c.neighbour));
    EXPECT_EQ(c.destroyed.end(), std::find(c.destroyed.begin(), c.destroyed.end(), house));

    // Built in its second ("Constructing/TimeStep" 1), then counted by the citizens.
    for (int i = 0; i < 8; ++i)
        c.Step();
    EXPECT_EQ(scnEConstructionState_CONSTRUCTING, agPlacementCity::Construction(house)->GetState()) << "at 0.9 s";
    for (int i = 0; i < 3; ++i)
        c.Step();
    EXPECT_EQ(scnEConstructionState_NORMAL, agPlacementCity::Construction(house)->GetState());
    EXPECT_EQ(1u, c.HomeCount());

    // The placement is open again for the same house, and a click with the same ray
    // right away is kept from placing a second one.
    EXPECT_TRUE(c.placement->IsActive());
    ASSERT_NE(nullptr, c.placement->GetState().GetEntity());
    EXPECT_NE(house, c.placement->GetState().GetEntity());
    EXPECT_EQ(c.placement->GetState().m_pPrototype, house->GetPrototype());
    // The cursor has not moved since the placement: the guard holds the click.
    EXPECT_TRUE(c.placement->IsClickBlocked());
    const f64 cash = c.Cash();
    ASSERT_NE(nullptr, c.Click());
    c.Step();
    EXPECT_EQ(1u, c.PlacedHouses().size());
    EXPECT_EQ(cash, c.Cash());
    EXPECT_EQ(1, std::count(c.luaLog.begin(), c.luaLog.end(), std::string("DONE")));
}

TEST_F(PlacementByCommand, TheFullRecordReplayedPlacesTheSameHouseAndItsClicksPassTheGuard)
{
    SetBool("Command/FullRecord", true);
    std::filesystem::remove(LocalPath("Commands.xml"));
    Boot();
    ASSERT_TRUE(city->commands->IsFullRecord());
    ASSERT_TRUE(city->Open());
    city->Step();
    city->Aim(kClickX, kClickY);
    ASSERT_NE(nullptr, city->Click());
    for (int i = 0; i < 3; ++i)
        city->Step();
    ASSERT_EQ(1u, city->PlacedHouses().size());
    ceEntity* house = city->PlacedHouses()[0];
    agPlacedResult first;
    first.position = agPlacementCity::Position(house)->GetPosition();
    first.direction = agPlacementCity::Position(house)->GetDirection();
    first.cash = city->Cash();
    first.state = agPlacementCity::Construction(house)->GetState();
    EXPECT_LT(first.cash, 10000.0 - 500.0);

    // The record is written as the command manager stops; a fresh city replays it.
    Reboot();
    ASSERT_TRUE(city->Open());
    ASSERT_TRUE(city->commands->LoadAndReplayFile("Commands.xml", 0));
    ASSERT_TRUE(city->commands->IsReplaying());
    city->Aim(0.f, 0.f); // the test's own cursor is elsewhere: the replay brings its ray
    city->Step();
    for (int i = 0; i < 3 && city->PlacedHouses().empty(); ++i)
        city->Step();
    ASSERT_EQ(1u, city->PlacedHouses().size());
    house = city->PlacedHouses()[0];
    const P3f at = agPlacementCity::Position(house)->GetPosition();
    EXPECT_EQ(first.position.x, at.x);
    EXPECT_EQ(first.position.y, at.y);
    EXPECT_EQ(first.position.z, at.z);
    EXPECT_EQ(first.direction.x, agPlacementCity::Position(house)->GetDirection().x);
    EXPECT_EQ(first.direction.y, agPlacementCity::Position(house)->GetDirection().y);
    EXPECT_EQ(first.cash, city->Cash());
    EXPECT_EQ(first.state, agPlacementCity::Construction(house)->GetState());

    // While the replay runs the guard is off: a click within its 0.4 s after the
    // replayed placement re-opened places a second house, further along the road.
    ASSERT_TRUE(city->commands->IsReplaying());
    ASSERT_TRUE(city->placement->IsActive());
    ASSERT_TRUE(city->placement->GetClickGuard()->m_fRemaining > 0.f);
    EXPECT_FALSE(city->placement->GetClickGuard()->IsEnabled());
    EXPECT_FALSE(city->placement->IsClickBlocked());
    city->Aim(150.f, kClickY);
    ASSERT_NE(nullptr, city->Click());
    city->Step();
    EXPECT_EQ(2u, city->PlacedHouses().size());
    // The record is done: the replay ends and the guard guards again.
    EXPECT_FALSE(city->commands->IsReplaying());
    EXPECT_TRUE(city->placement->GetClickGuard()->IsEnabled());
}
