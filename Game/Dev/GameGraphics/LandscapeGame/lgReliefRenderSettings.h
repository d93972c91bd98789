#pragma once
// The game's landscape render settings: the relief flag (set by the script function that shows
// the landscape grid) draws the terrain with "tReliefLandscape" in place of the render mode's
// technique.
#include "lndRenderSettings.h"

class lgReliefRenderSettings : public lndRenderSettings
{
public:
    void SetEventManager(lndEventManager* eventManager) override;
    const char* GetTechniqueName() const override;

    void SetRelief(bool relief) { m_bRelief = relief; }
    bool GetRelief() const { return m_bRelief; }

private:
    bool m_bRelief = false;
};
