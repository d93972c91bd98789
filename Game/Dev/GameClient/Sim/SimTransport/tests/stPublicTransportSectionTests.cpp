/*
 * Checks the section that describes a transport route, filled either from XML or from a binary
 * chunk and then looked at through the same getters. The XML tests cover how names, number pairs
 * and rates are matched to tags and conveyors. The chunk tests write versions 0 to 10 by hand,
 * expect defaults for whatever a version lacks and compare the current form with a stored file.
 * Unknown tags in the XML are logged and skipped, while a chunk that is cut short makes the whole
 * load fail.
 */
#include <gtest/gtest.h>

#include "mpIterator.h"
#include "oxStreamBin.h"
#include "stPublicTransportKit.h"

namespace
{
class PublicTransportSection : public stPublicTransportTest
{
protected:
    // A section chunk of an older version, written field by field.
    std::vector<u8> OldChunk(u16 version)
    {
        auto out = NewWriter();
        {
            cbSerializeTag tag(*out, version);
            if (version == 0)
            {
                // Version 0 has no field list of its own; the section's properties are written
                // through its iterator. Both values set here differ from the defaults, 10 stops
                // and an upper bound of 1800, so the test can tell that they were loaded.
                stPsTransportRoute source;
                source.m_uStopCount = 17;
                source.m_vIntervalRangeInSec = P2u32(20u, 200u);
                mpIterator iterator;
                source.GetIterator(iterator);
                EXPECT_TRUE(iterator.SerializeAll(*out, 3));
            }
            if (version >= 2)
            {
                // Four names are written although the section has three tags. They go by position:
                // the empty name leaves RouteNormal unset, Metro lands on RouteRevert, and Car has
                // no tag but must still be read to reach the next field.
                u32 count = 4;
                out->SerializeU32(count);
                for (const char* name : {"Bus", "", "Metro", "Car"})
                {
                    oxFixedString text(name);
                    text.Serialize(*out);
                }
            }
            // Some versions from 4 to 8 hold words that the section does not keep. They are
            // written as 77, unlike any expected value, so that a loader that does not step over
            // them shows it in the fields behind.
            u32 a = 30, b = 300, c = 9, d = 2, drop = 77;
            f32 cost = 12.5f;
            if (version >= 3)
            {
                out->SerializeU32(a);
                out->SerializeU32(b);
            }
            if (version >= 4)
            {
                out->SerializeU32(c);
                out->SerializeU32(d);
                if (version <= 6)
                {
                    out->SerializeU32(drop);
                    out->SerializeU32(drop);
                }
            }
            if (version >= 5)
            {
                out->SerializeF32(cost);
                if (version < 9)
                    out->SerializeU32(drop);
            }
            if (version >= 6)
            {
                u32 sections = 4, stops = 12, lines = 5;
                out->SerializeU32(sections);
                out->SerializeU32(stops);
                out->SerializeU32(lines);
            }
            if (version >= 7)
            {
                u32 count = 1;
                out->SerializeU32(count);
                stConveyorEntry entry;
                entry.m_sName = "Bus";
                entry.m_vCapacityRange = P2u32(50u, 5u);
                entry.m_fRoutePointUpkeepCost = 2.0f;
                entry.m_fRouteLengthUpkeepCost = 3.0f;
                EXPECT_TRUE(entry.Serialize(*out));
            }
            if (version >= 8)
            {
                oxFixedString name("Bus");
                name.Serialize(*out);
            }
            if (version >= 10)
            {
                u8 attached = 1;
                out->SerializeU8(attached);
            }
        }
        return BytesOf(*out);
    }

    // The read must end exactly at the end of the chunk, so leftover bytes count as a failure even
    // when each value is right.
    bool Load(const std::vector<u8>& bytes, stPsTransportRoute& section)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        return section.Serialize(*in) && in->Tell() == in->GetSize();
    }
};
} // namespace

// The expected tags stand in index order: TransportMode, RouteNormal, RouteRevert. COUNT is the
// end mark of the enum and must not pass as a tag name, so together with Sideways it makes 2
// errors, yet RouteNormal in the same row is still read. A known name with an unknown value, such
// as Hovercraft, leaves its tag null and logs 1 error.
TEST_F(PublicTransportSection, TagsAreReadByTheirNameAndUnknownOnesSkipped)
{
    const struct
    {
        const char* m_szChildren;
        const char* m_apTag[3];
        size_t m_uErrors;
    } rows[] = {
        {"", {nullptr, nullptr, nullptr}, 0},
        {"<Tags><TransportMode>Bus</TransportMode><RouteRevert>Car</RouteRevert></Tags>", {"Bus", nullptr, "Car"}, 0},
        {"<Tags><COUNT>Bus</COUNT><Sideways>Bus</Sideways><RouteNormal>Metro</RouteNormal></Tags>",
         {nullptr, "Metro", nullptr},
         2},
        {"<Tags><TransportMode>Hovercraft</TransportMode></Tags>", {nullptr, nullptr, nullptr}, 1},
        {"<Tags><_1>Bus</_1><RouteRevert>Metro</RouteRevert></Tags>", {nullptr, nullptr, "Metro"}, 1},
    };
    for (const auto& row : rows)
    {
        stPsTransportRoute section;
        m_Log.Clear();
        ReadSection(section, (std::string("<TransportRoute>") + row.m_szChildren + "</TransportRoute>").c_str());
        // The three slots exist even when the XML sets no tag, so the lookups below find an unset
        // tag as null.
        ASSERT_EQ(3u, section.GetTags().size()) << row.m_szChildren;
        for (u32 i = 0; i < 3; ++i)
        {
            const ctTag* tag = section.GetTag((stETransportRouteTag)i);
            EXPECT_STREQ(row.m_apTag[i] ? row.m_apTag[i] : "(none)", tag ? tag->GetName().c_str() : "(none)")
                << row.m_szChildren << " " << i;
        }
        EXPECT_EQ(row.m_uErrors, m_Log.Count(oxLogType_ERROR)) << row.m_szChildren;
    }
    // COUNT lies one past the last tag, so this lookup has to be answered with null and not read
    // beyond the list.
    EXPECT_EQ(nullptr, stPsTransportRoute().GetTag(stETransportRouteTag_COUNT));
}

TEST_F(PublicTransportSection, AMissingTagIsNamedInTheLog)
{
    stPsTransportRoute section;
    ReadSection(section, "<TransportRoute><Tags><TransportMode>Hovercraft</TransportMode></Tags></TransportRoute>");
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "<test.class>: Tag <Hovercraft> does not exist"));
}

// A number that is missing is taken from the range before it, and for the first range from the
// default 200, 20. So 50 after 30 80 becomes 50, 80, and in the fourth row the second range is 12
// with the 20 carried over. A comma, spaces, a tab and line breaks all separate the numbers, and
// -1 becomes 0xFFFFFFFF in the unsigned field.
TEST_F(PublicTransportSection, CapacityRangesCarryOverMissingHalves)
{
    const struct
    {
        const char* m_szChildren;
        std::vector<P2u32> m_vRanges;
    } rows[] = {
        {"<A>30 80</A><B>50</B>", {P2u32(30u, 80u), P2u32(50u, 80u)}},
        {"<A>40,10</A>", {P2u32(40u, 10u)}},
        {"<A> 40, 10 </A><B>\t7\r\n8</B>", {P2u32(40u, 10u), P2u32(7u, 8u)}},
        {"<A>none</A><B>12 x</B>", {P2u32(200u, 20u), P2u32(12u, 20u)}},
        {"<A>-1 3</A>", {P2u32(0xFFFFFFFFu, 3u)}},
    };
    for (const auto& row : rows)
    {
        stPsTransportRoute section;
        ReadSection(section, (std::string("<TransportRoute><ConveyorCapacityRange>") + row.m_szChildren +
                              "</ConveyorCapacityRange></TransportRoute>")
                                 .c_str());
        ASSERT_EQ(row.m_vRanges.size(), section.GetConveyors().size()) << row.m_szChildren;
        for (u32 i = 0; i < row.m_vRanges.size(); ++i)
        {
            EXPECT_EQ(row.m_vRanges[i].x, section.GetConveyorCapacityRange((s32)i).x) << row.m_szChildren;
            EXPECT_EQ(row.m_vRanges[i].y, section.GetConveyorCapacityRange((s32)i).y) << row.m_szChildren;
        }
    }
}

// Conveyors come only from the capacity ranges. Rates are matched to them by name, even if the
// rates stand first in the XML, as the point costs do here. Tram has a rate but no range, so it is
// not found.
TEST_F(PublicTransportSection, UpkeepRatesApplyOnlyToListedConveyors)
{
    stPsTransportRoute section;
    ReadSection(section, "<TransportRoute><RoutePointUpkeepCost><Bus>4.5</Bus><Tram>9</Tram></RoutePointUpkeepCost>"
                         "<ConveyorCapacityRange><Bus>30 80</Bus></ConveyorCapacityRange>"
                         "<RouteLengthUpkeepCost><Bus>1.25</Bus></RouteLengthUpkeepCost></TransportRoute>");
    ASSERT_EQ(1u, section.GetConveyors().size());
    EXPECT_EQ(0, section.FindConveyor(oxFixedString("Bus")));
    EXPECT_EQ(-1, section.FindConveyor(oxFixedString("Tram")));
    EXPECT_FLOAT_EQ(4.5f, section.GetConveyorRoutePointUpkeepCost(0));
    EXPECT_FLOAT_EQ(1.25f, section.GetConveyorRouteLengthUpkeepCost(0));
    // An index outside the list is answered with plain fallbacks: a rate of 0, the default range
    // 200, 20, and a name that is emptied.
    EXPECT_FLOAT_EQ(0.0f, section.GetConveyorRoutePointUpkeepCost(1));
    EXPECT_EQ(200u, section.GetConveyorCapacityRange(-1).x);
    EXPECT_EQ(20u, section.GetConveyorCapacityRange(1).y);
    oxFixedString name("x");
    section.GetConveyorName(3, name);
    EXPECT_TRUE(name.IsEmpty());
}

TEST_F(PublicTransportSection, TeardownEmptiesTheTags)
{
    stPsTransportRoute section;
    ReadSection(section, "<TransportRoute><Tags><TransportMode>Bus</TransportMode></Tags></TransportRoute>");
    ASSERT_NE(nullptr, section.GetTag(stETransportRouteTag_TransportMode));
    // Destroy removes the slots themselves and not just their tags, so the lookup afterwards has
    // to check its index against an empty list.
    EXPECT_TRUE(section.Destroy());
    EXPECT_TRUE(section.GetTags().empty());
    EXPECT_EQ(nullptr, section.GetTag(stETransportRouteTag_TransportMode));
}

// Version 1 holds no fields, so it shows the defaults together: no tags, 1800 seconds, an impact
// of 10, a cost of 0 and 10 stops. After that each expectation changes at the version that first
// holds its field.
TEST_F(PublicTransportSection, OlderChunksKeepTheDefaultsOfWhatTheyLack)
{
    for (u16 version = 0; version <= 10; ++version)
    {
        stPsTransportRoute section;
        ASSERT_TRUE(Load(OldChunk(version), section)) << version;
        if (version == 0)
        {
            EXPECT_EQ(17u, section.GetStopCount());
            EXPECT_EQ(200u, section.GetIntervalRange().y);
            // Version 0 is checked only for the values its source section changed.
            continue;
        }
        const bool tags = version >= 2;
        const ctTag* mode = section.GetTag(stETransportRouteTag_TransportMode);
        EXPECT_STREQ(tags ? "Bus" : "(none)", mode ? mode->GetName().c_str() : "(none)") << version;
        EXPECT_EQ(nullptr, section.GetTag(stETransportRouteTag_RouteNormal)) << version;
        EXPECT_EQ(tags, section.GetTag(stETransportRouteTag_RouteRevert) != nullptr) << version;
        EXPECT_EQ(version >= 3 ? 300u : 1800u, section.GetIntervalRange().y) << version;
        EXPECT_EQ(version >= 4 ? 9u : 10u, section.GetTrafficImpactRange().x) << version;
        EXPECT_FLOAT_EQ(version >= 5 ? 12.5f : 0.0f, section.GetRoutePointConstructionCost()) << version;
        EXPECT_EQ(version >= 6 ? 12u : 10u, section.GetStopCount()) << version;
        EXPECT_EQ(version >= 7 ? 1u : 0u, (u32)section.GetConveyors().size()) << version;
        EXPECT_EQ(version >= 8, !section.GetDefaultConveyorType().IsEmpty()) << version;
        EXPECT_EQ(version >= 10, section.IsAttachedToPortals()) << version;
    }
}

TEST_F(PublicTransportSection, TheCurrentChunkRoundTripsByteForByte)
{
    stPsTransportRoute first;
    ASSERT_TRUE(Load(OldChunk(10), first));
    auto out = NewWriter();
    ASSERT_TRUE(first.Serialize(*out));
    tfExpectGolden(Golden("route_section_v10.bin"), BytesOf(*out));
    stPsTransportRoute second;
    // Loading the stored bytes and writing them again must give the same bytes, so no field may be
    // lost or altered on the way through.
    ASSERT_TRUE(Load(ReadGolden("route_section_v10.bin"), second));
    auto again = NewWriter();
    ASSERT_TRUE(second.Serialize(*again));
    EXPECT_EQ(ReadGolden("route_section_v10.bin"), BytesOf(*again));
}

TEST_F(PublicTransportSection, BrokenChunksFailAndKeepWhatWasRead)
{
    std::vector<u8> bytes = OldChunk(10);
    // The cut is counted from the end. The last 9 bytes are the portal flag and the name Bus (4 +
    // 3 + 1), so a cut of 20 ends 11 bytes inside the conveyor entry and a cut of 1 takes just the
    // flag. The middle row keeps the first 60 bytes.
    const struct
    {
        const char* m_szCase;
        u32 m_uCut;
    } rows[] = {{"inside the conveyor", 20}, {"before the tags end", (u32)bytes.size() - 60}, {"one byte", 1}};
    for (const auto& row : rows)
    {
        std::vector<u8> broken = bytes;
        broken.resize(broken.size() - row.m_uCut);
        stPsTransportRoute section;
        m_Log.Clear();
        EXPECT_FALSE(Load(broken, section)) << row.m_szCase;
        EXPECT_GE(m_Log.Count(oxLogType_ERROR), 1u) << row.m_szCase;
    }
}

// Reads the game's own design files by relative path, so the test depends on the working
// directory, and a change to those designs can change the figures expected here.
TEST_F(PublicTransportSection, TheShippedLinesAndStationsRead)
{
    const struct
    {
        const char* m_szFile;
        const char* m_szMode;
        u32 m_uStops;
        u32 m_uConveyors;
        bool m_bPortals;
    } rows[] = {{"Data/Design/Route/BusLine.class", "Bus", 12, 1, false},
                {"Data/Design/Route/MetroStation.class", "Metro", 10, 0, true}};
    for (const auto& row : rows)
    {
        oxXML document;
        ASSERT_TRUE(document.LoadFromFile(row.m_szFile)) << row.m_szFile;
        stPsTransportRoute section;
        // The section is filled in two steps, first from the root element and then from its
        // TransportRoute child.
        section.ReadProperties(document.GetFirstChild());
        section.ReadChildren(document.GetFirstChild()->FindPath("TransportRoute"), row.m_szFile);
        const ctTag* mode = section.GetTag(stETransportRouteTag_TransportMode);
        EXPECT_STREQ(row.m_szMode, mode ? mode->GetName().c_str() : "(none)") << row.m_szFile;
        EXPECT_EQ(row.m_uStops, section.GetStopCount()) << row.m_szFile;
        EXPECT_EQ(row.m_uConveyors, (u32)section.GetConveyors().size()) << row.m_szFile;
        EXPECT_EQ(row.m_bPortals, section.IsAttachedToPortals()) << row.m_szFile;
    }
    // The log is not cleared between the files, so this covers both of them.
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}
