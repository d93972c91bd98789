/*
 * Queues line segments while enabled and copies them into a line batch at Render, which creates
 * that batch on first use. Render leaves the queue filled, so EndFrame has to follow it, or the
 * next Render would add the same segments again.
 */
#include "dtrTrackRenderer.h"

#include "dtLineBatch.h"

dtrTrackRenderer::dtrTrackRenderer() = default;

dtrTrackRenderer::~dtrTrackRenderer() = default;

void dtrTrackRenderer::DrawSegment(const P3f& first, const P3f& second, f32 firstWidth, f32 secondWidth,
                                   const mgColor& firstColor, const mgColor& secondColor)
{
    if (!m_bEnabled)
        return;
    // The texture is taken on first use.
    m_szTexture = s_szLineTexture;
    dtrTrackSegment segment;
    segment.m_vFirst = first;
    segment.m_vSecond = second;
    segment.m_fFirstWidth = firstWidth;
    segment.m_fSecondWidth = secondWidth;
    segment.m_FirstColor = firstColor;
    segment.m_SecondColor = secondColor;
    m_vSegments.push_back(segment);
}

void dtrTrackRenderer::DrawLineWithV(const P3f& first, const P3f& second, f32 width, const mgColor& color, f32 textureV)
{
    const size_t before = m_vSegments.size();
    DrawSegment(first, second, width, width, color, color);
    // A disabled renderer queues nothing, so the size is compared first; otherwise the offset
    // would land on an older segment, or on none in an empty queue.
    if (m_vSegments.size() > before)
        m_vSegments.back().m_fTextureV = textureV;
}

u32 dtrTrackRenderer::Render(mgRenderContext* context)
{
    if (!m_bEnabled || m_vSegments.empty())
        return 0;
    if (!m_pLines)
        m_pLines = std::make_unique<dtLineBatch>(s_szEffect, s_szTechnique, s_szLineTexture);
    // The first line the batch refuses ends the copying, and what was accepted before it is still
    // drawn.
    for (const dtrTrackSegment& s : m_vSegments)
        if (!m_pLines->AddLine(s.m_vFirst, s.m_vSecond, s.m_fFirstWidth, s.m_FirstColor, s.m_SecondColor, 0.f,
                               s.m_fTextureV))
            break;
    return m_pLines->Render(context);
}

void dtrTrackRenderer::EndFrame()
{
    m_vSegments.clear();
    if (m_pLines)
        m_pLines->Reset();
}

bool dtrTrackRenderer::HasRenderer() const { return m_pLines && m_pLines->HasRenderer(); }
