/*
 * Holds one terraforming block and keeps two derived numbers, the total width and its square, in
 * step with the enabled flag and the two widths they come from. The constructor, the three setters
 * and Merge all end in ComputeDerived. The property set publishes the fields by name, and Merge
 * folds another block into this one, first pulling in the default PLACEMENT section's block when
 * asked to.
 */
#include "vplPSPlacementTerraforming.h"

#include <algorithm>

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "vplPSPlacement.h"

MP_IMPLEMENT_PROPERTY_SET(vplPSPlacementTerraforming)
MP_IMPLEMENT_PROPERTY_ACCESSORS(vplPSPlacementTerraforming, GetIterator)

void vplPSPlacementTerraforming::s_FillPropertySet(mpPropertySet<vplPSPlacementTerraforming>& set)
{
    // These three go through accessors because a write to them must rerun ComputeDerived. The
    // variables bound straight to a field feed no derived value, so a plain store is enough.
    set.AddVariable("Enabled", &vplPSPlacementTerraforming::GetEnabled, &vplPSPlacementTerraforming::SetEnabled, 0u,
                    "");
    set.AddVariable("LevelWidth", &vplPSPlacementTerraforming::GetLevelWidth,
                    &vplPSPlacementTerraforming::SetLevelWidth, 0u, "");
    set.AddVariable("CutWidth", &vplPSPlacementTerraforming::GetCutWidth, &vplPSPlacementTerraforming::SetCutWidth, 0u,
                    "");
    set.AddVariable("UseDefault", &vplPSPlacementTerraforming::m_bUseDefault, 0u, "");
    set.AddVariable("DigDepth", &vplPSPlacementTerraforming::m_fDigDepth, 0u, "");
    set.AddVariable("AngleMax", &vplPSPlacementTerraforming::m_fAngleMax, 0u, "");
    set.AddVariable("HeightMax", &vplPSPlacementTerraforming::m_fHeightMax, 0u, "");
    set.AddVariable("Type", &vplPSPlacementTerraforming::m_eType, 0u, "");
}

vplPSPlacementTerraforming::vplPSPlacementTerraforming() { ComputeDerived(); }

void vplPSPlacementTerraforming::SetEnabled(const bool& enabled)
{
    m_bEnabled = enabled;
    ComputeDerived();
}

void vplPSPlacementTerraforming::SetLevelWidth(const f32& width)
{
    m_fLevelWidth = width;
    ComputeDerived();
}

void vplPSPlacementTerraforming::SetCutWidth(const f32& width)
{
    m_fCutWidth = width;
    ComputeDerived();
}

void vplPSPlacementTerraforming::ComputeDerived()
{
    if (m_bEnabled)
    {
        m_fTotalWidth = m_fLevelWidth + m_fCutWidth;
        m_fTotalWidthSquared = m_fTotalWidth * m_fTotalWidth;
    }
    else
    {
        // A squared distance cannot be negative, so none is within -1.
        m_fTotalWidth = -1.0f;
        m_fTotalWidthSquared = -1.0f;
    }
}

const vplPSPlacementTerraforming* vplPSPlacementTerraforming::s_GetDefaultBlock()
{
    const vplPSPlacement* section = vplPSPlacement::s_GetDefaultSection();
    return section ? &section->GetTerraformingBlock() : nullptr;
}

void vplPSPlacementTerraforming::Merge(const vplPSPlacementTerraforming& other,
                                       const vplPSPlacementTerraforming* defaults)
{
    if (m_bUseDefault)
    {
        if (!defaults)
            defaults = s_GetDefaultBlock();
        if (defaults && defaults != this)
            *this = *defaults;
    }
    if (!m_bEnabled)
    {
        *this = other;
    }
    else
    {
        // The enum order decides: ONLYDIG (1) against ONLYFILL (2) gives ONLYFILL.
        m_eType = std::max(m_eType, other.m_eType);
        m_fAngleMax = std::max(m_fAngleMax, other.m_fAngleMax);
        m_fCutWidth = std::min(m_fCutWidth, other.m_fCutWidth);
        m_fLevelWidth = std::min(m_fLevelWidth, other.m_fLevelWidth);
        m_fHeightMax = std::max(m_fHeightMax, other.m_fHeightMax);
    }
    // The widths were written without their setters. Level widths 15 and 10 with cut widths 0 and
    // 5 leave 10 + 0, so the total is 10 and its square 100.
    ComputeDerived();
}
