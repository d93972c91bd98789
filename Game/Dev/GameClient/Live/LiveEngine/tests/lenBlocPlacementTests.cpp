/*
 * Checks that an actor is set down on the roof or the terrain of the scene's building when that
 * building carries the layout flag, and is left at its height otherwise. The fixture registers the
 * component and section pools and a building pattern, and makes a ten-metre box as the tower.
 * Build then assembles an entity from them and gives it to the scene. One test calls the height
 * and snap functions of a bloc directly; the other reaches the same result through a SPAWN bloc.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ceTypedComponentPool.h"
#include "ceEntity.h"
#include "ceEntityPattern.h"
#include "ceEntityPrototype.h"
#include "cePrototypeSection.h"
#include "cePsEntity.h"
#include "dbCoBaseDisplay.h"
#include "dbCoBuildingDisplay.h"
#include "ggManager.h"
#include "lenActionBlocTestSupport.h"
#include "lenBloc_Action.h"
#include "sgMesh.h"
#include "sgNode.h"
#include "sltPsLayouts.h"

namespace
{
// A building display whose scene node the test hands over.
class lenTestBuildingDisplay : public dbCoBuildingDisplay
{
public:
    // Writes the inherited node member directly, so a test decides what the display holds. An
    // empty pointer stands for a display that has no node yet.
    void HoldNode(const sgNodePtr& node) { m_spNode = node; }
};

// The pools and the pattern are set up once per test, but the building is not: a test without a
// call to Build has a scene with no entity from here.
class BlocPlacement : public lenActionBlocTest
{
protected:
    void SetUp() override
    {
        lenActionBlocTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(nullptr, ggManager::s_GetInstanceIfAny());
        m_oEntitySections.SetName("ENTITY");
        m_oEntitySections.SetElementName("Entity");
        m_oEntitySections.SetTypeId(0);
        m_oEntitySections.Init();
        m_oLayoutSections.SetName("LAYOUTS");
        m_oLayoutSections.SetElementName("Layouts");
        m_oLayoutSections.SetTypeId(8);
        m_oLayoutSections.Init();
        m_oBasePool.SetName("DBCOBASEDISPLAY");
        m_oBasePool.SetTypeId(dbCoBaseDisplay::E_COMPONENT_TYPE);
        m_oBasePool.Init();
        m_oBuildingPool.SetName("DBCOBUILDINGDISPLAY");
        m_oBuildingPool.SetTypeId(dbCoBuildingDisplay::E_COMPONENT_TYPE);
        // The base pool is initialised before it is linked as the parent, and TearDown exits the
        // two in the reverse order.
        m_oBuildingPool.SetParentPool(&m_oBasePool);
        m_oBuildingPool.Init();
        m_oPattern.SetName("BUILDING");
        ceEntityPattern::NameList mandatory;
        // The pattern finds its component by this name, so it must match the name given to the
        // pool above. Build asks the entity for its display by the same name.
        mandatory.push_back(oxFixedString("DBCOBUILDINGDISPLAY"));
        m_oPattern.Build(mandatory, ceEntityPattern::NameList());
        m_oPattern.Register();
        // A 10 m box standing on the ground.
        mgTriMeshData box = BoxMesh(10.f, 10.f, 10.f);
        // Half the height is added to each point, so the box goes from z = -5 to 5 up to z = 0 to
        // 10. This puts the roof at 10, the value the tests expect.
        for (P3f& p : box.m_vPositions)
            p.z += 5.f;
        m_pBoxMesh = Built("tower.msh", box);
        sgMeshPtr mesh = sgMesh::s_Create();
        mesh->SetName(oxString("tower"));
        mesh->SetMesh(oxString("tower.msh"), m_pBoxMesh);
        m_pTower = sgNode::s_Create();
        m_pTower->AddChild(sgNodePtr(mesh));
        m_pTower->UpdateWorldMatrix();
    }
    void TearDown() override
    {
        // The entity goes first, while its prototype and the pools its components come from are
        // still there.
        if (m_pEntity && m_pEntity->IsValid())
            m_pEntity->Destroy();
        m_pEntity.reset();
        m_pPrototype.reset();
        m_pTower = sgNodePtr();
        m_pBoxMesh.reset();
        m_oBuildingPool.Exit();
        m_oBasePool.Exit();
        m_oLayoutSections.Exit();
        m_oEntitySections.Exit();
        lenActionBlocTest::TearDown();
    }
    // The scene's building: its LAYOUTS flag as given, its display holding the tower when asked.
    void Build(bool flagged, bool withNode = true)
    {
        m_pPrototype = std::make_unique<ceEntityPrototype>();
        auto* entitySection = new cePsEntity();
        entitySection->m_EntityType = m_oPattern.GetName();
        m_pPrototype->AddSection(entitySection);
        auto* layouts = new sltPsLayouts();
        // This flag is what separates a building that sets actors down from one that leaves them
        // alone.
        layouts->m_bUndefinedAdjustHeight = flagged;
        m_pPrototype->AddSection(layouts);
        m_pPrototype->SetPattern(&m_oPattern);
        m_pPrototype->SetFilename("tower.class");
        m_pEntity = std::make_unique<ceEntity>();
        ASSERT_TRUE(m_pEntity->Init(m_pPrototype.get()));
        // The building pool creates lenTestBuildingDisplay objects, so the component can be cast
        // to the test class to reach HoldNode.
        auto* display = dynamic_cast<lenTestBuildingDisplay*>(m_pEntity->GetComponentByName("DBCOBUILDINGDISPLAY"));
        ASSERT_NE(nullptr, display);
        display->HoldNode(withNode ? m_pTower : sgNodePtr());
        m_Scene.SetEntity(m_pEntity.get());
    }

    ceTypedPrototypeSectionPool<cePsEntity> m_oEntitySections;
    ceTypedPrototypeSectionPool<sltPsLayouts> m_oLayoutSections;
    ceTypedComponentPool<dbCoBaseDisplay> m_oBasePool;
    ceTypedComponentPool<lenTestBuildingDisplay> m_oBuildingPool;
    ceEntityPattern m_oPattern;
    std::unique_ptr<ceEntityPrototype> m_pPrototype;
    std::unique_ptr<ceEntity> m_pEntity;
    mshMeshPtr m_pBoxMesh;
    sgNodePtr m_pTower;
};

TEST_F(BlocPlacement, AnActorIsSetDownOnTheRoofOrTheTerrainOfAFlaggedBuildingOnly)
{
    struct Row
    {
        const char* m_szName;
        bool m_bEntity;
        bool m_bFlagged;
        bool m_bNode;
        P3f m_vFrom;
        f32 m_fZ;
    };
    // The box is ten metres wide, so x = 1, y = 2 lies over it and x = 30 does not. From z = 20
    // the actor drops to the roof at 10; from z = 5 it is already below the roof and goes to the
    // terrain at 0. The last two rows keep their 20.
    const Row rows[] = {
        {"above the roof: onto it", true, true, true, P3f(1.f, 2.f, 20.f), 10.f},
        {"under the roof: onto the terrain", true, true, true, P3f(1.f, 2.f, 5.f), 0.f},
        {"beside the building: onto the terrain", true, true, true, P3f(30.f, 2.f, 20.f), 0.f},
        {"a display without its node yet: onto the terrain", true, true, false, P3f(1.f, 2.f, 20.f), 0.f},
        {"an unflagged building: unchanged", true, false, true, P3f(1.f, 2.f, 20.f), 20.f},
        {"no entity: unchanged", false, true, true, P3f(1.f, 2.f, 20.f), 20.f},
    };
    lsnActor* actor = Named("actor", "waypoint");
    ASSERT_NE(nullptr, actor);
    // The bloc is started but never updated here. It serves to call the two placement functions
    // on.
    const lenBlocDefinition* show = Read("<bloc><type>SHOW</type><reference>actor</reference></bloc>");
    ASSERT_NE(nullptr, show);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        if (m_pEntity && m_pEntity->IsValid())
            m_pEntity->Destroy();
        m_pEntity.reset();
        // The scene is given no entity once the old one is gone, which is also the state the last
        // row needs.
        m_Scene.SetEntity(nullptr);
        if (row.m_bEntity)
            Build(row.m_bFlagged, row.m_bNode);
        lenBloc* bloc = Start(*show);
        ASSERT_NE(nullptr, bloc);
        // The height query moves nothing.
        actor->SetPosition(P3f(7.f, 7.f, 7.f));
        EXPECT_NEAR(row.m_fZ, bloc->GetHeightOnBuilding(row.m_vFrom.x, row.m_vFrom.y, row.m_vFrom.z), 1e-4f);
        EXPECT_EQ(7.f, actor->GetPosition().z);
        actor->SetPosition(row.m_vFrom);
        // Unlike the query, this call moves the actor and returns the height it was given. Only z
        // may change; x and y are compared with the start point.
        EXPECT_NEAR(row.m_fZ, bloc->SnapActorToBuilding(*actor), 1e-4f);
        EXPECT_NEAR(row.m_fZ, actor->GetPosition().z, 1e-4f);
        EXPECT_EQ(row.m_vFrom.x, actor->GetPosition().x);
        EXPECT_EQ(row.m_vFrom.y, actor->GetPosition().y);
    }
}

TEST_F(BlocPlacement, ASpawnInPlaceIsSetDownOnTheBuilding)
{
    lsnActor* prop = Named("prop", "static");
    ASSERT_NE(nullptr, prop);
    Build(true);
    // Over the roof and far above it, so being set down must bring z from 40 to 10. The SPAWN
    // element names no position, so the prop's own x and y are used.
    prop->SetPosition(P3f(-2.f, 3.f, 40.f));
    Start(*Read("<bloc><type>SPAWN</type><reference>prop</reference></bloc>"));
    EXPECT_EQ(lenEBlocStatus_DONE, Step(0.1f));
    EXPECT_TRUE(prop->IsVisible());
    EXPECT_NEAR(10.f, prop->GetPosition().z, 1e-4f);
}
} // namespace
