#include "amaLiveMessageLinks.h"

#include <algorithm>

#include "ceEntity.h"
#include "lbLiveLinks.h"
#include "lsnMessageManager.h"
#include "lviCoLiveInfoContainer.h"
#include "lviLiveInfo.h"
#include "mgCamera.h"
#include "mgEngineDx.h"
#include "mgViewport.h"
#include "pesViewLinks.h"
#include "v3CameraManager.h"

namespace
{
// The current camera's projection and the engine's viewport; false without camera.
bool ProjectToViewport(const P3f& point, P2f& uv, P4f& viewport)
{
    const v3CameraManager* cameras = v3CameraManager::s_FindInstance();
    mgCamera* camera = cameras ? cameras->GetEngineCamera() : nullptr;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!camera || !engine)
        return false;
    const P3f projected = camera->WorldToScreen(point);
    uv = P2f(projected.x, projected.y);
    const mgViewport& port = engine->GetViewport();
    viewport = P4f(port.m_fX, port.m_fY, port.m_fWidth, port.m_fHeight);
    return true;
}

// Red, green, blue, alpha bytes as one word with the alpha in the top byte.
u32 Argb(const u8 (&rgba)[4])
{
    return ((u32)rgba[3] << 24) | ((u32)rgba[0] << 16) | ((u32)rgba[1] << 8) | (u32)rgba[2];
}

lviCoLiveInfoContainer* Container(void* container) { return static_cast<lviCoLiveInfoContainer*>(container); }
} // namespace

void* amaFindBalloonContainer(ceEntity* entity)
{
    return entity ? dynamic_cast<lviCoLiveInfoContainer*>(
                        entity->GetComponentExact(lviCoLiveInfoContainer::E_COMPONENT_TYPE))
                  : nullptr;
}

void amaClearBalloons(void* container, bool keptToo)
{
    if (container)
        Container(container)->RemoveAll(keptToo);
}

u32 amaBalloonCount(void* container)
{
    return container ? Container(container)->GetCount(lviLiveInfo::E_KIND_BALLOON) : 0u;
}

void amaAddBalloon(void* container, const pesGemBalloon& balloon)
{
    if (!container)
        return;
    // The plug-in's balloon in the container's record: its delay is the priority, its colour the
    // text colour, its second colour the balloon's, its balloon, icon and OK flag the frame style
    // and the two icon slots, its two values the fade animations, its section the anchor point
    // and its road flag the follow flag.
    lviLiveInfoBalloon record;
    record.m_eInfoType = lviLiveInfo::E_KIND_BALLOON;
    record.m_uOrder = (u32)std::max(balloon.m_iDelay, 0);
    record.m_fDuration = balloon.m_fLifeTime;
    record.m_fElapsed = balloon.m_fElapsed;
    record.m_TextKey = balloon.m_Text;
    record.m_uTextColour = Argb(balloon.m_auColour);
    record.m_uBalloonColour = Argb(balloon.m_auSecondColour);
    record.m_uIcon = (u32)balloon.m_iBalloon;
    record.m_uStyle1 = (u32)balloon.m_iIcon;
    record.m_uStyle2 = balloon.m_bIsOK ? 1u : 0u;
    record.m_uFadeIn = (u32)balloon.m_iValue1;
    record.m_uFadeOut = (u32)balloon.m_iValue2;
    record.m_uAnchor = (u32)balloon.m_iSection;
    record.m_bFollow = balloon.m_bOnRoad;
    Container(container)->AddInfo(record);
}

void amaSetMaxBubbles(u32 count)
{
    if (lsnMessageManager::s_HasInstance())
        lsnMessageManager::s_GetInstance()->SetMaxBubbles((s32)std::min(count, 0x7FFFFFFFu));
}

void amaFillLiveMessageLinks()
{
    lbLiveLinks::s_Get().m_pfnProjectToViewport = &ProjectToViewport;
    pesViewLinks& view = pesViewLinks::s_Get();
    view.m_pfnFindBalloonContainer = &amaFindBalloonContainer;
    view.m_pfnClearBalloons = &amaClearBalloons;
    view.m_pfnBalloonCount = &amaBalloonCount;
    view.m_pfnAddBalloon = &amaAddBalloon;
    view.m_pfnSetMaxBubbles = &amaSetMaxBubbles;
}

void amaClearLiveMessageLinks()
{
    lbLiveLinks::s_Get().m_pfnProjectToViewport = nullptr;
    pesViewLinks& view = pesViewLinks::s_Get();
    view.m_pfnFindBalloonContainer = nullptr;
    view.m_pfnClearBalloons = nullptr;
    view.m_pfnBalloonCount = nullptr;
    view.m_pfnAddBalloon = nullptr;
    view.m_pfnSetMaxBubbles = nullptr;
}
