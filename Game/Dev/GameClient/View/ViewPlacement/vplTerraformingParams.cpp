/*
 * Fills the terraforming parameters from a placement block, a prototype, or an entity together
 * with the transport lines linked to it, and clamps target heights against the terrain. The Init
 * methods all end in InitFromTerraform, which copies plain values and keeps no pointer to the
 * block, so a temporary merged block is enough as a source. A missing section is passed on as a
 * null block and ends in the ruler's defaults.
 */
#include "vplTerraformingParams.h"

#include "ceComponent.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "oxVector.h"
#include "sbEPrototypeSection.h"
#include "sbPlacementRuler.h"
#include "stConnectorBase.h"
#include "stConnectorPlug.h"
#include "stCoTransportLine.h"
#include "vplLandscapeTerraformingManager.h"
#include "vplLandscapeUpdate.h"
#include "vplPSPlacement.h"
#include "vplPSPlacementTerraforming.h"

void vplTerraformingParams::ClampToTerrain(f32& height, f32 terrain) const
{
    if (!m_bClamp || height == vplLandscapeUpdate::s_fNoHeight)
        return;
    // With offsets -2 to 5 and terrain at 10, a height of 4 differs by -6 and is raised to 8,
    // while 20 is lowered to 15.
    const f32 difference = height - terrain;
    if (difference < m_fMinOffset)
        height = terrain + m_fMinOffset;
    else if (difference > m_fMaxOffset)
        height = terrain + m_fMaxOffset;
}

void vplTerraformingParams::ClampToTerrain(f32& height, u32 x, u32 y) const
{
    // Tested here as well so that the manager is looked up only when a clamp can happen.
    if (!m_bClamp || height == vplLandscapeUpdate::s_fNoHeight)
        return;
    const vplLandscapeTerraformingManager* manager = vplLandscapeTerraformingManager::s_FindInstance();
    // Without a manager the height is clamped against a terrain of 0.
    ClampToTerrain(height, manager ? manager->GetTerrainHeight(x, y) : 0.0f);
}

bool vplTerraformingParams::InitFromTerraform(const vplPSPlacementTerraforming* block, const sbPlacementRuler* ruler)
{
    if (block)
    {
        // Only the local pointer moves to the default block. The switch is made once: the default
        // block's own m_bUseDefault is not looked at, and without a default block the given one is
        // used.
        if (block->m_bUseDefault)
            if (const vplPSPlacementTerraforming* defaults = vplPSPlacementTerraforming::s_GetDefaultBlock())
                block = defaults;
        m_bEnabled = block->m_bEnabled;
        m_fDigDepth = block->m_fDigDepth;
        m_fLevelWidth = block->m_fLevelWidth;
        m_fCutWidth = block->m_fCutWidth;
        m_fAngleMax = block->m_fAngleMax;
        m_fHeightMax = block->m_fHeightMax;
        return true;
    }
    m_bEnabled = true;
    m_fDigDepth = ruler ? ruler->GetDefaultDigDepth() : 0.3f;
    m_fLevelWidth = ruler ? ruler->GetDefaultLevelWidth() : 12.0f;
    m_fCutWidth = ruler ? ruler->GetDefaultCutWidth() : 20.0f;
    m_fAngleMax = ruler ? ruler->GetDefaultMaxAngle() : 35.0f;
    m_fHeightMax = 20.0f;
    return true;
}

namespace
{
const vplPSPlacement* TerraformingParamsOwnSection(const ceEntityPrototype* prototype, bool useDefault)
{
    // The cast gives null for a missing section and for one of another type, so callers need a
    // single null test.
    return prototype
               ? dynamic_cast<const vplPSPlacement*>(prototype->GetSection(sbEPrototypeSection_PLACEMENT, useDefault))
               : nullptr;
}
} // namespace

bool vplTerraformingParams::InitFromPrototype(const ceEntityPrototype* prototype, const sbPlacementRuler* ruler)
{
    const vplPSPlacement* section = TerraformingParamsOwnSection(prototype, false);
    return InitFromTerraform(section ? &section->GetTerraformingBlock() : nullptr, ruler);
}

bool vplTerraformingParams::InitFromEntityAndConnections(ceEntity* entity, const sbPlacementRuler* ruler)
{
    const vplPSPlacement* own = TerraformingParamsOwnSection(entity ? entity->GetPrototype() : nullptr, true);
    // A null entity also leaves here, since it yields no prototype and so no section; the code
    // below may therefore use entity without a test.
    if (!own)
        return InitFromTerraform(nullptr, ruler);
    // A copy, so that merging the lines' blocks leaves the prototype's own block unchanged.
    vplPSPlacementTerraforming merged = own->GetTerraformingBlock();
    oxVector<ceComponent*> components;
    entity->GatherComponents(components);
    for (ceComponent* component : components)
    {
        // Components that own no connector give null here and are skipped.
        auto* owner = dynamic_cast<stConnectorOwner*>(component);
        stConnectorBase* connector = owner ? owner->GetConnector() : nullptr;
        if (!connector)
            continue;
        for (u32 i = 0; i < connector->GetPlugCount(); ++i)
        {
            stConnectorPlug* plug = connector->GetPlug(i);
            // The path runs from the entity's plug to the plug linked to it, then to that plug's
            // connector and its owner, which counts only if it is a transport line.
            stConnectorPlug* linked = plug ? plug->GetLinkedPlug() : nullptr;
            stConnectorBase* other = linked ? linked->GetOwner() : nullptr;
            auto* line = other ? dynamic_cast<stCoTransportLine*>(other->GetOwner()) : nullptr;
            // A line without sections has no valid index for the fallback below.
            if (!line || line->GetSectionCount() == 0)
                continue;
            // The section of the line at the end that meets the entity.
            const bool atEnd = linked == line->GetPlug(1);
            s32 index = line->FindSectionIndex(
                atEnd ? stETransportSectionType_ENDCUT : stETransportSectionType_BEGINBORDER, false);
            // Without a section of the wanted type, a line of three sections gives index 2 at its
            // end and 0 at its start.
            if (index < 0)
                index = atEnd ? (s32)line->GetSectionCount() - 1 : 0;
            // Sections carry no prototype of their own here: the line's prototype answers for each.
            const vplPSPlacement* section =
                line->GetSection((u32)index)
                    ? TerraformingParamsOwnSection(line->GetEntity() ? line->GetEntity()->GetPrototype() : nullptr,
                                                   false)
                    : nullptr;
            if (section)
                merged.Merge(section->GetTerraformingBlock());
        }
    }
    return InitFromTerraform(&merged, ruler);
}
