// A road drawn by recorded clicks: three CursorPlacement commands over the
// placement fixture's city with its transport network commit one line, priced
// by the road tool, with the ground levelled under it; a house placed next to
// it stands beside the road; an upgrade swaps its prototype; the record
// replayed on a fresh boot gives the same network and cash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "agPlacementCityFixture.h"
#include "slvLevelManager.h"

namespace
{
// What a road placement left in the network.
struct agRoadNetwork
{
    u32 lines = 0;
    u32 junctions = 0;
    std::vector<P3f> ends;
    f64 cash = 0.0;
};

class RoadByCommand : public agPlacementCityTest
{
protected:
    void Boot()
    {
        city = std::make_unique<agPlacementCity>(true);
        // A 20 m grid: the clicked points lie on it.
        city->ruler.SetGridStep(20.f);
        city->commands = &MakeManager();
    }
    void Reboot()
    {
        DestroyManager();
        city.reset();
        Boot();
    }
    bool OpenRoad() { return city->placement->OpenForPrototype(city->entities.GetPrototype("Design/Road.class")); }
    void ClickAt(f32 x, f32 y)
    {
        city->Aim(x, y);
        ASSERT_NE(nullptr, city->Click());
        city->Step();
    }
    agRoadNetwork Network() const
    {
        agRoadNetwork out;
        out.lines = (u32)city->transport->GetLines().size();
        out.junctions = (u32)city->transport->GetJunctions().size();
        for (stCoTransportLine* line : city->transport->GetLines())
            for (u32 end = 0; end < 2; ++end)
                out.ends.push_back(line->GetPlug(end)->GetPosition());
        out.cash = city->Cash();
        return out;
    }
    static bool SameGroundPoint(const P3f& a, f32 x, f32 y)
    {
        return std::fabs(a.x - x) < 1e-3f && std::fabs(a.y - y) < 1e-3f;
    }
};
} // namespace

TEST_F(RoadByCommand, ThreeClicksPlaceOneLineThatAHouseThenStandsBeside)
{
    Boot();
    agPlacementCity& c = *city;
    ASSERT_TRUE(OpenRoad());
    ASSERT_EQ(vplEPlacementType_ROAD, c.placement->GetCurrentPlacementType());
    ceEntity* preview = c.placement->GetState().GetEntity();
    ASSERT_NE(nullptr, preview);
    ClickAt(100.f, 100.f);
    ClickAt(140.f, 100.f);
    EXPECT_TRUE(c.transport->GetLines().empty()) << "nothing is placed before the last click";
    // The price the placement shows for the last ray.
    vplPlacementRay ray;
    ray.m_Origin = P3f(180.f, 100.f, 100.f);
    ray.m_Direction = P3f(0.f, 0.f, -1.f);
    ASSERT_TRUE(c.placement->UpdatePlacement(&ray));
    ASSERT_TRUE(c.placement->GetState().IsValid());
    ASSERT_TRUE(c.placement->GetState().IsComplete());
    const u32 price = c.placement->GetState().m_uPrice;
    EXPECT_GE(price, 100u) << "two tiles of 50 at least";
    ClickAt(180.f, 100.f);

    ASSERT_EQ(1u, c.transport->GetLines().size());
    stCoTransportLine* line = c.transport->GetLines()[0];
    // The network commits its own copy of the preview's line.
    EXPECT_EQ(preview->GetPrototype(), line->GetEntity()->GetPrototype());
    const P3f a = line->GetPlug(0)->GetPosition(), b = line->GetPlug(1)->GetPosition();
    EXPECT_TRUE((SameGroundPoint(a, 100.f, 100.f) && SameGroundPoint(b, 180.f, 100.f)) ||
                (SameGroundPoint(a, 180.f, 100.f) && SameGroundPoint(b, 100.f, 100.f)))
        << a.x << ", " << a.y << " - " << b.x << ", " << b.y;
    EXPECT_DOUBLE_EQ(10000.0 - (f64)price, c.Cash());
    EXPECT_EQ(1, std::count(c.luaLog.begin(), c.luaLog.end(), std::string("DONE")));

    // The ground under the sections lies the dig depth under the road, kept above
    // the water by the rules' smallest difference.
    ASSERT_GT(line->GetSectionCount(true), 0u);
    const f32 target = std::max(line->GetSection(0, true)->GetStart().z - 0.5f,
                                slvLevelManager::GetWaterLevel() + c.ruler.GetWaterDiffMin());
    u32 under = 0;
    for (u32 j = 0; j < agPlacementCity::kSamples; ++j)
        for (u32 i = 0; i < agPlacementCity::kSamples; ++i)
        {
            const P2f p = c.map->GridToWorld(i, j);
            if (std::fabs(p.y - 100.f) <= 8.f && p.x >= 104.f && p.x <= 176.f)
            {
                ++under;
                EXPECT_NEAR(target, c.map->GetHeight((s32)i, (s32)j), 1e-4f) << p.x << ", " << p.y;
            }
        }
    EXPECT_GT(under, 0u);

    // A house placed next to it stands beside the road, turned along it.
    for (int i = 0; i < 3; ++i)
        c.Step();
    c.placement->ClosePlacement();
    ASSERT_TRUE(c.Open());
    ceEntityPrototype* house = c.entities.GetPrototype("Design/PlacedHouse.class");
    ClickAt(140.f, 124.f);
    ceEntity* placed = nullptr;
    for (ceEntity* entity : c.PlacedHouses())
        if (entity->GetPrototype() == house)
            placed = entity;
    ASSERT_NE(nullptr, placed);
    const P3f at = agPlacementCity::Position(placed)->GetPosition();
    EXPECT_NEAR(100.f + 10.f + 8.f, at.y, 0.5f);
    EXPECT_NEAR(0.f, agPlacementCity::Position(placed)->GetDirection().y, 1e-3f);
    EXPECT_NEAR(1.f, std::fabs(agPlacementCity::Position(placed)->GetDirection().x), 1e-3f);
}

TEST_F(RoadByCommand, AnUpgradeThroughTheReceiversSwapsThePrototype)
{
    Boot();
    agPlacementCity& c = *city;
    ASSERT_TRUE(OpenRoad());
    ClickAt(100.f, 100.f);
    ClickAt(140.f, 100.f);
    ClickAt(180.f, 100.f);
    ASSERT_EQ(1u, c.transport->GetLines().size());
    c.placement->ClosePlacement();
    ceEntity* road = c.transport->GetLines()[0]->GetEntity();
    ceEntityPrototype* wide = c.entities.GetPrototype("Design/Boulevard.class");
    ASSERT_NE(nullptr, wide);
    const f64 cash = c.Cash();
    c.receivers.UpgradeEntity(road, oxString("Design/Boulevard.class"));
    ASSERT_EQ(1u, c.transport->GetLines().size());
    EXPECT_EQ(wide, c.transport->GetLines()[0]->GetEntity()->GetPrototype());
    // Priced by the new prototype's tiles.
    EXPECT_LT(c.Cash(), cash);
}

TEST_F(RoadByCommand, TheRecordReplayedGivesTheSameNetworkAndCash)
{
    SetBool("Command/FullRecord", true);
    std::filesystem::remove(LocalPath("Commands.xml"));
    Boot();
    ASSERT_TRUE(OpenRoad());
    city->Step();
    ClickAt(100.f, 100.f);
    ClickAt(140.f, 100.f);
    ClickAt(180.f, 100.f);
    const agRoadNetwork first = Network();
    ASSERT_EQ(1u, first.lines);
    EXPECT_LT(first.cash, 10000.0);

    Reboot();
    ASSERT_TRUE(OpenRoad());
    ASSERT_TRUE(city->commands->LoadAndReplayFile("Commands.xml", 0));
    city->Aim(0.f, 0.f); // the replay brings its own rays
    for (int i = 0; i < 6 && city->transport->GetLines().empty(); ++i)
        city->Step();
    const agRoadNetwork again = Network();
    EXPECT_EQ(first.lines, again.lines);
    EXPECT_EQ(first.junctions, again.junctions);
    ASSERT_EQ(first.ends.size(), again.ends.size());
    for (size_t i = 0; i < first.ends.size(); ++i)
    {
        EXPECT_EQ(first.ends[i].x, again.ends[i].x) << i;
        EXPECT_EQ(first.ends[i].y, again.ends[i].y) << i;
        EXPECT_EQ(first.ends[i].z, again.ends[i].z) << i;
    }
    EXPECT_EQ(first.cash, again.cash);
}

// A road drawn two clicks far and then given up by right clicks: the
// placement closes, the preview's line leaves the network's pending
// placements, and the next road commits only its own line.
TEST_F(RoadByCommand, AGivenUpRoadLeavesNothingToPlace)
{
    Boot();
    agPlacementCity& c = *city;
    ASSERT_TRUE(OpenRoad());
    ClickAt(100.f, 100.f);
    ClickAt(140.f, 100.f);
    vplPlacementRay ray;
    ray.m_Origin = P3f(180.f, 100.f, 100.f);
    ray.m_Direction = P3f(0.f, 0.f, -1.f);
    ASSERT_TRUE(c.placement->UpdatePlacement(&ray));
    EXPECT_FALSE(c.transport->GetChangeSet().m_vpPlacedLines.empty()) << "the shaped preview waits to be placed";
    const oxString down("MouseDownRight");
    for (int i = 0; i < 6 && c.placement->IsActive(); ++i)
    {
        ASSERT_NE(nullptr, c.commands->CreateCommand(vcmECommandType_CURSORPLACEMENT, true, &down, nullptr));
        c.Step();
    }
    EXPECT_FALSE(c.placement->IsActive());
    c.Step();
    EXPECT_TRUE(c.transport->GetChangeSet().m_vpPlacedLines.empty());
    EXPECT_TRUE(c.transport->GetLines().empty());
    const f64 cash = c.Cash();
    EXPECT_DOUBLE_EQ(10000.0, cash) << "nothing was paid";

    ASSERT_TRUE(OpenRoad());
    ClickAt(100.f, 300.f);
    ClickAt(140.f, 300.f);
    ClickAt(180.f, 300.f);
    ASSERT_EQ(1u, c.transport->GetLines().size());
    for (u32 end = 0; end < 2; ++end)
        EXPECT_NEAR(300.f, c.transport->GetLines()[0]->GetPlug(end)->GetPosition().y, 1e-3f) << end;
}

// Without a mouse (a headless run, a replay) nothing moves the cursor between
// clicks: the frames after a click command aim where it clicked, not at the
// placement's first ray.
TEST_F(RoadByCommand, TheFramesAfterAClickAimWhereItClicked)
{
    Boot();
    agPlacementCity& c = *city;
    ASSERT_TRUE(OpenRoad());
    auto frame = [&c]() {
        cglTimeDesc time;
        time.m_fDeltaTime = time.m_fGameDeltaTime = 0.1f;
        c.commands->Update(time);
        c.placement->Update(0.1f);
    };
    c.Aim(100.f, 100.f);
    ASSERT_NE(nullptr, c.Click());
    frame();
    // The cursor is somewhere else now; only a mouse move would tell the placement.
    c.Aim(-60.f, -60.f);
    frame();
    const vplPlacementRay& ray = c.placement->GetLastRay();
    EXPECT_FLOAT_EQ(100.f, ray.m_Origin.x);
    EXPECT_FLOAT_EQ(100.f, ray.m_Origin.y);
    const P3f& hit = c.placement->GetState().m_CursorHit.m_Position;
    EXPECT_NEAR(100.f, hit.x, 1e-3f);
    EXPECT_NEAR(100.f, hit.y, 1e-3f);
    ASSERT_EQ(1u, c.placement->GetState().GetClickedPoints().size());
}
