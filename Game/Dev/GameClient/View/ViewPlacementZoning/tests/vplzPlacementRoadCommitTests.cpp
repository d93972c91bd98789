// Zone roads over a small road network with the program's road tool: one
// committed as a zone commits it (added to the network's placed lines, the
// network updated, then the zone finished), and roads joined into one, with a
// metro line's station portals following the joined road.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "../../ViewPlacement/tests/vplRoadPlacementFixture.h"
#include "cbContainerBank.h"
#include "sclTransportLineShape.h"
#include "stTransportManager.h"
#include "vplPlacementRoad.h"
#include "vplzMetroRecords.h"
#include "ssfRoadSurface.h"
#include "vplzEntityRecycler.h"
#include "vplzPlacementSurface.h"
#include "vplzZoneTool.h"
#include "vplzZoningFactory.h"
#include "vplzZoningManager.h"

namespace
{
// Minimal concrete owner for the roads: its component is null, so the tests lean on the surface
// list and Finish it inherits.
class vplzCommitZoneTool : public vplzZoneTool
{
public:
    vplzCoZone* GetComponent() const override { return nullptr; }
};

// Adds a running zoning manager to the road network fixture, which supplies the manager, the road
// prototype and the Draw, LineOf and LineAt helpers. The manager's factory makes the surfaces, and
// a test has to give back each one it took.
class PlacementRoadCommit : public vplRoadPlacementTest
{
protected:
    void SetUp() override
    {
        // The network world is up before the zoning manager and is taken down after it, so the
        // manager lives wholly inside it.
        vplRoadPlacementTest::SetUp();
        // The bank is one shared instance. It is created here only when absent, and the flag makes
        // TearDown destroy just what this fixture made.
        if (!cbContainerBank::s_GetInstance())
            m_bOwnBank = cbContainerBank::Create();
        m_pZoning = std::make_unique<vplzZoningManager>();
        // A failed assertion here skips the test body, but gtest still runs TearDown.
        ASSERT_TRUE(m_pZoning->Init());
        ASSERT_TRUE(m_pZoning->Ignite(cmIgniteContext()));
    }
    void TearDown() override
    {
        // Leak check for the whole test: a surface that was created but never released keeps the
        // count above zero. It has to run first, because the factory is reached through the
        // manager that is about to go.
        EXPECT_EQ(0u, m_pZoning->GetZoningFactory()->GetLiveCount());
        // The pools are emptied while the manager still runs; Stop and Exit then mirror Ignite and
        // Init in reverse order.
        m_pZoning->PurgeEntityPools();
        m_pZoning->Stop();
        m_pZoning->Exit();
        // Destroyed before the bank and the base world, so the manager's destructor still finds
        // both alive.
        m_pZoning.reset();
        if (m_bOwnBank)
            cbContainerBank::Destroy();
        vplRoadPlacementTest::TearDown();
    }

    std::unique_ptr<vplzZoningManager> m_pZoning;
    // True when SetUp created the bank. gtest builds a new fixture object for each test, so it
    // starts false each time.
    bool m_bOwnBank = false;
};
} // namespace

TEST_F(PlacementRoadCommit, ACommittedZoneRoadBecomesALineOfTheCity)
{
    const P3f a(0.f, 0.f, 0.f), b(120.f, 0.f, 0.f);
    vplzCommitZoneTool zone;
    // The factory returns the base surface type; the cast holds because the type asked for is the
    // road's. A null result stays null through the cast, so the assertion after it still works.
    auto* road = static_cast<vplzPlacementRoad*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTROAD));
    ASSERT_NE(nullptr, road);
    road->SetPrototype(m_pRoad);
    ASSERT_TRUE(road->Update({a, b}, &zone));
    // From here the zone answers for the road: the test never withdraws or releases it, and the
    // live count in TearDown shows that the zone did.
    zone.AddSurface(road);
    ceEntity* entity = road->GetState().GetEntity();
    ASSERT_NE(nullptr, entity);
    EXPECT_TRUE(road->GetState().IsValid());
    // The road surface mirrors the preview's line, its ends the control points.
    ASSERT_NE(nullptr, road->GetRoadSurface());
    EXPECT_EQ(road->GetLine(), road->GetRoadSurface()->GetLine());
    const stCoTransportLine* preview = road->GetLine();
    ASSERT_NE(nullptr, preview);
    // Plug 0 sits at the first control point and plug 1 at the last, compared with a small
    // tolerance because the line is built from the points rather than storing them.
    EXPECT_LT((preview->GetPlug(0)->GetPosition() - a).Length(), 0.01f);
    EXPECT_LT((preview->GetPlug(1)->GetPosition() - b).Length(), 0.01f);

    // The zone's network update, then its commit.
    m_pManager->ClearChanges(true);
    // The network takes the preview's entity, not the surface. The change set was emptied just
    // before, so the update has this one line to place.
    m_pManager->AddPlacedLine(entity);
    EXPECT_TRUE(m_pManager->UpdateNetwork(false));
    m_pManager->ClearChanges(false);
    // Finish comes after the network update: the line must already be part of the network when the
    // zone lets go of its preview.
    EXPECT_TRUE(zone.Finish());
    // Searched by its end points instead of through the entity kept above, so the check asks the
    // network itself.
    EXPECT_NE(nullptr, LineAt(a, b));
}

TEST_F(PlacementRoadCommit, JoinedRoadsKeepTheirSectionsAndRenumberTheirPortals)
{
    // The two roads meet at (120, 0, 0), so joined they run from 0 to 200 along x.
    ceEntity* first = Draw(P3f(0.f, 0.f, 0.f), P3f(120.f, 0.f, 0.f));
    ceEntity* second = Draw(P3f(120.f, 0.f, 0.f), P3f(200.f, 0.f, 0.f));
    // A road whose line has no section at all.
    ceEntity* empty = Draw(P3f(0.f, 50.f, 0.f), P3f(40.f, 50.f, 0.f));
    // Both section lists are emptied, so the line adds nothing to the join whichever list is read.
    LineOf(empty)->EditSections(true).clear();
    LineOf(empty)->EditSections(false).clear();
    const u32 firstCount = LineOf(first)->GetSectionCount(true);
    const u32 secondCount = LineOf(second)->GetSectionCount(true);
    // Fixes the counts the table is built on: 3 and 2 sections give a joined line of 5. If drawing
    // a road ever yields other counts, the test stops here and not inside a row.
    ASSERT_EQ(3u, firstCount);
    ASSERT_EQ(2u, secondCount);
    // The portal starts on section 1 of the last road and moves up by the sections of the roads
    // before it: 3 + 1 = 4 behind the first road, 0 + 1 = 1 behind the empty one.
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
            // The part stands on a road already drawn; no new preview is laid for it.
            part->GetState().PrepareFromEntity(entity);
            parts.push_back(part);
        }
        // One portal on the last road and one on no road. The second must come through the join
        // with its null road and section 4 intact.
        oxVector<vplzRoadPortal> portals = {{row.parts.back(), 1}, {nullptr, 4}};
        auto* joined = static_cast<vplzPlacementRoad*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTROAD));
        ASSERT_NE(nullptr, joined);
        // Refused without a prototype, and refused again below with a prototype but no roads. The
        // same portal list goes on to the successful call, so a refusal that had already shifted
        // it would show in the section checks.
        EXPECT_FALSE(joined->BuildFromRoads(parts, &portals));
        joined->SetPrototype(m_pRoad);
        EXPECT_FALSE(joined->BuildFromRoads({}, &portals));
        ASSERT_TRUE(joined->BuildFromRoads(parts, &portals));
        stCoTransportLine* line = joined->GetLine();
        ASSERT_NE(nullptr, line);
        // Asserted, since the loop below indexes the joined sections by the first road's count.
        ASSERT_EQ(row.sections, line->GetSectionCount(true));
        // The first road's sections come first, unchanged.
        const stCoTransportLine* head = LineOf(row.parts.front());
        // When the empty road comes first there is nothing to compare and the loop body never
        // runs.
        for (u32 i = 0; i < head->GetSectionCount(true); ++i)
            EXPECT_LT((line->GetSections(true)[i].GetStart() - head->GetSections(true)[i].GetStart()).Length(), 0.001f);
        EXPECT_LT((line->GetPlug(1)->GetPosition() - row.end).Length(), 0.01f);
        // The joined road keeps just its two ends as control points; the meeting point at 120 is
        // not among them.
        ASSERT_EQ(2u, joined->GetState().GetPath().size());
        EXPECT_LT((joined->GetState().GetPath()[1].m_Position - row.end).Length(), 0.01f);
        // The portal has moved from the drawn road's entity to the joined preview's.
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
            // The parts are only detached, not withdrawn or destroyed: their entities are the
            // drawn roads, which later rows join again.
            part->GetState().Reset();
            surface = part;
            vplzReleasePlacementSurface(surface);
        }
    }
}

// A metro line of three stations over two connection roads: joined into one road, every portal
// opens on the joined road (the one the zone commits), the second road's sections renumbered,
// and the route runs the entries in station order, then the exits back.
TEST_F(PlacementRoadCommit, AMetroLinesPortalsFollowTheJoinedRoad)
{
    ceEntity* first = Draw(P3f(0.f, 0.f, 0.f), P3f(120.f, 0.f, 0.f));
    ceEntity* second = Draw(P3f(120.f, 0.f, 0.f), P3f(200.f, 0.f, 0.f));
    const s32 firstCount = (s32)LineOf(first)->GetSectionCount(true);
    ASSERT_EQ(3, firstCount);
    oxVector<vplzPlacementRoad*> parts;
    for (ceEntity* entity : {first, second})
    {
        auto* part = static_cast<vplzPlacementRoad*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTROAD));
        ASSERT_NE(nullptr, part);
        part->GetState().PrepareFromEntity(entity);
        parts.push_back(part);
    }
    // Each station's entry then exit, as the stations register them.
    const struct
    {
        ceEntity* road;
        s32 section;
        bool exit;
    } registered[] = {
        {first, 1, false}, {first, 0, true},   {second, 0, false},
        {first, 2, true},  {second, 1, false}, {second, 0, true},
    };
    // The record is shared with the line, so the test can read the finished route from its own
    // pointer.
    auto record = std::make_shared<vplzMetroRouteData>();
    vplzMetroLine line;
    line.SetRecord(record);
    for (const auto& portal : registered)
    {
        vplzMetroPortal made;
        made.m_pRoad = portal.road;
        made.m_iSection = portal.section;
        made.m_bExit = portal.exit;
        line.AddPortal(made);
    }
    auto* joined = static_cast<vplzPlacementRoad*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTROAD));
    ASSERT_NE(nullptr, joined);
    // Refused without a road to join on. The portals are already registered, so the expected
    // sections below also show that this call did not shift them.
    EXPECT_FALSE(line.JoinOnRoad(nullptr, parts));
    joined->SetPrototype(m_pRoad);
    ASSERT_TRUE(line.JoinOnRoad(joined, parts));
    // The route is read from the record after Finish, once the portals have moved to the joined
    // road.
    line.Finish();
    ceEntity* road = joined->GetState().GetEntity();
    ASSERT_NE(nullptr, road);
    // Entries: stations 0, 1, 2; exits: stations 2, 1, 0.
    const struct
    {
        s32 section;
        bool exit;
    } expected[] = {{1, false}, {firstCount, false}, {firstCount + 1, false}, {firstCount, true}, {2, true}, {0, true}};
    // With 3 sections in the first road, the entries 1, 0 and 1 become 1, 3 and 4. The exits,
    // taken from the last station back, are 0, 2 and 0 and become 3, 2 and 0.
    ASSERT_EQ(std::size(expected), record->m_vPortals.size());
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(road, record->m_vPortals[i].m_pRoad) << "on the joined road, not a connection preview";
        EXPECT_EQ(expected[i].section, record->m_vPortals[i].m_iSection);
        EXPECT_EQ(expected[i].exit, record->m_vPortals[i].m_bExit);
    }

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

TEST_F(PlacementRoadCommit, ABuildHandsItsContextToTheRoadToolAndMarksAZonesRoad)
{
    const P3f a(0.f, 0.f, 0.f), b(120.f, 0.f, 0.f);
    // Only its address matters: it is an opaque context that must come out of the record as the
    // same pointer.
    int helper = 0;
    const struct
    {
        const char* name;
        void* context;
        // With the second flag set the record stays empty even though a context and an owner are
        // given.
        bool flag2;
        bool owned;
        bool existing;
        // The road tool's record after the build: listed destroyed, overlapped
        // taken, own line only, context.
        bool destroyListed, takeOverlapped, ownLineOnly;
        void* linked;
        // Follows the owner and the existing flag, not the context: the unchecked road is still
        // marked, the one standing for a built road is not.
        bool zoneOwned;
    } rows[] = {
        {"no context, no owner", nullptr, false, false, false, false, false, false, nullptr, false},
        {"a line helper, owned", &helper, false, true, false, false, true, true, &helper, true},
        {"a line helper, unchecked", &helper, true, true, false, false, false, false, nullptr, true},
        {"owned, standing for a built road", nullptr, false, true, true, false, false, false, nullptr, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzCommitZoneTool zone;
        auto* road = static_cast<vplzPlacementRoad*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTROAD));
        ASSERT_NE(nullptr, road);
        road->SetPrototype(m_pRoad);
        // Context and flags go in before Update, which reads them while it fills the record and
        // marks the shape.
        road->SetPreviewContext(row.context);
        road->SetFlag2(row.flag2);
        road->SetExisting(row.existing);
        ASSERT_TRUE(road->Update({a, b}, row.owned ? &zone : nullptr));
        EXPECT_TRUE(road->GetState().IsValid());
        const vplRoadPlugin* record = vplPlacementRoad::s_GetPlugin(&road->GetState());
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(row.destroyListed, record->m_bDestroyListed);
        EXPECT_EQ(row.takeOverlapped, record->m_bTakeOverlapped);
        EXPECT_EQ(row.ownLineOnly, record->m_bOwnLineOnly);
        EXPECT_EQ(row.linked, record->m_pLinkContext);
        stCoTransportLine* line = road->GetLine();
        ASSERT_NE(nullptr, line);
        ASSERT_NE(nullptr, line->GetShape());
        EXPECT_EQ(row.zoneOwned, line->GetShape()->IsZoneOwned());
        // The preview goes back to its recycler no longer marked.
        road->SetExisting(false);
        // The existing flag had to be cleared first, because Withdraw leaves a road that stands
        // for a built one in place.
        road->Withdraw();
        EXPECT_FALSE(line->GetShape()->IsZoneOwned());
        road->Destroy();
        vplzPlacementSurface* surface = road;
        vplzReleasePlacementSurface(surface);
    }
}

TEST_F(PlacementRoadCommit, AJoinedRoadWaitsForTheNetworkUpdateWithItsCollisionRange)
{
    ceEntity* first = Draw(P3f(0.f, 0.f, 0.f), P3f(120.f, 0.f, 0.f));
    ceEntity* second = Draw(P3f(120.f, 0.f, 0.f), P3f(200.f, 0.f, 0.f));
    const s32 firstCount = (s32)LineOf(first)->GetSectionCount(true);
    const s32 secondCount = (s32)LineOf(second)->GetSectionCount(true);
    const struct
    {
        const char* name;
        std::vector<ceEntity*> parts;
        bool ranged;
        // The last value is one past the final section: joining 3 and 2 sections gives indices 0
        // to 4 and a range of 0 to 5, or 3 to 5 when only the last road's sections count.
        s32 first, last;
    } rows[] = {
        {"the whole line", {first, second}, false, 0, firstCount + secondCount},
        {"the last road's sections", {first, second}, true, firstCount, firstCount + secondCount},
        {"one road", {first}, true, 0, firstCount},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Set before the build, which is when the range is written to the shape.
        m_pZoning->SetUseSectionCollisionRange(row.ranged);
        // Drawing the roads and the previous row leave entries behind. The change set, the
        // placement queue and the shown list are all emptied so the exact counts below belong to
        // this join.
        m_pManager->ClearChanges(true);
        m_pPlacements->Reset(0);
        m_vShown.clear();
        oxVector<vplzPlacementRoad*> parts;
        for (ceEntity* entity : row.parts)
        {
            auto* part = static_cast<vplzPlacementRoad*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTROAD));
            ASSERT_NE(nullptr, part);
            part->GetState().PrepareFromEntity(entity);
            parts.push_back(part);
        }
        auto* joined = static_cast<vplzPlacementRoad*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTROAD));
        ASSERT_NE(nullptr, joined);
        joined->SetPrototype(m_pRoad);
        // A join without portals is allowed; the list may be null.
        ASSERT_TRUE(joined->BuildFromRoads(parts, nullptr));
        stCoTransportLine* line = joined->GetLine();
        ASSERT_NE(nullptr, line);
        ASSERT_NE(nullptr, line->GetShape());
        // Neither value is expected in any row, so a range that was never written fails the
        // checks.
        s32 from = -5, to = -5;
        line->GetShape()->GetSectionRange(from, to);
        EXPECT_EQ(row.first, from);
        EXPECT_EQ(row.last, to);
        // Pending once for the next network update, queued once with the placement manager.
        const oxVector<ceEntity*>& pending = m_pManager->GetChangeSet().m_vpPlacedLines;
        EXPECT_EQ(1, std::count(pending.begin(), pending.end(), joined->GetState().GetEntity()));
        EXPECT_EQ((oxVector<sbCoBasePosition*>{line}), m_pPlacements->GetQueuedSurfaces(false));
        EXPECT_TRUE(m_pPlacements->GetQueuedSurfaces(true).empty());
        // Shown through the transport manager's show message.
        EXPECT_EQ(1,
                  std::count(m_vShown.begin(), m_vShown.end(), std::make_pair(joined->GetState().GetEntity(), true)));

        // The joined entity is still pending for a network update, so it is dropped from the
        // change set before the preview is taken back.
        m_pManager->ClearChanges(true);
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
    m_pZoning->SetUseSectionCollisionRange(true);
}
