// The forest operation: trees grouped by forest cell and species, applied
// once, undone by replanting (a vanished cell forest made again), and the
// tree clearing of the placement manager priced and committed.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "ceEntityManager.h"
#include "slaLayerHeightmap.h"
#include "slvCoForestPosition.h"
#include "slvForestManager.h"
#include "slvForestOperation.h"
#include "vplPlacementManagerFixture.h"

namespace
{
// A map 2000 wide whose forest grid has 20 cells a side (100 wide), and an
// entity manager making forest entities.
class ForestOperation : public sbSimTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, around everything made here.
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pForests = std::make_unique<slvForestManager>();
        m_pHeight = std::make_unique<slaLayerHeightmap>();
        // The pool is given the forest manager's address, so the manager must exist before this
        // call and stay alive while the pool still has components.
        m_pPool = m_pWorld->AddPool<slvCoForestPosition>("SLVCOFORESTPOSITION", slvCoForestPosition::E_COMPONENT_TYPE,
                                                         0, nullptr, m_pForests.get());
        m_pPattern = m_pWorld->AddPattern("FOREST", {"SLVCOFORESTPOSITION"});
        m_pPrototype = m_pWorld->AddPrototype(m_pPattern);
        m_pEntities = std::make_unique<ceEntityManager>();
        m_pEntities->AddEntityPattern(m_pPattern);
        m_pEntities->AddPrototypeSectionPool(m_pWorld->GetEntitySectionPool());
        // A failure here returns from SetUp at once, leaving the height layer unset.
        ASSERT_TRUE(m_pForests->Init());
        // Flat ground at height 0, so tree and forest positions in the tests do not depend on
        // terrain.
        m_pHeight->SetLandscape([](f32, f32) { return 0.0f; }, 2000.0f);
        m_pForests->SetHeightLayer(m_pHeight.get());
        m_pForests->CanSave(0);
    }
    void TearDown() override
    {
        // Order matters: the forests let go first, then the entities and leftover components are
        // destroyed while the manager the pool was given still exists, and the world with pool,
        // pattern and prototype goes last.
        m_pForests->Reset(0);
        m_pEntities->DestroyAllEntities();
        // Takes the first component each time, because the count shrinks as components are
        // destroyed and an index would skip some.
        while (m_pPool->GetComponentCount() > 0)
            m_pPool->DestroyComponent(m_pPool->GetComponent(0));
        m_pEntities->Stop();
        m_pEntities.reset();
        m_pForests->Exit();
        m_pForests.reset();
        m_pHeight.reset();
        m_pWorld.reset();
        sbSimTest::TearDown();
    }
    // An enabled forest entity at (x, y) with the trees (species 0), filed in
    // the grid when its cell has no forest yet.
    ceEntity* Forest(f32 x, f32 y, std::initializer_list<slvTree> trees)
    {
        ceEntity* entity = m_pEntities->CreateEntity(m_pPrototype, true);
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_NE(nullptr, entity);
        Component(entity)->SetOrigin(P3f(x, y, 0.0f));
        Component(entity)->SetSize(100.0f);
        for (const slvTree& tree : trees)
            Component(entity)->GetTrees(0).push_back(tree);
        // Origin, size and trees are set before the entity is enabled and filed, so the manager
        // meets a finished forest.
        m_pEntities->EnableEntity(entity);
        m_pForests->UpdateCell(entity);
        return entity;
    }
    // Null for a null entity as well as for one without the component, which lets Count answer 0
    // for both.
    static slvCoForestPosition* Component(ceEntity* entity)
    {
        return entity ? static_cast<slvCoForestPosition*>(entity->GetComponent(slvCoForestPosition::E_COMPONENT_TYPE))
                      : nullptr;
    }
    // x and y are relative to the forest's origin, not world coordinates.
    static slvTree Tree(f32 x, f32 y)
    {
        slvTree tree;
        tree.m_Position = P3f(x, y, 1.0f);
        tree.m_Sphere.Set(P3f(0.0f, 0.0f, 2.0f), 1.0f);
        return tree;
    }
    static u32 Count(ceEntity* entity) { return Component(entity) ? Component(entity)->GetTreeCount() : 0u; }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<slvForestManager> m_pForests;
    std::unique_ptr<slaLayerHeightmap> m_pHeight;
    std::unique_ptr<ceEntityManager> m_pEntities;
    ceComponentPool* m_pPool = nullptr;
    ceEntityPattern* m_pPattern = nullptr;
    ceEntityPrototype* m_pPrototype = nullptr;
};
} // namespace

// Follows the count through 3 trees, 1 after the removal, 2 after one is added by hand, and 4
// after undo.
TEST_F(ForestOperation, RemovalAppliesOnceAndUndoReplants)
{
    ceEntity* forest = Forest(50.0f, 50.0f, {Tree(1.0f, 0.0f), Tree(2.0f, 0.0f), Tree(3.0f, 0.0f)});
    slvForestOperation operation;
    operation.SetPlant(false);
    ASSERT_TRUE(operation.AddTree(forest, 0, Tree(1.0f, 0.0f)));
    ASSERT_TRUE(operation.AddTree(forest, 0, Tree(3.0f, 0.0f)));
    EXPECT_EQ(2u, operation.GetTreeCount());
    operation.Apply(false);
    EXPECT_EQ(1u, Count(forest));
    EXPECT_TRUE(operation.IsApplied());
    // A second apply changes nothing more.
    Component(forest)->GetTrees(0).push_back(Tree(1.0f, 0.0f));
    // The tree just added equals one the operation recorded, so a repeated removal would take it
    // and the count would drop to 1.
    operation.Apply(false);
    EXPECT_EQ(2u, Count(forest));
    // True means undo: the two recorded trees come back beside the two present, and the operation
    // can be applied again.
    operation.Apply(true);
    EXPECT_EQ(4u, Count(forest));
    EXPECT_FALSE(operation.IsApplied());
}

// The forest holds a single tree, so removing it empties the cell and undo has no entity to
// replant into.
TEST_F(ForestOperation, UndoCreatesTheForestOfAVanishedCell)
{
    ceEntity* forest = Forest(-150.0f, 250.0f, {Tree(4.0f, -3.0f)});
    u32 index = 0;
    ASSERT_TRUE(m_pForests->FindCellIndex(-150.0f, 250.0f, index));
    ASSERT_EQ(forest, m_pForests->GetCellEntity(index));
    slvForestOperation operation;
    operation.SetPlant(false);
    ASSERT_TRUE(operation.AddTree(forest, 0, Tree(4.0f, -3.0f)));
    operation.Apply(false);
    // The cell lost its last tree: the manager gave it back.
    EXPECT_EQ(nullptr, m_pForests->GetCellEntity(index));
    operation.Apply(true);
    // Looked up afresh through the cell index; the old forest pointer must not be used once the
    // cell has been given up.
    ceEntity* again = m_pForests->GetCellEntity(index);
    ASSERT_NE(nullptr, again);
    ASSERT_EQ(1u, Count(again));
    const slvTree& tree = Component(again)->GetTrees(0)[0];
    const P3f& origin = Component(again)->GetOrigin();
    // Compared in world coordinates, because the new forest may have another origin than the old:
    // -150 + 4 = -146 and 250 - 3 = 247.
    EXPECT_FLOAT_EQ(-146.0f, origin.x + tree.m_Position.x);
    EXPECT_FLOAT_EQ(247.0f, origin.y + tree.m_Position.y);
}

TEST_F(ForestOperation, GroupsByCellAndSpecies)
{
    ceEntity* first = Forest(10.0f, 10.0f, {Tree(5.0f, 5.0f)});
    ceEntity* second = Forest(30.0f, 40.0f, {Tree(5.0f, 5.0f)}); // the same 100-wide cell
    ceEntity* apart = Forest(350.0f, 10.0f, {Tree(5.0f, 5.0f)});
    // An entity from an empty pattern, so it has no forest component and AddTree must refuse it.
    ceEntity* plain = m_pEntities->CreateEntity(m_pWorld->AddPrototype(m_pWorld->AddPattern("NONE", {})), true);
    slvForestOperation operation;
    operation.SetPlant(true);
    const struct
    {
        const char* label;
        ceEntity* forest;
        u32 species;
        bool added;
    } cases[] = {
        {"first forest", first, 1, true},         {"second forest, same cell", second, 1, true},
        {"another species", second, 3, true},     {"another cell", apart, 1, true},
        {"no forest component", plain, 1, false}, {"no entity", nullptr, 1, false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(row.added, operation.AddTree(row.forest, row.species, Tree(1.0f, 1.0f))) << row.label;
    // Four trees were accepted but only two cells are involved: the first two forests share one
    // entry.
    ASSERT_EQ(2u, operation.GetTrees().size());
    // Relies on the shared cell coming first in the container; its entry holds species 1 with two
    // trees and species 3 with one.
    const auto& shared = operation.GetTrees().begin()->second;
    ASSERT_EQ(2u, shared.size());
    EXPECT_EQ(2u, shared.at(1).size());
    EXPECT_EQ(4u, operation.GetTreeCount());
    operation.Apply(false);
    // Both forests' trees went to the cell's forest entity.
    u32 index = 0;
    ASSERT_TRUE(m_pForests->FindCellIndex(10.0f, 10.0f, index));
    // The first forest was filed for the cell before the second was made, so it receives the trees
    // of both.
    EXPECT_EQ(first, m_pForests->GetCellEntity(index));
    // Its own tree plus the three grouped under the cell; the second forest keeps just its own,
    // and the one apart gets 1 + 1 = 2.
    EXPECT_EQ(4u, Count(first));
    EXPECT_EQ(1u, Count(second));
    EXPECT_EQ(2u, Count(apart));
    // Reset empties the record and clears the applied state.
    operation.Reset();
    EXPECT_EQ(0u, operation.GetTreeCount());
    EXPECT_FALSE(operation.IsApplied());
}

TEST_F(ForestOperation, SharedOperationIsEmptiedAndFreed)
{
    std::shared_ptr<slvForestOperation> shared = slvForestOperation::s_CreateShared();
    ASSERT_NE(nullptr, shared);
    // The tree at (0, 0) is not one the forest holds; adding only records it, as the count of 1
    // shows.
    shared->AddTree(Forest(10.0f, 10.0f, {Tree(1.0f, 1.0f)}), 0, Tree(0.0f, 0.0f));
    EXPECT_EQ(1u, shared->GetTreeCount());
    shared.reset(); // the deleter runs; a leak shows under the sanitizers
}

namespace
{
using ForestOperationPlacement = vplPlacementManagerFixture;
}

TEST_F(ForestOperationPlacement, EmptyClearingAddsNothingToThePrice)
{
    // Set before Open so that the placement is priced with it from its first update.
    script.m_fBuildCost = 12.f;
    Open();
    manager->UpdatePlacement(nullptr);
    EXPECT_EQ(0u, manager->GetTreeClearing().GetTreeCount());
    // Exactly the build cost: a clearing without trees must not add a charge of its own.
    EXPECT_EQ(12u, manager->GetState().m_uPrice);
    // The manager's clearing stands for removal, so applying it takes trees away and undoing it
    // replants them.
    EXPECT_FALSE(manager->GetTreeClearing().IsPlant());
}
