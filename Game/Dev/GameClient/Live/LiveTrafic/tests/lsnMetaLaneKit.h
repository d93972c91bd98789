#pragma once
// The meta lanes and behaviours on the metatracks of the transport demo city (three by three
// roads with their junctions): a test-only behaviour kind whose Update advances a set distance
// and notes its leader, a test-only lane kind that is visible and spawns that kind with a given
// capacity, and a binding that hands the behaviours it is given to its lane of the same
// metatrack and index. Actors are vehicles with a pawn prototype; the live generator is seeded.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/stDemoCity.h"
#include "TestSupport/tfRecordingLog.h"
#include "cglTimeDesc.h"
#include "lmdLiveRandom.h"
#include "lsnActor.h"
#include "lsnActorVehicle.h"
#include "lsnBindingMeta.h"
#include "lsnDBPrototype.h"
#include "lsnActorPool.h"
#include "lsnFactory.h"
#include "lsnMetaBehaviour.h"
#include "lsnMetaLane.h"
#include "lsnPrototype.h"
#include "lsnTraficSampling.h"
#include "oxMem.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "stConnectorLine.h"
#include "stCoTransportLine.h"
#include "stTransportManager.h"

// Advances its step each update (distance and traffic position) and notes the leader it was
// given.
class tfStepBehaviour : public lsnMetaBehaviour
{
public:
    void Update(const cglTimeDesc& time, const lsnMetaBehaviourPtr& leader) override
    {
        m_pLeader = leader.get();
        ++m_uUpdates;
        m_fDistance += m_fStep;
        Advance(m_fStep);
        UpdateFade(time, m_fSpeed);
    }
    void ResetDistance() override
    {
        ++m_uResets;
        lsnMetaBehaviour::ResetDistance();
    }

    f32 m_fStep = 0.0f;
    const lsnMetaBehaviour* m_pLeader = nullptr;
    u32 m_uUpdates = 0;
    u32 m_uResets = 0;
};

// Visible, of the given capacity, spawning step behaviours of the given vehicle type.
class tfStepLane : public lsnMetaLane
{
public:
    tfStepLane(smtMetaTrack* track, u32 index, lsnBindingMeta* binding, u32 capacity, s32 vehicle, f32 step)
        : m_uCapacity(capacity)
        , m_iVehicle(vehicle)
        , m_fStep(step)
    {
        m_pMetaTrack = track;
        m_uLaneIndex = index;
        m_pBinding = binding;
        m_eBehaviour = stETrafficBehaviour_VEHICLE;
    }
    bool IsVisible() const override { return true; }
    u32 GetCapacity() const override { return m_uCapacity; }
    lsnMetaBehaviourPtr SpawnBehaviour() override
    {
        ++m_uSpawned;
        return Make(m_fStep);
    }
    lsnMetaBehaviourPtr Make(f32 step)
    {
        auto* raw = OX_NEW(10) tfStepBehaviour();
        lsnMetaBehaviourPtr held = lsnMetaBehaviour::s_Wrap(raw);
        raw->Init(s_NewActor(m_sPrototypeKey), this);
        raw->m_iVehicleType = m_iVehicle;
        raw->m_fStep = step;
        return held;
    }
    static lsnActorPtr s_NewActor(const std::string& key, f32 velocity = 0.0f)
    {
        auto prototype = lsnPrototypePtr(new lsnPrototype_Vehicle());
        prototype->SetKey(key);
        static_cast<lsnPrototype_Vehicle*>(prototype.get())->m_fVelocity = velocity;
        lsnActorPtr actor(new lsnActorVehicle());
        actor->SetPrototype(prototype);
        return actor;
    }

    u32 m_uCapacity;
    s32 m_iVehicle;
    f32 m_fStep;
    u32 m_uSpawned = 0;
    std::string m_sPrototypeKey = "data/design/actor/vehicle/car";
};

// A binding of a given kind over lanes the test adds; it hands a behaviour to its lane of the
// behaviour's metatrack and lane index (the next lane chosen by the metatrack move), and
// rejects the services it is told to.
class tfLaneBinding : public lsnBindingMeta
{
public:
    explicit tfLaneBinding(s32 kind = 1) : m_iKind(kind) { SetEnabled(true); }
    s32 GetKind() const override { return m_iKind; }
    void AddBehaviour(const lsnMetaBehaviourPtr& behaviour) override
    {
        ++m_uAdded;
        if (lsnMetaLanePtr lane = FindLane(behaviour->m_oPosition.m_pMetaTrack, (u32)behaviour->m_oPosition.m_iLane))
            lane->AddBehaviour(behaviour);
    }
    bool IsSampled(const oxString& service) const override { return m_sRejected != service.c_str(); }
    boost::shared_ptr<lsnTraficSampling> GetSampler() const override { return m_ptrSampling; }

    s32 m_iKind;
    u32 m_uAdded = 0;
    std::string m_sRejected = "never";
    boost::shared_ptr<lsnTraficSampling> m_ptrSampling;
};

class tfMetaLaneCity : public stDemoCityKit
{
protected:
    void SetUp() override
    {
        stDemoCityKit::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(PlaceGrid());
        m_Random.Reseed(2027u);
        lsnActor::s_CreateTransformActors(64);
        m_uCar = m_pTracks->GetVehicleTypeId("Car", true);
        m_Log.Clear();
    }
    void TearDown() override
    {
        m_vLanes.clear();
        m_vBindings.clear();
        lsnActor::s_DestroyTransformActors();
        stDemoCityKit::TearDown();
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
    // A step lane on the metatrack's lane, held by a new enabled binding linked to the track.
    tfStepLane& AddLane(smtMetaTrack* track, u32 index, u32 capacity, f32 step, s32 kind = 1)
    {
        m_vBindings.push_back(std::make_unique<tfLaneBinding>(kind));
        tfLaneBinding& binding = *m_vBindings.back();
        binding.LinkMetaTrack(track);
        auto* lane = OX_NEW(10) tfStepLane(track, index, &binding, capacity, (s32)m_uCar, step);
        lsnMetaLanePtr held = lsnMetaLane::s_Wrap(lane);
        binding.m_vLanes.push_back(held);
        m_vLanes.push_back(held);
        return *lane;
    }
    static cglTimeDesc Frame(f32 dt)
    {
        cglTimeDesc time;
        time.m_fDeltaTime = dt;
        time.m_fGameDeltaTime = dt;
        time.m_fRasterDelta[0] = dt;
        return time;
    }

    tfRecordingLog m_Log;
    lmdLiveRandom m_Random;
    u32 m_uCar = 0;
    std::vector<std::unique_ptr<tfLaneBinding>> m_vBindings;
    std::vector<lsnMetaLanePtr> m_vLanes;
};
