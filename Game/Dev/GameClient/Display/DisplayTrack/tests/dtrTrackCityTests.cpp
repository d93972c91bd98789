// The track display's per-entity pass over a small road city: the displayed road nodes lead to
// their lines' metatracks, which the "Traffic" filter draws one line each, coloured by their
// lanes' load; pedestrian-only metatracks, nodes of other classes and a missing or suppressed
// filter draw nothing.
#include <gtest/gtest.h>

#include <set>

#include "TestSupport/stDemoCity.h"
#include "dsNodeUserData.h"
#include "dtrTrackFilters.h"
#include "dtrTrackManager.h"
#include "ggNodeKinds.h"
#include "smtMetaLane.h"
#include "stCoTransportLine.h"
#include "stConnectorBase.h"
#include "strTrackParams.h"

namespace
{
// Fixture that gives each transport line of the placed grid its own road node, with user data
// naming the line as owning component. The tests hand these nodes to the display manager and read
// back the segments its renderer collected.
class TrackDisplayCity : public stDemoCityKit
{
protected:
    void SetUp() override
    {
        stDemoCityKit::SetUp();
        ASSERT_TRUE(PlaceGrid());
        m_pDisplay = std::make_unique<dtrTrackManager>();
        ASSERT_TRUE(m_pDisplay->Init());
        ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
        for (stCoTransportLine* line : m_pManager->GetLines())
        {
            // The node receives only the raw pointer, so the Road entry has to keep the owner
            // alive. Moving the unique_ptr into the vector leaves the pointed-to object at the
            // same address, so the node's pointer stays valid.
            auto owner = std::make_unique<dsNodeUserData>();
            owner->SetOwner(dsNodeUserData::eOwner_COMPONENT, line);
            sgNodePtr node(OX_NEW(0) ggTGraphicKind<ggEClassID_ROAD, true>());
            node->SetUserData(owner.get());
            m_vRoads.push_back({line, node, std::move(owner)});
        }
        // Both tests index m_vRoads[0], and an empty list would also let the "draws nothing"
        // checks pass for no reason.
        ASSERT_FALSE(m_vRoads.empty());
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, so a Road frees its owner before its node.
        // Detaching first keeps the node from ever holding a pointer to freed user data.
        for (Road& road : m_vRoads)
            road.m_Node->SetUserData(nullptr);
        m_vRoads.clear();
        // The display is shut down while the city still stands; the base class takes the city down
        // last.
        m_pDisplay->Stop();
        m_pDisplay->Exit();
        m_pDisplay.reset();
        stDemoCityKit::TearDown();
    }
    // The frame's pass over every displayed road; the segments it drew.
    std::vector<dtrTrackSegment> Pass()
    {
        // Segments pile up in the renderer from call to call, so a pass starts by emptying it. The
        // result is returned by value and survives the next Clear.
        m_pDisplay->GetRenderer().Clear();
        for (const Road& road : m_vRoads)
            m_pDisplay->ApplyToDisplayedEntity(road.m_Node.Get());
        return m_pDisplay->GetRenderer().GetSegments();
    }
    // Whether every lane of the metatrack is a pedestrian lane.
    bool PedestrianOnly(const smtMetaTrack& track) const
    {
        for (const smtMetaLane& lane : track.GetLanes())
        {
            // A lane without parameters counts as not pedestrian. One foreign vehicle type is
            // enough to decide as well: a lane with pedestrian and car makes the whole metatrack
            // non-pedestrian. A metatrack with no lanes at all gives true.
            const strTrackParams* params = lane.GetParams();
            if (!params)
                return false;
            for (const strTrackVehicleParams& vehicle : params->GetVehicleParams())
                if ((u32)vehicle.m_iVehicleType != m_uPedestrian)
                    return false;
        }
        return true;
    }
    struct Road
    {
        stCoTransportLine* m_pLine;
        sgNodePtr m_Node;
        std::unique_ptr<dsNodeUserData> m_pOwner;
    };
    std::vector<Road> m_vRoads;
    std::unique_ptr<dtrTrackManager> m_pDisplay;
};

// Alpha is left out; a failure then prints readable text such as "1,211,11".
std::string CityColorText(const mgColor& color)
{
    return std::to_string(color.r) + "," + std::to_string(color.g) + "," + std::to_string(color.b);
}
} // namespace

TEST_F(TrackDisplayCity, TheTrafficFilterDrawsEveryDisplayedRoadsTrafficMetatrackOnce)
{
    EXPECT_TRUE(Pass().empty()) << "no current filter";
    ASSERT_TRUE(m_pDisplay->SetCurrentFilter(dtrTrackManager::s_szTraffic));
    // Where the drawn lines must lie: the two ends of every metatrack of the roads that carries
    // another vehicle type than the pedestrian one.
    std::multiset<std::pair<std::string, std::string>> expected;
    std::set<u32> vehicles;
    // Rounds to one decimal and drops z, so the height at which lines are drawn doesn't disturb
    // the comparison: (10.04, 5, 0.25) and (10, 5, 0) both become "10.0,5.0".
    auto key = [](const P3f& point) {
        char text[64];
        std::snprintf(text, sizeof(text), "%.1f,%.1f", (double)point.x, (double)point.y);
        return std::string(text);
    };
    for (const Road& road : m_vRoads)
        for (const smtMetaTrack* track : road.m_pLine->GetConnector()->GetMetaTracks())
        {
            if (!track || track->GetLaneCount() == 0)
                continue;
            // Types are gathered before the pedestrian-only skip below, because the set must also
            // contain the pedestrian type, both for the count check and for the filter that
            // excludes everything.
            for (const smtMetaLane& lane : track->GetLanes())
                if (lane.GetParams())
                    for (const strTrackVehicleParams& vehicle : lane.GetParams()->GetVehicleParams())
                        vehicles.insert((u32)vehicle.m_iVehicleType);
            if (PedestrianOnly(*track))
                continue;
            P3f a, b;
            track->GetEnd(0)->GetPosition(a);
            track->GetEnd(1)->GetPosition(b);
            // The pair is ordered, end 0 first, so a line drawn backwards would not match. Two
            // metatracks with the same ends are entered twice.
            expected.insert({key(a), key(b)});
        }
    // With nothing expected, the final comparison would also pass for a display that draws
    // nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(1u, vehicles.count(m_uPedestrian)) << "the roads carry pedestrians too";
    const std::vector<dtrTrackSegment> drawn = Pass();
    std::multiset<std::pair<std::string, std::string>> seen;
    for (const dtrTrackSegment& segment : drawn)
    {
        seen.insert({key(segment.m_vFirst), key(segment.m_vSecond)});
        EXPECT_EQ(3.0f, segment.m_fFirstWidth) << "the traffic filter's width";
        EXPECT_EQ("1,211,11", CityColorText(segment.m_FirstColor)) << "an empty road is green";
        EXPECT_EQ("1,211,11", CityColorText(segment.m_SecondColor));
    }
    // Multisets ignore the drawing order but count repeats, so a metatrack drawn twice fails here.
    EXPECT_EQ(expected, seen);

    // A track-of-type filter that excludes every vehicle type of the roads hands none on.
    auto none = std::make_unique<dtrTrackFilterTrackOfType>(strETrackClassType_TRAFFIC, m_pDisplay->GetTrafficFilter());
    // The exclusions are set before the filter is moved into the manager, as the local pointer is
    // empty afterwards.
    for (u32 vehicle : vehicles)
        none->ExcludeVehicleType(vehicle);
    ASSERT_TRUE(m_pDisplay->RegisterFilter("NoVehicle", std::move(none)));
    ASSERT_TRUE(m_pDisplay->SetCurrentFilter("NoVehicle"));
    EXPECT_TRUE(Pass().empty()) << "every vehicle type excluded";
    // Back to the filter that draws, so that the empty results below come from the node class and
    // the suppression and not from the exclusions.
    ASSERT_TRUE(m_pDisplay->SetCurrentFilter(dtrTrackManager::s_szTraffic));

    // A node of another class, or a suppressed filter, draws nothing.
    sgNodePtr other(OX_NEW(0) ggTGraphicKind<ggEClassID_SURFACE, true>());
    // Borrows the first road's user data, which leaves the node class as the only difference from
    // a node that draws.
    other->SetUserData(m_vRoads[0].m_pOwner.get());
    m_pDisplay->GetRenderer().Clear();
    m_pDisplay->ApplyToDisplayedEntity(other.Get());
    EXPECT_TRUE(m_pDisplay->GetRenderer().GetSegments().empty()) << "a node of another class";
    other->SetUserData(nullptr);
    m_pDisplay->GetTrafficFilter()->SetDisplayTrafficTrack(false);
    // The switch takes effect in Update, which is called directly here because no frame is
    // rendered.
    m_pDisplay->GetTrafficFilter()->Update();
    EXPECT_TRUE(Pass().empty()) << "the transport layer shows the traffic instead";
}

TEST_F(TrackDisplayCity, ALoadedLaneColoursItsMetatrackByItsLoad)
{
    ASSERT_TRUE(m_pDisplay->SetCurrentFilter(dtrTrackManager::s_szTraffic));
    smtMetaTrack* loaded = nullptr;
    // Takes the first metatrack that the filter would draw, by the same conditions as the previous
    // test.
    for (smtMetaTrack* track : m_vRoads[0].m_pLine->GetConnector()->GetMetaTracks())
        if (track && track->GetLaneCount() > 0 && !PedestrianOnly(*track))
        {
            loaded = track;
            break;
        }
    ASSERT_NE(nullptr, loaded);
    smtMetaLane* lane = loaded->GetLane(0);
    ASSERT_NE(nullptr, lane);
    f32 jam = 0.0f;
    // The maximum comes back through the pointer. It must be above zero, or the filling loop below
    // would stop before counting a single vehicle.
    lane->GetOccupancy(&jam);
    ASSERT_LT(0.0f, jam);
    // Half the maximum is orange-yellow, the maximum and more red.
    const struct
    {
        const char* m_szCase;
        f32 m_fShare;
        const char* m_szColor;
    } rows[] = {{"half the maximum", 0.5f, "255,192,0"}, {"twice the maximum", 2.0f, "255,0,0"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // Each row fills the lane from empty; otherwise the second would start from the first
        // one's count.
        lane->ResetCount();
        f32 occupancy = 0.0f;
        // Adds vehicles until the occupancy reaches the share. With a maximum of 20, the rows stop
        // at the first count giving at least 10 and at least 40. The loop ends only because each
        // count raises the occupancy.
        while (lane->GetOccupancy(nullptr) < jam * row.m_fShare)
        {
            lane->IncrementCount();
            occupancy = lane->GetOccupancy(nullptr);
        }
        ASSERT_LT(0.0f, occupancy);
        m_pDisplay->GetRenderer().Clear();
        m_pDisplay->ApplyToDisplayedEntity(m_vRoads[0].m_Node.Get());
        const auto& drawn = m_pDisplay->GetRenderer().GetSegments();
        P3f a;
        loaded->GetEnd(0)->GetPosition(a);
        bool found = false;
        // The loaded metatrack is recognised by its end 0, raised by 0.25 as drawn lines are,
        // within a thousandth. Any other segment starting at that point is held to the same
        // colour.
        for (const dtrTrackSegment& segment : drawn)
            if ((segment.m_vFirst - P3f(a.x, a.y, a.z + 0.25f)).Length() < 1e-3f)
            {
                found = true;
                EXPECT_EQ(row.m_szColor, CityColorText(segment.m_FirstColor));
            }
        // Without this, a pass that drew no matching segment would skip the colour check
        // unnoticed.
        EXPECT_TRUE(found);
    }
    lane->ResetCount();
}
