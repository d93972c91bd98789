#pragma once
// The frame's water step over the graphics root's water: the reflection rendered from the frame's
// camera before the main pass, and, while a mega-shot runs, its tile projection in place of the
// camera's for the reflection and no depth bias (the tiles must meet exactly).
#include "dbFrameSteps.h"

class dbWaterStep : public dbIWaterStep
{
public:
    void SetMegaShot(bool on, const mmMatrix44* projection) override;
    void RenderReflection(const dispContext& view, sgGraphEngine& engine, const sgNodePtr& root) override;
};
