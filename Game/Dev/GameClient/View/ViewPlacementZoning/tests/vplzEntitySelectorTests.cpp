// Choosing buildings for plots: a category's candidates by plot size with the 0.01
// tolerance, handed out once each (in list order, or drawn at random), its limits; and the
// selector's choice between categories by minimum and priority, its counts and its roads.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../../ViewPlacement/tests/vplPlacementWorld.h"
#include "ceEntity.h"
#include "oxRandom.h"
#include "oxXML.h"
#include "sbPsEntityPosition.h"
#include "vplzEntitySelector.h"

namespace
{
struct PickWorld : ::testing::Test
{
    PickWorld()
    {
        world.m_oEntities.SetDataRoot(tfGoldenPath("ViewPlacementZoning", "").c_str());
        ceTestWorld::InitSections(positions, "ENTITYPOSITION", "EntityPosition", sbEPrototypeSection_ENTITYPOSITION);
        world.m_oEntities.AddPrototypeSectionPool(&positions);
    }
    ~PickWorld() override
    {
        world.m_oEntities.DestroyAllEntities();
        world.m_oEntities.Stop();
        positions.Exit();
    }
    ceEntityPrototype* Load(const char* file)
    {
        ceEntityPrototype* prototype = world.m_oEntities.GetPrototype(file);
        EXPECT_NE(nullptr, prototype) << file;
        return prototype;
    }
    vplzZoneCategory Category(const char* name, s32 min, s32 max, s32 priority, const std::vector<const char*>& files)
    {
        vplzZoneCategory category;
        category.Reset();
        category.m_sName = name;
        category.m_iMin = min;
        category.m_iMax = max;
        category.m_iPriority = priority;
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
        vplzZoneCategory category = Category("", -1, -1, 0, row.m_vFiles);
        for (const char* expected : row.m_vPicks)
            EXPECT_EQ(Load(expected), category.PickPrototype(row.m_oPlot, nullptr));
        EXPECT_EQ(nullptr, category.PickPrototype(row.m_oPlot, nullptr));
        EXPECT_EQ(!row.m_vPicks.empty(), category.IsExhausted());
        category.ClearCandidates();
        EXPECT_FALSE(category.IsExhausted());
    }
}

TEST_F(ZonePrototypeResult, LimitsAndTheRandomDraw)
{
    vplzZoneCategory full = Category("", -1, 3, 0, {"pk_a.class"});
    full.m_uPlaced = 3;
    EXPECT_TRUE(full.IsFull());
    EXPECT_EQ(nullptr, full.PickPrototype(P2f(10.f, 10.f), nullptr));
    full.m_uPlaced = 2;
    EXPECT_FALSE(full.IsFull());
    EXPECT_EQ(Load("pk_a.class"), full.PickPrototype(P2f(10.f, 10.f), nullptr));

    // One of three used: the draw is only ever between the other two, and reaches both.
    std::set<ceEntityPrototype*> drawn;
    for (u32 seed = 0; seed < 16; ++seed)
    {
        vplzZoneCategory category = Category("", -1, -1, 0, {"pk_a.class", "pk_b.class", "pk_c.class"});
        ASSERT_EQ(Load("pk_a.class"), category.PickPrototype(P2f(10.f, 10.f), nullptr));
        oxRandom random(seed);
        ceEntityPrototype* second = category.PickPrototype(P2f(10.f, 10.f), &random);
        EXPECT_NE(Load("pk_a.class"), second);
        drawn.insert(second);
        ceEntityPrototype* third = category.PickPrototype(P2f(10.f, 10.f), &random);
        EXPECT_NE(second, third);
        EXPECT_EQ(nullptr, category.PickPrototype(P2f(10.f, 10.f), &random));
    }
    EXPECT_EQ((std::set<ceEntityPrototype*>{Load("pk_b.class"), Load("pk_c.class")}), drawn);

    struct Row
    {
        const char* m_pXml;
        s32 m_iMin;
        s32 m_iMax;
        s32 m_iRemaining;
    };
    const Row rows[] = {
        {"<Category Min=\"5\" Max=\"2\">A</Category>", 5, 5, 5},
        {"<Category Min=\"5\">A</Category>", 5, -1, 5},
        {"<Category Max=\"2\">A</Category>", -1, 2, -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pXml);
        oxXML document;
        ASSERT_TRUE(document.Parse(row.m_pXml));
        vplzZoneCategory category;
        ASSERT_TRUE(category.ReadXML(document.GetFirstChild()));
        EXPECT_EQ(row.m_iMin, category.m_iMin);
        EXPECT_EQ(row.m_iMax, category.m_iMax);
        EXPECT_EQ(row.m_iRemaining, category.GetRemaining());
    }
    vplzResultList list;
    list.AddCategory(Category("", -1, -1, 0, {}));
    list.AddCategory(Category("Company", -1, -1, 0, {}));
    EXPECT_EQ(1, list.FindCategory("company"));
    EXPECT_EQ(-1, list.FindCategory(""));
}

TEST_F(EntitySelector, CategoriesArePickedByMinimumThenPriority)
{
    const P2f plot(10.f, 10.f);
    struct Row
    {
        const char* m_pWhat;
        std::vector<vplzZoneCategory> m_vCategories;
        const char* m_pExpected; // null for none
    };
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
        for (const vplzZoneCategory& category : row.m_vCategories)
            selector.GetResults().AddCategory(category);
        selector.ResetSelection();
        EXPECT_EQ(row.m_pExpected ? Load(row.m_pExpected) : nullptr, selector.PickPrototype(plot, nullptr));
    }

    // The category that found nothing stays eligible: a larger plot gets its building.
    vplzEntitySelector selector;
    selector.GetResults().AddCategory(Category("", -1, -1, 9, {"pk_big.class"}));
    selector.GetResults().AddCategory(Category("B", -1, -1, 1, {"pk_b.class"}));
    selector.ResetSelection();
    EXPECT_EQ(nullptr, selector.PickPrototype(plot, nullptr));
    EXPECT_EQ(Load("pk_big.class"), selector.PickPrototype(P2f(20.f, 20.f), nullptr));
    // Exhausted: the next pick goes to the other category.
    EXPECT_EQ(Load("pk_b.class"), selector.PickPrototype(P2f(20.f, 20.f), nullptr));
}

TEST_F(EntitySelector, CountsCompletionAndTheEntitiesOfThePiece)
{
    vplzEntitySelector empty;
    EXPECT_FALSE(empty.IsComplete());

    vplzEntitySelector defaults;
    defaults.GetResults().EnsureDefaultCategory();
    EXPECT_TRUE(defaults.IsComplete());

    vplzEntitySelector selector;
    selector.GetResults().AddCategory(Category("", -1, -1, 0, {"pk_c.class"}));
    selector.GetResults().AddCategory(Category("A", 2, 1 + 1, 0, {"pk_a.class"}));
    selector.GetResults().AddCategory(Category("B", 1, -1, 0, {"pk_a.class", "pk_b.class"}));
    u32 placed = 9, required = 9;
    selector.GetCounts(placed, required);
    EXPECT_EQ(0u, placed);
    EXPECT_EQ(3u, required);
    EXPECT_FALSE(selector.IsComplete());

    ceEntity unlisted, first, second, third;
    unlisted.SetPrototype(Load("pk_deep.class"));
    for (ceEntity* entity : {&first, &second, &third})
        entity->SetPrototype(Load("pk_a.class"));
    selector.AddEntity(&unlisted);
    selector.GetCounts(placed, required);
    EXPECT_EQ(0u, placed);
    // pk_a is in A and B: A counts it until A is full, then B.
    selector.AddEntity(&first);
    selector.AddEntity(&second);
    EXPECT_EQ(2u, selector.GetResults()[1].m_uPlaced);
    EXPECT_EQ(0u, selector.GetResults()[2].m_uPlaced);
    selector.AddEntity(&third);
    EXPECT_EQ(1u, selector.GetResults()[2].m_uPlaced);
    selector.GetCounts(placed, required);
    EXPECT_EQ(3u, placed);
    EXPECT_TRUE(selector.IsComplete());
    EXPECT_EQ(4u, selector.GetCreatedEntities().size());
    selector.AddZoneEntity(&first);
    selector.AddZoneEntity(nullptr);
    EXPECT_EQ(4u, selector.GetZoneEntities().size());

    selector.AddRoad(7);
    selector.AddRoad(7);
    selector.AddRoad(9);
    EXPECT_TRUE(selector.HasRoad(7));
    selector.RemoveRoad(7);
    EXPECT_FALSE(selector.HasRoad(7));
    EXPECT_TRUE(selector.HasRoad(9));
}
