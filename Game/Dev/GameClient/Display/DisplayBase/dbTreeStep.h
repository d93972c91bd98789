#pragma once
// The frame's tree step over the graphics root's tree manager: the level-of-detail pass with the
// frame's camera before the render passes, the visible lists emptied after them, each traversal's
// own visible list, and the levels computed again after a full reset. The passes themselves draw
// the trees (the render-pass manager's main and shadow passes).
#include "dbFrameSteps.h"

class dbTreeStep : public dbITreeStep
{
public:
    void CameraStep(const dispContext& view) override;
    void Render() override;
    void SetTreeLists(sgTraversal* drawn, sgTraversal* chosen) override;
    void PostReset() override;
};
