// Actor nodes: the hierarchy set-up, time wrapping, starting and blending motions, root motion,
// height scale, events across a loop, skin binding with a missing bone, hiding, the stored form
// and the shared record.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "motActorMotion.h"
#include "motSequence.h"
#include "mshMesh.h"
#include "mshSkin.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "sgActionCtrl.h"
#include "sgActor.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"
#include "sgIActionPriority.h"
#include "sgMesh.h"
#include "sgNodeFactory.h"
#include "sgPropertyTestFixture.h"
#include "sgRenderContext.h"

namespace
{
// A motion whose one transform channel moves the bone from `from` at frame 0 to `to` at the
// last frame (30 frames a second).
sgActorMotionPtr ActorTestMotion(const char* bone, f32 frames, const P3f& from, const P3f& to)
{
    // The deleter pairs OX_DELETE with the OX_NEW beside it, so whichever holder lets the motion
    // go last frees it the way it was allocated.
    sgActorMotionPtr motion(OX_NEW(0) motActorMotion(), [](motActorMotion* p) { OX_DELETE(p); });
    // The factory is asked for the transform kind, which is what makes the unchecked cast on the
    // next line valid.
    motMotionPtr channel = motMotionFactory::Create(motEKind_TRANSFORM);
    auto& transform = static_cast<motTransformMotion&>(*channel);
    // The channel carries the bone's name because a motion finds its nodes by name: a channel
    // called "Tail" drives whichever node is called "Tail".
    transform.SetName(oxString(bone));
    transform.AddPositionKey(from, 0.f);
    // The last key sets the length: 45 frames at 30 a second make 1.5 s. With 0 frames both
    // position keys fall on time 0 and the motion has no duration.
    transform.AddPositionKey(to, frames);
    // One rotation key and one scale key hold the same value for the whole motion, so only the
    // position can differ between two sampled times.
    transform.AddRotationKey(mmQuat(), 0.f);
    transform.AddScaleKey(P3f(1.f, 1.f, 1.f), 0.f);
    motion->AddChannel(channel);
    motion->Finish();
    return motion;
}

// Events of one category recorded as "<time in frames>@<context>".
class ActorTestEvent : public motSeqEvent
{
public:
    // With no duration an event is a single instant, so it is either passed by an update or not,
    // and cannot be half way through.
    f32 GetDuration() const override { return 0.f; }
};

// Makes the events and tracks of a sequence and writes down what is fired, in order. A test sets
// m_pActor before it plays the motion and then compares m_vFired with the expected list, which
// checks the times, the order and the context in one go.
class ActorTestHandler : public motSeqEventHandler
{
public:
    motSeqEvent* CreateEvent(s32) override { return OX_NEW(0) ActorTestEvent(); }
    // The track is given this handler, which ties the events put on it to the HandleEvents below.
    motSeqTrack* CreateTrack() override { return OX_NEW(0) motSeqTrack(this); }
    void HandleEvents(void* context, const motSeqEventList& events) override
    {
        // The time is rounded to a whole frame so that float error does not reach the string: an
        // event at frame 15 gives "15@actor" when the context is the expected actor, and "15@?"
        // for another pointer.
        for (const motSeqEvent* e : events)
            m_vFired.push_back(std::to_string((int)std::lround(e->m_fTime)) + (context == m_pActor ? "@actor" : "@?"));
    }
    oxString GetCategory() const override { return oxString("ActorTest"); }

    // Used for comparing addresses only and never followed. While it is null, an event fired with
    // an actor as its context is recorded with "@?".
    const void* m_pActor = nullptr;
    std::vector<std::string> m_vFired;
};

// Fixture of the actor tests. It owns the graph engine and has helpers that build small
// hierarchies, skinned meshes and stored bytes. Nodes a test holds in local variables are let go
// before TearDown runs, thus before the fixture drops its engine.
class sgActorTest : public sgPropertyTest
{
protected:
    void SetUp() override
    {
        sgPropertyTest::SetUp();
        m_pEngine = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine());
    }
    void TearDown() override
    {
        // The engine is released before the base fixture is torn down, the reverse of the order in
        // SetUp.
        m_pEngine = sgGraphEnginePtr();
        sgPropertyTest::TearDown();
    }
    // Without a parent the node stays free, which is how the root of a graph is made before an
    // actor takes it over.
    static sgNodePtr Named(const char* name, const sgNodePtr& parent = sgNodePtr())
    {
        sgNodePtr node = sgNode::s_Create();
        node->SetName(name);
        if (parent)
            parent->AddChild(node);
        return node;
    }
    // An actor over a loaded graph "Hero": Bip01 -> Bip01 Pelvis, and a child mesh "Body".
    sgActorPtr SkeletonActor(sgNodePtr* pelvis = nullptr)
    {
        // Only the two bone nodes are created here. A test that needs a mesh adds it afterwards,
        // usually under the blending node. The pelvis is handed out on request, because a test
        // cannot otherwise hold on to it without walking down the hierarchy.
        sgNodePtr graph = Named("Hero");
        sgNodePtr bip = Named("Bip01", graph);
        sgNodePtr p = Named("Bip01 Pelvis", bip);
        if (pelvis)
            *pelvis = p;
        sgActorPtr actor = sgActor::s_Create();
        m_pEngine->AddToRoot(sgNodePtr(actor));
        actor->SetupHierarchy(graph, *m_pEngine);
        return actor;
    }
    // Each pair gives a bone's name and the height of its bind pose on z. The order of the pairs
    // becomes the order of the model's bones, which the binding test relies on when it looks at
    // slots and palette entries by index.
    static mshMeshPtr SkinnedMesh(const std::vector<std::pair<const char*, f32>>& bones)
    {
        mshMeshPtr mesh(new mshMesh());
        mshSkinMdl* model = OX_NEW(0) mshSkinMdl();
        for (const auto& [name, height] : bones)
        {
            mshBone bone;
            bone.m_Name = name;
            bone.m_Bind.SetTranslation(P3f(0.f, 0.f, height));
            model->m_vBones.push_back(bone);
        }
        mesh->SetSkinMdl(model);
        return mesh;
    }
    static std::vector<unsigned char> Stored(sgActor& actor)
    {
        oxStreamBin out;
        // The mode decides whether Serialize writes or reads, so it has to be set before the call.
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(actor.Serialize(out));
        // The bytes are copied out because the stream and its buffer end with this function.
        return std::vector<unsigned char>(out.GetBuffer(), out.GetBuffer() + out.GetSize());
    }

    sgGraphEnginePtr m_pEngine;
};

// Counts the assertion records whose condition and message both match exactly. Another assertion
// in the log does not add to the number, so a test can ask for precisely one report of a given
// bone.
size_t ActorCountAssert(const tfRecordingLog& log, const std::string& condition, const std::string& text)
{
    return log.CountIf([&](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sCondition == condition && r.m_sText == text;
    });
}
} // namespace

TEST_F(sgActorTest, SetupPutsTheFormerChildrenUnderTheBlendingNodeAndResolvingAgainNamesItTwice)
{
    sgNodePtr pelvis;
    sgActorPtr actor = SkeletonActor(&pelvis);
    EXPECT_STREQ("Hero_ACTOR", actor->GetName().c_str());
    // The graph node "Hero" is not in the new chain: only its name lives on, with the suffix, and
    // its child Bip01 now hangs under the blending node.
    ASSERT_EQ(1u, actor->GetNbChild());
    const sgNodePtr blending = actor->GetChild(0);
    EXPECT_STREQ("MotionBlendingNode", blending->GetName().c_str());
    EXPECT_EQ(blending, actor->GetMotionBlendingNode());
    ASSERT_EQ(1u, blending->GetNbChild());
    const sgNodePtr bip = blending->GetChild(0);
    EXPECT_EQ(bip.Get(), actor->GetBipRoot());
    EXPECT_EQ(pelvis, bip->GetChild(0));
    // Channel position (bit 2), and main bone and biped node from the marking.
    EXPECT_EQ(sgUserFlags::CHANNEL_POSITION | sgUserFlags::MAIN_BONE | sgUserFlags::BIPED_NODE, bip->GetUserFlags());
    // Key bones come parent first: the biped root, then the pelvis.
    ASSERT_EQ(2u, actor->GetKeyBones().size());
    EXPECT_EQ(bip, actor->GetKeyBones()[0]);
    EXPECT_EQ(pelvis, actor->GetKeyBones()[1]);

    // Resolving a second time keeps the structure as it was but appends the suffix to the name
    // again, so only the hierarchy part can be repeated without effect.
    actor->ResolveReferences(*m_pEngine, sgNodePtr(actor));
    EXPECT_STREQ("Hero_ACTOR_ACTOR", actor->GetName().c_str());
    // The existing blending node is kept: no second one.
    ASSERT_EQ(1u, actor->GetNbChild());
    EXPECT_EQ(blending, actor->GetChild(0));
    EXPECT_EQ(1u, blending->GetNbChild());
}

TEST_F(sgActorTest, WithoutBip01ThereIsNoBlendingNodeAndNoBlend)
{
    sgNodePtr graph = Named("Car");
    Named("Wheel", graph);
    sgActorPtr actor = sgActor::s_Create();
    m_pEngine->AddToRoot(sgNodePtr(actor));
    actor->SetupHierarchy(graph, *m_pEngine);
    EXPECT_EQ(nullptr, actor->GetBipRoot());
    ASSERT_EQ(1u, actor->GetNbChild());
    // With no biped root the graph's child sits directly under the actor, with no node between
    // them.
    EXPECT_STREQ("Wheel", actor->GetChild(0)->GetName().c_str());
    EXPECT_FALSE(actor->GetMotionBlendingNode());
    // A blend of 1 s is asked for on a motion that also lasts 1 s, so the 0 expected below does
    // not come from a short motion.
    actor->PlayMotion(ActorTestMotion("Wheel", 30.f, P3f(0, 0, 0), P3f(1, 0, 0)), E_OOR_LOOP, 0.f, 1.f, 0);
    EXPECT_EQ(0.f, actor->GetMainPlayer().m_fBlendDuration);
    EXPECT_FALSE(actor->IsRootMotionPending());
}

TEST_F(sgActorTest, WrapTimeFollowsTheOutOfRangeMode)
{
    struct Row
    {
        s32 mode;
        f32 duration, t, expected;
    };
    // A NaN fails every ordered comparison, so a duration check has to be written in a way that
    // also turns NaN down.
    const f32 nan = std::nanf("");
    // Worked for a duration of 2: ping-pong folds 2.5 back to 4 - 2.5 = 1.5, loop takes 3 to 1,
    // and hold clamps 3 to 2 and -1 to 0. The reverse modes wrap or clamp first and then count
    // from the end, so 2.5 loops to 0.5 and gives 1.5. An unknown mode, or a duration that is
    // zero, negative or NaN, returns the time as it came.
    const Row rows[] = {{E_OOR_PING_PONG, 2.f, 1.f, 1.f},
                        {E_OOR_PING_PONG, 2.f, 3.f, 1.f},
                        {E_OOR_PING_PONG, 2.f, 2.5f, 1.5f},
                        {E_OOR_PING_PONG, 2.f, 0.5f, 0.5f},
                        {E_OOR_LOOP, 2.f, 3.f, 1.f},
                        {E_OOR_LOOP, 2.f, 0.5f, 0.5f},
                        {E_OOR_HOLD, 2.f, 3.f, 2.f},
                        {E_OOR_HOLD, 2.f, -1.f, 0.f},
                        {E_OOR_LOOP_REVERSE, 2.f, 0.5f, 1.5f},
                        {E_OOR_LOOP_REVERSE, 2.f, 2.5f, 1.5f},
                        {E_OOR_HOLD_REVERSE, 2.f, 3.f, 0.f},
                        {E_OOR_HOLD_REVERSE, 2.f, 0.5f, 1.5f},
                        {7, 2.f, 3.f, 3.f},
                        {E_OOR_LOOP, 0.f, 3.f, 3.f},
                        {E_OOR_PING_PONG, nan, 3.f, 3.f},
                        {E_OOR_LOOP, -1.f, 3.f, 3.f}};
    for (const Row& row : rows)
        EXPECT_FLOAT_EQ(row.expected, sgWrapMotionTime(row.t, row.duration, row.mode))
            << "mode " << row.mode << " d " << row.duration << " t " << row.t;
    sgMotionPlayer player;
    EXPECT_EQ(5.f, player.WrapTime(5.f)); // no motion
}

TEST_F(sgActorTest, BlendsLastTheShorterOfTheDurationsWithSquareRootWeights)
{
    sgActorPtr actor = SkeletonActor();
    // The three motions stand still at x = 0, 10 and 20, so the bone's x shows the blend weight
    // directly, whatever time each motion is sampled at. Their lengths are 2 s, 1.5 s and 1 s.
    const sgActorMotionPtr stand = ActorTestMotion("Bip01", 60.f, P3f(0, 0, 0), P3f(0, 0, 0));
    const sgActorMotionPtr walk = ActorTestMotion("Bip01", 45.f, P3f(10, 0, 0), P3f(10, 0, 0));
    const sgActorMotionPtr run = ActorTestMotion("Bip01", 30.f, P3f(20, 0, 0), P3f(20, 0, 0));
    sgNode& bip = *actor->GetBipRoot();

    actor->PlayMotion(stand, E_OOR_LOOP, 0.f, 0.f, 0);
    // Update takes the time since the motion was started, not a step since the last call. That is
    // why the values passed below start again from small numbers after each PlayMotion.
    actor->Update(0.5f);
    EXPECT_FLOAT_EQ(0.f, bip.GetLocalTransform().m_Position.x);
    // Blend 2 on a motion of 1.5 s lasts 1.5 s.
    actor->PlayMotion(walk, E_OOR_LOOP, 0.f, 2.f, 0);
    EXPECT_FLOAT_EQ(1.5f, actor->GetMainPlayer().m_fBlendDuration);
    // The motion being left is kept together with the time it had reached, 0.5 s.
    EXPECT_EQ(stand, actor->GetMainPlayer().m_pPreviousMotion);
    EXPECT_FLOAT_EQ(0.5f, actor->GetMainPlayer().m_fPreviousTime);
    // Elapsed 0.375 of 1.5: factor 0.25, weight 0.5.
    actor->Update(0.375f);
    // The square root of 0.25 is 0.5, half way from 0 to 10. A linear weight would give 2.5.
    EXPECT_FLOAT_EQ(5.f, bip.GetLocalTransform().m_Position.x);
    // A second start during the blend takes the current motion as the previous one.
    actor->PlayMotion(run, E_OOR_LOOP, 0.f, 1.f, 0);
    // Only one previous motion is kept, so stand drops out at once. The new blend starts from
    // walk's own x of 10 and not from the mixed 5 that was last shown.
    EXPECT_EQ(walk, actor->GetMainPlayer().m_pPreviousMotion);
    EXPECT_FLOAT_EQ(0.375f, actor->GetMainPlayer().m_fPreviousTime);
    actor->Update(0.25f);
    // The blend lasts 1 s, so 0.25 s gives factor 0.25 and weight 0.5: 10 + 0.5 * 10 = 15.
    // Starting from the mixed pose would have given 12.5.
    EXPECT_FLOAT_EQ(15.f, bip.GetLocalTransform().m_Position.x);
    // After the blend the previous motion is let go and the new one alone applies.
    actor->Update(1.25f);
    EXPECT_FALSE(actor->GetMainPlayer().m_pPreviousMotion);
    EXPECT_FLOAT_EQ(20.f, bip.GetLocalTransform().m_Position.x);
}

TEST_F(sgActorTest, BlendFactorsNotAboveZeroOrNaNWeighNothing)
{
    sgActorPtr actor = SkeletonActor();
    const sgActorMotionPtr a = ActorTestMotion("Bip01", 30.f, P3f(0, 0, 0), P3f(0, 0, 0));
    const sgActorMotionPtr b = ActorTestMotion("Bip01", 30.f, P3f(8, 0, 0), P3f(8, 0, 0));
    struct Row
    {
        f32 factor, x;
    };
    // The first motion holds x = 0 and the second x = 8, so x is 8 times the weight: factor 0.25
    // weighs 0.5 and gives 4. The square root of -1 would be NaN and would spoil the position,
    // hence the rows with factors that must count as nothing.
    for (const Row& row : {Row{std::nanf(""), 0.f}, Row{-1.f, 0.f}, Row{0.f, 0.f}, Row{0.25f, 4.f}, Row{1.f, 8.f}})
    {
        // The blend is called directly with both motions and their times, without a started
        // player, so the factor is the only thing that varies.
        actor->BlendActorMotions(a, 0.f, b, 0.f, row.factor);
        EXPECT_FLOAT_EQ(row.x, actor->GetBipRoot()->GetLocalTransform().m_Position.x) << row.factor;
    }
}

TEST_F(sgActorTest, AnEmptyMotionStopsThePlayerAndLeavesTheHierarchy)
{
    sgActorPtr actor = SkeletonActor();
    actor->PlayMotion(ActorTestMotion("Bip01", 30.f, P3f(3, 0, 0), P3f(3, 0, 0)), E_OOR_LOOP, 0.f, 0.f, 0);
    // The pose is already there before any Update, so PlayMotion itself applies the motion at its
    // start time.
    ASSERT_FLOAT_EQ(3.f, actor->GetBipRoot()->GetLocalTransform().m_Position.x);
    actor->PlayMotion(sgActorMotionPtr(), E_OOR_LOOP, 0.f, 0.f, 0);
    EXPECT_FALSE(actor->GetMainPlayer().m_pMotion);
    EXPECT_FALSE(actor->GetMainPlayer().m_pPreviousMotion);
    // With no motion set, the update must leave the last pose alone: x stays at 3 and does not
    // fall back to the origin.
    actor->Update(0.5f);
    EXPECT_FLOAT_EQ(3.f, actor->GetBipRoot()->GetLocalTransform().m_Position.x);
}

TEST_F(sgActorTest, RootMotionMovesTheActorOrOnlyResetsTheBlendingNode)
{
    struct Row
    {
        bool apply;
        P3f actorPosition;
    };
    // Both rows play the same motion and must report the same displacement. They differ only in
    // whether the actor itself takes the travel over.
    for (const Row& row : {Row{true, P3f(2, 0, 0)}, Row{false, P3f(0, 0, 0)}})
    {
        SCOPED_TRACE(row.apply ? "apply" : "keep");
        sgActorPtr actor = SkeletonActor();
        // Root motion is switched on before the motion starts, because it is the start that makes
        // the extraction pending and works out the root offset.
        actor->SetRootMotion(true);
        actor->PlayMotion(ActorTestMotion("Bip01", 30.f, P3f(0, 0, 0), P3f(4, 0, 0)), E_OOR_LOOP, 0.f, 0.f, 0);
        EXPECT_TRUE(actor->IsRootMotionPending());
        // The key bones' box (0.1 about each bone) puts the root centre 0.1 under the root.
        EXPECT_NEAR(-0.1f, actor->GetRootOffset().z, 1e-6f);
        // Both bones lie at the origin, so their box reaches from -0.1 to 0.1 on z. The blending
        // node is raised by the opposite of the offset.
        EXPECT_NEAR(0.1f, actor->GetMotionBlendingNode()->GetLocalTransform().m_Position.z, 1e-6f);
        actor->Update(0.5f);
        P3f displacement;
        actor->ExtractRootMotion(displacement, row.apply);
        // Half a second is frame 15 of 30, half way from x = 0 to 4, so the travel is 2. The 0.1
        // by which the blending node was raised must not show up as travel on z.
        EXPECT_NEAR(2.f, displacement.x, 1e-5f);
        EXPECT_NEAR(0.f, displacement.z, 1e-5f);
        EXPECT_NEAR(row.actorPosition.x, actor->GetLocalTransform().m_Position.x, 1e-5f);
        // The blending node returns to the origin in both cases. If it kept the 2 units after the
        // actor had moved by them, the travel would be seen twice.
        EXPECT_EQ(P3f(0, 0, 0), actor->GetMotionBlendingNode()->GetLocalTransform().m_Position);
        EXPECT_FALSE(actor->IsRootMotionPending());
    }
    sgActorPtr off = SkeletonActor();
    // Starts as ones so that the zeros below prove the call writes the result even when there is
    // nothing to extract.
    P3f displacement(1, 1, 1);
    off->ExtractRootMotion(displacement, true);
    EXPECT_EQ(P3f(0, 0, 0), displacement);
}

TEST_F(sgActorTest, HeightScaleComesFromTheMeshAndTheMotionReferenceSizes)
{
    struct Row
    {
        f32 motionSize, expected;
    };
    // The mesh size over the motion size gives the scale: 1.8 / 0.9 = 2. A motion size of 0 gives
    // 1 and is never divided by, and a negative size is answered with -1.
    for (const Row& row : {Row{-1.f, -1.f}, Row{0.f, 1.f}, Row{0.9f, 2.f}})
    {
        sgActorPtr actor = SkeletonActor();
        sgMeshPtr body = sgMesh::s_Create();
        body->SetMesh(oxString("body"), SkinnedMesh({{"Bip01", 1.8f}}));
        actor->GetMotionBlendingNode()->AddChild(sgNodePtr(body));
        const sgActorMotionPtr motion = ActorTestMotion("Bip01", 30.f, P3f(0, 0, 0), P3f(0, 0, 0));
        motion->SetValue(3, row.motionSize);
        // The last argument is the same index 3 under which the reference size was stored on the
        // motion. The actor keeps it as its biped index.
        actor->PlayMotion(motion, E_OOR_LOOP, 0.f, 0.f, 3);
        EXPECT_FLOAT_EQ(row.expected, actor->GetHeightScale()) << row.motionSize;
        EXPECT_EQ(3u, actor->GetBipIndex());
    }
}

TEST_F(sgActorTest, EventsFireInOrderAcrossALoopWithTheActorAsContext)
{
    sgActorPtr actor = SkeletonActor();
    // 18 frames last 0.6 s, with the events at 0.1 s (frame 3) and 0.5 s (frame 15).
    const sgActorMotionPtr motion = ActorTestMotion("Bip01", 18.f, P3f(0, 0, 0), P3f(0, 0, 0));
    ActorTestHandler handler;
    handler.m_pActor = actor.Get();
    motSequence* sequence = OX_NEW(0) motSequence();
    motSeqTrack* track = handler.CreateTrack();
    for (f32 frame : {3.f, 15.f})
    {
        motSeqEvent* event = handler.CreateEvent(0);
        event->m_fTime = frame;
        track->AddEvent(event);
    }
    sequence->AddTrack(track);
    motion->SetSequence(sequence);
    // Counted through the callback's user pointer, as a lambda without captures cannot reach a
    // local variable.
    u32 stepsBack = 0;
    actor->PlayMotion(motion, E_OOR_LOOP, 0.f, 0.f, 0);
    actor->GetMainPlayer().SetCallback(
        0, [](u32, sgActor&, motActorMotion*, s32, f32, f32, f32, void* user) { ++*static_cast<u32*>(user); },
        &stepsBack);
    actor->Update(0.3f);
    EXPECT_EQ((std::vector<std::string>{"3@actor"}), handler.m_vFired);
    actor->Update(0.8f); // wraps to 0.2: the rest of the loop, then its start
    // The time goes from 0.3 to the end at 0.6, passing frame 15, and then from 0 to 0.2, passing
    // frame 3 again. Treating the wrap as one plain range from 0.3 to 0.2 would lose both events.
    EXPECT_EQ((std::vector<std::string>{"3@actor", "15@actor", "3@actor"}), handler.m_vFired);
    // Of the two updates only the second moved the time backwards, from 0.3 to 0.2.
    EXPECT_EQ(1u, stepsBack);
}

TEST_F(sgActorTest, NodesAttachedOrRenamedAfterTheStartTakeTheirChannels)
{
    sgActorPtr actor = SkeletonActor();
    const sgActorMotionPtr motion = ActorTestMotion("Tail", 30.f, P3f(6, 0, 0), P3f(6, 0, 0));
    // No node is called "Tail" yet, so the channel has nothing to move when the motion starts.
    actor->PlayMotion(motion, E_OOR_LOOP, 0.f, 0.f, 0);
    sgNodePtr tail = Named("Tail", sgNodePtr(actor->GetBipRoot()));
    actor->Update(0.5f);
    EXPECT_FLOAT_EQ(6.f, tail->GetLocalTransform().m_Position.x);
    sgNodePtr other = Named("Other", sgNodePtr(actor->GetBipRoot()));
    actor->Update(0.6f);
    EXPECT_FLOAT_EQ(0.f, other->GetLocalTransform().m_Position.x);
    // From here two attached nodes carry the name. The renamed one must take the channel although
    // the first still has it, so a change of name has to renew the match just as attaching does.
    other->SetName("Tail");
    actor->Update(0.7f);
    EXPECT_FLOAT_EQ(6.f, other->GetLocalTransform().m_Position.x);
    // A detached node is no longer moved.
    tail->DetachFromParent();
    // With x put back to 0, one more write by the motion would be seen, since the channel would
    // set it to 6.
    tail->SetLocalTransform(P3f(0, 0, 0), mmQuat(), P3f(1, 1, 1));
    actor->Update(0.8f);
    EXPECT_FLOAT_EQ(0.f, tail->GetLocalTransform().m_Position.x);
}

TEST_F(sgActorTest, AMotionOfDurationZeroIsNeverAdvanced)
{
    sgActorPtr actor = SkeletonActor();
    // Both position keys are at time 0. The update must leave the counters at exactly 0, as there
    // is no length to wrap a time into.
    actor->PlayMotion(ActorTestMotion("Bip01", 0.f, P3f(5, 0, 0), P3f(5, 0, 0)), E_OOR_LOOP, 0.f, 0.f, 0);
    actor->Update(2.f);
    EXPECT_EQ(0.f, actor->GetMainPlayer().m_fElapsed);
    EXPECT_EQ(0.f, actor->GetMainPlayer().m_fTime);
}

TEST_F(sgActorTest, AMissingBoneBindsTheOthersAndStaysInBindPose)
{
    sgNodePtr graph = Named("Hero");
    sgNodePtr bip = Named("Bip01", graph);
    // The hand is a graphic while Bip01 is a plain node, so the same binding covers both kinds of
    // bone.
    sgGraphicPtr hand = sgGraphic::s_Create();
    hand->SetName("Bip01 R Hand");
    bip->AddChild(sgNodePtr(hand));
    sgMeshPtr body = sgMesh::s_Create();
    // "Bip01 Tail" has no node in the graph and is placed between two bones that do, so a binding
    // that stopped at the first missing bone would leave the hand unbound.
    body->SetMesh(oxString("body"), SkinnedMesh({{"Bip01", 1.f}, {"Bip01 Tail", 2.f}, {"Bip01 R Hand", 3.f}}));
    graph->AddChild(sgNodePtr(body));
    sgActorPtr actor = sgActor::s_Create();
    m_pEngine->AddToRoot(sgNodePtr(actor));
    actor->SetupHierarchy(graph, *m_pEngine);

    EXPECT_EQ(1u, ActorCountAssert(m_Log, "pBone", "Could not find bone 'Bip01 Tail' under 'Bip01'."));
    const oxVector<sgNodePtr>& slots = body->GetSkinBones();
    // The slots follow the order of the mesh's bones, and the missing bone keeps an empty one.
    // Closing the gap would move the hand to index 1 and give its vertices the wrong matrix.
    ASSERT_EQ(3u, slots.size());
    EXPECT_EQ(bip, slots[0]);
    EXPECT_FALSE(slots[1]);
    EXPECT_EQ(sgNodePtr(hand), slots[2]);
    // A graphic bone is hidden by the binding.
    EXPECT_TRUE(hand->IsHidden());
    EXPECT_TRUE(body->IsSkinInitialized());
    oxVector<sgNodePtr> bones;
    actor->GetSkinBones(bones);
    // Unlike the mesh's slots, the actor's list holds only the nodes that were found: two out of
    // three.
    EXPECT_EQ(2u, bones.size());

    // The missing bone's palette entry is the bind pose; the report comes once per mesh.
    m_Log.Clear();
    // Skinning is updated twice and may report only once, otherwise a mesh with a missing bone
    // would write to the log at every update.
    for (int i = 0; i < 2; ++i)
        body->UpdateSkinning();
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    const mshSkinInstance& instance = *body->GetMesh()->GetSkin()->GetInstance();
    ASSERT_EQ(3u, instance.m_vPalette.size());
    EXPECT_TRUE(instance.m_vPalette[1].IsIdentity());
    EXPECT_EQ(nullptr, instance.m_pBoneSource);
}

TEST_F(sgActorTest, SetHiddenHidesTheSubtreeOnlyWhenTheStateChanges)
{
    sgActorPtr actor = SkeletonActor();
    sgGraphicPtr prop = sgGraphic::s_Create();
    // The prop hangs below a plain node, so hiding has to pass through nodes that are not graphics
    // to reach it.
    sgNodePtr holder = Named("Holder", actor->GetMotionBlendingNode());
    holder->AddChild(sgNodePtr(prop));
    actor->SetHidden(true);
    EXPECT_TRUE(actor->IsHidden());
    EXPECT_TRUE(prop->IsHidden());
    // Showing the prop by hand while the actor is hidden makes a second walk over the subtree
    // visible, because that walk would hide it again.
    prop->SetHidden(false);
    actor->SetHidden(true); // no change: the subtree is left alone
    EXPECT_FALSE(prop->IsHidden());
    actor->SetHidden(false);
    EXPECT_FALSE(actor->IsHidden());
    EXPECT_FALSE(prop->IsHidden());
}

TEST_F(sgActorTest, ThePayloadReadsBackToTheSameBytesAndACutOneIsRefused)
{
    sgActorPtr actor = sgActor::s_Create();
    actor->SetName("Walker");
    // Every value set here differs from what a fresh actor is expected to hold, so a field that
    // was not stored would come back changed.
    actor->SetSetting(7);
    actor->SetRootMotion(true);
    actor->SetShadowCast(true);
    actor->SetBoundingBox(mmAABB(P3f(-1, -2, -3), P3f(1, 2, 3)));
    const std::vector<unsigned char> bytes = Stored(*actor);

    oxStreamBin in;
    in.CopyFromBuffer(bytes.data(), (u32)bytes.size());
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    sgActorPtr back = sgActor::s_Create();
    ASSERT_TRUE(back->Serialize(in));
    EXPECT_EQ(7u, back->GetSetting());
    EXPECT_TRUE(back->IsRootMotion());
    // The switch for root motion is stored, but a pending extraction is not: it belongs to a
    // motion being played, and none is.
    EXPECT_FALSE(back->IsRootMotionPending());
    EXPECT_TRUE(back->IsShadowCast());
    EXPECT_STREQ("Walker", back->GetName().c_str());
    // Writing the copy out again also covers what is not asked one by one, such as the bounding
    // box.
    EXPECT_EQ(bytes, Stored(*back));

    oxStreamBin cut;
    // Losing the last 3 bytes lets the read begin normally and run out only near the end, after
    // earlier values have been readable.
    cut.CopyFromBuffer(bytes.data(), (u32)bytes.size() - 3);
    cut.SetSerializeMode(oxStreamIO::E_IO_READ);
    sgActorPtr refused = sgActor::s_Create();
    EXPECT_FALSE(refused->Serialize(cut));
    // The setting is 1 and not the stored 7, and root motion is off: the values read before the
    // failure were not taken over.
    EXPECT_EQ(1u, refused->GetSetting());
    EXPECT_FALSE(refused->IsRootMotion());
}

TEST_F(sgActorTest, ActorsWithoutARecordShareOneEmptyRecord)
{
    sgActorPtr a = sgActor::s_Create();
    sgActorPtr b = sgActor::s_Create();
    // Addresses are compared, not contents: both actors must answer with the very same empty
    // record, not with two equal ones.
    EXPECT_EQ(&a->GetSharedRecord(), &b->GetSharedRecord());
    EXPECT_TRUE(a->GetSharedRecord().m_vRecords.empty());
    sgActorSharedRecordPtr own(OX_NEW(20) sgActorSharedRecord());
    b->SetSharedRecord(own);
    EXPECT_EQ(own.Get(), &b->GetSharedRecord());
    // Giving one actor its own record leaves the other on the common empty one.
    EXPECT_NE(&a->GetSharedRecord(), &b->GetSharedRecord());
}

TEST_F(sgActorTest, TheActorKindIsCompatibleWithGraphicsAndMadeByTheFactory)
{
    sgNodePtr made = m_pEngine->GetNodeFactory().Create(sgEObjectClassID_ACTOR);
    ASSERT_TRUE(made);
    oxString type;
    EXPECT_STREQ("sgActor", made->GetTypeName(type).c_str());
    struct Row
    {
        u32 id;
        bool compatible;
    };
    for (const Row& row : {Row{9, true}, Row{4, true}, Row{2, false}, Row{5, false}})
        EXPECT_EQ(row.compatible, made->IsClassCompatible(row.id)) << row.id;
}

namespace
{
// Counts the animate hook.
class ActorTestAnimated : public sgActor
{
public:
    void AnimateHook() override { ++m_uAnimated; }
    u32 m_uAnimated = 0;
};
} // namespace

TEST_F(sgActorTest, TheActorHandlersSkipHiddenActorsAndTestTheirSphere)
{
    oxRefPtr<ActorTestAnimated> actor(OX_NEW(20) ActorTestAnimated());
    actor->SetBoundingSphere(P3f(0.f, 0.f, 0.f), 1.f);
    // The distances below are expected without this bias; adding it would turn the 3 into 103.
    actor->SetSortBias(100.f);
    actor->SetLocalTransform(P3f(0.f, 0.f, 0.5f), mmQuat(), P3f(1.f, 1.f, 1.f));
    const sgNodePtr node(actor);
    const sgActionCtrl& ctrl = *m_pEngine->GetActionCtrl();
    sgIActionPriority& cull = *ctrl.GetCullAction();
    sgIActionPriority& distance = *ctrl.GetDistanceAction();
    sgCullContext context;
    // With identity matrices the frustum is the clip volume itself, so a unit sphere at x = 9 lies
    // well outside and one at the origin of x inside.
    context.SetMatrices(mmMatrix44(true), mmMatrix44(true));
    // The action keeps a pointer to this local context, which is why it is set back to null at the
    // end of the test.
    cull.SetParam(&context);
    distance.SetCameraPosition(P3f(0.f, 0.f, -2.5f));
    struct Row
    {
        const char* what;
        bool hidden, frustum;
        P3f position;
        f32 cullPriority, distancePriority;
        bool rendered;
    };
    // From the camera at z = -2.5 to z = 0.5 the distance is 3; nine units to the side it is the
    // root of 81 + 9. An actor that is refused gets -1 from both actions.
    const Row rows[] = {{"hidden", true, true, P3f(0, 0, 0.5f), -1.f, -1.f, false},
                        {"in the frustum", false, true, P3f(0, 0, 0.5f), FLT_MAX, 3.f, true},
                        {"outside the frustum", false, true, P3f(9, 0, 0.5f), -1.f, -1.f, false},
                        {"outside, culling off", false, false, P3f(9, 0, 0.5f), FLT_MAX, std::sqrt(81.f + 9.f), true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        actor->SetHidden(row.hidden);
        actor->SetLocalTransform(row.position, mmQuat(), P3f(1.f, 1.f, 1.f));
        context.m_bFrustumCulling = row.frustum;
        f32 priority = 0.f;
        // The return value only says whether to go on to the children. Whether the actor itself
        // was taken is told by the priority and by its visible flag.
        EXPECT_FALSE(cull.VisitWithPriority(priority, node)); // no graphic below: no descent
        EXPECT_EQ(row.cullPriority, priority);
        EXPECT_EQ(row.cullPriority > 0.f, actor->IsVisible());
        EXPECT_FALSE(context.m_bTransparent);
        priority = 0.f;
        // The cull must run first. The last two rows share one position and differ only in the
        // cull context, yet one gets -1 and the other a distance, so this action and the render
        // handler depend on what the cull left on the actor.
        EXPECT_EQ(row.rendered, distance.VisitWithPriority(priority, node));
        EXPECT_FLOAT_EQ(row.distancePriority, priority);
        sgRenderContext render;
        EXPECT_EQ(row.rendered, ctrl.GetAction(sgEAction_RENDER)->GetHandler(9)(node, &render, *ctrl.GetAction(7)));
        const u32 before = actor->m_uAnimated;
        // The handler answers true even for a hidden actor and only leaves out the hook. An actor
        // outside the frustum is still animated.
        EXPECT_TRUE(ctrl.GetAction(sgEAction_ANIMATE)->GetHandler(9)(node, nullptr, *ctrl.GetAction(5)));
        EXPECT_EQ(before + (row.hidden ? 0u : 1u), actor->m_uAnimated);
    }
    cull.SetParam(nullptr);
}

TEST_F(sgActorTest, PickingDescendsOnlyIntoActorsTheRayPassesNear)
{
    sgActorPtr actor = sgActor::s_Create();
    // The sphere is given in the actor's own space. With the transform on the next line it has its
    // centre at x = 5 and a radius of 1.
    actor->SetBoundingSphere(P3f(0.f, 0.f, 0.f), 1.f);
    actor->SetLocalTransform(P3f(5.f, 0.f, 0.f), mmQuat(), P3f(1.f, 1.f, 1.f));
    const sgActionHandler pick = m_pEngine->GetActionCtrl()->GetAction(sgEAction_PICK)->GetHandler(9);
    struct Row
    {
        const char* what;
        P3f origin, direction;
        bool hidden, descends;
    };
    // A ray passing at 0.9 is inside the radius of 1 and one at 1.1 is not. The first direction
    // has length 2, so the test must not rely on a unit vector, and a sphere behind the origin
    // does not count.
    const Row rows[] = {{"through the centre", P3f(0, 0, 0), P3f(2, 0, 0), false, true},
                        {"passing at 0.9", P3f(0, 0.9f, 0), P3f(1, 0, 0), false, true},
                        {"passing at 1.1", P3f(0, 1.1f, 0), P3f(1, 0, 0), false, false},
                        {"pointing away", P3f(0, 0, 0), P3f(-1, 0, 0), false, false},
                        {"hidden", P3f(0, 0, 0), P3f(1, 0, 0), true, false}};
    for (const Row& row : rows)
    {
        actor->SetHidden(row.hidden);
        sgPickRequest request;
        request.m_Origin = row.origin;
        request.m_Direction = row.direction;
        oxVector<sgPickHit> hits;
        sgPickParam param{&request, &hits};
        EXPECT_EQ(row.descends, pick(sgNodePtr(actor), &param, *m_pEngine->GetActionCtrl()->GetAction(14))) << row.what;
        // The actor is only a gate for the nodes below it and adds no hit of its own, even when
        // the ray goes through its centre.
        EXPECT_TRUE(hits.empty());
    }
}

TEST_F(sgActorTest, PrepareAnswersWhetherEveryMeshBelowHasItsMesh)
{
    sgActorPtr actor = SkeletonActor();
    // With no mesh below there is nothing to wait for, so the answer is true.
    EXPECT_TRUE(actor->Prepare(*m_pEngine));
    sgMeshPtr full = sgMesh::s_Create();
    // The mesh object has no content. It is enough that one is set.
    full->SetMesh(oxString("full"), mshMeshPtr(new mshMesh()));
    actor->GetMotionBlendingNode()->AddChild(sgNodePtr(full));
    EXPECT_TRUE(actor->Prepare(*m_pEngine));
    sgMeshPtr empty = sgMesh::s_Create();
    // The node without a mesh sits one level deeper, so the answer has to come from the whole
    // subtree and not just from direct children.
    Named("Holder", actor->GetMotionBlendingNode())->AddChild(sgNodePtr(empty));
    EXPECT_FALSE(actor->Prepare(*m_pEngine));
    mmTransform placed;
    placed.m_Position = P3f(1.f, 2.f, 3.f);
    placed.m_Scale = P3f(2.f, 2.f, 2.f);
    actor->SetTransform(placed);
    EXPECT_EQ(placed, actor->GetLocalTransform());
    // The actor is directly under the root, so its world position equals the local one. Its own
    // scale of 2 does not touch it.
    EXPECT_EQ(P3f(1.f, 2.f, 3.f), actor->GetWorldPosition());
}
