/*
 * Shows one cell's furniture by ground distance and turns what is shown into loads and releases.
 * s_OnVisibility settles the zone's visibility and distance; ShowGroups then limits the number of
 * groups, records it through SetLoadedLevel and visits the pieces. Recording only stores the level
 * and queues the zone: s_ApplyPendingLevels later empties the queue, and ApplyLoadedLevel does the
 * loading and releasing. m_Lock guards the group lists, s_ZonePendingLock guards the queue, and
 * two atomics carry the request from the culling side to the main thread.
 */
#include "ggFurnitureZone.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "ggRenderFlags.h"
#include "mgEngineDx.h"
#include "mgShape3D.h"
#include "oxLog.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"
#include "sgIActionPriority.h"
#include "sgRenderContext.h"
#include "sgTraversal.h"

f32 ggFurnitureZone::s_fViewDistFactor = 1.f;
f32 ggFurnitureZone::s_fBaseDistance = 200.f;

namespace
{
// The cull handler found under the zone's class id when s_RegisterHandlers ran; while it is null,
// s_OnVisibility makes its own sphere test.
sgActionHandler s_pfnZoneInheritedCull = nullptr;

// The zones that recorded a level since the last main-thread step, each kept alive until then.
std::mutex s_ZonePendingLock;
std::vector<ggFurnitureZonePtr> s_vZonesPending;

u32 ZoneGroupOf(const ggFurniture& furniture)
{
    return (u32)std::clamp<s32>(furniture.GetGroup(), 0, ggFurnitureZone::FURNITURE_GROUP_NB - 1);
}
} // namespace

ggFurnitureZone::ggFurnitureZone() = default;

ggFurnitureZone::~ggFurnitureZone() = default;

oxString& ggFurnitureZone::GetTypeName(oxString& out) const
{
    out = "ggFurnitureZone";
    return out;
}

void ggFurnitureZone::AddFurniture(const ggFurniturePtr& furniture)
{
    if (!furniture)
        return;
    const u32 group = ZoneGroupOf(*furniture);
    {
        OX_CRITICAL_SECTION_SCOPE(m_Lock);
        m_avGroups[group].push_back(furniture);
    }
    // Outside the lock. With level 1 loaded, a piece of group 1 loads now, while one of group 2
    // waits until ApplyLoadedLevel raises the level.
    if (m_iLoadedLevel != -1 && (s32)m_iLoadedLevel >= (s32)group)
        furniture->RequestLoad();
}

void ggFurnitureZone::RemoveFurniture(ggFurniture* furniture)
{
    if (!furniture)
        return;
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    // Its group number may have changed since it came in: every group is searched.
    for (oxVector<ggFurniturePtr>& group : m_avGroups)
    {
        auto found = std::find_if(group.begin(), group.end(),
                                  [furniture](const ggFurniturePtr& held) { return held.Get() == furniture; });
        if (found != group.end())
        {
            group.erase(found);
            return;
        }
    }
}

mmAABB ggFurnitureZone::GetFurnitureBox(ggFurniture& furniture)
{
    mmAABB box;
    furniture.GetWorldBoundingBox(box);
    OX_ASSERT_TEXT(box.IsValid() && box.GetDiagonal() < 1000.f, "GameGraphics",
                   "FurnitureAABB.IsValid() && FurnitureAABB.ComputeDiagonalLength()<1000.0f",
                   "[ggFurnitureZone] : a furniture AABB is not valid.");
    return box;
}

void ggFurnitureZone::SetLoadedLevel(s32 level)
{
    const s8 wanted = (s8)std::clamp<s32>(level, -1, (s32)FURNITURE_GROUP_NB - 1);
    // The same level again asks for nothing new: it is either applied or waiting.
    if (m_iRequestedLevel.exchange(wanted) == wanted || m_bPending.exchange(true))
        return;
    std::lock_guard<std::mutex> lock(s_ZonePendingLock);
    s_vZonesPending.push_back(ggFurnitureZonePtr(this));
}

void ggFurnitureZone::ApplyLoadedLevel()
{
    // Cleared before the level is read: a request that comes in between queues the zone again. In
    // the other order its level could be recorded with no step left to apply it.
    m_bPending.store(false);
    const s8 level = m_iRequestedLevel.load();
    if (level > m_iLoadedLevel)
    {
        // Going from 0 to 2 loads groups 1 and 2. Each list is a copy, so RequestLoad runs without
        // the zone's lock.
        for (s32 group = m_iLoadedLevel + 1; group <= level; ++group)
        {
            const oxVector<ggFurniturePtr> pieces = GetGroup((u32)group);
            for (const ggFurniturePtr& piece : pieces)
                piece->RequestLoad();
        }
    }
    else if (level < m_iLoadedLevel && level < (s8)(FURNITURE_GROUP_NB - 1))
    {
        // Every group above the new level is released, not just those down from the old one: going
        // from 2 to 1 covers groups 2 and 3.
        for (s32 group = level + 1; group < (s32)FURNITURE_GROUP_NB; ++group)
        {
            OX_CRITICAL_SECTION_SCOPE(m_Lock);
            for (const ggFurniturePtr& piece : m_avGroups[group])
                piece->ReleaseInstancing();
        }
    }
    m_iLoadedLevel = level;
}

void ggFurnitureZone::s_ApplyPendingLevels()
{
    std::vector<ggFurnitureZonePtr> zones;
    {
        std::lock_guard<std::mutex> lock(s_ZonePendingLock);
        // Swapped out so that the levels are applied without the queue's lock; a zone queued
        // meanwhile waits for the next call.
        zones.swap(s_vZonesPending);
    }
    for (const ggFurnitureZonePtr& zone : zones)
        zone->ApplyLoadedLevel();
}

void ggFurnitureZone::s_DropPendingLevels()
{
    std::vector<ggFurnitureZonePtr> zones;
    {
        std::lock_guard<std::mutex> lock(s_ZonePendingLock);
        zones.swap(s_vZonesPending);
    }
    for (const ggFurnitureZonePtr& zone : zones)
    {
        // The level asked for is forgotten with the step, so that it can be asked for again.
        zone->m_iRequestedLevel.store(zone->m_iLoadedLevel);
        zone->m_bPending.store(false);
    }
}

oxVector<ggFurniturePtr> ggFurnitureZone::GetGroup(u32 group) const
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    return group < FURNITURE_GROUP_NB ? m_avGroups[group] : oxVector<ggFurniturePtr>();
}

void ggFurnitureZone::ShowGroups(u32 groups, void* param, sgAction& action)
{
    OX_ASSERT_TEXT(groups < FURNITURE_GROUP_NB, "GameGraphics", "_sGroup < FURNITURE_GROUP_NB", "Index error.");
    sgCullContext& context = *static_cast<sgCullContext*>(param);
    // The smallest of the number asked for, 3 and the context's limit: 3 with a limit of 1 shows
    // groups 0 and 1.
    const s32 shown = std::min<s32>((s32)std::min<u32>(groups, FURNITURE_GROUP_NB - 1), context.m_iFurnitureGroupLimit);
    SetLoadedLevel(shown);
    const ggRenderFlags* flags = ggGetRenderFlags();
    const u8 alone = flags ? flags->m_uFurnitureGroupShown : 255;
    sgTraversal* traversal = context.m_pTraversal;
    // A negative level has to stop here, since the cast to u32 below would turn it into a huge
    // last group.
    if (!traversal || shown < 0)
        return;
    auto& cull = static_cast<sgIActionPriority&>(action);
    // A value below 4 shows that one group alone, even one above the shown level; 255 and other
    // values show 0 up to the level.
    const u32 first = alone < FURNITURE_GROUP_NB ? alone : 0;
    const u32 last = alone < FURNITURE_GROUP_NB ? alone : (u32)shown;
    for (u32 group = first; group <= last; ++group)
    {
        // The pieces are visited on a copy: their handlers run without the zone's lock.
        const oxVector<ggFurniturePtr> pieces = GetGroup(group);
        for (const ggFurniturePtr& piece : pieces)
            traversal->Visit(cull, sgNodePtr(piece.Get()));
    }
}

bool ggFurnitureZone::s_OnVisibility(const sgNodePtr& node, void* param, sgAction& action)
{
    ggFurnitureZone& zone = static_cast<ggFurnitureZone&>(*node);
    sgCullContext& context = *static_cast<sgCullContext*>(param);
    const ggRenderFlags* flags = ggGetRenderFlags();
    if (flags && !flags->Get(ggERenderFlag_ShowFurniture))
        return false;
    if (context.m_iFurnitureGroupLimit < 0)
    {
        zone.SetVisible(false);
        zone.SetLoadedLevel(-1);
        return false;
    }
    // The inherited handler's return value is not used; its verdict is read back through
    // IsVisible().
    if (s_pfnZoneInheritedCull)
        s_pfnZoneInheritedCull(node, param, action);
    else
        zone.SetVisible(!context.m_bFrustumCulling || context.m_Frustum.IntersectSphere(zone.GetWorldSphere()));
    if (!zone.IsVisible())
        zone.SetLoadedLevel(-1);
    else
    {
        const mmSphere& sphere = zone.GetWorldSphere();
        const P3f eye = context.GetCameraPosition();
        const f32 dx = sphere.center.x - eye.x, dy = sphere.center.y - eye.y;
        // Measured on the ground from the sphere's edge, height left out; negative when the camera
        // stands inside the circle.
        f32 d = std::sqrt(dx * dx + dy * dy) - sphere.GetRadius();
        const f32 unit = s_fViewDistFactor * s_fBaseDistance;
        // With the default unit of 200 the zone is hidden from 800 on. The negated tests also
        // catch a NaN distance and keep a zero or negative unit away from the division.
        if (!(d < 4.f * unit) || !(unit > 0.f))
        {
            zone.SetVisible(false);
            zone.SetLoadedLevel(-1);
        }
        else
        {
            d = std::max(d, 0.f);
            // At 450 units, 450 / 200 gives 2, so groups is 1 and groups 0 and 1 are shown; below
            // 200 all four are.
            const s32 far = std::min<s32>((s32)(d / unit), 3);
            const s32 groups = 3 - far;
            OX_ASSERT_TEXT(groups < (s32)FURNITURE_GROUP_NB && groups >= 0, "GameGraphics",
                           "uGroup < FURNITURE_GROUP_NB && uGroup >= 0", "[ggFurnitureZone] : Fucking bullshit.");
            zone.ShowGroups((u32)groups, param, action);
        }
    }
    context.m_bAccepted = zone.IsVisible();
    context.m_bTransparent = false;
    return false;
}

mgColor ggFurnitureZone::s_DebugColour(s8 loadedLevel)
{
    // Level -1 gives red 0, 0 gives 63, 1 gives 127, 2 gives 191 and 3 gives 255, so the box goes
    // from green to yellow.
    return mgColor((u8)(((s32)loadedLevel * 255 + 255) / 4), 255, 0, 255);
}

void ggFurnitureZone::OnPass(u32 pass)
{
    const ggRenderFlags* flags = ggGetRenderFlags();
    if (pass != 1 || !flags || !flags->Get(ggERenderFlag_ShowFurniture) ||
        !flags->Get(ggERenderFlag_DebugFurnitureBoxes))
        return;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgShape3D* shapes = engine ? engine->GetShape3D() : nullptr;
    if (!shapes)
        return;
    mmAABB box;
    GetWorldBoundingBox(box);
    shapes->DrawAABox(mmMatrix44(true), box, s_DebugColour(m_iLoadedLevel));
}

namespace
{
bool RenderZone(const sgNodePtr& node, void* param, sgAction&)
{
    if (param)
        static_cast<ggFurnitureZone&>(*node).OnPass(static_cast<sgRenderContext*>(param)->GetPassMask());
    return false;
}
} // namespace

void ggFurnitureZone::s_RegisterHandlers(sgActionCtrl& controller)
{
    if (sgAction* cull = controller.GetAction(sgEAction_CULL))
    {
        const sgActionHandler inherited = cull->GetHandler(ggEClassID_FURNITURE_ZONE);
        // A second registration finds s_OnVisibility itself here; storing it would make the
        // handler call itself without end.
        if (inherited && inherited != &ggFurnitureZone::s_OnVisibility)
            s_pfnZoneInheritedCull = inherited;
    }
    controller.SetHandler(sgEAction_CULL, ggEClassID_FURNITURE_ZONE, &ggFurnitureZone::s_OnVisibility);
    controller.SetHandler(sgEAction_RENDER, ggEClassID_FURNITURE_ZONE, &RenderZone);
}
