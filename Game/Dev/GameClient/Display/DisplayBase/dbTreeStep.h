#pragma once
// The frame's tree step over the graphics root's tree manager: the level-of-detail pass with the
// frame's camera before the render passes, the visible lists emptied after them. The passes
// themselves draw the trees (the render-pass manager's main and shadow passes).
#include "dbFrameSteps.h"

class dbTreeStep : public dbITreeStep
{
public:
    void CameraStep(const dispContext& view) override;
    void Render() override;
    void SetTreeLists(sgTraversal*, sgTraversal*) override {}
    void PostReset() override {}
};
