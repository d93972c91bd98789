#pragma once
// The terraforming parameters every landscape update copies at construction:
// whether the entity reshapes the ground, the widths around it, and the clamp
// of a target height against the present terrain.
#include "oxTypes.h"

class ceEntity;
class ceEntityPrototype;
class sbPlacementRuler;
class vplPSPlacementTerraforming;

struct vplTerraformingParams
{
    bool m_bEnabled = true;
    f32 m_fDigDepth = 0.6f;
    f32 m_fLevelWidth = 12.0f;
    f32 m_fCutWidth = 20.0f;
    f32 m_fAngleMax = 35.0f;
    f32 m_fHeightMax = 20.0f;
    bool m_abFlags[3] = {false, true, false};
    bool m_bClamp = false;
    f32 m_fMinOffset = -3.4028235e38f;
    f32 m_fMaxOffset = 3.4028235e38f;

    // The two distances that widen a footprint.
    f32 GetWidening() const { return m_fLevelWidth + m_fCutWidth; }
    // With the clamp on and a height given, keeps height - terrain within
    // [MinOffset, MaxOffset]; otherwise nothing changes.
    void ClampToTerrain(f32& height, f32 terrain) const;
    // The same against the terraforming manager's present height of grid point (x, y).
    void ClampToTerrain(f32& height, u32 x, u32 y) const;
    // From a terraforming block (the default section's block when its UseDefault
    // is set and one exists), or without one: enabled, the ruler's default widths
    // and angle (0.3, 12, 20, 35 without a ruler) and HeightMax 20. The flags and
    // offsets keep their values. Always true.
    bool InitFromTerraform(const vplPSPlacementTerraforming* block, const sbPlacementRuler* ruler);
    // From the block of the prototype's own PLACEMENT section (no default; the
    // no-block form without one or without a prototype).
    bool InitFromPrototype(const ceEntityPrototype* prototype, const sbPlacementRuler* ruler);
    // From the block of the entity's PLACEMENT section (the default section
    // when its prototype has none), merged with the own block of each
    // transport line attached at the entity's connectors, taken at that end:
    // at a line's end connector its first ENDCUT section (else its last), at
    // its start its first BEGINBORDER section (else its first).
    bool InitFromEntityAndConnections(ceEntity* entity, const sbPlacementRuler* ruler);
};
