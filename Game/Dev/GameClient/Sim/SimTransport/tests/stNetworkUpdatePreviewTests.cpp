/*
 * Runs the network update on small hand-placed cities and compares what a preview shows with what
 * a commit changes. In the typical flow, Place lays the existing roads, ClearChanges comes before
 * the next change, an Add call queues that change, and UpdateNetwork(true) previews it or
 * UpdateNetwork(false) commits it. Results are read from the manager before the next ClearChanges.
 * Table loops either reuse one city, with the preview ahead of the commit, or rebuild the fixture
 * by hand for each case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "cmeMessage.h"
#include "sltLayoutMarker.h"
#include "stNetworkUpdateKit.h"
#include "stNetworkUpdateSupport.h"

namespace
{
using NetworkUpdatePreview = stNetworkUpdateKit;
using NetworkUpdateLineChanges = stNetworkUpdateKit;

// Holds the contents of one route message as plain values, because the callback only gets a
// reference to the message while the checks run after posting has returned.
struct RouteEvent
{
    // Comes from the message's untyped data through a static_cast, so the message type must be
    // checked before it is filled.
    ceEntity* m_pLine;
    // Read at parameter offset 0; it must come back equal to the value handed to PostRouteEvents.
    u32 m_uData;
    // Read at parameter offset 4. It indexes the section list that GetSection(i, true) walks, so
    // lookups must pass true as well.
    u32 m_uSection;
};

// Strict order by entity index. Two equal neighbours still count as sorted, so a duplicate needs
// its own check besides is_sorted.
bool ByEntityIndex(const stConnectorBase* a, const stConnectorBase* b)
{
    return a->GetEntity()->GetIndex() < b->GetEntity()->GetIndex();
}
} // namespace

TEST_F(NetworkUpdatePreview, PreviewConnectorsAreTheCopiesAndTheirJunctions)
{
    Place(P3f(0, 100, 0), P3f(200, 100, 0));
    stCoTransportLine* road = m_pManager->GetLines()[0];
    struct Case
    {
        const char* name;
        bool preview;
        bool copies;
    };
    // The preview has to run first: it leaves the road whole for the second pass, while the commit
    // really splits it at the crossing.
    const Case cases[] = {{"preview", true, true}, {"commit", false, false}};
    for (const Case& c : cases)
    {
        m_pManager->ClearChanges(true);
        // Crosses the existing road at (100, 100), halfway along its 200 units, so the update has
        // to split that road.
        m_pManager->AddPlacedLine(Draw(P3f(100, 0, 0), P3f(100, 200, 0)));
        ASSERT_TRUE(m_pManager->UpdateNetwork(c.preview)) << c.name;
        oxVector<stConnectorBase*> connectors;
        m_pManager->CollectPreviewConnectors(connectors);
        // After a commit there is nothing to collect, so the remaining checks apply to the preview
        // alone.
        EXPECT_EQ(c.copies, !connectors.empty()) << c.name;
        if (!c.copies)
            continue;
        EXPECT_TRUE(std::is_sorted(connectors.begin(), connectors.end(), ByEntityIndex)) << c.name;
        // Looking at neighbours is enough to find a duplicate because the list is sorted by
        // entity, which puts equal connectors side by side.
        EXPECT_EQ(connectors.end(), std::adjacent_find(connectors.begin(), connectors.end())) << c.name;
        // The crossed road's copy (the half before the crossing; the other half is a
        // new piece) and the preview junction at its end, all pooled.
        u32 lines = 0;
        u32 junctions = 0;
        for (stConnectorBase* connector : connectors)
        {
            // The preview must offer its copy, not the city's own road, or editing the preview
            // would touch the real network.
            EXPECT_NE(road->GetConnector(), connector) << c.name;
            EXPECT_TRUE(m_pManager->GetPreviewPool().Owns(connector->GetEntity())) << c.name;
            lines += connector->IsKindOf(stEConnectorKind_LINE) ? 1u : 0u;
            junctions += connector->IsKindOf(stEConnectorKind_JUNCTION) ? 1u : 0u;
        }
        EXPECT_EQ(1u, lines) << c.name;
        EXPECT_EQ(1u, junctions) << c.name;
        // A flagged copy is left out.
        connectors[0]->GetEntity()->SetFlagged();
        // A fresh vector keeps the first result for comparison. With one line and one junction
        // collected before, flagging the first entry should leave one.
        oxVector<stConnectorBase*> rest;
        m_pManager->CollectPreviewConnectors(rest);
        EXPECT_EQ(connectors.size() - 1, rest.size()) << c.name;
        EXPECT_EQ(rest.end(), std::find(rest.begin(), rest.end(), connectors[0])) << c.name;
    }
}

TEST_F(NetworkUpdatePreview, ShapesShowThePreviewInsteadOfWhatItHides)
{
    Place(P3f(0, 100, 0), P3f(200, 100, 0));
    stCoTransportLine* road = m_pManager->GetLines()[0];
    ceEntity* placed = Draw(P3f(100, 0, 0), P3f(100, 200, 0));
    m_pManager->ClearChanges(true);
    m_pManager->AddPlacedLine(placed);
    ASSERT_TRUE(m_pManager->UpdateNetwork(true));
    // Both roads lie between 0 and 200 on each axis, so a box from -50 to 250 takes them in with
    // 50 units to spare.
    sclBox2D box;
    box.x0 = -50.0f;
    box.y0 = -50.0f;
    box.x1 = 250.0f;
    box.y1 = 250.0f;
    std::vector<sclCollisionShape*> shapes;
    m_pGrid->GetShapesInRect(box, shapes);
    // The road's shape has to be in the grid's answer first; otherwise its absence after the
    // replacement would prove nothing.
    ASSERT_NE(shapes.end(), std::find(shapes.begin(), shapes.end(), road->GetCollisionShape()));
    m_pManager->ReplaceShapesByPreview(shapes);
    // The hidden road and the placed road leave; every touched piece joins once.
    EXPECT_EQ(shapes.end(), std::find(shapes.begin(), shapes.end(), road->GetCollisionShape()));
    EXPECT_EQ(shapes.end(), std::find(shapes.begin(), shapes.end(), LineOf(placed)->GetCollisionShape()));
    for (ceComponent* component : m_pManager->GetTouchedComponents())
    {
        auto* position = dynamic_cast<sbCoBasePosition*>(component);
        ASSERT_NE(nullptr, position);
        // Exactly one catches both errors: a touched piece that is missing, and one added again
        // although the grid query had already returned it.
        EXPECT_EQ(1, std::count(shapes.begin(), shapes.end(), position->GetCollisionShape()));
    }
    // A second replacement on the finished list must change nothing, not even the order, since the
    // vectors are compared element by element.
    std::vector<sclCollisionShape*> again = shapes;
    m_pManager->ReplaceShapesByPreview(again);
    EXPECT_EQ(shapes, again);
}

TEST_F(NetworkUpdatePreview, RouteEventsNameEverySectionHoldingTheRoute)
{
    Place(P3f(0, 100, 0), P3f(200, 100, 0));
    stCoTransportLine* road = m_pManager->GetLines()[0];
    ctTag* first = m_pTags->DeclareTag("RouteStart");
    ctTag* second = m_pTags->DeclareTag("RouteEnd");
    // Both route lines are drawn far from the road, at y 400 and 500. They serve as keys for
    // finding a record, and only the first one is put into a record.
    ceEntity* route = Draw(P3f(0, 400, 0), P3f(80, 400, 0), Road(true));
    ceEntity* otherRoute = Draw(P3f(0, 500, 0), P3f(80, 500, 0), Road(true));
    sbRouteRecord record;
    record.m_iSection = 2;
    record.m_pLine = road;
    record.m_pFirstTag = first;
    record.m_pSecondTag = second;
    record.m_pRouteEntity = route;
    m_pManager->AddRouteRecord(record);
    // The commit attaches the record to the road. The change set is kept until the end of the
    // test, because the marker is read from its first record below.
    ASSERT_TRUE(m_pManager->UpdateNetwork(false));
    std::vector<RouteEvent> events;
    // The callback writes into the local vector by reference, so it must be disconnected before
    // that vector goes out of scope.
    boost::signals2::connection link = m_pMessenger->Connect([&](const cmeMessage& m) {
        if (m.GetType() == stTransportManager::E_MESSAGE_ROUTE_EVENT)
            events.push_back({static_cast<ceEntity*>(m.GetData()), m.GetParam<u32>(0), m.GetParam<u32>(4)});
    });
    struct Case
    {
        ceEntity* route;
        bool named;
    };
    // A route without a record and a null route must both post nothing.
    const Case cases[] = {{route, true}, {otherRoute, false}, {nullptr, false}};
    for (const Case& c : cases)
    {
        events.clear();
        m_pManager->PostRouteEvents(c.route, 77u);
        EXPECT_EQ(c.named, !events.empty());
        const sltLayoutMarker* marker = m_pManager->GetChangeSet().m_vRouteRecords[0].m_pAttachment.get();
        ASSERT_NE(nullptr, marker);
        // The expected count is taken from the road itself instead of a fixed number. As at least
        // one event was required above, the comparison cannot pass as 0 == 0.
        u32 holding = 0;
        for (u32 i = 0; i < road->GetSectionCount(true); ++i)
            holding += road->GetSection(i, true)->HasMarker(marker) ? 1u : 0u;
        if (!c.named)
            continue;
        EXPECT_EQ(holding, (u32)events.size());
        for (const RouteEvent& event : events)
        {
            EXPECT_EQ(road->GetEntity(), event.m_pLine);
            EXPECT_EQ(77u, event.m_uData);
            EXPECT_TRUE(road->GetSection(event.m_uSection, true)->HasMarker(marker));
        }
    }
    // A plain signals2 connection does not disconnect when it is destroyed, so this has to be done
    // explicitly.
    link.disconnect();
    m_pManager->ClearChanges(false);
}

TEST_F(NetworkUpdatePreview, ARouteHandleIsHandedToEverySectionOfTheEditableLine)
{
    Place(P3f(0, 100, 0), P3f(200, 100, 0));
    stCoTransportLine* road = m_pManager->GetLines()[0];
    ctTag* tag = m_pTags->DeclareTag("RouteStart");
    // The marker starts on section 1 alone, so finding it on the other sections later shows that
    // the update spread it.
    const std::shared_ptr<sltLayoutMarker> route = road->GetSection(1, true)->AddMarker(tag, tag, road);
    // Preview comes first, while the road itself has not yet been handed the route by a commit.
    for (bool preview : {true, false})
    {
        m_pManager->ClearChanges(true);
        m_pManager->AddRouteHandle(route);
        ASSERT_TRUE(m_pManager->UpdateNetwork(preview)) << preview;
        // The preview hands the route to the road's copy; a commit to the road itself.
        oxVector<stConnectorBase*> copies;
        m_pManager->CollectPreviewConnectors(copies);
        stCoTransportLine* edited = road;
        if (preview)
        {
            // Must stop the test on failure, since the next line reads the first entry.
            ASSERT_EQ(1u, copies.size());
            edited = stNetworkUpdate::LineOf(copies[0]);
            ASSERT_NE(nullptr, edited);
            EXPECT_NE(road, edited);
        }
        // The line has two section lists, chosen by this flag, and the route must reach both.
        for (bool full : {true, false})
        {
            // An empty list would let the loop below pass without checking a single section.
            ASSERT_LT(0u, edited->GetSectionCount(full)) << preview;
            for (const stTransportSection& section : edited->GetSections(full))
                EXPECT_TRUE(section.HasMarker(route.get())) << preview << full;
        }
    }
    m_pManager->ClearChanges(false);
}

TEST_F(NetworkUpdateLineChanges, APrototypeChangeReplacesTheLine)
{
    struct Case
    {
        const char* name;
        bool preview;
    };
    const Case cases[] = {{"commit", false}, {"preview", true}};
    for (const Case& c : cases)
    {
        // The test framework has already run SetUp, so each case tears that down before building a
        // new city. Two cases give three SetUps and three TearDowns, the last one by the
        // framework.
        TearDown();
        SetUp();
        Place(P3f(0, 100, 0), P3f(200, 100, 0));
        Place(P3f(200, 100, 0), P3f(200, 300, 0));
        stCoTransportLine* old = LineAt(P3f(0, 100, 0), P3f(200, 100, 0));
        ASSERT_NE(nullptr, old) << c.name;
        ceEntity* oldEntity = old->GetEntity();
        ceEntityPrototype* other = Road(true);
        const std::vector<u8> before = NetworkBytes();
        // Forgets entities destroyed while the city was being built, so that the count below
        // covers this update alone.
        m_vDestroyed.clear();
        m_pManager->AddPrototypeChange(oldEntity, other);
        ASSERT_TRUE(m_pManager->UpdateNetwork(c.preview)) << c.name;
        if (c.preview)
        {
            // The city keeps its road, hidden behind the new one.
            EXPECT_EQ(before, NetworkBytes()) << c.name;
            const oxVector<stConnectorBase*>& hidden = m_pManager->GetHiddenConnectors();
            EXPECT_NE(hidden.end(), std::find(hidden.begin(), hidden.end(), old->GetConnector())) << c.name;
            EXPECT_TRUE(m_vDestroyed.empty()) << c.name;
            continue;
        }
        m_pManager->ClearChanges(false);
        stCoTransportLine* replaced = LineAt(P3f(0, 100, 0), P3f(200, 100, 0));
        ASSERT_NE(nullptr, replaced) << c.name;
        EXPECT_EQ(other, replaced->GetEntity()->GetPrototype()) << c.name;
        // The old entity is gone by now; its pointer is only compared, never followed.
        EXPECT_EQ(1, std::count(m_vDestroyed.begin(), m_vDestroyed.end(), oldEntity)) << c.name;
        EXPECT_EQ(before, NetworkBytes()) << c.name;
        // Of other prototypes, the two roads keep their junction.
        EXPECT_EQ(std::vector<u32>{2u}, JunctionPlugCounts()) << c.name;
    }
}

TEST_F(NetworkUpdateLineChanges, ARefreshedLineIsRebuiltInPlace)
{
    Place(P3f(0, 100, 0), P3f(200, 100, 0));
    Place(P3f(100, 0, 0), P3f(100, 200, 0));
    // The crossing at (100, 100) has cut the first road, so this finds its western half.
    stCoTransportLine* road = LineAt(P3f(0, 100, 0), P3f(100, 100, 0));
    ASSERT_NE(nullptr, road);
    const std::vector<u8> before = NetworkBytes();
    for (bool preview : {true, false})
    {
        m_pManager->ClearChanges(true);
        m_pManager->AddRefreshedLine(road->GetEntity());
        ASSERT_TRUE(m_pManager->UpdateNetwork(preview)) << preview;
        const oxVector<ceComponent*>& touched = m_pManager->GetTouchedComponents();
        const oxVector<stConnectorBase*>& hidden = m_pManager->GetHiddenConnectors();
        // The preview rebuilds a copy of the road; a commit the road itself, with its junction.
        EXPECT_EQ(preview, std::find(hidden.begin(), hidden.end(), road->GetConnector()) != hidden.end());
        EXPECT_EQ(!preview, std::find(touched.begin(), touched.end(), road) != touched.end()) << preview;
        EXPECT_EQ(!preview, std::find(touched.begin(), touched.end(), m_pManager->GetJunctions()[0]) != touched.end())
            << preview;
        EXPECT_EQ(before, NetworkBytes()) << preview;
        // Two crossing roads of two halves each give four lines, and a refresh must neither add
        // nor remove one.
        EXPECT_EQ(4u, m_pManager->GetLines().size()) << preview;
        EXPECT_TRUE(m_vDestroyed.empty()) << preview;
    }
    m_pManager->ClearChanges(false);
}

TEST_F(NetworkUpdateLineChanges, AJunctionOfAForbiddingRoadIsReportedOnlyInPreview)
{
    // Two roads of other prototypes meet at (100, 100) in a junction; the
    // third road ends there too.
    struct Case
    {
        const char* name;
        bool allow;
        bool preview;
        u32 reports;
        // Plug counts of the city's real junctions, not of the preview's copies: a preview leaves
        // 2, a commit joins the third road and makes it 3.
        std::vector<u32> plugs;
    };
    const Case cases[] = {
        {"forbidding, preview", false, true, 1, {2}},
        {"forbidding, commit", false, false, 0, {3}},
        {"allowing, preview", true, true, 0, {2}},
    };
    for (const Case& c : cases)
    {
        TearDown();
        SetUp();
        Place(P3f(0, 100, 0), P3f(100, 100, 0));
        // Queued by hand with another prototype, so that a junction stands where the two roads
        // meet.
        m_pManager->AddPlacedLine(Draw(P3f(100, 100, 0), P3f(200, 100, 0), Road(true)));
        m_pManager->UpdateNetwork(false);
        ASSERT_EQ(std::vector<u32>{2u}, JunctionPlugCounts()) << c.name;
        // The third road's prototype alone separates the allowing case from the forbidding ones;
        // the two roads already there stay the same.
        ceEntity* placed = Draw(P3f(100, 100, 0), P3f(100, 200, 0), c.allow ? m_pRoad : Road(false));
        m_pManager->ClearChanges(true);
        m_pManager->AddPlacedLine(placed);
        m_pManager->UpdateNetwork(c.preview);
        EXPECT_EQ(c.reports, CountFeedback(placed, scnEFeedbackStandardInfo_ERROR_ROAD_INVALID_JUNCTION)) << c.name;
        // Read before the change is cleared, so a preview that altered the real junction would
        // show up as 3 here.
        EXPECT_EQ(c.plugs, JunctionPlugCounts()) << c.name;
        // Reported once, at the junction's centre; the junction's geometry
        // rebuild keeps the mark.
        EXPECT_EQ(c.reports, m_pFeedbacks->GetFeedbackCount()) << c.name;
        u32 position = 0;
        if (scnFeedback* feedback = m_pFeedbacks->FindFeedback(placed, position))
        {
            EXPECT_EQ(P3f(100, 100, 0), feedback->GetPosition()) << c.name;
        }
        if (!c.preview)
            continue;
        oxVector<stConnectorBase*> connectors;
        m_pManager->CollectPreviewConnectors(connectors);
        u32 junctions = 0;
        for (stConnectorBase* connector : connectors)
            if (auto* junction = dynamic_cast<stCoTransportJunction*>(connector->GetOwner()))
            {
                ++junctions;
                EXPECT_EQ(c.reports != 0, junction->IsInvalid()) << c.name;
                // The preview's junction already counts the third road, while the city's own
                // junction still has two plugs.
                EXPECT_EQ(3u, junction->GetLimits().size()) << c.name;
            }
        EXPECT_EQ(1u, junctions) << c.name;
        m_pManager->ClearChanges(true);
    }
}

// A road placed against the middle of a road between two junctions splits that road in the
// preview: each junction's preview copy then holds the piece that reaches it, never the real road
// it hides as well (two plugs along one direction, which the junction reports as roads meeting at
// no angle). The table places the T on either side of the road, and near either junction.
TEST_F(NetworkUpdatePreview, ASplitRoadLeavesEachOfItsJunctionsOnlyThePieceThatReachesIt)
{
    const struct
    {
        const char* name;
        P3f from, to; // the placed road, from its end on the split road
    } cases[] = {
        {"east, halfway", P3f(0, 100, 0), P3f(100, 100, 0)},
        {"west, halfway", P3f(0, 100, 0), P3f(-100, 100, 0)},
        {"east, near the south junction", P3f(0, 60, 0), P3f(100, 60, 0)},
        {"east, near the north junction", P3f(0, 140, 0), P3f(100, 140, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The road from (0, 0) to (0, 200) between two junctions of three roads each: a road
        // west and one south of the first, one west and one north of the second.
        Place(P3f(-200, 0, 0), P3f(0, 0, 0));
        Place(P3f(0, -200, 0), P3f(0, 0, 0));
        Place(P3f(0, 0, 0), P3f(0, 200, 0));
        Place(P3f(-200, 200, 0), P3f(0, 200, 0));
        Place(P3f(0, 200, 0), P3f(0, 400, 0));
        // Confirms the starting layout: the split road ends in two junctions, and the outer ends
        // of the other four roads form none.
        ASSERT_EQ((std::vector<u32>{3u, 3u}), JunctionPlugCounts());
        ceEntity* placed = Draw(c.from, c.to);
        m_pManager->ClearChanges(true);
        m_pManager->AddPlacedLine(placed);
        ASSERT_TRUE(m_pManager->UpdateNetwork(true));
        EXPECT_EQ(0u, m_pFeedbacks->GetFeedbackCount());
        oxVector<stConnectorBase*> connectors;
        m_pManager->CollectPreviewConnectors(connectors);
        std::vector<u32> plugs;
        for (stConnectorBase* connector : connectors)
            if (auto* junction = dynamic_cast<stCoTransportJunction*>(connector->GetOwner()))
            {
                EXPECT_FALSE(junction->IsInvalid());
                plugs.push_back((u32)junction->GetLimits().size());
            }
        // Sorting makes the comparison independent of the order in which the connectors were
        // collected.
        std::sort(plugs.begin(), plugs.end());
        // The T's own junction, and the two junctions of the split road.
        EXPECT_EQ((std::vector<u32>{3u, 3u, 3u}), plugs);
        m_pManager->ClearChanges(true);
    }
}
