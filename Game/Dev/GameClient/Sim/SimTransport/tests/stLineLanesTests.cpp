/*
 * Builds short transport lines in memory and checks what their connector makes of them:
 * BuildFromPattern turns the lane pattern of the sections into meta tracks that end at the
 * junctions of the line's two plugs. The fixture brings up the world and its component pools
 * before a line is made, and takes the line down before the things it refers to. MakeLine lays the
 * sections end to end along x with one shared pattern. The later tests turn to the position slots,
 * through which a connector places points and the track manager finds a connector.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "sbCoBasePosition.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stCoTransportLine.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stPsTransportLine.h"
#include "strPsJunction.h"
#include "strPsPlug.h"
#include "strPsTrack.h"
#include "strTrackManager.h"
#include "strTrackParams.h"
#include "strTrackPattern.h"
#include "smtPsMetaLane.h"

namespace
{
// A road pattern one layout tile (40) long: two lanes from plug to plug.
struct stLaneViewPattern
{
    stLaneViewPattern()
    {
        // One parameter block with a single vehicle entry serves the tracks of both lanes.
        params.m_vVehicles.resize(1);
        strPsPlug* begin = NewPlug(0.0f);
        strPsPlug* end = NewPlug(40.0f);
        for (f32 y : {-3.0f, 3.0f})
        {
            strPsJunction* a = NewPoint(P3f(0.0f, y, 0.0f));
            strPsJunction* b = NewPoint(P3f(40.0f, y, 0.0f));
            strPsTrack* track = new strPsTrack();
            track->SetJunctions(a, b);
            track->SetParams(&params);
            a->AddTrack(track);
            b->AddTrack(track);
            pattern.m_vpTracks.push_back(track);
            smtPsMetaLane* lane = new smtPsMetaLane();
            lane->SetSingleTrack(track);
            // Both lanes, at y -3 and y 3, name the same two plugs. That lets a build gather them:
            // the one-section test expects one track with a lane count of 2, not two tracks.
            lane->m_aEnds[0].m_pPlug = begin;
            lane->m_aEnds[1].m_pPlug = end;
            track->SetMetaLane(lane);
            pattern.m_vpMetaLanes.push_back(lane);
        }
    }
    strPsPlug* NewPlug(f32 x)
    {
        strPsPlug* plug = new strPsPlug();
        plug->SetLocalPos(P3f(x, 0.0f, 0.0f));
        pattern.m_vpPlugs.push_back(plug);
        return plug;
    }
    strPsJunction* NewPoint(const P3f& at)
    {
        strPsJunction* point = new strPsJunction();
        point->Init(strEJunctionClassType_TRAFFIC, at, 0, sbEDockingPos_NONE);
        pattern.m_vpJunctions.push_back(point);
        return point;
    }
    // Declared ahead of pattern because members are destroyed in reverse order: the tracks hold a
    // pointer to these params, which must outlive the pattern.
    strTrackParams params;
    strTrackPattern pattern;
};

// A position component that is no connector owner of the old kind: it
// answers only through the position slots.
class stSlotOnlyPosition : public sbCoBasePosition
{
public:
    // The name has to match a pool that SetUp has added to the world.
    stSlotOnlyPosition() { BindPool("STCOTRANSPORTJUNCTION"); }
    // Null until a test sets m_pConnector.
    stConnectorBase* GetConnector() override { return m_pConnector; }
    bool ComputeEntryPosition(P3f& out, const P3f& local, s32 section, sbEDockingPos docking) override
    {
        m_vDockings.push_back(docking);
        // The section index is folded into y, so a caller that passes the wrong section shows up
        // in the result: y 2 in section 2 comes out as 2002.
        out.Set(local.x, local.y + 1000.0f * (f32)section, local.z);
        return true;
    }
    stConnectorBase* m_pConnector = nullptr;
    std::vector<sbEDockingPos> m_vDockings;
};

// Overrides neither position slot, so the answers seen through it are those of the base class.
class stBarePosition : public sbCoBasePosition
{
public:
    stBarePosition() { BindPool("SBCOENTITYPOSITION"); }
};

class TrafficSearchLaneBuildingThroughConnector : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // The world comes first because the pools are added to it, and the pools come before any
        // component that binds to them by name.
        m_pWorld = std::make_unique<ceTestWorld>();
        m_oSections.SetName("TRANSPORTLINE");
        m_oSections.SetElementName("TransportLine");
        m_oSections.SetTypeId(2);
        m_oSections.Init();
        m_pWorld->AddPool<stCoTransportLine>("STCOTRANSPORTLINE", 1);
        m_pWorld->AddPool<stSlotOnlyPosition>("STCOTRANSPORTJUNCTION", 3);
        m_pWorld->AddPool<stBarePosition>("SBCOENTITYPOSITION", 0);
        m_pPrototype = std::make_unique<stPsTransportLine>();
    }
    void TearDown() override
    {
        // Tests that never call MakeLine leave this null. Where there is a line, it is destroyed
        // first, while the prototype, the section pool and the world it was made with still exist.
        if (m_pLine)
            m_pLine->OnDestroy();
        m_pLine.reset();
        m_pPrototype.reset();
        m_oSections.Exit();
        m_pWorld.reset();
        sbSimTest::TearDown();
    }
    // Sections along x, each one layout tile (40) long and a piece of its own.
    stCoTransportLine& MakeLine(u32 count, strTrackPattern* pattern)
    {
        m_pLine = std::make_unique<stCoTransportLine>();
        // The fatal ASSERT_TRUE would not compile here, as it needs a function that returns void.
        EXPECT_TRUE(m_pLine->OnCreate(nullptr, nullptr));
        m_pLine->SetPrototypeSection(m_pPrototype.get());
        oxVector<stTransportSection>& cut = m_pLine->EditSections(false);
        for (u32 i = 0; i < count; ++i)
        {
            stTransportSection s;
            // Start and length make neighbours touch: section 0 covers x from 0 to 40, section 1
            // from 40 to 80.
            s.SetStart(P3f(40.0f * (f32)i, 0.0f, 0.0f));
            s.SetDirection(P2f(1, 0));
            s.SetBorder(P2f(0, 1));
            s.SetBorderScale(1.0f);
            s.SetLength(40.0f);
            s.SetTrackPattern(pattern);
            cut.push_back(s);
        }
        // EditSections gives a different list for each value of its flag. Both get the same
        // sections, so code reading either one sees the same road.
        m_pLine->EditSections(true) = cut;
        // The plugs sit on the two outer ends and point away from the road. With two sections,
        // plug 1 lands at x 80, where the last section stops.
        m_pLine->GetPlug(0)->SetPosition(P3f(0, 0, 0));
        m_pLine->GetPlug(0)->SetDirection(P2f(-1, 0));
        m_pLine->GetPlug(1)->SetPosition(P3f(40.0f * (f32)count, 0, 0));
        m_pLine->GetPlug(1)->SetDirection(P2f(1, 0));
        return *m_pLine;
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    ceTypedPrototypeSectionPool<stPsTransportLine> m_oSections;
    std::unique_ptr<stPsTransportLine> m_pPrototype;
    std::unique_ptr<stCoTransportLine> m_pLine;
};
} // namespace

TEST_F(TrafficSearchLaneBuildingThroughConnector, OneSectionGivesOneTrackBetweenTheEndPlugs)
{
    stLaneViewPattern road;
    stCoTransportLine& line = MakeLine(1, &road.pattern);
    stConnectorLine* connector = line.GetLineConnector();
    connector->BuildFromPattern();
    ASSERT_EQ(1u, connector->GetMetaTracks().size());
    smtMetaTrack* track = connector->GetMetaTracks()[0];
    EXPECT_EQ(2u, track->GetLaneCount());
    EXPECT_FLOAT_EQ(40.0f, track->GetLength());
    ASSERT_NE(nullptr, track->GetLineSections());
    EXPECT_EQ(1u, track->GetLineSections()->GetSectionCount());
    for (u32 i = 0; i < 2; ++i)
    {
        // Checked apart from the comparison below, because two null junctions would compare as
        // equal.
        ASSERT_NE(nullptr, line.GetPlug(i)->GetMetaJunction()) << i;
        EXPECT_EQ(line.GetPlug(i)->GetMetaJunction(), track->GetEnd(i)) << i;
    }
}

TEST_F(TrafficSearchLaneBuildingThroughConnector, TwoSectionsJoinIntoOneTrack)
{
    stLaneViewPattern road;
    stCoTransportLine& line = MakeLine(2, &road.pattern);
    stConnectorLine* connector = line.GetLineConnector();
    connector->BuildFromPattern();
    ASSERT_EQ(1u, connector->GetMetaTracks().size());
    smtMetaTrack* track = connector->GetMetaTracks()[0];
    EXPECT_EQ(0u, track->GetEndSection(0));
    // The track ends in section 1, so it runs across the seam at x 40, and its length is the sum
    // 40 + 40 = 80.
    EXPECT_EQ(1u, track->GetEndSection(1));
    EXPECT_FLOAT_EQ(80.0f, track->GetLength());
    EXPECT_EQ(line.GetPlug(0)->GetMetaJunction(), track->GetEnd(0));
    EXPECT_EQ(line.GetPlug(1)->GetMetaJunction(), track->GetEnd(1));
}

TEST_F(TrafficSearchLaneBuildingThroughConnector, ASecondBuildKeepsTheLanesOnce)
{
    stLaneViewPattern road;
    stCoTransportLine& line = MakeLine(1, &road.pattern);
    stConnectorLine* connector = line.GetLineConnector();
    connector->BuildFromPattern();
    const size_t tracks = connector->GetMetaTracks().size();
    const size_t junctions = connector->GetMetaJunctions().size();
    // Building again on an already built connector must not add to the earlier result, so both
    // counts have to stay as they were.
    connector->BuildFromPattern();
    EXPECT_EQ(tracks, connector->GetMetaTracks().size());
    EXPECT_EQ(junctions, connector->GetMetaJunctions().size());
}

TEST_F(TrafficSearchLaneBuildingThroughConnector, SectionsWithoutPatternBuildNothing)
{
    stCoTransportLine& line = MakeLine(2, nullptr);
    // With null patterns there are no lanes to read; the build has to get through both sections
    // and leave the track list empty.
    line.GetLineConnector()->BuildFromPattern();
    EXPECT_TRUE(line.GetLineConnector()->GetMetaTracks().empty());
}

TEST_F(TrafficSearchLaneBuildingThroughConnector, LineAnswersThroughThePositionSlots)
{
    stCoTransportLine& line = MakeLine(2, nullptr);
    sbCoBasePosition& position = line;
    EXPECT_EQ(line.GetLineConnector(), position.GetConnector());
    // Starts from values that cannot be the answer, so a slot that returned true without writing
    // would be noticed.
    P3f viaSlot(-1, -1, -1);
    ASSERT_TRUE(position.ComputeEntryPosition(viaSlot, P3f(20.0f, 2.0f, 0.0f), 1, sbEDockingPos_NONE));
    stEntryPosition direct;
    ASSERT_TRUE(line.ComputeEntryPosition(direct, P3f(20.0f, 2.0f, 0.0f), 1, 0));
    EXPECT_FLOAT_EQ(direct.m_vPoint.x, viaSlot.x);
    EXPECT_FLOAT_EQ(direct.m_vPoint.y, viaSlot.y);
    // Section 1 starts at x 40, so local x 20 lands at 60. The fixed number matters: comparing the
    // two overloads alone would pass if both were wrong in the same way.
    EXPECT_FLOAT_EQ(60.0f, viaSlot.x);
    P3f placed;
    // The connector's own placing must agree with the slot for the same local point and section.
    line.GetLineConnector()->ToWorldPosition(placed, P3f(20.0f, 2.0f, 0.0f), 1, sbEDockingPos_NONE);
    EXPECT_FLOAT_EQ(60.0f, placed.x);
    EXPECT_FLOAT_EQ(2.0f, placed.y);
}

TEST_F(TrafficSearchLaneBuildingThroughConnector, BasePositionPlacesNothing)
{
    stBarePosition bare;
    EXPECT_EQ(nullptr, bare.GetConnector());
    // Recognisable values, to show that a refused call leaves the output point untouched.
    P3f out(7.0f, 8.0f, 9.0f);
    EXPECT_FALSE(bare.ComputeEntryPosition(out, P3f(1, 2, 3), 0, sbEDockingPos_NONE));
    EXPECT_FLOAT_EQ(7.0f, out.x);
    EXPECT_FLOAT_EQ(8.0f, out.y);
    EXPECT_FLOAT_EQ(9.0f, out.z);
    strTrackManager tracks;
    // GetConnector gives null for this component, so the manager must accept the call and register
    // nothing.
    tracks.OnComponentAdded(nullptr, &bare);
    EXPECT_TRUE(tracks.GetConnectors().empty());
}

TEST_F(TrafficSearchLaneBuildingThroughConnector, SlotOnlyOwnerPlacesAndRegisters)
{
    stSlotOnlyPosition owner;
    stConnectorLine connector;
    ASSERT_TRUE(connector.Init(&owner));
    // Must be set before OnComponentAdded below: as the test above shows, a component whose
    // GetConnector is null is not registered.
    owner.m_pConnector = &connector;
    P3f out;
    connector.ToWorldPosition(out, P3f(1.0f, 2.0f, 3.0f), 2, sbEDockingPos_TOP);
    EXPECT_FLOAT_EQ(1.0f, out.x);
    // The owner's formula gives 2 + 1000 * 2 = 2002, so the connector asked its owner and passed
    // section 2 on unchanged.
    EXPECT_FLOAT_EQ(2002.0f, out.y);
    EXPECT_FLOAT_EQ(3.0f, out.z);
    // One placing must ask the owner once, with the docking position as given.
    ASSERT_EQ(1u, owner.m_vDockings.size());
    EXPECT_EQ(sbEDockingPos_TOP, owner.m_vDockings[0]);
    strTrackManager tracks;
    tracks.OnComponentAdded(nullptr, &owner);
    ASSERT_EQ(1u, tracks.GetConnectors().size());
    EXPECT_EQ(&connector, tracks.GetConnectors()[0]);
    // Comes before Exit, while the owner still hands out a working connector, and must undo the
    // registration.
    tracks.OnComponentRemoved(nullptr, &owner);
    EXPECT_TRUE(tracks.GetConnectors().empty());
    connector.Exit();
}
