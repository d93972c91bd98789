/*
 * Hands each culled balloon's text and world position to the balloon manager, with colours read
 * from the fade state that the balloons share.
 */
#include "ggTextBalloon.h"

#include "dgBalloonManager.h"
#include "gtTextEntry.h"
#include "sgActionCtrl.h"

ggTextBalloon::ggTextBalloon(const ggBlendFactorsPtr& sharedFade)
{
    SetFadeState(sharedFade);
    SetVisible(true);
}

bool ggTextBalloon::s_Cull(const sgNodePtr& node, void*, sgAction&)
{
    ggTextBalloon& balloon = static_cast<ggTextBalloon&>(*node);
    dgBalloonManager* balloons = dgBalloonManager::s_GetInstance();
    if (!balloons)
        return true;
    // The shared state may be empty or plain blend factors without colours; the cast then gives
    // null and the default colours of a fresh descriptor are used.
    const auto* desc = dynamic_cast<const ggBalloonRenderDesc*>(balloon.GetFadeState().Get());
    const ggBalloonRenderDesc fallback;
    const ggBalloonRenderDesc& colours = desc ? *desc : fallback;
    // The text in the style's text colour, the frame in its balloon colour.
    balloons->AddTwoColourBalloon(balloon.GetWorldPosition(), balloon.m_sText, gtTextEntry().m_uFlags,
                                  colours.m_aColours[0], colours.m_aColours[1]);
    return true;
}

void ggTextBalloon::s_RegisterHandlers(sgActionCtrl& controller)
{
    controller.SetHandler(sgEAction_CULL, ggEClassID_TEXT_BALLOON, &ggTextBalloon::s_Cull);
}
