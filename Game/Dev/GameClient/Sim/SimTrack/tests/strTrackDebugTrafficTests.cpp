/*
 * Checks the traffic variants of the track and junction classes from outside. Kind queries are
 * compared with tables of expected kinds, vtable slots are read out of member function pointers,
 * and new objects are compared with fixed start values. The last test wires one track to two
 * junctions, writes the three into a single stream and compares the bytes with a golden file. It
 * runs on a fixture that borrows or creates the property manager, while the other tests need no
 * fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "mpPropertyManager.h"
#include "strPsJunction.h"
#include "strPsTrack.h"
#include "strTrackTraffic.h"

namespace
{
// The vtable slot a virtual member function pointer names (Itanium C++ ABI:
// the pointer word holds 1 + the slot's byte offset).
template <class Member>
std::ptrdiff_t TrafficSlotOf(Member member)
{
    // Mirrors the two words of a member function pointer. The bytes are copied into it because the
    // language has no cast from such a pointer to an integer.
    struct Raw
    {
        std::ptrdiff_t m_iPtr;
        std::ptrdiff_t m_iAdj;
    } raw;
    static_assert(sizeof(Member) == sizeof(Raw));
    std::memcpy(&raw, &member, sizeof(raw));
    // A set low bit marks a virtual function. For a non-virtual one the word is the function's
    // address, and the slot computed below would mean nothing. The check records a failure but the
    // function still returns a number.
    EXPECT_EQ(1, raw.m_iPtr & 1) << "not a virtual function";
    // With 8-byte pointers, slot 3 lies at byte offset 24 and is stored as 25; (25 - 1) / 8 gives
    // 3 again.
    return (raw.m_iPtr - 1) / (std::ptrdiff_t)sizeof(void*);
}

TEST(TrackDebugTrafficClasses, IsKindOfChainsToTheBase)
{
    strTrackBase base;
    strTrackTrafficBase trafficBase;
    strTrackTraffic traffic;
    struct TrackCase
    {
        const strTrackBase* m_pTrack;
        strETrackClassType m_eOwn;
        std::vector<strETrackClassType> m_vKinds;
    };
    const TrackCase tracks[] = {
        {&base, strETrackClassType_BASE, {strETrackClassType_BASE}},
        {&trafficBase, strETrackClassType_TRAFFICBASE, {strETrackClassType_BASE, strETrackClassType_TRAFFICBASE}},
        {&traffic,
         strETrackClassType_TRAFFIC,
         {strETrackClassType_BASE, strETrackClassType_TRAFFICBASE, strETrackClassType_TRAFFIC}},
    };
    for (const TrackCase& c : tracks)
    {
        // Starts at COUNT, which no row expects, so a GetClassType that leaves its argument
        // unwritten fails the comparison.
        strETrackClassType own = strETrackClassType_COUNT;
        c.m_pTrack->GetClassType(own);
        EXPECT_EQ(c.m_eOwn, own);
        // Going over the full range also tests the negative answers: a strTrackTrafficBase must
        // deny being TRAFFIC, not just accept its own two kinds.
        for (s32 kind = 0; kind < strETrackClassType_COUNT; ++kind)
        {
            const bool expected =
                std::find(c.m_vKinds.begin(), c.m_vKinds.end(), (strETrackClassType)kind) != c.m_vKinds.end();
            EXPECT_EQ(expected, c.m_pTrack->IsKindOf((strETrackClassType)kind)) << own << " as " << kind;
        }
    }

    strJunctionBase junction;
    strTrackJunctionTraffic trafficJunction;
    strTrackJunctionTrafficSideway sideway;
    struct JunctionCase
    {
        const strJunctionBase* m_pJunction;
        std::vector<strEJunctionClassType> m_vKinds;
    };
    const JunctionCase junctions[] = {
        {&junction, {strEJunctionClassType_BASE}},
        {&trafficJunction, {strEJunctionClassType_BASE, strEJunctionClassType_TRAFFIC}},
        {&sideway, {strEJunctionClassType_BASE, strEJunctionClassType_TRAFFIC, strEJunctionClassType_TRAFFICSIDEWAY}},
    };
    for (const JunctionCase& c : junctions)
        for (s32 kind = 0; kind < strEJunctionClassType_COUNT; ++kind)
        {
            const bool expected =
                std::find(c.m_vKinds.begin(), c.m_vKinds.end(), (strEJunctionClassType)kind) != c.m_vKinds.end();
            // The list size tells the rows apart in a failure message: 1 is the base junction, 2
            // the traffic one, 3 the sideway one.
            EXPECT_EQ(expected, c.m_pJunction->IsKindOf((strEJunctionClassType)kind))
                << c.m_vKinds.size() << " as " << kind;
        }
}

// A call through a base pointer finds its function by slot. A function whose signature drifts from
// the base's would hide it instead of overriding it, and would show up here with a slot of its
// own.
TEST(TrackDebugTrafficClasses, OverridesKeepTheBaseSlotsAndAddedOnesFollowTheLast)
{
    // Overrides take the slot of the operation they replace.
    EXPECT_EQ(TrafficSlotOf(&strTrackBase::Serialize), TrafficSlotOf(&strTrackTrafficBase::Serialize));
    EXPECT_EQ(TrafficSlotOf(&strTrackBase::Serialize), TrafficSlotOf(&strTrackTraffic::Serialize));
    EXPECT_EQ(TrafficSlotOf(&strTrackBase::QueryTrafficState), TrafficSlotOf(&strTrackTrafficBase::QueryTrafficState));
    EXPECT_EQ(TrafficSlotOf(&strTrackBase::QueryTrafficValue), TrafficSlotOf(&strTrackTraffic::QueryTrafficValue));
    EXPECT_EQ(TrafficSlotOf(&strTrackBase::OnTrafficChange), TrafficSlotOf(&strTrackTraffic::OnTrafficChange));
    EXPECT_EQ(TrafficSlotOf(&strTrackBase::GetLengthAtJunction), TrafficSlotOf(&strTrackTraffic::GetLengthAtJunction));
    EXPECT_EQ(TrafficSlotOf(&strJunctionBase::Serialize), TrafficSlotOf(&strTrackJunctionTraffic::Serialize));
    EXPECT_EQ(TrafficSlotOf(&strJunctionBase::Serialize), TrafficSlotOf(&strTrackJunctionTrafficSideway::Serialize));

    // The added operations come right after the base's last one, in order,
    // and the subclasses' overrides keep them there.
    const std::ptrdiff_t propagate = TrafficSlotOf(&strTrackBase::Propagate);
    // Holds only while Propagate is the last virtual function of strTrackBase. If it sits in slot
    // 20, AttachTraffic must be 21 and DetachTraffic 22; a virtual function added to the base
    // after Propagate breaks both lines.
    EXPECT_EQ(propagate + 1, TrafficSlotOf(&strTrackTrafficBase::AttachTraffic));
    EXPECT_EQ(propagate + 2, TrafficSlotOf(&strTrackTrafficBase::DetachTraffic));
    EXPECT_EQ(propagate + 2, TrafficSlotOf(&strTrackTraffic::DetachTraffic));
    const std::ptrdiff_t notify = TrafficSlotOf(&strJunctionBase::NotifyTracks);
    EXPECT_EQ(notify + 1, TrafficSlotOf(&strTrackJunctionTraffic::AttachTraffic));
    EXPECT_EQ(notify + 2, TrafficSlotOf(&strTrackJunctionTraffic::DetachTraffic));
    EXPECT_EQ(notify + 1, TrafficSlotOf(&strTrackJunctionTrafficSideway::AttachTraffic));
    EXPECT_EQ(notify + 2, TrafficSlotOf(&strTrackJunctionTrafficSideway::DetachTraffic));
}

TEST(TrackDebugTrafficClasses, FieldsStartAtTheTrafficValues)
{
    strTrackTrafficBase trafficBase;
    EXPECT_EQ(0xFFFFFFFFu, trafficBase.GetTrafficWord());
    EXPECT_TRUE(trafficBase.GetTrafficEntries().empty());
    EXPECT_TRUE(trafficBase.GetTrafficByDistance().empty());
    strTrackTraffic traffic;
    // Same start value as in the base class: constructing the derived track must not change it.
    EXPECT_EQ(0xFFFFFFFFu, traffic.GetTrafficWord());
    EXPECT_EQ(0x10000000u, traffic.GetLaneWord());
    EXPECT_TRUE(traffic.GetLaneEntries().empty());
    strTrackJunctionTraffic junction;
    EXPECT_EQ(0u, junction.GetTrafficWord());
    EXPECT_TRUE(junction.GetIncoming().empty());
    EXPECT_TRUE(junction.GetOutgoing().empty());
    strTrackJunctionTrafficSideway sideway;
    EXPECT_EQ(0.0f, sideway.GetSidewayOffset());
    EXPECT_EQ(0u, sideway.GetSidewayWord());
}

// A lane of the traffic classes saved as the base lane of the save tests:
// the bytes are those of the base classes' golden file.
struct TrackDebugTrafficSave : sbSimTest
{
    // Creates the property manager only when none exists yet, and remembers that, so a manager
    // made elsewhere is left running.
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_bOwnsPropertyManager = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Create(false);
    }
    // Undoes SetUp in reverse: the manager made there goes before the base fixture is taken down.
    void TearDown() override
    {
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Destroy();
        sbSimTest::TearDown();
    }
    bool m_bOwnsPropertyManager = false;
};

TEST_F(TrackDebugTrafficSave, SerializeWritesTheBaseForm)
{
    strPsTrack prototypes[2];
    strPsJunction junctionPrototype;
    u32 connector = 0;
    strTrackTraffic track;
    strTrackJunctionTraffic start;
    strTrackJunctionTrafficSideway end;
    // There is no stConnectorBase behind this pointer, only a u32 with a distinct address. It may
    // be stored and compared, but nothing may call through it.
    auto* owner = reinterpret_cast<stConnectorBase*>(&connector);
    track.Init(nullptr, owner);
    track.SetFirstSection(3);
    track.AddSection(1.5f, &prototypes[0]);
    track.AddSection(4.0f, &prototypes[1]);
    track.SetJunctions(&start, &end);
    // The casts give both list elements one type, which the braced list needs because start and
    // end are of different classes.
    for (strJunctionBase* j : {(strJunctionBase*)&start, (strJunctionBase*)&end})
    {
        j->Init(&junctionPrototype, owner);
        j->AddTrack(&track);
    }
    end.SetSection(5);

    auto out = NewWriter();
    cbSave save((s32)E_SAVE_VERSION, 0);
    save.SetStream(out);
    // The connector and the prototypes are registered before the first Serialize, at the same
    // addresses that the track and the junctions were given above.
    save.RegisterObject(&connector, strESaveTag_CONNECTOR);
    save.RegisterObject(&prototypes[0], strESaveTag_TRACK);
    save.RegisterObject(&prototypes[1], strESaveTag_TRACK);
    save.RegisterObject(&junctionPrototype, strESaveTag_JUNCTION);
    // The order track, start, end is part of the expected bytes, since the three share one stream.
    ASSERT_TRUE(track.Serialize(*out, save));
    ASSERT_TRUE(start.Serialize(*out, save));
    ASSERT_TRUE(end.Serialize(*out, save));
    std::vector<u8> golden;
    // The save version is part of the file name: version 12 would read lane_graph_save12.bin.
    // Raising E_SAVE_VERSION therefore needs a golden file under the new name.
    ASSERT_TRUE(tfReadGolden(
        tfGoldenPath("SimTrack", ("lane_graph_save" + std::to_string((s32)E_SAVE_VERSION) + ".bin").c_str()), golden));
    EXPECT_EQ(golden, BytesOf(*out));
}
} // namespace
