#pragma once
// The particle tool: creates a particle system where the player clicks and keeps one system
// selected, with the gizmo on it.
#include "vplParticlePlacement.h"

class vplPlacementParticle : public vplParticlePlacement
{
public:
    vplPlacementParticle();
    ~vplPlacementParticle() override;

    // In creation a complete placement makes a system at the cursor and selects it; otherwise
    // the gizmo under the mouse is grabbed, or the system under the mouse (none: nothing)
    // is selected. False.
    bool OnPointAdded(vplPlacementState* state) override;
    // The base's; while the gizmo is dragged the selected system follows its step and turn,
    // and the gizmo goes with it.
    void UpdateCursor(vplPlacementState* state, const vplPlacementRay& ray) override;

    // Mode 1 with a system (the gizmo placed on it), 0 without.
    void SelectParticleSystem(psSystemInstance* system);
    psSystemInstance* GetSelected() const { return m_pSelected.Get(); }

private:
    oxRefPtr<psSystemInstance> m_pSelected;
};
