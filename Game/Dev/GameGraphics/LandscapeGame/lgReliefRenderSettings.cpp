/*
 * The technique name is worked out at each query, so a changed flag shows at the next one.
 */
#include "lgReliefRenderSettings.h"

void lgReliefRenderSettings::SetEventManager(lndEventManager* eventManager)
{
    lndRenderSettings::SetEventManager(eventManager);
}

const char* lgReliefRenderSettings::GetTechniqueName() const
{
    return m_bRelief ? "tReliefLandscape" : lndRenderSettings::GetTechniqueName();
}
