#pragma once
// The live component of a bus line (LMCCOTRANSPORTROUTE, type 57), beside the line's simulation
// route component. The transport-route manager lists it and calls its per-frame update. What it
// does now: its life stages from creation to destruction, its wait timer, and the step from ready
// to binding once the component is enabled; the binding and running stages wait without work.
#include "ceComponent.h"
#include "oxTypes.h"

class cglTimeDesc;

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
    // Seconds waited while the component is disabled.
    static constexpr f32 s_fDisabledWait = 2.0f;

    lmcCoTransportRoute();
    ~lmcCoTransportRoute() override;

    // From EStage_INSTANCE (else the "LIVE" assertion "[lmcCoTransportRoute] Corruption!") to
    // EStage_READY; true.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // Release, then from EStage_READY (else the same assertion) back to EStage_INSTANCE; true.
    bool OnDestroy() override;
    // A disable releases the component first.
    void OnEnable(bool enable) override;

    // One frame of the first raster step: a running wait counts down (nothing else happens while
    // it lasts); a ready component goes to binding when enabled, else waits 2 s.
    void Update(const cglTimeDesc& time);
    // Back to EStage_READY one stage at a time; an unknown stage is logged and set ready.
    void Release();

    EStage GetStage() const { return m_eStage; }
    f32 GetTimer() const { return m_fTimer; }

private:
    f32 m_fTimer = 0.0f;
    EStage m_eStage = EStage_INSTANCE;
};
