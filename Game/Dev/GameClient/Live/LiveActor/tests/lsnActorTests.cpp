// The actor base by numbers: its stage steps, the transform setters with their wrap rule, the
// once-a-frame post-transform pass (over display objects that record or throw), the class family
// test and the prototype checks of every class, and the Lua table on the script manager's state.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

extern "C"
{
#include <lua.h>
}

#include "LuaPlus.h"
#include "TestSupport/tfFieldEnd.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cglTimeDesc.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "dlActor.h"
#include "lsnActor.h"
#include "lsnActorAvatar.h"
#include "lsnActorParticleEmitter.h"
#include "lsnActorPedestrian.h"
#include "lsnActorSaynete.h"
#include "lsnActorSoundEmitter.h"
#include "lsnActorStatic.h"
#include "lsnActorVehicle.h"
#include "lsnActorWayPoint.h"
#include "lsnSayneteManager.h"
#include "mmAABB.h"
#include "mmMatrix44.h"
#include "mmQuat.h"

namespace
{
const f32 kPi = 3.14159265f;

// Reaches what the actor's own steps keep: its display object and its transform-follow flag.
class ActorProbe : public lsnActor
{
public:
    ActorProbe() : lsnActor(lsnEActorClass_STATIC) {}
    // What the actor's Init takes from its display collection.
    void ShowWith(dlActor* display) { m_pDisplayObject = display; }
    void SetFollow(bool follow) { m_bFollowTransform = follow; }
};

// A display object that keeps every transform it is handed.
class RecordingDisplay : public dlActor
{
public:
    void SetTransform(const mmTransform& transform) override { m_vReceived.push_back(transform); }
    std::vector<mmTransform> m_vReceived;
};

// A display object whose transform update fails.
class FailingDisplay : public dlActor
{
public:
    void SetTransform(const mmTransform&) override { throw std::runtime_error("no node to move"); }
};

void ExpectNear(const P3f& expected, const P3f& actual, f32 tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// The same rotation, whichever sign the quaternion carries.
void ExpectSameRotation(const mmQuat& expected, const mmQuat& actual)
{
    const f32 dot = expected.x * actual.x + expected.y * actual.y + expected.z * actual.z + expected.w * actual.w;
    EXPECT_NEAR(1.0f, std::fabs(dot), 1e-5f);
}

class LiveActorBasics : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        m_pScripts = csScriptManager::s_CreateInstance();
        ASSERT_NE(nullptr, m_pScripts);
        ASSERT_NE(nullptr, m_pScripts->GetLuaState());
        ASSERT_TRUE(m_pScripts->GetLuaState()->DoString("actor = { Kind = function(self) return 'actor' end }"));
        // The saynete manager's Init makes the post-transform list.
        m_pSaynetes = std::make_unique<lsnSayneteManager>();
        ASSERT_TRUE(m_pSaynetes->Init());
        ASSERT_NE(nullptr, lsnActor::s_GetTransformActors());
        EXPECT_LE((size_t)lsnSayneteManager::s_uTransformActorsRoom, lsnActor::s_GetTransformActors()->capacity());
        m_oLog.Clear();
    }
    void TearDown() override
    {
        if (m_pSaynetes)
            m_pSaynetes->Exit();
        m_pSaynetes.reset();
        EXPECT_EQ(nullptr, lsnActor::s_GetTransformActors());
        csScriptManager::s_DestroyInstance();
    }

    static size_t Listed() { return lsnActor::s_GetTransformActors()->size(); }
    static void PostProcess() { lsnActor::s_PostProcess(cglTimeDesc()); }
    // The number the table holds under the name.
    static double Field(const lsnActor& actor, const char* name)
    {
        return actor.GetScriptTable() ? actor.GetScriptTable()->GetByName(name).GetNumber() : -1.0;
    }
    static void SetField(const lsnActor& actor, const char* name, double value)
    {
        actor.GetScriptTable()->SetNumber(name, value);
    }
    bool Lua(const char* code) { return m_pScripts->GetLuaState()->DoString(code); }
    std::string LuaText(const char* global)
    {
        lua_State* L = m_pScripts->GetLuaState()->GetCState();
        lua_getglobal(L, global);
        const char* text = lua_tostring(L, -1);
        const std::string out = text ? text : "(nil)";
        lua_pop(L, 1);
        return out;
    }

    tfRecordingLog m_oLog;
    csScriptManager* m_pScripts = nullptr;
    std::unique_ptr<lsnSayneteManager> m_pSaynetes;
};
} // namespace

TEST_F(LiveActorBasics, TheBaseIsOfNoClassAndStartsLikeAStagedObject)
{
    lsnActor actor(lsnEActorClass_STATIC);
    for (s32 value = lsnEActorClass_UNDEFINED; value < lsnEActorClass_COUNT; ++value)
        EXPECT_FALSE(actor.IsKindOf((lsnEActorClass)value)) << value;
    EXPECT_EQ(lsnEActorClass_STATIC, actor.GetActorClass());
    EXPECT_EQ(P3f(0.0f, 0.0f, 0.0f), actor.GetPosition());
    EXPECT_EQ(P3f(0.0f, 0.0f, 0.0f), actor.GetRotation());
    EXPECT_EQ(P3f(1.0f, 1.0f, 1.0f), actor.GetScale());
    EXPECT_TRUE(actor.IsFollowingTransform());
    EXPECT_EQ(-1, actor.GetPoolIndex());
    EXPECT_EQ(nullptr, actor.GetParent());
    EXPECT_TRUE(actor.GetBehaviour().expired());

    ASSERT_TRUE(actor.Init());
    EXPECT_EQ(nullptr, actor.GetDisplayObject()); // no prototype: nothing to draw
    EXPECT_TRUE(actor.Start());
    EXPECT_EQ(clSimpleton::EState_STAGE2, actor.GetInternalState());
    EXPECT_TRUE(m_oLog.m_Records.empty());
    // Started twice: reported, and the actor stays running.
    EXPECT_TRUE(actor.Start());
    EXPECT_EQ(clSimpleton::EState_STAGE2, actor.GetInternalState());
    EXPECT_TRUE(
        m_oLog.Has(oxLogType_ASSERT, "wrong/corrupted internal state.", "( EState_STAGE1 == m_eInternalState)"));
    actor.Shutdown();
    actor.Destroy();

    // An actor of no class is reported and built all the same.
    m_oLog.Clear();
    lsnActor undefined(lsnEActorClass_UNDEFINED);
    EXPECT_TRUE(m_oLog.Has(oxLogType_ASSERT, "Corruption!", "( lsnEActorClass_UNDEFINED != _eClass)"));
    EXPECT_EQ(lsnEActorClass_UNDEFINED, undefined.GetActorClass());
}

// Position twice and rotation once in a frame: listed once, applied once with the last values
// (translation x rotation x scale as one transform), the list empty after.
TEST_F(LiveActorBasics, ChangesOfAFrameAreListedOnceAndAppliedOnceWithTheLastValues)
{
    RecordingDisplay display;
    ActorProbe actor;
    actor.ShowWith(&display);
    actor.SetPosition(P3f(1.0f, 2.0f, 3.0f));
    actor.SetPosition(P3f(4.0f, -5.0f, 6.0f));
    actor.SetRotation(P3f(0.0f, 0.0f, kPi / 2.0f));
    EXPECT_EQ(1u, Listed());
    EXPECT_EQ((u32)(lsnActor::E_CHANGE_POSITION | lsnActor::E_CHANGE_ROTATION), actor.GetPostTransformBits());
    EXPECT_TRUE(display.m_vReceived.empty()); // nothing reaches the display before the pass

    PostProcess();
    ASSERT_EQ(1u, display.m_vReceived.size());
    const mmTransform& sent = display.m_vReceived[0];
    ExpectNear(P3f(4.0f, -5.0f, 6.0f), sent.m_Position);
    ExpectNear(P3f(1.0f, 1.0f, 1.0f), sent.m_Scale);
    ExpectSameRotation(mmQuat(0.0f, 0.0f, std::sin(kPi / 4.0f), std::cos(kPi / 4.0f)), sent.m_Rotation);
    EXPECT_EQ(0u, Listed());
    EXPECT_EQ(0u, actor.GetPostTransformBits());
    // The Lua dirty bits wait for UpdateLua.
    EXPECT_EQ((u32)(lsnActor::E_CHANGE_POSITION | lsnActor::E_CHANGE_ROTATION), actor.GetLuaDirtyBits());

    // The next frame without change sends nothing.
    PostProcess();
    EXPECT_EQ(1u, display.m_vReceived.size());
    actor.ShowWith(nullptr);
}

// The world transform built from the three parts, as numbers: the point (1, 0, 0) is scaled,
// turned about Y, then about the negated X angle, then about Z, and moved.
TEST_F(LiveActorBasics, TheWorldTransformIsTranslationRotationAndScale)
{
    const struct
    {
        const char* m_szName;
        P3f m_vPosition, m_vRotation, m_vScale;
        P3f m_vMoved; // where the world transform takes the point (1, 0, 0)
    } rows[] = {
        {"translate", P3f(1.0f, 1.0f, 1.0f), P3f(0.0f, 0.0f, 0.0f), P3f(1.0f, 1.0f, 1.0f), P3f(2.0f, 1.0f, 1.0f)},
        {"quarter turn about Z", P3f(0.0f, 0.0f, 0.0f), P3f(0.0f, 0.0f, kPi / 2.0f), P3f(1.0f, 1.0f, 1.0f),
         P3f(0.0f, 1.0f, 0.0f)},
        {"quarter turn about Y", P3f(0.0f, 0.0f, 0.0f), P3f(0.0f, kPi / 2.0f, 0.0f), P3f(1.0f, 1.0f, 1.0f),
         P3f(0.0f, 0.0f, -1.0f)},
        {"Y before Z", P3f(0.0f, 0.0f, 0.0f), P3f(0.0f, kPi / 2.0f, kPi / 2.0f), P3f(1.0f, 1.0f, 1.0f),
         P3f(0.0f, 0.0f, -1.0f)},
        {"scale before the turn", P3f(0.0f, 0.0f, 5.0f), P3f(0.0f, 0.0f, kPi / 2.0f), P3f(3.0f, 1.0f, 1.0f),
         P3f(0.0f, 3.0f, 5.0f)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        ActorProbe actor;
        actor.Translate(row.m_vPosition);
        actor.Rotate(row.m_vRotation);
        actor.AddScale(row.m_vScale - P3f(1.0f, 1.0f, 1.0f));
        // Every setter records its bit whatever the value.
        EXPECT_EQ((u32)lsnActor::E_CHANGE_ALL, actor.GetPostTransformBits());
        mmMatrix44 matrix;
        actor.GetWorldTransform().GetMatrix(matrix);
        P3f moved;
        mmMatrix44::TransformPoint(moved, matrix, P3f(1.0f, 0.0f, 0.0f));
        ExpectNear(row.m_vMoved, moved);
        PostProcess();
    }
}

TEST_F(LiveActorBasics, RotationsWrapByTwoPiKeepingTheSign)
{
    const struct
    {
        const char* m_szName;
        P3f m_vStart, m_vTurn, m_vExpected;
    } rows[] = {
        {"seven radians each way", P3f(0.0f, 0.0f, 0.0f), P3f(7.0f, -7.0f, 0.0f), P3f(0.7168f, -0.7168f, 0.0f)},
        {"under a turn stays", P3f(0.0f, 0.0f, 0.0f), P3f(6.0f, -6.0f, 1.0f), P3f(6.0f, -6.0f, 1.0f)},
        {"added up past a turn", P3f(4.0f, -4.0f, 3.0f), P3f(4.0f, -4.0f, 0.5f), P3f(1.7168f, -1.7168f, 3.5f)},
        {"three turns and a half", P3f(0.0f, 0.0f, 0.0f), P3f(0.0f, 0.0f, 7.0f * kPi), P3f(0.0f, 0.0f, kPi)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        ActorProbe actor;
        actor.SetRotation(row.m_vStart);
        actor.Rotate(row.m_vTurn);
        ExpectNear(row.m_vExpected, actor.GetRotation());
        // SetRotation wraps the same way as the sum.
        actor.SetRotation(row.m_vStart + row.m_vTurn);
        ExpectNear(row.m_vExpected, actor.GetRotation());
        PostProcess();
    }
}

TEST_F(LiveActorBasics, DirectionsTurnTheActorAboutZAndXByItsFlags)
{
    const struct
    {
        const char* m_szName;
        P3f m_vDirection;
        bool m_bYaw, m_bPitch;
        P3f m_vExpected;
    } rows[] = {
        {"along +Y, yaw", P3f(0.0f, 1.0f, 0.0f), true, false, P3f(0.0f, 0.0f, kPi)},
        {"along +X, yaw", P3f(1.0f, 0.0f, 0.0f), true, false, P3f(0.0f, 0.0f, kPi / 2.0f)},
        {"along +Y, no yaw", P3f(0.0f, 1.0f, 0.0f), false, false, P3f(0.0f, 0.0f, kPi / 2.0f)},
        {"along -X, no yaw", P3f(-3.0f, 0.0f, 0.0f), false, false, P3f(0.0f, 0.0f, kPi / 2.0f)},
        {"up at 45 degrees, pitch", P3f(2.0f, 0.0f, 2.0f), true, true, P3f(kPi / 4.0f, 0.0f, kPi / 2.0f)},
        {"up at 45 degrees, no pitch", P3f(2.0f, 0.0f, 2.0f), true, false, P3f(0.0f, 0.0f, kPi / 2.0f)},
        {"level along +Y, pitch", P3f(0.0f, 3.0f, 0.0f), true, true, P3f(0.0f, 0.0f, kPi)},
        {"down at 45 degrees along -Y, pitch", P3f(0.0f, -2.0f, -2.0f), true, true, P3f(-kPi / 4.0f, 0.0f, 0.0f)},
        {"straight up, pitch", P3f(0.0f, 0.0f, 4.0f), true, true, P3f(kPi / 2.0f, 0.0f, kPi / 2.0f)},
        {"along -Y, yaw (not normalised)", P3f(0.0f, -5.0f, 0.0f), true, false, P3f(0.0f, 0.0f, 0.0f)},
        {"no direction", P3f(0.0f, 0.0f, 0.0f), true, true, P3f(0.0f, 0.0f, kPi / 2.0f)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        ActorProbe actor;
        actor.SetDirection(row.m_vDirection, row.m_bYaw, row.m_bPitch);
        ExpectNear(row.m_vExpected, actor.GetRotation());
        // LookAt aims from the actor's position.
        ActorProbe looker;
        looker.SetPosition(P3f(10.0f, 20.0f, 30.0f));
        looker.LookAt(P3f(10.0f, 20.0f, 30.0f) + row.m_vDirection, row.m_bYaw, row.m_bPitch);
        ExpectNear(row.m_vExpected, looker.GetRotation());
        PostProcess();
    }
}

// With the transform-follow flag clear nothing is sent, but the bits are cleared and the actor
// leaves the list; its next change lists it again.
TEST_F(LiveActorBasics, WithoutFollowNothingIsSentAndTheNextChangeListsAgain)
{
    RecordingDisplay display;
    ActorProbe actor;
    actor.ShowWith(&display);
    actor.SetFollow(false);
    actor.SetScale(P3f(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(1u, Listed());
    PostProcess();
    EXPECT_TRUE(display.m_vReceived.empty());
    EXPECT_EQ(0u, actor.GetPostTransformBits());
    EXPECT_EQ(0u, Listed());
    actor.SetPosition(P3f(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(1u, Listed());
    actor.SetFollow(true);
    PostProcess();
    ASSERT_EQ(1u, display.m_vReceived.size());
    ExpectNear(P3f(2.0f, 2.0f, 2.0f), display.m_vReceived[0].m_Scale);
    actor.ShowWith(nullptr);
}

// Deferred: every bit recorded and nothing sent; at once: the follow flag set and the transform
// sent, nothing listed. The parts come back from the transform's matrix.
TEST_F(LiveActorBasics, SetTransformIsDeferredOrAppliedAtOnce)
{
    mmTransform transform;
    transform.m_Position.Set(1.0f, 2.0f, 3.0f);
    transform.m_Scale.Set(2.0f, 2.0f, 2.0f);
    transform.m_Rotation.SetAxisAngle(P3f(0.0f, 0.0f, 1.0f), 0.5f);
    for (bool deferred : {true, false})
    {
        SCOPED_TRACE(deferred ? "deferred" : "at once");
        RecordingDisplay display;
        ActorProbe actor;
        actor.ShowWith(&display);
        actor.SetFollow(false);
        actor.SetTransform(transform, deferred);
        ExpectNear(P3f(1.0f, 2.0f, 3.0f), actor.GetPosition());
        ExpectNear(P3f(2.0f, 2.0f, 2.0f), actor.GetScale());
        ExpectNear(P3f(0.0f, 0.0f, 0.5f), actor.GetRotation());
        EXPECT_EQ(deferred ? (u32)lsnActor::E_CHANGE_ALL : 0u, actor.GetPostTransformBits());
        EXPECT_EQ(deferred ? 1u : 0u, Listed());
        EXPECT_EQ(!deferred, actor.IsFollowingTransform());
        // Either way the script table learns of the change at its next update.
        EXPECT_EQ((u32)lsnActor::E_CHANGE_ALL, actor.GetLuaDirtyBits());
        ASSERT_EQ(deferred ? 0u : 1u, display.m_vReceived.size());
        if (!deferred)
        {
            ExpectNear(transform.m_Position, display.m_vReceived[0].m_Position);
            ExpectSameRotation(transform.m_Rotation, display.m_vReceived[0].m_Rotation);
        }
        PostProcess();
        actor.ShowWith(nullptr);
    }
}

// A display that fails its update is logged; the actors behind it are still applied, and every
// entry leaves the list with its bits, so the failed one is listed again at its next change.
TEST_F(LiveActorBasics, AFailingDisplayIsLoggedAndTheOthersAreStillApplied)
{
    RecordingDisplay first, last;
    FailingDisplay failing;
    ActorProbe a, b, c;
    a.ShowWith(&first);
    b.ShowWith(&failing);
    c.ShowWith(&last);
    a.SetPosition(P3f(1.0f, 0.0f, 0.0f));
    b.SetPosition(P3f(2.0f, 0.0f, 0.0f));
    c.SetPosition(P3f(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(3u, Listed());
    PostProcess();
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, "[lsnActor] [EXCEPTION] s_PostProcess : Access violation while "
                                                "attempting to transform an actor."));
    EXPECT_EQ(1u, first.m_vReceived.size());
    ASSERT_EQ(1u, last.m_vReceived.size());
    ExpectNear(P3f(3.0f, 0.0f, 0.0f), last.m_vReceived[0].m_Position);
    EXPECT_EQ(0u, Listed());
    EXPECT_EQ(0u, b.GetPostTransformBits());
    b.SetPosition(P3f(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(1u, Listed());
    b.ShowWith(nullptr);
    PostProcess();
    a.ShowWith(nullptr);
    c.ShowWith(nullptr);
}

// Without the list every step that needs it says so, and the bits are still kept.
TEST_F(LiveActorBasics, AMissingListIsReportedByEachStepThatNeedsIt)
{
    m_pSaynetes->Exit();
    ASSERT_EQ(nullptr, lsnActor::s_GetTransformActors());
    lsnActor actor(lsnEActorClass_STATIC);
    actor.Init();
    actor.Start();
    actor.SetPosition(P3f(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(m_oLog.Has(oxLogType_ASSERT, "[lsnActor] SetPostTransform : Corruption!", "ms_pCtTransformActors"));
    EXPECT_EQ((u32)lsnActor::E_CHANGE_POSITION, actor.GetPostTransformBits());
    lsnActor::s_PostProcess(cglTimeDesc()); // nothing to walk
    actor.Shutdown();
    EXPECT_TRUE(m_oLog.Has(oxLogType_ASSERT, "[lsnActor] Shutdown : Corruption!", "ms_pCtTransformActors"));
    EXPECT_EQ(0u, actor.GetPostTransformBits());
    actor.SetScale(P3f(2.0f, 2.0f, 2.0f));
    actor.Destroy();
    EXPECT_TRUE(m_oLog.Has(oxLogType_ASSERT, "[lsnActor] Destroy : Corruption!", "ms_pCtTransformActors"));
    EXPECT_EQ(0u, actor.GetPostTransformBits());
    m_pSaynetes.reset();
}

// Shutdown, Destroy and the destructor each take a listed actor out of the list, and leave the
// other entries.
TEST_F(LiveActorBasics, ALeavingActorLeavesTheList)
{
    const struct
    {
        const char* m_szStep;
        void (*m_pfnBefore)(lsnActor&); // the steps before the change
        void (*m_pfnLeave)(std::unique_ptr<lsnActor>&);
    } rows[] = {
        {"Shutdown", [](lsnActor& a) { a.Init(), a.Start(); },
         [](std::unique_ptr<lsnActor>& a) {
             a->Shutdown();
             a->Destroy();
         }},
        {"Destroy", [](lsnActor& a) { a.Init(), a.Start(), a.Shutdown(); },
         [](std::unique_ptr<lsnActor>& a) { a->Destroy(); }},
        {"destructor", [](lsnActor&) {}, [](std::unique_ptr<lsnActor>& a) { a.reset(); }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szStep);
        auto actor = std::make_unique<lsnActor>(lsnEActorClass_STATIC);
        ActorProbe other;
        row.m_pfnBefore(*actor);
        other.SetPosition(P3f(1.0f, 0.0f, 0.0f));
        actor->SetPosition(P3f(1.0f, 0.0f, 0.0f));
        ASSERT_EQ(2u, Listed());
        row.m_pfnLeave(actor);
        if (actor)
        {
            EXPECT_EQ(0u, actor->GetPostTransformBits());
        }
        ASSERT_EQ(1u, Listed());
        EXPECT_EQ(&other, lsnActor::s_GetTransformActors()->front());
        PostProcess();
    }
    EXPECT_EQ(0u, m_oLog.CountAsserts());
}

// A parent deleted while it still carries children (no Shutdown first) lets them go.
TEST_F(LiveActorBasics, AParentDeletedWithoutShutdownLetsItsChildrenGo)
{
    const lsnActorPtr child = boost::make_shared<lsnActorStatic>();
    {
        lsnActorStatic parent;
        parent.Attach(child, oxString(""));
        EXPECT_EQ(&parent, child->GetParent());
        EXPECT_EQ(2, child.use_count());
    }
    EXPECT_EQ(nullptr, child->GetParent());
    EXPECT_EQ(1, child.use_count());
}

// The class family of the actor classes: each is its own class and its bases' classes.
TEST_F(LiveActorBasics, EachClassIsOfItsOwnClassAndItsBasesClasses)
{
    lsnActorStatic prop;
    lsnActorWayPoint waypoint;
    lsnActorPawn pawn;
    lsnActorVehicle vehicle;
    lsnActorPedestrian pedestrian;
    lsnActorSaynete saynete;
    lsnActorAvatar avatar;
    lsnActorParticleEmitter particles;
    lsnActorSoundEmitter sounds;
    const struct
    {
        const lsnActor* m_pActor;
        lsnEActorClass m_eOwn;
        // The classes it answers true for, the last entry UNDEFINED.
        lsnEActorClass m_aKinds[5];
    } rows[] = {
        {&prop, lsnEActorClass_STATIC, {lsnEActorClass_STATIC}},
        {&waypoint, lsnEActorClass_WAYPOINT, {lsnEActorClass_WAYPOINT}},
        {&pawn, lsnEActorClass_PAWN, {lsnEActorClass_PAWN, lsnEActorClass_STATIC}},
        {&vehicle, lsnEActorClass_VEHICLE, {lsnEActorClass_VEHICLE, lsnEActorClass_PAWN, lsnEActorClass_STATIC}},
        {&pedestrian,
         lsnEActorClass_PEDESTRIAN,
         {lsnEActorClass_PEDESTRIAN, lsnEActorClass_PAWN, lsnEActorClass_STATIC}},
        {&saynete, lsnEActorClass_SAYNETE, {lsnEActorClass_SAYNETE, lsnEActorClass_STATIC}},
        {&avatar,
         lsnEActorClass_AVATAR,
         {lsnEActorClass_AVATAR, lsnEActorClass_PEDESTRIAN, lsnEActorClass_PAWN, lsnEActorClass_STATIC}},
        {&particles, lsnEActorClass_PARTICLEEMITTER, {lsnEActorClass_PARTICLEEMITTER, lsnEActorClass_EMITTER}},
        {&sounds, lsnEActorClass_SOUNDEMITTER, {lsnEActorClass_SOUNDEMITTER, lsnEActorClass_EMITTER}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE((s32)row.m_eOwn);
        EXPECT_EQ(row.m_eOwn, row.m_pActor->GetActorClass());
        for (s32 value = lsnEActorClass_UNDEFINED; value < lsnEActorClass_COUNT; ++value)
        {
            bool expected = false;
            for (lsnEActorClass kind : row.m_aKinds)
                expected = expected || (kind != lsnEActorClass_UNDEFINED && kind == (lsnEActorClass)value);
            EXPECT_EQ(expected, row.m_pActor->IsKindOf((lsnEActorClass)value)) << value;
        }
    }
}

// Each class hands out its prototype, and reports one that is not of its family.
TEST_F(LiveActorBasics, EachClassChecksItsPrototypesFamily)
{
    const auto pawnPrototype = std::make_shared<lsnPrototype_Pawn>();
    const auto wayPointPrototype = std::make_shared<lsnPrototype_WayPoint>();
    const auto soundPrototype = std::make_shared<lsnPrototype_SoundEmitter>();
    lsnActorStatic prop;
    lsnActorWayPoint waypoint;
    lsnActorVehicle vehicle;
    lsnActorSaynete saynete;
    lsnActorAvatar avatar;
    lsnActorParticleEmitter particles;
    lsnActorSoundEmitter sounds;
    const struct
    {
        const char* m_szName;
        lsnActor* m_pActor;
        lsnPrototypePtr m_pPrototype;
        const char* m_szReport; // null: accepted
        const char* m_szCondition;
    } rows[] = {
        {"static with a pawn", &prop, pawnPrototype, nullptr, nullptr},
        {"static with a waypoint", &prop, wayPointPrototype, "[lsnPrototype_Static] Corruption!",
         "( pReference->IsKindOf( lsnEActorClass_STATIC ))"},
        {"saynete with a pawn", &saynete, pawnPrototype, nullptr, nullptr},
        {"waypoint with a waypoint", &waypoint, wayPointPrototype, nullptr, nullptr},
        {"waypoint with a pawn", &waypoint, pawnPrototype, "[lsnPrototype_WayPoint] Corruption!",
         "( pReference->IsKindOf( lsnEActorClass_WAYPOINT ))"},
        {"vehicle with a pawn", &vehicle, pawnPrototype, nullptr, nullptr},
        {"avatar with a sound emitter", &avatar, soundPrototype, "[lsnPrototype_Pawn] Corruption!",
         "( pReference->IsKindOf( lsnEActorClass_PAWN ))"},
        {"avatar without prototype", &avatar, nullptr, "[lsnPrototype_Pawn] Corruption!",
         "( pReference->IsKindOf( lsnEActorClass_PAWN ))"},
        {"sound emitter with a sound emitter", &sounds, soundPrototype, nullptr, nullptr},
        {"particle emitter with a sound emitter", &particles, soundPrototype, "[lsnActorParticleEmitter] Corruption!",
         "( pReference->IsKindOf( lsnEActorClass_PARTICLEEMITTER ))"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        m_oLog.Clear();
        row.m_pActor->SetPrototype(row.m_pPrototype);
        EXPECT_EQ(row.m_pPrototype, row.m_pActor->GetPrototype());
        if (row.m_szReport)
        {
            EXPECT_TRUE(m_oLog.Has(oxLogType_ASSERT, row.m_szReport, row.m_szCondition));
        }
        else
        {
            EXPECT_EQ(0u, m_oLog.CountAsserts());
        }
    }
}

// Only the position reaches the table, once per change; the mask is cleared whatever it held.
TEST_F(LiveActorBasics, UpdateWritesThePositionOncePerChange)
{
    const struct
    {
        const char* m_pszName;
        u32 m_uBits;
        bool m_bWritten;
    } rows[] = {
        {"position", lsnActor::E_CHANGE_POSITION, true},
        {"position and rotation", lsnActor::E_CHANGE_POSITION | lsnActor::E_CHANGE_ROTATION, true},
        {"rotation and scale only", lsnActor::E_CHANGE_ROTATION | lsnActor::E_CHANGE_SCALE, false},
        {"a bit of no transform part", 0x80u, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pszName);
        ActorProbe actor;
        ASSERT_TRUE(actor.LuaBind(true));
        actor.SetPosition(P3f(1.5f, -2.0f, 30.25f));
        actor.UpdateLua(); // the setter's own change goes out first
        SetField(actor, "px", 7.0);
        actor.SetPostTransform(row.m_uBits);
        actor.UpdateLua();
        EXPECT_EQ(0u, actor.GetLuaDirtyBits());
        EXPECT_EQ(row.m_bWritten ? 1.5 : 7.0, Field(actor, "px"));
        EXPECT_EQ(-2.0, Field(actor, "py"));
        EXPECT_EQ(30.25, Field(actor, "pz"));
        // Nothing changed since: a second update writes nothing.
        SetField(actor, "px", 9.0);
        actor.UpdateLua();
        EXPECT_EQ(9.0, Field(actor, "px"));
        PostProcess();
    }
}

TEST_F(LiveActorBasics, WithoutTableTheMaskWaitsForTheBinding)
{
    ActorProbe actor;
    actor.SetPosition(P3f(4.0f, 5.0f, 6.0f));
    actor.UpdateLua();
    EXPECT_EQ((u32)lsnActor::E_CHANGE_POSITION, actor.GetLuaDirtyBits());
    EXPECT_EQ((u32)lsnActor::E_CHANGE_POSITION, actor.GetPostTransformBits());
    ASSERT_TRUE(actor.LuaBind(true));
    EXPECT_EQ(0.0, Field(actor, "px")); // a new table starts at the origin
    actor.UpdateLua();
    EXPECT_EQ(4.0, Field(actor, "px"));
    EXPECT_EQ(5.0, Field(actor, "py"));
    EXPECT_EQ(6.0, Field(actor, "pz"));
    EXPECT_EQ(0u, actor.GetLuaDirtyBits());
    PostProcess();
}

TEST_F(LiveActorBasics, BindingMakesOneTableReachingTheActorTable)
{
    ActorProbe actor;
    EXPECT_TRUE(actor.LuaBind(false)); // nothing bound: nothing to do
    ASSERT_TRUE(actor.LuaBind(true));
    LuaPlus::LuaObject* table = actor.GetScriptTable();
    ASSERT_NE(nullptr, table);
    EXPECT_TRUE(actor.LuaBind(true));
    EXPECT_EQ(table, actor.GetScriptTable());
    EXPECT_EQ(static_cast<lsnActor*>(&actor), table->GetByName("pReference").GetLightUserData());
    // The scripts call the "actor" table's functions on the actor's table.
    lua_State* L = m_pScripts->GetLuaState()->GetCState();
    table->Push(L);
    lua_setglobal(L, "bound");
    ASSERT_TRUE(Lua("kind = bound:Kind()"));
    EXPECT_EQ("actor", LuaText("kind"));
    ASSERT_TRUE(Lua("before = type(bound.pReference)"));
    EXPECT_EQ("userdata", LuaText("before"));
    // A script that kept the table no longer reaches the actor once it is unbound.
    EXPECT_TRUE(actor.LuaBind(false));
    EXPECT_EQ(nullptr, actor.GetScriptTable());
    ASSERT_TRUE(Lua("after = type(bound.pReference); kindAfter = bound:Kind()"));
    EXPECT_EQ("nil", LuaText("after"));
    EXPECT_EQ("actor", LuaText("kindAfter"));
    EXPECT_TRUE(m_oLog.m_Records.empty());
}

TEST_F(LiveActorBasics, BindingWithoutTheActorTableIsReported)
{
    ASSERT_TRUE(Lua("actor = nil"));
    ActorProbe actor;
    EXPECT_FALSE(actor.LuaBind(true));
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR_BUILD, "[lsnActor] LuaBind: 'actor' table is nil."));
    // The table stays bound, and holds the actor's position all the same.
    ASSERT_NE(nullptr, actor.GetScriptTable());
    actor.SetPosition(P3f(2.0f, 0.0f, 0.0f));
    actor.UpdateLua();
    EXPECT_EQ(2.0, Field(actor, "px"));
    PostProcess();
}

// A table outliving its Lua state is let go without touching the closed state.
TEST_F(LiveActorBasics, ATableWhoseStateIsClosedIsDroppedQuietly)
{
    ActorProbe actor;
    ASSERT_TRUE(actor.LuaBind(true));
    csScriptManager::s_DestroyInstance();
    EXPECT_TRUE(actor.LuaBind(false));
    EXPECT_EQ(nullptr, actor.GetScriptTable());
    m_pScripts = csScriptManager::s_CreateInstance();
    ASSERT_NE(nullptr, m_pScripts);
}

// The display queries answer for the display object when there is one, and the
// no-display answers otherwise (the caller's box untouched).
TEST_F(LiveActorBasics, DisplayQueriesFollowTheDisplayObject)
{
    dlActor hidden;
    dlActor shown;
    shown.SetVisible(true);
    const mmAABB unit(P3f(-0.5f, -0.5f, -0.5f), P3f(0.5f, 0.5f, 0.5f));
    const mmAABB callers(P3f(1.0f, 2.0f, 3.0f), P3f(4.0f, 5.0f, 6.0f));
    const struct
    {
        const char* m_pszName;
        dlActor* m_pDisplay;
        f32 m_fOpacity;
        bool m_bVisible;
        bool m_bBox;
    } rows[] = {
        {"no display object", nullptr, 0.0f, false, false},
        {"hidden display without graphic node", &hidden, 1.0f, false, true},
        {"shown display without graphic node", &shown, 1.0f, true, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pszName);
        ActorProbe actor;
        actor.ShowWith(row.m_pDisplay);
        EXPECT_EQ(row.m_pDisplay, actor.GetDisplayObject());
        EXPECT_EQ(row.m_fOpacity, actor.GetOpacity());
        EXPECT_EQ(row.m_bVisible, actor.IsVisible());
        EXPECT_FALSE(actor.GetNode()); // neither display has a node
        mmAABB box = callers;
        EXPECT_EQ(row.m_bBox, actor.GetBoundingBox(box));
        const mmAABB& expected = row.m_bBox ? unit : callers;
        EXPECT_EQ(expected.p0, box.p0);
        EXPECT_EQ(expected.p1, box.p1);
        actor.ShowWith(nullptr);
    }
}

namespace
{
// Where the fields a moving actor's frame reads and writes end, counted from the actor's start.
struct ActorLayoutProbe : lsnActorVehicle
{
    template <class Field>
    size_t End(const Field& field) const
    {
        return tfFieldEnd<lsnActor>(*this, field);
    }
    std::vector<std::pair<const char*, size_t>> FrameFields() const
    {
        return {{"position", End(m_vPosition)},
                {"rotation", End(m_vRotation)},
                {"scale", End(m_vScale)},
                {"change bits", End(m_uPostTransform)},
                {"Lua dirty bits", End(m_uLuaDirty)},
                {"display object", End(m_pDisplayObject)},
                {"attachments", End(m_oAttachments)},
                {"follow flag", End(m_bFollowTransform)}};
    }
};
} // namespace

// The traffic moves thousands of actors a frame, apart in memory on 16-byte boundaries: what a
// move, an opacity change and the post-transform pass touch ends within the actor's first 80 bytes,
// two cache lines from any such boundary.
TEST_F(LiveActorBasics, WhatAMovingActorsFrameTouchesEndsWithinTwoCacheLines)
{
    const ActorLayoutProbe actor;
    for (const auto& [field, end] : actor.FrameFields())
        EXPECT_LE(end, 80u) << field;
}
