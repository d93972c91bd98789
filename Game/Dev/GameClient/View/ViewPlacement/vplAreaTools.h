#pragma once
// The area tools the placement manager makes for its prototype kinds: the
// earth view, the surface, the forest brush and the plaza.
#include "oxTypes.h"

class vplPlacement;

// The tool of that placement type, or null when it is none of the area tools.
vplPlacement* vplCreateAreaTool(s32 type);
