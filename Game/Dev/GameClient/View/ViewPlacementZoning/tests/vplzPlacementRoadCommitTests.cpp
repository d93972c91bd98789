// Zone roads over a small road network with the program's road tool: one
// committed as a zone commits it (added to the network's placed lines, the
// network updated, then the zone finished), and roads joined into one.
#include <gtest/gtest.h>

#include <memory>

#include "../../ViewPlacement/tests/vplRoadPlacementFixture.h"
#include "cbContainerBank.h"
#include "ssfRoadSurface.h"
#include "vplzEntityRecycler.h"
#include "vplzPlacementSurface.h"
#include "vplzZoneTool.h"
#include "vplzZoningFactory.h"
#include "vplzZoningManager.h"

namespace
{
class vplzCommitZoneTool : public vplzZoneTool
{
public:
    vplzCoZone* GetComponent() const override { return nullptr; }
};

class PlacementRoadCommit : public vplRoadPlacementTest
{
protected:
    void SetUp() override
    {
        vplRoadPlacementTest::SetUp();
        if (!cbContainerBank::s_GetInstance())
            m_bOwnBank = cbContainerBank::Create();
        m_pZoning = std::make_unique<vplzZoningManager>();
        ASSERT_TRUE(m_pZoning->Init());
        ASSERT_TRUE(m_pZoning->Ignite(cmIgniteContext()));
    }
    void TearDown() override
    {
        EXPECT_EQ(0u, m_pZoning->GetZoningFactory()->GetLiveCount());
        m_pZoning->PurgeEntityPools();
        m_pZoning->Stop();
        m_pZoning->Exit();
        m_pZoning.reset();
        if (m_bOwnBank)
            cbContainerBank::Destroy();
        vplRoadPlacementTest::TearDown();
    }

    std::unique_ptr<vplzZoningManager> m_pZoning;
    bool m_bOwnBank = false;
};
} // namespace

TEST_F(PlacementRoadCommit, ACommittedZoneRoadBecomesALineOfTheCity)
{
    const P3f a(0.f, 0.f, 0.f), b(120.f, 0.f, 0.f);
    vplzCommitZoneTool zone;
    auto* road = static_cast<vplzPlacementRoad*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTROAD));
    ASSERT_NE(nullptr, road);
    road->SetPrototype(m_pRoad);
    ASSERT_TRUE(road->Update({a, b}, &zone));
    zone.AddSurface(road);
    ceEntity* entity = road->GetState().GetEntity();
    ASSERT_NE(nullptr, entity);
    EXPECT_TRUE(road->GetState().IsValid());
    // The road surface mirrors the preview's line, its ends the control points.
    ASSERT_NE(nullptr, road->GetRoadSurface());
    EXPECT_EQ(road->GetLine(), road->GetRoadSurface()->GetLine());
    const stCoTransportLine* preview = road->GetLine();
    ASSERT_NE(nullptr, preview);
    EXPECT_LT((preview->GetPlug(0)->GetPosition() - a).Length(), 0.01f);
    EXPECT_LT((preview->GetPlug(1)->GetPosition() - b).Length(), 0.01f);

    // The zone's network update, then its commit.
    m_pManager->ClearChanges(true);
    m_pManager->AddPlacedLine(entity);
    EXPECT_TRUE(m_pManager->UpdateNetwork(false));
    m_pManager->ClearChanges(false);
    EXPECT_TRUE(zone.Finish());
    EXPECT_NE(nullptr, LineAt(a, b));
}

TEST_F(PlacementRoadCommit, JoinedRoadsKeepTheirSectionsAndRenumberTheirPortals)
{
    ceEntity* first = Draw(P3f(0.f, 0.f, 0.f), P3f(120.f, 0.f, 0.f));
    ceEntity* second = Draw(P3f(120.f, 0.f, 0.f), P3f(200.f, 0.f, 0.f));
    // A road whose line has no section at all.
    ceEntity* empty = Draw(P3f(0.f, 50.f, 0.f), P3f(40.f, 50.f, 0.f));
    LineOf(empty)->GetSections(true).clear();
    LineOf(empty)->GetSections(false).clear();
    const u32 firstCount = LineOf(first)->GetSectionCount(true);
    const u32 secondCount = LineOf(second)->GetSectionCount(true);
    ASSERT_EQ(3u, firstCount);
    ASSERT_EQ(2u, secondCount);
    const struct
    {
        const char* name;
        std::vector<ceEntity*> parts;
        u32 sections;
        // The section the portal on the last road opens on, after the join.
        s32 portalSection;
        P3f end;
    } rows[] = {
        {"one road", {first}, firstCount, 1, P3f(120.f, 0.f, 0.f)},
        {"two roads", {first, second}, firstCount + secondCount, (s32)firstCount + 1, P3f(200.f, 0.f, 0.f)},
        {"an empty road first", {empty, second}, secondCount, 1, P3f(200.f, 0.f, 0.f)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        oxVector<vplzPlacementRoad*> parts;
        for (ceEntity* entity : row.parts)
        {
            auto* part = static_cast<vplzPlacementRoad*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTROAD));
            ASSERT_NE(nullptr, part);
            part->GetState().PrepareFromEntity(entity);
            parts.push_back(part);
        }
        oxVector<vplzRoadPortal> portals = {{row.parts.back(), 1}, {nullptr, 4}};
        auto* joined = static_cast<vplzPlacementRoad*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTROAD));
        ASSERT_NE(nullptr, joined);
        EXPECT_FALSE(joined->BuildFromRoads(parts, &portals));
        joined->SetPrototype(m_pRoad);
        EXPECT_FALSE(joined->BuildFromRoads({}, &portals));
        ASSERT_TRUE(joined->BuildFromRoads(parts, &portals));
        stCoTransportLine* line = joined->GetLine();
        ASSERT_NE(nullptr, line);
        ASSERT_EQ(row.sections, line->GetSectionCount(true));
        // The first road's sections come first, unchanged.
        const stCoTransportLine* head = LineOf(row.parts.front());
        for (u32 i = 0; i < head->GetSectionCount(true); ++i)
            EXPECT_LT((line->GetSections(true)[i].GetStart() - head->GetSections(true)[i].GetStart()).Length(), 0.001f);
        EXPECT_LT((line->GetPlug(1)->GetPosition() - row.end).Length(), 0.01f);
        ASSERT_EQ(2u, joined->GetState().GetPath().size());
        EXPECT_LT((joined->GetState().GetPath()[1].m_Position - row.end).Length(), 0.01f);
        EXPECT_EQ(joined->GetState().GetEntity(), portals[0].m_pRoad);
        EXPECT_EQ(row.portalSection, portals[0].m_iSection);
        // A portal on no joined road is left alone.
        EXPECT_EQ(nullptr, portals[1].m_pRoad);
        EXPECT_EQ(4, portals[1].m_iSection);
        ASSERT_NE(nullptr, joined->GetRoadSurface());

        joined->Withdraw();
        joined->Destroy();
        vplzPlacementSurface* surface = joined;
        vplzReleasePlacementSurface(surface);
        for (vplzPlacementRoad* part : parts)
        {
            part->GetState().Reset();
            surface = part;
            vplzReleasePlacementSurface(surface);
        }
    }
}
