#pragma once
// The display data every camera carries: whether tunnel roads are hidden, how wide and whether
// directed the transport paths are drawn, and how the bus lines and their icons are drawn.
// Registered under the camera's name (so the camera manager reads them from its extra camera
// file) and pushed into the transport, track and route displays when the camera becomes active.
#include <memory>

#include "ggCameraData.h"

struct dtTransportRouteCameraSettings;

class dbCameraData : public ggCameraData
{
public:
    static constexpr const char* s_szHideTunnelRoads = "/Display/HideTunnelRoads";
    static constexpr const char* s_szShowPathDirections = "/Display/ShowPathDirections";
    static constexpr const char* s_szPathWidth = "/Display/PathWidth";
    static constexpr const char* s_szBus = "/Display/Bus";

    // A new entry for one camera; the graphics root calls it for every camera.
    static oxRefPtr<oxRefCounted> s_Create();

    dbCameraData();
    ~dbCameraData() override;

    // The three values, then the bus settings' eleven below "/Display/Bus", under the camera's
    // name; a set that holds no tree of its own takes none.
    void RegisterProperties(mpBasePropertySet* set, const oxString& cameraName) override;
    // Active: the transport display's tunnel flag, the path renderer's width and directions and
    // a copy of the bus settings into the route display; inactive: nothing.
    void Apply(bool active) override;

    bool GetHideTunnelRoads() const { return m_bHideTunnelRoads; }
    void SetHideTunnelRoads(bool hide) { m_bHideTunnelRoads = hide; }
    f32 GetPathWidth() const { return m_fPathWidth; }
    void SetPathWidth(f32 width) { m_fPathWidth = width; }
    bool GetShowPathDirections() const { return m_bShowPathDirections; }
    void SetShowPathDirections(bool show) { m_bShowPathDirections = show; }
    dtTransportRouteCameraSettings* GetBusSettings() const { return m_pBusSettings.get(); }

private:
    bool m_bHideTunnelRoads = false;
    f32 m_fPathWidth = 3.5f;
    bool m_bShowPathDirections = true;
    std::unique_ptr<dtTransportRouteCameraSettings> m_pBusSettings;
};
