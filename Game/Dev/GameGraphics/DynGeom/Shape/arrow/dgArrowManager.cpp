/*
 * Keeps the list of rainbow arrows, hands each the same atlas and turns all their segments into
 * quads of one line renderer. CreateArrow and RemoveArrow change the list, FadeArrows thins it out
 * by tag, and Render walks it. Render adds the segments anew on each call, so Clear has to empty
 * the renderer between frames.
 */
#include "dgArrowManager.h"

#include <algorithm>

#include "dgLineRendererFactory.h"
#include "dgRainbowArrow.h"
#include "oxLog.h"
#include "oxMem.h"
#include "taAtlas.h"

dgArrowManager* dgArrowManager::ms_pInstance = nullptr;

namespace
{
const char* const k_szAtlasFile = "Data/Engine/Arrow/arrow_atlas.xml";
const char* const k_szAtlasTexture = "Data/Engine/Arrow/arrow_atlas.tga";
} // namespace

dgArrowManager::dgArrowManager()
{
    OX_ASSERT_TEXT(ms_pInstance == nullptr, "GAMEGRAPHICS", "ms_pInstance == NULL", "%s",
                   "dgArrowManager is a singleton");
    ms_pInstance = this;
}

dgArrowManager::~dgArrowManager()
{
    // The arrows hold plain pointers to the atlas, so they go before it.
    DeleteAll();
    OX_DELETE(m_pAtlas);
    m_pAtlas = nullptr;
    OX_DELETE(m_pRenderer);
    m_pRenderer = nullptr;
    // A later manager that has taken over the instance pointer stays registered when an earlier
    // one dies.
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

dgArrowManager* dgArrowManager::Create() { return OX_NEW(2) dgArrowManager(); }

void dgArrowManager::Destroy()
{
    if (dgArrowManager* instance = ms_pInstance)
        OX_DELETE(instance);
}

dgRainbowArrow* dgArrowManager::CreateArrow()
{
    if (!m_pAtlas)
    {
        m_pAtlas = OX_NEW(2) taAtlas();
        m_pAtlas->Load(k_szAtlasFile);
    }
    dgRainbowArrow* arrow = OX_NEW(2) dgRainbowArrow();
    arrow->SetSegmentCount(k_uSegmentCount);
    arrow->SetArcHeight(m_fArcHeight);
    arrow->SetAtlas(m_pAtlas);
    m_vArrows.push_back(arrow);
    return arrow;
}

void dgArrowManager::RemoveArrow(dgArrow* arrow, bool destroy)
{
    // Only addresses are compared, so a null pointer is just not found.
    const auto found = std::find_if(m_vArrows.begin(), m_vArrows.end(),
                                    [arrow](const dgRainbowArrow* listed) { return listed == arrow; });
    if (found == m_vArrows.end())
        return;
    dgRainbowArrow* listed = *found;
    m_vArrows.erase(found);
    if (destroy)
        OX_DELETE(listed);
}

void dgArrowManager::DeleteAll()
{
    for (dgRainbowArrow* arrow : m_vArrows)
        OX_DELETE(arrow);
    m_vArrows.clear();
}

void dgArrowManager::FadeArrows(s32 tag, f32 elapsed)
{
    // DestroyArrow erases from m_vArrows, which would invalidate the running loop, so spent arrows
    // are collected first.
    oxVector<dgRainbowArrow*> spent;
    for (dgRainbowArrow* arrow : m_vArrows)
    {
        if (arrow->GetTag() != tag)
            continue;
        const f32 life = arrow->GetRemainingLife() - elapsed;
        if (life <= s_fRemoveLife)
        {
            spent.push_back(arrow);
            continue;
        }
        arrow->SetRemainingLife(life);
        mgColor color = arrow->GetColor();
        // A life of 40 gives alpha 102; from 100 up the arrow stays opaque at 255.
        color.a = (u8)std::clamp(life * 255.f / 100.f, 0.f, 255.f);
        arrow->SetColor(color);
    }
    for (dgRainbowArrow* arrow : spent)
        DestroyArrow(arrow);
}

u32 dgArrowManager::Render(const mgRenderContext* context)
{
    if (!m_pRenderer)
    {
        dgLineRendererFactory* factory = dgLineRendererFactory::s_GetInstance();
        // Only the making of the renderer depends on arrows; once it exists, an empty list still
        // reaches its Render.
        if (m_vArrows.empty() || !factory)
            return 0;
        m_pRenderer = factory->CreateRenderer("Shape", "tShape", k_szAtlasTexture, "");
        if (!m_pRenderer)
            return 0;
    }
    for (dgRainbowArrow* arrow : m_vArrows)
        for (u32 segment = 0; segment < arrow->GetSegmentCount(); ++segment)
            arrow->AddSegment(segment, *m_pRenderer);
    return m_pRenderer->Render(context);
}

void dgArrowManager::Clear()
{
    if (m_pRenderer)
        m_pRenderer->Reset();
}
