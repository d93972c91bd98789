/*
 * Keeps the tree instances of one grid cell grouped by model and decides per cull whether the cell
 * is treated tree by tree or as a whole. AddTree and RemoveTree edit the map under the lock that
 * ForEachModel also takes, so a visitor sees whole lists. The cull handler sets visibility and the
 * far flag, and the debug drawing in OnPass reads both. s_RegisterHandlers installs the handlers
 * and keeps the cull handler it replaces, which then does the visibility test.
 */
#include "ggForest.h"

#include <algorithm>
#include <cmath>

#include "ggRenderFlags.h"
#include "ggTree.h"
#include "mgEngineDx.h"
#include "mgShape3D.h"
#include "mpColor.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"
#include "sgRenderContext.h"
#include "stTreeManager.h"

namespace
{
// Shared by all forests and filled by s_RegisterHandlers. While it is null, s_OnVisibility falls
// back to its own test of the world sphere against the frustum.
sgActionHandler s_pfnForestInheritedCull = nullptr;
} // namespace

ggForest::ggForest() = default;

ggForest::~ggForest() = default;

oxString& ggForest::GetTypeName(oxString& out) const
{
    out = "ggForest";
    return out;
}

void ggForest::AddTree(ggTree& tree)
{
    const stTreeInstancePtr& instance = tree.GetInstance();
    if (!instance || !instance->GetBaseTree())
        return;
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    // Duplicates are not filtered: a tree added twice is listed twice, counted twice by
    // GetInstanceCount, and needs two RemoveTree calls.
    m_Instances[instance->GetBaseTree()].push_back(instance);
}

void ggForest::RemoveTree(ggTree& tree)
{
    const stTreeInstancePtr& instance = tree.GetInstance();
    if (!instance)
        return;
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    // Removes one entry and drops the model's key with its last instance. That erase invalidates
    // the iterator passed in, so both callers return as soon as this yields true and never advance
    // it.
    auto take = [&](InstanceMap::iterator at) {
        std::vector<stTreeInstancePtr>& list = at->second;
        auto found = std::find(list.begin(), list.end(), instance);
        if (found == list.end())
            return false;
        list.erase(found);
        if (list.empty())
            m_Instances.erase(at);
        return true;
    };
    // The model's list first; a tree whose model changed since it came in is in another one.
    auto own = m_Instances.find(instance->GetBaseTree());
    if (own != m_Instances.end() && take(own))
        return;
    for (auto at = m_Instances.begin(); at != m_Instances.end(); ++at)
        if (take(at))
            return;
}

mmAABB ggForest::GetTreeBox(ggTree& tree)
{
    const mmMatrix44& world = tree.GetWorldMatrix();
    // The length of the X axis serves as the scale for all three axes. With scale 2 and position
    // (10, 0, 0), a local box from (-1, 0, -1) to (1, 4, 1) becomes (8, 0, -2) to (12, 8, 2).
    const f32 scale = world.GetAxisX().Length();
    const P3f position = world.GetTranslation();
    const mmAABB& local = tree.GetBoundingBox();
    return mmAABB(local.p0 * scale + position, local.p1 * scale + position);
}

size_t ggForest::GetInstanceCount() const
{
    size_t count = 0;
    ForEachModel([&](const stBaseTreePtr&, const std::vector<stTreeInstancePtr>& list) { count += list.size(); });
    return count;
}

bool ggForest::s_OnVisibility(const sgNodePtr& node, void* param, sgAction& action)
{
    ggForest& forest = static_cast<ggForest&>(*node);
    sgCullContext& context = *static_cast<sgCullContext*>(param);
    const ggRenderFlags* flags = ggGetRenderFlags();
    if (flags && !flags->Get(ggERenderFlag_ShowSpeedTree))
    {
        forest.SetVisible(false);
        return false;
    }
    if (s_pfnForestInheritedCull)
        s_pfnForestInheritedCull(node, param, action);
    else
        forest.SetVisible(!context.m_bFrustumCulling || context.m_Frustum.IntersectSphere(forest.GetWorldSphere()));
    if (!forest.IsVisible())
        return false;
    stTreeManager* trees = stTreeManager::s_GetInstance();
    const mmSphere& sphere = forest.GetWorldSphere();
    const f32 d = (sphere.center - context.GetCameraPosition()).Length();
    const f32 farLod = trees ? trees->m_fFarLod : 0.f;
    // Near means d < FarLod + radius: with FarLod 500 and radius 50, a camera at 549 descends to
    // the trees and one at 550 takes the far path. Without a tree manager FarLod counts as 0, so
    // only a camera inside the sphere is near.
    if (d - (farLod + sphere.GetRadius()) < 0.f)
    {
        forest.m_bFar.store(false);
        return true;
    }
    forest.m_bFar.store(true);
    if (trees)
        trees->AddVisibleForest(forest);
    return false;
}

mgColor ggForest::s_DebugColour(bool far) { return far ? mgColor(0, 255, 0, 255) : mgColor(255, 0, 0, 255); }

void ggForest::OnPass(u32 pass)
{
    const ggRenderFlags* flags = ggGetRenderFlags();
    // The pass is compared as a whole value, so a mask with further bits set beside 1 draws
    // nothing.
    if (pass != 1 || !IsVisible() || !flags || !flags->Get(ggERenderFlag_DebugForestBoxes))
        return;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (mgShape3D* shapes = engine ? engine->GetShape3D() : nullptr)
        shapes->DrawAABox(GetWorldMatrix(), GetBoundingBox(), s_DebugColour(IsFar()));
}

namespace
{
bool RenderForest(const sgNodePtr& node, void* param, sgAction&)
{
    if (param)
        static_cast<ggForest&>(*node).OnPass(static_cast<sgRenderContext*>(param)->GetPassMask());
    return false;
}
} // namespace

void ggForest::s_RegisterHandlers(sgActionCtrl& controller)
{
    if (sgAction* cull = controller.GetAction(sgEAction_CULL))
    {
        const sgActionHandler inherited = cull->GetHandler(ggEClassID_FOREST);
        // The handler must be read before SetHandler replaces it. Skipping our own function keeps
        // a second registration from saving s_OnVisibility as its own inherited handler, which
        // would recurse without end.
        if (inherited && inherited != &ggForest::s_OnVisibility)
            s_pfnForestInheritedCull = inherited;
    }
    controller.SetHandler(sgEAction_CULL, ggEClassID_FOREST, &ggForest::s_OnVisibility);
    controller.SetHandler(sgEAction_RENDER, ggEClassID_FOREST, &RenderForest);
}
