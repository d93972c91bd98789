// The multi-line parameters a snap point reads, the line prototype it offers
// and the station building a stop's snap point previews, with the zoning
// factory's pool balance checked by the surface world.
#include <gtest/gtest.h>

#include "stCoTransportLine.h"
#include "stPsTransportLine.h"
#include "vplzPsMultiLines.h"
#include "vplzSnapPoint.h"
#include "vplzSurfaceWorld.h"

namespace
{
struct SnapPointStation : vplzSurfaceWorld
{
    // Registers a section pool for transport lines with the world, so that prototypes made by Line
    // can carry a section the multi-line parameters read their dimension from.
    SnapPointStation()
    {
        ceTestWorld::InitSections(lines, "TRANSPORTLINE", "TransportLine", stCoTransportLine::E_SECTION_TRANSPORTLINE);
        world.m_oEntities.AddPrototypeSectionPool(&lines);
    }
    // Closes the pool in the destructor body, which runs before the base class is torn down.
    ~SnapPointStation() override { lines.Exit(); }
    // A line prototype of that TransportLine/Dimension.
    ceEntityPrototype* Line(const P2f& dimension)
    {
        ceEntityPrototype* prototype = world.m_oWorld.AddPrototype(world.m_oWorld.AddPattern("LINE", {"VPLBRICK"}));
        auto* section = new stPsTransportLine();
        // The name has to match the one the pool was set up with in the constructor.
        section->BindPool("TRANSPORTLINE");
        section->m_vDimension = dimension;
        prototype->AddSection(section);
        return prototype;
    }
    ceTypedPrototypeSectionPool<stPsTransportLine> lines;
};

// Returns the group keys in list order, so comparing the result checks the sorting as well as the
// grouping.
std::vector<P2f> Keys(const vplzPsMultiLines::GroupList& list)
{
    std::vector<P2f> keys;
    for (const auto& group : list)
        keys.push_back(group->GetKey());
    return keys;
}

TEST_F(SnapPointStation, GroupsByDimensionLargestFirst)
{
    vplzPsMultiLines params;
    ceEntityPrototype* a = Line(P2f(40.f, 20.f));
    ceEntityPrototype* b = Line(P2f(40.f, 20.005f));
    ceEntityPrototype* c = Line(P2f(50.f, 20.005f));
    // The last entry repeats a: adding a known prototype still reports success, it just adds
    // nothing.
    for (ceEntityPrototype* line : {a, b, c, a})
        EXPECT_TRUE(params.AddLinePrototype(line));
    // Nearly equal ys: x decides; equal x but ys not exactly equal: two groups.
    EXPECT_EQ((std::vector<P2f>{P2f(50.f, 20.005f), P2f(40.f, 20.005f), P2f(40.f, 20.f)}),
              Keys(params.GetLineGroups()));
    // The y of the dimension ranks before x, but 20 and 20.005 count as equal there, which lets
    // (50, 20.005) lead through its x. Grouping is stricter and keeps 20 and 20.005 apart. The
    // group of a is therefore last, at index 2, although a was added first.
    ASSERT_EQ(3u, params.GetLineGroups().size());
    EXPECT_EQ(1u, params.GetLineGroups()[2]->GetPrototypes().size()) << "a prototype twice is held once";
    EXPECT_EQ(params.GetLineGroups()[2].get(), params.FindLineGroup(P2f(40.f, 20.f), true));
    EXPECT_EQ(nullptr, params.FindLineGroup(P2f(60.f, 20.f), true));
    EXPECT_FALSE(params.AddLinePrototype(Building(P2f(8.f, 8.f)))) << "no TRANSPORTLINE section";

    ceEntityPrototype* station = Building(P2f(12.f, 6.f));
    EXPECT_TRUE(params.AddBuildingPrototype(station, false));
    // The flag selects between two separate lists, false for the ordinary stations and true for
    // the end stations, so one prototype can stand in both at once.
    EXPECT_TRUE(params.AddBuildingPrototype(station, true));
    EXPECT_EQ(1u, params.GetBuildingGroups(false).size());
    EXPECT_EQ(1u, params.GetBuildingGroups(true).size());
    EXPECT_TRUE(params.ContainsPrototype(station));
    EXPECT_TRUE(params.ContainsPrototype(a));
    params.RemovePrototype(a);
    EXPECT_FALSE(params.ContainsPrototype(a));
    params.Clear();
    EXPECT_TRUE(params.GetLineGroups().empty());
    EXPECT_TRUE(params.GetBuildingGroups(false).empty());
    EXPECT_EQ(1u, params.GetBuildingGroups(true).size()) << "the end groups stay";
}

TEST_F(SnapPointStation, SelectPrototypeFromTheListAsked)
{
    ceEntityPrototype* line = Line(P2f(40.f, 20.f));
    ceEntityPrototype* wide = Line(P2f(40.f, 30.f));
    ceEntityPrototype* station = Building(P2f(12.f, 6.f));
    // This local lines hides the fixture's section pool of the same name; the prototypes above
    // were already made through that pool.
    vplzPsMultiLines lines, stations, both;
    lines.AddLinePrototype(line);
    // Added second but expected first: the lists are ordered by dimension, and a y of 30 ranks
    // before 20.
    lines.AddLinePrototype(wide);
    stations.AddBuildingPrototype(station, false);
    both.AddLinePrototype(line);
    both.AddBuildingPrototype(station, false);
    struct Row
    {
        const char* name;
        const vplzPsMultiLines* params;
        // True asks for the station list and false for the line list. Neither falls back on the
        // other: lines alone with true, or stations alone with false, give null.
        bool preferOwner;
        ceEntityPrototype* expected;
    } rows[] = {
        {"the widest default line first", &lines, false, wide},
        {"an empty default list", &stations, false, nullptr},
        {"the owner's list without stations", &lines, true, nullptr},
        {"the first station without an owner building", &stations, true, station},
        {"lines and stations, default", &both, false, line},
        {"lines and stations, owner", &both, true, station},
        {"no parameter set", nullptr, true, nullptr},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, vplzSnapPoint::SelectPrototype(nullptr, row.params, row.preferOwner)) << row.name;
}

// The station of the last stop comes from the end list when it has one; the
// preview lives while CreatePreview asks for it.
TEST_F(SnapPointStation, StationPreviewOfAStop)
{
    ceEntityPrototype* first = Building(P2f(12.f, 6.f));
    ceEntityPrototype* last = Building(P2f(16.f, 8.f));
    vplzPsMultiLines beginOnly, both, none;
    beginOnly.AddBuildingPrototype(first, false);
    both.AddBuildingPrototype(first, false);
    both.AddBuildingPrototype(last, true);
    // One neighbour stands in for both sides. What makes a stop the first or the last is which
    // side is null, not where the neighbour lies.
    vplzSnapPoint neighbour;
    neighbour.SetPosition(P3f(50.f, 0.f, 0.f));
    struct Row
    {
        const char* name;
        const vplzPsMultiLines* params;
        bool hasPrevious, hasNext;
        ceEntityPrototype* station;
    } rows[] = {
        {"first stop", &both, false, true, first},
        {"last stop: the end list", &both, true, false, last},
        {"last stop without an end list", &beginOnly, true, false, first},
        {"a middle stop", &both, true, true, first},
        {"no station lists", &none, true, false, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        {
            // The point lives in a block of its own so that its destructor has run before the live
            // count is checked after the block.
            vplzBuildingSnapPoint point;
            point.SetGroundPosition(P3f(0.f, 0.f, 7.f));
            EXPECT_EQ(0.f, point.GetPosition().z);
            // Two updates in a row have to leave one live preview, not two: the second must give
            // back what the first took from the pool.
            for (int move = 0; move < 2; ++move)
                EXPECT_TRUE(point.Update(row.params, row.hasPrevious ? &neighbour : nullptr,
                                         row.hasNext ? &neighbour : nullptr, false, false, false));
            // Each move's preview replaces the last one.
            EXPECT_EQ(row.station ? 1u : 0u, Factory().GetLiveCount());
            EXPECT_EQ(row.station != nullptr, point.GetPreview() != nullptr);
            // Nothing more to check without a station. This also skips the count after the block,
            // which was already found to be 0 here.
            if (!row.station)
                continue;
            EXPECT_EQ(row.station, point.GetPreview()->GetPrototype());
            EXPECT_FALSE(point.IsSnapped()) << "the station has no plug";
            // For a stop with a station this hands out the existing building preview instead of
            // building a road, and marks it as asked for.
            EXPECT_EQ(point.GetPreview(), point.CreatePreview(P3f(0.f, 0.f, 0.f), P3f(50.f, 0.f, 0.f), P2f(1.f, 0.f),
                                                              P2f(1.f, 0.f), nullptr));
            // The first release only clears the mark set by CreatePreview and keeps the preview;
            // the second finds no mark and gives it back. A preview thus survives one release
            // after each request.
            EXPECT_TRUE(point.ReleaseUnusedPreview());
            EXPECT_NE(nullptr, point.GetPreview()) << "asked for since the last release";
            EXPECT_TRUE(point.ReleaseUnusedPreview());
            EXPECT_EQ(nullptr, point.GetPreview()) << "not asked for";
            EXPECT_EQ(0u, Factory().GetLiveCount());
            // Builds the preview again after its release, so that the destructor has one to give
            // back.
            point.Update(row.params, row.hasPrevious ? &neighbour : nullptr, row.hasNext ? &neighbour : nullptr, false,
                         false, false);
            EXPECT_EQ(1u, Factory().GetLiveCount());
        }
        // The destroyed point gave its preview back.
        EXPECT_EQ(0u, Factory().GetLiveCount());
    }
}
} // namespace
