/*
 * Checks a connector plug's geometry, its links to other plugs and connectors, its save chunks,
 * and the counter that follows changes in how pieces join. The save tests write through one cbSave
 * and read through a second one, with objects registered in the same order on both sides so that
 * the ids in the chunk find their counterparts. Chunks of older versions are built by hand with
 * stWriteOldPlug, while the current form is compared with a stored golden file. Pointers read from
 * a chunk are checked after ResolvePointers has run. The last test is a chain of steps, each
 * relying on the state the step before it left.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "smtMetaJunction.h"
#include "stConnectorBuilding.h"
#include "stConnectorGeneration.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stConnectorTestKit.h"
#include "strPsPlug.h"
#include "strTrackPattern.h"

namespace
{
using ConnectorPlug = stConnectorTest;

std::string stPlugGolden(const char* file) { return tfGoldenPath("SimTransport", file); }

// Writes a plug chunk of an older version, pointing at the given objects.
void stWriteOldPlug(oxStreamIO& out, cbSave& save, u16 version, const P2f& side, void* owner, void* lane)
{
    cbSerializeTag tag(out, version);
    // Static, so the address registered as the plug remains valid after this function returns and
    // the save lives on.
    static u32 s_uPlugStandIn = 0;
    save.RegisterObject(&s_uPlugStandIn, strESaveTag_CONNECTORPLUG);
    // Position (1, 2, 3) followed by direction (0, -1). The tests compare against these literals,
    // so change both together.
    f32 values[5] = {1.0f, 2.0f, 3.0f, 0.0f, -1.0f};
    for (f32& v : values)
        out.SerializeF32(v);
    // From version 3 on the side is stored as two floats. Before that a single 32-bit value takes
    // its place and reading drops it, so the side has to come from the direction.
    if (version >= 3)
    {
        f32 x = side.x, y = side.y;
        out.SerializeF32(x);
        out.SerializeF32(y);
    }
    else
    {
        u32 dropped = 0xDEADBEEFu;
        out.SerializeU32(dropped);
    }
    void* none = nullptr;
    // Version 2 puts one more pointer ahead of the others. It is null here, so it adds bytes to
    // the chunk but no link.
    if (version >= 2)
        save.SerializePointer(none);
    // Written twice on purpose: one copy is read back as the plug's owner, the other as its linked
    // connector.
    save.SerializePointer(owner);
    save.SerializePointer(owner);
    save.SerializePointer(none);
    // Version 0 ends before the lanes. Later versions close with a count and that many pointers,
    // so the count and the one lane are the last 8 bytes of the chunk.
    if (version >= 1)
    {
        u32 count = 1;
        out.SerializeU32(count);
        save.SerializePointer(lane);
    }
}
} // namespace

TEST_F(ConnectorPlug, AngleOrderAroundAJunction)
{
    struct Case
    {
        P2f m_Direction;
        f32 m_fAngle;
    };
    // Angles run counter-clockwise from +x and stay within 0 to 2 pi. Direction (0, -1) must
    // therefore give 3 pi / 2 = 4.712389, not the -1.570796 that a plain atan2 returns.
    const Case cases[] = {
        {P2f(1.0f, 0.0f), 0.0f},
        {P2f(0.0f, 1.0f), 1.5707964f},
        {P2f(-1.0f, 0.0f), 3.1415927f},
        {P2f(0.0f, -1.0f), 4.712389f},
    };
    for (const Case& c : cases)
    {
        stConnectorPlug plug;
        plug.SetDirection(c.m_Direction);
        EXPECT_NEAR(c.m_fAngle, plug.GetAngle(), 1e-6f);
        EXPECT_GE(plug.GetAngle(), 0.0f);
    }
    stConnectorPlug down;
    down.SetDirection(P2f(0.0f, -1.0f));
    stConnectorPlug left;
    left.SetDirection(P2f(-1.0f, 0.0f));
    // Left lies at pi and down at 3 pi / 2, so left comes first. With signed angles down would be
    // -pi / 2 and the order would flip.
    EXPECT_TRUE(stConnectorPlug::IsBeforeByAngle(&left, &down));
    EXPECT_FALSE(stConnectorPlug::IsBeforeByAngle(&down, &left));
    // A plug is not before itself: sorting needs a strict order, and equal elements that claim to
    // precede each other break std::sort.
    EXPECT_FALSE(stConnectorPlug::IsBeforeByAngle(&down, &down));
}

TEST_F(ConnectorPlug, SideFromDirection)
{
    struct Case
    {
        P2f m_Direction;
        P2f m_Side;
    };
    // The side is the unit direction turned a quarter left, (x, y) to (-y, x). (3, 4) has length
    // 5, giving (0.6, 0.8) and then (-0.8, 0.6). A zero direction has no length to divide by and
    // must yield a zero side instead of NaN.
    const Case cases[] = {
        {P2f(0.0f, 0.0f), P2f(0.0f, 0.0f)},
        {P2f(3.0f, 4.0f), P2f(-0.8f, 0.6f)},
        {P2f(0.0f, -2.0f), P2f(1.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        stConnectorPlug plug;
        plug.SetSideFromDirection(c.m_Direction);
        EXPECT_NEAR(c.m_Side.x, plug.GetSide().x, 1e-6f);
        EXPECT_NEAR(c.m_Side.y, plug.GetSide().y, 1e-6f);
        EXPECT_FALSE(std::isnan(plug.GetSide().x));
    }
}

TEST_F(ConnectorPlug, TakeOverMovesTheMetaJunctionAndLanes)
{
    // Made-up addresses: the lanes here are stored and compared, and following one of these
    // pointers would crash the test.
    auto* laneA = reinterpret_cast<smtMetaLane*>(0x10);
    auto* laneB = reinterpret_cast<smtMetaLane*>(0x20);
    strPsPlug definition;
    stConnectorPlug oldPlug;
    stConnectorPlug newPlug;
    oldPlug.SetPsPlug(&definition);
    // The same lane is added twice, yet the new plug must end up with it once. Its own laneB has
    // to be gone, so taking over replaces the lanes and does not merge them.
    oldPlug.AddMetaLane(laneA);
    oldPlug.AddMetaLane(laneA);
    newPlug.AddMetaLane(laneB);
    smtMetaJunction stale;
    newPlug.SetMetaJunction(&stale);
    // Without a metajunction on the old plug the new one holds none.
    stConnectorPlug::TakeOver(&newPlug, &oldPlug);
    EXPECT_EQ(nullptr, newPlug.GetMetaJunction());
    EXPECT_EQ(&definition, newPlug.GetPsPlug());
    ASSERT_EQ(1u, newPlug.GetMetaLanes().size());
    EXPECT_EQ(laneA, newPlug.GetMetaLanes()[0]);

    smtMetaJunction junction;
    // The junction points back at its plug, so a takeover has two pointers to change: the new
    // plug's metajunction and the junction's plug. If the second were left alone, the junction
    // would still refer to the old plug.
    junction.Init(&oldPlug, smtMetaJunction::E_AT_PLUG, nullptr);
    oldPlug.SetMetaJunction(&junction);
    stConnectorPlug::TakeOver(&newPlug, &oldPlug);
    EXPECT_EQ(&junction, newPlug.GetMetaJunction());
    EXPECT_EQ(&newPlug, junction.GetPlug());
}

TEST_F(ConnectorPlug, ConnectedConnectorAndDisconnect)
{
    ceEntity* entity = NewPieceEntity();
    stConnectorLine line;
    ASSERT_TRUE(line.Init(OwnerOf(entity)));
    stConnectorPlug loose;
    EXPECT_EQ(nullptr, loose.GetConnectedConnector());
    loose.Disconnect(); // linked to nothing: nothing happens
    stConnectorPlug* end = line.GetEndPlug(0);
    // The link is set from each side separately. The connected connector is then found through the
    // linked plug's owner, here the line that owns the end plug.
    loose.SetLinkedPlug(end);
    end->SetLinkedPlug(&loose);
    EXPECT_EQ(&line, loose.GetConnectedConnector());
    EXPECT_EQ(&line, loose.GetLinkedPlugOwner());
    // One call has to clear both ends, otherwise the line's end plug would go on pointing at a
    // local plug that is about to be destroyed.
    loose.Disconnect();
    EXPECT_EQ(nullptr, loose.GetLinkedPlug());
    EXPECT_EQ(nullptr, end->GetLinkedPlug());
    line.Exit();
}

TEST_F(ConnectorPlug, CurrentChunkKeepsOnlyGeometry)
{
    stConnectorLine owner;
    stConnectorPlug written;
    written.SetPosition(P3f(10.0f, -20.0f, 2.5f));
    written.SetDirection(P2f(0.6f, 0.8f));
    written.SetSideFromDirection(written.GetDirection());
    written.SetOwner(&owner);
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    ASSERT_TRUE(written.Serialize(*out, save));
    tfExpectGolden(stPlugGolden("connector_plug_v5.bin"), BytesOf(*out));

    std::vector<u8> bytes;
    // Reading starts from the stored file and not from the bytes just written, so a change made to
    // writer and reader alike still shows up.
    ASSERT_TRUE(tfReadGolden(stPlugGolden("connector_plug_v5.bin"), bytes));
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    stConnectorLine keptOwner;
    stConnectorPlug keptLink;
    stConnectorPlug read;
    // Owner and links are set before the read, since the chunk holds none of them and reading must
    // leave the present values alone.
    read.SetOwner(&keptOwner);
    read.SetLinkedPlug(&keptLink);
    read.SetLinkedConnector(&keptOwner);
    ASSERT_TRUE(read.Serialize(*in, load));
    // The read has to stop exactly at the end of the chunk, with no byte left over.
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(written.GetPosition(), read.GetPosition());
    EXPECT_EQ(written.GetDirection(), read.GetDirection());
    EXPECT_EQ(written.GetSide(), read.GetSide());
    EXPECT_EQ(&keptOwner, read.GetOwner());
    EXPECT_EQ(&keptLink, read.GetLinkedPlug());
    EXPECT_EQ(&keptOwner, read.GetLinkedConnector());
}

TEST_F(ConnectorPlug, OlderChunksCarryLinksAndLanes)
{
    struct Case
    {
        u16 m_uVersion;
        P2f m_SavedSide;
        P2f m_ExpectedSide;
        u32 m_uLanes;
    };
    // Direction (0, -1): a zero side before version 4 becomes (1, 0).
    const Case cases[] = {
        {0, P2f(0.0f, 0.0f), P2f(1.0f, 0.0f), 0}, {1, P2f(0.0f, 0.0f), P2f(1.0f, 0.0f), 1},
        {2, P2f(0.0f, 0.0f), P2f(1.0f, 0.0f), 1}, {3, P2f(0.0f, 0.0f), P2f(1.0f, 0.0f), 1},
        {3, P2f(0.5f, 0.5f), P2f(0.5f, 0.5f), 1}, {4, P2f(0.0f, 0.0f), P2f(0.0f, 0.0f), 1},
    };
    for (const Case& c : cases)
    {
        stConnectorLine owner;
        // A plain number stands in for the meta lane: the save deals with its address and tag, and
        // the check at the end compares addresses.
        u32 lane = 0;
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        save.RegisterObject(&owner, strESaveTag_CONNECTOR);
        save.RegisterObject(&lane, strESaveTag_METALANE);
        stWriteOldPlug(*out, save, c.m_uVersion, c.m_SavedSide, &owner, &lane);

        auto in = ReaderOf(*out);
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        stConnectorLine readOwner;
        u32 readLane = 0;
        // Owner first, then lane, as on the writing side. Swapping the two would make the saved
        // ids name the wrong objects.
        load.RegisterObject(&readOwner, strESaveTag_CONNECTOR);
        load.RegisterObject(&readLane, strESaveTag_METALANE);
        stConnectorPlug read;
        ASSERT_TRUE(read.Serialize(*in, load)) << c.m_uVersion;
        EXPECT_TRUE(load.ResolvePointers(true));
        EXPECT_EQ(in->GetSize(), in->Tell()) << c.m_uVersion;
        EXPECT_EQ(P3f(1.0f, 2.0f, 3.0f), read.GetPosition());
        EXPECT_EQ(P2f(0.0f, -1.0f), read.GetDirection());
        EXPECT_EQ(c.m_ExpectedSide, read.GetSide()) << c.m_uVersion;
        EXPECT_EQ(&readOwner, read.GetOwner());
        EXPECT_EQ(&readOwner, read.GetLinkedConnector());
        EXPECT_EQ(nullptr, read.GetLinkedPlug());
        ASSERT_EQ(c.m_uLanes, read.GetMetaLanes().size()) << c.m_uVersion;
        if (c.m_uLanes)
        {
            EXPECT_EQ(reinterpret_cast<smtMetaLane*>(&readLane), read.GetMetaLanes()[0]);
        }
    }
}

// A meta-lane count past the chunk's bytes is refused before making room.
TEST_F(ConnectorPlug, MetaLaneCountLargerThanTheSaveIsRefused)
{
    stConnectorLine owner;
    u32 lane = 0;
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    save.RegisterObject(&owner, strESaveTag_CONNECTOR);
    save.RegisterObject(&lane, strESaveTag_METALANE);
    stWriteOldPlug(*out, save, 4, P2f(0.0f, 0.0f), &owner, &lane);
    std::vector<u8> bytes = BytesOf(*out);
    // The count sits 8 bytes before the end (count, one pointer).
    const u32 big = 50000000u;
    // Turns the lane count from 1 into 50000000 while a single 4-byte pointer follows it.
    // Believing the count would mean making room for 50 million pointers.
    std::memcpy(bytes.data() + bytes.size() - 8, &big, 4);
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    load.RegisterObject(&owner, strESaveTag_CONNECTOR);
    load.RegisterObject(&lane, strESaveTag_METALANE);
    stConnectorPlug read;
    tfRecordingLog log;
    EXPECT_FALSE(read.Serialize(*in, load));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "Connector plug: 50000000 meta lanes run past the end of the save"));
    // Not even the one lane that is really present may be kept.
    EXPECT_TRUE(read.GetMetaLanes().empty());
}

// A plug never takes an owner that is not a connector.
TEST_F(ConnectorPlug, OwnerMustBeAConnector)
{
    stConnectorLine owner;
    u32 lane = 0;
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    save.RegisterObject(&owner, strESaveTag_CONNECTOR);
    save.RegisterObject(&lane, strESaveTag_METALANE);
    stWriteOldPlug(*out, save, 4, P2f(0.0f, 0.0f), &owner, &lane);
    auto in = ReaderOf(*out);
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    u32 notConnector = 0;
    // Registered first, in the place the owner had when writing, so the saved owner id now leads
    // to an object with another tag.
    load.RegisterObject(&notConnector, strESaveTag_PATTERN);
    load.RegisterObject(&lane, strESaveTag_METALANE);
    stConnectorLine madeBy;
    stConnectorPlug read;
    // Set ahead of the read to show that a refused owner leaves the earlier one in place. The
    // linked connector had no earlier value and stays null.
    read.SetOwner(&madeBy);
    tfRecordingLog log;
    read.Serialize(*in, load);
    load.ResolvePointers(true);
    EXPECT_EQ(&madeBy, read.GetOwner());
    EXPECT_EQ(nullptr, read.GetLinkedConnector());
}

TEST_F(ConnectorPlug, EveryChangeOfHowPiecesJoinMovesTheConnectorCount)
{
    ceEntity* entity = NewPieceEntity();
    stConnectorPlug plug;
    stConnectorPlug other;
    stConnectorJunction junction;
    auto building = std::make_unique<stConnectorBuilding>();
    strTrackPattern entrances;
    entrances.m_vpPlugs.push_back(new strPsPlug());
    entrances.m_vpPlugs.push_back(new strPsPlug());
    std::unique_ptr<stConnectorPlug> made;
    // The order matters: for example the junction's plugs are let go after the plug has dropped
    // its connector, and the uncounted building step needs the fresh building made before it.
    const struct
    {
        const char* name;
        std::function<void()> change;
        bool counted;
    } steps[] = {
        {"a plug made", [&] { made = std::make_unique<stConnectorPlug>(); }, true},
        {"a plug freed", [&] { made.reset(); }, true},
        {"a plug's owner", [&] { plug.SetOwner(&junction); }, true},
        {"a plug linked to a plug", [&] { plug.SetLinkedPlug(&other); }, true},
        // The partner has no owner to release it through: only the restore itself counts.
        {"a plug's links taken back",
         [&] {
             plug.RestoreConnections(stPlugConnection{&plug, nullptr, nullptr, nullptr});
         },
         true},
        {"a plug attached to a connector", [&] { plug.SetLinkedConnector(&junction); }, true},
        {"a junction's plugs set",
         [&] {
             junction.SetAttachedPlugs({&other, &plug});
         },
         true},
        {"a junction's plugs sorted", [&] { junction.SortPlugsByAngle(); }, true},
        {"a plug let go of its connector", [&] { plug.SetLinkedConnector(nullptr); }, true},
        // No plug of the list names the junction: only the list's end counts.
        {"a junction's plugs let go", [&] { junction.Exit(); }, true},
        {"a connector given an owner", [&] { building->Init(OwnerOf(entity)); }, true},
        {"a building's entrances made",
         [&] {
             // The pattern has two plugs. That gives the building more than one entrance, so the
             // value block of the next step really gets made.
             building->SetTrackPattern(&entrances);
             building->BuildFromPattern();
         },
         true},
        {"a building's value block made", [&] { building->UpdateLayerValues(); }, true},
        {"a building's entrances freed", [&] { building->DeleteMetaObjects(); }, true},
        {"a building's owner dropped", [&] { building->Reset(); }, true},
        {"a connector freed", [&] { building.reset(); }, true},
        {"a connector made", [&] { building = std::make_unique<stConnectorBuilding>(); }, true},
        // What the network layers and traffic do every step leaves it.
        {"a plug moved",
         [&] {
             plug.SetPosition(P3f(1.0f, 2.0f, 3.0f));
             plug.SetDirection(P2f(0.0f, 1.0f));
         },
         false},
        {"a simple building without a block kept so", [&] { building->UpdateLayerValues(); }, false},
        {"reads",
         [&] {
             // The reads also confirm what earlier steps left behind: no links on the plug, an
             // empty junction, and a new building without a value block.
             EXPECT_EQ(nullptr, plug.GetConnectedConnector());
             EXPECT_EQ(0u, junction.GetAttachedPlugs().size());
             EXPECT_EQ(nullptr, building->GetLayerValues());
         },
         false},
    };
    for (const auto& step : steps)
    {
        const u64 before = stConnectorGeneration::Get();
        step.change();
        // Compares for a difference and not for plus one, so a step may move the count several
        // times.
        EXPECT_EQ(step.counted, stConnectorGeneration::Get() != before) << step.name;
    }
}
