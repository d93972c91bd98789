/*
 * Runs GOTO blocs frame by frame against live actors and compares where the actor stands, how it
 * is turned, which motion it plays and how many frames the move takes. A test starts a bloc from a
 * piece of XML through StartGoto, then steps it with a fixed frame time until it stops reporting
 * RUNNING. Expected frame counts follow from speed times frame time. Tests of the player's avatar
 * or of walkways first call MakeAvatarWorld, which builds an entity world, an avatar named "me"
 * and the owner record that the boxes share. TearDown takes this apart in an order that keeps the
 * shared pointers valid.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../../../Sim/SimTransport/tests/stTrafficTestGraph.h"
#include "TestSupport/ceTestWorld.h"
#include "ceComponent.h"
#include "ceEntity.h"
#include "dbDisplayManager.h"
#include "dlVehicle.h"
#include "dsNodeUserData.h"
#include "lavAvatar.h"
#include "lavAvatarManager.h"
#include "lenBlocDefinition_Goto.h"
#include "lenBloc_Goto.h"
#include "lenMotionBlocTestSupport.h"
#include "lsnActorStatic.h"
#include "mmQuat.h"
#include "mgEngineDx.h"
#include "motActorMotionBank.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"
#include "sgNode.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "snetNetworkManager.h"
#include "stConnectorBase.h"
#include "stConnectorPlug.h"
#include "stPathfinder.h"
#include "strTrackManager.h"

namespace
{
// The base-position kind an entity of the city needs for its surfaces to carry the avatar.
struct lenBasePositionMark : ceComponent
{
    // The pool name has to match the one MakeAvatarWorld gives to AddPool and AddPattern, since
    // the component is later fetched from the entity by that pool's number, 26.
    lenBasePositionMark() { BindPool("SBCOBASEPOSITION"); }
};

// A building's connector listing the walkways it does not own.
class lenWalkConnector : public stConnectorBase
{
public:
    // Empties the list before the base destructor runs. In lenWalkNetwork the graph that made the
    // tracks is declared after the connector, so it is destroyed first and the list would by then
    // hold pointers into a graph that is gone.
    ~lenWalkConnector() override { GetMetaTracks().clear(); }
    // The connector reports no plugs of its own; the junctions get theirs directly from the plug
    // array of lenWalkNetwork.
    u32 GetPlugCount() const override { return 0; }
    stConnectorPlug* GetPlug(u32) const override { return nullptr; }
};

// The walkways A (0, 0) - B (10, 0) - C (10, 10) of the scene's building, searched by the path
// finder of the metatracks.
struct lenWalkNetwork
{
    // The owner is the base position component of the building, which must outlive the network.
    // The tests keep the network as a local, so it goes before TearDown destroys the entities.
    explicit lenWalkNetwork(ceComponent* owner)
    {
        const P3f corners[3] = {P3f(0, 0, 0), P3f(10, 0, 0), P3f(10, 10, 0)};
        for (u32 i = 0; i < 3; ++i)
        {
            plugs[i].SetPosition(corners[i]);
            junctions[i] = graph.AddJunction();
            junctions[i]->Init(&plugs[i], smtMetaJunction::E_AT_PLUG, &connector);
        }
        // The length handed to Connect equals the distance between the two corners, 10, so that
        // lengths along the path agree with the positions. The same holds for the second track.
        tracks[0] = graph.Connect(junctions[0], junctions[1], 10.0f, {stTrafficTestLane{{{0, 1.0f}}}});
        tracks[1] = graph.Connect(junctions[1], junctions[2], 10.0f, {stTrafficTestLane{{{0, 1.0f}}}});
        connector.GetMetaTracks() = {tracks[0], tracks[1]};
        connector.Init(owner);
        manager.GetConnectors().push_back(&connector);
        // The path finder is a static of smtMetaTrack, not a field of one track, so it stays set
        // beyond this object unless the destructor resets it.
        smtMetaTrack::SetPathfinder(&finder);
    }
    ~lenWalkNetwork()
    {
        // Both pointers lead to members of this object. They are dropped in the destructor body,
        // while the finder and the connector still exist; the connector is also destroyed before
        // the manager that lists it.
        smtMetaTrack::SetPathfinder(nullptr);
        manager.GetConnectors().clear();
    }

    strTrackManager manager;
    lenWalkConnector connector;
    stConnectorPlug plugs[3];
    stTrafficTestGraph graph;
    smtMetaJunction* junctions[3];
    smtMetaTrack* tracks[2];
    stPathfinder finder;
};

// Fixture with four named actors: a walker, a car, a static prop and the goal. The avatar world is
// built only by the tests that ask for it, so its pointers may be null in TearDown.
class GotoBloc : public lenMotionBlocTest
{
protected:
    void SetUp() override
    {
        lenMotionBlocTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so the failure has to be
        // asked for here before its results are used.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(lenWriteMotion("Stride.motion", 1.0f, {{"Bip01", {P3f(0, 0, 0), P3f(0.5f, 0, 0)}}}));
        m_pWalker = Named("walker", "pedestrian");
        m_pCar = Named("car", "vehicle");
        m_pProp = Named("prop", "static");
        m_pGoal = Named("goal", "waypoint");
        ASSERT_TRUE(m_pWalker && m_pCar && m_pProp && m_pGoal);
        // The default target lies 10 along X from the origin where the actors start. Tests that
        // need another target move the goal before they start the bloc.
        m_pGoal->SetPosition(P3f(10.0f, 0.0f, 0.0f));
        // 1.25 differs from 1.5708, the heading of a walk along +X, so a test can tell an actor
        // turned like the target from one that kept its walking direction.
        m_pGoal->SetRotation(P3f(0.0f, 0.0f, 1.25f));
    }
    void TearDown() override
    {
        // The bloc goes first, while the actors and the scene it works on still exist. The scene's
        // actor map follows, because it shares the avatar's actor.
        if (m_pBloc)
            lenBloc::s_Destroy(m_pBloc);
        m_pBloc = nullptr;
        m_Scene.m_Actors.clear();
        // The display's scene is not owned by the fixture and would keep the boxes for the next
        // test, with user data pointing at m_oRecord of a fixture that no longer exists.
        for (const sgNodePtr& node : m_vBoxes)
            node->DetachFromParent();
        m_vBoxes.clear();
        // Null in tests that never called MakeAvatarWorld.
        if (m_pAvatars)
        {
            m_pAvatars->Stop();
            m_pAvatars->Exit();
            m_pAvatars.reset();
        }
        m_pAvatar.reset();
        // The entities were made from a prototype and pools of the test world, so they are
        // destroyed before the world is.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pWorld.reset();
        lenMotionBlocTest::TearDown();
    }
    // The player's avatar "me" (a walker) and a building entity whose boxes the display's scene
    // draws.
    void MakeAvatarWorld()
    {
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<lenBasePositionMark>("SBCOBASEPOSITION", 26);
        ceEntityPattern* pattern = m_pWorld->AddPattern("BUILDING", {"SBCOBASEPOSITION"});
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ASSERT_TRUE(m_vEntities.back()->Init(m_pWorld->AddPrototype(pattern)));
        m_vEntities.back()->Enable();
        ASSERT_NE(nullptr, m_vEntities.back()->GetComponent(26));
        // This one record is the user data of each box added later. Changing its owner therefore
        // changes the owner of the boxes already in the scene as well.
        m_oRecord.SetOwner(dsNodeUserData::eOwner_ENTITY, m_vEntities.back().get());

        m_pAvatars = std::make_unique<lavAvatarManager>();
        ASSERT_TRUE(m_pAvatars->Init());
        lavAvatarDesc desc;
        desc.m_strName = "Me";
        desc.m_strDescription = "data/design/actor/pedestrian.actor";
        desc.m_bLocal = true;
        m_pAvatar = m_pAvatars->Create(desc, -1);
        ASSERT_TRUE(m_pAvatar);
        cglTimeDesc time;
        time.m_fDeltaTime = time.m_fGameDeltaTime = 0.1f;
        // The actor need not exist right after Create, so the manager gets up to three updates to
        // make it. The loop stops as soon as it is there, and the ASSERT below reports the case
        // where it never came.
        for (int i = 0; i < 3 && !m_pAvatar->GetActor(); ++i)
            m_pAvatars->FrameUpdate(time);
        ASSERT_TRUE(m_pAvatar->GetActor());
        // Registers the actor in the scene under the name that the blocs use as their reference.
        m_Scene.m_Actors["me"] = m_pAvatar->GetActor();
        ASSERT_TRUE(m_pAvatars->IsAvatarActor(m_pAvatar->GetActor().get()));
    }
    // A box of the building entity, centred at the point, in the display's scene.
    void AddBox(const P3f& centre, const P3f& size)
    {
        // The index keeps the mesh names of the boxes in the scene apart. Once the list is
        // cleared, numbering starts again at box0.msh.
        const std::string key = "box" + std::to_string(m_vBoxes.size()) + ".msh";
        sgMeshPtr box = sgMesh::s_Create();
        box->SetMesh(oxString(key.c_str()), Built(key.c_str(), BoxMesh(size.x, size.y, size.z)));
        box->SetLocalTransform(centre, mmQuat(), P3f(1.0f, 1.0f, 1.0f));
        box->SetUserData(&m_oRecord);
        const sgNodePtr node(box);
        dbDisplayManager* display = dbDisplayManager::s_FindInstance();
        ASSERT_NE(nullptr, display);
        ASSERT_TRUE(display->GetSceneObject());
        ASSERT_TRUE(display->GetSceneObject()->AddToRoot(node));
        node->Invalidate();
        m_vBoxes.push_back(node);
    }
    lsnActor& Me() const { return *m_pAvatar->GetActor(); }
    // Wraps the given elements in a GOTO bloc, reads the definition and starts it. Returns null
    // when the definition can't be read. The check is an EXPECT because an ASSERT can't be used in
    // a function that returns a value.
    lenBloc_Goto* StartGoto(const std::string& inside)
    {
        const lenBlocDefinition* definition = Read("<bloc><type>GOTO</type>" + inside + "</bloc>");
        EXPECT_NE(nullptr, definition);
        return definition ? static_cast<lenBloc_Goto*>(Start(*definition)) : nullptr;
    }
    lenBloc_Goto* Bloc() const { return static_cast<lenBloc_Goto*>(m_pBloc); }
    // Distance between P, the point that moves along the path, and the place where the actor is
    // shown. It is what a ghosting actor has to close before it arrives.
    static f32 Gap(const lenBloc_Goto& bloc) { return (bloc.GetPathPosition() - bloc.GetShownPosition()).Length(); }

    lsnActor* m_pWalker = nullptr;
    lsnActor* m_pCar = nullptr;
    lsnActor* m_pProp = nullptr;
    lsnActor* m_pGoal = nullptr;
    std::unique_ptr<ceTestWorld> m_pWorld;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    // Held by address in the boxes' user data, so it has to stay in place as long as a box is in
    // the scene.
    dsNodeUserData m_oRecord;
    std::vector<sgNodePtr> m_vBoxes;
    std::unique_ptr<lavAvatarManager> m_pAvatars;
    boost::shared_ptr<lavAvatar> m_pAvatar;
};

TEST_F(GotoBloc, ABlocWithoutAPawnOrATargetEndsAtOnceAndMovesNothing)
{
    const char* rows[] = {
        "",                                                   // all defaults
        "<reference>nobody</reference><target>goal</target>", // no such actor
        "<reference>prop</reference><target>goal</target>",   // a static actor is no pawn
        "<reference>walker</reference><target>nobody</target>",
        "<reference>walker</reference>",                        // never given a target
        "<reference>walker</reference><target>walker</target>", // already on it
    };
    // The actors need no reset between rows: no row may move them, so one that did would also fail
    // the rows after it.
    for (const char* row : rows)
    {
        SCOPED_TRACE(row);
        StartGoto(row);
        EXPECT_EQ(lenEBlocStatus_DONE, Step(0.25f));
        EXPECT_TRUE(m_pWalker->GetPosition() == P3f(0.0f, 0.0f, 0.0f));
        EXPECT_TRUE(m_pProp->GetPosition() == P3f(0.0f, 0.0f, 0.0f));
    }
}

TEST_F(GotoBloc, AtSpeedTwoTenMetresTakeFiveSecondsAndEndOnTheTargetTurnedAsItIs)
{
    struct Row
    {
        const char* m_szWhat;
        const char* m_szInside;
        // True when the actor must end with the target's rotation, false when it must keep its
        // walking heading.
        bool m_bTurned;
    };
    const Row rows[] = {
        {"looking", "<reference>walker</reference><target>goal</target><speed>2</speed>", true},
        {"not looking",
         "<reference>walker</reference><target>goal</target><speed>2</speed><isLooking>0</isLooking>"
         "<isUsingPathfind>0</isUsingPathfind>",
         false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        // The rows share one walker, and the previous row left it on the target.
        m_pWalker->SetPosition(P3f(0.0f, 0.0f, 0.0f));
        m_pWalker->SetRotation(P3f(0.0f, 0.0f, 0.0f));
        lenBloc_Goto* bloc = StartGoto(row.m_szInside);
        ASSERT_NE(nullptr, bloc);
        // Frames of 0.25 s: P has reached the target after 5 s and the next frame arrives.
        for (int frame = 1; frame <= 20; ++frame)
        {
            // 2 units a second times 0.25 s is 0.5 a frame, so x is 0.5 after frame 1 and 10 after
            // frame 20. The bloc still reports RUNNING in frame 20, because reaching the end
            // exactly is not yet passing it.
            ASSERT_EQ(lenEBlocStatus_RUNNING, Frame(0.25f, {m_pWalker})) << frame;
            EXPECT_FLOAT_EQ(0.5f * (f32)frame, m_pWalker->GetPosition().x) << frame;
            // Walking along +X.
            EXPECT_FLOAT_EQ(1.5707964f, m_pWalker->GetRotation().z) << frame;
        }
        // The straight line: its single point was taken by the first segment.
        EXPECT_TRUE(bloc->GetPath().empty());
        // Both rows must give this straight line of 10, whether the path search is left at its
        // default or turned off.
        EXPECT_EQ(10.0f, bloc->GetSegmentLength());
        EXPECT_EQ(lenEBlocStatus_DONE, Frame(0.25f, {m_pWalker}));
        EXPECT_TRUE(m_pWalker->GetPosition() == P3f(10.0f, 0.0f, 0.0f));
        EXPECT_FLOAT_EQ(row.m_bTurned ? 1.25f : 1.5707964f, m_pWalker->GetRotation().z);
        // The walk played while moving is stopped at the end.
        EXPECT_FALSE(static_cast<lsnActorStatic*>(m_pWalker)->IsMotionPlaying(false));
    }
}

TEST_F(GotoBloc, TheMotionIsTheNamedOneElseTheWalkOfAPedestrianElseNone)
{
    struct Row
    {
        const char* m_szInside;
        const char* m_szMotion; // beginning of the played motion's name; null: none
    };
    const Row rows[] = {
        {"<reference>walker</reference><target>goal</target><animation>Stride.motion</animation>", "STRIDE"},
        {"<reference>walker</reference><target>goal</target>", "A_MA_CA_WALK0"},
        {"<reference>car</reference><target>goal</target>", nullptr},
        // A named motion the actor lacks: a pedestrian still walks.
        {"<reference>walker</reference><target>goal</target><animation>Missing.motion</animation>", "A_MA_CA_WALK0"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szInside);
        m_pWalker->SetPosition(P3f(0.0f, 0.0f, 0.0f));
        // The car is put back too, as one row moves it instead of the walker.
        m_pCar->SetPosition(P3f(0.0f, 0.0f, 0.0f));
        lenBloc_Goto* bloc = StartGoto(row.m_szInside);
        ASSERT_NE(nullptr, bloc);
        EXPECT_EQ(lenEBlocStatus_RUNNING, Frame(0.25f, {m_pWalker}));
        if (!row.m_szMotion)
        {
            // The car is neither given a motion nor a pedestrian, so the bloc runs without one and
            // there is nothing more to compare.
            EXPECT_FALSE(bloc->GetAnimation());
            continue;
        }
        ASSERT_TRUE(bloc->GetAnimation());
        const std::string name = bloc->GetAnimation()->GetName().c_str();
        // Only the beginning of the name is compared, cut to the expected length, so whatever
        // follows it may differ. The expected names are in capitals although the XML says
        // Stride.motion.
        EXPECT_EQ(row.m_szMotion, name.substr(0, std::string(row.m_szMotion).size()));
        EXPECT_EQ(bloc->GetAnimation(), static_cast<lsnActorStatic*>(m_pWalker)->GetPlayingMotion());
    }
}

TEST_F(GotoBloc, WithoutAMotionAndWithIsInstantNoMotionTheActorJumpsToTheTarget)
{
    // Only the combination makes the jump: the car has no motion to play, and the flag says not to
    // travel without one. The first step then reports DONE with position and rotation taken from
    // the target.
    StartGoto("<reference>car</reference><target>goal</target><isInstantNoMotion>1</isInstantNoMotion>");
    EXPECT_EQ(lenEBlocStatus_DONE, Step(0.25f));
    EXPECT_TRUE(m_pCar->GetPosition() == P3f(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(1.25f, m_pCar->GetRotation().z);
}

TEST_F(GotoBloc, AnEmptyTargetEndsAFreshBlocButAGivenTargetIsReachedAndKept)
{
    lenBloc_Goto* bloc = StartGoto("<reference>walker</reference><speed>4</speed>");
    ASSERT_NE(nullptr, bloc);
    EXPECT_FALSE(bloc->IsTargetValid());
    EXPECT_EQ(lenEBlocStatus_DONE, Step(0.25f));
    EXPECT_TRUE(m_pWalker->GetPosition() == P3f(0.0f, 0.0f, 0.0f));

    bloc = StartGoto("<reference>walker</reference><speed>4</speed>");
    // SetTarget comes after the start and before the first step, since the first step of a bloc
    // without a target ends it, as shown above.
    bloc->SetTarget(P3f(0.0f, 3.0f, 0.0f), P3f(0.0f, 0.0f, 0.5f));
    int frames = 0;
    while (Frame(0.25f, {m_pWalker}) == lenEBlocStatus_RUNNING && frames < 20)
        ++frames;
    // 4 units a second at 0.25 s is 1 a frame, so the 3 units take three RUNNING frames. The
    // fourth reports DONE and is not counted.
    EXPECT_EQ(3, frames);
    EXPECT_TRUE(m_pWalker->GetPosition() == P3f(0.0f, 3.0f, 0.0f));
    EXPECT_EQ(0.5f, m_pWalker->GetRotation().z);
    // Restarted, the bloc goes back to the target it was given.
    m_pWalker->SetPosition(P3f(0.0f, 1.0f, 0.0f));
    // The walker now starts from y = 1, which leaves 2 units and so two RUNNING frames. Had Reset
    // lost the given target, the first frame would end the bloc and the count would be 0.
    bloc->Reset();
    frames = 0;
    while (Frame(0.25f, {m_pWalker}) == lenEBlocStatus_RUNNING && frames < 20)
        ++frames;
    EXPECT_EQ(2, frames);
    EXPECT_TRUE(m_pWalker->GetPosition() == P3f(0.0f, 3.0f, 0.0f));
}

TEST_F(GotoBloc, AShortMoveEndsOnTheTargetItself)
{
    // A step of less than 0.5 from the start: the actor is put on the target.
    m_pGoal->SetPosition(P3f(0.3f, 0.0f, 0.0f));
    StartGoto("<reference>walker</reference><target>goal</target><speed>1</speed>");
    int frames = 0;
    while (Frame(0.25f, {m_pWalker}) == lenEBlocStatus_RUNNING && frames < 20)
        ++frames;
    // At 0.25 a frame the first frame leaves the walker at 0.25, short of 0.3, and still runs. The
    // second passes the end and puts it on the target.
    EXPECT_EQ(1, frames);
    EXPECT_TRUE(m_pWalker->GetPosition() == P3f(0.3f, 0.0f, 0.0f));
}

// With distance2Ghost the car follows P at a distance instead of standing on it. The loop follows
// the gap and the turn frame by frame, and the checks after it look at how the move ended.
TEST_F(GotoBloc, AGhostingVehicleTrailsTurnsIntoTheTargetRotationAndArrivesOnceTheGapCloses)
{
    m_pGoal->SetPosition(P3f(20.0f, 0.0f, 0.0f));
    m_pGoal->SetRotation(P3f(0.0f, 0.0f, 2.5f));
    lenBloc_Goto* bloc = StartGoto("<reference>car</reference><target>goal</target><speed>2</speed>"
                                   "<distance2Ghost>5</distance2Ghost>");
    ASSERT_NE(nullptr, bloc);
    auto* display = dynamic_cast<dlVehicle*>(m_pCar->GetDisplayObject());
    ASSERT_NE(nullptr, display);
    f32 lastGap = 0.0f;
    f32 gapBefore = 0.0f;
    f32 lastTurn = 0.0f;
    bool turned = false;
    int frames = 0;
    while (frames < 400)
    {
        // Taken before the frame, so that the way the car made can be compared with the wheel
        // distance the display got in the same frame.
        const P3f before = m_pCar->GetPosition();
        if (Frame(0.25f, {}) != lenEBlocStatus_RUNNING)
            break;
        ++frames;
        // Keeps the gaps of the last two RUNNING frames. The frame that reports DONE leaves the
        // loop before this, so it doesn't overwrite them.
        gapBefore = lastGap;
        lastGap = Gap(*bloc);
        EXPECT_LE(lastGap, 5.0f + 1e-4f) << frames;
        // The wheels turn by the way made in the frame.
        EXPECT_FLOAT_EQ((m_pCar->GetPosition() - before).Length(), display->GetWheelDistance()) << frames;
        ASSERT_TRUE(display->GetNodePtr());
        EXPECT_FALSE(display->GetNodePtr()->IsMotionPaused()) << frames;
        if (bloc->IsGhostTurning())
        {
            // The turn runs from the heading along the road to the target's rotation.
            const f32 z = m_pCar->GetRotation().z;
            EXPECT_GE(z, lastTurn - 1e-5f) << frames;
            lastTurn = z;
            turned = true;
        }
        else
        {
            // Before the end the vehicle points at P, ahead along the road.
            EXPECT_FLOAT_EQ(1.5707964f, m_pCar->GetRotation().z) << frames;
            // While the car drives straight this stores the road heading, so the first turning
            // frame is compared with 1.5708. From there z may only grow towards 2.5.
            lastTurn = m_pCar->GetRotation().z;
        }
    }
    // Also catches a bloc that never arrives: after 400 frames the loop ends with the status still
    // RUNNING.
    ASSERT_EQ(lenEBlocStatus_DONE, m_pBloc->GetStatus());
    EXPECT_TRUE(turned);
    // It arrived in the frame after the gap fell below 0.005.
    EXPECT_LT(lastGap, 0.005f);
    EXPECT_GE(gapBefore, 0.005f);
    EXPECT_TRUE(m_pCar->GetPosition() == P3f(20.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(2.5f, m_pCar->GetRotation().z);
    EXPECT_TRUE(display->GetNodePtr()->IsMotionPaused());
}

TEST_F(GotoBloc, AGhostingPedestrianCatchesUpAtFullSpeedAtTheEnd)
{
    lenBloc_Goto* bloc = StartGoto("<reference>walker</reference><target>goal</target><speed>2</speed>"
                                   "<distance2Ghost>4</distance2Ghost>");
    ASSERT_NE(nullptr, bloc);
    int frames = 0;
    f32 gap = 0.0f;
    while (Frame(0.25f, {m_pWalker}) == lenEBlocStatus_RUNNING && frames < 200)
    {
        ++frames;
        const f32 now = Gap(*bloc);
        // Once P stands at the end, only the walker moves, by 2 * 0.25 = 0.5 a frame. A gap of 0.5
        // or less can't shrink by a full step, so those last frames are left out. The gap starts
        // at 0, which skips the first frame.
        if (bloc->IsEndReached() && gap > 0.5f)
        {
            // Half a unit a frame, the full speed.
            EXPECT_NEAR(gap - 0.5f, now, 1e-4f) << frames;
        }
        gap = now;
        // The turn into the target's rotation that the ghosting car makes is not made by a
        // pedestrian.
        EXPECT_FALSE(bloc->IsGhostTurning());
    }
    EXPECT_EQ(lenEBlocStatus_DONE, m_pBloc->GetStatus());
    EXPECT_LT(frames, 200);
    EXPECT_TRUE(m_pWalker->GetPosition() == P3f(10.0f, 0.0f, 0.0f));
}
TEST_F(GotoBloc, TheSupportRaysFindTheNearestSurfaceOfABuildingEntityAhead)
{
    MakeAvatarWorld();
    P3f point;
    f32 distance = 0.0f;
    // Nothing drawn: no support.
    EXPECT_FALSE(lenBloc_Goto::CastSupportRay(P3f(1.0f, 2.0f, 3.0f), P3f(0.0f, 0.0f, -1.0f), point, distance));
    // The box is 1 high and centred at height 0, so its top is at 0.5. A ray down from height 3
    // meets it after 2.5.
    AddBox(P3f(0.0f, 0.0f, 0.0f), P3f(40.0f, 40.0f, 1.0f));
    ASSERT_TRUE(lenBloc_Goto::CastSupportRay(P3f(1.0f, 2.0f, 3.0f), P3f(0.0f, 0.0f, -1.0f), point, distance));
    EXPECT_NEAR(0.5f, point.z, 1e-4f);
    EXPECT_NEAR(2.5f, distance, 1e-4f);
    // Behind the origin nothing counts, nor a box whose owner has no base position.
    EXPECT_FALSE(lenBloc_Goto::CastSupportRay(P3f(1.0f, 2.0f, 3.0f), P3f(0.0f, 0.0f, 1.0f), point, distance));
    // A wall ahead: its near face.
    AddBox(P3f(6.5f, 0.0f, 1.0f), P3f(2.0f, 40.0f, 3.0f));
    ASSERT_TRUE(lenBloc_Goto::CastSupportRay(P3f(5.0f, 0.0f, 1.5f), P3f(1.0f, 0.0f, 0.0f), point, distance));
    EXPECT_NEAR(5.5f, point.x, 1e-4f);
    EXPECT_NEAR(0.5f, distance, 1e-4f);
    // Both boxes share this record, so the floor found by the same ray before stops being a
    // support although its geometry is unchanged.
    m_oRecord.SetOwner(dsNodeUserData::eOwner_LIVE_ACTOR, m_pGoal);
    EXPECT_FALSE(lenBloc_Goto::CastSupportRay(P3f(1.0f, 2.0f, 3.0f), P3f(0.0f, 0.0f, -1.0f), point, distance));
}

TEST_F(GotoBloc, TheAvatarKeepsToTheFloorAndStopsBeforeAStep)
{
    MakeAvatarWorld();
    // The goal is at 0.5, the height of the floor's top. In the ground row the avatar walks at
    // height 0 and gets to 0.5 only by being put on the target at the end.
    m_pGoal->SetPosition(P3f(10.0f, 0.0f, 0.5f));
    struct Row
    {
        const char* m_szWhat;
        bool m_bFloor;
        bool m_bStep;
        P3f m_vStart;
        P3f m_vEnd;
        int m_iFrames; // updates until the bloc ends
    };
    // At speed 1 and 0.2 s a frame is 0.2 long, so 10 units take 50 RUNNING frames and the 51st
    // ends the bloc. With the step, 26 frames lead to 5.2. The next would lead to 5.4, only 0.1
    // from the wall's face at 5.5, so the 27th update ends the bloc where the avatar stood.
    const Row rows[] = {
        // No surface under it: the ground (no landscape: height 0).
        {"ground", false, false, P3f(0.0f, 0.0f, 0.5f), P3f(10.0f, 0.0f, 0.5f), 51},
        {"floor", true, false, P3f(0.0f, 0.0f, 0.5f), P3f(10.0f, 0.0f, 0.5f), 51},
        // A wall 0.2 ahead: it stops where it stood.
        {"step", true, true, P3f(0.0f, 0.0f, 0.5f), P3f(5.2f, 0.0f, 0.5f), 27},
        // Stopped before it had gone 0.5: put at the target.
        {"step at the start", true, true, P3f(5.2f, 0.0f, 0.5f), P3f(10.0f, 0.0f, 0.5f), 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        // Boxes of the previous row would still be hit by the rays, so they leave the scene before
        // this row adds its own.
        for (const sgNodePtr& node : m_vBoxes)
            node->DetachFromParent();
        m_vBoxes.clear();
        if (row.m_bFloor)
            AddBox(P3f(5.0f, 0.0f, 0.0f), P3f(40.0f, 40.0f, 1.0f));
        if (row.m_bStep)
            AddBox(P3f(6.5f, 0.0f, 1.0f), P3f(2.0f, 40.0f, 3.0f));
        Me().SetPosition(row.m_vStart);
        StartGoto("<reference>me</reference><target>goal</target><speed>1</speed>");
        int frames = 0;
        while (Frame(0.2f, {}) == lenEBlocStatus_RUNNING && frames < 100)
        {
            ++frames;
            EXPECT_NEAR(row.m_bFloor ? 0.5f : 0.0f, Me().GetPosition().z, 1e-4f) << frames;
        }
        // The loop counts RUNNING frames only; the one added is the update that ended the bloc.
        EXPECT_EQ(row.m_iFrames, frames + 1);
        EXPECT_NEAR(row.m_vEnd.x, Me().GetPosition().x, 1e-3f);
        EXPECT_NEAR(row.m_vEnd.y, Me().GetPosition().y, 1e-3f);
        EXPECT_NEAR(row.m_vEnd.z, Me().GetPosition().z, 1e-3f);
    }
}
TEST_F(GotoBloc, AFailedPathSearchOnTheSceneEntityGivesTheStraightLine)
{
    // The scene plays on a building entity that has no walk network: the search fails.
    MakeAvatarWorld();
    m_Scene.SetEntity(m_vEntities.back().get());
    // With "1" the search is tried and fails, with "0" it is not wanted. Both must give the same
    // single segment of 10 along +X.
    for (const char* pathfind : {"1", "0"})
    {
        SCOPED_TRACE(pathfind);
        m_pWalker->SetPosition(P3f(0.0f, 0.0f, 0.0f));
        lenBloc_Goto* bloc = StartGoto(std::string("<reference>walker</reference><target>goal</target><speed>2</speed>"
                                                   "<isUsingPathfind>") +
                                       pathfind + "</isUsingPathfind>");
        ASSERT_NE(nullptr, bloc);
        EXPECT_EQ(lenEBlocStatus_RUNNING, Frame(0.25f, {m_pWalker}));
        EXPECT_TRUE(bloc->GetPath().empty());
        EXPECT_EQ(10.0f, bloc->GetSegmentLength());
        EXPECT_TRUE(bloc->GetSegmentDirection() == P3f(1.0f, 0.0f, 0.0f));
    }
    // The scene must let go of the entity before TearDown destroys it.
    m_Scene.SetEntity(nullptr);
}
TEST_F(GotoBloc, OnTheSceneBuildingsWalkwaysThePathIsFoundAndAStepCarriesOverShortSegments)
{
    MakeAvatarWorld();
    ceEntity* building = m_vEntities.back().get();
    // A local of the test body, so it is gone before TearDown destroys the building whose
    // component it was given.
    lenWalkNetwork network(building->GetComponent(26));
    m_Scene.SetEntity(building);
    m_pWalker->SetPosition(P3f(1.0f, 1.0f, 0.0f));
    m_pGoal->SetPosition(P3f(9.0f, 9.0f, 0.0f));
    lenBloc_Goto* bloc = StartGoto("<reference>walker</reference><target>goal</target><speed>8</speed>");
    ASSERT_NE(nullptr, bloc);
    // Two metres a frame: the first leg (to A, 1.41 long) is passed in the first frame and the
    // rest carries on along A-B.
    EXPECT_EQ(lenEBlocStatus_RUNNING, Frame(0.25f, {m_pWalker}));
    // The first leg from (1, 1) to A is 1.414 long. Of the 2 units of the frame 0.586 are left,
    // which is the x reached on A-B.
    const f32 rest = 2.0f - std::sqrt(2.0f);
    EXPECT_NEAR(rest, bloc->GetPathPosition().x, 1e-4f);
    EXPECT_NEAR(0.0f, bloc->GetPathPosition().y, 1e-4f);
    EXPECT_EQ(10.0f, bloc->GetSegmentLength());
    // What is left of the found path on A-B: B again (where B-C starts), C, then the target.
    ASSERT_EQ(3u, bloc->GetPath().size());
    EXPECT_TRUE(bloc->GetPath()[0] == P3f(10.0f, 0.0f, 0.0f));
    EXPECT_TRUE(bloc->GetPath()[1] == P3f(10.0f, 10.0f, 0.0f));
    EXPECT_TRUE(bloc->GetPath()[2] == P3f(9.0f, 9.0f, 0.0f));
    EXPECT_EQ(lenEBlocStatus_RUNNING, Frame(0.25f, {m_pWalker}));
    // The second frame stays on A-B and adds its full 2 units, ending at x = 2.586.
    EXPECT_NEAR(rest + 2.0f, m_pWalker->GetPosition().x, 1e-4f);
    // Two frames have already been run above, so the count goes on from there.
    int frames = 2;
    while (Frame(0.25f, {m_pWalker}) == lenEBlocStatus_RUNNING && frames < 100)
        ++frames;
    EXPECT_LT(frames, 100);
    EXPECT_TRUE(m_pWalker->GetPosition() == P3f(9.0f, 9.0f, 0.0f));
    m_Scene.SetEntity(nullptr);
}

TEST_F(GotoBloc, TheAvatarWalksItsGivenPathThenTheLastLegInsteadOfTheFoundPath)
{
    // With the city's network state and no nickname, "me" is the player's own avatar.
    snetNetworkManager netState;
    MakeAvatarWorld();
    ASSERT_EQ(m_pAvatar, m_pAvatars->GetLocalAvatar());
    ceEntity* building = m_vEntities.back().get();
    lenWalkNetwork network(building->GetComponent(26));
    m_Scene.SetEntity(building);
    m_pGoal->SetPosition(P3f(9.0f, 9.0f, 0.0f));
    struct Row
    {
        const char* m_szWhat;
        bool m_bGiven;
        std::vector<P3f> m_vLegEnds; // where each leg walked ends, in order
        int m_iFrames;               // updates until the bloc ends
    };
    const std::vector<P3f> given = {P3f(1.0f, 5.0f, 0.0f), P3f(6.0f, 5.0f, 0.0f)};
    // The row without a given path comes first, before SetGivenPath has been called on the avatar
    // that both rows share.
    const Row rows[] = {
        // Without one, the walkways of the building: A, B, C, then the target; 22.83 m at half
        // a metre a frame end in the 46th.
        {"no given path",
         false,
         {P3f(0.0f, 0.0f, 0.0f), P3f(10.0f, 0.0f, 0.0f), P3f(10.0f, 10.0f, 0.0f), P3f(9.0f, 9.0f, 0.0f)},
         46},
        // Legs of 4, 5 and 5: the run reaches the target's end exactly in the 28th frame and
        // passes it in the next.
        {"given path", true, {given[0], given[1], P3f(9.0f, 9.0f, 0.0f)}, 29},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        Me().SetPosition(P3f(1.0f, 1.0f, 0.0f));
        if (row.m_bGiven)
            m_pAvatar->SetGivenPath(given);
        ASSERT_EQ(row.m_bGiven, m_pAvatar->HasGivenPath());
        lenBloc_Goto* bloc = StartGoto("<reference>me</reference><target>goal</target><speed>2</speed>");
        ASSERT_NE(nullptr, bloc);
        std::vector<P3f> legEnds;
        int frames = 0;
        lenEBlocStatus status = lenEBlocStatus_RUNNING;
        // Unlike the loops of other tests this one counts the update that reports DONE, so the
        // count is compared with the expected number directly.
        while (status == lenEBlocStatus_RUNNING && frames < 200)
        {
            status = Frame(0.25f, {});
            ++frames;
            // The bloc exposes start, direction and length of the segment under way, so its end is
            // computed from them. A new end is noted only when it differs from the last one, so a
            // leg lasting many frames counts once, and so does a leg of no length such as B to B.
            const P3f end = bloc->GetSegmentStart() + bloc->GetSegmentDirection() * bloc->GetSegmentLength();
            if (legEnds.empty() || (legEnds.back() - end).Length() > 1e-4f)
                legEnds.push_back(end);
            // The avatar stands on the leg under way.
            const P3f along = Me().GetPosition() - bloc->GetSegmentStart();
            // The part of the avatar's offset that runs along the leg. What remains once it is
            // taken away is the distance from the line, which must be about 0, and the part itself
            // may not exceed the leg's length.
            const f32 run = along.Dot(bloc->GetSegmentDirection());
            EXPECT_NEAR(0.0f, (along - bloc->GetSegmentDirection() * run).Length(), 1e-3f) << frames;
            EXPECT_LE(run, bloc->GetSegmentLength() + 1e-3f) << frames;
        }
        EXPECT_EQ(lenEBlocStatus_DONE, status);
        EXPECT_EQ(row.m_iFrames, frames);
        // An ASSERT, because the loop below indexes both lists with the same i.
        ASSERT_EQ(row.m_vLegEnds.size(), legEnds.size());
        for (size_t i = 0; i < legEnds.size(); ++i)
            EXPECT_NEAR(0.0f, (row.m_vLegEnds[i] - legEnds[i]).Length(), 1e-4f) << i;
        EXPECT_NEAR(0.0f, (Me().GetPosition() - P3f(9.0f, 9.0f, 0.0f)).Length(), 1e-4f);
    }
    m_Scene.SetEntity(nullptr);
}
} // namespace
