#pragma once
// The entity particle tool: creates particle systems as the particle tool does and, in its
// selection mode, moves the placement's entity with the gizmo. Closing it never deletes the
// edited entity: the state forgets it first.
#include "vplParticlePlacement.h"

class vplPlacementEntityParticle : public vplParticlePlacement
{
public:
    vplPlacementEntityParticle();
    ~vplPlacementEntityParticle() override;

    // The base's, then the state's entity is forgotten.
    void Close(vplPlacementState* state) override;
    // The base's; then in mode 1 the entity follows the gizmo's drag and the gizmo stands
    // at the entity.
    void UpdateCursor(vplPlacementState* state, const vplPlacementRay& ray) override;
    // In creation a complete placement makes a system at the cursor (the selection is left
    // alone); otherwise the gizmo under the mouse is grabbed. False.
    bool OnPointAdded(vplPlacementState* state) override;
};
