/*
 * Ties a building-map zone tool to its entity and supplies it with building groups and repeatable
 * prototype picks. OnCreate resets the picks, lets the base set up, then hands the new tool to the
 * base and loads the groups from the prototype. Debug boxes gather here until they are cleared.
 */
#include "vplzCoBuildingMapZone.h"

#include "oxMem.h"
#include "slvLevelManager.h"
#include "ssfOrientedRect.h"
#include "vplzBuildingMapZone.h"
#include "vplzEntitySelector.h"
#include "vplzZoningManager.h"

vplzCoBuildingMapZone::~vplzCoBuildingMapZone() = default;

bool vplzCoBuildingMapZone::OnCreate(ceEntity* entity, ceEntityPrototype* prototype)
{
    ResetPicks();
    const bool result = vplzCoZone::OnCreate(entity, prototype);
    AdoptZone(OX_NEW(4) vplzBuildingMapZone(this));
    m_PsBuildingMap.LoadFromEntity(prototype);
    return result;
}

bool vplzCoBuildingMapZone::OnDestroy()
{
    m_PsBuildingMap.Clear();
    m_vDebugBoxes.clear();
    return vplzCoZone::OnDestroy();
}

bool vplzCoBuildingMapZone::Validate(vplPlacementState& state)
{
    // The base check runs first in each case; a missing tool does not make the zone invalid.
    const bool valid = vplzCoZone::Validate(state);
    const vplzBuildingMapZone* tool = GetTool();
    return valid && (!tool || tool->AreSurfacesValid());
}

vplzBuildingMapZone* vplzCoBuildingMapZone::GetTool() const { return dynamic_cast<vplzBuildingMapZone*>(GetZone()); }

void vplzCoBuildingMapZone::ResetPicks()
{
    m_iPickCounter = 0;
    // Seed and reload belong together with the counter: the same sequence of picks then repeats
    // after each reset.
    m_Random.Seed(0u);
    m_Random.Reload();
}

ceEntityPrototype* vplzCoBuildingMapZone::PickPrototype(vplzEntitySelector* selector, const P2f& key)
{
    if (!selector)
        return nullptr;
    // Counts the request, even if the selector finds nothing.
    ++m_iPickCounter;
    return selector->PickPrototype(key, &m_Random);
}

void vplzCoBuildingMapZone::DrawDebugBox(const ssfOrientedRect& box, u32 colour)
{
    vplzDebugBox record;
    const P2f centre = box.GetCentre();
    f32 height = 0.f;
    // A height range from 2 to 6 puts the box at 4. An empty range uses the terrain, or 0 without
    // a level manager.
    if (box.GetMaxZ() > box.GetMinZ())
        height = (box.GetMinZ() + box.GetMaxZ()) * 0.5f;
    else if (const slvLevelManager* level = slvLevelManager::s_FindInstance())
        height = level->GetHeight(centre.x, centre.y, false);
    record.m_Centre = P3f(centre.x, centre.y, height);
    record.m_Axis = box.GetAxis();
    record.m_Size = P2f(box.GetLength(), box.GetWidth());
    record.m_uColour = colour;
    m_vDebugBoxes.push_back(record);
}

void vplzCoBuildingMapZone::AddDebugFeedback(const P3f& position)
{
    const vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    if (scnFeedback* feedback = zoning ? zoning->CreateDebugFeedback(position) : nullptr)
        GetFeedbacks().push_back(feedback);
}
