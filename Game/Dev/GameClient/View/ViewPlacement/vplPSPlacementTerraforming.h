#pragma once
// How the ground under a placed prototype may be reshaped: the terraforming
// block of the PLACEMENT section (paths under "Placement/Terraform").
#include "oxEnumText.h"
#include "oxTypes.h"

class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;

OX_ENUM(vplETerraformingType, vplETerraformingType_NORMAL = 0, vplETerraformingType_ONLYDIG,
        vplETerraformingType_ONLYFILL)
OX_ENUM(vplEGroundType, vplEGroundType_TERRAIN = 0, vplEGroundType_WATER, vplEGroundType_ANY, vplEGroundType_COUNT)

class vplPSPlacementTerraforming
{
public:
    vplPSPlacementTerraforming();
    virtual ~vplPSPlacementTerraforming() = default;
    vplPSPlacementTerraforming(const vplPSPlacementTerraforming&) = default;
    vplPSPlacementTerraforming& operator=(const vplPSPlacementTerraforming&) = default;

    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<vplPSPlacementTerraforming>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<vplPSPlacementTerraforming>& set);
    static mpPropertySet<vplPSPlacementTerraforming>* ms_pPropertySet;

    // Setters of the three values the derived widths follow.
    void SetEnabled(const bool& enabled);
    void SetLevelWidth(const f32& width);
    void SetCutWidth(const f32& width);
    const bool& GetEnabled() const { return m_bEnabled; }
    const f32& GetLevelWidth() const { return m_fLevelWidth; }
    const f32& GetCutWidth() const { return m_fCutWidth; }

    // With UseDefault set, the default PLACEMENT section's block is taken first;
    // a block that is then disabled becomes a copy of other; otherwise the looser
    // limits of the two are kept (greater type, angle and height, smaller widths).
    // The default block is the one given, else the PLACEMENT pool's default section's.
    void Merge(const vplPSPlacementTerraforming& other, const vplPSPlacementTerraforming* defaults = nullptr);
    // LevelWidth + CutWidth and its square when enabled, else -1 and -1.
    void ComputeDerived();

    // The block of the PLACEMENT pool's default section; null without that pool.
    static const vplPSPlacementTerraforming* s_GetDefaultBlock();

    bool m_bEnabled = true;
    f32 m_fDigDepth = 0.3f;
    f32 m_fLevelWidth = 15.0f;
    f32 m_fCutWidth = 0.0f;
    f32 m_fAngleMax = 60.0f;
    f32 m_fHeightMax = 20.0f;
    bool m_bUseDefault = true;
    vplETerraformingType m_eType = vplETerraformingType_NORMAL;
    f32 m_fTotalWidth = 15.0f;
    f32 m_fTotalWidthSquared = 225.0f;
};
