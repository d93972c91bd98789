#pragma once
// The earth-view tool: the player only looks at the planet. Every placement
// opens, no cursor or preview is computed and nothing is priced; the tool never
// marks a placement valid, so none of them can be committed.
#include "vplPlacement.h"

class vplPlacementEarthView : public vplPlacement
{
public:
    bool Init() override { return true; }
    bool Exit() override { return true; }
    bool Open(vplPlacementState*) override { return true; }
    void Close(vplPlacementState*) override {}
    // The cursor hit keeps its value.
    void UpdateCursor(vplPlacementState*, const vplPlacementRay&) override {}
    void UpdatePreview(vplPlacementState*) override {}
    // The costs keep their values.
    void ComputeCost(vplPlacementState*) override {}
    bool OnPointAdded(vplPlacementState*) override { return true; }
    bool PopPointHit(vplPlacementState*) override { return true; }
    bool HasCost(vplPlacementState*) override { return true; }
};
