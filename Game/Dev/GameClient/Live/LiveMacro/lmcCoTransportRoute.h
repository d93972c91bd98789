#pragma once
// The live component of a bus line (LMCCOTRANSPORTROUTE, type 57), beside the line's simulation
// route component. The transport-route manager lists it and calls its per-frame update. Once
// enabled it computes one route info per segment of the line, binds the roads of each segment's
// path to the traffic controller, puts a behaviour of the line on the first track attachment of
// a segment and moves it on to the next segment as it nears the end of its track. Failures are
// logged and bring it back to ready, from where it starts over after a wait.
#include <memory>
#include <vector>

#include "ceComponent.h"
#include "oxTypes.h"
#include "stCoTransportRoute.h"
#include "stPathNode2.h"
#include "stRouteInfo.h"

class cglTimeDesc;
class lsnBehaviour;

class lmcCoTransportRoute : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 57, // LMCCOTRANSPORTROUTE
    };
    enum EStage : s32
    {
        EStage_INSTANCE = 0, // created
        EStage_READY = 1,    // ready, nothing bound
        EStage_BINDING = 2,  // binding the line's roads
        EStage_RUNNING = 3,  // behaviours run on the line
    };
    // Seconds waited while the component is disabled or its route component is missing.
    static constexpr f32 s_fDisabledWait = 2.0f;
    // Seconds between two running passes, and after a failed one.
    static constexpr f32 s_fRunningWait = 0.5f;
    static constexpr f32 s_fFailedWait = 4.0f;
    // The waiting time a behaviour handed on to its next attachment gets.
    static constexpr f32 s_fHandOverWait = 4.0f;

    // A behaviour of the line with the path node it entered at.
    struct BehaviourEntry
    {
        std::weak_ptr<lsnBehaviour> m_wpBehaviour;
        stPathNode2 m_Node;
    };

    lmcCoTransportRoute();
    ~lmcCoTransportRoute() override;

    // From EStage_INSTANCE (else the "LIVE" assertion "[lmcCoTransportRoute] Corruption!") to
    // EStage_READY, with the behaviour list (room for 4) and room for 20 route infos; true.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // Release, then from EStage_READY (else the same assertion) back to EStage_INSTANCE, the
    // behaviour list deleted; true.
    bool OnDestroy() override;
    // A disable releases the component first.
    void OnEnable(bool enable) override;

    // One frame (the first raster's delta): a running wait counts down and nothing else happens
    // while it lasts; then the stage's step.
    void Update(const cglTimeDesc& time);
    // Back to EStage_READY one stage at a time: running empties the behaviour list, binding lets
    // the route component go; an unknown stage is logged and set ready.
    void Release();
    // A behaviour of the segment on the first track of its path that has an attachment; without
    // a valid, non-empty path or such a track the component is released.
    void AttachRouteInfo(u32 segment);

    EStage GetStage() const { return m_eStage; }
    f32 GetTimer() const { return m_fTimer; }
    // Test seam: a stage set as a corrupted save would leave it.
    void SetStage(EStage stage) { m_eStage = stage; }
    const std::vector<BehaviourEntry>* GetBehaviours() const { return m_pBehaviours.get(); }
    const std::vector<stRouteInfo>& GetRouteInfos() const { return m_vRouteInfos; }

private:
    // The entity's simulation route component, or null.
    stCoTransportRoute* FindRoute() const;
    // The number of segments of the route component's line (its paths).
    u32 CountSegments() const;
    void Bind();
    void Run(f32 dt);
    // The behaviours of the segment moved on; false when its route info has no valid path.
    bool AdvanceSegment(u32 segment, f32 dt);

    stCoTransportRoute* m_pRoute = nullptr;
    f32 m_fTimer = 0.0f;
    EStage m_eStage = EStage_INSTANCE;
    std::unique_ptr<std::vector<BehaviourEntry>> m_pBehaviours;
    std::vector<stRouteInfo> m_vRouteInfos;
};
