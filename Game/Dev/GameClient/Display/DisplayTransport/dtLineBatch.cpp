/*
 * Gathers line quads in a renderer that Ensure creates at the first AddLine, so a batch that never
 * gets a line creates none. The line count rises only for quads actually written, and Render uses
 * it to skip an empty batch. Reset empties the renderer but keeps it for the next lines.
 */
#include "dtLineBatch.h"

#include "dgLineRendererFactory.h"
#include "oxMem.h"

// Only the pointers are kept and they are read when the renderer is made, so the three strings
// must outlive that moment.
dtLineBatch::dtLineBatch(const char* effect, const char* technique, const char* texture)
    : m_szEffect(effect)
    , m_szTechnique(technique)
    , m_szTexture(texture)
{}

dtLineBatch::~dtLineBatch()
{
    OX_DELETE(m_pRenderer);
    m_pRenderer = nullptr;
}

bool dtLineBatch::Ensure()
{
    if (m_pRenderer)
        return true;
    dgLineRendererFactory* factory = dgLineRendererFactory::s_GetInstance();
    if (!factory)
        return false;
    m_pRenderer = factory->CreateRenderer(m_szEffect, m_szTechnique, m_szTexture, "");
    return m_pRenderer != nullptr;
}

bool dtLineBatch::AddLine(const P3f& start, const P3f& end, f32 width, const mgColor& startColor,
                          const mgColor& endColor, f32 offset, f32 textureV)
{
    if (!Ensure())
        return false;
    dgLineQuad* quad = static_cast<dgLineRenderer*>(m_pRenderer)->Draw();
    if (!quad)
        return false;
    const dgTexRect rect{0.f, textureV, 1.f, textureV + 1.f};
    dgLineRendererFactory::AddLineQuad(quad->m_aVertices, start, end, width, startColor, endColor, offset, rect,
                                       P3f(0, 0, 1));
    ++m_uLines;
    return true;
}

u32 dtLineBatch::Render(const mgRenderContext* context)
{
    return m_pRenderer && m_uLines ? m_pRenderer->Render(context) : 0u;
}

void dtLineBatch::Reset()
{
    if (m_pRenderer)
        m_pRenderer->Reset();
    m_uLines = 0;
}
