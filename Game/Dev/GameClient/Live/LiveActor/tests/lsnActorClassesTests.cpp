// The concrete actor classes at work on the display tests' world: the motion prefix rule, the
// default motion (pedestrians and avatars only), motions by name or by file, the biped root of a
// motion, the pawn's display settings, the vehicle's shadow flag, the pedestrian's transform
// hand-over, the avatar's motion set from its model's sex and its Init rule, and the keys of
// the ".actor" files of tests/data/actor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dlAvatar.h"
#include "dlPedestrian.h"
#include "dlStatic.h"
#include "dlVehicle.h"
#include "ggAvatarHeadLight.h"
#include "ggAvatarHeadManager.h"
#include "ggAvatarHeadTypes.h"
#include "ggManager.h"
#include "ggVehicle.h"
#include "lsnActorAvatar.h"
#include "lsnActorFixture.h"
#include "lsnActorPawn.h"
#include "lsnActorPedestrian.h"
#include "lsnActorStatic.h"
#include "lsnActorVehicle.h"
#include "motActorMotion.h"
#include "motMotion.h"
#include "sgNode.h"

namespace
{
class ActorClasses : public lsnActorFixture
{
protected:
    // The motion names of a list, sorted.
    static std::vector<std::string> Names(const std::vector<sgActorMotionPtr>& motions)
    {
        std::vector<std::string> names;
        for (const sgActorMotionPtr& motion : motions)
            names.push_back(motion ? motion->GetName().c_str() : "<null>");
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::string> Names(const std::vector<motActorMotionPtr>& a, const motActorMotionPtr& b)
    {
        std::vector<motActorMotionPtr> all(a);
        all.push_back(b);
        return Names(all);
    }
    static dlStatic* Display(const lsnActor& actor)
    {
        dlActor* display = actor.GetDisplayObject();
        return display && display->IsActorClass(dlActor::E_CLASS_STATIC) ? static_cast<dlStatic*>(display) : nullptr;
    }
};

// An avatar actor whose display object is there before its Init.
class AvatarWithDisplay : public lsnActorAvatar
{
public:
    void ShowWith(dlActor* display) { m_pDisplayObject = display; }
};
} // namespace

TEST_F(ActorClasses, ThePrefixComesFromTheModelTitleUnlessThePrototypeNamesOne)
{
    const struct
    {
        const char* m_szModel;
        const char* m_szPrefix; // the prototype's "static/prefix"
        const char* m_szExpected;
    } rows[] = {
        {"data/gfx/character/c_fa_ol12.sgbin", "", "fa_ol"},
        {"C_MA_CA.sgbin", "", "ma_ca"},
        {"tree01.sgbin", "", ""},
        {"models\\c_ad_ga7.sgbin", "", "ad_ga"},
        {"c_.sgbin", "", ""},
        {"c_123.sgbin", "", ""},
        {"c", "", ""},
        {"c_fa.x/tree.sgbin", "", ""},
        {"", "", ""},
        {"data/gfx/character/c_fa_ol12.sgbin", "zz_top", "zz_top"},
        {"tree01.sgbin", "ma_ca", "ma_ca"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.m_szModel) + " / " + row.m_szPrefix);
        auto prototype = InMemory<lsnPrototype_Static>(row.m_szModel);
        prototype->m_strPrefix = row.m_szPrefix;
        lsnActorStatic* actor = Started<lsnActorStatic>(prototype);
        EXPECT_STREQ(row.m_szExpected, actor->GetMotionPrefix().c_str());
        if (!*row.m_szPrefix)
        {
            EXPECT_STREQ(row.m_szExpected, lsnActorStatic::s_MakeMotionPrefix(row.m_szModel).c_str());
        }
    }
}

TEST_F(ActorClasses, OnlyPedestriansStartTheirDefaultMotionFromTheSetOrByName)
{
    const motActorMotionPtr byFile = BankMotion("walk.motion");
    ASSERT_TRUE(byFile);
    const std::vector<std::string> walks = {"A_MA_CA_WALK01", "A_MA_CA_WALK02"};
    const struct
    {
        const char* m_szWhat;
        const char* m_szModel;
        const char* m_szDefault;
        std::vector<std::string> m_vList; // the display's motion list after Start
    } rows[] = {
        {"a prefix: drawn from the database's list", "models/c_ma_ca05.sgbin", "walk", walks},
        {"no prefix: by its file name", "models/walker.sgbin", "walk.motion", {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        auto prototype = InMemory<lsnPrototype_Pedestrian>(row.m_szModel);
        prototype->m_strDefaultAnimation = row.m_szDefault;
        lsnActorStatic* prop = Started<lsnActorStatic>(prototype);
        lsnActorPedestrian* walker = Started<lsnActorPedestrian>(prototype);
        ASSERT_NE(nullptr, Display(*prop));
        ASSERT_NE(nullptr, dynamic_cast<dlPedestrian*>(walker->GetDisplayObject()));
        // The prop has the same prototype and plays nothing.
        EXPECT_FALSE(prop->IsMotionPlaying(false));
        EXPECT_FALSE(prop->GetPlayingMotion());
        EXPECT_TRUE(Display(*prop)->GetIdleMotions().empty());
        EXPECT_FALSE(Display(*prop)->GetMotion());
        EXPECT_TRUE(walker->IsMotionPlaying(true));
        const motActorMotionPtr playing = walker->GetPlayingMotion();
        ASSERT_TRUE(playing);
        EXPECT_EQ(row.m_vList, Names(Display(*walker)->GetIdleMotions()));
        if (row.m_vList.empty())
        {
            EXPECT_EQ(byFile, playing);
        }
        else
        {
            EXPECT_NE(row.m_vList.end(), std::find(row.m_vList.begin(), row.m_vList.end(), playing->GetName().c_str()));
        }
    }
    EXPECT_EQ(0u, m_Log.CountAsserts()) << Asserts();
}

// Parked in the pool, a pedestrian stands in its prototype's default motion, played again from
// its start whatever it played before; a prop of the same prototype keeps its motion.
TEST_F(ActorClasses, AReleasedPedestrianPlaysItsDefaultMotionFromItsStart)
{
    const motActorMotionPtr walk = BankMotion("walk.motion");
    const motActorMotionPtr wave = BankMotion("anim/a_ma_gen_idle01.motion");
    ASSERT_TRUE(walk && wave && walk != wave);
    auto prototype = InMemory<lsnPrototype_Pedestrian>("models/walker.sgbin");
    prototype->m_strDefaultAnimation = "walk.motion";
    lsnActorPedestrian* walker = Started<lsnActorPedestrian>(prototype);
    lsnActorStatic* prop = Started<lsnActorStatic>(prototype);
    for (lsnActorStatic* actor : {(lsnActorStatic*)walker, prop})
    {
        actor->PlayMotion(wave, 0.5f, 2.0f, 0, 0, 0);
        ASSERT_EQ(wave, actor->GetPlayingMotion());
        ASSERT_TRUE(m_Database.RegisterActor(actor));
        ASSERT_TRUE(m_Database.ReleaseActor(actor));
    }
    EXPECT_EQ(walk, walker->GetPlayingMotion());
    ASSERT_NE(nullptr, Display(*walker));
    EXPECT_FLOAT_EQ(0.0f, Display(*walker)->GetMotionTime());
    EXPECT_EQ(wave, prop->GetPlayingMotion());
    // Both back in use, so that the pool lets them go at the end.
    EXPECT_EQ(walker, m_Database.AcquireActor(prototype, lsnEActorClass_PEDESTRIAN));
    EXPECT_EQ(prop, m_Database.AcquireActor(prototype, lsnEActorClass_STATIC));
    EXPECT_EQ(0u, m_Log.CountAsserts()) << Asserts();
}

TEST_F(ActorClasses, MotionsComeFromTheSetByNameAndFromTheBankByFile)
{
    lsnActorPedestrian* walker =
        Started<lsnActorPedestrian>(InMemory<lsnPrototype_Pedestrian>("models/c_ma_ca05.sgbin"));
    lsnActorStatic* prop = Started<lsnActorStatic>(InMemory<lsnPrototype_Static>("models/prop.sgbin"));
    ASSERT_STREQ("ma_ca", walker->GetMotionPrefix().c_str());
    ASSERT_STREQ("", prop->GetMotionPrefix().c_str());
    const motActorMotionPtr byFile = BankMotion("walk.motion");
    ASSERT_TRUE(byFile);
    EXPECT_EQ(byFile, walker->GetMotion("walk.motion"));
    EXPECT_EQ(byFile, walker->GetMotion("WALK.MOTION"));
    EXPECT_EQ(byFile, prop->GetMotion("walk.motion"));
    const motActorMotionPtr fromSet = walker->GetMotion("walk");
    ASSERT_TRUE(fromSet);
    EXPECT_NE(byFile, fromSet);
    EXPECT_EQ(std::string("A_MA_CA_WALK0"), std::string(fromSet->GetName().c_str()).substr(0, 13));
    // An empty name, a name the set lacks, and (without prefix) a file that is not there.
    EXPECT_FALSE(walker->GetMotion(""));
    EXPECT_FALSE(walker->GetMotion(nullptr));
    EXPECT_FALSE(walker->GetMotion("fly"));
    EXPECT_FALSE(prop->GetMotion("fly"));

    // Played, a motion ends a motion in progress, and the flags answer for the display.
    prop->PlayMotion(byFile, 0.5f, 2.0f, 0, 3, 0);
    EXPECT_TRUE(prop->IsMotionPlayingFlag());
    EXPECT_TRUE(prop->IsMotionPlaying(true));
    EXPECT_EQ(byFile, prop->GetPlayingMotion());
    EXPECT_EQ(0.5f, Display(*prop)->GetMotionTime());
    Display(*prop)->StopMotion(false);
    EXPECT_FALSE(prop->IsMotionPlaying(false));
    prop->PlayLoopMotion(fromSet);
    EXPECT_EQ(fromSet, prop->GetPlayingMotion());
    // An unknown name gives null: the display draws from its own list, here empty.
    Display(*prop)->StopMotion(true);
    prop->PlayLoopMotion(prop->GetMotion("fly"));
    EXPECT_FALSE(prop->IsMotionPlaying(false));

    // Without a display object nothing plays.
    lsnActorStatic* bare = Started<lsnActorStatic>(InMemory<lsnPrototype_Static>(""));
    bare->PlayMotion(byFile, 0.f, 1.f, 1, 0, 1);
    EXPECT_FALSE(bare->IsMotionPlayingFlag());
    EXPECT_FALSE(bare->IsMotionPlaying(false));
    EXPECT_FALSE(bare->GetPlayingMotion());
}

TEST_F(ActorClasses, TheBipedRootAddsTheFootstepsToTheBipAndKeepsTheBipsScaleAndRotation)
{
    motActorMotionPtr motion(new motActorMotion());
    const struct
    {
        const char* m_szBone;
        P3f m_Position;
        f32 m_fScale;
    } bones[] = {
        {"Bip01", P3f(1.f, 0.f, 0.5f), 2.f},
        {"Bip01 Footsteps", P3f(0.f, 3.f, 0.f), 1.f},
        {"Bip12", P3f(5.f, 0.f, 0.f), 3.f},
        {"Bip12 Footsteps", P3f(0.f, 0.f, 7.f), 1.f},
    };
    const mmQuat turn(0.f, 0.f, 0.70710677f, 0.70710677f);
    for (const auto& bone : bones)
    {
        motMotionPtr channel = motMotionFactory::Create(motEKind_TRANSFORM);
        motTransformMotion& transform = static_cast<motTransformMotion&>(*channel);
        transform.SetName(oxString(bone.m_szBone));
        transform.AddPositionKey(bone.m_Position, 0.f);
        transform.AddRotationKey(bone.m_fScale == 2.f ? turn : mmQuat(), 0.f);
        transform.AddScaleKey(P3f(bone.m_fScale, bone.m_fScale, bone.m_fScale), 0.f);
        motion->AddChannel(channel);
    }
    motion->Finish();
    const struct
    {
        u32 m_uIndex;
        P3f m_Position;
        f32 m_fScale;
    } rows[] = {
        {0, P3f(1.f, 3.f, 0.5f), 2.f},
        {1, P3f(1.f, 3.f, 0.5f), 2.f},
        {12, P3f(5.f, 0.f, 7.f), 3.f},
        {2, P3f(0.f, 0.f, 0.f), 1.f}, // the motion has no Bip02
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_uIndex);
        const mmTransform root = lsnActorStatic::s_GetBipedRootTransform(motion, 0.f, row.m_uIndex);
        EXPECT_NEAR(row.m_Position.x, root.m_Position.x, 1e-5f);
        EXPECT_NEAR(row.m_Position.y, root.m_Position.y, 1e-5f);
        EXPECT_NEAR(row.m_Position.z, root.m_Position.z, 1e-5f);
        EXPECT_NEAR(row.m_fScale, root.m_Scale.x, 1e-5f);
        const mmQuat expected = row.m_fScale == 2.f ? turn : mmQuat();
        EXPECT_NEAR(1.f,
                    std::fabs(expected.x * root.m_Rotation.x + expected.y * root.m_Rotation.y +
                              expected.z * root.m_Rotation.z + expected.w * root.m_Rotation.w),
                    1e-5f);
    }
    const mmTransform none = lsnActorStatic::s_GetBipedRootTransform(motActorMotionPtr(), 0.f, 1);
    EXPECT_EQ(0.f, none.m_Position.x);
    EXPECT_EQ(1.f, none.m_Scale.x);
}

TEST_F(ActorClasses, ThePawnFilesKeysReachTheirFieldsAndTheWalkKeyStaysWithTheStaticPart)
{
    const lsnPrototypePtr pawnFile = FilePrototype("pawn");
    const auto* pawn = dynamic_cast<const lsnPrototype_Pawn*>(pawnFile.get());
    ASSERT_NE(nullptr, pawn);
    EXPECT_STREQ("a_walk", pawn->m_strMoveAnimation.c_str());
    EXPECT_STREQ("", pawn->m_strWalkAnimation.c_str());
    EXPECT_EQ(0.25f, pawn->m_fHalfWidth);
    EXPECT_EQ(0.5f, pawn->m_fHalfLength);
    EXPECT_EQ(1.5f, pawn->m_fVelocity);
    EXPECT_EQ(0.75f, pawn->m_fAcceleration);
    EXPECT_FALSE(pawn->GetDisplaySettings().m_bQuad);
    EXPECT_TRUE(pawn->GetDisplaySettings().m_bShadow);
    EXPECT_FALSE(pawn->GetDisplaySettings().m_bForceCastShadow);
    EXPECT_STREQ("", pawn->m_strDefaultAnimation.c_str());

    const auto* vehicle = dynamic_cast<const lsnPrototype_Vehicle*>(FilePrototype("vehicle").get());
    ASSERT_NE(nullptr, vehicle);
    EXPECT_EQ(1.5f, vehicle->m_fDistanceToCabin);
    EXPECT_EQ(12.5f, vehicle->m_fVelocity);
    EXPECT_EQ(0.f, vehicle->m_fAcceleration);
    EXPECT_TRUE(vehicle->GetDisplaySettings().m_bForceCastShadow);
    const auto* prop = dynamic_cast<const lsnPrototype_Static*>(FilePrototype("static").get());
    ASSERT_NE(nullptr, prop);
    EXPECT_STREQ("walk", prop->m_strDefaultAnimation.c_str());
    EXPECT_STREQ("stroll", prop->m_strMoveAnimation.c_str());
    // Keys without a file keep the defaults the constructor set.
    const lsnPrototype_Vehicle fresh;
    EXPECT_TRUE(fresh.GetDisplaySettings().m_bQuad);
    EXPECT_TRUE(fresh.GetDisplaySettings().m_bShadow);
    EXPECT_FALSE(fresh.GetDisplaySettings().m_bForceCastShadow);
    EXPECT_EQ(0.f, fresh.m_fDistanceToCabin);
    // The second registration of the walk key is no clash the property system reports.
    EXPECT_EQ(0u, m_Log.CountAsserts()) << Asserts();
}

TEST_F(ActorClasses, APawnDisplayTakesQuadAndShadowAndAnotherDisplayKeepsItsFlags)
{
    const lsnPrototypePtr pawnFile = FilePrototype("pawn");
    // The pawn's own display takes no model: it draws through a static display, which keeps
    // its flags, and Start succeeds.
    lsnActor* pawn = FromFile("pawn");
    ASSERT_NE(nullptr, pawn);
    ASSERT_NE(nullptr, pawn->GetDisplayObject());
    EXPECT_FALSE(pawn->GetDisplayObject()->IsActorClass(dlActor::E_CLASS_PAWN));
    EXPECT_EQ(0u, pawn->GetDisplayObject()->GetObjectFlags() & (dlStatic::eFlag_QUAD | dlStatic::eFlag_SHADOW));
    EXPECT_EQ(clSimpleton::EState_STAGE2, pawn->GetInternalState());
    // A vehicle with the same prototype draws through a pawn display: quad false, shadow true.
    lsnActorVehicle* vehicle = Started<lsnActorVehicle>(pawnFile);
    dlActor* display = vehicle->GetDisplayObject();
    ASSERT_NE(nullptr, dynamic_cast<dlVehicle*>(display));
    EXPECT_EQ(0u, display->GetObjectFlags() & dlStatic::eFlag_QUAD);
    EXPECT_EQ((u32)dlStatic::eFlag_SHADOW, display->GetObjectFlags() & dlStatic::eFlag_SHADOW);
}

TEST_F(ActorClasses, AVehicleForcedToCastAShadowSetsOnlyThatFlagOfItsNode)
{
    lsnActor* forced = FromFile("vehicle");
    ASSERT_NE(nullptr, forced);
    lsnPrototypePtr copy;
    m_Database.Resolve("data/design/actor/vehicle.actor", &copy, lsnEActorClass_UNDEFINED);
    ASSERT_TRUE(copy);
    static_cast<lsnPrototype_Pawn&>(*copy).m_bForceCastShadowSetting = false;
    lsnActor* plain = tfSpawnActor(copy);
    ASSERT_NE(nullptr, plain);
    m_Owned.push_back(plain);
    const ggVehicle* forcedNode = dynamic_cast<const ggVehicle*>(forced->GetNode().Get());
    const ggVehicle* plainNode = dynamic_cast<const ggVehicle*>(plain->GetNode().Get());
    ASSERT_NE(nullptr, forcedNode);
    ASSERT_NE(nullptr, plainNode);
    EXPECT_EQ(ggVehicle::k_FlagAlwaysCastShadow, forcedNode->GetVehicleFlags() & ggVehicle::k_FlagAlwaysCastShadow);
    EXPECT_EQ((u32)ggVehicle::k_FlagAlwaysCastShadow,
              (u32)(forcedNode->GetVehicleFlags() ^ plainNode->GetVehicleFlags()));
    // Quad off and shadow on reach the node's bits 0 and 1.
    EXPECT_EQ(ggVehicle::k_FlagGroundShadow, plainNode->GetVehicleFlags() & 3);
}

TEST_F(ActorClasses, APedestrianHandsItsTransformToItsDisplayAndTakesItBack)
{
    lsnActorPedestrian* walker = Started<lsnActorPedestrian>(InMemory<lsnPrototype_Pedestrian>("models/walker.sgbin"));
    dlActor* display = walker->GetDisplayObject();
    ASSERT_NE(nullptr, dynamic_cast<dlPedestrian*>(display));
    const sgNodePtr node = walker->GetNode();
    ASSERT_TRUE(node);
    ASSERT_NE(nullptr, node->GetParent());
    mmTransform reference;
    reference.m_Position = P3f(2.f, 3.f, 0.f);
    walker->SuspendTransform(&reference);
    EXPECT_FALSE(walker->IsFollowingTransform());
    ASSERT_NE(nullptr, node->GetParent());
    EXPECT_STREQ("MotionAnchor", node->GetParent()->GetName().c_str());
    EXPECT_EQ(2.f, node->GetParent()->GetLocalTransform().m_Position.x);
    // Meanwhile the actor's own changes do not reach the display.
    walker->SetPosition(P3f(-9.f, -9.f, 0.f));
    lsnActor::s_PostProcess(Step(0.f));
    walker->ResumeTransform();
    EXPECT_TRUE(walker->IsFollowingTransform());
    ASSERT_NE(nullptr, node->GetParent());
    EXPECT_STRNE("MotionAnchor", node->GetParent()->GetName().c_str());
    EXPECT_NEAR(2.f, walker->GetPosition().x, 1e-5f);
    EXPECT_NEAR(3.f, walker->GetPosition().y, 1e-5f);
    mmTransform shown;
    display->GetTransform(shown);
    EXPECT_NEAR(2.f, shown.m_Position.x, 1e-5f);

    // A static actor keeps its display where it is: only the follow flag moves.
    lsnActorStatic* prop = Started<lsnActorStatic>(InMemory<lsnPrototype_Static>("models/prop.sgbin"));
    const sgNodePtr propNode = prop->GetNode();
    ASSERT_TRUE(propNode);
    sgNode* parent = propNode->GetParent();
    prop->SuspendTransform(&reference);
    EXPECT_FALSE(prop->IsFollowingTransform());
    EXPECT_EQ(parent, propNode->GetParent());
    prop->ResumeTransform();
    EXPECT_TRUE(prop->IsFollowingTransform());
}

TEST_F(ActorClasses, AnAvatarTakesTheMotionSetOfItsModelsSex)
{
    WriteAvatar("players/me_defaut.avatar");
    lsnActor* actor = FromFile("avatar");
    ASSERT_NE(nullptr, actor);
    auto* avatar = static_cast<lsnActorAvatar*>(actor);
    auto* display = dynamic_cast<dlAvatar*>(avatar->GetDisplayObject());
    ASSERT_NE(nullptr, display);
    const auto* model = dynamic_cast<const ggAvatarHeadLight*>(display->GetNodePtr().Get());
    ASSERT_NE(nullptr, model);
    ASSERT_EQ((u8)ggEAvatarHeadSexType_MA, model->GetSex());
    EXPECT_STREQ("ma_gen", avatar->GetMotionPrefix().c_str());
    const std::vector<std::string> idles = {"A_MA_GEN_IDLE01", "A_MA_GEN_IDLE02"};
    EXPECT_EQ(idles, Names(display->GetIdleMotions()));
    ASSERT_TRUE(avatar->GetPlayingMotion());
    EXPECT_NE(idles.end(), std::find(idles.begin(), idles.end(), avatar->GetPlayingMotion()->GetName().c_str()));
    // The model built, its notification keeps the set: the list is not drawn twice.
    ggAvatarHeadManager* heads = ggManager::s_GetInstance()->GetAvatarHeadManager();
    heads->WaitIdle();
    heads->Update();
    EXPECT_STREQ("ma_gen", avatar->GetMotionPrefix().c_str());
    EXPECT_EQ(idles, Names(display->GetIdleMotions()));
    // A model of the other sex gives the other set.
    const_cast<ggAvatarHeadLight*>(model)->SetSex(ggEAvatarHeadSexType_FA);
    display->GetIdleMotions().clear();
    avatar->OnModelChanged();
    EXPECT_STREQ("fa_gen", avatar->GetMotionPrefix().c_str());
    EXPECT_EQ(std::vector<std::string>{"A_FA_GEN_IDLE01"}, Names(display->GetIdleMotions()));
}

TEST_F(ActorClasses, AnAvatarWithoutItsOwnDisplayNeedsAModelFile)
{
    const struct
    {
        const char* m_szModel;
        bool m_bMade;
        bool m_bAvatarDisplay;
    } rows[] = {
        // The avatar display refuses these; a pedestrian display draws them.
        {"models/walker.sgbin", true, false},
        {"models/WALKER.SGBIN", true, false},
        {"models/walker.xyz", false, false},
        // An avatar display is made for a name without extension; its load fails, Init goes on.
        {"models/walker", true, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szModel);
        lsnActor* actor = tfSpawnActor(InMemory<lsnPrototype_Avatar>(row.m_szModel));
        EXPECT_EQ(row.m_bMade, actor != nullptr);
        if (!actor)
            continue;
        m_Owned.push_back(actor);
        EXPECT_NE(nullptr, dynamic_cast<dlPedestrian*>(actor->GetDisplayObject()));
        EXPECT_EQ(row.m_bAvatarDisplay, dynamic_cast<dlAvatar*>(actor->GetDisplayObject()) != nullptr);
        EXPECT_STREQ("", static_cast<lsnActorStatic*>(actor)->GetMotionPrefix().c_str());
    }
    // A display object there before Init: the model path decides, and the factory's roll-back
    // deletes the refused actor.
    for (const char* model : {"players/other.avatar", "models/walker.sgbin"})
    {
        SCOPED_TRACE(model);
        dlStatic* shown = Make<dlStatic>("models/prop.sgbin");
        ASSERT_NE(nullptr, shown);
        auto* avatar = new AvatarWithDisplay();
        avatar->SetPrototype(InMemory<lsnPrototype_Avatar>(model));
        avatar->ShowWith(shown);
        const bool sgbin = std::string(model).ends_with(".sgbin");
        EXPECT_EQ(sgbin, avatar->Init());
        EXPECT_EQ(shown, avatar->GetDisplayObject());
        if (sgbin)
        {
            EXPECT_TRUE(avatar->Start());
        }
        else
        {
            EXPECT_EQ(clSimpleton::EState_INSTANCE, avatar->GetInternalState());
        }
        lsnFactory::DestroyActor(avatar);
        // Refused before its staged steps, the actor never had the display to give back.
        if (!sgbin)
        {
            EXPECT_TRUE(Collection<dlStatic>().Remove(shown));
        }
        else
        {
            EXPECT_FALSE(Collection<dlStatic>().Remove(shown));
        }
    }
}
