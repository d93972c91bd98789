// Rebuilding after a layout edit on the transport demo city: its roads take a
// pattern built from a layout the layout manager holds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "TestSupport/stDemoCity.h"
#include "TestSupport/tfRecordingLog.h"
#include "mmQuat.h"
#include "sltLayoutEntry.h"
#include "sltLayoutManager.h"
#include "stConnectorLine.h"
#include "strPsPlug.h"
#include "strTrackPattern.h"

namespace
{
constexpr const char* kDemoRoadLayout = "data/design/layout/demoroad.layout";

// The demo city whose road sections name a layout file: the same four lanes
// as the shipped "SimpleRoad", held by the layout manager, so the roads'
// pattern is built on demand from it.
class TrackDebugReloadDemo : public stDemoCityKit
{
protected:
    void SetUp() override
    {
        stDemoCityKit::SetUp();
        m_pLayoutManager = std::make_unique<sltLayoutManager>();
        m_pLayoutManager->Init();
        auto* definition = new sltLayoutDefinition();
        definition->m_Name = kDemoRoadLayout;
        FillRoad(*definition);
        m_pLayoutManager->AddLayout(definition, kDemoRoadLayout);
        stDemoSectionLayouts::s_pRoadLayout = definition;
        ASSERT_TRUE(PlaceGrid());
        m_pHouse = &PlaceBuilding(P3f(-15, 60, 0), P2f(-1, 0));
        m_pOffice = &PlaceBuilding(P3f(215, 140, 0), P2f(1, 0));
    }
    void TearDown() override
    {
        stDemoCityKit::TearDown();
        if (m_pLayoutManager)
            m_pLayoutManager->Exit();
        m_pLayoutManager.reset();
    }
    // Lane ends as the shipped pattern places them (width 20, lanes 5 apart,
    // 0.6 above the plugs), pavement, a road each way, pavement.
    static void FillRoad(sltLayoutDefinition& definition)
    {
        const char* const kPlugs[2] = {"Begin", "End"};
        for (u32 end = 0; end < 2; ++end)
        {
            auto* plug = new sltLayoutEntryPlug();
            plug->SetID(kPlugs[end]);
            plug->SetPosition(P3f(40.0f * (f32)end, 0.0f, 0.0f));
            // The plug faces out of the road: its local y axis turned onto -x or +x.
            const f32 half = (end == 0 ? -0.25f : 0.25f) * 3.14159265f;
            plug->SetRotation(mmQuat(0.0f, 0.0f, std::sin(half), std::cos(half)));
            definition.AddEntry(plug);
        }
        const struct
        {
            const char* type;
            strETrackOrientation orientation;
        } kLanes[4] = {{"Pavement", strETrackOrientation_BOTH},
                       {"Road", strETrackOrientation_NORMAL},
                       {"Road", strETrackOrientation_REVERT},
                       {"Pavement", strETrackOrientation_BOTH}};
        for (u32 lane = 0; lane < 4; ++lane)
        {
            oxString ids[2];
            for (u32 end = 0; end < 2; ++end)
            {
                auto* junction = new sltLayoutEntryJunction();
                ids[end] = oxString(("J" + std::to_string(2 * lane + end)).c_str());
                junction->SetID(ids[end].c_str());
                junction->SetPosition(P3f(40.0f * (f32)end, 7.5f - 5.0f * (f32)lane, 0.6f));
                junction->m_eJunctionType = strEJunctionClassType_TRAFFIC;
                junction->m_eDocking = end == 0 ? sbEDockingPos_BOTTOM : sbEDockingPos_TOP;
                junction->m_PlugID = kPlugs[end];
                definition.AddEntry(junction);
            }
            auto* track = new sltLayoutEntryTrack();
            track->SetID(("T" + std::to_string(lane)).c_str());
            track->m_JunctionStart = ids[0];
            track->m_JunctionEnd = ids[1];
            track->m_TrackType = kLanes[lane].type;
            track->SetOrientation(kLanes[lane].orientation);
            definition.AddEntry(track);
        }
    }
    // The patterns the roads' sections use.
    std::set<const strTrackPattern*> RoadPatterns() const
    {
        std::set<const strTrackPattern*> used;
        for (stCoTransportLine* line : m_pManager->GetLines())
            for (u32 i = 0; i < line->GetSectionCount(); ++i)
                used.insert(line->GetSection(i)->GetTrackPattern());
        return used;
    }
    u32 CountPatterns(const char* name) const
    {
        u32 count = 0;
        for (const strTrackPattern* pattern : m_pTracks->GetPatterns())
            count += pattern && pattern->GetName() == oxFixedString(name) ? 1u : 0u;
        return count;
    }

    std::unique_ptr<sltLayoutManager> m_pLayoutManager;
    stConnectorBuilding* m_pHouse = nullptr;
    stConnectorBuilding* m_pOffice = nullptr;
};
} // namespace

TEST_F(TrackDebugReloadDemo, TheRoadsTakeTheLayoutPatternLikeTheShippedOne)
{
    strTrackPattern* pattern = m_pTracks->FindPattern(kDemoRoadLayout);
    ASSERT_NE(nullptr, pattern);
    EXPECT_EQ((std::set<const strTrackPattern*>{pattern}), RoadPatterns());
    const strTrackPattern* shipped = m_pTracks->FindPattern(kRoadLayout);
    ASSERT_NE(nullptr, shipped);
    EXPECT_TRUE(pattern->IsSameAs(*shipped));
    ASSERT_EQ(2u, pattern->GetPlugs().size());
    for (u32 i = 0; i < 2; ++i)
    {
        const P3f& dir = pattern->GetPlugs()[i]->GetLocalDir();
        const P3f& expected = shipped->GetPlugs()[i]->GetLocalDir();
        EXPECT_NEAR(expected.x, dir.x, 1e-5f);
        EXPECT_NEAR(expected.y, dir.y, 1e-5f);
    }
    EXPECT_EQ(std::vector<u32>(9, 4u), JunctionPlugCounts());
    EXPECT_TRUE(FindWalk(*m_pHouse, *m_pOffice));
}

TEST_F(TrackDebugReloadDemo, TheLayoutPatternIsDroppedTheRoadsReenabledAndThePatternRebuilt)
{
    tfRecordingLog log;
    const strTrackPattern* before = m_pTracks->FindPattern(kDemoRoadLayout);
    ASSERT_NE(nullptr, before);
    const size_t lines = m_pManager->GetLines().size();
    m_pTracks->ReloadLayoutPatterns();
    // One pattern of that name, built again and taken by every road section.
    EXPECT_EQ(1u, CountPatterns(kDemoRoadLayout));
    const strTrackPattern* after = m_pTracks->FindPattern(kDemoRoadLayout);
    ASSERT_NE(nullptr, after);
    EXPECT_EQ((std::set<const strTrackPattern*>{after}), RoadPatterns());
    EXPECT_EQ(lines, m_pManager->GetLines().size());
    for (stCoTransportLine* line : m_pManager->GetLines())
    {
        EXPECT_TRUE(line->IsEnabled());
        EXPECT_FALSE(line->GetLineConnector()->GetMetaTracks().empty());
    }
    EXPECT_EQ(std::vector<u32>(9, 4u), JunctionPlugCounts());
    for (stCoTransportJunction* junction : m_pManager->GetJunctions())
        EXPECT_FALSE(junction->GetJunctionConnector()->GetLinks().empty());
    // The buildings beside the roads are plugged again, the walk runs.
    for (stConnectorBuilding* building : {m_pHouse, m_pOffice})
    {
        EXPECT_TRUE(building->IsConnected(-1));
        EXPECT_FALSE(HasAlert(*building, "BuildingUnplugged"));
    }
    EXPECT_TRUE(FindWalk(*m_pHouse, *m_pOffice));
    EXPECT_TRUE(FindWalk(*m_pOffice, *m_pHouse));
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
}
