// The live actor collections: where each kind's node goes in the game scene (under the root or
// into the actor zones), the unlink that empties the zones that took a node even after a scene
// switch, the hide flags that hold back the pedestrian and vehicle updates, and the actors
// without a node, passed over without a report.
#include <gtest/gtest.h>

#include "dlActorTestWorld.h"
#include "ggActorZone.h"

namespace
{
// Adds nothing to the shared world; it gives these tests their own suite name.
class ActorCollection : public dlActorWorld
{};
} // namespace

// Contrasts the two placements in one scene: the prop's parent is the game root itself, while the
// car's parent is an actor zone.
TEST_F(ActorCollection, AStaticHangsUnderTheGameRootWhileAVehicleGoesIntoTheActorZones)
{
    dlStatic* prop = Make<dlStatic>("models/prop.sgbin");
    dlVehicle* car = Make<dlVehicle>("models/car.sgbin");
    ASSERT_NE(nullptr, prop);
    ASSERT_NE(nullptr, car);
    const sgNodePtr gameRoot = Collection<dlStatic>().GetSceneNode(sbESceneType_GAME);
    ASSERT_TRUE(gameRoot);
    EXPECT_EQ(gameRoot.Get(), prop->GetNodePtr()->GetParent());
    EXPECT_FALSE(InZones(prop->GetNodePtr()));

    const sgNodePtr carNode = car->GetNodePtr();
    EXPECT_NE(Collection<dlVehicle>().GetSceneNode(sbESceneType_GAME).Get(), carNode->GetParent());
    EXPECT_TRUE(InZones(carNode));
    // The zone's vehicle table, which its cull walks, holds it.
    auto* zone = dynamic_cast<ggActorZone*>(carNode->GetParent());
    // The cast gives null if the parent is not a zone, so the test stops here instead of reading
    // through it.
    ASSERT_NE(nullptr, zone);
    EXPECT_EQ(1u, zone->GetActorCount());
    // The car is the sole actor in its zone, so it must sit in the first slot of the first block.
    EXPECT_EQ(carNode.Get(), zone->GetVehicles().m_vBlocks[0].m_apSlots[0].Get());

    // No Unlink comes first: Remove alone has to take the node out of its zone and leave it
    // without a parent.
    EXPECT_TRUE(Collection<dlVehicle>().Remove(car));
    EXPECT_FALSE(InZones(carNode));
    EXPECT_EQ(nullptr, carNode->GetParent());
    EXPECT_EQ(0u, Reports());
}

// An avatar is a pedestrian by class, yet its node belongs under the root rather than in the
// zones, both before and after the unlink.
TEST_F(ActorCollection, AnAvatarHangsUnderTheGameRootAndIsFullyDetachedByTheUnlink)
{
    dlAvatar* avatar = Make<dlAvatar>("players/me.avatar");
    ASSERT_NE(nullptr, avatar);
    // The avatar file builds no node at Setup; the node is given as the avatar loader gives it.
    sgNodePtr model = sgNode::s_Create();
    model->AddChild(Level("me_L1"));
    ASSERT_TRUE(avatar->SetNode(model));
    doTObjectCollection<dlAvatar>& avatars = Collection<dlAvatar>();
    // Setup ended without a node, so the collection has to be asked again to link the one just
    // given.
    avatars.Link(avatar);
    const sgNodePtr node = avatar->GetNodePtr();
    EXPECT_EQ(avatars.GetSceneNode(sbESceneType_GAME).Get(), node->GetParent());
    EXPECT_FALSE(InZones(node));
    avatars.Unlink(avatar);
    EXPECT_EQ(nullptr, node->GetParent());
    EXPECT_FALSE(InZones(node));
    EXPECT_EQ(0u, Reports());
}

// The zones must be emptied according to where the node was linked, not according to the scene
// current at the unlink. The first row changes no scene and serves as the plain case to compare
// the others with.
TEST_F(ActorCollection, AVehicleLinkedInTheGameSceneLeavesTheZonesWhenUnlinkedAfterASceneSwitch)
{
    struct Row
    {
        const char* m_szCase;
        sbESceneType m_eUnlinkScene;
    };
    for (const Row& row : {Row{"unlinked in the game scene", sbESceneType_GAME},
                           Row{"unlinked in the earth view", sbESceneType_EARTHVIEW},
                           Row{"unlinked in the avatar editor", sbESceneType_AVATAREDITOR}})
    {
        SCOPED_TRACE(row.m_szCase);
        // The previous row may have left another scene current, and the car enters the zones only
        // if it is made in the game scene.
        Scenes().SetCurrentScene(sbESceneType_GAME);
        dlVehicle* car = Make<dlVehicle>("models/car.sgbin", P3f(-20.f, 30.f, 0.f));
        ASSERT_NE(nullptr, car);
        const sgNodePtr node = car->GetNodePtr();
        ASSERT_TRUE(InZones(node));
        Scenes().SetCurrentScene(row.m_eUnlinkScene);
        Collection<dlVehicle>().Unlink(car);
        EXPECT_FALSE(InZones(node));
        EXPECT_EQ(nullptr, node->GetParent());
        std::vector<u16> cells;
        Scenes().GetGameSceneGrid()->GetActorGrid().GetUsedCells(cells);
        // Looks at the grid itself, since a node without a parent does not prove that its cell was
        // given back.
        EXPECT_TRUE(cells.empty());
        // Removing an actor that is already unlinked must still succeed; it also leaves no car
        // behind for the next row.
        EXPECT_TRUE(Collection<dlVehicle>().Remove(car));
    }
    Scenes().SetCurrentScene(sbESceneType_GAME);
    EXPECT_EQ(0u, Reports());
}

// Vehicles and pedestrians have no zones to go to outside the game scene, so their parent is the
// root their own collection keeps for the earth view.
TEST_F(ActorCollection, InAnotherSceneEveryKindHangsUnderThatScenesRoot)
{
    Scenes().SetCurrentScene(sbESceneType_EARTHVIEW);
    dlVehicle* car = Make<dlVehicle>("models/car.sgbin");
    dlPedestrian* walker = Make<dlPedestrian>("models/walker.sgbin");
    ASSERT_NE(nullptr, car);
    ASSERT_NE(nullptr, walker);
    EXPECT_EQ(Collection<dlVehicle>().GetSceneNode(sbESceneType_EARTHVIEW).Get(), car->GetNodePtr()->GetParent());
    EXPECT_EQ(Collection<dlPedestrian>().GetSceneNode(sbESceneType_EARTHVIEW).Get(), walker->GetNodePtr()->GetParent());
    EXPECT_FALSE(InZones(car->GetNodePtr()));
    Scenes().SetCurrentScene(sbESceneType_GAME);
}

// Runs all four combinations of the two flags, so a flag that reached the wrong kind would show up
// in one of the mixed rows. The avatar must advance in every row, although its class check also
// answers to the pedestrian class.
TEST_F(ActorCollection, TheHideFlagsHoldBackOnlyTheirOwnKindsUpdate)
{
    dlPedestrian* walker = Make<dlPedestrian>("models/walker.sgbin");
    dlVehicle* car = Make<dlVehicle>("models/car.sgbin");
    dlAvatar* avatar = Make<dlAvatar>("players/me.ava");
    ASSERT_NE(nullptr, walker);
    ASSERT_NE(nullptr, car);
    ASSERT_NE(nullptr, avatar);
    sgNodePtr model = sgNode::s_Create();
    model->AddChild(Level("me_L1"));
    ASSERT_TRUE(avatar->SetNode(model));
    struct Row
    {
        bool m_bHidePedestrians;
        bool m_bHideVehicles;
    };
    for (const Row& row : {Row{false, false}, Row{true, false}, Row{false, true}, Row{true, true}})
    {
        SCOPED_TRACE(::testing::Message()
                     << "pedestrians hidden " << row.m_bHidePedestrians << ", vehicles hidden " << row.m_bHideVehicles);
        // A waiting motion counts its time at each update; the wheel distance goes back to 0.
        dlMotionRequest request;
        request.m_pMotion = Motion();
        // Each request starts at time 0, so the rows do not add up: every row expects 0.5 or 0,
        // whatever the row before it reached.
        walker->PlayMotionRequest(request);
        avatar->PlayMotionRequest(request);
        car->SetWheelDistance(1.f);
        Actors().SetPedestriansHidden(row.m_bHidePedestrians);
        Actors().SetVehiclesHidden(row.m_bHideVehicles);
        // One step of 0.5 at the default speed of 1 gives exactly 0.5, so the comparisons need no
        // tolerance. In the row that hides pedestrians alone, the walker stays at 0, the car's
        // distance drops from 1 to 0 and the avatar reaches 0.5.
        Actors().Update(Step(0.5f));
        EXPECT_EQ(row.m_bHidePedestrians ? 0.f : 0.5f, walker->GetMotionTime());
        // The distance returns to 0 only if the car has its wheels, shows its finest level and is
        // not paused, so this also relies on the model the test world supplies.
        EXPECT_EQ(row.m_bHideVehicles ? 1.f : 0.f, car->GetWheelDistance());
        EXPECT_EQ(0.5f, avatar->GetMotionTime());
    }
    Actors().SetPedestriansHidden(false);
    Actors().SetVehiclesHidden(false);
}

// A name without an extension passes Setup and leaves the avatar without a node, a normal state
// that must not be reported as an error.
TEST_F(ActorCollection, AnActorWithoutNodeIsNeitherLinkedNorUnlinkedAndNothingIsReported)
{
    dlAvatar* avatar = Make<dlAvatar>("players/me");
    ASSERT_NE(nullptr, avatar);
    EXPECT_FALSE(avatar->GetNodePtr());
    doTObjectCollection<dlAvatar>& avatars = Collection<dlAvatar>();
    const sgNodePtr root = avatars.GetSceneNode(sbESceneType_GAME);
    const u32 children = root->GetNbChild();
    avatars.Link(avatar);
    avatars.Unlink(avatar);
    // The child count shows that neither call touched the scene, and the next check that the
    // avatar still belongs to its collection after the unlink.
    EXPECT_EQ(children, root->GetNbChild());
    EXPECT_EQ(&avatars, avatar->GetCollection());
    EXPECT_TRUE(avatars.Remove(avatar));
    EXPECT_EQ(0u, Reports());
}

// Null is treated differently from an actor without a node: each of the two calls must leave one
// report, so two are expected.
TEST_F(ActorCollection, ANullActorIsReportedAndNothingHappens)
{
    Collection<dlStatic>().Link(nullptr);
    Collection<dlStatic>().Unlink(nullptr);
    // Type, module, text and condition must all match, so an unrelated report can't make up the
    // count.
    EXPECT_EQ(2u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sModule == "LIVE" &&
               r.m_sText == "[dlActorCollection] NULL pointer." && r.m_sCondition == "( NULL != pActor )";
    }));
}
