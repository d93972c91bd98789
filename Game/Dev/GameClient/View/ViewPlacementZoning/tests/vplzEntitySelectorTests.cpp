// Choosing buildings for plots: a category's candidates by plot size with the 0.01
// tolerance, handed out once each (in list order, or drawn at random), its limits; and the
// selector's choice between categories by minimum and priority, its counts and its roads.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../../ViewPlacement/tests/vplPlacementWorld.h"
#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "oxRandom.h"
#include "oxXML.h"
#include "sbPsEntityPosition.h"
#include "vplPsPlacingZone.h"
#include "vplzEntitySelector.h"

namespace
{
// Each test gets its own world, entity position pool and prototypes. The two aliases below name
// this same fixture, so the tests run under two suite names with identical setup. Category builds
// a category in memory, and Load supplies the prototypes that picks are compared with.
struct PickWorld : ::testing::Test
{
    PickWorld()
    {
        // Prototypes load from the folder that also holds the golden files, so short names such as
        // pk_a.class are enough.
        world.m_oEntities.SetDataRoot(tfGoldenPath("ViewPlacementZoning", "").c_str());
        world.m_oTags.DeclareTag("BmHouse");
        ceTestWorld::InitSections(positions, "ENTITYPOSITION", "EntityPosition", sbEPrototypeSection_ENTITYPOSITION);
        // The world receives the pool by address, so the pool must stay valid for as long as
        // prototypes or entities may use it.
        world.m_oEntities.AddPrototypeSectionPool(&positions);
    }
    ~PickWorld() override
    {
        // Entities go first, then the entity manager stops, and only then does the pool exit. The
        // order matters because positions is declared after world and is therefore destroyed
        // before it.
        world.m_oEntities.DestroyAllEntities();
        world.m_oEntities.Stop();
        positions.Exit();
    }
    ceEntityPrototype* Load(const char* file)
    {
        ceEntityPrototype* prototype = world.m_oEntities.GetPrototype(file);
        // EXPECT is used because ASSERT cannot return a value from here. A file that does not load
        // marks the test as failed and passes null on to the caller. The tests compare the
        // returned pointers, so they rely on a file giving the same prototype at each load.
        EXPECT_NE(nullptr, prototype) << file;
        return prototype;
    }
    // -1 stands for no limit (or a priority never picked).
    vplzCoZonePrototypeResult Category(const char* name, s32 min, s32 max, s32 priority,
                                       const std::vector<const char*>& files)
    {
        vplzCoZonePrototypeResult category;
        category.InitCategory(name);
        // Casting -1 to u32 gives 4294967295, the value that the XML rows further down also expect
        // to be read as E_NONE.
        category.m_uMin = (u32)min;
        category.m_uMax = (u32)max;
        category.m_uPriority = (u32)priority;
        // The prototypes keep the order of the files given, which is the order picks follow when
        // no random source is passed.
        for (const char* file : files)
            category.m_vpPrototypes.push_back(Load(file));
        return category;
    }

    vplPlacementWorld world;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> positions;
};
using ZonePrototypeResult = PickWorld;
using EntitySelector = PickWorld;
} // namespace

TEST_F(ZonePrototypeResult, ThePlotSizeChoosesTheCandidates)
{
    struct Row
    {
        const char* m_pWhat;
        std::vector<const char*> m_vFiles;
        P2f m_oPlot;
        std::vector<const char*> m_vPicks; // in order, then null
    };
    // The first row shows pk_a filling a 10 by 10 plot. On 9.995 it is 0.005 too large, which is
    // under 0.01, so it is accepted; pk_wide and pk_long exceed 10 by 0.011 and are refused.
    // pk_big does not fit 15, but on 30 it is the only pick, because the shallower pk_a is no
    // candidate beside it.
    const Row rows[] = {
        {"an equal plot accepts", {"pk_a.class"}, P2f(10.f, 10.f), {"pk_a.class"}},
        {"a plot smaller by under 0.01 accepts", {"pk_a.class"}, P2f(9.995f, 9.995f), {"pk_a.class"}},
        {"0.011 wider is refused", {"pk_wide.class"}, P2f(10.f, 10.f), {}},
        {"0.011 deeper is refused", {"pk_long.class"}, P2f(10.f, 10.f), {}},
        {"too large for the plot", {"pk_big.class", "pk_a.class"}, P2f(15.f, 15.f), {"pk_a.class"}},
        {"depths within 0.01: the later sets the size, both are candidates, in list order",
         {"pk_a.class", "pk_deep.class"},
         P2f(10.f, 10.01f),
         {"pk_a.class", "pk_deep.class"}},
        {"the deepest that fits wins", {"pk_a.class", "pk_big.class"}, P2f(30.f, 30.f), {"pk_big.class"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pWhat);
        // Picks use up candidates, so each row needs a new category. It has no limits, which
        // leaves the plot size as the only thing that decides.
        vplzCoZonePrototypeResult category = Category("", -1, -1, 0, row.m_vFiles);
        for (const char* expected : row.m_vPicks)
            EXPECT_EQ(Load(expected), category.PickPrototype(row.m_oPlot, nullptr));
        // One pick more than expected must give null. This shows both that nothing is handed out
        // twice and that no further prototype was a candidate.
        EXPECT_EQ(nullptr, category.PickPrototype(row.m_oPlot, nullptr));
        // A null pick has two causes that are told apart here: candidates that were all handed out
        // make the category exhausted, while a plot that nothing fits does not. The selector test
        // below depends on this when it offers a larger plot after a null.
        EXPECT_EQ(!row.m_vPicks.empty(), category.IsExhausted());
        // Clearing ends the exhausted state, so the category can be considered again for another
        // plot.
        category.ClearCandidates();
        EXPECT_FALSE(category.IsExhausted());
    }
}

TEST_F(ZonePrototypeResult, LimitsAndTheRandomDraw)
{
    vplzCoZonePrototypeResult full = Category("", -1, 3, 0, {"pk_a.class"});
    // The count is set by hand in place of buildings placed. With 3 of 3 the pick is null although
    // pk_a fits the plot.
    full.m_uCount = 3;
    EXPECT_TRUE(full.IsFull());
    EXPECT_EQ(nullptr, full.PickPrototype(P2f(10.f, 10.f), nullptr));
    // With 2 of 3 there is room for one more. The same category now gives pk_a, so the refused
    // pick before did not use it up.
    full.m_uCount = 2;
    EXPECT_FALSE(full.IsFull());
    EXPECT_EQ(Load("pk_a.class"), full.PickPrototype(P2f(10.f, 10.f), nullptr));

    // One of three used: the draw is only ever between the other two, and reaches both.
    std::set<ceEntityPrototype*> drawn;
    // One seed shows only one outcome, so sixteen fixed seeds are tried and their second picks
    // collected.
    for (u32 seed = 0; seed < 16; ++seed)
    {
        vplzCoZonePrototypeResult category = Category("", -1, -1, 0, {"pk_a.class", "pk_b.class", "pk_c.class"});
        // Without a random source the first pick is pk_a, which leaves exactly pk_b and pk_c for
        // the draws. The rest of the loop makes no sense otherwise, hence the ASSERT.
        ASSERT_EQ(Load("pk_a.class"), category.PickPrototype(P2f(10.f, 10.f), nullptr));
        oxRandom random(seed);
        ceEntityPrototype* second = category.PickPrototype(P2f(10.f, 10.f), &random);
        EXPECT_NE(Load("pk_a.class"), second);
        drawn.insert(second);
        ceEntityPrototype* third = category.PickPrototype(P2f(10.f, 10.f), &random);
        // The third pick has one candidate left and must differ from the second. The fourth finds
        // none, so drawing at random also hands out each candidate once.
        EXPECT_NE(second, third);
        EXPECT_EQ(nullptr, category.PickPrototype(P2f(10.f, 10.f), &random));
    }
    // Equality of the sets checks both directions: each of the two was drawn second at least once,
    // and pk_a never was.
    EXPECT_EQ((std::set<ceEntityPrototype*>{Load("pk_b.class"), Load("pk_c.class")}), drawn);

    struct Row
    {
        const char* m_pXml;
        u32 m_uMin;
        u32 m_uMax;
        u32 m_uRemaining;
    };
    // Min 5 with Max 2 raises the maximum to 5. The remaining number is what is missing to the
    // minimum, 5 - 0 = 5 with nothing placed; a category with only a maximum has no such number
    // and answers E_NONE.
    const Row rows[] = {
        {"<Category Min=\"5\" Max=\"2\">A</Category>", 5, 5, 5},
        {"<Category Min=\"5\">A</Category>", 5, vplzCoZonePrototypeResult::E_NONE, 5},
        {"<Category Max=\"2\">A</Category>", vplzCoZonePrototypeResult::E_NONE, 2, vplzCoZonePrototypeResult::E_NONE},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pXml);
        oxXML document;
        ASSERT_TRUE(document.Parse(row.m_pXml));
        vplzCoZonePrototypeResult category;
        ASSERT_TRUE(category.LoadFromXml(document.GetFirstChild()));
        EXPECT_EQ(row.m_uMin, category.m_uMin);
        EXPECT_EQ(row.m_uMax, category.m_uMax);
        EXPECT_EQ(row.m_uRemaining, category.GetRemaining());
    }
    vplzResultList list;
    list.AddResult(Category("", -1, -1, 0, {}));
    list.AddResult(Category("Company", -1, -1, 0, {}));
    // The lookup ignores case and returns the index, here 1. An empty name gives -1 even though
    // the category at index 0 has an empty name, so the default category cannot be found by name.
    EXPECT_EQ(1, list.FindCategory("company"));
    EXPECT_EQ(-1, list.FindCategory(""));
}

TEST_F(EntitySelector, CategoriesArePickedByMinimumThenPriority)
{
    // This plot takes pk_a and pk_b but not pk_big, which the last row and the picks after the
    // loop make use of.
    const P2f plot(10.f, 10.f);
    struct Row
    {
        const char* m_pWhat;
        std::vector<vplzCoZonePrototypeResult> m_vCategories;
        const char* m_pExpected; // null for none
    };
    // A missing minimum counts before priority: B wants 2 and has 0, so its priority 1 beats 9.
    // With a minimum of 0 it is already met, and 9 wins. A maximum of 0 makes a category full from
    // the start. In the last row the selector settles on priority 9 and does not fall back to B
    // when that category has nothing that fits.
    const Row rows[] = {
        {"equal priority: the first listed",
         {Category("", -1, -1, 2, {"pk_a.class"}), Category("B", -1, -1, 2, {"pk_b.class"})},
         "pk_a.class"},
        {"the highest priority",
         {Category("", -1, -1, 1, {"pk_a.class"}), Category("B", -1, -1, 4, {"pk_b.class"})},
         "pk_b.class"},
        {"a missing minimum blocks those without one",
         {Category("", -1, -1, 9, {"pk_a.class"}), Category("B", 2, -1, 1, {"pk_b.class"})},
         "pk_b.class"},
        {"a met minimum blocks nothing",
         {Category("", -1, -1, 9, {"pk_a.class"}), Category("B", 0, -1, 1, {"pk_b.class"})},
         "pk_a.class"},
        {"priority -1 is never picked", {Category("", -1, -1, -1, {"pk_a.class"})}, nullptr},
        {"a full category is not picked",
         {Category("", -1, 0, 9, {"pk_a.class"}), Category("B", -1, -1, 1, {"pk_b.class"})},
         "pk_b.class"},
        {"nothing fits: null although a lower one would",
         {Category("", -1, -1, 9, {"pk_big.class"}), Category("B", -1, -1, 1, {"pk_b.class"})},
         nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pWhat);
        vplzEntitySelector selector;
        for (const vplzCoZonePrototypeResult& category : row.m_vCategories)
            selector.GetResults().AddResult(category);
        selector.ResetSelection();
        // The check for null comes before Load, which would otherwise be asked for a file without
        // a name.
        EXPECT_EQ(row.m_pExpected ? Load(row.m_pExpected) : nullptr, selector.PickPrototype(plot, nullptr));
    }

    // The category that found nothing stays eligible: a larger plot gets its building.
    vplzEntitySelector selector;
    selector.GetResults().AddResult(Category("", -1, -1, 9, {"pk_big.class"}));
    selector.GetResults().AddResult(Category("B", -1, -1, 1, {"pk_b.class"}));
    // The selection is reset once for the three picks that follow, so what one pick uses up still
    // counts for the next.
    selector.ResetSelection();
    EXPECT_EQ(nullptr, selector.PickPrototype(plot, nullptr));
    EXPECT_EQ(Load("pk_big.class"), selector.PickPrototype(P2f(20.f, 20.f), nullptr));
    // Exhausted: the next pick goes to the other category.
    EXPECT_EQ(Load("pk_b.class"), selector.PickPrototype(P2f(20.f, 20.f), nullptr));
}

TEST_F(EntitySelector, CountsCompletionAndTheEntitiesOfThePiece)
{
    vplzEntitySelector empty;
    // A selector without any category is not complete, while one with only the default category
    // is, since that has no minimum to meet.
    EXPECT_FALSE(empty.IsComplete());

    vplzEntitySelector defaults;
    defaults.GetResults().EnsureDefaultResult();
    EXPECT_TRUE(defaults.IsComplete());

    vplzEntitySelector selector;
    // The order of adding fixes the indexes used below: 0 is the default category, 1 is A and 2 is
    // B. A needs exactly 2, and B needs at least 1.
    selector.GetResults().AddResult(Category("", -1, -1, 0, {"pk_c.class"}));
    selector.GetResults().AddResult(Category("A", 2, 1 + 1, 0, {"pk_a.class"}));
    selector.GetResults().AddResult(Category("B", 1, -1, 0, {"pk_a.class", "pk_b.class"}));
    // Both start at 9 so that a value GetCounts failed to write would show up.
    u32 placed = 9, required = 9;
    selector.GetCounts(placed, required);
    EXPECT_EQ(0u, placed);
    // The required number is the sum of the minimums, 2 + 1 = 3. The default category has none and
    // must add nothing, not its E_NONE value.
    EXPECT_EQ(3u, required);
    EXPECT_FALSE(selector.IsComplete());

    ceEntity unlisted, first, second, third;
    // pk_deep is in none of the three categories. Its entity raises no count, yet it is among the
    // four created entities checked below.
    unlisted.SetPrototype(Load("pk_deep.class"));
    for (ceEntity* entity : {&first, &second, &third})
        entity->SetPrototype(Load("pk_a.class"));
    selector.AddEntity(&unlisted);
    selector.GetCounts(placed, required);
    EXPECT_EQ(0u, placed);
    // pk_a is in A and B: A counts it until A is full, then B.
    selector.AddEntity(&first);
    selector.AddEntity(&second);
    EXPECT_EQ(2u, selector.GetResults()[1].m_uCount);
    EXPECT_EQ(0u, selector.GetResults()[2].m_uCount);
    // A is at its maximum of 2, so the third pk_a goes to B. That makes 2 + 1 = 3 placed of 3
    // required, and the selector is complete.
    selector.AddEntity(&third);
    EXPECT_EQ(1u, selector.GetResults()[2].m_uCount);
    selector.GetCounts(placed, required);
    EXPECT_EQ(3u, placed);
    EXPECT_TRUE(selector.IsComplete());
    EXPECT_EQ(4u, selector.GetCreatedEntities().size());
    // Adding an entity already held, or null, changes nothing. The size of 4 also shows that
    // AddEntity had entered its entities in this list.
    selector.AddZoneEntity(&first);
    selector.AddZoneEntity(nullptr);
    EXPECT_EQ(4u, selector.GetZoneEntities().size());

    selector.AddRoad(7);
    selector.AddRoad(7);
    selector.AddRoad(9);
    EXPECT_TRUE(selector.HasRoad(7));
    // Road 7 was added twice, but one removal is enough to make it unknown, and road 9 is not
    // affected.
    selector.RemoveRoad(7);
    EXPECT_FALSE(selector.HasRoad(7));
    EXPECT_TRUE(selector.HasRoad(9));
}

TEST_F(ZonePrototypeResult, TheRecordIsGoldenAndReadsTheOlderVersion)
{
    vplzCoZonePrototypeResult shops;
    shops.InitCategory("Shops");
    shops.m_uMin = 2;
    shops.m_uMax = 5;
    shops.m_bAggregateTags = false;
    shops.m_uPriority = 7;
    // The count and the prototype are set only so that the checks after reading can show that
    // neither reaches the stored bytes.
    shops.m_uCount = 4;
    shops.AddPrototype(Load("pk_a.class"));
    auto out = vplPlacementWorld::Writer();
    ASSERT_TRUE(shops.Serialize(*out));
    const std::vector<unsigned char> bytes = vplPlacementWorld::Bytes(*out);
    const std::string golden = tfGoldenPath("ViewPlacementZoning", "zone_result_v1.bin");
    tfExpectGolden(golden, bytes);

    std::vector<unsigned char> stored;
    // The record is read from the golden file and not from the bytes just written, so the stored
    // format itself has to stay readable.
    ASSERT_TRUE(tfReadGolden(golden, stored));
    vplzCoZonePrototypeResult read;
    auto in = vplPlacementWorld::Reader(stored.data(), stored.size());
    ASSERT_TRUE(read.Serialize(*in));
    // The read must end exactly at the end of the data, or whatever follows a record in a longer
    // stream would be read from the wrong place.
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_STREQ("Shops", read.GetCategory().c_str());
    EXPECT_EQ(2u, read.m_uMin);
    EXPECT_EQ(5u, read.m_uMax);
    EXPECT_FALSE(read.GetAggregateTags());
    EXPECT_EQ(7u, read.GetPriority());
    // Neither the count nor the prototypes are stored.
    EXPECT_EQ(0u, read.m_uCount);
    EXPECT_TRUE(read.GetPrototypes().empty());
    auto again = vplPlacementWorld::Writer();
    ASSERT_TRUE(read.Serialize(*again));
    // Writing the record that was read gives the stored bytes again, so no stored field is lost or
    // changed on the way.
    EXPECT_EQ(stored, vplPlacementWorld::Bytes(*again));

    // Version 0 has no priority (it reads as 0); Max below Min is raised after the read.
    struct Row
    {
        const char* m_pWhat;
        u32 m_uMin, m_uMax;
        u32 m_uReadMax;
    };
    // A maximum of 3 under a minimum of 6 becomes 6. E_NONE is the largest u32 value, so a plain
    // comparison would also raise the 3 in the last row; a missing minimum must be left out of it.
    const Row rows[] = {
        {"limits kept", 1, 4, 4},
        {"max raised to min", 6, 3, 6},
        {"no minimum keeps a low max", vplzCoZonePrototypeResult::E_NONE, 3, 3},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pWhat);
        auto older = vplPlacementWorld::Writer();
        {
            cbSerializeTag tag(*older, 0);
            u32 min = row.m_uMin, max = row.m_uMax;
            u8 aggregate = 1;
            oxString name("Parks");
            // The order of these writes is the layout of version 0: minimum, maximum, one byte for
            // the tag flag, then the name. It must not follow later changes to the record.
            older->SerializeU32(min);
            older->SerializeU32(max);
            older->SerializeU8(aggregate);
            name.SerializeStr(*older);
        }
        const std::vector<unsigned char> v0 = vplPlacementWorld::Bytes(*older);
        vplzCoZonePrototypeResult parks;
        // Starting from 9 shows that reading version 0 sets the priority to 0 and does not just
        // leave the old value.
        parks.m_uPriority = 9;
        auto reader = vplPlacementWorld::Reader(v0.data(), v0.size());
        ASSERT_TRUE(parks.Serialize(*reader));
        EXPECT_EQ(reader->GetSize(), reader->Tell());
        EXPECT_STREQ("Parks", parks.GetCategory().c_str());
        EXPECT_EQ(0u, parks.GetPriority());
        EXPECT_EQ(row.m_uMin, parks.m_uMin);
        EXPECT_EQ(row.m_uReadMax, parks.m_uMax);
    }

    // A chunk cut short fails and leaves the record as it was.
    const std::vector<unsigned char> cut(stored.begin(), stored.end() - 3);
    vplzCoZonePrototypeResult kept;
    // Name and priority are set beforehand so that a read that fails halfway and has already
    // changed a field would be noticed.
    kept.InitCategory("Kept");
    kept.m_uPriority = 3;
    auto short_in = vplPlacementWorld::Reader(cut.data(), cut.size());
    EXPECT_FALSE(kept.Serialize(*short_in));
    EXPECT_STREQ("Kept", kept.GetCategory().c_str());
    EXPECT_EQ(3u, kept.GetPriority());
}

TEST_F(ZonePrototypeResult, CategoryElementsThatDoNotReadAreRefused)
{
    constexpr u32 kNone = vplzCoZonePrototypeResult::E_NONE;
    struct Row
    {
        const char* m_pXml;
        bool m_bRead;
        size_t m_uErrors;
        u32 m_uMin, m_uMax, m_uPriority;
        bool m_bAggregate;
    };
    // Of the negative numbers only -1 is accepted, and it means the same as 4294967295. 4294967294
    // is still an ordinary priority, while 4294967296 no longer fits 32 bits and is refused. A bad
    // value logs one error; an element of another name is refused without any.
    const Row rows[] = {
        {"<Category Min=\"1\" Max=\"4\" Priority=\"3\" AggregateTags=\"false\">A</Category>", true, 0, 1, 4, 3, false},
        {"<Category Min=\"-1\" Max=\"-1\" Priority=\"-1\">A</Category>", true, 0, kNone, kNone, kNone, true},
        {"<Category Min=\"4294967295\" Priority=\"4294967294\">A</Category>", true, 0, kNone, kNone, 4294967294u, true},
        {"<Category Min=\"many\">A</Category>", false, 1, kNone, kNone, 0, true},
        {"<Category Max=\"3x\">A</Category>", false, 1, kNone, kNone, 0, true},
        {"<Category Priority=\"4294967296\">A</Category>", false, 1, kNone, kNone, 0, true},
        {"<Category Min=\"-2\">A</Category>", false, 1, kNone, kNone, 0, true},
        {"<Category AggregateTags=\"maybe\">A</Category>", false, 1, kNone, kNone, 0, true},
        {"<Categories Min=\"3\">A</Categories>", false, 0, kNone, kNone, 0, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pXml);
        // The log belongs to the world and is shared by the rows, so it is emptied to count the
        // errors of this row alone.
        world.m_oLog.Clear();
        oxXML document;
        ASSERT_TRUE(document.Parse(row.m_pXml));
        vplzCoZonePrototypeResult category;
        // The category holds old content before loading. The count and the prototypes must be gone
        // afterwards even when the element is refused.
        category.InitCategory("Old");
        category.m_uCount = 5;
        category.AddPrototype(Load("pk_a.class"));
        EXPECT_EQ(row.m_bRead, category.LoadFromXml(document.GetFirstChild()));
        EXPECT_EQ(row.m_uErrors, world.m_oLog.CountIf([](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ERROR && r.m_sModule == "VIEWPLACEMENTZONING";
        }));
        EXPECT_EQ(0u, category.m_uCount);
        EXPECT_TRUE(category.GetPrototypes().empty());
        // For refused rows the limits, priority and flag in the table are not checked.
        if (!row.m_bRead)
            continue;
        EXPECT_STREQ("A", category.GetCategory().c_str());
        EXPECT_EQ(row.m_uMin, category.m_uMin);
        EXPECT_EQ(row.m_uMax, category.m_uMax);
        EXPECT_EQ(row.m_uPriority, category.GetPriority());
        EXPECT_EQ(row.m_bAggregate, category.GetAggregateTags());
    }
}

TEST_F(ZonePrototypeResult, ASectionLeavesOutTheCategoryThatDoesNotRead)
{
    oxXML document;
    ASSERT_TRUE(document.Parse("<Z><Category Min=\"x\">Bad<PrototypeFile>pk_a.class</PrototypeFile></Category>"
                               "<Category Min=\"1\">Good<PrototypeFile>pk_b.class</PrototypeFile></Category></Z>"));
    world.m_oLog.Clear();
    vplPsPlacingZone section;
    ASSERT_TRUE(section.Create(&document, document.GetFirstChild()));
    // The bad minimum costs one error and its own category, while the section as a whole is still
    // created. Good then sits at index 1, with one entry ahead of it.
    EXPECT_EQ(1u, world.m_oLog.CountFrom(oxLogType_ERROR, "VIEWPLACEMENTZONING"));
    ASSERT_EQ(2u, section.GetCategories().GetCount());
    EXPECT_EQ(-1, section.FindCategory("Bad"));
    EXPECT_EQ(1, section.FindCategory("Good"));
    EXPECT_EQ(1u, section.GetCategories()[1].m_uMin);
}

TEST_F(ZonePrototypeResult, TheListFindsFillsAndWarns)
{
    ceEntityPrototype* tagged = Load("bm_tagged.class");
    vplzResultList list;
    EXPECT_TRUE(list.GetPrototypes("Shops", false).empty());
    EXPECT_TRUE(list.EnsureDefaultResult());
    ASSERT_EQ(1u, list.GetCount());
    vplzCoZonePrototypeResult shops;
    shops.InitCategory("Shops");
    list.AddResult(shops);
    // The changed priority must not reach the list: entry 1 still has 0, so the list holds its own
    // copy and the second add did not replace it.
    shops.m_uPriority = 4;
    list.AddResult(shops); // found by name: not added again
    ASSERT_EQ(2u, list.GetCount());
    EXPECT_EQ(0u, list[1].GetPriority());

    list.AddPrototypeFile("pk_a.class", "shops");
    list.AddPrototypeFile("pk_b.class", "Unknown"); // the default category answers
    list.AddPrototypeFile("pk_a.class", "SHOPS");   // listed once
    // An empty file name and, below, a null search element are accepted and add nothing.
    list.AddPrototypeFile("", "Shops");
    oxXML document;
    ASSERT_TRUE(document.Parse("<TagSearch><Request>BmHouse</Request></TagSearch>"));
    list.SearchCategoryFromXml(document.GetFirstChild(), "Shops");
    list.SearchCategoryFromXml(nullptr, "Shops");

    world.m_oLog.Clear();
    // Shops holds pk_a once, although it was added under two spellings of the name, followed by
    // the prototype found through its tag.
    EXPECT_EQ((oxVector<ceEntityPrototype*>{Load("pk_a.class"), tagged}), list.GetPrototypes("Shops", true));
    EXPECT_EQ(0u, world.m_oLog.CountFrom(oxLogType_ERROR, "VIEWPLACEMENTZONING"));
    EXPECT_EQ((oxVector<ceEntityPrototype*>{Load("pk_b.class")}), list.GetPrototypes("Unknown", true));
    EXPECT_EQ(1u, world.m_oLog.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ERROR && r.m_sText == "Category Unknown dosen't exists";
    }));
    // The flag decides whether an unknown category is reported. With false the error count stays
    // at 1.
    list.GetPrototypes("Unknown", false);
    EXPECT_EQ(1u, world.m_oLog.CountFrom(oxLogType_ERROR, "VIEWPLACEMENTZONING"));

    // The default entry made the default again: prototypes and name go, the others stay.
    list[0].m_sCategory = "Renamed";
    list[0].m_uMin = 3;
    EXPECT_TRUE(list.EnsureDefaultResult());
    EXPECT_TRUE(list[0].GetCategory().IsEmpty());
    EXPECT_FALSE(list[0].HasMin());
    EXPECT_TRUE(list[0].GetPrototypes().empty());
    EXPECT_EQ(2u, list[1].GetPrototypes().size());
}

TEST_F(ZonePrototypeResult, TenPicksOfSeedZeroAreGolden)
{
    // Three categories over six prototypes; every plot resets the selection, and each
    // building picked is placed.
    vplzEntitySelector selector;
    selector.GetResults().AddResult(Category("", -1, -1, 0, {"pk_a.class", "pk_b.class", "pk_c.class"}));
    // The unmet minimum of 2 puts Shops ahead of Parks despite the lower priority. Once it is met,
    // Parks leads with 5 until its maximum of 2 is reached.
    selector.GetResults().AddResult(Category("Shops", 2, 3, 1, {"pk_deep.class", "pk_long.class"}));
    selector.GetResults().AddResult(Category("Parks", -1, 2, 5, {"pk_big.class", "pk_wide.class"}));
    const P2f plots[] = {P2f(10.f, 10.f),   P2f(20.f, 20.f), P2f(10.f, 10.02f), P2f(10.f, 10.02f), P2f(20.f, 20.f),
                         P2f(10.02f, 10.f), P2f(20.f, 20.f), P2f(10.f, 10.f),   P2f(10.f, 10.f),   P2f(20.f, 20.f)};
    // One random source serves all ten plots, so an additional or missing draw anywhere can change
    // every later line of the golden file.
    oxRandom random(0);
    std::vector<std::unique_ptr<ceEntity>> placed;
    std::string sequence;
    for (const P2f& plot : plots)
    {
        selector.ResetSelection();
        ceEntityPrototype* prototype = selector.PickPrototype(plot, &random);
        // A plot without a building writes null, which keeps one line per plot.
        sequence += prototype ? prototype->GetFilename().c_str() : "null";
        sequence += "\n";
        if (!prototype)
            continue;
        // The selector is given raw pointers, so the entities are held here. Each has its own
        // allocation and does not move when the vector grows.
        placed.push_back(std::make_unique<ceEntity>());
        placed.back()->SetPrototype(prototype);
        // Resetting the selection keeps the counts, so each building placed here moves its
        // category towards its limits for the plots that follow.
        selector.AddEntity(placed.back().get());
    }
    tfExpectGolden(tfGoldenPath("ViewPlacementZoning", "zone_picks_seed0.txt"),
                   std::vector<unsigned char>(sequence.begin(), sequence.end()));
}
