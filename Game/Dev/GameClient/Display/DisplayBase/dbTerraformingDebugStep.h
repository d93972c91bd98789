#pragma once
// The frame's terraforming debug step over the graphics root's landscape: the terraforming
// manager's boxes of the last change (drawn only while the render flag DebugTerraforming is on,
// which the frame tests before it calls the step).
#include "dbFrameSteps.h"

class dbTerraformingDebugStep : public dbIOverlayStep
{
public:
    void Draw(const cglTimeDesc& time) override;
};
