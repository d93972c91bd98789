#pragma once
// The frame's shadow step over the graphics root's shadow manager: the shadow map rendered from
// the frame's camera before the main pass, and its debug drawing after it.
#include "dbFrameSteps.h"

class dbShadowStep : public dbIShadowStep
{
public:
    void RenderShadowMaps(s32 sceneType, const dispContext& view) override;
    void EndFrame(const mgCamera& camera) override;
};
