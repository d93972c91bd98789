#pragma once
// The landscape updates of an object with surfaces: one plane update per
// surface part of its active surfaces that is neither vertical nor steeper
// than the descriptor's AngleMax, each told the inflated footprints of the
// other parts it meets.
#include "vplLandscapeUpdates.h"

class ssfCoSurfacePosition;

class vplLandscapeSurfaceUpdate : public vplLandscapeUpdates
{
public:
    explicit vplLandscapeSurfaceUpdate(const vplTerraformingParams& params);
    ~vplLandscapeSurfaceUpdate() override;

    // True when the object has at least one part on an active surface, whether
    // or not any child could be built (a child whose Build fails is destroyed).
    bool Build(ssfCoSurfacePosition& surfacePosition);
};
