// The actor zones: the slot tables (blocks appended as they fill, freed slots reused first), the
// cull that hands the zone's actors to the traversal only while the zone is seen, and the pick
// that finds them only while actor picking is on.
#include <gtest/gtest.h>

#include <vector>

#include "ggActorZone.h"
#include "ggLodManager.h"
#include "ggNodeKinds.h"
#include "ggVehicle.h"
#include "mgCamera.h"
#include "mgMeshTestFixture.h"
#include "sgActionCtrl.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"

namespace
{
// Gives each test a fresh graph with the handlers of vehicles, characters and actor zones
// registered, one shared box mesh and a level-of-detail manager, without which a vehicle could not
// update its level.
class ActorZone : public mgMeshTest
{
protected:
    ActorZone() : mgMeshTest(u"ActorZoneTest") {}
    void SetUp() override
    {
        mgMeshTest::SetUp();
        m_pGraph = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine());
        sgActionCtrl& controller = *m_pGraph->GetActionCtrl();
        ggInheritNodeHandlers(controller);
        ggVehicle::s_RegisterHandlers(controller);
        ggCharacter::s_RegisterHandlers(controller);
        ggActorZone::s_RegisterHandlers(controller);
        m_pBox = Built("v_zone_L1", BoxMesh(2.f, 2.f, 2.f));
        ggLodManager::s_Create();
    }
    void TearDown() override
    {
        // The picking switch is static and would otherwise carry over into the next test.
        ggActorZone::SetPickingEnabled(false);
        // The graph is let go first, while the mesh and the manager its nodes may use still exist.
        m_pGraph = sgGraphEnginePtr();
        m_pBox.reset();
        ggLodManager::s_Destroy();
        mgMeshTest::TearDown();
    }
    // A vehicle of one level (a 2-unit box) standing at x.
    ggVehiclePtr Car(f32 x)
    {
        sgNodePtr root = sgNode::s_Create();
        root->SetName("v_zone");
        sgMeshPtr level = sgMesh::s_Create();
        level->SetName(oxString("v_zone_L1"));
        level->SetMesh(oxString("v_zone_L1"), m_pBox);
        root->AddChild(sgNodePtr(level));
        ggVehiclePtr car(OX_NEW(20) ggVehicle());
        EXPECT_TRUE(car->Load(root, *m_pGraph, true));
        mmMatrix44 at(true);
        at.SetTranslation(P3f(x, 0.f, 0.f));
        car->SetLocalMatrix(at);
        // The car hangs under no parent here, so its world matrix is brought up to date by hand
        // after the move.
        car->UpdateWorldMatrix();
        return car;
    }
    ggActorZonePtr Zone()
    {
        ggActorZonePtr zone(OX_NEW(20) ggActorZone());
        zone->SetBoundingBox(mmAABB(P3f(-20.f, -20.f, -5.f), P3f(20.f, 20.f, 5.f)));
        // The box reaches about 28.7 from its centre (the root of 400 + 400 + 25), so a radius of
        // 30 encloses it.
        zone->SetBoundingSphere(P3f(0, 0, 0), 30.f);
        m_pGraph->AddToRoot(sgNodePtr(zone.Get()));
        return zone;
    }

    sgGraphEnginePtr m_pGraph;
    mshMeshPtr m_pBox;
};

TEST_F(ActorZone, TheTablesGrowByBlocksAndReuseTheFirstFreedSlot)
{
    ggActorZonePtr zone(OX_NEW(20) ggActorZone());
    EXPECT_TRUE(zone->IsShadowCast());
    EXPECT_EQ(1u, zone->GetVehicles().m_vBlocks.size());
    EXPECT_EQ(1u, zone->GetCharacters().m_vBlocks.size());
    // Holds a reference to each car, so that they can be removed by pointer later.
    std::vector<ggVehiclePtr> cars;
    for (u32 i = 0; i < 32; ++i)
    {
        cars.push_back(ggVehiclePtr(OX_NEW(20) ggVehicle()));
        ASSERT_TRUE(zone->Add(sgNodePtr(cars.back().Get())));
        // The 32nd fills the first block: the scan for the next free slot appends a second.
        EXPECT_EQ(i < 31 ? 1u : 2u, zone->GetVehicles().m_vBlocks.size()) << i;
    }
    // The next free slot counts across blocks: with 32 slots to a block, 32 is the first slot of
    // the second.
    EXPECT_EQ(32u, zone->GetVehicles().m_uNextFree);
    EXPECT_EQ(32u, zone->GetActorCount());
    // Removing the third frees slot 2, which the next addition takes.
    EXPECT_TRUE(zone->Remove(sgNodePtr(cars[2].Get())));
    // The car has already left its slot, so a second removal finds nothing.
    EXPECT_FALSE(zone->Remove(sgNodePtr(cars[2].Get())));
    EXPECT_EQ(2u, zone->GetVehicles().m_uNextFree);
    ggVehiclePtr next(OX_NEW(20) ggVehicle());
    ASSERT_TRUE(zone->Add(sgNodePtr(next.Get())));
    EXPECT_EQ(next.Get(), zone->GetVehicles().m_vBlocks[0].m_apSlots[2].Get());
    // Slot 2 is taken again and the rest of the first block is full, so the scan runs on to 32.
    EXPECT_EQ(32u, zone->GetVehicles().m_uNextFree);
    // Characters go to their own table; other kinds are not taken.
    ggCharacterPtr walker(OX_NEW(20) ggCharacter());
    EXPECT_TRUE(zone->Add(sgNodePtr(walker.Get())));
    EXPECT_EQ(walker.Get(), zone->GetCharacters().m_vBlocks[0].m_apSlots[0].Get());
    EXPECT_FALSE(zone->Add(sgNode::s_Create()));
    // 32 vehicles, less one removed, plus its replacement and one character; the refused plain
    // node does not count.
    EXPECT_EQ(33u, zone->GetActorCount());
}

// The camera stands at z = 60, above a zone whose top is at z = 5, and looks once down at it and
// once up. The car is not put under the root by itself, so its visibility shows whether the zone
// passed it on.
TEST_F(ActorZone, TheCullVisitsTheZonesActorsOnlyWhileTheZoneIsSeen)
{
    ggActorZonePtr zone = Zone();
    ggVehiclePtr car = Car(5.f);
    zone->Add(sgNodePtr(car.Get()));
    struct Row
    {
        const char* m_szCase;
        P3f m_Target;
        bool m_bSeen;
    };
    const Row rows[] = {{"looking at the zone", P3f(0, 0, 0), true}, {"looking away", P3f(0, 0, 100), false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        mgCamera camera;
        camera.m_Position = P3f(0, 0, 60);
        // The target at z = 100 is above the camera and is moved on to 200; the view direction,
        // straight up and away from the zone, is the same.
        camera.m_Target = row.m_Target.z > 60.f ? P3f(0, 0, 200) : row.m_Target;
        // The view runs along z, so the up vector has to lie off that axis.
        camera.m_Up = P3f(0, 1, 0);
        camera.m_fFov = 1.f;
        camera.m_fAspect = 1.f;
        camera.m_fNear = 1.f;
        camera.m_fFar = 1000.f;
        // Reset before each cull, so that a visible car can only be the work of this row and not
        // of the one before.
        car->SetVisible(false);
        m_pGraph->Cull(camera, true, sgNodePtr());
        EXPECT_EQ(row.m_bSeen, zone->IsVisible());
        EXPECT_EQ(row.m_bSeen, car->IsVisible());
    }
}

TEST_F(ActorZone, APickFindsTheZonesActorsOnlyWithActorPickingOnAndSkipsHiddenOnes)
{
    ggActorZonePtr zone = Zone();
    ggVehiclePtr shown = Car(5.f);
    ggVehiclePtr hidden = Car(-5.f);
    hidden->SetHidden(true);
    zone->Add(sgNodePtr(shown.Get()));
    zone->Add(sgNodePtr(hidden.Get()));
    struct Row
    {
        const char* m_szCase;
        bool m_bPicking;
        f32 m_fX;
        bool m_bHit;
    };
    // The cars are 2 units wide, so the ray at x = 5 goes through the shown one (4 to 6) and the
    // ray at x = -5 through the hidden one (-6 to -4). At x = 50 it passes outside the zone, which
    // ends at 20.
    const Row rows[] = {{"picking off: the shown vehicle is not found", false, 5.f, false},
                        {"picking on: the shown vehicle is found", true, 5.f, true},
                        {"picking on: the hidden vehicle is skipped", true, -5.f, false},
                        {"picking on: a ray beside the zone", true, 50.f, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        ggActorZone::SetPickingEnabled(row.m_bPicking);
        sgPickRequest request;
        // Starts above the zone's top at z = 5 and points straight down through it.
        request.m_Origin = P3f(row.m_fX, 0.f, 50.f);
        request.m_Direction = P3f(0.f, 0.f, -1.f);
        oxVector<sgPickHit> hits;
        sgNodePtr first;
        m_pGraph->Pick(first, hits, request, sgNodePtr());
        bool found = false;
        // A hit names the mesh child, not the vehicle. Both cars are looked for, so that a hit on
        // the hidden one fails its row instead of going unnoticed.
        for (const sgPickHit& hit : hits)
            found = found || hit.m_pNode.Get() == shown->GetMeshChild().Get() ||
                    hit.m_pNode.Get() == hidden->GetMeshChild().Get();
        EXPECT_EQ(row.m_bHit, found);
    }
}
} // namespace
