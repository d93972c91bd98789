// A zone road built by the program's road tool over a small road network and
// committed as a zone commits it: added to the network's placed lines, the
// network updated, then the zone finished.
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
