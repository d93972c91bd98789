#pragma once
// The road traffic over real parts: the transport demo city (three by three roads with their
// junctions) on the live actors' display world (a started display on the headless engine, the
// prototype database with its pool and factory, the seeded live generator). The traffic test
// actors of tests/data/actor are copied below data/design/actor/vehicle and loaded; a started
// traffic sampler gives the lanes their factors; the camera's live data is filled through the
// live links as the game fills it. Lanes are made by the lane factory over the demo roads and
// held by test bindings linked to their metatracks.
#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <memory>
#include <vector>

#include "../../LiveActor/tests/lsnActorFixture.h"
#include "TestSupport/stDemoCity.h"
#include "cbXMLBank.h"
#include "cglTimeDesc.h"
#include "lbLiveLinks.h"
#include "lsnActor.h"
#include "lsnBindingMeta.h"
#include "lsnMetaBehaviour_V.h"
#include "lsnMetaLane.h"
#include "lsnTraficSampler.h"
#include "lsnTraficSampling.h"
#include "smtMetaJunction.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "smtPsMetaLane.h"
#include "stConnectorLine.h"
#include "stCoTransportLine.h"
#include "stTransportManager.h"
#include "strPsTrack.h"
#include "strTrackPattern.h"

// A binding of a given kind over the lanes a test adds: a behaviour handed to it goes to its lane
// of the behaviour's metatrack and lane index; its sample set is the test's.
class tfTrafficBinding : public lsnBindingMeta
{
public:
    explicit tfTrafficBinding(s32 kind = 1) : m_iKind(kind) { SetEnabled(true); }
    s32 GetKind() const override { return m_iKind; }
    void AddBehaviour(const lsnMetaBehaviourPtr& behaviour) override
    {
        if (lsnMetaLanePtr lane = FindLane(behaviour->m_oPosition.m_pMetaTrack, (u32)behaviour->m_oPosition.m_iLane))
            lane->AttachBehaviour(behaviour);
    }
    boost::shared_ptr<lsnTraficSampling> GetSampler() const override { return m_ptrSampling; }

    s32 m_iKind;
    boost::shared_ptr<lsnTraficSampling> m_ptrSampling;
};

class tfTrafficCity : public lsnActorFixture, public stDemoCity
{
protected:
    void SetUp() override
    {
        lsnActorFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The city's configuration files are read from the install tree, not through the actors'
        // XML bank, which stays for the actor files.
        const bool bank = cbXMLBank::s_HasInstance();
        if (bank)
            cbXMLBank::Destroy();
        const bool opened = OpenCity();
        if (bank)
            cbXMLBank::Create();
        ASSERT_TRUE(opened);
        m_pRoadLayout->m_Name = RoadPattern();
        PrepareRoads();
        ASSERT_TRUE(PlaceGrid());
        namespace fs = std::filesystem;
        fs::create_directories("data/design/actor/vehicle");
        for (const fs::directory_entry& entry : fs::directory_iterator(tfGoldenPath("LiveTrafic", "actor")))
            fs::copy_file(entry.path(), fs::path("data/design/actor/vehicle") / entry.path().filename());
        ASSERT_TRUE(m_Database.LoadAll());
        ASSERT_TRUE(m_Sampler.Init());
        ASSERT_TRUE(m_Sampler.Start());
        m_uCar = m_pTracks->GetVehicleTypeId("Car", true);
        s_Camera = lbLiveCameraData();
        s_Camera.m_fHeight = 50.0f;
        s_Camera.m_LiveData.m_bVehicleVisible = true;
        s_Camera.m_LiveData.m_bPedestrianVisible = true;
        lbLiveLinks::s_Get().m_pfnCameraData = &s_CameraData;
        m_Random.Reseed(2027u);
        m_Log.Clear();
    }
    void TearDown() override
    {
        m_vLanes.clear();
        m_vBindings.clear();
        lbLiveLinks::s_Get().m_pfnCameraData = nullptr;
        if (m_Sampler.GetInternalState() == clSimpleton::EState_STAGE2)
            m_Sampler.Shutdown();
        if (m_Sampler.GetInternalState() == clSimpleton::EState_STAGE1)
            m_Sampler.Destroy();
        CloseCity();
        lsnActorFixture::TearDown();
    }
    // The track pattern of the roads.
    virtual const char* RoadPattern() const { return kRoadLayout; }
    // Before the roads are placed: what the fixture changes in the track patterns.
    virtual void PrepareRoads() {}

    static bool s_CameraData(lbLiveCameraData& out)
    {
        out = s_Camera;
        return true;
    }

    // The metatracks of every road, in line order.
    std::vector<smtMetaTrack*> RoadTracks() const
    {
        std::vector<smtMetaTrack*> out;
        for (stCoTransportLine* line : m_pManager->GetLines())
            for (smtMetaTrack* track : line->GetLineConnector()->GetMetaTracks())
                if (track)
                    out.push_back(track);
        return out;
    }
    // The first lane of the metatrack carrying cars in that orientation; -1 when none.
    s32 CarLane(const smtMetaTrack* track, bool reverted) const
    {
        for (u32 i = 0; i < track->GetLaneCount(); ++i)
        {
            const smtMetaLane* lane = track->GetLane(i);
            if (lane->CarriesVehicle(m_uCar) && (lane->GetOrientation() == strETrackOrientation_REVERT) == reverted)
                return (s32)i;
        }
        return -1;
    }
    // A car metatrack between two junctions of the grid, with a lane in that orientation.
    smtMetaTrack* InnerTrack(bool reverted) const
    {
        for (smtMetaTrack* track : RoadTracks())
        {
            const smtMetaJunction* a = track->GetEnd(0);
            const smtMetaJunction* b = track->GetEnd(1);
            if (a && b && a->GetLanes().size() > 2 && b->GetLanes().size() > 2 && CarLane(track, reverted) >= 0)
                return track;
        }
        return nullptr;
    }
    // The factory's lane of the metatrack's lane, held by a binding of its own (a new one of the
    // kind unless the metatrack has one) linked to the track.
    lsnMetaLanePtr AddLane(smtMetaTrack* track, u32 index, s32 kind = 1)
    {
        tfTrafficBinding* binding = static_cast<tfTrafficBinding*>(lsnBindingMeta::s_GetBinding(track));
        if (!binding)
        {
            m_vBindings.push_back(std::make_unique<tfTrafficBinding>(kind));
            binding = m_vBindings.back().get();
            binding->LinkMetaTrack(track);
        }
        lsnMetaLanePtr lane = lsnMetaLane::s_Create(track, index, binding);
        if (lane)
        {
            binding->m_vLanes.push_back(lane);
            m_vLanes.push_back(lane);
        }
        return lane;
    }
    // Every lane of every metatrack at the exit of the lane, each with a binding.
    void AddExitLanes(const lsnMetaLane& lane)
    {
        for (smtMetaTrack* other : lane.GetEndNode()->GetLanes())
            if (other && other != lane.GetMetaTrack() && !lsnBindingMeta::s_GetBinding(other))
                for (u32 i = 0; i < other->GetLaneCount(); ++i)
                    AddLane(other, i);
    }
    // An actor of a test prototype (tests/data/actor), from the pool.
    lsnActorPtr Actor(const char* name, lsnEActorClass actorClass = lsnEActorClass_VEHICLE)
    {
        const std::string path = std::string("data/design/actor/vehicle/") + name + ".actor";
        return m_Factory.AcquireOrSpawn(m_Database.Resolve(path.c_str()), actorClass);
    }
    // A vehicle of a test prototype on the lane.
    lsnMetaBehaviourPtr Vehicle(const char* name, const lsnMetaLanePtr& lane)
    {
        return lsnMetaBehaviour_V<>::s_Create(Actor(name), lane.get());
    }
    static lsnMetaBehaviour_VBase& V(const lsnMetaBehaviourPtr& behaviour)
    {
        return static_cast<lsnMetaBehaviour_VBase&>(*behaviour);
    }
    static cglTimeDesc Frame(f32 dt)
    {
        cglTimeDesc time;
        time.m_fDeltaTime = dt;
        time.m_fGameDeltaTime = dt;
        time.m_fRasterDelta[0] = dt;
        return time;
    }

    static inline lbLiveCameraData s_Camera;
    lsnTraficSampler m_Sampler;
    u32 m_uCar = 0;
    std::vector<std::unique_ptr<tfTrafficBinding>> m_vBindings;
    std::vector<lsnMetaLanePtr> m_vLanes;
};

// The city's roads on the three-lane pattern, whose lanes of one direction are made side
// neighbours (first | second | third, kerb first), so that vehicles can change lanes. The
// patterns go with the city: their side links are undone first.
class tfSideLinkedTrafficCity : public tfTrafficCity
{
protected:
    const char* RoadPattern() const override { return "DoubleRoad"; }
    void PrepareRoads() override
    {
        strTrackPattern* pattern = m_pTracks->FindPattern("DoubleRoad");
        ASSERT_NE(nullptr, pattern);
        std::vector<smtPsMetaLane*> along;
        for (smtPsMetaLane* lane : pattern->GetMetaLanes())
        {
            const smtPsMetaLane::TrackEntry* first = lane->GetFirstEntry();
            if (first && first->m_pTrack && first->m_pTrack->GetOrientation() == strETrackOrientation_NORMAL)
                along.push_back(lane);
        }
        ASSERT_EQ(3u, along.size());
        m_vSides = along;
        for (u32 i = 0; i + 1 < along.size(); ++i)
        {
            along[i]->SetSide(1, along[i + 1]);
            along[i + 1]->SetSide(0, along[i]);
        }
    }
    void TearDown() override
    {
        for (smtPsMetaLane* lane : m_vSides)
        {
            lane->SetSide(0, nullptr);
            lane->SetSide(1, nullptr);
        }
        m_vSides.clear();
        tfTrafficCity::TearDown();
    }
    // The metatrack's lanes on each side-linked prototype, in the prototypes' order.
    std::vector<lsnMetaLanePtr> SideLanesOf(smtMetaTrack* track)
    {
        std::vector<lsnMetaLanePtr> out;
        for (smtPsMetaLane* side : m_vSides)
            for (u32 i = 0; i < track->GetLaneCount(); ++i)
                if (!track->GetLane(i)->GetEntries().empty() && track->GetLane(i)->GetEntries()[0].m_pPrototype == side)
                    out.push_back(AddLane(track, i));
        return out;
    }

    std::vector<smtPsMetaLane*> m_vSides;
};
