/*
 * Offers one camera's display settings as named properties and hands their current values to the
 * transport displays when that camera becomes active. The property tree is given this object and
 * the addresses of its bus settings, so both must live as long as the tree uses them. The setters
 * only store, so a value changed while the camera is active reaches the displays at the next
 * Apply(true).
 */
#include "dbCameraData.h"

#include "dtTransportManager.h"
#include "dtTransportRouteManager.h"
#include "dtrPathRenderer.h"
#include "dtrTrackManager.h"
#include "mpPropertySet.h"
#include "oxMem.h"

oxRefPtr<oxRefCounted> dbCameraData::s_Create() { return oxRefPtr<oxRefCounted>(OX_NEW(2) dbCameraData()); }

dbCameraData::dbCameraData() : m_pBusSettings(std::make_unique<dtTransportRouteCameraSettings>()) {}

// Defined here because the header only declares the settings type, and unique_ptr needs the
// complete type to delete it.
dbCameraData::~dbCameraData() = default;

void dbCameraData::RegisterProperties(mpBasePropertySet* set, const oxString& cameraName)
{
    auto* tree = dynamic_cast<mpPropertyTree*>(set);
    if (!tree)
        return;
    // For a camera named "City", the path width becomes "City/Display/PathWidth". The returned
    // string lives until the end of the calling statement, which keeps c_str() valid during the
    // call.
    auto path = [&](const char* suffix) {
        oxString out(cameraName);
        out += suffix;
        return out;
    };
    tree->AddObjectVariable(this, path(s_szHideTunnelRoads).c_str(), &dbCameraData::GetHideTunnelRoads,
                            &dbCameraData::SetHideTunnelRoads, 0u, "");
    tree->AddObjectVariable(this, path(s_szShowPathDirections).c_str(), &dbCameraData::GetShowPathDirections,
                            &dbCameraData::SetShowPathDirections, 0u, "");
    tree->AddObjectVariable(this, path(s_szPathWidth).c_str(), &dbCameraData::GetPathWidth, &dbCameraData::SetPathWidth,
                            0u, "");
    if (!m_pBusSettings)
        return;
    dtTransportRouteCameraSettings& bus = *m_pBusSettings;
    const oxString prefix = path(s_szBus);
    // Adds a slash and the field's name to the bus prefix, as in "City/Display/Bus/BusLineWidth".
    auto busPath = [&](const char* name) {
        oxString out(prefix);
        out += "/";
        out += name;
        return out;
    };
    // These entries are tied straight to the fields, without accessors, so the settings object
    // must not be replaced once they are registered.
    tree->AddVariable(busPath("BusStopIconSize").c_str(), &bus.m_vBusStopIconSize, 0u, "");
    tree->AddVariable(busPath("TerminusIconSize").c_str(), &bus.m_vTerminusIconSize, 0u, "");
    tree->AddVariable(busPath("ConnectionIconSize").c_str(), &bus.m_vConnectionIconSize, 0u, "");
    tree->AddVariable(busPath("PlacementIconSize").c_str(), &bus.m_vPlacementIconSize, 0u, "");
    tree->AddVariable(busPath("ShowDirection").c_str(), &bus.m_bShowDirection, 0u, "");
    tree->AddVariable(busPath("TrackDisplayBySide").c_str(), &bus.m_bTrackDisplayBySide, 0u, "");
    tree->AddVariable(busPath("IconDisplayBySide").c_str(), &bus.m_bIconDisplayBySide, 0u, "");
    tree->AddVariable(busPath("BusLineZOffset").c_str(), &bus.m_fBusLineZOffset, 0u, "");
    tree->AddVariable(busPath("BusLineWidth").c_str(), &bus.m_fBusLineWidth, 0u, "");
    tree->AddVariable(busPath("PlacementLineWidth").c_str(), &bus.m_fPlacementLineWidth, 0u, "");
    tree->AddVariable(busPath("PlacementLineZOffset").c_str(), &bus.m_fPlacementLineZOffset, 0u, "");
}

void dbCameraData::Apply(bool active)
{
    if (!active)
        return;
    // Each display is looked up separately and passed over if it does not exist, so a missing one
    // does not keep the values from the others.
    if (dtTransportManager* transport = dtTransportManager::s_FindInstance())
        transport->SetHideTunnelRoads(m_bHideTunnelRoads);
    dtrTrackManager* tracks = dtrTrackManager::s_FindInstance();
    if (dtrPathRenderer* paths = tracks ? tracks->GetPathRenderer() : nullptr)
    {
        paths->SetLineWidth(m_fPathWidth);
        paths->SetShowDirections(m_bShowPathDirections);
    }
    if (m_pBusSettings)
        if (dtTransportRouteManager* routes = dtTransportRouteManager::s_FindInstance())
            routes->SetBusSettings(*m_pBusSettings);
}
