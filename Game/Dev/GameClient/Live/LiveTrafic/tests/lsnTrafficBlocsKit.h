#pragma once
// The world the traffic-bloc tests run in: a saynete manager with its scene and prototype
// databases, the transform actors, a track kit with vehicle track parameters, and the behaviours a
// test makes from the participant scene of tests/data; the test's program of blocs is destroyed
// before the world goes. A test may start a track manager with vehicle types of its own, and give
// its vehicles display objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "../../LiveSaynete/tests/lsnSayneteTestWorld.h"
#include "TestSupport/tfGolden.h"
#include "cbPools.h"
#include "cglTimeDesc.h"
#include "cmBaseManager.h"
#include "ctTagManager.h"
#include "dlActor.h"
#include "dlVehicle.h"
#include "lenBloc.h"
#include "lenBlocDefinition.h"
#include "lenBloc_Switch.h"
#include "lsnActor.h"
#include "lsnActorVehicle.h"
#include "lsnBehaviour.h"
#include "lsnDBPrototype.h"
#include "lsnDBSaynete.h"
#include "lsnPrototype.h"
#include "lsnSayneteManager.h"
#include "lsnTrackAttachement.h"
#include "lsnTrackKit.h"
#include "oxMem.h"
#include "oxXML.h"
#include "sgGraphic.h"
#include "sgNode.h"
#include "strTrackManager.h"
#include "strTrackParams.h"

// Owns a bloc definition made by lenBlocDefinition::s_Create.
struct lsnTrafficDefinitionDeleter
{
    void operator()(lenBlocDefinition* definition) const { lenBlocDefinition::s_Destroy(definition); }
};
typedef std::unique_ptr<lenBlocDefinition, lsnTrafficDefinitionDeleter> lsnTrafficDefinitionOwner;

// A plain display object on a graphic node of its own, so that the fade set on it is kept and
// read back.
class tfFadeDisplay : public dlActor
{
public:
    tfFadeDisplay()
    {
        oxRefPtr<sgGraphic> node = sgGraphic::s_Create();
        node->GetOrCreateDisplayState();
        SetNode(sgNodePtr(node.Get()));
    }
};

// A vehicle actor showing a display object of its own, as its Init would take one from the
// display collection; the display goes with the actor.
template <class Display>
class tfShownVehicle : public lsnActorVehicle
{
public:
    tfShownVehicle() { m_pDisplayObject = &m_oDisplay; }
    ~tfShownVehicle() override { m_pDisplayObject = nullptr; }
    Display& GetDisplay() { return m_oDisplay; }

private:
    Display m_oDisplay;
};

class lsnTrafficBlocsWorld : public lsnSayneteTestWorld
{
protected:
    static constexpr const char* kParticipantScene = "data/design/saynete/track_participant.saynete";

    void SetUp() override
    {
        lsnSayneteTestWorld::SetUp();
        std::filesystem::copy_file(tfGoldenPath("LiveTrafic", "saynete/track_participant.saynete"), kParticipantScene);
        m_pManager = std::make_unique<lsnSayneteManager>();
        ASSERT_TRUE(m_pManager->Init());
        ASSERT_TRUE(m_Scenes.Init());
        ASSERT_TRUE(m_Prototypes.Init());
        lsnActor::s_CreateTransformActors(16);
        m_pParams = m_Kit.Params(strETrackClassType_TRAFFIC, stETrafficBehaviour_VEHICLE);
    }
    void TearDown() override
    {
        lenBloc::s_Destroy(m_pProgram);
        m_pProgram = nullptr;
        m_vBehaviours.clear();
        m_pTracks.reset();
        m_ptrHead.reset();
        lsnActor::s_DestroyTransformActors();
        if (m_Prototypes.GetInternalState() != clSimpleton::EState_INSTANCE)
            m_Prototypes.Destroy();
        if (m_Scenes.GetInternalState() != clSimpleton::EState_INSTANCE)
            m_Scenes.Destroy();
        if (m_pManager)
            m_pManager->Exit();
        m_pManager.reset();
        lsnSayneteTestWorld::TearDown();
    }
    // An attachment on a new 100 m track joining a further track at each end.
    lsnTrackAttachementPtr Head()
    {
        const f32 x = 200.0f * (f32)m_uTracks++;
        strJunctionBase* a = m_Kit.Junction(P3f(x, 0.0f, 0.0f));
        strJunctionBase* b = m_Kit.Junction(P3f(x + 100.0f, 0.0f, 0.0f));
        strTrackTraffic* track = m_Kit.Track(a, b, 100.0f, m_pParams);
        m_Kit.Track(m_Kit.Junction(P3f(x, 10.0f, 0.0f)), a, 10.0f, m_pParams);
        m_Kit.Track(b, m_Kit.Junction(P3f(x + 100.0f, 10.0f, 0.0f)), 10.0f, m_pParams);
        return lsnTrackAttachement::s_Create(track, OX_NEW(10) lsnTrackAttachement());
    }
    // A behaviour of the kind made from the participant scene on the attachment, kept by the
    // world; with a vehicle of the prototype (a plain one when null) bound as "x0" when asked
    // (the prototype is only taken then).
    template <class Kind>
    Kind* MakeBehaviour(lsnTrackAttachement* on, bool withVehicle, lsnPrototype_Vehicle* prototype = nullptr)
    {
        lsnBehaviourPtr held = Kind::s_Create(kParticipantScene, on);
        EXPECT_TRUE(held);
        if (!held)
            return nullptr;
        if (withVehicle)
        {
            lsnActorPtr vehicle(new lsnActorVehicle());
            vehicle->SetPrototype(lsnPrototypePtr(prototype ? prototype : new lsnPrototype_Vehicle()));
            held->SetBinding("x0", vehicle);
        }
        m_vBehaviours.push_back(held);
        return static_cast<Kind*>(held.get());
    }
    // The same with the vehicle actor given, bound as "x0" with the prototype (a plain one when
    // null).
    template <class Kind>
    Kind* MakeBehaviourWith(lsnTrackAttachement* on, const lsnActorPtr& vehicle,
                            lsnPrototype_Vehicle* prototype = nullptr)
    {
        lsnBehaviourPtr held = Kind::s_Create(kParticipantScene, on);
        EXPECT_TRUE(held);
        if (!held)
            return nullptr;
        vehicle->SetPrototype(lsnPrototypePtr(prototype ? prototype : new lsnPrototype_Vehicle()));
        held->SetBinding("x0", vehicle);
        m_vBehaviours.push_back(held);
        return static_cast<Kind*>(held.get());
    }
    // A track manager whose vehicle types are the children of "Vehicle" in the text (in their
    // order), e.g. "<Vehicle><car/><bus/></Vehicle>".
    void StartVehicleTypes(const char* vehicles)
    {
        oxXML document;
        ASSERT_TRUE(document.Parse(vehicles));
        ASSERT_NE(nullptr, document.GetFirstChild());
        m_pTags->DeclareTag(document.GetFirstChild()->GetName())->Load(*document.GetFirstChild(), nullptr, 0x40000000u);
        m_pTracks = std::make_unique<strTrackManager>();
        m_pTracks->SetConfigFile("");
        m_pTracks->Init();
        cmIgniteContext context;
        m_pTracks->Ignite(context);
        ASSERT_EQ(m_pTracks.get(), strTrackManager::s_FindInstance());
    }
    // Fresh vehicle track parameters, giving vehicle type 0 that speed (m/s; below 0: none), and
    // a new head attachment on a track of them.
    void FreshHeadWithSpeed(f32 speed)
    {
        m_pParams = m_Kit.Params(strETrackClassType_TRAFFIC, stETrafficBehaviour_VEHICLE);
        if (speed >= 0.0f)
            SetTrackSpeed(0u, speed);
        m_ptrHead = Head();
        ASSERT_TRUE(m_ptrHead);
    }
    // The shared track parameters give the vehicle type that speed (m/s).
    void SetTrackSpeed(u32 type, f32 speed)
    {
        strTrackVehicleParams record;
        record.m_iVehicleType = (s32)type;
        record.m_fMaxSpeed = speed;
        m_pParams->GetVehicleParams().push_back(record);
    }
    cglTimeDesc Frame(f32 dt) const
    {
        cglTimeDesc time = m_oTime;
        time.m_fRasterDelta[0] = dt;
        return time;
    }

    std::unique_ptr<lsnSayneteManager> m_pManager;
    std::unique_ptr<strTrackManager> m_pTracks;
    lsnDBSaynete m_Scenes;
    lsnDBPrototype m_Prototypes{5u};
    tfTrackKit m_Kit;
    strTrackParams* m_pParams = nullptr;
    u32 m_uTracks = 0;
    lsnTrackAttachementPtr m_ptrHead;
    std::vector<lsnBehaviourPtr> m_vBehaviours;
    lenBloc_Switch* m_pProgram = nullptr;
    cglTimeDesc m_oTime;
};
