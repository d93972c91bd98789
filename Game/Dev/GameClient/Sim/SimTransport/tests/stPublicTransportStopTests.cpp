/*
 * Checks a stop and its links: the lines that call there with their passenger counts, the owner
 * building or the marker it stands at, the portal, and the junctions where it is served. Adding
 * the stop to a line makes an entry in the stop, and RebuildMetaJunctions picks junctions from
 * those lines and the stop's place, so it has to run after the lines are added. The junctions list
 * the stop in return, and DetachMetaJunctions clears both sides. After a stop is read from a
 * stream, ResolvePointers and then CheckLoadedLinks finish its links.
 */
#include <gtest/gtest.h>

#include "ceSaveTag.h"
#include "oxStreamBin.h"
#include "sltLayoutMarker.h"
#include "stCoTransportLine.h"
#include "stCoTransportRoute.h"
#include "stRouteStop.h"
#include "stRouteStopKit.h"
#include "strPsTrack.h"
#include "strTrackPattern.h"

namespace
{
class PublicTransportStop : public stRouteStopTest
{
protected:
    void SetUp() override
    {
        stRouteStopTest::SetUp();
        // Both lines get Bus as their transport mode, so lanes given to Bus serve them and lanes
        // given to Car do not.
        ReadSection(m_Section, "<TransportRoute><Tags><TransportMode>Bus</TransportMode></Tags></TransportRoute>");
        for (stCoTransportRoute& route : m_aRoute)
            route.Configure(&m_Section, false);
    }
    void TearDown() override
    {
        // Lines do not own their stops; the test bodies' stops are gone by now.
        stRouteStopTest::TearDown();
    }

    // A stop chunk of an older version: junction pointers (v0 to v2), the
    // line entries, the target key, the owner (v2) and the portal (v4).
    std::vector<u8> OldChunk(u16 version, u16 lineVersion, const std::vector<smtMetaJunction*>& junctions)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        RegisterAside(save, false, Objects(junctions), stRouteStop::E_JUNCTION_SAVE_TAG);
        save.SetStream(out);
        {
            cbSerializeTag tag(*out, version);
            // The stop's own registration comes first.
            int self = 0;
            // A local int takes the place of the stop. The chunk needs a registration under the
            // stop's tag at this point, but nothing of the object's contents.
            save.RegisterObject(&self, stRouteStop::E_SAVE_TAG);
            // SerializePointer works on the pointer variable itself, since the same call also
            // reads, so it is given copies that are not const.
            std::vector<smtMetaJunction*> slots = junctions;
            // Version 0 holds a single junction without a count, versions 1 and 2 hold a counted
            // list, and later versions hold none. Only the first junction can therefore come back
            // from version 0.
            if (version == 0)
                save.SerializePointer(slots[0], stRouteStop::E_JUNCTION_SAVE_TAG);
            else if (version <= 2)
            {
                u32 count = (u32)slots.size();
                out->SerializeU32(count);
                for (smtMetaJunction*& junction : slots)
                    save.SerializePointer(junction, stRouteStop::E_JUNCTION_SAVE_TAG);
            }
            // The chunk has no lines and no target, written as a count of 0 and a key of 0. Owner
            // and portal are skipped pointers, and only in the versions that have them.
            u32 count = 0;
            out->SerializeU32(count);
            u32 target = 0;
            out->SerializeU32(target);
            if (version >= 2)
                save.SkipPointer();
            if (version >= 4)
                save.SkipPointer();
        }
        (void)lineVersion;
        return BytesOf(*out);
    }
    std::vector<const void*> Objects(const std::vector<smtMetaJunction*>& junctions)
    {
        return std::vector<const void*>(junctions.begin(), junctions.end());
    }

    stPsTransportRoute m_Section;
    stCoTransportRoute m_aRoute[2];
};
} // namespace

TEST_F(PublicTransportStop, ALineCallingTwiceHasTwoEntries)
{
    stRouteStop stop;
    m_aRoute[0].AddStop(&stop);
    m_aRoute[1].AddStop(&stop);
    m_aRoute[0].AddStop(&stop);
    ASSERT_EQ(3u, stop.GetRouteCount());
    EXPECT_EQ(0, stop.FindRouteEntry(&m_aRoute[0]));
    EXPECT_EQ(1, stop.FindRouteEntry(&m_aRoute[1]));
    const struct
    {
        stCoTransportRoute* m_pRoute;
        bool m_bBoarding;
    } counts[] = {{&m_aRoute[0], true}, {&m_aRoute[0], false}, {&m_aRoute[0], true}, {&m_aRoute[1], false}};
    for (const auto& count : counts)
        stop.CountPassenger(count.m_pRoute, count.m_bBoarding);
    const u32 expected[3][2] = {{2, 1}, {0, 1}, {2, 1}}; // boarding, alighting per entry
    for (u32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(expected[i][0], stop.GetRouteEntry(i)->m_uBoarding) << i;
        EXPECT_EQ(expected[i][1], stop.GetRouteEntry(i)->m_uAlighting) << i;
    }
    // An index past the last entry gives null.
    EXPECT_EQ(nullptr, stop.GetRouteEntry(3));
    stop.ResetPassengerCounts();
    EXPECT_EQ(0u, stop.GetRouteEntry(2)->m_uBoarding);
    stop.RemoveRoute(&m_aRoute[0]);
    ASSERT_EQ(1u, stop.GetRouteCount());
    EXPECT_EQ(&m_aRoute[1], stop.GetRouteEntry(0)->m_pRoute);
    oxVector<stCoTransportRoute*> routes;
    stop.CollectRoutes(routes);
    EXPECT_EQ(1u, routes.size());
    // The line keeps a list of its stops too, and it is cleared before the local stop goes.
    m_aRoute[0].ClearStops();
}

// By line identifier the stop answers the people of that line boarding and getting off there;
// a line that does not call there has none.
TEST_F(PublicTransportStop, TheBoardingAndDetrainingNumbersByLineIdentifier)
{
    stRouteStop stop;
    // The identifiers 3 and 5 differ from the array indexes 0 and 1, so a lookup that confused the
    // two would find nothing.
    m_aRoute[0].SetLineId(3);
    m_aRoute[1].SetLineId(5);
    m_aRoute[0].AddStop(&stop);
    m_aRoute[1].AddStop(&stop);
    for (u32 i = 0; i < 3; ++i)
        stop.CountPassenger(&m_aRoute[0], true);
    stop.CountPassenger(&m_aRoute[0], false);
    stop.CountPassenger(&m_aRoute[1], false);
    stop.CountPassenger(&m_aRoute[1], false);
    const struct
    {
        u32 line;
        u32 boarding;
        u32 detraining;
    } rows[] = {{3, 3, 1}, {5, 0, 2}, {9, 0, 0}};
    for (const auto& row : rows)
    {
        EXPECT_EQ(row.boarding, stop.GetBoardingNumber(row.line)) << row.line;
        EXPECT_EQ(row.detraining, stop.GetDetrainingNumber(row.line)) << row.line;
    }
    m_aRoute[0].ClearStops();
    m_aRoute[1].ClearStops();
}

// A stop is alive while it has an owner or a target that still exists, and unused while it has
// neither an owner nor a line. A line alone does not keep it alive: once the marker is gone the
// stop is dead although the line still calls.
TEST_F(PublicTransportStop, LifeFollowsTheOwnerOrTheTarget)
{
    stRouteStop stop;
    EXPECT_FALSE(stop.IsAlive());
    EXPECT_TRUE(stop.IsUnused());
    EXPECT_EQ(nullptr, stop.GetOwnerManager());
    // No line calls yet, so the refresh has nothing to get a manager from and leaves it null.
    stop.RefreshOwnerManager();
    EXPECT_EQ(nullptr, stop.GetOwnerManager());
    auto marker = std::make_shared<sltLayoutMarker>();
    stop.SetTarget(marker);
    EXPECT_TRUE(stop.IsAlive());
    m_aRoute[0].AddStop(&stop);
    EXPECT_FALSE(stop.IsUnused());
    // The stop holds the marker only weakly, so dropping the last shared pointer ends the target.
    marker.reset();
    EXPECT_FALSE(stop.IsAlive());
    m_aRoute[0].ClearStops();
    EXPECT_TRUE(stop.IsUnused());
    ceEntity* building = NewStation(1, "STCOTRANSPORTROUTEBUILDING");
    stop.SetOwner(BuildingOf(building));
    EXPECT_TRUE(stop.IsAlive());
    EXPECT_FALSE(stop.IsUnused());
}

// Junction 0 of the station is not a sideway, 1 to 3 are. Bus lanes go to 0, 1 and 3 and a Car
// lane to 2, so only 1 and 3 meet both conditions: being a sideway and having a lane for the
// line's vehicle.
TEST_F(PublicTransportStop, AStopBuildingServesAtItsSidewaysThatTakeTheLine)
{
    ceEntity* building = NewStation(3, "STCOTRANSPORTROUTEBUILDING");
    const oxVector<smtMetaJunction*>& junctions = ConnectorOf(building).GetMetaJunctions();
    GiveLane(junctions[1], Vehicle("Bus"));
    GiveLane(junctions[2], Vehicle("Car"));
    GiveLane(junctions[3], Vehicle("Bus"));
    GiveLane(junctions[0], Vehicle("Bus")); // not a sideway
    stRouteStop stop;
    stop.SetOwner(BuildingOf(building));
    stop.RebuildMetaJunctions();
    EXPECT_FALSE(stop.HasMetaJunctions()); // no line calls yet
    m_aRoute[0].AddStop(&stop);
    stop.RebuildMetaJunctions();
    ASSERT_EQ(2u, stop.GetMetaJunctions().size());
    EXPECT_EQ(junctions[1], stop.GetMetaJunctions()[0]);
    EXPECT_EQ(junctions[3], stop.GetMetaJunctions()[1]);
    // The cast relies on the station's junction 1 being a sideway.
    auto* sideway = static_cast<strJunctionTrafficSideway*>(junctions[1]);
    ASSERT_EQ(1u, sideway->GetStopLists().size());
    EXPECT_EQ(&stop, sideway->GetStopLists()[0]);
    // Listed junctions are linked through the stop.
    EXPECT_TRUE(sideway->IsLinkedTo(junctions[3]));
    EXPECT_FALSE(sideway->IsLinkedTo(junctions[2]));
    // A second rebuild keeps the list as it is.
    stop.RebuildMetaJunctions();
    EXPECT_EQ(2u, stop.GetMetaJunctions().size());
    // Removing the building's position empties the list; the junctions still list the stop.
    stop.OnComponentRemoved(building->GetComponent(26));
    EXPECT_FALSE(stop.HasMetaJunctions());
    EXPECT_EQ(1u, sideway->GetStopLists().size());
    // The list is filled again before the detach, so that the detach has junctions to let go of;
    // afterwards both sides are empty.
    stop.RebuildMetaJunctions();
    stop.DetachMetaJunctions();
    EXPECT_TRUE(sideway->GetStopLists().empty());
    EXPECT_FALSE(stop.HasMetaJunctions());
}

// A stop by the road serves at the sideways of the sections that hold its
// marker, and only when one of the line's lanes is keyed by the marker's tag.
TEST_F(PublicTransportStop, AStopByTheRoadServesOnlyWhereALaneOfTheLineCarriesIt)
{
    // The rows need just two different non-null keys, one that is the marker's own and one that is
    // not.
    ctTag* const busStop = reinterpret_cast<ctTag*>(0x10);
    ctTag* const other = reinterpret_cast<ctTag*>(0x20);
    struct Row
    {
        const char* m_szName;
        ctTag* m_pMarkerKey;
        ctTag* m_pLaneKey;
        bool m_bServed;
    };
    // In the last row the marker's key and the lane's key are both null. Two equal nulls must not
    // count as a match, or a marker without a tag would be served by lanes without one.
    const Row rows[] = {
        {"a lane keyed by the marker's tag", busStop, busStop, true},
        {"the only keyed lane is another's", busStop, other, false},
        {"no lane is keyed", busStop, nullptr, false},
        {"a marker without a tag", nullptr, nullptr, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        strTrackPattern pattern;
        pattern.GetOrCreateTrack(oxFixedString("Road"));
        // The sections share one pattern, so each of them has the keyed lane. What singles out
        // section 1 is the marker alone.
        pattern.GetOrCreateTrack(oxFixedString("Walk"))->m_pTag = row.m_pLaneKey;
        stCoTransportLine road;
        ASSERT_TRUE(road.OnCreate(nullptr, nullptr));
        for (u32 i = 0; i < 3; ++i)
        {
            stTransportSection section;
            section.SetStart(P3f(10.0f * (f32)i, 0.0f, 0.0f));
            section.SetLength(10.0f);
            section.SetTrackPattern(&pattern);
            road.EditSections().push_back(section);
        }
        // The marker is added to the section inside the road and not to the local one, which was
        // copied in. It also comes after the last push_back, so the list no longer grows under it.
        std::shared_ptr<sltLayoutMarker> marker = road.EditSections()[1].AddMarker(row.m_pMarkerKey, nullptr, &road);
        stConnectorBase& connector = *road.GetConnector();
        // A sideway on each section, and one at a plug.
        strJunctionTrafficSideway* sideways[4] = {};
        for (u32 i = 0; i < 4; ++i)
        {
            sideways[i] = AddSideway(connector);
            // The first three sideways refer to a section by index. The fourth stands at a plug
            // and belongs to no section, so it must not be chosen although it also takes buses.
            sideways[i]->SetReference(nullptr, i < 3 ? (s32)i : smtMetaJunction::E_AT_PLUG);
            GiveLane(sideways[i], Vehicle("Bus"));
        }
        stRouteStop stop;
        stop.SetTarget(marker);
        m_aRoute[0].AddStop(&stop);
        stop.RebuildMetaJunctions();
        EXPECT_EQ(row.m_bServed ? 1u : 0u, stop.GetMetaJunctions().size());
        if (row.m_bServed && !stop.GetMetaJunctions().empty())
        {
            EXPECT_EQ(sideways[1], stop.GetMetaJunctions()[0]);
            EXPECT_EQ(1u, sideways[1]->GetStopLists().size());
        }
        EXPECT_TRUE(sideways[0]->GetStopLists().empty());
        // The stop and the road end with this row while m_aRoute[0] is used again by the next, so
        // the links between them are undone first.
        stop.DetachMetaJunctions();
        m_aRoute[0].RemoveStop(&stop);
        // The kit owns the sideways.
        connector.GetMetaJunctions().clear();
    }
}

TEST_F(PublicTransportStop, AChangeOfItsOwnersEntityLetsTheHaltingPointsGo)
{
    ceEntity* building = NewStation(1, "STCOTRANSPORTROUTEBUILDING");
    ceEntity* other = NewStation(1, "STCOTRANSPORTROUTEBUILDING");
    const oxVector<smtMetaJunction*>& junctions = ConnectorOf(building).GetMetaJunctions();
    GiveLane(junctions[1], Vehicle("Bus"));
    auto* sideway = static_cast<strJunctionTrafficSideway*>(junctions[1]);
    stRouteStop stop;
    stop.SetOwner(BuildingOf(building));
    m_aRoute[0].AddStop(&stop);
    stop.RebuildMetaJunctions();
    ASSERT_EQ(1u, stop.GetMetaJunctions().size());
    struct Row
    {
        const char* name;
        const ceEntity* changed;
        bool kept; // the stop's halting point, listed on both sides
    };
    // The rows run on the same stop, so the one that empties it comes last. The first two show
    // that a null entity and a change to another building leave the links alone.
    const Row rows[] = {{"no entity", nullptr, true}, {"another building", other, true}, {"its own", building, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        stop.OnEntityChanged(row.changed);
        EXPECT_EQ(row.kept, stop.HasMetaJunctions());
        // Here the junction's side is let go together with the stop's, unlike in
        // OnComponentRemoved, after which the junction still lists the stop.
        EXPECT_EQ(row.kept ? 1u : 0u, sideway->GetStopLists().size());
    }
    // The next rebuild finds the halting point again.
    stop.RebuildMetaJunctions();
    EXPECT_EQ(1u, stop.GetMetaJunctions().size());
    stop.DetachMetaJunctions();
    m_aRoute[0].RemoveStop(&stop);
}

TEST_F(PublicTransportStop, OldChunksRestoreTheirJunctionsOnlyUpToVersionTwo)
{
    ceEntity* building = NewStation(2, "STCOTRANSPORTROUTEBUILDING");
    const oxVector<smtMetaJunction*>& all = ConnectorOf(building).GetMetaJunctions();
    const std::vector<smtMetaJunction*> junctions = {all[1], all[2]};
    const struct
    {
        u16 m_uVersion;
        std::vector<smtMetaJunction*> m_vExpected;
    } rows[] = {{0, {all[1]}}, {1, {all[1], all[2]}}, {2, {all[1], all[2]}}, {3, {}}, {4, {}}};
    // Versions 3 and 4 hold no junctions, so a stop loaded from them has none until it is rebuilt.
    for (const auto& row : rows)
    {
        const std::vector<u8> bytes = OldChunk(row.m_uVersion, 2, junctions);
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        RegisterAside(load, true, Objects(junctions), stRouteStop::E_JUNCTION_SAVE_TAG);
        load.SetStream(in);
        stRouteStop stop;
        ASSERT_TRUE(stop.Serialize(*in, load)) << row.m_uVersion;
        // The junctions are compared only after both steps have run, since a loaded pointer may
        // still be waiting to be resolved or checked.
        load.ResolvePointers(true);
        stop.CheckLoadedLinks();
        EXPECT_EQ(in->GetSize(), in->Tell()) << row.m_uVersion;
        EXPECT_EQ(row.m_vExpected,
                  std::vector<smtMetaJunction*>(stop.GetMetaJunctions().begin(), stop.GetMetaJunctions().end()))
            << row.m_uVersion;
    }
}

// Version 0 starts with a number that is thrown away, version 1 holds only the line pointer, and
// version 2 adds the counts, alighting before boarding. The values 5, 3 and 4 all differ, so a
// swapped pair or a missed skip shows up.
TEST_F(PublicTransportStop, LineEntriesReadEveryVersionAndDropUnknownLines)
{
    stCoTransportRoute& route = m_aRoute[0];
    for (u16 version = 0; version <= 2; ++version)
    {
        auto out = NewWriter();
        {
            // The save and the tag end with this scope, before the bytes are taken from the
            // stream.
            cbSave save(E_SAVE_VERSION, 0);
            RegisterAside(save, false, {&route}, ceSaveTag::E_COMPONENT);
            save.SetStream(out);
            cbSerializeTag tag(*out, version);
            u32 dropped = 5, alighting = 3, boarding = 4;
            if (version == 0)
                out->SerializeU32(dropped);
            stCoTransportRoute* pointer = &route;
            save.SerializePointer(pointer);
            if (version >= 2)
            {
                out->SerializeU32(alighting);
                out->SerializeU32(boarding);
            }
        }
        const std::vector<u8> bytes = BytesOf(*out);
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        RegisterAside(load, true, {&route}, ceSaveTag::E_COMPONENT);
        load.SetStream(in);
        stRouteStopLine line;
        ASSERT_TRUE(line.Serialize(*in, load)) << version;
        EXPECT_EQ(&route, line.m_pRoute) << version;
        EXPECT_EQ(version >= 2 ? 3u : 0u, line.m_uAlighting) << version;
        EXPECT_EQ(version >= 2 ? 4u : 0u, line.m_uBoarding) << version;
    }
}

namespace
{
// A stop, its lines, its owner building and portal, and the marker it stands
// at, saved in one stream: the marker's holder first or last.
class PublicTransportStopSave : public PublicTransportStop
{
protected:
    struct Saved
    {
        std::vector<u8> m_vBytes;
    };

    // Writes the components' registrations, then the stop, with the marker's
    // shared record before or after it.
    std::vector<u8> Write(stRouteStop& stop, const std::shared_ptr<sltLayoutMarker>& marker, bool markerFirst,
                          const std::vector<const void*>& components)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        RegisterAside(save, false, components, ceSaveTag::E_COMPONENT);
        save.SetStream(out);
        // The holder stands in for the object that owns the marker. It writes nothing but the
        // marker's shared key, which is what ties the stop's target to it on loading. The key is
        // written for a null marker too, so with the holder first the stop's chunk starts at
        // offset 4.
        auto holder = [&]() {
            u32 key = save.GetSharedKey(marker.get());
            out->SerializeU32(key);
        };
        if (markerFirst)
            holder();
        EXPECT_TRUE(stop.Serialize(*out, save));
        if (!markerFirst)
            holder();
        return BytesOf(*out);
    }
    // Reads it back; the marker's holder records a fresh marker under its key.
    bool Read(const std::vector<u8>& bytes, stRouteStop& stop, std::shared_ptr<sltLayoutMarker>& marker,
              bool markerFirst, const std::vector<const void*>& components)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        RegisterAside(load, true, components, ceSaveTag::E_COMPONENT);
        load.SetStream(in);
        // A new marker replaces the saved one, so a target found after loading can only have come
        // through the key and not from the old address.
        marker = std::make_shared<sltLayoutMarker>();
        auto holder = [&]() {
            u32 key = 0;
            in->SerializeU32(key);
            load.RecordShared(key, marker);
        };
        if (markerFirst)
            holder();
        const bool ok = stop.Serialize(*in, load);
        if (!markerFirst)
            holder();
        // When the holder comes last, the stop is read before its marker is recorded, so the
        // target stays pending until this call. CheckLoadedLinks follows because it needs the
        // pointers already in place.
        load.ResolvePointers(true);
        stop.CheckLoadedLinks();
        // The result tells only whether the bytes were read. Links that could not be kept are seen
        // in the stop and in the log.
        return ok && in->Tell() == in->GetSize();
    }
};
} // namespace

// The marker's owner may stand before or after the stop in a save, so the target must be found in
// both orders, and without a logged error.
TEST_F(PublicTransportStopSave, TheTargetSurvivesWhicheverChunkComesFirst)
{
    ceEntity* station = NewStation(1, "STCOTRANSPORTROUTEPORTAL");
    const std::vector<const void*> components = {&m_aRoute[0], &m_aRoute[1], PortalOf(station)};
    for (const bool markerFirst : {true, false})
    {
        auto marker = std::make_shared<sltLayoutMarker>();
        stRouteStop stop;
        stop.SetTarget(marker);
        m_aRoute[0].AddStop(&stop);
        m_aRoute[1].AddStop(&stop);
        stop.CountPassenger(&m_aRoute[1], true);
        PortalOf(station)->AddStop(&stop);
        const std::vector<u8> bytes = Write(stop, marker, markerFirst, components);
        // The lines and the portal are used again for reading, so the written stop is taken out of
        // them before it goes.
        PortalOf(station)->ClearStops();
        m_aRoute[0].ClearStops();
        m_aRoute[1].ClearStops();

        stRouteStop read;
        std::shared_ptr<sltLayoutMarker> loaded;
        m_Log.Clear();
        ASSERT_TRUE(Read(bytes, read, loaded, markerFirst, components)) << markerFirst;
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR)) << markerFirst;
        EXPECT_EQ(loaded, read.GetTarget().lock()) << markerFirst;
        EXPECT_TRUE(read.IsAlive()) << markerFirst;
        ASSERT_EQ(2u, read.GetRouteCount()) << markerFirst;
        // The one passenger was counted on the second line, so this entry shows that the order of
        // the lines and their counts both came through.
        EXPECT_EQ(&m_aRoute[1], read.GetRouteEntry(1)->m_pRoute) << markerFirst;
        EXPECT_EQ(1u, read.GetRouteEntry(1)->m_uBoarding) << markerFirst;
        EXPECT_EQ(PortalOf(station), read.GetPortal()) << markerFirst;
        EXPECT_EQ(nullptr, read.GetOwner()) << markerFirst;
    }
}

// Nothing records the marker's key here. Reading the stop still succeeds, because a key may be
// recorded later in the stream. Only ResolvePointers can tell that it never was; it then drops the
// pending link, logs the error and returns false.
TEST_F(PublicTransportStopSave, ATargetNoHolderRecordsIsDroppedAndLogged)
{
    auto marker = std::make_shared<sltLayoutMarker>();
    stRouteStop stop;
    stop.SetTarget(marker);
    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        ASSERT_TRUE(stop.Serialize(*out, save));
    }
    const std::vector<u8> bytes = BytesOf(*out);
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    stRouteStop read;
    ASSERT_TRUE(read.Serialize(*in, load));
    EXPECT_EQ(1u, load.GetPendingWeakCount());
    EXPECT_FALSE(load.ResolvePointers(true));
    EXPECT_EQ(0u, load.GetPendingWeakCount());
    EXPECT_TRUE(
        m_Log.Has(oxLogType_ERROR, "Can't relocate weak ptr on the fly, serialize shared_ptr before wreak_ptr"));
    EXPECT_FALSE(read.IsAlive());
}

TEST_F(PublicTransportStopSave, LinksOfAnotherClassAreDropped)
{
    ceEntity* station = NewStation(1, "STCOTRANSPORTROUTEPORTAL");
    ceComponent* position = station->GetComponent(26);
    // A line entry and a portal that name the building's position component (the
    // real line first: the stop asks its first line for the owner manager).
    stRouteStop stop;
    stop.AddRoute(&m_aRoute[0]);
    stop.AddRoute(reinterpret_cast<stCoTransportRoute*>(position));
    stop.SetPortal(position);
    // The position component is registered in the same way as the line, so its pointers can be
    // found again on loading. Only the class is wrong, and that is what has to be noticed.
    const std::vector<const void*> components = {position, &m_aRoute[0]};
    const std::vector<u8> bytes = Write(stop, nullptr, true, components);
    stRouteStop read;
    std::shared_ptr<sltLayoutMarker> loaded;
    ASSERT_TRUE(Read(bytes, read, loaded, true, components));
    ASSERT_EQ(1u, read.GetRouteCount());
    EXPECT_EQ(&m_aRoute[0], read.GetRouteEntry(0)->m_pRoute);
    EXPECT_EQ(nullptr, read.GetPortal());
    // One error comes from the line entry and one from the portal. The log is not cleared before,
    // so the writing must not add any.
    EXPECT_EQ(2u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(PublicTransportStopSave, StopAndLineEntryRoundTripByteForByte)
{
    ceEntity* station = NewStation(1, "STCOTRANSPORTROUTEPORTAL");
    ceEntity* building = NewStation(1, "STCOTRANSPORTROUTEBUILDING");
    const std::vector<const void*> components = {&m_aRoute[0], &m_aRoute[1], PortalOf(station), BuildingOf(building)};
    stRouteStop stop;
    stop.SetOwner(BuildingOf(building));
    m_aRoute[1].AddStop(&stop);
    m_aRoute[0].AddStop(&stop);
    stop.CountPassenger(&m_aRoute[0], false);
    PortalOf(station)->AddStop(&stop);
    const std::vector<u8> bytes = Write(stop, nullptr, true, components);
    tfExpectGolden(Golden("route_stop_v4.bin"), bytes);
    stRouteStop read;
    std::shared_ptr<sltLayoutMarker> loaded;
    // The stop is read from the stored file and written again, and the components must be given in
    // the same order as when the file was made.
    ASSERT_TRUE(Read(ReadGolden("route_stop_v4.bin"), read, loaded, true, components));
    EXPECT_EQ(BuildingOf(building), read.GetOwner());
    EXPECT_EQ(ReadGolden("route_stop_v4.bin"), Write(read, nullptr, true, components));

    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        RegisterAside(save, false, components, ceSaveTag::E_COMPONENT);
        save.SetStream(out);
        // A line entry is saved alone as well, so a change in its format shows in its own file.
        stRouteStopLine line{&m_aRoute[1], 6, 9};
        ASSERT_TRUE(line.Serialize(*out, save));
    }
    tfExpectGolden(Golden("route_stop_line_v2.bin"), BytesOf(*out));
    PortalOf(station)->ClearStops();
    // Clearing the portal takes care of the stop that was added to it; the portal set in the
    // second stop by loading is taken off here.
    read.SetPortal(nullptr);
}

TEST_F(PublicTransportStopSave, BrokenChunksAreRefusedAndLogged)
{
    stRouteStop stop;
    m_aRoute[0].AddStop(&stop);
    const std::vector<u8> bytes = Write(stop, nullptr, true, {&m_aRoute[0]});
    // A value of 0 means that no byte is changed, so the cut rows only shorten the stream. The
    // 4-byte marker key comes first, which puts the stop's version at offset 4. The rest of the
    // tag and the stop's registration follow, and the line count stands at offset 12, where 1
    // becomes 255.
    const struct
    {
        const char* m_szCase;
        u32 m_uOffset;
        u8 m_uValue;
        u32 m_uCut;
    } rows[] = {{"line count past the chunk", 12, 0xFF, 0},
                {"cut inside the line", 0, 0, 6},
                {"cut before the portal", 0, 0, 2},
                {"future version", 4, 9, 0}};
    for (const auto& row : rows)
    {
        std::vector<u8> broken = bytes;
        if (row.m_uValue)
            broken[row.m_uOffset] = row.m_uValue;
        broken.resize(broken.size() - row.m_uCut);
        stRouteStop read;
        std::shared_ptr<sltLayoutMarker> loaded;
        m_Log.Clear();
        EXPECT_FALSE(Read(broken, read, loaded, true, {&m_aRoute[0]})) << row.m_szCase;
        EXPECT_GE(m_Log.Count(oxLogType_ERROR), 1u) << row.m_szCase;
    }
}

TEST_F(PublicTransportStop, OldJunctionPointersResolveOnlyToMetajunctions)
{
    // A version 1 chunk naming an object registered as something else.
    ceEntity* station = NewStation(1, "STCOTRANSPORTROUTEPORTAL");
    stCoTransportRoutePortal* portal = PortalOf(station);
    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        RegisterAside(save, false, {portal}, ceSaveTag::E_COMPONENT);
        save.SetStream(out);
        cbSerializeTag tag(*out, 1);
        int self = 0;
        save.RegisterObject(&self, stRouteStop::E_SAVE_TAG);
        u32 one = 1, none = 0;
        out->SerializeU32(one);
        ceComponent* wrong = portal;
        // The portal is registered for the load as well, so the pointer does lead to a real
        // object, but under the component tag and not the one for junctions.
        save.SerializePointer(wrong, ceSaveTag::E_COMPONENT);
        // Version 1 has neither owner nor portal, so only the line count and the target key follow
        // the pointer, both 0.
        out->SerializeU32(none);
        out->SerializeU32(none);
    }
    const std::vector<u8> bytes = BytesOf(*out);
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    cbSave load(E_SAVE_VERSION, 0);
    RegisterAside(load, true, {portal}, ceSaveTag::E_COMPONENT);
    load.SetStream(in);
    stRouteStop stop;
    ASSERT_TRUE(stop.Serialize(*in, load));
    load.ResolvePointers(true);
    stop.CheckLoadedLinks();
    // The entry must be gone altogether, not left in the list as a null or as the portal, so that
    // the detach below has an empty list to go through.
    EXPECT_FALSE(stop.HasMetaJunctions());
    stop.DetachMetaJunctions();
}
