// The traffic of the 3 x 3 demo city over its real bindings: a track binding on every road and a
// junction binding on every crossing, cars sampled from a population layer along the roads, the
// lanes loaded so that they carry traffic, the live generator seeded with 1, both camera
// switches on, 900 frames of 1/30 s. A trace of every vehicle each second is compared with
// tests/data/traffic_demo_3x3.txt, and every frame keeps the invariants.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "lbLiveLinks.h"
#include "lsnBindingMetaJunction.h"
#include "lsnBindingMetaTrack.h"
#include "lsnJunctionGate.h"
#include "lsnLaneCamera.h"
#include "lsnMetaBehaviour_V.h"
#include "lsnTraficController.h"
#include "lsnTrafficKit.h"
#include "oxXML.h"
#include "slaLayerBase.h"
#include "slaLayerManager.h"
#include "stCoTransportJunction.h"

namespace
{
// A population layer of the same value on every section of every line.
class tfDemoPopulation : public slaLayerBase
{
public:
    bool IsClassCompatible(slaELayerType kind) const override { return kind == slaELayerType_SHAPE; }
    slaELayerType& GetClassType(slaELayerType& out) const override { return out = slaELayerType_SHAPE; }
    f32 GetLineSectionValue(stCoTransportLine*, u32) override { return 5.0f; }
};

class TrafficDemo : public tfTrafficCity
{
protected:
    static constexpr u32 kFrames = 900;
    static constexpr u32 kFramesPerTrace = 30;
    // Traffic counted on every car lane, so that the lanes' load gives them vehicles.
    static constexpr u32 kLaneCount = 2;

    void SetUp() override
    {
        tfTrafficCity::SetUp();
        if (HasFatalFailure())
            return;
        m_pLayers = std::make_unique<slaLayerManager>(nullptr);
        m_pLayers->AdoptLayer(new tfDemoPopulation(), "Pop");
        oxXML document;
        ASSERT_TRUE(document.Parse("<sampler><t><percentage_sampling>1</percentage_sampling>"
                                   "<layer type=\"pop\">Pop<multiplier>1</multiplier>"
                                   "<behaviours><VEHICLE>/type==car</VEHICLE></behaviours></layer></t></sampler>"));
        m_Sampler.ReadConfiguration(&document);
        for (smtMetaTrack* track : RoadTracks())
            for (u32 i = 0; i < track->GetLaneCount(); ++i)
                if (track->GetLane(i)->CarriesVehicle(m_uCar))
                    for (u32 k = 0; k < kLaneCount; ++k)
                        track->GetLane(i)->IncrementCount();
        m_Random.Reseed(1u);
        // Roads first, then crossings, as the controller binds them.
        for (stCoTransportLine* line : m_pManager->GetLines())
            Bind(new lsnBindingMetaTrack(), line->GetEntity());
        for (stCoTransportJunction* junction : m_pManager->GetJunctions())
            Bind(new lsnBindingMetaJunction(), junction->GetEntity());
        m_Log.Clear();
    }
    void TearDown() override
    {
        ReleaseBindings();
        for (smtMetaTrack* track : RoadTracks())
            for (u32 i = 0; i < track->GetLaneCount(); ++i)
                track->GetLane(i)->ResetCount();
        m_pLayers.reset();
        tfTrafficCity::TearDown();
    }
    void Bind(lsnBindingMeta* binding, ceEntity* entity)
    {
        std::unique_ptr<lsnBindingMeta> held(binding);
        if (!held->ExtractLanes(entity, lsnTraficController::s_GetConnector(entity)))
        {
            held->Release();
            return;
        }
        held->SetEnabled(true);
        m_vDemoBindings.push_back(std::move(held));
    }
    // Junctions first: they share the roads' lanes.
    void ReleaseBindings()
    {
        for (u32 pass = 0; pass < 2; ++pass)
            for (std::unique_ptr<lsnBindingMeta>& binding : m_vDemoBindings)
                if (binding && (binding->GetKind() == 2) == (pass == 0))
                {
                    binding->Release();
                    binding.reset();
                }
        m_vDemoBindings.clear();
    }
    // Every lane of the track bindings, in binding and lane order.
    std::vector<lsnMetaLanePtr> Lanes() const
    {
        std::vector<lsnMetaLanePtr> out;
        for (const std::unique_ptr<lsnBindingMeta>& binding : m_vDemoBindings)
            if (binding->GetKind() == 1)
                for (const lsnMetaLanePtr& lane : binding->m_vLanes)
                    out.push_back(lane);
        return out;
    }
    // The invariants of one frame: on every lane no two vehicles overlap (their distance at least
    // their half lengths), no vehicle drives faster than its desired speed on its lane (or its
    // top speed through a junction), and no lane holds more cars than its capacity at its most.
    void CheckFrame(u32 frame)
    {
        for (const lsnMetaLanePtr& lane : Lanes())
        {
            const oxVector<lsnMetaBehaviourPtr>& list = lane->GetBehaviours();
            EXPECT_LE((u32)list.size(), lane->GetCapacityLimit()) << "frame " << frame << " lane " << lane.get();
            for (u32 i = 0; i < list.size(); ++i)
            {
                const auto* vehicle = dynamic_cast<const lsnMetaBehaviour_VBase*>(list[i].get());
                ASSERT_NE(nullptr, vehicle) << frame;
                const f32 limit = vehicle->m_oPosition.m_pConnection ? vehicle->m_fMaxSpeed : vehicle->m_fDesiredSpeed;
                EXPECT_LE(vehicle->m_fSpeed, limit + 1e-3f) << "frame " << frame << " lane " << lane.get();
                if (i == 0)
                    continue;
                const lsnMetaBehaviour& ahead = *list[i - 1];
                EXPECT_GE(ahead.m_fDistance - vehicle->m_fDistance, ahead.m_fHalfLength + vehicle->m_fHalfLength)
                    << "frame " << frame << " lane " << lane.get() << " " << i;
            }
        }
    }
    // One line per vehicle: lane (its position in the lane list), actor class, distance, speed,
    // lane-change state; then one line per cycling gate: its green lane and phase.
    void Trace(u32 second, std::string& out) const
    {
        char line[160];
        std::snprintf(line, sizeof(line), "t %u\n", second);
        out += line;
        const std::vector<lsnMetaLanePtr> lanes = Lanes();
        for (u32 l = 0; l < lanes.size(); ++l)
            for (const lsnMetaBehaviourPtr& b : lanes[l]->GetBehaviours())
            {
                const auto* vehicle = dynamic_cast<const lsnMetaBehaviour_VBase*>(b.get());
                std::snprintf(line, sizeof(line), "lane %u class %d d %.2f v %.2f change %d\n", l,
                              (s32)b->GetActorClass(), b->m_fDistance, b->m_fSpeed,
                              vehicle ? vehicle->m_eLaneChange : -1);
                out += line;
            }
        u32 gate = 0;
        for (const std::unique_ptr<lsnBindingMeta>& binding : m_vDemoBindings)
            if (binding->GetKind() == 2)
            {
                const auto* junction = static_cast<const lsnBindingMetaJunction*>(binding.get());
                if (const auto* cycle = dynamic_cast<const lsnJunctionGateCycle*>(junction->GetGate()))
                {
                    std::snprintf(line, sizeof(line), "gate %u green %u clearing %d\n", gate, cycle->GetCurrentLane(),
                                  cycle->IsClearing() ? 1 : 0);
                    out += line;
                }
                ++gate;
            }
    }

    std::unique_ptr<slaLayerManager> m_pLayers;
    std::vector<std::unique_ptr<lsnBindingMeta>> m_vDemoBindings;
};
} // namespace

TEST_F(TrafficDemo, NineHundredFramesFollowTheTraceAndKeepTheInvariants)
{
    ASSERT_FALSE(m_vDemoBindings.empty());
    std::string trace;
    u32 vehicles = 0;
    const u32 used = m_Database.GetPoolActorCount();
    for (u32 frame = 0; frame < kFrames; ++frame)
    {
        for (const std::unique_ptr<lsnBindingMeta>& binding : m_vDemoBindings)
            binding->Update(Frame(1.0f / 30.0f));
        CheckFrame(frame);
        if (HasFailure())
            break;
        if ((frame + 1) % kFramesPerTrace == 0)
            Trace((frame + 1) / kFramesPerTrace, trace);
        for (const lsnMetaLanePtr& lane : Lanes())
            vehicles = std::max(vehicles, (u32)lane->GetBehaviours().size());
    }
    EXPECT_GT(vehicles, 0u);
    const std::vector<unsigned char> bytes(trace.begin(), trace.end());
    tfExpectGolden(tfGoldenPath("LiveTrafic", "traffic_demo_3x3.txt"), bytes);
    // Every spawned actor is back in the pool once the bindings let their lanes go.
    ReleaseBindings();
    EXPECT_GT(m_Database.GetPoolActorCount(), used);
    EXPECT_EQ(m_Database.GetPoolActorCount(), m_Database.GetPoolFreeSlots());
}

namespace
{
u32 g_uCameraQuestions = 0;
bool CountedCameraData(lbLiveCameraData& out)
{
    ++g_uCameraQuestions;
    out = lbLiveCameraData();
    out.m_fHeight = 50.0f;
    out.m_LiveData.m_bVehicleVisible = true;
    out.m_LiveData.m_bPedestrianVisible = true;
    return true;
}
} // namespace

// A binding's frame asks the camera once for all its lanes (each lane asked it for its visibility,
// then again for its traffic sound), the traffic controller's frame once for all its bindings, and
// a camera that changes between frames is seen in the next one.
TEST_F(TrafficDemo, ABindingFrameAsksTheCameraOnceForAllItsLanes)
{
    ASSERT_FALSE(m_vDemoBindings.empty());
    lsnBindingMeta& road = *m_vDemoBindings.front();
    ASSERT_GT(road.m_vLanes.size(), 2u);
    lbLiveLinks::s_Get().m_pfnCameraData = &CountedCameraData;
    g_uCameraQuestions = 0;
    road.Update(Frame(1.0f / 30.0f));
    EXPECT_EQ(1u, g_uCameraQuestions);
    g_uCameraQuestions = 0;
    {
        const lsnLaneCamera::FrameScope frame;
        for (const std::unique_ptr<lsnBindingMeta>& binding : m_vDemoBindings)
            binding->Update(Frame(1.0f / 30.0f));
    }
    EXPECT_EQ(1u, g_uCameraQuestions);
    // Outside a frame every read asks again.
    g_uCameraQuestions = 0;
    lsnLaneCamera::s_Read();
    lsnLaneCamera::s_Read();
    EXPECT_EQ(2u, g_uCameraQuestions);
    // The vehicles hidden: the next frame's lanes see it and move nothing.
    lbLiveLinks::s_Get().m_pfnCameraData = &s_CameraData;
    const auto vehicles = [](const lsnBindingMeta& binding) {
        for (const lsnMetaLanePtr& lane : binding.m_vLanes)
            if (lane->GetBehaviourType() == stETrafficBehaviour_VEHICLE && !lane->GetBehaviours().empty())
                return true;
        return false;
    };
    lsnBindingMeta* driven = nullptr;
    for (u32 frame = 0; frame < 300 && !driven; ++frame)
        for (const std::unique_ptr<lsnBindingMeta>& binding : m_vDemoBindings)
        {
            binding->Update(Frame(1.0f / 30.0f));
            if (!driven && binding->GetKind() == 1 && vehicles(*binding))
                driven = binding.get();
        }
    ASSERT_NE(nullptr, driven);
    const auto distances = [driven]() {
        std::vector<f32> out;
        for (const lsnMetaLanePtr& lane : driven->m_vLanes)
            if (lane->GetBehaviourType() == stETrafficBehaviour_VEHICLE)
                for (const lsnMetaBehaviourPtr& b : lane->GetBehaviours())
                    out.push_back(b->m_fDistance);
        return out;
    };
    const std::vector<f32> before = distances();
    ASSERT_FALSE(before.empty());
    s_Camera.m_LiveData.m_bVehicleVisible = false;
    driven->Update(Frame(1.0f / 30.0f));
    EXPECT_EQ(before, distances());
    // Shown again, the next frame moves them.
    s_Camera.m_LiveData.m_bVehicleVisible = true;
    driven->Update(Frame(1.0f / 30.0f));
    EXPECT_NE(before, distances());
}
