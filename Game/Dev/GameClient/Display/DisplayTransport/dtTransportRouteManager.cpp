/*
 * Keeps the list of route display components, decides which of them show and how strongly, and
 * draws them each frame through one shared draw list. Update moves the blink and the pulse on,
 * empties the list, collects the active route and highlights the buildings it serves. Render
 * collects the routes to show with their alphas, adds the placement stops, lets DrawList fill the
 * line batches and then sends those out. Update has to run before Render, since Render adds to the
 * list without emptying it. Script calls end in the same setters as the game's own and change what
 * the next frame shows.
 */
#include "dtTransportRouteManager.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cbSave.h"
#include "ceComponent.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "cglTimeDesc.h"
#include "dbDisplayUtils.h"
#include "dbHighlightDesc.h"
#include "diBusIconManager.h"
#include "dtCoTransportRoute.h"
#include "dtLineBatch.h"
#include "oxLog.h"
#include "stCoTransportRoute.h"
#include "stGemRouteManager.h"
#include "stTransportRouteManager.h"
#include "splPlayerManager.h"
#include "mpPropertyManager.h"

namespace
{
// The display component of a route (DTCOTRANSPORTROUTE) and the position kind a served building
// must have to be highlighted (SBCOENTITYPOSITION).
constexpr s32 kRouteDisplayComponent = 76;
constexpr s32 kEntityPositionComponent = 0;
constexpr f32 kTwoPi = 6.2831855f;
// The line renderers' techniques: forward, reversed, both ways.
const char* const kTechniques[3] = {"tRoadPathsForward", "tRoadPathsReversed", "tRoadPathsBothWays"};

// Both comparisons are false for a value that is not a number, so it comes out as 0.
f32 Clamp01(f32 value) { return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f; }
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(dtTransportRouteManager, ceComponentManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(dtTransportRouteManager)

void dtTransportRouteManager::s_FillPropertySet(mpPropertySet<dtTransportRouteManager>& set)
{
    using C = dtTransportRouteManager;
    // The registered names are plain strings apart from the members, so renaming a member does not
    // change the name its property is found by.
    set.AddVariable("DisplayType", &C::m_eDisplayType, 0, "");
    set.AddVariable("IconZOffet", &C::m_fIconZOffset, 0, "");
    set.AddVariable("BusIconNumberSizeMin", &C::m_fBusIconNumberSizeMin, 0, "");
}

dtTransportRouteManager::dtTransportRouteManager() { m_sName = s_szInstanceName; }

// Defined here, where dtLineBatch is a complete type, because destroying the unique pointers to
// the batches needs it.
dtTransportRouteManager::~dtTransportRouteManager() = default;

bool dtTransportRouteManager::Init() { return ceComponentManager::Init(); }

bool dtTransportRouteManager::Exit()
{
    ceComponentManager::Exit();
    m_pActiveRoute = nullptr;
    return true;
}

bool dtTransportRouteManager::Ignite(const cmIgniteContext& context)
{
    const bool result = ceComponentManager::Ignite(context);
    // Batch i gets technique i, and AddQuad picks a batch by the quad's renderer number, so the
    // order of the techniques must match those numbers. The batches are made whatever the base
    // class returned.
    for (u32 i = 0; i < 3; ++i)
        m_apLines[i] = std::make_unique<dtLineBatch>(s_szLineEffect, kTechniques[i], s_szLineTexture);
    return result;
}

bool dtTransportRouteManager::Stop()
{
    ceComponentManager::Stop();
    // AddQuad and Render both test for a missing batch, so either may still be called after this.
    for (auto& lines : m_apLines)
        lines.reset();
    return true;
}

bool dtTransportRouteManager::SceneSerialize(oxStreamIO& stream, cbSave&)
{
    // Nothing is saved; a loaded chunk is skipped whatever it holds.
    cbSerializeTag tag(stream, s_uChunkVersion);
    if (stream.IsLoading())
        tag.Skip();
    return true;
}

void dtTransportRouteManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentAdded(entity, component);
    auto* route = dynamic_cast<dtCoTransportRoute*>(component);
    if (!route)
        return;
    // The pointer is kept without ownership, so OnComponentRemoved has to take it out again before
    // the component goes.
    m_vRoutes.push_back(route);
    ++m_uRouteListStamp;
}

void dtTransportRouteManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentRemoved(entity, component);
    auto* route = dynamic_cast<dtCoTransportRoute*>(component);
    if (!route)
        return;
    for (auto it = m_vRoutes.begin(); it != m_vRoutes.end(); ++it)
        if (*it == route)
        {
            // Erasing invalidates the iterator, so the loop must end here.
            m_vRoutes.erase(it);
            break;
        }
    // A route that goes stops being the active one.
    if (component == m_pActiveRoute)
        SetActiveRoute(nullptr, 0, 0.0f);
    // Drops the draw list's and the highlight list's references to the entity, which would
    // otherwise still be read in the next Update.
    if (entity)
        ForgetEntity(entity);
    ++m_uRouteListStamp;
}

// Only an argument of 0 empties the manager's own state; any other value resets the base class
// alone. The route list stamp goes up here too, so whoever compares it sees that the list changed.
bool dtTransportRouteManager::Reset(s32 arg)
{
    const bool result = ceComponentManager::Reset(arg);
    if (arg != 0)
        return result;
    m_vRoutes.clear();
    m_pActiveRoute = nullptr;
    m_fBlinkTimeLeft = 0.0f;
    m_vPlacementRoutes.clear();
    m_vShownGemRouteManagers.clear();
    m_DrawList.Clear();
    ++m_uRouteListStamp;
    return true;
}

void dtTransportRouteManager::SetActiveRoute(ceComponent* route, u32 blinkCount, f32 blinkPeriod)
{
    // Setting the active route again leaves a running blink alone instead of starting it over.
    // Null passes this test, so clearing goes through each time and also ends the blink.
    if (route && route == m_pActiveRoute)
        return;
    m_pActiveRoute = route;
    // The blink is kept as time left: 3 blinks of 0.5 give 1.5. A count of 0 makes the route
    // active without blinking.
    m_fBlinkTimeLeft = (f32)blinkCount * blinkPeriod;
    m_fBlinkPeriod = blinkPeriod;
}

// Goes from the owner's name to its route manager, from the line id to the route, and from the
// route's entity to the display component, which is what the active route has to be. If a step
// finds nothing, the present active route stays.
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

bool dtTransportRouteManager::IsActive(const ceComponent* route) const
{
    if (!m_pActiveRoute || !route)
        return false;
    // A route display component compares by route, so another component for the same route counts
    // as active too. Anything else must be the very same component.
    if (const auto* active = dynamic_cast<const dtCoTransportRoute*>(m_pActiveRoute))
        return active->IsSameRoute(route);
    return m_pActiveRoute == route;
}

bool dtTransportRouteManager::IsBlinking() const { return m_fBlinkTimeLeft > 0.0f && m_pActiveRoute; }

bool dtTransportRouteManager::IsBlinkLit() const
{
    if (!IsBlinking())
        return false;
    // A period of 0 has no halves: the route stays lit while it blinks.
    if (!(m_fBlinkPeriod > 0.0f))
        return true;
    // Takes off the whole periods and looks at what is left of the current one. With a period of
    // 0.5 and 1.2 left, the rest is 0.2 and the route is lit; with 0.9 left, the rest is 0.4 and
    // it is not. As the time runs down, the unlit half of a period comes before the lit one.
    const u32 periods = (u32)(m_fBlinkTimeLeft / m_fBlinkPeriod);
    const f32 rest = m_fBlinkTimeLeft - (f32)periods * m_fBlinkPeriod;
    return rest < m_fBlinkPeriod * 0.5f;
}

void dtTransportRouteManager::AdvanceBlink(f32 elapsed)
{
    // Stops at 0, so a long frame cannot leave a negative time.
    m_fBlinkTimeLeft = m_fBlinkTimeLeft > elapsed ? m_fBlinkTimeLeft - elapsed : 0.0f;
}

// Ends the active route as well, since that one is drawn even when it is not visible. Routes shown
// through their gem stay in that list.
void dtTransportRouteManager::HideAllRoutes()
{
    for (dtCoTransportRoute* route : m_vRoutes)
        route->SetVisible(false);
    SetActiveRoute(nullptr, 0, 0.0f);
}

// The result tells whether the gem was found, not whether something changed: showing twice keeps a
// single entry, and hiding one that is not shown also returns true.
bool dtTransportRouteManager::DisplayGemRoutes(const char* gem, bool show)
{
    const stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance();
    const stGemRouteManager* manager = routes && gem ? routes->FindGemRouteManager(oxFixedString(gem)) : nullptr;
    if (!manager)
        return false;
    for (auto it = m_vShownGemRouteManagers.begin(); it != m_vShownGemRouteManagers.end(); ++it)
        if (*it == manager)
        {
            if (!show)
                m_vShownGemRouteManagers.erase(it);
            return true;
        }
    if (show)
        m_vShownGemRouteManagers.push_back(manager);
    return true;
}

// Null gives false, because DisplayGemRoutes puts no null in the list.
bool dtTransportRouteManager::IsShowingGemRoutes(const stGemRouteManager* gem) const
{
    for (const stGemRouteManager* shown : m_vShownGemRouteManagers)
        if (shown == gem)
            return true;
    return false;
}

void dtTransportRouteManager::ResetCounters()
{
    // Sets the values to 0 and keeps the number of counters.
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
    // One side below the minimum is enough: a minimum of 16 hides the number on an icon of 24 by
    // 12. A side equal to the minimum still shows it.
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
    // Both settings are needed. Without lanes by side, GetDirectedRenderer gives both ways for
    // each quad.
    return m_oBusSettings.m_bShowDirection && m_oBusSettings.m_bTrackDisplayBySide;
}

P2f dtTransportRouteManager::GetIconSize(s32 type) const
{
    switch (type)
    {
    case dtETransportRouteIconType_BUSSTOP:
        return m_oBusSettings.m_vBusStopIconSize;
    case dtETransportRouteIconType_TERMINUS:
        return m_oBusSettings.m_vTerminusIconSize;
    case dtETransportRouteIconType_CONNECTION:
        return m_oBusSettings.m_vConnectionIconSize;
    case dtETransportRouteIconType_PLACEMENT:
        return m_oBusSettings.m_vPlacementIconSize;
    default:
        // The negative size tells DrawStopIcons to leave the icon out.
        return P2f(-1.0f, -1.0f);
    }
}

// The entry is copied and lasts until the end of the next Render, so a preview has to be added
// again for each frame. Without a bus line width it is dropped at once.
void dtTransportRouteManager::AddPlacementRoute(const dtTransportRoutePlacementEntry& entry)
{
    if (HasBusLineWidth())
        m_vPlacementRoutes.push_back(entry);
}

bool dtTransportRouteManager::IsDepthUsed(dtETransportRouteObjectDepth depth) const
{
    // The range is tested before the array is read, so a value outside the depths simply counts as
    // unused.
    return depth >= 0 && depth < dtETransportRouteObjectDepth_COUNT && m_auDepthUsed[depth] != 0;
}

// The number of depths in use below the given one. Unused depths take no rank, so the levels close
// up: depth 2 has rank 1 when just one of 0 and 1 is in use. The answer depends on the flags that
// Render sets at its start.
u32 dtTransportRouteManager::GetDepthRank(dtETransportRouteObjectDepth depth) const
{
    u32 rank = 0;
    for (s32 lower = 0; lower < (s32)depth && lower < dtETransportRouteObjectDepth_COUNT; ++lower)
        if (m_auDepthUsed[lower])
            ++rank;
    // The dim half of a blink shows the active route one rank further.
    if (depth == dtETransportRouteObjectDepth_ACTIVE && IsBlinking() && m_fBlinkPeriod > 0.0f)
    {
        const u32 periods = (u32)(m_fBlinkTimeLeft / m_fBlinkPeriod);
        const f32 rest = m_fBlinkTimeLeft - (f32)periods * m_fBlinkPeriod;
        if (rest < m_fBlinkPeriod * 0.5f)
            ++rank;
    }
    return rank;
}

u8 dtTransportRouteManager::GetIconAlpha(dtETransportRouteObjectDepth depth) const
{
    const u32 rank = GetDepthRank(depth);
    // The table has four entries; a rank past the last one takes the last one's alpha.
    return m_auIconAlphaByRank[rank < 4 ? rank : 3];
}

u8 dtTransportRouteManager::GetPathAlpha(dtETransportRouteObjectDepth depth) const
{
    const u32 rank = GetDepthRank(depth);
    return m_auPathAlphaByRank[rank < 4 ? rank : 3];
}

// The colour is built on the first call and lives until the program ends, so the reference may be
// kept. The two below work the same way.
const mgColor& dtTransportRouteManager::s_GetGreen()
{
    static const mgColor green(1, 211, 11, 255);
    return green;
}

const mgColor& dtTransportRouteManager::s_GetYellow()
{
    static const mgColor yellow(255, 246, 0, 255);
    return yellow;
}

const mgColor& dtTransportRouteManager::s_GetRed()
{
    static const mgColor red(255, 0, 0, 255);
    return red;
}

mgColor dtTransportRouteManager::s_GetTrafficColor(f32 traffic)
{
    // Not a number reads as no traffic; the ramp ends at its two ends.
    const f32 t = Clamp01(traffic == traffic ? traffic : 0.0f);
    // Each half of the range has its own blend, and doubling stretches it to 0 to 1. Traffic 0.25
    // lies midway between green and yellow, 0.5 is yellow, and 0.75 lies midway between yellow and
    // red.
    if (t < 0.5f)
        return mgColor::Lerp(s_GetGreen(), s_GetYellow(), 2.0f * t);
    return mgColor::Lerp(s_GetYellow(), s_GetRed(), 2.0f * (t - 0.5f));
}

mgColor dtTransportRouteManager::s_GetServedBuildingColor(const dtTransportRouteServedBuilding& served)
{
    // Decided first because the capacity is the divisor below. With a capacity of 4 and a count of
    // 3, the colour is three quarters of the way from yellow to green.
    if (served.m_uCapacity == 0)
        return s_GetYellow();
    // Reached more often than its capacity counts stays at full green: the factor is clamped.
    const f32 factor = Clamp01((f32)served.m_uReachCount / (f32)served.m_uCapacity);
    return mgColor::Lerp(s_GetYellow(), s_GetGreen(), factor);
}

// Gives the colour and the drawing weight of a piece. In the traffic display both come from the
// piece's traffic, so busier pieces are drawn later; otherwise the route's line colour is used,
// white without a route, and a dirty route pulses towards the pulse colour.
void dtTransportRouteManager::GetRouteColor(const stCoTransportRoute* route, const dtTransportRoutePieceStyle& style,
                                            mgColor& color, f32& weight) const
{
    if (m_eDisplayType == dtETransportRouteDisplayType_TRANSPORTLINE_TRAFFIC)
    {
        weight = style.m_fTraffic;
        color = s_GetTrafficColor(style.m_fTraffic);
    }
    else
    {
        weight = 1.0f;
        color = route ? route->GetLineColor() : mgColor(255, 255, 255, 255);
        if (route && route->IsDirty())
            color = mgColor::Lerp(color, m_PulseColor, m_fPulseValue);
    }
    // Set last, because the colours and blends above bring an alpha of their own.
    color.a = style.m_uAlpha;
}

// Fills in what follows from the settings. The alphas, and in Update the active flag, are set by
// the caller before Collect.
dtTransportRouteDrawContext dtTransportRouteManager::MakeContext() const
{
    dtTransportRouteDrawContext context;
    context.m_bShowLines = HasBusLineWidth();
    context.m_bShowBusStops = HasBusStopIconSize();
    context.m_bShowTermini = HasTerminusIconSize();
    context.m_bIconDisplayBySide = m_oBusSettings.m_bIconDisplayBySide;
    context.m_bTrackDisplayBySide = m_oBusSettings.m_bTrackDisplayBySide;
    return context;
}

// The order matters: highlights are switched off while the list still names the buildings of the
// last frame, then the list is emptied and filled anew, and the new buildings are lit.
void dtTransportRouteManager::Update(const cglTimeDesc& time)
{
    const f32 dt = time.m_fDeltaTime;
    AdvanceBlink(dt);
    if (m_fPulsePeriod > 0.0f)
    {
        // The remainder keeps the phase below one period, and the guard above prevents a division
        // by 0. The absolute sine peaks twice in a period: with a period of 2 the value is 1 at
        // 0.5, 0 at 1 and 1 again at 1.5.
        m_fPulsePhase = std::fmod(m_fPulsePhase + dt, m_fPulsePeriod);
        m_fPulseValue = std::fabs(std::sin(m_fPulsePhase * kTwoPi / m_fPulsePeriod));
    }
    HighlightServedBuildings(false);
    m_DrawList.Clear();
    dtTransportRouteDrawContext context = MakeContext();
    for (dtCoTransportRoute* route : m_vRoutes)
        if (IsActive(route))
        {
            context.m_bIsActive = true;
            // The route is collected with zero alphas here; Render collects it again with the
            // alphas of its depth.
            context.m_uIconAlpha = 0;
            context.m_uPathAlpha = 0;
            route->Collect(m_DrawList, context);
        }
    HighlightServedBuildings(true);
}

void dtTransportRouteManager::HighlightServedBuildings(bool apply)
{
    // Rebuilt only when switching on. Switching off goes by the draw list, which still holds the
    // same buildings at that point.
    if (apply)
        m_vHighlighted.clear();
    const ceEntityManager* entities = ceEntityManager::s_FindInstance();
    for (const auto& [building, served] : m_DrawList.GetServedBuildings())
    {
        // A key whose entity the entity manager no longer lists is left alone.
        if (!building || !served.m_pEntity || (entities && !entities->HasEntity(served.m_pEntity)))
            continue;
        // Called only after the entity check above, because the building is read here and may have
        // gone together with its entity.
        if (!building->IsKindOf(kEntityPositionComponent))
            continue;
        dbHighlightDesc request;
        request.m_bEnabled = apply;
        if (apply)
        {
            request.m_Color = s_GetServedBuildingColor(served);
            m_vHighlighted.emplace_back(building, served.m_pEntity);
        }
        dbDisplayUtils::s_HighlightEntity(building->GetEntity(), request);
    }
}

void dtTransportRouteManager::ForgetEntity(const ceEntity* entity)
{
    m_DrawList.ForgetEntity(entity);
    for (auto it = m_vHighlighted.begin(); it != m_vHighlighted.end();)
        it = it->second == entity ? m_vHighlighted.erase(it) : std::next(it);
}

void dtTransportRouteManager::RefreshTrafficSide()
{
    // Without a player manager the last known side stays.
    if (const splPlayerManager* players = splPlayerManager::s_FindInstance())
        m_bLeftHandTraffic = !players->IsDriveOnRight();
}

// Draws one frame in a fixed order: the side of traffic, the depths in use, the routes, the
// placement stops, then the lines and the badges. The depths must be complete before the first
// alpha is asked for, because a rank counts all the lower depths in use.
void dtTransportRouteManager::Render(const mgRenderContext* context)
{
    RefreshTrafficSide();
    dtTransportRouteDrawContext draw = MakeContext();
    for (u32& used : m_auDepthUsed)
        used = 0;
    m_auDepthUsed[dtETransportRouteObjectDepth_PLACEMENT] = m_vPlacementRoutes.empty() ? 0u : 1u;
    m_auDepthUsed[dtETransportRouteObjectDepth_ACTIVE] = m_pActiveRoute ? 1u : 0u;
    for (const dtCoTransportRoute* route : m_vRoutes)
        if (route->IsVisible())
        {
            m_auDepthUsed[dtETransportRouteObjectDepth_VISIBLE] = 1;
            // One visible route is enough to put the depth in use.
            break;
        }
    m_auDepthUsed[dtETransportRouteObjectDepth_GEM] = m_vShownGemRouteManagers.empty() ? 0u : 1u;

    for (dtCoTransportRoute* route : m_vRoutes)
    {
        // Active wins over visible, and visible over gem. A route that is neither active nor
        // visible shows only when the simulation route on its entity belongs to a gem in the shown
        // list.
        dtETransportRouteObjectDepth depth = dtETransportRouteObjectDepth_VISIBLE;
        if (IsActive(route))
            depth = dtETransportRouteObjectDepth_ACTIVE;
        else if (!route->IsVisible())
        {
            depth = dtETransportRouteObjectDepth_GEM;
            ceEntity* entity = route->GetEntity();
            const auto* sim = entity ? dynamic_cast<const stCoTransportRoute*>(
                                           entity->GetComponentExact(stCoTransportRoute::E_COMPONENT_TYPE))
                                     : nullptr;
            if (!sim || !IsShowingGemRoutes(sim->GetOwnerManager()))
                continue;
        }
        // The one context serves all routes in turn, so both alphas are written anew before each
        // Collect.
        draw.m_uIconAlpha = GetIconAlpha(depth);
        draw.m_uPathAlpha = GetPathAlpha(depth);
        route->Collect(m_DrawList, draw);
    }
    // Comes after the routes, since CollectPlacementStops looks for the stops they have just put
    // in the list.
    for (const dtTransportRoutePlacementEntry& entry : m_vPlacementRoutes)
        CollectPlacementStops(entry);
    DrawList();
    for (auto& lines : m_apLines)
        if (lines)
        {
            lines->Render(context);
            // Emptied once drawn, so the next frame's quads do not add to these.
            lines->Reset();
        }
    // The stop badges over the lines; nothing is drawn without a batch of badges.
    if (diBusIconManager* badges = diBusIconManager::s_FindInstance())
        badges->Render(context);
    m_vPlacementRoutes.clear();
}

dtCoTransportRoute* dtTransportRouteManager::s_RouteOfEntity(const void* pointer)
{
    const ceEntityManager* entities = ceEntityManager::s_FindInstance();
    const auto* entity = static_cast<const ceEntity*>(pointer);
    // The pointer comes in untyped, so the entity manager must know it before a component is asked
    // of it. Without an entity manager no route is found.
    if (!entity || !entities || !entities->HasEntity(entity))
        return nullptr;
    return dynamic_cast<dtCoTransportRoute*>(entity->GetComponent(kRouteDisplayComponent));
}

// A pointer that leads to no route display component changes nothing.
void dtTransportRouteManager::LuaDisplayRouteEntity(void* entity, bool visible)
{
    if (dtCoTransportRoute* route = s_RouteOfEntity(entity))
        route->SetVisible(visible);
}

bool dtTransportRouteManager::s_ParseRouteId(const char* text, s32& out)
{
    if (!text)
        return false;
    // As "%d" reads: blanks, a sign and the digits that follow; the rest is not read.
    const char* c = text;
    while (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\r' || *c == '\f' || *c == '\v')
        ++c;
    // strtol gives 0 for text without digits, which would pass for route 0, so a digit is required
    // first. " -12abc" reads as -12, while "abc" and "+ 5" are refused, and the output then keeps
    // its value.
    const char* digits = (*c == '-' || *c == '+') ? c + 1 : c;
    if (*digits < '0' || *digits > '9')
        return false;
    // strtol sets errno on overflow but does not clear it on success, so an older error would look
    // like a failure here.
    errno = 0;
    // Where long has 32 bits, errno reports a number that is too large; where it is wider, the
    // comparison with the 32-bit limits does.
    const long value = std::strtol(c, nullptr, 10);
    // A number past 32 bits names no route.
    if (errno != 0 || value < INT32_MIN || value > INT32_MAX)
        return false;
    out = (s32)value;
    return true;
}

// True means the id could be read, not that such a route exists. A negative id is turned into its
// unsigned value, so -1 is looked up as 4294967295.
bool dtTransportRouteManager::LuaSetActiveRouteByID(const char* gem, const char* id, bool blink)
{
    s32 value = 0;
    if (!s_ParseRouteId(id, value))
        return false;
    SetActiveRouteByID(gem, (u32)value, blink ? s_uScriptBlinkCount : 0u, s_fScriptBlinkPeriod);
    return true;
}

void dtTransportRouteManager::LuaSetActiveRouteEntity(void* entity, bool blink)
{
    // Asking for a blink on the route that is already active has no effect, as SetActiveRoute
    // returns early for it.
    if (dtCoTransportRoute* route = s_RouteOfEntity(entity))
        SetActiveRoute(route, blink ? s_uScriptBlinkCount : 0u, s_fScriptBlinkPeriod);
}

bool dtTransportRouteManager::LuaSetDisplayRouteType(const char* type)
{
    const oxEnumText<dtETransportRouteDisplayType>* names = oxEnumText<dtETransportRouteDisplayType>::s_GetInstance();
    s32 value = 0;
    // The text is tried as a name first, and as a number only when no name matches.
    if (!type || !names->FromText(type, value))
    {
        // Else the whole text as a number, which must be a value of the list.
        char* end = nullptr;
        errno = 0;
        const long number = type && *type ? std::strtol(type, &end, 10) : -1;
        // For empty text strtol is not called and the end pointer stays null, so the text must be
        // tested before the end is read. Unlike a route id, trailing characters are refused: "1x"
        // fails. On failure the display type stays as it was.
        if (!type || !*type || *end != '\0' || errno != 0 || number < INT32_MIN || number > INT32_MAX ||
            !names->GetText((s32)number))
            return false;
        value = (s32)number;
    }
    m_eDisplayType = (dtETransportRouteDisplayType)value;
    return true;
}
