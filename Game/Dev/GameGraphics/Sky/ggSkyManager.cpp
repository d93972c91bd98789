#include "ggSkyManager.h"

#include "ggRenderFlags.h"
#include "mgRenderContext.h"
#include "oxMem.h"

ggSkyManager::ggSkyManager() : m_pMoon(OX_NEW(25) ggMoon()), m_pStars(OX_NEW(25) ggStars()) {}

ggSkyManager::~ggSkyManager() { Shutdown(); }

void ggSkyManager::Init()
{
    m_pMoon->Init();
    m_pStars->Init();
}

void ggSkyManager::Shutdown()
{
    m_pStars->Release();
    m_pMoon->Release();
}

void ggSkyManager::Update(f32 dt) { m_pStars->Advance(dt); }

void ggSkyManager::Render(const mgRenderContext& context)
{
    const ggRenderFlags* flags = ggGetRenderFlags();
    if ((flags && !flags->Get(ggERenderFlag_ShowSky)) || !m_bVisible)
        return;
    if (m_bSpaceView)
    {
        m_pStars->Draw(true);
        return;
    }
    if (m_pMoon->GetBlending() > 0.0f)
        m_pMoon->Draw(context);
    if (m_pStars->GetBrightnessFactor() < 2.0f)
        m_pStars->Draw(false);
}

ggMemberPtr ggSkyMember::s_Make() { return ggMemberPtr(OX_NEW(25) ggSkyMember()); }

ggSkyMember::ggSkyMember() : m_pSky(OX_NEW(25) ggSkyManager()) {}
