/*
 * Checks a bus line's figures and its saved form. The interval picked inside the section's range
 * drives the capacity and the traffic impact, while the conveyor chosen by name decides which
 * capacity range and upkeep rates apply. The fixture writes chunks of versions 1 to 13 by hand and
 * loads them, which is also how the tests get a length or a travel cost into a route. A route is
 * configured from a section before it is loaded, because whatever a chunk lacks keeps its
 * configured value. Adding a stop to a route also makes an entry in the stop, so both sides are
 * checked.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxStreamBin.h"
#include "stCoTransportRoute.h"
#include "stRouteInfo.h"
#include "stPublicTransportKit.h"
#include "stRouteStop.h"

namespace
{
// The section lists two conveyors, Bus at index 0 and Car at index 1, and only Bus has upkeep
// rates. The interval and impact ranges are not in the XML, so the tests run on the section's own
// 60 to 1800 seconds and 10 to 1.
class PublicTransportRoute : public stPublicTransportTest
{
protected:
    void SetUp() override
    {
        stPublicTransportTest::SetUp();
        ReadSection(m_Section, "<TransportRoute><Tags><TransportMode>Bus</TransportMode></Tags>"
                               "<ConveyorCapacityRange><Bus>200 20</Bus><Car>40,10</Car></ConveyorCapacityRange>"
                               "<RoutePointUpkeepCost><Bus>3.7</Bus></RoutePointUpkeepCost>"
                               "<RouteLengthUpkeepCost><Bus>12.9</Bus></RouteLengthUpkeepCost></TransportRoute>");
        // The XML names no default conveyor, so it is set here, before Configure puts the new
        // route on it.
        m_Section.m_sDefaultConveyorType = "Bus";
        m_Route.Configure(&m_Section, false);
    }

    // Reads a figure through its property path instead of the getter, so that the path is tested
    // as well. EXPECT is used because gtest's ASSERT macros return without a value and cannot
    // stand in a function that returns one; after a failed lookup the result is 0.
    f32 ReadF32(stCoTransportRoute& route, const char* path)
    {
        mpProperty* node = route.GetProperty(path);
        mpBaseVariable* variable = node ? node->GetVariable(&route) : nullptr;
        EXPECT_NE(nullptr, variable) << path;
        f32 value = 0.0f;
        if (variable)
            variable->GetAsF32(value);
        return value;
    }
    // Works like ReadF32. A missing path gives 0, which differs from the values the tests expect
    // from it, 930 and 47087.
    u32 ReadU32(stCoTransportRoute& route, const char* path)
    {
        mpProperty* node = route.GetProperty(path);
        mpBaseVariable* variable = node ? node->GetVariable(&route) : nullptr;
        EXPECT_NE(nullptr, variable) << path;
        u32 value = 0;
        if (variable)
            variable->GetAsU32(value);
        return value;
    }

    // A route chunk of the given version with the fields that version holds.
    std::vector<u8> OldChunk(u16 version, const std::vector<stRouteStop*>& stops)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        std::vector<const void*> objects(stops.begin(), stops.end());
        // Saving and loading both register the same stops in the same order, so that the pointers
        // in the chunk lead back to these stops.
        RegisterAside(save, false, objects, stRouteStop::E_SAVE_TAG);
        save.SetStream(out);
        {
            // The tag has its own scope so that it is finished before BytesOf takes the bytes. The
            // version stands at the very start of the chunk, which one of the broken-chunk rows
            // relies on.
            cbSerializeTag tag(*out, version);
            f32 length = 250.0f;
            out->SerializeF32(length);
            // Versions 2 to 5 hold a list of plain numbers that the route does not keep. The
            // loader has to step over the count and both entries, or the fields behind them would
            // be read from the wrong place.
            if (version >= 2 && version <= 5)
            {
                u32 count = 2, a = 7, b = 8;
                out->SerializeU32(count);
                out->SerializeU32(a);
                out->SerializeU32(b);
            }
            if (version >= 3)
            {
                u32 count = (u32)stops.size();
                out->SerializeU32(count);
                for (stRouteStop* stop : stops)
                    save.SerializePointer(stop, stRouteStop::E_SAVE_TAG);
            }
            // Impact and capacity are saved as 99, which is none of the values expected after a
            // load (6 or 10, and 40, 110 or 200), so a loader that trusted the saved figures would
            // be caught.
            u32 interval = 60, impact = 99, capacity = 99, line = 4, conveyor = 1, color = 0xFF102030u;
            u8 dirty = 1, outOfService = 1;
            f32 cost = 80.0f;
            if (version >= 4)
                out->SerializeU32(interval);
            if (version >= 5)
                out->SerializeU8(dirty);
            if (version >= 7)
            {
                out->SerializeU32(impact);
                out->SerializeU32(capacity);
                out->SerializeU32(line);
            }
            if (version >= 9)
                out->SerializeU32(conveyor);
            if (version >= 8 && version <= 10)
                out->SerializeU32(color);
            if (version >= 10)
                out->SerializeF32(cost);
            if (version >= 12)
                out->SerializeU8(outOfService);
            if (version >= 13)
            {
                oxFixedString lineType("Car");
                lineType.Serialize(*out);
            }
        }
        return BytesOf(*out);
    }

    // Succeeds only if the route accepts the chunk and has read it to the last byte. A field that
    // is skipped or read with the wrong width in one version therefore fails here, even if the
    // values happen to look right.
    bool Load(const std::vector<u8>& bytes, stCoTransportRoute& route, const std::vector<stRouteStop*>& stops)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        std::vector<const void*> objects(stops.begin(), stops.end());
        RegisterAside(load, true, objects, stRouteStop::E_SAVE_TAG);
        load.SetStream(in);
        const bool ok = route.Serialize(*in, &load);
        return ok && in->Tell() == in->GetSize();
    }

    // Members are destroyed in reverse order: the stops first, then the route, then the section it
    // points to. Tests that add stops to m_Route clear it before they end.
    stPsTransportRoute m_Section;
    stCoTransportRoute m_Route;
    stRouteStop m_aStop[4];
};
} // namespace

// Halfway between 60 and 1800 seconds is 930. The capacity takes the same half of the Bus range,
// (200 + 20) / 2 = 110, and the impact range of 10 to 1 gives 5.5, rounded up to 6.
TEST_F(PublicTransportRoute, ANewLineStartsHalfwayThroughItsIntervalRange)
{
    EXPECT_EQ(930u, m_Route.GetIntervalInSec());
    EXPECT_FLOAT_EQ(50.0f, m_Route.GetIntervalInPercent());
    EXPECT_FLOAT_EQ(50.0f, ReadF32(m_Route, "TransportRoute/IntervalInPercent"));
    EXPECT_EQ(930u, ReadU32(m_Route, "TransportRoute/IntervalInSec"));
    EXPECT_EQ(47087u, ReadU32(m_Route, "TransportRoute/LineColorRGB"));
    EXPECT_EQ(Vehicle("Bus"), m_Route.GetVehicleTypeId());
    EXPECT_EQ(0u, m_Route.GetConveyorIndex());
    EXPECT_EQ(110u, m_Route.GetCapacity());
    EXPECT_EQ(6u, m_Route.GetTrafficImpact());
    // The computed figures ignore writes.
    mpProperty* colourNode = m_Route.GetProperty("TransportRoute/LineColorRGB");
    mpBaseVariable* colour = colourNode ? colourNode->GetVariable(&m_Route) : nullptr;
    ASSERT_NE(nullptr, colour);
    colour->FromString(oxString("5"));
    EXPECT_EQ(47087u, ReadU32(m_Route, "TransportRoute/LineColorRGB"));
}

// 100 percent means the shortest interval, 60 seconds, where capacity and impact are highest. 0
// percent means 1800 seconds, with 20 and 1. Percents beyond either end give the figures of that
// end.
TEST_F(PublicTransportRoute, IntervalPercentsAreClampedToTheRange)
{
    const struct
    {
        f32 m_fPercent;
        u32 m_uInterval;
        u32 m_uCapacity;
        u32 m_uImpact;
    } rows[] = {
        {100.0f, 60, 200, 10}, {0.0f, 1800, 20, 1}, {150.0f, 60, 200, 10}, {-5.0f, 1800, 20, 1}, {50.0f, 930, 110, 6}};
    for (const auto& row : rows)
    {
        m_Route.SetIntervalInPercent(row.m_fPercent);
        EXPECT_EQ(row.m_uInterval, m_Route.GetIntervalInSec()) << row.m_fPercent;
        EXPECT_EQ(row.m_uCapacity, m_Route.GetCapacity()) << row.m_fPercent;
        EXPECT_EQ(row.m_uImpact, m_Route.GetTrafficImpact()) << row.m_fPercent;
    }
}

// The ranges used without a section match those of the fixture's Bus line, so 930, 110 and 6 come
// out again. What is missing shows in the vehicle type, which is 0, and in the conveyor index.
TEST_F(PublicTransportRoute, ALineWithoutSectionTakesTheDefaults)
{
    stCoTransportRoute route;
    route.Configure(nullptr, false);
    EXPECT_EQ(930u, route.GetIntervalInSec());
    EXPECT_EQ(110u, route.GetCapacity());
    EXPECT_EQ(6u, route.GetTrafficImpact());
    EXPECT_EQ(0u, route.GetVehicleTypeId());
    EXPECT_EQ(stCoTransportRoute::E_NO_CONVEYOR, route.GetConveyorIndex());
    // No entity, so no BUDGETAGENT section: no base upkeep.
    route.AddStop(&m_aStop[0]);
    EXPECT_EQ(0u, route.GetRouteUpkeepCost());
    route.SetIntervalInPercent(100.0f);
    EXPECT_EQ(60u, route.GetIntervalInSec());
    // The stop belongs to the fixture and outlives this route, so the route's entry is taken out
    // of it first.
    route.ClearStops();
}

// With both bounds at 300 the range has no width to divide by, so no percent can be worked out
// from the interval. The route then reports 100 percent and uses the first value of each range,
// and a request for 20 percent leaves the interval at 300.
TEST_F(PublicTransportRoute, EqualIntervalBoundsGiveTheFirstValuesOfEachRange)
{
    m_Section.m_vIntervalRangeInSec = P2u32(300u, 300u);
    // SetUp already gave the route an interval from the old range, so it has to be configured
    // again.
    m_Route.Configure(&m_Section, false);
    EXPECT_EQ(300u, m_Route.GetIntervalInSec());
    EXPECT_FLOAT_EQ(100.0f, m_Route.GetIntervalInPercent());
    EXPECT_EQ(200u, m_Route.GetCapacity());
    EXPECT_EQ(10u, m_Route.GetTrafficImpact());
    m_Route.SetIntervalInPercent(20.0f);
    EXPECT_EQ(300u, m_Route.GetIntervalInSec());
}

// Car's range starts at 40, which is its capacity at 100 percent. Tram is not in the section, so
// the capacity falls back to the default range's 200, and the name query must empty the string
// that still holds Car from the call before.
TEST_F(PublicTransportRoute, ConveyorTypesChooseTheCapacityAndTheUpkeepRates)
{
    m_Route.SetIntervalInPercent(100.0f);
    m_Route.SetConveyorType(oxFixedString("Car"));
    EXPECT_EQ(40u, m_Route.GetCapacity());
    oxFixedString name;
    m_Route.GetConveyorTypeName(name);
    EXPECT_STREQ("Car", name.c_str());
    m_Route.SetConveyorType(oxFixedString("Tram"));
    EXPECT_EQ(stCoTransportRoute::E_NO_CONVEYOR, m_Route.GetConveyorIndex());
    EXPECT_EQ(200u, m_Route.GetCapacity());
    m_Route.GetConveyorTypeName(name);
    EXPECT_TRUE(name.IsEmpty());
}

// The rates are cut to whole numbers first, 3.7 to 3 and 12.9 to 12, and the length counts in
// hundreds. Two stops and a length of 250 give 2 * 3 + 2.5 * 12 = 36. A length of 4 adds 0.48,
// which is lost in the whole result, so one stop costs 3.
TEST_F(PublicTransportRoute, UpkeepAddsTheLengthAndTheStopsWithoutOwner)
{
    int owner = 0;
    // Stop 2 is the one with an owner, so the Bus row with three stops costs the same 36 as the
    // row with two.
    m_aStop[2].SetOwner(reinterpret_cast<ceComponent*>(&owner));
    const struct
    {
        const char* m_szConveyor;
        f32 m_fLength;
        u32 m_uStops;
        u32 m_uUpkeep;
    } rows[] = {
        {"Bus", 0.0f, 0, 0},   {"Bus", 0.0f, 2, 6},    {"Bus", 250.0f, 2, 36}, {"Bus", 250.0f, 3, 36},
        {"Car", 250.0f, 3, 0}, {"Tram", 990.0f, 2, 0}, {"Bus", 4.0f, 1, 3},
    };
    for (const auto& row : rows)
    {
        m_Route.SetConveyorType(oxFixedString(row.m_szConveyor));
        m_Route.ClearStops();
        for (u32 i = 0; i < row.m_uStops; ++i)
            m_Route.AddStop(&m_aStop[i]);
        // The length comes from a loaded chunk.
        std::vector<u8> chunk = OldChunk(1, {});
        // A version 1 chunk ends with the length, so the last 4 bytes can be replaced by the row's
        // value.
        std::memcpy(chunk.data() + chunk.size() - 4, &row.m_fLength, 4);
        stCoTransportRoute loaded;
        loaded.Configure(&m_Section, false);
        ASSERT_TRUE(Load(chunk, loaded, {}));
        // Set after the load, so that loading cannot replace the row's conveyor.
        loaded.SetConveyorType(oxFixedString(row.m_szConveyor));
        for (u32 i = 0; i < row.m_uStops; ++i)
            loaded.AddStop(&m_aStop[i]);
        EXPECT_EQ(row.m_uUpkeep, loaded.GetRouteUpkeepCost())
            << row.m_szConveyor << " " << row.m_fLength << " " << row.m_uStops;
        loaded.ClearStops();
    }
    m_Route.ClearStops();
}

TEST_F(PublicTransportRoute, InsertingKeepsTheLastStopLastAndRefusesRepeats)
{
    stRouteStop& a = m_aStop[0];
    stRouteStop& b = m_aStop[1];
    stRouteStop& x = m_aStop[2];
    const struct
    {
        bool m_bInsert;
        std::vector<stRouteStop*> m_vExpected;
    } rows[] = {{true, {&a, &x, &b}}, {false, {&a, &b, &x}}};
    for (const auto& row : rows)
    {
        stCoTransportRoute route;
        route.Configure(&m_Section, false);
        route.InsertStop(&a);
        route.InsertStop(&b);
        EXPECT_EQ((std::vector<stRouteStop*>{&b, &a}),
                  std::vector<stRouteStop*>(route.GetStops().begin(), route.GetStops().end()));
        // Back to A, B: the first insert appended, the second went before the last.
        route.ClearStops();
        route.AddStop(&a);
        route.AddStop(&b);
        // The stops added so far have marked the line dirty. Lowering the flag makes the check
        // below prove that the next call alone raises it.
        route.SetDirty(false);
        if (row.m_bInsert)
        {
            EXPECT_TRUE(route.InsertStop(&x));
        }
        else
            route.AddStop(&x);
        EXPECT_TRUE(route.IsDirty());
        EXPECT_EQ(row.m_vExpected, std::vector<stRouteStop*>(route.GetStops().begin(), route.GetStops().end()));
        EXPECT_EQ(1u, x.GetRouteCount());
        route.ClearStops();
        EXPECT_EQ(0u, x.GetRouteCount());
    }
}

// A refused insert must leave the list, the stop's own count and the dirty flag as they were.
// RemoveStop takes out every call of a stop: of the calls 0, 1, 0 only stop 1 is left.
TEST_F(PublicTransportRoute, ADuplicateInsertChangesNothing)
{
    m_Route.AddStop(&m_aStop[0]);
    m_Route.AddStop(&m_aStop[1]);
    m_Route.SetDirty(false);
    EXPECT_FALSE(m_Route.InsertStop(&m_aStop[0]));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Cannot insert twice the same bus stop in bus line"));
    EXPECT_EQ(2u, m_Route.CountStops(false));
    EXPECT_EQ(1u, m_aStop[0].GetRouteCount());
    EXPECT_FALSE(m_Route.IsDirty());
    // Appending still allows a line to call twice.
    m_Route.AddStop(&m_aStop[0]);
    EXPECT_EQ(3u, m_Route.CountStops(false));
    EXPECT_EQ(2u, m_aStop[0].GetRouteCount());
    m_Route.RemoveStop(&m_aStop[0]);
    EXPECT_EQ(1u, m_Route.CountStops(false));
    EXPECT_EQ(0u, m_aStop[0].GetRouteCount());
    m_Route.ClearStops();
}

// A clean line works out its density from the loaded figures: 250 / 80 = 3.125, times the 60
// second interval is 187.5, and the density is 1 / 187.5. A dirty line answers 0 although it
// loaded the same figures. Recomputing sets length and cost to 0, as there are no stops to find a
// path between.
TEST_F(PublicTransportRoute, DirtyLinesAndLinesWithoutPathsReportNoFigures)
{
    for (const u8 dirty : {0, 1})
    {
        // In version 10 six 4-byte fields follow the dirty byte: impact, capacity, line, conveyor,
        // color and cost.
        std::vector<u8> chunk = OldChunk(10, {});
        // The dirty byte follows the length, the stop count and the interval.
        chunk[chunk.size() - 4 - 4 - 4 - 4 - 4 - 4 - 1] = dirty;
        stCoTransportRoute route;
        route.Configure(&m_Section, false);
        ASSERT_TRUE(Load(chunk, route, {}));
        EXPECT_EQ(dirty != 0, route.IsDirty());
        EXPECT_FLOAT_EQ(250.0f, route.GetLength());
        EXPECT_FLOAT_EQ(80.0f, route.GetTotalTravelCost());
        EXPECT_FLOAT_EQ(0.0f, route.GetRouteCongestion());
        const f32 density = dirty ? 0.0f : 1.0f / ((250.0f / 80.0f) * 60.0f);
        EXPECT_FLOAT_EQ(density, route.GetVehicleDensity());
        route.UpdateLength();
        route.UpdateTotalTravelCost();
        EXPECT_FLOAT_EQ(0.0f, route.GetLength());
        EXPECT_FLOAT_EQ(0.0f, route.GetTotalTravelCost());
        stRouteInfo info;
        EXPECT_FALSE(route.ComputeRouteInfo(0, info));
        EXPECT_FALSE(info.HasPath());
        EXPECT_EQ(0u, info.m_uPathEntries);
    }
}

// Up to version 3 the interval stays at the configured 930, giving 110 and 6. From version 4 the
// loaded 60 seconds give 200 and 10, and from version 9 conveyor index 1 brings the capacity down
// to Car's 40.
TEST_F(PublicTransportRoute, OlderChunksKeepWhatTheyLack)
{
    // Stop 0 is listed at both ends, so the load must keep the order and the repeat.
    std::vector<stRouteStop*> stops = {&m_aStop[0], &m_aStop[1], &m_aStop[0]};
    for (u16 version = 1; version <= 13; ++version)
    {
        stCoTransportRoute route;
        route.Configure(&m_Section, false);
        // A type set before the load is not kept by a chunk without one.
        route.SetLineType(oxFixedString("Bus"));
        ASSERT_TRUE(Load(OldChunk(version, stops), route, stops)) << version;
        EXPECT_FLOAT_EQ(250.0f, route.GetLength()) << version;
        EXPECT_EQ(version >= 3 ? 3u : 0u, route.CountStops(false)) << version;
        if (version >= 3)
        {
            EXPECT_EQ(&m_aStop[0], route.GetStops()[2]) << version;
        }
        EXPECT_EQ(version >= 4 ? 60u : 930u, route.GetIntervalInSec()) << version;
        EXPECT_EQ(version >= 5, route.IsDirty()) << version;
        EXPECT_EQ(version >= 7 ? 4u : 0u, route.GetLineId()) << version;
        // Capacity and impact follow the loaded interval, never the saved figures.
        EXPECT_EQ(version >= 9 ? 40u : version >= 4 ? 200u : 110u, route.GetCapacity()) << version;
        EXPECT_EQ(version >= 4 ? 10u : 6u, route.GetTrafficImpact()) << version;
        EXPECT_EQ(version >= 9 ? 1u : 0u, route.GetConveyorIndex()) << version;
        // The color is loaded without its top byte: 0xFF102030 becomes 0x00102030. Versions that
        // do not hold it keep the default.
        EXPECT_EQ(version >= 8 && version <= 10 ? 0x00102030u : 47087u, route.GetLineColorRGB()) << version;
        EXPECT_FLOAT_EQ(version >= 10 ? 80.0f : 0.0f, route.GetTotalTravelCost()) << version;
        EXPECT_EQ(version >= 12, route.IsOutOfService()) << version;
        EXPECT_STREQ(version >= 13 ? "Car" : "", route.GetLineType().c_str()) << version;
    }
}

// A load turns the no-conveyor mark into the section's default, Bus at index 0, whereas
// SetConveyorType with an unknown name leaves the mark in place.
TEST_F(PublicTransportRoute, ANoConveyorIndexLoadsAsTheDefaultConveyor)
{
    std::vector<u8> chunk = OldChunk(9, {});
    const u32 none = stCoTransportRoute::E_NO_CONVEYOR;
    // In version 9 only the 4-byte color follows the conveyor index, so the index starts 8 bytes
    // before the end.
    std::memcpy(chunk.data() + chunk.size() - 8, &none, 4);
    stCoTransportRoute route;
    route.Configure(&m_Section, false);
    ASSERT_TRUE(Load(chunk, route, {}));
    EXPECT_EQ(0u, route.GetConveyorIndex());
}

TEST_F(PublicTransportRoute, TheCurrentChunkRoundTripsByteForByte)
{
    std::vector<stRouteStop*> stops = {&m_aStop[0], &m_aStop[1], &m_aStop[2]};
    auto write = [&](stCoTransportRoute& route) {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        std::vector<const void*> objects(stops.begin(), stops.end());
        RegisterAside(save, false, objects, stRouteStop::E_SAVE_TAG);
        save.SetStream(out);
        EXPECT_TRUE(route.Serialize(*out, &save));
        return BytesOf(*out);
    };
    stCoTransportRoute first;
    first.Configure(&m_Section, false);
    ASSERT_TRUE(Load(OldChunk(13, stops), first, stops));
    // The saved capacity and impact (99) were replaced by the computed ones.
    EXPECT_EQ(40u, first.GetCapacity());
    EXPECT_EQ(10u, first.GetTrafficImpact());
    tfExpectGolden(Golden("route_v13.bin"), write(first));
    stCoTransportRoute second;
    second.Configure(&m_Section, false);
    // The second route is loaded from the stored file and not from the bytes just written, so a
    // change of format that reads its own output still fails here.
    ASSERT_TRUE(Load(ReadGolden("route_v13.bin"), second, stops));
    EXPECT_STREQ("Car", second.GetLineType().c_str());
    EXPECT_EQ(ReadGolden("route_v13.bin"), write(second));
    // The previous version's bytes read as before, with no line type.
    stCoTransportRoute previous;
    previous.Configure(&m_Section, false);
    ASSERT_TRUE(Load(ReadGolden("route_v12.bin"), previous, stops));
    EXPECT_STREQ("", previous.GetLineType().c_str());
    EXPECT_EQ(4u, previous.GetLineId());
}

TEST_F(PublicTransportRoute, ALineTypeTakesTheConveyorOfItsName)
{
    const struct
    {
        const char* m_szType;
        u32 m_uConveyor;
        u32 m_uCapacity;
    } rows[] = {
        {"Car", 1u, 40u},
        {"Bus", 0u, 200u},
        // No conveyor of that name: the line runs on the default figures.
        {"Tram", stCoTransportRoute::E_NO_CONVEYOR, 200u},
    };
    // At 60 seconds the capacity is the first value of the range in use. Bus and Tram both give
    // 200, so only the conveyor index tells them apart.
    for (const auto& row : rows)
    {
        stCoTransportRoute route;
        route.Configure(&m_Section, false);
        route.SetIntervalInSec(60);
        route.SetLineType(oxFixedString(row.m_szType));
        EXPECT_STREQ(row.m_szType, route.GetLineType().c_str());
        EXPECT_EQ(row.m_uConveyor, route.GetConveyorIndex()) << row.m_szType;
        EXPECT_EQ(row.m_uCapacity, route.GetCapacity()) << row.m_szType;
    }
}

TEST_F(PublicTransportRoute, BrokenChunksAreRefusedAndLogged)
{
    std::vector<stRouteStop*> stops = {&m_aStop[0], &m_aStop[1]};
    // This chunk ends with the line type Car: a 4-byte length, three letters and a terminator. The
    // last row sets the third length byte to 0x7F, which adds 0x7F0000, or 8323072, to the length.
    std::vector<u8> bytes = OldChunk(13, stops);
    const struct
    {
        const char* m_szCase;
        std::function<void(std::vector<u8>&)> m_fnBreak;
    } rows[] = {
        {"stop count past the chunk",
         [](std::vector<u8>& b) {
             // The stop count starts at offset 8, after the 4-byte tag and the 4-byte length.
             // These two bytes turn the count of 2 into 65535.
             b[8] = 0xFF;
             b[9] = 0xFF;
         }},
        {"cut short", [](std::vector<u8>& b) { b.resize(b.size() - 3); }},
        {"future version", [](std::vector<u8>& b) { b[0] = 14; }},
        {"line type longer than the chunk",
         [](std::vector<u8>& b) {
             // The type's length word (4) stands before its letters and their terminator.
             b[b.size() - 4 - 2] = 0x7F;
         }},
    };
    for (const auto& row : rows)
    {
        std::vector<u8> broken = bytes;
        row.m_fnBreak(broken);
        stCoTransportRoute route;
        route.Configure(&m_Section, false);
        // Cleared for each row, so that an error logged by an earlier row cannot satisfy the
        // count.
        m_Log.Clear();
        EXPECT_FALSE(Load(broken, route, stops)) << row.m_szCase;
        EXPECT_GE(m_Log.Count(oxLogType_ERROR), 1u) << row.m_szCase;
    }
}
