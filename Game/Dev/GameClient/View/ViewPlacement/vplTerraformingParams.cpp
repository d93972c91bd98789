#include "vplTerraformingParams.h"

#include "sbPlacementRuler.h"
#include "vplLandscapeTerraformingManager.h"
#include "vplLandscapeUpdate.h"
#include "vplPSPlacementTerraforming.h"

void vplTerraformingParams::ClampToTerrain(f32& height, f32 terrain) const
{
    if (!m_bClamp || height == vplLandscapeUpdate::s_fNoHeight)
        return;
    const f32 difference = height - terrain;
    if (difference < m_fMinOffset)
        height = terrain + m_fMinOffset;
    else if (difference > m_fMaxOffset)
        height = terrain + m_fMaxOffset;
}

void vplTerraformingParams::ClampToTerrain(f32& height, u32 x, u32 y) const
{
    if (!m_bClamp || height == vplLandscapeUpdate::s_fNoHeight)
        return;
    const vplLandscapeTerraformingManager* manager = vplLandscapeTerraformingManager::s_FindInstance();
    ClampToTerrain(height, manager ? manager->GetTerrainHeight(x, y) : 0.0f);
}

bool vplTerraformingParams::InitFromTerraform(const vplPSPlacementTerraforming* block, const sbPlacementRuler* ruler)
{
    if (block)
    {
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
