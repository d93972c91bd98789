#include "dtTransportRouteManager.h"

#include <cmath>

#include "cbSave.h"
#include "ceComponent.h"
#include "ceEntity.h"
#include "stCoTransportRoute.h"
#include "stGemRouteManager.h"
#include "stTransportRouteManager.h"

namespace
{
// The display component of a route (DTCOTRANSPORTROUTE).
constexpr s32 kRouteDisplayComponent = 76;
} // namespace

dtTransportRouteManager::dtTransportRouteManager() { m_sName = s_szInstanceName; }

dtTransportRouteManager::~dtTransportRouteManager() = default;

bool dtTransportRouteManager::Init() { return ceComponentManager::Init(); }

bool dtTransportRouteManager::Exit()
{
    ceComponentManager::Exit();
    m_pActiveRoute = nullptr;
    return true;
}

bool dtTransportRouteManager::SceneSerialize(oxStreamIO& stream, cbSave&)
{
    cbSerializeTag tag(stream, s_uChunkVersion);
    return true;
}

void dtTransportRouteManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentAdded(entity, component);
    ++m_uRouteListStamp;
}

void dtTransportRouteManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentRemoved(entity, component);
    // A route that goes stops being the active one.
    if (component && component == m_pActiveRoute)
        SetActiveRoute(nullptr, 0, 0.0f);
    ++m_uRouteListStamp;
}

bool dtTransportRouteManager::Reset(s32 arg)
{
    const bool result = ceComponentManager::Reset(arg);
    m_pActiveRoute = nullptr;
    m_fBlinkTimeLeft = 0.0f;
    ++m_uRouteListStamp;
    return result;
}

void dtTransportRouteManager::SetActiveRoute(ceComponent* route, u32 blinkCount, f32 blinkPeriod)
{
    if (route && route == m_pActiveRoute)
        return;
    m_pActiveRoute = route;
    m_fBlinkTimeLeft = (f32)blinkCount * blinkPeriod;
    m_fBlinkPeriod = blinkPeriod;
}

void dtTransportRouteManager::SetActiveRouteByID(const char* owner, u32 routeId, u32 blinkCount, f32 blinkPeriod)
{
    const stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance();
    const stGemRouteManager* gem = routes && owner ? routes->FindGemRouteManager(oxFixedString(owner)) : nullptr;
    const s32 index = gem ? gem->FindRouteIndexByLineId(routeId) : -1;
    if (index < 0)
        return;
    const stCoTransportRoute* route = gem->GetRoute(index, false);
    ceEntity* entity = route ? route->GetEntity() : nullptr;
    if (ceComponent* display = entity ? entity->GetComponent(kRouteDisplayComponent) : nullptr)
        SetActiveRoute(display, blinkCount, blinkPeriod);
}

bool dtTransportRouteManager::IsBlinking() const { return m_fBlinkTimeLeft > 0.0f && m_pActiveRoute; }

bool dtTransportRouteManager::IsBlinkLit() const
{
    if (!IsBlinking())
        return false;
    // A period of 0 has no halves: the route stays lit while it blinks.
    if (!(m_fBlinkPeriod > 0.0f))
        return true;
    const u32 periods = (u32)(m_fBlinkTimeLeft / m_fBlinkPeriod);
    const f32 rest = m_fBlinkTimeLeft - (f32)periods * m_fBlinkPeriod;
    return rest < m_fBlinkPeriod * 0.5f;
}

void dtTransportRouteManager::AdvanceBlink(f32 elapsed)
{
    m_fBlinkTimeLeft = m_fBlinkTimeLeft > elapsed ? m_fBlinkTimeLeft - elapsed : 0.0f;
}

void dtTransportRouteManager::ResetCounters()
{
    for (u32& counter : m_vCounters)
        counter = 0;
}

bool dtTransportRouteManager::HasBusStopIconSize() const
{
    return m_oBusSettings.m_vBusStopIconSize.x > 0.0f && m_oBusSettings.m_vBusStopIconSize.y > 0.0f;
}

bool dtTransportRouteManager::HasTerminusIconSize() const
{
    return m_oBusSettings.m_vTerminusIconSize.x > 0.0f && m_oBusSettings.m_vTerminusIconSize.y > 0.0f;
}

bool dtTransportRouteManager::IsBusStopIconBelowNumberSize() const
{
    return m_fBusIconNumberSizeMin > m_oBusSettings.m_vBusStopIconSize.x ||
           m_fBusIconNumberSizeMin > m_oBusSettings.m_vBusStopIconSize.y;
}

bool dtTransportRouteManager::IsTerminusIconBelowNumberSize() const
{
    return m_fBusIconNumberSizeMin > m_oBusSettings.m_vTerminusIconSize.x ||
           m_fBusIconNumberSizeMin > m_oBusSettings.m_vTerminusIconSize.y;
}

bool dtTransportRouteManager::HasBusLineWidth() const { return m_oBusSettings.m_fBusLineWidth > 0.0f; }

bool dtTransportRouteManager::IsDirectionShownBySide() const
{
    return m_oBusSettings.m_bShowDirection && m_oBusSettings.m_bTrackDisplayBySide;
}
