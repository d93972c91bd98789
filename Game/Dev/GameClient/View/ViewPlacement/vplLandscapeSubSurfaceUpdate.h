#pragma once
// The landscape update under one sub-surface of a surface: the ground inside
// the sub-surface's outline is levelled to the outline's own plane (through
// its centroid, with the normal of its corners) as the plane update does.
#include "vplLandscapePlaneUpdate.h"

class vplLandscapeSubSurfaceUpdate : public vplLandscapePlaneUpdate
{
public:
    explicit vplLandscapeSubSurfaceUpdate(const vplTerraformingParams& params);
    ~vplLandscapeSubSurfaceUpdate() override;

    // False (nothing kept) for fewer than 3 points, an outline standing on its
    // edge, or whatever the plane update refuses.
    bool Init(const oxVector<P3f>& outline);
};
