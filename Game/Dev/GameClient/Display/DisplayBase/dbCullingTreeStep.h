#pragma once
// The frame's culling-tree step over the graphics root's tree (the game scene's, registered by
// its scene grid): edits are queued while a visibility update runs and applied after it, and
// the classified cells are drawn as debug boxes (render flag ShowKdTree). Without a tree each
// call does nothing.
#include "dbFrameSteps.h"

class dbCullingTreeStep : public dbICullingTreeStep
{
public:
    void BeginUpdate() override;
    void EndUpdate() override;
    void Draw() override;
};
