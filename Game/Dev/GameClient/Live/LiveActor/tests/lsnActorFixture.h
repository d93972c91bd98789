#pragma once
// The live actors over the display tests' world (a started display on the headless engine and
// its test models in a folder of their own): the ".actor" files of tests/data/actor copied below
// data/design/actor, a started animation database over motion fixtures of tests/data/animation
// (the ma_ca walks, and the idles of the ma_gen and fa_gen sets), the prototype database with its
// factory, and the seeded live generator.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../../../Display/DisplayLive/tests/dlActorTestWorld.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbXMLBank.h"
#include "ggAvatarHeadManager.h"
#include "ggManager.h"
#include "lmdLiveRandom.h"
#include "lsnActor.h"
#include "lsnDBAnimation.h"
#include "lsnDBPrototype.h"
#include "lsnFactory.h"
#include "lsnPrototype.h"
#include "mgEngineDx.h"
#include "motActorMotionBank.h"
#include "mpPropertyManager.h"

// The factory's actor of the prototype (attachments included), started and hidden; the caller
// destroys it.
inline lsnActor* tfSpawnActor(const lsnPrototypePtr& prototype)
{
    lsnSpawnReference reference;
    reference.m_pPrototype = prototype;
    return lsnFactory::Spawn(&reference);
}

class lsnActorFixture : public dlActorWorld
{
protected:
    void SetUp() override
    {
        // The engine made by the world then has the motion bank.
        motInstallEngineBankLinks();
        dlActorWorld::SetUp();
        if (HasFatalFailure())
            return;
        namespace fs = std::filesystem;
        m_bOwnsPropertyManager = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        m_bMadeBank = cbXMLBank::Create();
        lsnActor::s_CreateTransformActors(16);
        m_Random.Reseed(2027u);
        // The pedestrian's model: the walker's, under a character's name.
        {
            sgGraphEnginePtr engine(OX_NEW(20) sgGraphEngine());
            sgNodePtr holder = sgNode::s_Create();
            holder->AddChild(Level("walker_L1"));
            sgNodePtr bip = sgNode::s_Create();
            bip->SetName("Bip01");
            holder->AddChild(bip);
            Save(*engine, "models/c_ma_ca05.sgbin", holder);
        }
        fs::create_directories("data/design/actor");
        for (const fs::directory_entry& entry : fs::directory_iterator(tfGoldenPath("LiveActor", "actor")))
            fs::copy_file(entry.path(), fs::path("data/design/actor") / entry.path().filename());
        // The motion sets: two walks of ma_ca, an idle each for ma_gen and fa_gen, and a walk
        // reached by its file name.
        fs::create_directories("anim");
        fs::create_directories("chars");
        const std::string walk = tfGoldenPath("LiveActor", "animation/a_ma_ca_walk01.motion");
        const std::string wave = tfGoldenPath("LiveActor", "animation/a_al_gen_wave01.motion");
        fs::copy_file(walk, "anim/a_ma_ca_walk01.motion");
        fs::copy_file(tfGoldenPath("LiveActor", "animation/a_ma_ca_walk02.motion"), "anim/a_ma_ca_walk02.motion");
        fs::copy_file(wave, "anim/a_ma_gen_idle01.motion");
        fs::copy_file(wave, "anim/a_ma_gen_idle02.motion");
        fs::copy_file(wave, "anim/a_fa_gen_idle01.motion");
        fs::copy_file(walk, "walk.motion");
        const std::string character = tfGoldenPath("LiveActor", "animation/c_ma_ca02.sgbin");
        for (const char* name : {"chars/c_ma_ca02.sgbin", "chars/c_ma_gen01.sgbin", "chars/c_fa_gen01.sgbin"})
            fs::copy_file(character, name);
        m_pAnimations =
            std::make_unique<lsnDBAnimation>((m_Dir / "anim").string().c_str(), (m_Dir / "chars").string().c_str());
        ASSERT_TRUE(m_pAnimations->Init());
        ASSERT_TRUE(m_pAnimations->Start());
        ASSERT_TRUE(m_Database.Init());
        m_Database.SetLoaded(true);
        ASSERT_TRUE(m_Factory.Init());
        m_Log.Clear();
    }
    void TearDown() override
    {
        // Avatars still being built finish while their actors are there.
        if (ggManager* graphics = ggManager::s_GetInstanceIfAny())
            if (ggAvatarHeadManager* heads = graphics->GetAvatarHeadManager())
            {
                heads->WaitIdle();
                heads->Update();
            }
        // The pool first (it lets go of the actors in use), then the actors the test holds.
        m_Factory.Destroy();
        if (m_Database.GetInternalState() != clSimpleton::EState_INSTANCE)
            m_Database.Destroy();
        for (lsnActor* actor : m_Owned)
            lsnFactory::DestroyActor(actor);
        m_Owned.clear();
        if (m_pAnimations)
        {
            m_pAnimations->Shutdown();
            m_pAnimations->Destroy();
            m_pAnimations.reset();
        }
        lsnActor::s_DestroyTransformActors();
        if (m_bMadeBank)
            cbXMLBank::Destroy();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Destroy();
        dlActorWorld::TearDown();
        motRemoveEngineBankLinks();
    }

    // The prototype of a file of tests/data/actor.
    lsnPrototypePtr FilePrototype(const char* name)
    {
        return m_Database.Resolve(("data/design/actor/" + std::string(name) + ".actor").c_str());
    }
    // The factory's actor of that file; the test destroys it at the end.
    lsnActor* FromFile(const char* name)
    {
        lsnActor* actor = tfSpawnActor(FilePrototype(name));
        if (actor)
            m_Owned.push_back(actor);
        return actor;
    }
    // The actor of class A made from the prototype and started; destroyed at the end.
    template <class A>
    A* Started(const lsnPrototypePtr& prototype)
    {
        A* actor = new A();
        actor->SetPrototype(prototype);
        EXPECT_TRUE(actor->Init());
        EXPECT_TRUE(actor->Start());
        m_Owned.push_back(actor);
        return actor;
    }
    template <class P>
    static std::shared_ptr<P> InMemory(const char* model)
    {
        auto prototype = std::make_shared<P>();
        prototype->GetDisplayDesc().m_strResourceFile = model;
        prototype->GetDisplayDesc().m_strPlaceholderFile = model;
        prototype->GetDisplayDesc().m_iScene = 0;
        return prototype;
    }
    static motActorMotionPtr BankMotion(const char* file)
    {
        return mgEngineDx::s_GetInstance()->GetMotionBank()->GetMotion(oxString(file));
    }
    // The avatar fixture written where the install folder's default avatars are read.
    void WriteAvatar(const char* file)
    {
        std::ifstream in(m_Home / "Game/Dev/GameGraphics/Avatar/tests/data/avatar_v3.avatar", std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty());
        std::filesystem::create_directories((m_Dir / file).parent_path());
        std::ofstream out(m_Dir / file, std::ios::binary);
        out.write(bytes.data(), (std::streamsize)bytes.size());
    }

    // The assertions logged, one a line, to show with a failed count.
    std::string Asserts(const std::string& module = std::string()) const
    {
        std::string out;
        for (const tfRecordingLog::Record& record : m_Log.m_Records)
            if (record.m_iType == oxLogType_ASSERT && (module.empty() || record.m_sModule == module))
                out += record.m_sModule + ": " + record.m_sCondition + " / " + record.m_sText + "\n";
        return out;
    }

    // The assertions of one module.
    size_t ModuleAsserts(const std::string& module) const
    {
        return m_Log.CountIf(
            [&](const tfRecordingLog::Record& r) { return r.m_iType == oxLogType_ASSERT && r.m_sModule == module; });
    }

    bool m_bOwnsPropertyManager = false;
    bool m_bMadeBank = false;
    lmdLiveRandom m_Random;
    std::unique_ptr<lsnDBAnimation> m_pAnimations;
    lsnDBPrototype m_Database{11u};
    lsnFactory m_Factory;
    std::vector<lsnActor*> m_Owned;
};
