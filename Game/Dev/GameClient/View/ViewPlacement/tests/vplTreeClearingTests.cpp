// The trees a placement clears: those of the forests near the placed entity's
// shape whose circle (the tree's radius widened by the forest collision
// distance) meets that shape are recorded, priced and removed at commit; and
// the commit tells the network layers that the network changed.
#include <gtest/gtest.h>

#include "slaLayerHeightmap.h"
#include "slaLayerTransportManager.h"
#include "slvCoForestPosition.h"
#include "slvForestManager.h"
#include "vplPlacementManagerFixture.h"

namespace
{
// The placement fixture with forest entities over a 2000-wide map.
struct ForestOperationTreeClearing : vplPlacementManagerFixture
{
    ForestOperationTreeClearing()
    {
        pool = world.m_oWorld.AddPool<slvCoForestPosition>("SLVCOFORESTPOSITION", slvCoForestPosition::E_COMPONENT_TYPE,
                                                           0, nullptr, &forests);
        ceEntityPattern* pattern = world.m_oWorld.AddPattern("FOREST", {"SLVCOFORESTPOSITION"});
        world.m_oEntities.AddEntityPattern(pattern);
        prototype = world.m_oWorld.AddPrototype(pattern);
        EXPECT_TRUE(forests.Init());
        height.SetLandscape([](f32, f32) { return 0.0f; }, 2000.0f);
        forests.SetHeightLayer(&height);
        forests.CanSave(0);
    }
    ~ForestOperationTreeClearing() override
    {
        manager->GetTreeClearing().Reset();
        // The manager lets its preview entity go before the entities are destroyed under it.
        manager->Stop();
        manager->Exit();
        manager.reset();
        forests.Reset(0);
        world.m_oEntities.DestroyAllEntities();
        while (pool->GetComponentCount() > 0)
            pool->DestroyComponent(pool->GetComponent(0));
        forests.Exit();
    }
    // A forest entity at (x, y) with trees of radius 1 at the given offsets
    // (species 0), and its box shape, listed among the placement's shapes by Mark.
    ceEntity* Forest(f32 x, f32 y, std::initializer_list<P2f> offsets)
    {
        ceEntity* entity = world.m_oEntities.CreateEntity(prototype, true);
        EXPECT_NE(nullptr, entity);
        auto* trees = static_cast<slvCoForestPosition*>(entity->GetComponent(slvCoForestPosition::E_COMPONENT_TYPE));
        trees->SetOrigin(P3f(x, y, 0.0f));
        trees->SetSize(100.0f);
        for (const P2f& offset : offsets)
        {
            slvTree tree;
            tree.m_Position = P3f(offset.x, offset.y, 1.0f);
            tree.m_Sphere.Set(P3f(0.0f, 0.0f, 2.0f), 1.0f);
            trees->GetTrees(0).push_back(tree);
        }
        world.m_oEntities.EnableEntity(entity);
        forests.UpdateCell(entity);
        shapes.push_back(std::make_unique<vplTestBoxShape>(sclECollisionType_FOREST, x - 50.0f, y - 50.0f, x + 50.0f,
                                                           y + 50.0f, entity));
        return entity;
    }
    // What a tool does in its update: the forests' shapes are the placement's
    // shapes (the preview reset empties that list), then the trees are marked.
    void Mark(ceEntity* placed)
    {
        for (const auto& shape : shapes)
            manager->AddPendingShape(shape.get(), false);
        manager->MarkTreesUnderEntity(placed);
    }
    u32 Count(ceEntity* forest) const
    {
        return static_cast<slvCoForestPosition*>(forest->GetComponent(slvCoForestPosition::E_COMPONENT_TYPE))
            ->GetTreeCount();
    }

    slvForestManager forests;
    slaLayerHeightmap height;
    ceComponentPool* pool = nullptr;
    ceEntityPrototype* prototype = nullptr;
    std::vector<std::unique_ptr<vplTestBoxShape>> shapes;
};
} // namespace

TEST_F(ForestOperationTreeClearing, TreesWhoseCircleMeetsTheShapeAreMarkedPricedAndCleared)
{
    // The entity covers [0, 10] x [0, 10]; each tree has radius 1.
    ceEntity* placed = MakeShaped(0.0f, 0.0f, 10.0f, 10.0f);
    const f32 distance = ruler.GetForestCollisionDist();
    ASSERT_GT(distance, 0.0f);
    const struct
    {
        const char* label;
        P2f offset; // from the forest's origin at (50, 50)
        bool marked;
    } cases[] = {
        {"inside the shape", P2f(-45.0f, -45.0f), true},
        {"just within reach of an edge", P2f(-40.0f + distance + 0.9f, -45.0f), true},
        {"just beyond reach of an edge", P2f(-40.0f + distance + 1.1f, -45.0f), false},
        {"beyond reach of a corner", P2f(-40.0f + distance * 0.75f + 0.75f, -40.0f + distance * 0.75f + 0.75f), false},
    };
    std::initializer_list<P2f> offsets = {cases[0].offset, cases[1].offset, cases[2].offset, cases[3].offset};
    ceEntity* forest = Forest(50.0f, 50.0f, offsets);
    script.m_fBuildCost = 5.0f;
    script.m_bRepeat = false;
    script.m_fnOnUpdate = [&](vplPlacementState*) { Mark(placed); };
    Open();
    manager->UpdatePlacement(nullptr);
    const auto& cells = manager->GetTreeClearing().GetTrees();
    u32 expected = 0;
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.label);
        bool found = false;
        for (const auto& cell : cells)
            for (const auto& species : cell.second)
                for (const slvTree& tree : species.second)
                    found = found ||
                            (tree.m_Position.x == 50.0f + row.offset.x && tree.m_Position.y == 50.0f + row.offset.y);
        EXPECT_EQ(row.marked, found);
        expected += row.marked ? 1u : 0u;
    }
    EXPECT_EQ(expected, manager->GetTreeClearing().GetTreeCount());
    EXPECT_EQ(vplPlacementManager::s_PriceOf(5.0 + (f64)expected * ruler.GetTreeDestructionCost()),
              manager->GetState().m_uPrice);
    // The commit removes them and has the marked network layers computed once.
    slaLayerTransportManager layers;
    int told = 0;
    layers.SetUpdateMarkedLayersFunction([&told] { ++told; });
    manager->CommitPlacement(nullptr);
    EXPECT_EQ(4u - expected, Count(forest));
    EXPECT_EQ(1, told);
}

TEST_F(ForestOperationTreeClearing, NoShapeNoForestNoTrees)
{
    ceEntity* placed = MakeShaped(0.0f, 0.0f, 10.0f, 10.0f);
    Open();
    manager->UpdatePlacement(nullptr);
    // A plain entity has no base-position shape; no forest near the shaped one.
    manager->MarkTreesUnderEntity(nullptr);
    Mark(placed);
    EXPECT_EQ(0u, manager->GetTreeClearing().GetTreeCount());
    // A commit without a network layer manager runs without telling anyone.
    script.m_bRepeat = false;
    manager->CommitPlacement(nullptr);
    EXPECT_EQ(0u, manager->GetTreeClearing().GetTreeCount());
}
