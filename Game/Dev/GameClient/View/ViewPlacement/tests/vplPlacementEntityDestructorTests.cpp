// The entity destructor's questions over a small world: which entities may be
// destroyed, which stop a placement, what removing them costs, which entity a
// collision shape stands for, and how a destroyed entity leaves the city.
#include <gtest/gtest.h>

#include <boost/signals2/connection.hpp>
#include <memory>
#include <vector>

#include "ceEntity.h"
#include "cmeMessage.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "scnPsConstruction.h"
#include "slvCoLevel.h"
#include "stCoTransportJunction.h"
#include "vbStateManager.h"
#include "vplPlacementEntityDestructor.h"
#include "vplPlacementTestShapes.h"
#include "vplPlacementWorld.h"

namespace
{
class vplDestrTestLevel : public ceComponent
{
public:
    vplDestrTestLevel() { BindPool("VPLDLEVEL"); }
};

class vplDestrTestJunction : public ceComponent
{
public:
    vplDestrTestJunction() { BindPool("VPLDJUNCTION"); }
};

struct EntityDestructor : ::testing::Test
{
    EntityDestructor()
    {
        ceTestWorld::InitSections(m_oConstructions, "CONSTRUCTION", "Construction", scnPsConstruction::E_SECTION_TYPE);
        world.m_oEntities.AddPrototypeSectionPool(&m_oConstructions);
        world.m_oWorld.AddPool<scnCoConstructionState>("SCNCOCONSTRUCTIONSTATE",
                                                       scnCoConstructionState::E_COMPONENT_TYPE);
        world.m_oWorld.AddPool<vplDestrTestLevel>("VPLDLEVEL", slvCoLevel::E_COMPONENT_TYPE);
        world.m_oWorld.AddPool<vplDestrTestJunction>("VPLDJUNCTION", stCoTransportJunction::E_COMPONENT_TYPE);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("DPLAIN", {"VPLBRICK"}));
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("DBUILT", {"VPLBRICK", "SCNCOCONSTRUCTIONSTATE"}));
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("DLEVEL", {"VPLDLEVEL"}));
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("DJUNCTION", {"VPLDJUNCTION"}));
        m_oConnection = world.m_oMessenger.Connect([this](const cmeMessage& message) {
            if (message.GetType() == 0)
                deleted.push_back(static_cast<ceEntity*>(message.GetData()));
        });
    }
    ~EntityDestructor() override
    {
        m_oConnection.disconnect();
        world.m_oEntities.DestroyAllEntities();
        m_oConstructions.Exit();
    }
    ceEntity* Make(const char* file)
    {
        ceEntity* entity = world.m_oEntities.CreateEntity(file, true);
        EXPECT_NE(nullptr, entity) << file;
        if (entity)
            entity->Enable();
        return entity;
    }
    static scnCoConstructionState* Construction(ceEntity* entity)
    {
        return static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    }

    vplPlacementWorld world;
    ceTypedPrototypeSectionPool<scnPsConstruction> m_oConstructions;
    vplPlacementEntityDestructor destructor;
    std::vector<ceEntity*> deleted;
    boost::signals2::connection m_oConnection;
};
} // namespace

TEST_F(EntityDestructor, ListHoldsEachEntityOnce)
{
    ceEntity* a = Make("destr_plaza.class");
    ceEntity* b = Make("destr_built.class");
    destructor.AddEntity(a);
    destructor.AddEntity(nullptr);
    destructor.AddEntity(b);
    destructor.AddEntity(a);
    ASSERT_EQ(2u, destructor.GetEntities().size());
    EXPECT_EQ(a, destructor.GetEntities()[0]);
    EXPECT_EQ(b, destructor.GetEntities()[1]);
    destructor.ClearEntities();
    EXPECT_TRUE(destructor.GetEntities().empty());
}

TEST_F(EntityDestructor, QuestionsTable)
{
    struct Row
    {
        const char* file;
        s32 state; // -1: as created
        bool freeBuild;
        bool canDestroy;
        bool blocking;
        f64 cost;
    };
    const Row rows[] = {
        {"destr_plaza.class", -1, false, true, false, 40.0}, // no construction state: never blocks
        {"destr_built.class", scnEConstructionState_NORMAL, false, true, false, 25.0},
        {"destr_built.class", scnEConstructionState_DESTROYING, false, false, false, 25.0},
        {"destr_fixed.class", scnEConstructionState_NORMAL, false, true, true, 60.0}, // not destroyable
        {"destr_fixed.class", scnEConstructionState_NORMAL, true, true, false, 60.0}, // free build: nothing blocks
        {"destr_level.class", -1, false, false, false, 0.0},
        {"destr_junction.class", -1, false, false, false, 0.0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.file);
        std::unique_ptr<vbStateManager> states;
        if (row.freeBuild)
        {
            states = std::make_unique<vbStateManager>();
            states->SetFlag(true);
        }
        ceEntity* entity = Make(row.file);
        ASSERT_NE(nullptr, entity);
        if (row.state >= 0)
            Construction(entity)->SetState(row.state);
        EXPECT_EQ(row.canDestroy, destructor.CanDestroy(entity));
        EXPECT_EQ(row.blocking, destructor.IsBlocking(entity));
        EXPECT_DOUBLE_EQ(row.cost, destructor.GetDestructionCost(entity));
    }
    EXPECT_FALSE(destructor.CanDestroy(nullptr));
    EXPECT_FALSE(destructor.IsBlocking(nullptr));
}

TEST_F(EntityDestructor, FlaggedEntityIsNeitherDestroyableNorATarget)
{
    ceEntity* entity = Make("destr_plaza.class");
    vplTestBoxShape shape(sclECollisionType_ENTITYPOS, 0.f, 0.f, 1.f, 1.f, entity);
    EXPECT_EQ(entity, destructor.ResolveTarget(&shape));
    entity->SetFlagged();
    EXPECT_FALSE(destructor.CanDestroy(entity));
    EXPECT_EQ(nullptr, destructor.ResolveTarget(&shape));
}

TEST_F(EntityDestructor, TargetOfShapeByType)
{
    ceEntity* entity = Make("destr_plaza.class");
    const struct
    {
        sclECollisionType type;
        bool target;
    } rows[] = {
        {sclECollisionType_ENTITYPOS, true},
        {sclECollisionType_FOREST, false},
        {sclECollisionType_TRANSPORTJUNCTION, false},
        {sclECollisionType_TERRAINBORDER, false},
    };
    for (const auto& row : rows)
    {
        vplTestBoxShape shape(row.type, 0.f, 0.f, 1.f, 1.f, entity);
        EXPECT_EQ(row.target ? entity : nullptr, destructor.ResolveTarget(&shape)) << (s32)row.type;
    }
    EXPECT_EQ(nullptr, destructor.ResolveTarget(nullptr));
}

TEST_F(EntityDestructor, DestroySendsTheDeleteMessageExceptForJunctions)
{
    ceEntity* plaza = Make("destr_plaza.class");
    ceEntity* junction = Make("destr_junction.class");
    destructor.Destroy(junction);
    destructor.Destroy(nullptr);
    EXPECT_TRUE(deleted.empty());
    destructor.Destroy(plaza);
    ASSERT_EQ(1u, deleted.size());
    EXPECT_EQ(plaza, deleted[0]);
}
