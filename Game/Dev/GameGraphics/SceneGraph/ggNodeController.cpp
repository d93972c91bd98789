/*
 * Runs timed effects on scene nodes, here the one that raises a building's dirt to full over a
 * fixed duration. Start admits at most one controller per node and kind, Update advances each
 * until it reports its end or its node has no parent, and Stop ends one early and lets it restore
 * the earlier dirt.
 */
#include "ggNodeController.h"

#include <algorithm>

#include "ggLodMesh.h"
#include "ggNodeKinds.h"
#include "oxLog.h"

namespace
{
ggBuilding* BuildingOf(const sgNodePtr& node)
{
    return node && node->GetClassID() == ggEClassID_BUILDING ? static_cast<ggBuilding*>(node.Get()) : nullptr;
}

// A node that has left the scene: nothing of it is drawn any more.
bool IsGone(const sgNodePtr& node) { return !node || !node->GetParent(); }
} // namespace

ggBuildingDestructionController::ggBuildingDestructionController(const sgNodePtr& building)
    : ggNodeController(building, ggENodeControllerKind_DESTRUCTION)
{
    // The state is read before the first Update overwrites it, since both the ramp's start and
    // Stop depend on it.
    if (const ggBuilding* b = BuildingOf(m_pNode))
        m_bDirtBefore = b->GetDirt(&m_fIntensityBefore);
}

bool ggBuildingDestructionController::Update(f32 dt)
{
    ggBuilding* building = BuildingOf(m_pNode);
    if (!building)
        return false;
    // A negative step counts as zero, and the time stops exactly at the duration, so t stays
    // within 0 to 1 and the last step reaches full intensity.
    m_fTime = std::min(m_fTime + std::max(dt, 0.f), k_fDuration);
    const f32 t = m_fTime / k_fDuration;
    const f32 start = m_bDirtBefore ? m_fIntensityBefore : 0.f;
    // Starting from an intensity of 0.4, halfway through gives 0.4 + 0.6 * 0.5 = 0.7; a building
    // without dirt starts from 0.
    building->SetDirt(true, start + (1.f - start) * t);
    // False makes the list drop this controller without calling Stop, so a finished run leaves the
    // dirt at full.
    return m_fTime < k_fDuration;
}

void ggBuildingDestructionController::Stop()
{
    if (ggBuilding* building = BuildingOf(m_pNode))
        building->SetDirt(m_bDirtBefore, m_fIntensityBefore);
}

u32 ggNodeControllers::Start(const sgNodePtr& node, u32 kind)
{
    if (kind >= ggENodeControllerKind_COUNT)
    {
        OX_ERROR("GAMEGRAPHICS", "node controllers of kind %u are outside the table: refused", kind);
        return 0;
    }
    if (IsGone(node))
    {
        OX_ERROR("GAMEGRAPHICS", "node controllers of kind %u on a node that is gone: refused", kind);
        return 0;
    }
    // A repeated start returns 0 and leaves the running controller's progress alone.
    if (CountRunning(node.Get(), kind) != 0)
        return 0;
    if (kind == ggENodeControllerKind_DESTRUCTION && BuildingOf(node))
    {
        m_vRunning.push_back(std::make_unique<ggBuildingDestructionController>(node));
        return 1;
    }
    return 0;
}

u32 ggNodeControllers::Stop(const sgNodePtr& node, u32 kind)
{
    u32 stopped = 0;
    for (auto it = m_vRunning.begin(); it != m_vRunning.end();)
        if ((*it)->GetNode().Get() == node.Get() && (*it)->GetKind() == kind)
        {
            // A node without a parent is not restored, but its controller is still removed and
            // counted.
            if (!IsGone((*it)->GetNode()))
                (*it)->Stop();
            it = m_vRunning.erase(it);
            ++stopped;
        }
        else
            ++it;
    return stopped;
}

void ggNodeControllers::Update(f32 dt)
{
    for (auto it = m_vRunning.begin(); it != m_vRunning.end();)
    {
        ggNodeController& controller = **it;
        if (IsGone(controller.GetNode()))
        {
            OX_ERROR("GAMEGRAPHICS", "a node controller of kind %u runs on a node that is gone: refused",
                     controller.GetKind());
            // Erasing yields the next element, so the iterator is advanced only when the
            // controller stays.
            it = m_vRunning.erase(it);
        }
        else if (!controller.Update(dt))
            it = m_vRunning.erase(it);
        else
            ++it;
    }
}

u32 ggNodeControllers::CountRunning(const sgNode* node, u32 kind) const
{
    return (u32)std::count_if(m_vRunning.begin(), m_vRunning.end(),
                              [&](const auto& c) { return c->GetNode().Get() == node && c->GetKind() == kind; });
}
