#pragma once
// The world of the pedestrian and skier bloc tests: the road traffic world (a started display
// on the headless engine with its landscape and night-and-day manager, the prototype database
// with its pool and factory, the seeded live generator) with the scene database reading the
// behaviour programs and the idle scene of tests/data, the switch stack the hand-overs address,
// motions written by the motion writer into the test's folder, and, unless a test asks for none,
// the script manager's Lua state with a "saynete" table whose three sampling functions answer
// from lists the test sets (the last answer of a list repeats) and count their calls.
// Pedestrians walk on attachments of traffic tracks laid by the track kit.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../LiveEngine/tests/lenMotionBlocTestSupport.h"
#include "LuaPlus.h"
#include "TestSupport/tfGolden.h"
#include "cglTimeDesc.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "dlStatic.h"
#include "ggManager.h"
#include "lenBloc.h"
#include "lenBloc_Switch.h"
#include "lsnActor.h"
#include "lsnActorStatic.h"
#include "lsnBehaviour.h"
#include "lsnDBSaynete.h"
#include "lsnKindMotionKit.h"
#include "lsnTrackAttachement.h"
#include "lsnTrackKit.h"
#include "lsnTrafficKit.h"
#include "ndManager.h"
#include "oxMem.h"
#include "sgGraphic.h"
#include "sltTrackLiveParams.h"
#include "strPsTrack.h"

// Whether the running test is one of those that run without a Lua state (its name says so).
inline bool tfIsTestWithoutLua()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test && std::string(test->name()).find("WithoutALuaState") != std::string::npos;
}

// Hands out the scene's "x0" whatever its class: the frame in which a bloc meets an actor that
// is not a pawn (the track behaviours refuse to give one out).
template <class Kind>
class tfAnyActorBehaviour : public Kind
{
public:
    lsnActorPtr Resolve(const char* reference) override
    {
        lsnActorPtr actor = Kind::GetActor(reference);
        return actor ? actor : Kind::GetActor("x0");
    }
};

class tfWalkerWorld : public tfTrafficCity
{
protected:
    static constexpr const char* kPedestrianProgram = "data/design/saynete/behaviour_p.saynete";
    static constexpr const char* kSkierProgram = "data/design/saynete/behaviour_s.saynete";
    static constexpr const char* kIdleScene = "data/design/saynete/idle_wave.saynete";

    // Whether the test runs with a Lua state.
    virtual bool WithScripts() const { return true; }

    void SetUp() override
    {
        // A test whose name says so runs with a graphics manager that has no night-and-day
        // manager.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const bool noNightDay =
            test && std::string(test->name()).find("WithoutANightAndDayManager") != std::string::npos;
        const ggMemberMaker nightDay = ggManager::s_GetMemberMaker(ggEMember_NIGHT_DAY);
        if (noNightDay)
            ggManager::s_SetMemberMaker(ggEMember_NIGHT_DAY, nullptr);
        tfTrafficCity::SetUp();
        ggManager::s_SetMemberMaker(ggEMember_NIGHT_DAY, nightDay);
        if (HasFatalFailure())
            return;
        namespace fs = std::filesystem;
        fs::create_directories("data/design/saynete");
        for (const char* name : {"behaviour_p.saynete", "behaviour_s.saynete", "idle_wave.saynete"})
            fs::copy_file(tfGoldenPath("LiveTrafic", (std::string("saynete/") + name).c_str()),
                          fs::path("data/design/saynete") / name);
        // The walk every walker plays, and a 1 s wave and a 2 s turn as idle and ski motions.
        ASSERT_TRUE(tfWriteKindMotion("walk"));
        ASSERT_TRUE(lenWriteMotion("wave.motion", 1.0f, {{"Bip01", {P3f(0, 0, 0), P3f(0, 0, 0.2f)}}}));
        ASSERT_TRUE(lenWriteMotion("turn.motion", 2.0f, {{"Bip01", {P3f(0, 0, 0), P3f(0.3f, 0, 0)}}}));
        if (!lenBloc_Switch::s_GetSwitchStack())
        {
            lenBloc_Switch::s_CreateSwitchStack();
            m_bMadeStack = true;
        }
        if (WithScripts())
        {
            m_pScripts = csScriptManager::s_CreateInstance();
            ASSERT_NE(nullptr, m_pScripts);
            ASSERT_TRUE(
                Lua("actor = {}\n"
                    "answers = { sampleIdle = {}, sampleMotion = {}, sampleSkiBehaviour = {} }\n"
                    "calls = { sampleIdle = 0, sampleMotion = 0, sampleSkiBehaviour = 0 }\n"
                    "local function answer(name)\n"
                    "  calls[name] = calls[name] + 1\n"
                    "  local list = answers[name]\n"
                    "  local first = list[1]\n"
                    "  if #list > 1 then table.remove(list, 1) end\n"
                    "  return first\n"
                    "end\n"
                    "saynete = {}\n"
                    "function saynete.sampleIdle(scene, actor) idleActor = actor; return answer('sampleIdle') end\n"
                    "function saynete.sampleMotion(scene, current, actor)\n"
                    "  walkAsked = current; return answer('sampleMotion')\n"
                    "end\n"
                    "function saynete.sampleSkiBehaviour(scene, slope, value, variant)\n"
                    "  skiAsked = { slope, value, variant }\n"
                    "  local a = answer('sampleSkiBehaviour')\n"
                    "  if a == nil then return nil end\n"
                    "  return a[1], a[2], a[3]\n"
                    "end\n"));
        }
        ASSERT_TRUE(m_Scenes.Init());
        m_pParams = m_Kit.Params(strETrackClassType_TRAFFIC, stETrafficBehaviour_PEDESTRIAN);
        m_Log.Clear();
    }
    void TearDown() override
    {
        m_vBehaviours.clear();
        m_vAttachements.clear();
        if (m_Scenes.GetInternalState() != clSimpleton::EState_INSTANCE)
            m_Scenes.Destroy();
        if (m_pScripts)
            csScriptManager::s_DestroyInstance();
        m_pScripts = nullptr;
        if (m_bMadeStack)
            lenBloc_Switch::s_DestroySwitchStack();
        tfTrafficCity::TearDown();
    }

    // The texts of the records of those types, one a line.
    std::string Texts(s32 mask = oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT) const
    {
        std::string out;
        for (const tfRecordingLog::Record& record : m_Log.m_Records)
            if (record.m_iType & mask)
                out += record.m_sText + "\n";
        return out;
    }
    bool Lua(const char* text) { return m_pScripts && m_pScripts->GetLuaState()->DoString(text); }
    LuaPlus::LuaObject Global(const char* name) { return m_pScripts->GetLuaState()->GetLuaState()->GetGlobal(name); }
    int Calls(const char* function)
    {
        LuaPlus::LuaObject calls = Global("calls");
        return calls.IsTable() ? calls.GetByName(function).GetInteger() : -1;
    }

    // An attachment on a traffic track of the length and width from a to b (held by the test).
    lsnTrackAttachementPtr Attachement(const P3f& a, const P3f& b, f32 length, f32 width = 4.0f)
    {
        return Attachement(m_Kit.Junction(a), m_Kit.Junction(b), length, width);
    }
    lsnTrackAttachementPtr Attachement(strJunctionBase* a, strJunctionBase* b, f32 length, f32 width = 4.0f)
    {
        // Each track has a parameter set of its own, whose live width it carries.
        strTrackParams* params = m_Kit.Params(strETrackClassType_TRAFFIC, stETrafficBehaviour_PEDESTRIAN);
        strTrackTraffic* track = m_Kit.Track(a, b, length, params);
        const_cast<sltTrackLiveParams&>(track->GetFirstSectionPrototype()->GetLiveSettings()).m_fWidth = width;
        lsnTrackAttachementPtr made = lsnTrackAttachement::s_Create(track, OX_NEW(10) lsnTrackAttachement());
        if (made)
            m_vAttachements.push_back(made);
        return made;
    }
    // A behaviour of the kind made from the program on the attachment (listed as one of its
    // behaviours), with the actor bound as "x0", held by the test.
    template <class Kind>
    Kind* Behaviour(const char* program, const lsnTrackAttachementPtr& on, const lsnActorPtr& actor,
                    Kind* instance = nullptr)
    {
        lsnBehaviourPtr held = lsnBehaviour::s_Create(program, on.get(), instance ? instance : OX_NEW(10) Kind());
        EXPECT_TRUE(held);
        if (!held)
            return nullptr;
        held->SetBinding("x0", actor);
        on->AddBehaviour(held);
        m_vBehaviours.push_back(held);
        return static_cast<Kind*>(held.get());
    }
    // A walker of tests/data/actor, its display seen so that its motions start at once.
    lsnActorPtr Walker(const char* name = "pedestrian")
    {
        lsnActorPtr actor = Actor(name, lsnEActorClass_PEDESTRIAN);
        EXPECT_TRUE(actor);
        if (actor && actor->GetDisplayObject())
        {
            const sgNodePtr node = actor->GetDisplayObject()->GetNodePtr();
            if (node && node->IsClassCompatible(sgEObjectClassID_GRAPHIC))
                static_cast<sgGraphic*>(node.Get())->SetVisible(true);
            if (auto* display = dynamic_cast<dlStatic*>(actor->GetDisplayObject()))
                display->UpdateVisibility();
        }
        return actor;
    }
    // The scene stepped until its program runs (at most a few frames).
    static bool Running(lsnBehaviour& behaviour)
    {
        for (int i = 0; i < 5 && behaviour.GetState() != lsnSaynete::EState_RUN; ++i)
            behaviour.FrameUpdate(Frame(0.0f));
        return behaviour.GetState() == lsnSaynete::EState_RUN;
    }
    // The program's switch; null before the scene runs.
    static lenBloc_Switch* Switch(const lsnBehaviour& behaviour)
    {
        const lenBloc* root = behaviour.GetProgram();
        return root ? dynamic_cast<lenBloc_Switch*>(root->GetChild(0)) : nullptr;
    }
    // One frame: the actor's display motion advanced, then the scene stepped; its state.
    static lsnSaynete::EState Step(lsnBehaviour& behaviour, const lsnActorPtr& actor, f32 dt)
    {
        const cglTimeDesc time = Frame(dt);
        if (actor && actor->GetDisplayObject())
            actor->GetDisplayObject()->Update(time);
        return behaviour.FrameUpdate(time);
    }
    // The night-and-day manager's time set to the middle of the night, or to the morning.
    static void SetNight(bool night)
    {
        ggManager* graphics = ggManager::s_GetInstanceIfAny();
        ndManager* nightDay = graphics ? graphics->GetNightDayManager() : nullptr;
        ASSERT_NE(nullptr, nightDay);
        nightDay->SetTime((night ? 0.5f : 0.1f) * nightDay->GetDayLength());
        ASSERT_EQ(night, nightDay->IsNight());
    }
    static bool Playing(const lsnActorPtr& actor)
    {
        const auto* pawn = dynamic_cast<const lsnActorStatic*>(actor.get());
        return pawn && pawn->IsMotionPlaying(false);
    }

    csScriptManager* m_pScripts = nullptr;
    bool m_bMadeStack = false;
    lsnDBSaynete m_Scenes;
    tfTrackKit m_Kit;
    strTrackParams* m_pParams = nullptr;
    std::vector<lsnTrackAttachementPtr> m_vAttachements;
    std::vector<lsnBehaviourPtr> m_vBehaviours;
};
