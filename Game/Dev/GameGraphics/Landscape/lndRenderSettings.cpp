/*
 * Turns the render mode into a technique name and signals the landscape when the display flag
 * changes, which is heard only if an event manager was set before.
 */
#include "lndRenderSettings.h"

#include "lndEventManager.h"
#include "oxLog.h"

lndRenderSettings::lndRenderSettings() = default;

lndRenderSettings::~lndRenderSettings() = default;

void lndRenderSettings::SetEventManager(lndEventManager* eventManager)
{
    OX_ASSERT_TEXT(eventManager != nullptr, "CORE", "_pEventManager", "%s", "");
    m_pEventManager = eventManager;
}

const char* lndRenderSettings::GetTechniqueName() const
{
    static const char* const s_aszTechniques[] = {"t0", "tWireframe", "tSimInfosTextureLandscapeEditor",
                                                  "tMaterialEdit"};
    const u32 count = (u32)(sizeof(s_aszTechniques) / sizeof(s_aszTechniques[0]));
    // The sign is tested before the unsigned cast; modes -1 and 4 both give "t0".
    return m_iRenderMode >= 0 && (u32)m_iRenderMode < count ? s_aszTechniques[m_iRenderMode] : s_aszTechniques[0];
}

void lndRenderSettings::SetDisplayFlag(s32 flag)
{
    if (flag == m_iDisplayFlag)
        return;
    // Stored before the signal, so that a listener asking for the flag reads the new value.
    m_iDisplayFlag = flag;
    if (m_pEventManager)
        m_pEventManager->GetLandscapeSignal()();
}
