#pragma once
// The transport route display manager: the active route that blinks while the interface points
// at it, the bus display settings the active camera hands over, the tests the drawing makes on
// those settings, the pulse and the change counter the route display components read.
#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "mmPnt.h"
#include "oxVector.h"

class ceComponent;

// The bus display settings, in their storage order. Sizes and widths of -1 mean "not set".
struct dtTransportRouteCameraSettings
{
    mmPnt2<f32> m_vTerminusIconSize{-1.0f, -1.0f};
    mmPnt2<f32> m_vBusStopIconSize{-1.0f, -1.0f};
    mmPnt2<f32> m_vConnectionIconSize{-1.0f, -1.0f};
    mmPnt2<f32> m_vPlacementIconSize{-1.0f, -1.0f};
    bool m_bShowDirection = false;
    bool m_bTrackDisplayBySide = false;
    bool m_bIconDisplayBySide = false;
    f32 m_fBusLineWidth = -1.0f;
    f32 m_fBusLineZOffset = 0.0f;
    f32 m_fPlacementLineWidth = -1.0f;
    f32 m_fPlacementLineZOffset = 0.0f;
};

class dtTransportRouteManager : public ceComponentManager, public cmManagerInstance<dtTransportRouteManager>
{
public:
    static constexpr const char* s_szInstanceName = "dtTransportRouteManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";
    static constexpr u16 s_uChunkVersion = 2;
    // What the scripts ask for when they point at a route.
    static constexpr f32 s_fScriptBlinkPeriod = 0.6f;
    static constexpr u32 s_uScriptBlinkCount = 3;

    dtTransportRouteManager();
    ~dtTransportRouteManager() override;

    bool Init() override;
    bool Exit() override;
    // An empty chunk of version 2.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32) override { return true; }
    // Each raises the change counter.
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;
    bool Reset(s32 arg) override;

    // The route becomes the active one and blinks count times the period; the active route
    // again changes nothing; null with count 0 and period 0 ends the active route.
    void SetActiveRoute(ceComponent* route, u32 blinkCount, f32 blinkPeriod);
    // The route of that id of the owner's routes (through the simulation's route managers);
    // an id that names no route leaves the active route as it was.
    void SetActiveRouteByID(const char* owner, u32 routeId, u32 blinkCount, f32 blinkPeriod);
    ceComponent* GetActiveRoute() const { return m_pActiveRoute; }
    bool IsActiveRoute(const ceComponent* route) const { return m_pActiveRoute && m_pActiveRoute == route; }
    bool IsBlinking() const;
    // Lit in the second half of every period of the time left; never without blinking, and
    // never divided by a period of 0.
    bool IsBlinkLit() const;
    // The per-tick update's part here: the time left lowered by the elapsed time, not below 0.
    void AdvanceBlink(f32 elapsed);
    f32 GetBlinkPeriod() const { return m_fBlinkPeriod; }
    f32 GetBlinkTimeLeft() const { return m_fBlinkTimeLeft; }

    void SetDisplayType(u32 type) { m_uDisplayType = type; }
    u32 GetDisplayType() const { return m_uDisplayType; }
    f32 GetPulse() const { return m_fPulse; }
    const u32* GetChangeCounter() const { return &m_uRouteListStamp; }
    void ResetCounters();
    oxVector<u32>& GetCounters() { return m_vCounters; }

    // Copies every value of the settings.
    void SetBusSettings(const dtTransportRouteCameraSettings& settings) { m_oBusSettings = settings; }
    const dtTransportRouteCameraSettings& GetBusSettings() const { return m_oBusSettings; }
    void SetBusIconNumberSizeMin(f32 size) { m_fBusIconNumberSizeMin = size; }

    bool HasBusStopIconSize() const;
    bool HasTerminusIconSize() const;
    bool IsBusStopIconBelowNumberSize() const;
    bool IsTerminusIconBelowNumberSize() const;
    bool HasBusLineWidth() const;
    bool IsDirectionShownBySide() const;

private:
    ceComponent* m_pActiveRoute = nullptr;
    f32 m_fBlinkPeriod = 0.0f;
    f32 m_fBlinkTimeLeft = 0.0f;
    f32 m_fPulse = 0.0f;
    u32 m_uDisplayType = 0;
    dtTransportRouteCameraSettings m_oBusSettings;
    f32 m_fBusIconNumberSizeMin = 10.0f;
    oxVector<u32> m_vCounters;
    u32 m_uRouteListStamp = 0;
};
