// The kinds of the typed prototypes and of the actors the factory makes from every file of
// tests/data/actor, the prototype check of each actor class with its report, the emitters'
// operations, and a waypoint without model that still moves, carries and binds to Lua.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "LuaPlus.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "lsnActorAvatar.h"
#include "lsnActorFixture.h"
#include "lsnActorParticleEmitter.h"
#include "lsnActorPawn.h"
#include "lsnActorPedestrian.h"
#include "lsnActorSaynete.h"
#include "lsnActorSoundEmitter.h"
#include "lsnActorStatic.h"
#include "lsnActorVehicle.h"
#include "lsnActorWayPoint.h"

namespace
{
// Puts a script manager with an empty Lua global table "actor" on top of the live actor world. The
// two lifetimes are nested by hand: the manager is made after the base world and goes only after
// the base has destroyed its actors.
class ActorKinds : public lsnActorFixture
{
protected:
    void SetUp() override
    {
        lsnActorFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so the failure has to be
        // asked for here before building on a half-made world.
        if (HasFatalFailure())
            return;
        m_pScripts = csScriptManager::s_CreateInstance();
        ASSERT_NE(nullptr, m_pScripts);
        ASSERT_TRUE(m_pScripts->GetLuaState()->DoString("actor = {}"));
        // The base cleared the log before the script manager was made; clearing again lets a test
        // that counts asserts over the whole log start from zero.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The actors' tables go before the Lua state.
        lsnActorFixture::TearDown();
        // GoogleTest runs TearDown even when SetUp stopped at a fatal failure, so the manager may
        // never have been made.
        if (m_pScripts)
            csScriptManager::s_DestroyInstance();
    }

    // Whether the value is one of the list.
    static bool In(lsnEActorClass value, const std::vector<lsnEActorClass>& kinds)
    {
        for (lsnEActorClass kind : kinds)
            if (kind == value)
                return true;
        return false;
    }

    // Tells TearDown that there is an instance to destroy; the destruction itself goes through the
    // static call, not through this pointer.
    csScriptManager* m_pScripts = nullptr;
};
} // namespace

TEST_F(ActorKinds, EveryFileMakesAnActorOfItsClassFromAPrototypeOfItsFamily)
{
    WriteAvatar("players/me_defaut.avatar");
    const struct
    {
        const char* m_szFile;
        lsnEActorClass m_eClass;
        // The list has to be complete: a class left out of it is expected to be answered with
        // false, by the prototype and by the actor alike.
        std::vector<lsnEActorClass> m_vKinds; // every class its prototype and its actor answer for
    } rows[] = {
        {"static", lsnEActorClass_STATIC, {lsnEActorClass_STATIC}},
        {"waypoint", lsnEActorClass_WAYPOINT, {lsnEActorClass_WAYPOINT}},
        {"pawn", lsnEActorClass_PAWN, {lsnEActorClass_PAWN, lsnEActorClass_STATIC}},
        {"vehicle", lsnEActorClass_VEHICLE, {lsnEActorClass_VEHICLE, lsnEActorClass_PAWN, lsnEActorClass_STATIC}},
        {"pedestrian",
         lsnEActorClass_PEDESTRIAN,
         {lsnEActorClass_PEDESTRIAN, lsnEActorClass_PAWN, lsnEActorClass_STATIC}},
        {"avatar",
         lsnEActorClass_AVATAR,
         {lsnEActorClass_AVATAR, lsnEActorClass_PEDESTRIAN, lsnEActorClass_PAWN, lsnEActorClass_STATIC}},
        {"particleemitter", lsnEActorClass_PARTICLEEMITTER, {lsnEActorClass_PARTICLEEMITTER, lsnEActorClass_EMITTER}},
        {"soundemitter", lsnEActorClass_SOUNDEMITTER, {lsnEActorClass_SOUNDEMITTER, lsnEActorClass_EMITTER}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szFile);
        const lsnPrototypePtr prototype = FilePrototype(row.m_szFile);
        ASSERT_TRUE(prototype);
        EXPECT_EQ(row.m_eClass, prototype->GetClass());
        lsnActor* actor = FromFile(row.m_szFile);
        ASSERT_NE(nullptr, actor);
        EXPECT_EQ(row.m_eClass, actor->GetActorClass());
        EXPECT_EQ(clSimpleton::EState_STAGE2, actor->GetInternalState());
        // FromFile resolves the same path a second time, so this equality also requires the
        // database to hand out one shared prototype per file, not a fresh one for the actor.
        EXPECT_EQ(prototype, actor->GetPrototype());
        // Walks the whole enumeration from UNDEFINED, which is in no row's list and so must be
        // refused. For the vehicle, VEHICLE, PAWN and STATIC must give true, and WAYPOINT or
        // AVATAR false.
        for (s32 value = lsnEActorClass_UNDEFINED; value < lsnEActorClass_COUNT; ++value)
        {
            const bool expected = In((lsnEActorClass)value, row.m_vKinds);
            EXPECT_EQ(expected, prototype->IsKindOf((lsnEActorClass)value)) << value;
            EXPECT_EQ(expected, actor->IsKindOf((lsnEActorClass)value)) << value;
        }
    }
    // The avatar's head is built from shipped models the test folder lacks (reported by the game
    // graphics); the live layer reports nothing.
    EXPECT_EQ(0u, ModuleAsserts("LIVE")) << Asserts("LIVE");
}

TEST_F(ActorKinds, ThePrototypesWithoutFileAnswerForTheirFamily)
{
    const lsnPrototype_Saynete saynete;
    const lsnPrototype_Emitter emitter;
    const lsnPrototype_Pedestrian pedestrian;
    EXPECT_TRUE(saynete.IsKindOf(lsnEActorClass_SAYNETE));
    EXPECT_TRUE(saynete.IsKindOf(lsnEActorClass_STATIC));
    EXPECT_FALSE(saynete.IsKindOf(lsnEActorClass_PAWN));
    EXPECT_TRUE(emitter.IsKindOf(lsnEActorClass_EMITTER));
    // Kinds go up the family and not down: a plain emitter does not answer for a particle emitter,
    // nor a pedestrian for an avatar below.
    EXPECT_FALSE(emitter.IsKindOf(lsnEActorClass_PARTICLEEMITTER));
    EXPECT_FALSE(emitter.IsKindOf(lsnEActorClass_STATIC));
    EXPECT_FALSE(pedestrian.IsKindOf(lsnEActorClass_AVATAR));
    // Classes without a prototype creator are not supported in a file.
    for (const char* name : {"SAYNETE", "EMITTER", "VEHICLE_TUGGING", "VEHICLE_METRO"})
    {
        SCOPED_TRACE(name);
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before Resolve reads it. The same path is rewritten in each round, and the second round
        // expects EMITTER in the message, so a refused file must be read again and not remembered.
        std::ofstream("data/design/actor/unsupported.actor") << "<actor><class>" << name << "</class></actor>";
        tfRecordingLog log;
        EXPECT_FALSE(m_Database.Resolve("data/design/actor/unsupported.actor"));
        EXPECT_TRUE(log.Has(oxLogType_ERROR,
                            std::string("[lsnDBPrototype] Resolve : (") + name + ") Actor class is not supported."));
    }
}

TEST_F(ActorKinds, EachClassReportsAPrototypeOfAnotherFamilyAndHandsItOutAnyway)
{
    const lsnPrototypePtr wrong = std::make_shared<lsnPrototype_WayPoint>();
    const lsnPrototypePtr pawnPrototype = std::make_shared<lsnPrototype_Pawn>();
    // These actors are neither initialised nor started: the check under test needs only
    // SetPrototype and GetPrototype.
    lsnActorStatic prop;
    lsnActorSaynete saynete;
    lsnActorWayPoint waypoint;
    lsnActorPawn pawn;
    lsnActorVehicle vehicle;
    lsnActorPedestrian pedestrian;
    lsnActorAvatar avatar;
    lsnActorParticleEmitter particles;
    lsnActorSoundEmitter sounds;
    struct Row
    {
        const char* m_szWhat;
        lsnActor* m_pActor;
        lsnPrototypePtr m_pRight; // of the family
        lsnPrototypePtr m_pWrong;
        const char* m_szText;
        const char* m_szCondition;
        bool m_bEmitterBase = false; // the emitter's own check, asked of a concrete emitter
    };
    // The expected condition names the family that is checked, which can be wider than the actor's
    // class: vehicle, pedestrian and avatar are checked for PAWN, the saynete for STATIC. The
    // sound emitter prototype is right in the "emitter" row, which asks for EMITTER, and wrong in
    // the next one, which asks the same actor for PARTICLEEMITTER.
    const Row rows[] = {
        {"static", &prop, pawnPrototype, wrong, "[lsnPrototype_Static] Corruption!",
         "( pReference->IsKindOf( lsnEActorClass_STATIC ))"},
        {"saynete", &saynete, std::make_shared<lsnPrototype_Saynete>(), wrong, "[lsnPrototype_Static] Corruption!",
         "( pReference->IsKindOf( lsnEActorClass_STATIC ))"},
        {"waypoint", &waypoint, wrong, pawnPrototype, "[lsnPrototype_WayPoint] Corruption!",
         "( pReference->IsKindOf( lsnEActorClass_WAYPOINT ))"},
        {"pawn", &pawn, pawnPrototype, std::make_shared<lsnPrototype_Static>(), "[lsnPrototype_Pawn] Corruption!",
         "( pReference->IsKindOf( lsnEActorClass_PAWN ))"},
        {"vehicle", &vehicle, std::make_shared<lsnPrototype_Vehicle>(), wrong, "[lsnPrototype_Pawn] Corruption!",
         "( pReference->IsKindOf( lsnEActorClass_PAWN ))"},
        {"pedestrian", &pedestrian, std::make_shared<lsnPrototype_Pedestrian>(), wrong,
         "[lsnPrototype_Pawn] Corruption!", "( pReference->IsKindOf( lsnEActorClass_PAWN ))"},
        {"avatar", &avatar, std::make_shared<lsnPrototype_Avatar>(), wrong, "[lsnPrototype_Pawn] Corruption!",
         "( pReference->IsKindOf( lsnEActorClass_PAWN ))"},
        {"emitter", &particles, std::make_shared<lsnPrototype_SoundEmitter>(), pawnPrototype,
         "[lsnActorEmitter] Corruption!", "( pReference->IsKindOf( lsnEActorClass_EMITTER ))", true},
        {"particle emitter", &particles, std::make_shared<lsnPrototype_ParticleEmitter>(),
         std::make_shared<lsnPrototype_SoundEmitter>(), "[lsnActorParticleEmitter] Corruption!",
         "( pReference->IsKindOf( lsnEActorClass_PARTICLEEMITTER ))"},
        {"sound emitter", &sounds, std::make_shared<lsnPrototype_SoundEmitter>(),
         std::make_shared<lsnPrototype_ParticleEmitter>(), "[lsnActorSoundEmitter] Corruption!",
         "( pReference->IsKindOf( lsnEActorClass_SOUNDEMITTER ))"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        for (const lsnPrototypePtr& prototype : {row.m_pRight, row.m_pWrong})
        {
            // Made anew for each prototype and before SetPrototype, so the count below covers both
            // the set and the get and nothing from an earlier round.
            tfRecordingLog log;
            row.m_pActor->SetPrototype(prototype);
            // The qualified call bypasses virtual dispatch and runs the emitter base's own check
            // on a particle emitter; a plain call would reach the concrete class and report its
            // text instead.
            const lsnPrototypePtr& given =
                row.m_bEmitterBase ? static_cast<lsnActorEmitter*>(row.m_pActor)->lsnActorEmitter::GetPrototype()
                                   : row.m_pActor->GetPrototype();
            EXPECT_EQ(prototype, given);
            const bool reported = log.Has(oxLogType_ASSERT, row.m_szText, row.m_szCondition);
            EXPECT_EQ(prototype == row.m_pWrong, reported);
            // The exact count matters beside the text: one report for the wrong prototype, none
            // for the right one, with no second assertion from another level of the class.
            EXPECT_EQ(prototype == row.m_pWrong ? 1u : 0u, log.CountAsserts());
        }
    }
}

TEST_F(ActorKinds, TheEmittersAreEmittersOfTheirOwnKindThatNeverEmit)
{
    lsnActor* particles = FromFile("particleemitter");
    lsnActor* sounds = FromFile("soundemitter");
    ASSERT_NE(nullptr, particles);
    ASSERT_NE(nullptr, sounds);
    EXPECT_TRUE(particles->IsKindOf(lsnEActorClass_EMITTER));
    EXPECT_FALSE(particles->IsKindOf(lsnEActorClass_SOUNDEMITTER));
    EXPECT_TRUE(sounds->IsKindOf(lsnEActorClass_EMITTER));
    EXPECT_FALSE(sounds->IsKindOf(lsnEActorClass_PARTICLEEMITTER));
    for (lsnActor* actor : {particles, sounds})
    {
        lsnActorEmitter& emitter = static_cast<lsnActorEmitter&>(*actor);
        EXPECT_FALSE(emitter.IsEmitting());
        emitter.StartEmission();
        // Starting is accepted but leaves the state unchanged, so the stop that follows is also
        // tried on an emitter that is not emitting.
        EXPECT_FALSE(emitter.IsEmitting());
        emitter.StopEmission();
        EXPECT_FALSE(emitter.IsEmitting());
        // Without a model, no display object.
        EXPECT_EQ(nullptr, actor->GetDisplayObject());
    }
}

TEST_F(ActorKinds, AWaypointWithoutModelMovesCarriesAndBindsToLua)
{
    lsnActor* waypoint = FromFile("waypoint");
    ASSERT_NE(nullptr, waypoint);
    EXPECT_EQ(nullptr, waypoint->GetDisplayObject());
    EXPECT_FALSE(waypoint->GetNode());
    waypoint->SetPosition(P3f(4.f, -2.f, 1.f));
    waypoint->Rotate(P3f(0.f, 0.f, 1.f));
    // Two changes, a move and a rotation, leave one entry: an actor waits once in the shared list
    // until post-processing empties it.
    EXPECT_EQ(1u, lsnActor::s_GetTransformActors()->size());
    // A step of zero time is enough to handle the waiting transforms.
    lsnActor::s_PostProcess(Step(0.f));
    EXPECT_EQ(0u, lsnActor::s_GetTransformActors()->size());
    EXPECT_EQ(4.f, waypoint->GetPosition().x);
    EXPECT_EQ(1.f, waypoint->GetRotation().z);
    EXPECT_NEAR(4.f, waypoint->GetWorldTransform().m_Position.x, 1e-5f);

    // It carries a prop, whose display needs no display above it.
    lsnActor* prop = tfSpawnActor(FilePrototype("static"));
    // Has to come before the wrapping below, as a shared_ptr built with a deleter calls it for a
    // null pointer too.
    ASSERT_NE(nullptr, prop);
    // The prop is spawned directly and not through FromFile, which would also put it in m_Owned
    // and have TearDown destroy it a second time.
    const lsnActorPtr child(prop, [](lsnActor* actor) { lsnFactory::DestroyActor(actor); });
    waypoint->Attach(child, oxString("hand"));
    EXPECT_EQ(waypoint, prop->GetParent());
    ASSERT_EQ(1u, waypoint->GetAttachments().GetCount());

    ASSERT_TRUE(waypoint->LuaBind(true));
    ASSERT_NE(nullptr, waypoint->GetScriptTable());
    // Copies the actor's state into its table: the x of 4 set above is then read back as "px",
    // while "pReference" holds the bare address of the actor and owns nothing.
    waypoint->UpdateLua();
    EXPECT_EQ(4.0, waypoint->GetScriptTable()->GetByName("px").GetNumber());
    EXPECT_EQ(waypoint, waypoint->GetScriptTable()->GetByName("pReference").GetLightUserData());
    // The waypoint lives on in m_Owned until TearDown while child goes at the end of this test, so
    // the link is cut first. The prop can still be asked for its parent because child holds it.
    waypoint->DetachAll();
    EXPECT_EQ(nullptr, prop->GetParent());
    EXPECT_EQ(0u, m_Log.CountAsserts()) << Asserts();
}
