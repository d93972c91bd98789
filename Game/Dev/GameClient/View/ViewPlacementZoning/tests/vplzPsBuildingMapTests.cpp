// The building-map settings: buildings filed by footprint under both orientations, the group
// order with its tolerance, the group search, refused footprints, the ranges of an empty map,
// and the buildings chosen by a tag list, a tag element or a building map's own tags.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../ViewPlacement/tests/vplPlacementWorld.h"
#include "oxXML.h"
#include "sbPsEntityPosition.h"
#include "vplzPsBuildingMap.h"

namespace
{
// Fixture that loads building prototypes from the golden data folder and fills maps with them.
// Declaring world before positions means the section pool is destroyed first, which is why the
// destructor has work to do.
struct BuildingMapParams : ::testing::Test
{
    BuildingMapParams()
    {
        world.m_oEntities.SetDataRoot(tfGoldenPath("ViewPlacementZoning", "").c_str());
        world.m_oTags.DeclareTag("BmHouse");
        ceTestWorld::InitSections(positions, "ENTITYPOSITION", "EntityPosition", sbEPrototypeSection_ENTITYPOSITION);
        // The entity manager gets a pointer to a pool owned by this fixture, so the pool must be
        // set up before any prototype is loaded and must outlast the manager's use of it.
        world.m_oEntities.AddPrototypeSectionPool(&positions);
    }
    ~BuildingMapParams() override
    {
        // Entities go first, then the manager stops, and only then does the section pool exit.
        // Left to the member destructors, the pool would disappear while the manager still had its
        // address.
        world.m_oEntities.DestroyAllEntities();
        world.m_oEntities.Stop();
        positions.Exit();
    }
    ceEntityPrototype* Load(const char* file)
    {
        // A missing file is reported with EXPECT because ASSERT cannot be used in a function that
        // returns a value. The test goes on with null.
        ceEntityPrototype* prototype = world.m_oEntities.GetPrototype(file);
        EXPECT_NE(nullptr, prototype) << file;
        return prototype;
    }
    // A map filled from a section listing the files as default prototypes, in that order.
    void Fill(vplzPsBuildingMap& map, const std::vector<const char*>& files)
    {
        // One file gives <Z><DefaultPrototype>bm_square.class</DefaultPrototype></Z>. The order of
        // the files is kept, which lets the tests show what does and does not depend on it.
        std::string body = "<Z>";
        for (const char* file : files)
            body += std::string("<DefaultPrototype>") + file + "</DefaultPrototype>";
        body += "</Z>";
        oxXML document;
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with a
        // map that was not filled.
        ASSERT_TRUE(document.Parse(body.c_str()));
        vplPsPlacingZone section;
        ASSERT_TRUE(section.Create(&document, document.GetFirstChild()));
        EXPECT_TRUE(map.InitFromSection(section));
    }
    static std::vector<std::pair<f32, f32>> KeysOf(const vplzPsBuildingMap& map)
    {
        // Pairs compare exactly, without tolerance, so the expected keys must be the very floats
        // the groups hold.
        std::vector<std::pair<f32, f32>> keys;
        for (const auto& group : map.GetGroups())
            keys.emplace_back(group->GetKey().x, group->GetKey().y);
        return keys;
    }
    // Makes a group with a key and no buildings, enough for the order and search tests. The caller
    // hands its ownership on to InsertGroup.
    static std::unique_ptr<vplzMultiLinesGroup> Group(f32 x, f32 y)
    {
        auto group = std::make_unique<vplzMultiLinesGroup>();
        group->Init(P2f(x, y));
        return group;
    }

    vplPlacementWorld world;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> positions;
};
using KeyList = std::vector<std::pair<f32, f32>>;
} // namespace

TEST_F(BuildingMapParams, BuildingsAreFiledUnderBothOrientationsInGroupOrder)
{
    ceEntityPrototype* tall = Load("rmz_house.class");
    ceEntityPrototype* wide = Load("bm_wide.class");
    ceEntityPrototype* square = Load("bm_square.class");
    struct Row
    {
        const char* m_pWhat;
        std::vector<const char*> m_vFiles;
        KeyList m_vKeys;
        std::vector<std::vector<ceEntityPrototype*>> m_vGroups;
    };
    // A 20 x 40 building is filed under (20, 40) and, turned, under (40, 20), so it appears in two
    // groups. For a square both orientations have the same key, and it must be filed once, not
    // twice.
    const Row rows[] = {
        {"20 x 40 and 40 x 20 share both groups",
         {"rmz_house.class", "bm_wide.class"},
         {{20.f, 40.f}, {40.f, 20.f}},
         {{tall, wide}, {tall, wide}}},
        {"a square makes one group", {"bm_square.class"}, {{20.f, 20.f}}, {{square}}},
        {"higher y first, then wider x",
         {"bm_square.class", "bm_wide.class"},
         {{20.f, 40.f}, {40.f, 20.f}, {20.f, 20.f}},
         {{wide}, {wide}, {square}}},
        {"the order holds whatever the listing",
         {"bm_square.class", "rmz_house.class"},
         {{20.f, 40.f}, {40.f, 20.f}, {20.f, 20.f}},
         {{tall}, {tall}, {square}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pWhat);
        vplzPsBuildingMap map;
        Fill(map, row.m_vFiles);
        // This has to stop the test on a mismatch: the loop below indexes the map's groups by the
        // row's expected count and would run past the end if groups were missing.
        ASSERT_EQ(row.m_vKeys, KeysOf(map));
        for (size_t i = 0; i < row.m_vGroups.size(); ++i)
        {
            const oxVector<ceEntityPrototype*>& held = map.GetGroups()[i]->GetPrototypes();
            EXPECT_EQ(row.m_vGroups[i], std::vector<ceEntityPrototype*>(held.begin(), held.end())) << i;
        }
    }
}

TEST_F(BuildingMapParams, KeysWithinTheToleranceKeepTheirInsertionOrder)
{
    // (31, 20) stands first by x, (30, 20.005) by y: whichever comes second goes after.
    struct Row
    {
        P2f m_oFirst;
        P2f m_oSecond;
    };
    // The two y values differ by only 0.005. Sorting strictly by y would break the first row, and
    // falling back to x on a near tie would break the second, so only insertion order satisfies
    // both.
    const Row rows[] = {{P2f(31.f, 20.f), P2f(30.f, 20.005f)}, {P2f(30.f, 20.005f), P2f(31.f, 20.f)}};
    for (const Row& row : rows)
    {
        vplzPsBuildingMap map;
        map.InsertGroup(Group(row.m_oFirst.x, row.m_oFirst.y));
        map.InsertGroup(Group(row.m_oSecond.x, row.m_oSecond.y));
        EXPECT_EQ((KeyList{{row.m_oFirst.x, row.m_oFirst.y}, {row.m_oSecond.x, row.m_oSecond.y}}), KeysOf(map));
    }
    // A key beyond the tolerance goes where its y puts it.
    vplzPsBuildingMap map;
    map.InsertGroup(Group(30.f, 20.f));
    // Here y differs by 0.02, which is beyond the tolerance. The group goes in front although it
    // was inserted later and is narrower.
    map.InsertGroup(Group(10.f, 20.02f));
    EXPECT_EQ((KeyList{{10.f, 20.02f}, {30.f, 20.f}}), KeysOf(map));
}

TEST_F(BuildingMapParams, TheSmallestFittingGroupIsFound)
{
    vplzPsBuildingMap map;
    for (const auto& key : KeyList{{20.f, 40.f}, {40.f, 20.f}, {20.f, 20.f}})
        map.InsertGroup(Group(key.first, key.second));
    struct Row
    {
        P2f m_oKey;
        bool m_bAtLeast;
        s32 m_iExpected; // index in the list, -1 for none
    };
    // With true, the group must be at least as large as the key on both sides: (20, 21) rules out
    // both groups of height 20 and leaves 20 x 40, index 0. With false, the group must fit inside
    // the key: all three fit in 40 x 40 and the smallest, index 2, wins, while a width of 19
    // admits none.
    const Row rows[] = {
        {P2f(20.f, 20.f), true, 2},  {P2f(20.f, 21.f), true, 0},   {P2f(21.f, 20.f), true, 1},
        {P2f(41.f, 20.f), true, -1}, {P2f(40.f, 40.f), false, 2},  {P2f(20.f, 40.f), false, 2},
        {P2f(40.f, 30.f), false, 2}, {P2f(19.f, 40.f), false, -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.m_oKey.x << " x " << row.m_oKey.y << " atLeast " << row.m_bAtLeast);
        vplzMultiLinesGroup* expected = row.m_iExpected < 0 ? nullptr : map.GetGroups()[row.m_iExpected].get();
        EXPECT_EQ(expected, map.FindGroup(row.m_oKey, row.m_bAtLeast));
    }
}

TEST_F(BuildingMapParams, RangesOfAnEmptyMapAndRefusedFootprints)
{
    vplzPsBuildingMap map;
    EXPECT_EQ(0.f, map.GetMaxY());
    EXPECT_TRUE(map.Rebuild());
    // Rebuilding an empty map leaves the ranges inverted, the maximum at the lowest float and the
    // minimum at the highest, so the first building added replaces both. Before Rebuild the
    // maximum is 0, so callers cannot take one fixed value to mean an empty map.
    EXPECT_EQ(-3.4028235e38f, map.GetMaxX());
    EXPECT_EQ(-3.4028235e38f, map.GetMaxY());
    EXPECT_EQ(3.4028235e38f, map.GetMinX());
    EXPECT_EQ(3.4028235e38f, map.GetMinY());

    // A side below 0.01 would make the plot cutter divide by it: refused, reported, skipped.
    EXPECT_FALSE(map.AddPrototype(Load("bm_thin.class")));
    EXPECT_EQ(1u, world.m_oLog.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ERROR && r.m_sModule == "VIEWPLACEMENTZONING" &&
               r.m_sText.find("too small") != std::string::npos;
    }));
    EXPECT_TRUE(map.GetGroups().empty());
    // A refused building must leave the ranges alone too, not just the groups; its thin side would
    // otherwise remain as a minimum.
    EXPECT_EQ(-3.4028235e38f, map.GetMaxY());
    EXPECT_FALSE(map.AddPrototype(nullptr));

    // The refused building does not fail the fill, which Fill expects to succeed. Only the 20 x 40
    // house counts, and being filed both ways it gives 40 as the maximum and 20 as the minimum on
    // either axis.
    Fill(map, {"bm_thin.class", "rmz_house.class"});
    EXPECT_EQ((KeyList{{20.f, 40.f}, {40.f, 20.f}}), KeysOf(map));
    EXPECT_EQ(40.f, map.GetMaxX());
    EXPECT_EQ(20.f, map.GetMinY());
    // Clear drops the groups; the ranges stay for the road-map depth.
    EXPECT_TRUE(map.Clear());
    EXPECT_TRUE(map.GetGroups().empty());
    EXPECT_EQ(40.f, map.GetMaxY());
}

TEST_F(BuildingMapParams, TagsChooseTheBuildings)
{
    ceEntityPrototype* tagged = Load("bm_tagged.class");
    ceEntityPrototype* taggedWide = Load("bm_tagged_wide.class");
    // Loaded but left out of the expected list, so the exact comparisons below also show that the
    // tag search passes over it.
    Load("rmz_house.class");
    const std::vector<ceEntityPrototype*> both{tagged, taggedWide};
    // Collects each building once, since one that is not square sits in two groups, and sorts by
    // address. The result can then be compared without regard to group order; the expected list is
    // sorted the same way.
    auto held = [](const vplzPsBuildingMap& map) {
        std::vector<ceEntityPrototype*> all;
        for (const auto& group : map.GetGroups())
            for (ceEntityPrototype* prototype : group->GetPrototypes())
                if (std::find(all.begin(), all.end(), prototype) == all.end())
                    all.push_back(prototype);
        std::sort(all.begin(), all.end());
        return all;
    };
    std::vector<ceEntityPrototype*> sorted = both;
    std::sort(sorted.begin(), sorted.end());

    vplzPsBuildingMap fromEntity;
    EXPECT_FALSE(fromEntity.LoadFromEntity(nullptr));
    EXPECT_TRUE(fromEntity.LoadFromEntity(Load("bm_tagmap.class")));
    EXPECT_EQ(sorted, held(fromEntity));
    ASSERT_EQ(1u, fromEntity.GetTags().GetTags().size());
    EXPECT_TRUE(fromEntity.GetTags().HasTag("BmHouse"));
    EXPECT_EQ((KeyList{{20.f, 40.f}, {40.f, 20.f}}), KeysOf(fromEntity));

    oxXML document;
    ASSERT_TRUE(document.Parse("<TagSearch><Request>BmHouse</Request></TagSearch>"));
    vplzPsBuildingMap fromXml;
    EXPECT_FALSE(fromXml.LoadFromXml(nullptr));
    // The element handed over is TagSearch itself, the document's first child, not a parent that
    // contains it.
    EXPECT_TRUE(fromXml.LoadFromXml(document.GetFirstChild()));
    EXPECT_EQ(sorted, held(fromXml));

    // Without "Zone/Building" the empty tag list finds nothing and the map stays as it was.
    vplzPsBuildingMap untagged;
    // The answer is true even though no building was found: success means the settings were read,
    // so a caller has to look at the groups to learn whether the map is empty.
    EXPECT_TRUE(untagged.LoadFromEntity(Load("rmz_house.class")));
    EXPECT_TRUE(untagged.GetGroups().empty());
}
