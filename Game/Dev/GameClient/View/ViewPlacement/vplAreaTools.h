#pragma once
// The area tools the placement manager makes for its prototype kinds: the
// earth view, the surface, the forest brush and the plaza.
#include "oxTypes.h"

class vplPlacement;
class vplPlacementState;

// The tool of that placement type, or null when it is none of the area tools.
vplPlacement* vplCreateAreaTool(s32 type);
// The plaza's and the surface's destroy: in free build, or for an entity without
// construction state, the entity goes at once; otherwise it enters DESTROYING and
// its company's account pays. False without an entity or for a flagged one.
bool vplDestroyAreaEntity(vplPlacementState* state);
