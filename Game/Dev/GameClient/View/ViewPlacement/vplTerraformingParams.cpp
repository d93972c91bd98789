#include "vplTerraformingParams.h"

#include "vplLandscapeUpdate.h"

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
